#pragma once

#include <coroutine>
#include <functional>

namespace tarvik {

/// The main thread's queue of work posted from anywhere, run in the frame's "finished asynchronous
/// work" stage, in order of posting.
namespace MainThread {

/// True on the thread that started the host (the first caller of any host function, in tests).
[[nodiscard]] bool IsCurrent();
/// Makes the calling thread the main one; done by the application at start-up.
void Adopt();

/// Thread-safe. The work runs in the next frame's stage for asynchronous work, or later in the
/// current one when that stage is under way.
void Post(std::function<void()> work);
void Post(std::coroutine_handle<> continuation);

/// Runs what was posted, and what that posts in turn, until the queue is empty. Main thread.
void RunPending();

/// Drops everything still queued (coroutines are destroyed, so their clean-up runs). Shut-down and tests.
void Clear();

}  // namespace MainThread

/// Counts work outside the main thread that a fixed-step run must not outrun (worker jobs, network
/// requests). While any is pending, a fixed-step frame takes at least its step in real time.
class PendingWork {
public:
    PendingWork();
    ~PendingWork();
    PendingWork(const PendingWork&) = delete;
    PendingWork& operator=(const PendingWork&) = delete;

    [[nodiscard]] static int Count();
};

}  // namespace tarvik
