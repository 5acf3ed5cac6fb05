#pragma once

#include <cstdint>
#include <deque>

namespace tarvik {

struct EffectEvent;
struct EnvironmentRules;

/// How long playback spends on the world stage of a resolved action.
namespace EnvPlayback {

inline constexpr int32_t WaterMs = 800;
inline constexpr int32_t FireMs = 800;
inline constexpr int32_t FallMs = 600;
inline constexpr int32_t WeatherMs = 600;
inline constexpr int32_t StrikeMs = 500;
inline constexpr int32_t StrikeMaxMs = 1500;

/// Milliseconds by the kinds of world-stage events present, at most PlaybackSecondsMax seconds; 0 without any.
[[nodiscard]] int32_t Milliseconds(const std::deque<EffectEvent>* events, const EnvironmentRules* er);

}  // namespace EnvPlayback
}  // namespace tarvik
