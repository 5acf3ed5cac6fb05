/*
 * Runs one job, given as a step that returns true while work remains, either on a thread or in
 * slices on the caller's thread. `Start` makes that choice once. Sliced work advances only through
 * `Slice` or `Join`, and destruction drops whatever is left of it.
 */
#include "client/services/audio/synth_worker.h"

#include <chrono>
#include <exception>
#include <utility>

#include "host/app/log.h"

namespace tarvik {
namespace {

bool& MainThreadForced() {
    static bool forced = false;
    return forced;
}

}  // namespace

bool SynthWorker::Threaded() {
    return ThreadsAvailable() && !MainThreadForced();
}

void SynthWorker::ForceMainThread(bool force) {
    MainThreadForced() = force;
}

SynthWorker::~SynthWorker() {
    // The owner has stopped its work by now; sliced work that is left is simply not done.
    _step = nullptr;
    if (_thread.joinable()) {
        _thread.join();
    }
}

bool SynthWorker::Start(std::string name, std::string failurePrefix, Step step) {
    // A worker accepts a single job; a second call changes nothing.
    if (_started) {
        return false;
    }
    _started = true;
    _name = std::move(name);
    _failurePrefix = std::move(failurePrefix);
    if (Threaded()) {
        StartThread(std::move(step));
    } else {
        _sliced = true;
        _step = std::move(step);
    }
    return true;
}

bool SynthWorker::RunSliceStep() {
    if (!_step) {
        return false;
    }
    // Stays false when the step throws, so a failed job is logged once and ends.
    bool more = false;
    try {
        more = _step();
    } catch (const std::exception& error) {
        Log::Warning(_failurePrefix + error.what());
    } catch (...) {
        Log::Warning(_failurePrefix + "unknown failure");
    }
    if (!more) {
        _step = nullptr;
    }
    return more;
}

void SynthWorker::Slice(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    while (RunSliceStep()) {
        // Checked after a step, so each call runs at least one and may overrun: 3 ms steps with a
        // budget of 4 stop at about 6.
        if (std::chrono::duration<double, std::milli>(Clock::now() - started).count() >= budgetMs) {
            return;
        }
    }
}

// Finishes sliced work without a budget, blocking the caller.
void SynthWorker::Join() {
    while (RunSliceStep()) {
    }
    if (_thread.joinable()) {
        _thread.join();
    }
}

}  // namespace tarvik
