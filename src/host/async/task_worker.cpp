// The worker thread of `Tasks::RunOnWorker`, where the platform has threads.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "host/async/main_thread.h"
#include "host/async/task.h"

namespace tarvik::Tasks {

namespace {

struct Job {
    std::function<void()> Work;
    std::function<void()> Finish;
    std::shared_ptr<PendingWork> Pending;
};

struct Worker {
    std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<Job> Jobs;
    std::thread Thread;
    bool Stopping = false;

    ~Worker() { Stop(); }

    void Stop() {
        {
            std::lock_guard lock(Mutex);
            Stopping = true;
        }
        Wake.notify_all();
        if (Thread.joinable()) {
            Thread.join();
        }
        std::lock_guard lock(Mutex);
        Stopping = false;
    }

    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(Mutex);
                Wake.wait(lock, [this] { return Stopping || !Jobs.empty(); });
                if (Jobs.empty()) {
                    return;
                }
                job = std::move(Jobs.front());
                Jobs.pop_front();
            }
            job.Work();
            // Let go of the job's captures here, before the result is handed over: what remains of
            // them (the task's source, the result) is then freed on the main thread, not here.
            job.Work = nullptr;
            // The pending count drops only once the result has been handed back on the main thread.
            MainThread::Post([finish = std::move(job.Finish), pending = std::move(job.Pending)] { finish(); });
        }
    }
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

}  // namespace

namespace Detail {

void RunOnWorker(std::function<void()> job, std::function<void()> finish) {
    Worker& worker = TheWorker();
    {
        std::lock_guard lock(worker.Mutex);
        worker.Jobs.push_back({std::move(job), std::move(finish), std::make_shared<PendingWork>()});
        if (!worker.Thread.joinable()) {
            worker.Thread = std::thread([&worker] { worker.Run(); });
        }
    }
    worker.Wake.notify_one();
}

}  // namespace Detail

void StopWorker() {
    TheWorker().Stop();
}

}  // namespace tarvik::Tasks
