#pragma once

#include <array>

#include "client/services/audio/music_layer.h"
#include "client/services/audio/music_mode.h"

namespace tarvik {

/// The music's mix by mode: layer volumes and the low-pass cutoff.
namespace MusicMixer {

/// Below this many seconds left in a turn the lead plays a little louder.
inline constexpr float TenseSeconds = 10.0f;
inline constexpr float OpenCutoff = 22000.0f;
inline constexpr float AimCutoff = 9000.0f;
inline constexpr float KillCamCutoff = 6500.0f;

/// Fills the target volume of each layer (index = MusicLayer) and returns the cutoff in Hz.
/// secondsLeft is negative when the turn has no clock.
float Targets(MusicMode mode, float chaos, float secondsLeft, bool killCam, std::array<float, MusicLayerCount>& target);
/// Moves current toward target by dt / max(0.01, seconds), landing on it exactly.
[[nodiscard]] float Fade(float current, float target, float dt, float seconds);

}  // namespace MusicMixer
}  // namespace tarvik
