#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/async/cancel.h"
#include "host/async/main_thread.h"

namespace tarvik {

template <class T>
class Task;

namespace TaskDetail {

/// What a task ends with, shared by the task's handles and its producer. Main thread only.
template <class T>
struct State {
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Value> Result;
    std::exception_ptr Error;
    std::vector<std::coroutine_handle<>> Awaiters;
    bool Done = false;
    bool Observed = false;

    ~State();

    void Complete() {
        Done = true;
        // Posted, so that a completion (a Cancel, a worker result) never runs its awaiters inside itself.
        for (std::coroutine_handle<> awaiter : Awaiters) {
            MainThread::Post(awaiter);
        }
        Awaiters.clear();
    }
    void SetError(std::exception_ptr error) {
        Error = std::move(error);
        Complete();
    }
    decltype(auto) Get() {
        Observed = true;
        if (Error) {
            std::rethrow_exception(Error);
        }
        if constexpr (!std::is_void_v<T>) {
            return static_cast<const T&>(*Result);
        }
    }
};

/// Logs a failure that nobody looked at; defined in task.cpp.
void ReportUnobserved(const std::exception_ptr& error);

template <class T>
State<T>::~State() {
    if (Error && !Observed) {
        ReportUnobserved(Error);
    }
    // Whoever still waits cannot be resumed any more: their frames are freed, which runs their clean-up.
    for (std::coroutine_handle<> awaiter : Awaiters) {
        awaiter.destroy();
    }
}

std::exception_ptr Abandoned();

template <class T>
struct PromiseBase {
    std::shared_ptr<State<T>> TaskState = std::make_shared<State<T>>();

    PromiseBase() = default;
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;
    // A frame destroyed while suspended (at shut-down) still lets its awaiters go.
    ~PromiseBase() {
        if (!TaskState->Done) {
            TaskState->SetError(Abandoned());
            TaskState->Observed = true;
        }
    }

    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { TaskState->SetError(std::current_exception()); }
};

}  // namespace TaskDetail

/// An asynchronous result on the main thread, written as a coroutine returning Task<T>. It starts at
/// once and runs up to its first real wait. Any number of coroutines may await it; they are resumed by
/// the main thread's queue, and awaiting one that has finished costs nothing. A failure is rethrown
/// into each awaiter (and logged when nobody ever looks at it). Parameters are taken by value.
template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type;

    Task() = default;

    [[nodiscard]] bool Valid() const { return _state != nullptr; }
    [[nodiscard]] bool Done() const { return _state && _state->Done; }
    [[nodiscard]] bool Failed() const { return _state && _state->Done && _state->Error; }
    [[nodiscard]] bool Cancelled() const;
    /// The result (a failure is rethrown). Only once Done.
    decltype(auto) Result() const { return _state->Get(); }
    /// Lets the task run on with nobody holding it; a failure is logged.
    void Detach() { _state.reset(); }

    /// Waits for the task to end without rethrowing its failure: Failed() and Result() tell afterwards.
    /// A loop that handles failures of what it awaits waits through this and keeps the wait out of its try: the
    /// web build's compiler loses what is thrown in a try that holds a suspension and sits in a loop (the
    /// exception passes by the try's handlers and leaves the coroutine).
    [[nodiscard]] auto Settled() const {
        struct Awaiter {
            std::shared_ptr<TaskDetail::State<T>> State;
            bool await_ready() const noexcept { return State->Done; }
            void await_suspend(std::coroutine_handle<> awaiter) const { State->Awaiters.push_back(awaiter); }
            void await_resume() const noexcept {}
        };
        return Awaiter{_state};
    }

    bool await_ready() const noexcept { return _state->Done; }
    void await_suspend(std::coroutine_handle<> awaiter) const { _state->Awaiters.push_back(awaiter); }
    decltype(auto) await_resume() const {
        if constexpr (std::is_void_v<T>) {
            _state->Get();
        } else {
            return T(_state->Get());
        }
    }

private:
    template <class U>
    friend class TaskSource;
    explicit Task(std::shared_ptr<TaskDetail::State<T>> state) : _state(std::move(state)) {}
    std::shared_ptr<TaskDetail::State<T>> _state;
};

