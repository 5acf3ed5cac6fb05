#pragma once

namespace tarvik {

/// What the music plays for, chosen by the audio root each frame from the application's state.
enum class MusicMode : int { Silent = 0, Menu = 1, Aiming = 2, Flight = 3, Shop = 4, Result = 5 };

}  // namespace tarvik
