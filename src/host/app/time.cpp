/*
 * Keeps one set of clocks that BeginFrame moves once a frame and the getters read. Real time and
 * UTC are chosen at each call in a fixed order: a pinned value first, then the frame count under a
 * fixed step, then the system's clocks. The frame delta has its own order: capture step, fixed
 * step, then measured time cut to MaxDelta. All of it sits in one state object without a lock, so
 * the calls belong on one thread.
 */
#include "host/app/time.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace tarvik::Time {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct TimeState {
    SteadyClock::time_point Start = SteadyClock::now();
    std::int64_t Frame = 0;
    double Now = 0.0;
    double UnscaledNow = 0.0;
    float Delta = 0.0f;
    float UnscaledDelta = 0.0f;
    float Scale = 1.0f;
    std::optional<float> CaptureStep;
    bool FixedStep = false;
    int TargetFrameRate = 60;
    double LastFrameReal = 0.0;
    bool FirstFrame = true;
    // Under a fixed step, real time is frame-counted from this UTC instant.
    std::int64_t FixedUtcStart = 0;
    std::optional<double> PinnedReal;
    std::optional<std::int64_t> PinnedUtc;
    std::optional<int> PinnedOffset;
};

TimeState& State() {
    static TimeState state;
    return state;
}

double MeasuredReal() {
    TimeState& state = State();
    return std::chrono::duration<double>(SteadyClock::now() - state.Start).count();
}

std::int64_t SystemUtcMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::int64_t FrameCount() {
    return State().Frame;
}
double Now() {
    return State().Now;
}
float Delta() {
    return State().Delta;
}
double UnscaledNow() {
    return State().UnscaledNow;
}
float UnscaledDelta() {
    return State().UnscaledDelta;
}
float Scale() {
    return State().Scale;
}

void SetScale(float scale) {
    // Written so that NaN fails the comparison too and becomes 0.
    State().Scale = scale > 0.0f ? scale : 0.0f;
}

double RealSinceStartup() {
    TimeState& state = State();
    if (state.PinnedReal) {
        return *state.PinnedReal;
    }
    if (state.FixedStep) {
        return static_cast<double>(state.Frame) / FixedStepRate;  // exact at whole seconds
    }
    return MeasuredReal();
}

std::int64_t UtcMillis() {
    TimeState& state = State();
    if (state.PinnedUtc) {
        return *state.PinnedUtc;
    }
    if (state.FixedStep) {
        return state.FixedUtcStart + static_cast<std::int64_t>(RealSinceStartup() * 1000.0);
    }
    return SystemUtcMillis();
}

int LocalOffsetSeconds(std::int64_t utcMillis) {
    TimeState& state = State();
    if (state.PinnedOffset) {
        return *state.PinnedOffset;
    }
    std::time_t seconds = static_cast<std::time_t>(utcMillis / 1000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return 0;
    }
    return static_cast<int>(local.tm_gmtoff);
}

void SetCaptureStep(std::optional<float> seconds) {
    State().CaptureStep = seconds && *seconds > 0.0f ? seconds : std::nullopt;
}
std::optional<float> CaptureStep() {
    return State().CaptureStep;
}

bool FixedStep() {
    return State().FixedStep;
}
void SetFixedStep(bool on) {
    TimeState& state = State();
    // Only the change from off to on sets the start, chosen so that UTC goes on from the present:
    // at frame 120 it lies 2000 ms back, and UtcMillis adds 120 / 60 s again.
    if (on && !state.FixedStep) {
        state.FixedUtcStart =
            SystemUtcMillis() - static_cast<std::int64_t>(static_cast<double>(state.Frame) * 1000.0 / FixedStepRate);
    }
    state.FixedStep = on;
}

int TargetFrameRate() {
    return State().TargetFrameRate;
}
void SetTargetFrameRate(int framesPerSecond) {
    State().TargetFrameRate = framesPerSecond;
}

void Reset() {
    TimeState& state = State();
    // A fresh TimeState also takes a new Start, so measured real time begins again at 0.
    state = TimeState();
}

void SetRealSinceStartup(std::optional<double> seconds) {
    State().PinnedReal = seconds;
}
void SetUtcMillis(std::optional<std::int64_t> millis) {
    State().PinnedUtc = millis;
}
void SetLocalOffsetSeconds(std::optional<int> seconds) {
    State().PinnedOffset = seconds;
}

void BeginFrame() {
    TimeState& state = State();
    // Counted before real time is read, because under a fixed step RealSinceStartup is derived
    // from this number.
    ++state.Frame;
    double real = RealSinceStartup();
    float measured = state.FirstFrame ? 0.0f : static_cast<float>(std::max(0.0, real - state.LastFrameReal));
    // Stored even when a capture step replaces the measured length, so the first measured frame
    // afterwards spans one frame and not the whole captured stretch.
    state.LastFrameReal = real;
    // A stall of 2 s is reported as 1/3 s; a capture step is applied afterwards and is not cut.
    float unscaled = std::min(measured, MaxDelta);  // the first frame has no predecessor: 0
    if (state.CaptureStep) {
        unscaled = *state.CaptureStep;
    } else if (state.FixedStep) {
        unscaled = FixedStepSeconds;
    }
    state.FirstFrame = false;
    state.UnscaledDelta = unscaled;
    state.UnscaledNow += static_cast<double>(unscaled);
    state.Delta = unscaled * state.Scale;
    state.Now += static_cast<double>(state.Delta);
}

}  // namespace tarvik::Time
