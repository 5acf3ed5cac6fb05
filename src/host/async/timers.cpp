/*
 * Keeps one-shot callbacks sorted by due instant, so running them only has to look at the front of
 * the list. Adding, cancelling and running work on the same static list, which a callback may
 * change while it runs.
 */
#include "host/async/timers.h"

#include <algorithm>
#include <vector>

#include "host/app/log.h"
#include "host/app/time.h"

namespace tarvik::Timers {
namespace {

struct Timer {
    double Due;
    std::uint64_t Id;
    std::function<void()> Callback;
};

struct TimerState {
    std::vector<Timer> Timers;  // sorted by due time, then id
    std::uint64_t NextId = 0;
};

TimerState& State() {
    static TimerState state;
    return state;
}

}  // namespace

std::uint64_t After(double seconds, std::function<void()> callback) {
    TimerState& state = State();
    Timer timer{Time::RealSinceStartup() + std::max(0.0, seconds), ++state.NextId, std::move(callback)};
    // upper_bound lands after equal instants: a new timer due at 2 among 1, 2, 3 goes between 2
    // and 3, so ties run in order of adding.
    auto at = std::upper_bound(state.Timers.begin(), state.Timers.end(), timer.Due,
                               [](double due, const Timer& t) { return due < t.Due; });
    state.Timers.insert(at, std::move(timer));
    return state.NextId;
}

void Cancel(std::uint64_t id) {
    std::erase_if(State().Timers, [id](const Timer& t) { return t.Id == id; });
}

void RunDue() {
    TimerState& state = State();
    double now = Time::RealSinceStartup();
    // One at a time from the front: a callback may add or cancel timers.
    while (!state.Timers.empty() && state.Timers.front().Due <= now) {
        std::function<void()> callback = std::move(state.Timers.front().Callback);
        state.Timers.erase(state.Timers.begin());
        Log::Guarded(callback);
    }
}

int Count() {
    return static_cast<int>(State().Timers.size());
}

void Clear() {
    // The captures' destructors run after the swap, when the shared list is already empty and no
    // longer being changed.
    std::vector<Timer> dropped;
    dropped.swap(State().Timers);
}

}  // namespace tarvik::Timers
