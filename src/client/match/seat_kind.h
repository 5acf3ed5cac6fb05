#pragma once

#include <cstdint>

namespace tarvik {

/// Who plays a seat of a local match.
enum class SeatKind : std::int32_t {
    Human = 0,
    AiEasy = 1,
    AiNormal = 2,
    AiHard = 3,
};

}  // namespace tarvik
