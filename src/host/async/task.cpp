/*
 * Reports failures that nobody looked at and builds finished, delayed and combined tasks. A delay
 * shares one state between a timer and a cancel subscription, and whichever comes first completes
 * its task; the combined wait is a coroutine that goes through its tasks in turn.
 */
#include "host/async/task.h"

#include <stdexcept>

#include "host/app/log.h"
#include "host/async/timers.h"

namespace tarvik {

namespace TaskDetail {

void ReportUnobserved(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const TaskCancelled&) {
        // Cancelling is how a task is meant to end early; nobody need hear of it.
    } catch (...) {
        Log::CurrentException();
    }
}

std::exception_ptr Abandoned() {
    return std::make_exception_ptr(std::runtime_error("the task was abandoned before it finished"));
}

}  // namespace TaskDetail

namespace Tasks {

Task<> Completed() {
    TaskSource<> source;
    source.SetResult();
    return source.GetTask();
}

Task<> Delay(double seconds, CancelToken cancel) {
    struct DelayState {
        TaskSource<> Source;
        std::uint64_t Timer = 0;
        Subscription OnCancel;
    };
    auto delay = std::make_shared<DelayState>();
    Task<> task = delay->Source.GetTask();
    if (cancel.Cancelled()) {
        delay->Source.SetCancelled();
        return task;
    }
    // The timer's callback alone keeps the state alive after the return, as the cancel callback
    // holds it weakly. If the timer is dropped without running, the source goes with it and the
    // task fails as abandoned.
    delay->Timer = Timers::After(seconds, [delay] {
        delay->OnCancel.Reset();
        delay->Source.SetResult();
    });
    std::weak_ptr<DelayState> weak = delay;
    delay->OnCancel = cancel.OnCancel([weak] {
        if (auto held = weak.lock()) {
            Timers::Cancel(held->Timer);
            held->Source.SetCancelled();
        }
    });
    return task;
}

Task<> WhenAll(std::vector<Task<>> tasks) {
    std::exception_ptr first;
    for (Task<>& task : tasks) {
        // The wait stays out of the try that handles its failure (see Task::Settled).
        co_await task.Settled();
        try {
            task.Result();
        } catch (...) {
            // First in list order, not in time. Result() marks later failures as observed too, so
            // they are not logged.
            if (!first) {
                first = std::current_exception();
            }
        }
    }
    if (first) {
        std::rethrow_exception(first);
    }
}

}  // namespace Tasks
}  // namespace tarvik
