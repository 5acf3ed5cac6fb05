/*
 * Carries a cancellation from a source to its tokens through one shared State. Cancelling sets the
 * flag, drops a pending timer and raises the handlers. A linked source subscribes to its parents'
 * tokens, and CancelAfter has a timer call the same Cancel.
 */
#include "host/async/cancel.h"

#include <atomic>
#include <vector>

#include "host/async/timers.h"

namespace tarvik {

namespace CancelDetail {
struct State {
    std::atomic<bool> Cancelled{false};
    Event<> Handlers;
    std::vector<Subscription> Links;  // to the tokens a linked source follows
    std::uint64_t Timer = 0;

    ~State() {
        if (Timer != 0) {
            Timers::Cancel(Timer);
        }
    }
    void Cancel() {
        // The exchange gives back the old value, so a second call, or one made by a handler, ends
        // here and the handlers are raised once.
        if (Cancelled.exchange(true)) {
            return;
        }
        if (Timer != 0) {
            Timers::Cancel(Timer);
            Timer = 0;
        }
        Handlers.Raise();
    }
};
}  // namespace CancelDetail

bool CancelToken::Cancelled() const {
    return _state && _state->Cancelled.load();
}

void CancelToken::ThrowIfCancelled() const {
    if (Cancelled()) {
        throw TaskCancelled();
    }
}

Subscription CancelToken::OnCancel(std::function<void()> handler) const {
    if (!_state) {
        return {};
    }
    if (_state->Cancelled.load()) {
        handler();
        return {};
    }
    return _state->Handlers.Subscribe(std::move(handler));
}

CancelSource::CancelSource() : _state(std::make_shared<CancelDetail::State>()) {}

CancelSource CancelSource::LinkedTo(const CancelToken& a, const CancelToken& b) {
    CancelSource linked;
    // The parents' handlers hold the linked state weakly, so following a token does not keep it
    // alive. A parent already cancelled runs the handler inside OnCancel, and the source is
    // returned cancelled.
    std::weak_ptr<CancelDetail::State> weak = linked._state;
    for (const CancelToken* token : {&a, &b}) {
        linked._state->Links.push_back(token->OnCancel([weak] {
            if (auto state = weak.lock()) {
                state->Cancel();
            }
        }));
    }
    return linked;
}

bool CancelSource::Cancelled() const {
    return _state->Cancelled.load();
}
void CancelSource::Cancel() {
    _state->Cancel();
}

void CancelSource::CancelAfter(double seconds) {
    if (_state->Cancelled.load()) {
        return;
    }
    if (_state->Timer != 0) {
        Timers::Cancel(_state->Timer);
    }
    std::weak_ptr<CancelDetail::State> weak = _state;
    _state->Timer = Timers::After(seconds, [weak] {
        if (auto state = weak.lock()) {
            // The timer has fired, so its id is forgotten before Cancel would try to cancel it.
            state->Timer = 0;
            state->Cancel();
        }
    });
}

}  // namespace tarvik
