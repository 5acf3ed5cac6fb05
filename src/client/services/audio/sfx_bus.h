#pragma once

namespace tarvik {

/// Mix bus of a sound; its volume is the player's channel of the same name.
enum class SfxBus : int {
    /// Game sounds.
    Sfx = 0,
    /// Interface sounds; they play on while the listener is paused.
    Ui = 1,
    /// Music stings.
    Music = 2,
    /// Weather and hazard sounds.
    Ambience = 3,
};

}  // namespace tarvik
