#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/app/event.h"

namespace tarvik {

/// Thrown into whatever awaits a cancelled delay or task.
class TaskCancelled : public std::runtime_error {
public:
    TaskCancelled() : std::runtime_error("the operation was cancelled") {}
};

namespace CancelDetail {
struct State;
}

/// Read side of a cancellation. Default-made it never cancels. Copyable; thread-safe to read.
class CancelToken {
public:
    CancelToken() = default;
    [[nodiscard]] bool Cancelled() const;
    /// Throws TaskCancelled when cancelled.
    void ThrowIfCancelled() const;
    /// Calls `handler` once, on the main thread, inside Cancel (at once when already cancelled).
    /// Keep it short; continuations it completes are posted, never run inside Cancel.
    [[nodiscard]] Subscription OnCancel(std::function<void()> handler) const;

private:
    friend class CancelSource;
    explicit CancelToken(std::shared_ptr<CancelDetail::State> state) : _state(std::move(state)) {}
    std::shared_ptr<CancelDetail::State> _state;
};

/// Write side of a cancellation. Main thread.
class CancelSource {
public:
    CancelSource();
    /// Cancelled when any of the given tokens is (and by its own Cancel).
    [[nodiscard]] static CancelSource LinkedTo(const CancelToken& a, const CancelToken& b = {});

    [[nodiscard]] CancelToken Token() const { return CancelToken(_state); }
    [[nodiscard]] bool Cancelled() const;
    void Cancel();
    /// Cancels after this many real seconds (a later call replaces an earlier one).
    void CancelAfter(double seconds);

private:
    std::shared_ptr<CancelDetail::State> _state;
};

}  // namespace tarvik
