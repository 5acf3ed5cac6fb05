#pragma once

#include "host/async/routine.h"

namespace tarvik {

/// The clock of a recorded run: while recording, every rendered frame is exactly one frame step
/// long, so waits measured on it match the video rather than the wall. Main thread only.
namespace RecordClock {

/// Recording is on: time advances by `FrameDelta` a rendered frame.
[[nodiscard]] bool Active();
/// Seconds of video per frame while active.
[[nodiscard]] float FrameDelta();

void Begin(float frameDelta);
/// Unscaled host time while recording, else real seconds since start-up.
[[nodiscard]] float Now();
/// A routine wait that lasts `seconds` on `Now`.
[[nodiscard]] RoutineDetail::WaitFor Wait(float seconds);

/// Back to start-up: not active (tests).
void Reset();

}  // namespace RecordClock
}  // namespace tarvik
