#pragma once

#include <memory>
#include <string>

#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class OnlineSession;

/// Brings the server's content onto the device after a sign-in: the official map list, the ruleset it names and
/// every official map, one step after another, publishing its progress and a one-line summary. One failed map or
/// ruleset costs a count and a warning; a lost sign-in (401) or a required update (426) stops the refresh.
/// Main thread.
class ContentRefresh {
public:
    /// The refresh; returns at once while one runs or without a session. The owner keeps the refresh alive until
    /// the task ends (cancelling it ends the task at its next wait).
    [[nodiscard]] Task<> RunAsync(std::shared_ptr<OnlineSession> session, CancelToken ct);
    /// Awaits one unit of work: true when it completed, false when it failed with a server or file error (logged).
    /// A 401, a 426, the cancellation and any other failure pass on.
    [[nodiscard]] static Task<bool> Step(Task<> work);

    [[nodiscard]] bool Running() const { return _running; }
    /// Steps finished in the current or last refresh.
    [[nodiscard]] int Done() const { return _done; }
    /// Steps planned.
    [[nodiscard]] int Total() const { return _total; }
    /// The label of the step under way; "" when none.
    [[nodiscard]] const std::string& Current() const { return _current; }
    /// The result line of the last refresh.
    [[nodiscard]] const std::string& Summary() const { return _summary; }
    /// Real seconds since start-up at which the last refresh ended; -1 before the first.
    [[nodiscard]] float FinishedAt() const { return _finishedAt; }
    /// Done / Total within 0..1; 0 while Total is 0 or less.
    [[nodiscard]] float Fraction() const;

private:
    bool _running = false;
    int _done = 0;
    int _total = 0;
    std::string _current;
    std::string _summary;
    float _finishedAt = -1.0f;
};

}  // namespace tarvik
