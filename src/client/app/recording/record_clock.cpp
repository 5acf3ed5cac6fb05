/*
 * Keeps one shared state that decides which clock `Now` reads, and builds waits as a deadline on
 * that clock.
 */
#include "client/app/recording/record_clock.h"

#include "host/app/time.h"

namespace tarvik::RecordClock {

namespace {

struct ClockState {
    bool Active = false;
    float FrameDelta = 0.0f;
};

ClockState& State() {
    static ClockState state;
    return state;
}

}  // namespace

bool Active() {
    return State().Active;
}

float FrameDelta() {
    return State().FrameDelta;
}

void Begin(float frameDelta) {
    State().FrameDelta = frameDelta;
    State().Active = true;
}

float Now() {
    return static_cast<float>(Active() ? Time::UnscaledNow() : Time::RealSinceStartup());
}

RoutineDetail::WaitFor Wait(float seconds) {
    // With `Now` at 10 and `seconds` at 2.5, the wait ends at the first check where `Now` is 12.5
    // or more.
    const float until = Now() + seconds;
    return tarvik::Wait::Until([until] { return Now() >= until; });
}

void Reset() {
    State() = ClockState{};
}

}  // namespace tarvik::RecordClock
