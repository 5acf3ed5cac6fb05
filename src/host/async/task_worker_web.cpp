// `Tasks::RunOnWorker` in the browser, which gives the game no threads: the job runs on the main thread in the
// frame's stage for asynchronous work, never inside the caller, and its result is handed back right after it.
#include <functional>
#include <utility>

#include "host/async/main_thread.h"
#include "host/async/task.h"

namespace tarvik::Tasks {
namespace Detail {

void RunOnWorker(std::function<void()> job, std::function<void()> finish) {
    MainThread::Post([job = std::move(job), finish = std::move(finish)]() mutable {
        job();
        // As on a worker, the job's captures go before the result is handed over.
        job = nullptr;
        finish();
    });
}

}  // namespace Detail

void StopWorker() {}

}  // namespace tarvik::Tasks
