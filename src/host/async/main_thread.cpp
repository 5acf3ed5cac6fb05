/*
 * Holds one mutex-guarded queue of functions and coroutine handles, and runs it on the main
 * thread. Posting appends under the lock; RunPending swaps the whole batch out and runs it with
 * the lock released, repeating until a swap finds nothing. Clear drains the same way but destroys
 * the coroutines instead of resuming them.
 */
#include "host/async/main_thread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "host/app/log.h"

namespace tarvik {
namespace {

// One of the two members is set, depending on which Post overload queued it.
struct Work {
    std::coroutine_handle<> Continuation;
    std::function<void()> Function;
};

struct QueueState {
    std::thread::id Main = std::this_thread::get_id();
    std::mutex Mutex;
    std::vector<Work> Queue;
    std::vector<Work> Running;  // reused, so that a steady frame does not allocate
    std::atomic<int> PendingWork{0};
};

// Built on the first call, which is when the calling thread is recorded as the main one, until
// Adopt replaces it.
QueueState& State() {
    static QueueState state;
    return state;
}

void Push(Work work) {
    QueueState& state = State();
    std::lock_guard lock(state.Mutex);
    state.Queue.push_back(std::move(work));
}

}  // namespace

namespace MainThread {

bool IsCurrent() {
    return std::this_thread::get_id() == State().Main;
}
void Adopt() {
    State().Main = std::this_thread::get_id();
}

void Post(std::function<void()> work) {
    Push({{}, std::move(work)});
}
void Post(std::coroutine_handle<> continuation) {
    Push({continuation, {}});
}

void RunPending() {
    QueueState& state = State();
    for (;;) {
        {
            // The lock covers only the swap. Work may itself call Post, which would deadlock on
            // this mutex if it were still held.
            std::lock_guard lock(state.Mutex);
            if (state.Queue.empty()) {
                return;
            }
            state.Running.swap(state.Queue);
        }
        // Index loop: the vector is not touched by posts, which go to the other one.
        for (std::size_t i = 0; i < state.Running.size(); ++i) {
            Work& work = state.Running[i];
            try {
                if (work.Continuation) {
                    work.Continuation.resume();
                } else if (work.Function) {
                    work.Function();
                }
            } catch (...) {
                // A throwing piece of work is logged and the rest of the batch still runs.
                Log::CurrentException();
            }
        }
        state.Running.clear();
    }
}

void Clear() {
    QueueState& state = State();
    for (;;) {
        // Declared outside the locked block, so the dropped functions are also destroyed with the
        // mutex free.
        std::vector<Work> dropped;
        {
            std::lock_guard lock(state.Mutex);
            if (state.Queue.empty()) {
                return;
            }
            dropped.swap(state.Queue);
        }
        // Destroying a frame may let its awaiters go, which posts them: hence the loop.
        for (Work& work : dropped) {
            if (work.Continuation) {
                work.Continuation.destroy();
            }
        }
    }
}

}  // namespace MainThread

PendingWork::PendingWork() {
    State().PendingWork.fetch_add(1);
}
PendingWork::~PendingWork() {
    State().PendingWork.fetch_sub(1);
}
int PendingWork::Count() {
    return State().PendingWork.load();
}

}  // namespace tarvik