template <class T>
struct Task<T>::promise_type : TaskDetail::PromiseBase<T> {
    Task get_return_object() { return Task(this->TaskState); }
    template <class U>
    void return_value(U&& value) {
        this->TaskState->Result.emplace(std::forward<U>(value));
        this->TaskState->Complete();
    }
};

template <>
struct Task<void>::promise_type : TaskDetail::PromiseBase<void> {
    Task get_return_object() { return Task(this->TaskState); }
    void return_void() {
        TaskState->Result.emplace(true);
        TaskState->Complete();
    }
};

template <class T>
bool Task<T>::Cancelled() const {
    if (!Failed()) {
        return false;
    }
    try {
        std::rethrow_exception(_state->Error);
    } catch (const TaskCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

/// Completes a task from outside a coroutine (a callback, a worker result). Dropped without a result,
/// its task fails with "abandoned". Main thread.
template <class T = void>
class TaskSource {
public:
    TaskSource() : _state(std::make_shared<TaskDetail::State<T>>()) {}
    TaskSource(TaskSource&&) noexcept = default;
    TaskSource& operator=(TaskSource&& other) noexcept {
        Abandon();
        _state = std::move(other._state);
        return *this;
    }
    ~TaskSource() { Abandon(); }

    [[nodiscard]] Task<T> GetTask() const { return Task<T>(_state); }
    [[nodiscard]] bool Done() const { return !_state || _state->Done; }

    template <class U = T>
    requires(!std::is_void_v<U>) void SetResult(U value) {
        if (!Done()) {
            _state->Result.emplace(std::move(value));
            _state->Complete();
        }
    }
    void SetResult() requires std::is_void_v<T> {
        if (!Done()) {
            _state->Result.emplace(true);
            _state->Complete();
        }
    }
    void SetError(std::exception_ptr error) {
        if (!Done()) {
            _state->SetError(std::move(error));
        }
    }
    void SetCancelled() { SetError(std::make_exception_ptr(TaskCancelled())); }

private:
    void Abandon();
    std::shared_ptr<TaskDetail::State<T>> _state;
};

template <class T>
void TaskSource<T>::Abandon() {
    if (_state && !_state->Done) {
        _state->SetError(TaskDetail::Abandoned());
        _state->Observed = true;  // the awaiters see it; nobody else need be told
    }
}

namespace Tasks {

/// A task that has already finished.
[[nodiscard]] Task<> Completed();
template <class T>
[[nodiscard]] Task<T> FromResult(T value) {
    TaskSource<T> source;
    source.SetResult(std::move(value));
    return source.GetTask();
}

/// Finishes after this many real seconds (checked once a frame), or fails with TaskCancelled.
[[nodiscard]] Task<> Delay(double seconds, CancelToken cancel = {});

/// Finishes when every task has; the first failure among them is rethrown after all have ended.
[[nodiscard]] Task<> WhenAll(std::vector<Task<>> tasks);

namespace Detail {
/// Runs `job` on the worker thread and `finish` back on the main thread (counted as pending work).
void RunOnWorker(std::function<void()> job, std::function<void()> finish);
}  // namespace Detail

/// Runs one job on the worker thread; the result (or the exception it threw) comes back on the main thread.
/// The job must not touch the scene or anything else of the main thread's.
template <class F>
[[nodiscard]] auto RunOnWorker(F job) -> Task<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    struct Shared {
        F Job;
        std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> Value;
        std::exception_ptr Error;
        TaskSource<R> Source;
    };
    auto shared = std::make_shared<Shared>(Shared{std::move(job), {}, {}, {}});
    Task<R> task = shared->Source.GetTask();
    Detail::RunOnWorker(
        [shared] {
            try {
                if constexpr (std::is_void_v<R>) {
                    shared->Job();
                    shared->Value.emplace(true);
                } else {
                    shared->Value.emplace(shared->Job());
                }
            } catch (...) {
                shared->Error = std::current_exception();
            }
        },
        [shared] {
            if (shared->Error) {
                shared->Source.SetError(shared->Error);
            } else if constexpr (std::is_void_v<R>) {
                shared->Source.SetResult();
            } else {
                shared->Source.SetResult(std::move(*shared->Value));
            }
        });
    return task;
}

/// Joins the worker thread (after its current job); for shut-down and tests.
void StopWorker();

}  // namespace Tasks
}  // namespace tarvik
