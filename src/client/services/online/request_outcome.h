#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "client/net/api_error.h"
#include "host/async/task.h"

namespace tarvik {

/// The failure a request ended with, read without rethrowing it at every question. A coroutine cannot wait inside a
/// catch block, so code that goes on after a failed request keeps the failure in one of these.
class RequestFailure {
public:
    /// No failure.
    RequestFailure() = default;
    /// The failure caught; a null pointer is no failure.
    explicit RequestFailure(std::exception_ptr failure);

    [[nodiscard]] bool Failed() const { return _failure != nullptr; }
    /// The request was cancelled.
    [[nodiscard]] bool Cancelled() const { return _cancelled; }
    /// The REST client's error (a server answer or a transport failure); none for any other failure.
    [[nodiscard]] const std::optional<ApiError>& Api() const { return _api; }
    /// The REST client's HTTP status; 0 for a transport failure, any other failure or none.
    [[nodiscard]] std::int64_t Status() const { return _api.has_value() ? _api->Status : 0; }
    /// The REST client's error; the network error for any other failure (a malformed answer among them).
    [[nodiscard]] ApiError Error() const;
    /// The server's requested wait before the next try in seconds, when it asked for a positive one.
    [[nodiscard]] std::optional<double> RetryAfter() const;
    /// The caught failure itself, for the log and the names it shows.
    [[nodiscard]] const std::exception_ptr& Exception() const { return _failure; }
    /// Throws the failure again; only when Failed.
    [[noreturn]] void Rethrow() const;

private:
    std::exception_ptr _failure;
    bool _cancelled = false;
    std::optional<ApiError> _api;
};

/// How an awaited request ended: with its value, or with the failure it threw instead.
template <class T = void>
struct RequestOutcome {
    /// None when the request failed.
    std::optional<T> Value;
    RequestFailure Failure;
};

template <>
struct RequestOutcome<void> {
    RequestFailure Failure;
};

/// Awaits a task as co_await does, but hands its failure back in the outcome instead of throwing it. Costs no more
/// waiting than awaiting the task itself.
template <class T>
class SettleAwaiter {
public:
    explicit SettleAwaiter(Task<T> task) : _task(std::move(task)) {}

    bool await_ready() const noexcept { return _task.await_ready(); }
    void await_suspend(std::coroutine_handle<> awaiter) const { _task.await_suspend(awaiter); }
    RequestOutcome<T> await_resume() const {
        RequestOutcome<T> outcome;
        try {
            if constexpr (std::is_void_v<T>) {
                _task.await_resume();
            } else {
                outcome.Value.emplace(_task.await_resume());
            }
        } catch (...) {
            outcome.Failure = RequestFailure(std::current_exception());
        }
        return outcome;
    }

private:
    Task<T> _task;
};

/// `co_await Settle(task)` gives the task's RequestOutcome.
template <class T>
[[nodiscard]] SettleAwaiter<T> Settle(Task<T> task) {
    return SettleAwaiter<T>(std::move(task));
}

}  // namespace tarvik
