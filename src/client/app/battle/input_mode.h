#pragma once

#include <cstdint>

namespace tarvik {

/// What the battle's taps and keys act on: the aim, the move targets or the targets of an item.
enum class InputMode : std::int32_t {
    Aim = 0,
    Move = 1,
    ItemTarget = 2,
};

}  // namespace tarvik
