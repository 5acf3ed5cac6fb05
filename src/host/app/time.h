#pragma once

#include <cstdint>
#include <optional>

namespace tarvik {

/// The clocks, in seconds. Frame-based values (counter, times, deltas) are constant within a frame.
/// Main thread only. Every clock can be set by tests.
namespace Time {

/// Frames begun since start-up: 0 before the first frame, then 1, 2, ...
[[nodiscard]] std::int64_t FrameCount();

/// Scaled time of this frame's start and the scaled length of this frame. Scale 0 stops them, not the frame.
[[nodiscard]] double Now();
[[nodiscard]] float Delta();
/// The same without the time scale.
[[nodiscard]] double UnscaledNow();
[[nodiscard]] float UnscaledDelta();

/// Multiplier of scaled time, 0 or more (a negative value is taken as 0). 1 at start-up.
[[nodiscard]] float Scale();
void SetScale(float scale);

/// Real seconds since start-up, read at the call (it moves within a frame). Under a fixed step it
/// advances by exactly the step a frame instead.
[[nodiscard]] double RealSinceStartup();

/// Milliseconds since 1970-01-01 UTC, read at the call.
[[nodiscard]] std::int64_t UtcMillis();
/// Offset of the local zone from UTC at the given instant, in seconds (east is positive).
[[nodiscard]] int LocalOffsetSeconds(std::int64_t utcMillis);

/// While set, every frame advances scaled and unscaled time by exactly this step (times the scale for
/// scaled time), however long it took. Empty or 0 returns to measured frames.
void SetCaptureStep(std::optional<float> seconds);
[[nodiscard]] std::optional<float> CaptureStep();

/// Every clock, real time and UTC included, advances by the step a frame; nothing sleeps.
[[nodiscard]] bool FixedStep();
void SetFixedStep(bool on);
inline constexpr int FixedStepRate = 60;
inline constexpr float FixedStepSeconds = 1.0f / FixedStepRate;

/// The longest delta a frame may report, so that a stall does not throw everything forward.
inline constexpr float MaxDelta = 1.0f / 3.0f;

/// Frames per second the loop holds by sleeping; 0 or less runs uncapped. 60 at start-up.
[[nodiscard]] int TargetFrameRate();
void SetTargetFrameRate(int framesPerSecond);

// --- For tests ---

/// Back to start-up: frame 0, time 0, scale 1, no steps, real clocks.
void Reset();
/// Pins real time since start-up to a value (empty to release it).
void SetRealSinceStartup(std::optional<double> seconds);
/// Pins UTC and the local zone's offset (empty to release them).
void SetUtcMillis(std::optional<std::int64_t> millis);
void SetLocalOffsetSeconds(std::optional<int> seconds);

/// Starts a new frame: counts it and moves the frame clocks. Called by the frame loop.
void BeginFrame();

}  // namespace Time
}  // namespace tarvik
