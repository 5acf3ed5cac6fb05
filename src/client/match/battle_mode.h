#pragma once

#include <cstdint>

namespace tarvik {

/// The two kinds of local battle the title screen starts: against the computer, or several players at one device.
enum class BattleMode : std::int32_t {
    VsAi = 0,
    HotSeat = 1,
};

}  // namespace tarvik
