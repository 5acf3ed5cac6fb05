#include "host/async/task.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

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
        try {
            co_await task;
        } catch (...) {
            if (!first) {
                first = std::current_exception();
            }
        }
    }
    if (first) {
        std::rethrow_exception(first);
    }
}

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

}  // namespace Tasks
}  // namespace tarvik
