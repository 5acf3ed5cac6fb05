#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace tarvik {

namespace EventDetail {
/// Subscribers of one event; shared so that a token may outlive its event.
struct Listeners {
    virtual ~Listeners() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace EventDetail

/// Handed out by an event; unsubscribes when reset or destroyed. May outlive the event.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<EventDetail::Listeners> listeners, std::uint64_t id)
        : _listeners(std::move(listeners)), _id(id) {}
    Subscription(Subscription&& other) noexcept
        : _listeners(std::move(other._listeners)), _id(std::exchange(other._id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _listeners = std::move(other._listeners);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    /// Unsubscribes now; the handler is not called again, even later in a raise under way.
    void Reset() {
        if (auto listeners = _listeners.lock()) {
            listeners->Remove(_id);
        }
        _listeners.reset();
        _id = 0;
    }
    [[nodiscard]] bool Active() const { return _id != 0 && !_listeners.expired(); }

private:
    std::weak_ptr<EventDetail::Listeners> _listeners;
    std::uint64_t _id = 0;
};

/// Calls its subscribers in order of subscription. Subscribing or unsubscribing while it is
/// raised is allowed: a new subscriber is first called by the next raise, a removed one at once no more.
template <class... Args>
class Event {
public:
    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> handler) {
        std::uint64_t id = ++_state->NextId;
        _state->Slots.push_back({id, std::move(handler)});
        return Subscription(_state, id);
    }

    void Raise(Args... args) {
        // The state is held for the raise: a handler may destroy the event's owner.
        std::shared_ptr<State> state = _state;
        std::size_t count = state->Slots.size();
        // Ends the raise also when a handler throws, so that later removals still free their slots.
        struct RaiseScope {
            State& Raised;
            explicit RaiseScope(State& raised) : Raised(raised) { ++Raised.Raising; }
            RaiseScope(const RaiseScope&) = delete;
            RaiseScope& operator=(const RaiseScope&) = delete;
            ~RaiseScope() {
                if (--Raised.Raising == 0 && Raised.Dead > 0) {
                    Raised.Compact();
                }
            }
        } scope(*state);
        for (std::size_t i = 0; i < count && i < state->Slots.size(); ++i) {
            if (state->Slots[i].Id != 0) {
                // A deque keeps the running handler in place while others subscribe.
                state->Slots[i].Handler(args...);
            }
        }
    }

    [[nodiscard]] bool HasSubscribers() const { return _state->Slots.size() > static_cast<std::size_t>(_state->Dead); }

private:
    struct Slot {
        std::uint64_t Id;
        std::function<void(Args...)> Handler;
    };
    struct State : EventDetail::Listeners {
        std::deque<Slot> Slots;
        std::uint64_t NextId = 0;
        int Raising = 0;
        int Dead = 0;

        void Remove(std::uint64_t id) override {
            for (Slot& slot : Slots) {
                if (slot.Id == id) {
                    slot.Id = 0;
                    if (Raising > 0) {
                        ++Dead;  // the handler may be running: it is dropped after the raise
                    } else {
                        std::erase_if(Slots, [](const Slot& s) { return s.Id == 0; });
                    }
                    return;
                }
            }
        }
        void Compact() {
            std::erase_if(Slots, [](const Slot& s) { return s.Id == 0; });
            Dead = 0;
        }
    };
    std::shared_ptr<State> _state;
};

}  // namespace tarvik
