/*
 * Runs coroutines on behalf of behaviours, keeping each in a numbered slot that handles refer to
 * by slot and generation. Start runs a routine up to its first wait; the two frame stages then go
 * through Order and resume those whose wait is due. When a routine ends, Finish frees its frame
 * and queues the parents awaiting it in Ready, which DrainReady resumes once no routine is on the
 * stack. Order is compacted only when nothing is running or looping over it, so indices stay valid
 * during a pass.
 */
#include "host/async/routine.h"

#include <vector>

#include "host/app/log.h"
#include "host/app/time.h"
#include "host/scene/behaviour.h"

namespace tarvik {
namespace RoutineDetail {

struct RoutineState {
    Routine::Handle Handle;
    const Behaviour* Owner = nullptr;
    // Raised whenever the slot's routine ends, so older handles stop matching. A handle made at
    // generation 1 is no longer found once the slot is at 2, even if a new routine lives there.
    std::uint32_t Generation = 1;
    bool Live = false;
    bool Running = false;  // inside resume, somewhere on the stack
    bool StopRequested = false;
};

struct Runner {
    std::vector<RoutineState> Slots = std::vector<RoutineState>(1);  // slot 0 is never used
    std::vector<std::uint32_t> FreeSlots;
    std::vector<std::uint32_t> Order;  // live slots in order of starting
    std::vector<std::uint32_t> Ready;  // parents whose awaited routine ended, to resume now
    std::uint64_t EndOfFramePasses = 0;
    int Depth = 0;      // resumes on the stack
    int Iterating = 0;  // loops over Order under way: it is compacted only outside them
    bool OrderDirty = false;

    static Runner& Get() {
        static Runner runner;
        return runner;
    }

    // Returns null for an empty handle (slot 0), a slot that was never made, and a routine that
    // has ended. The pointer is good only until Slots grows, which any Start may cause.
    RoutineState* Find(const RoutineHandle& handle) {
        if (handle._slot == 0 || handle._slot >= Slots.size()) {
            return nullptr;
        }
        RoutineState& state = Slots[handle._slot];
        return state.Live && state.Generation == handle._generation ? &state : nullptr;
    }

    RoutineHandle HandleOf(std::uint32_t slot) const { return {slot, Slots[slot].Generation}; }

    RoutineHandle Start(const Behaviour* owner, Routine routine) {
        std::uint32_t slot = 0;
        if (!FreeSlots.empty()) {
            slot = FreeSlots.back();
            FreeSlots.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(Slots.size());
            Slots.emplace_back();
        }
        RoutineState& state = Slots[slot];
        state.Handle = routine.Release();
        state.Owner = owner;
        state.Live = true;
        state.Running = false;
        state.StopRequested = false;
        // Taken before the first resume: a routine that ends without waiting raises the
        // generation, and the caller must get the handle of the routine it started, which then
        // reads as not running.
        RoutineHandle handle = HandleOf(slot);
        state.Handle.promise().Self = handle;
        Order.push_back(slot);
        Resume(slot);
        DrainReady();
        return handle;
    }

    // Runs the routine to its next wait or its end. Finishing is left until control is back here,
    // since a frame cannot be destroyed while it is executing.
    void Resume(std::uint32_t slot) {
        Routine::Handle handle = Slots[slot].Handle;
        Slots[slot].Running = true;
        Slots[slot].Handle.promise().Waiting = {};
        ++Depth;
        handle.resume();
        --Depth;
        // Slots may have grown while it ran: look the state up again.
        RoutineState& state = Slots[slot];
        state.Running = false;
        if (handle.done() || state.StopRequested) {
            // The exception goes to the log and no further; neither the caller of Start nor an
            // awaiting parent receives it.
            if (handle.promise().Error) {
                try {
                    std::rethrow_exception(handle.promise().Error);
                } catch (...) {
                    Log::CurrentException();
                }
            }
            Finish(slot);
        }
    }

    /// Frees the frame (its locals' destructors are the routine's clean-up) and wakes its waiters.
    void Finish(std::uint32_t slot) {
        // Waiters stored the handle with the current generation, so it is copied before the number
        // goes up.
        RoutineHandle ended = HandleOf(slot);
        Routine::Handle handle = Slots[slot].Handle;
        Slots[slot].Live = false;
        Slots[slot].Handle = {};
        Slots[slot].Owner = nullptr;
        ++Slots[slot].Generation;
        FreeSlots.push_back(slot);
        OrderDirty = true;
        // The slot is already released here, so clean-up code that stops this same routine finds
        // nothing and the frame is not destroyed twice.
        handle.destroy();
        for (std::uint32_t waiter : Order) {
            RoutineState& state = Slots[waiter];
            // Parents are only queued, not resumed, because Finish may be running deep inside
            // another routine's resume.
            if (state.Live && !state.Running && state.Handle.promise().Waiting.Kind == WaitKind::Routine &&
                state.Handle.promise().Awaited == ended) {
                state.Handle.promise().Waiting = {};
                Ready.push_back(waiter);
            }
        }
    }

    void DrainReady() {
        if (Depth > 0) {
            return;  // the outermost resume drains
        }
        while (!Ready.empty()) {
            std::uint32_t slot = Ready.front();
            Ready.erase(Ready.begin());
            // A queued parent may have been stopped before its turn came.
            if (Slots[slot].Live && !Slots[slot].Running) {
                Resume(slot);
            }
        }
        CompactOrder();
    }

    void CompactOrder() {
        if (OrderDirty && Depth == 0 && Iterating == 0) {
            std::erase_if(Order, [this](std::uint32_t slot) { return !Slots[slot].Live; });
            OrderDirty = false;
        }
    }

    void Stop(const RoutineHandle& routine) {
        RoutineState* state = Find(routine);
        if (state == nullptr) {
            return;
        }
        if (state->Running) {
            state->StopRequested = true;  // it ends at its next wait
            return;
        }
        std::uint32_t slot = routine._slot;
        Finish(slot);
        DrainReady();
    }

    // Iterating keeps Order from being compacted while Stop runs clean-up and wakes parents. The
    // size is read on each turn, so routines added meanwhile are looked at too.
    void StopOwnedBy(const Behaviour* owner) {
        ++Iterating;
        for (std::size_t i = 0; i < Order.size(); ++i) {
            std::uint32_t slot = Order[i];
            if (Slots[slot].Live && Slots[slot].Owner == owner) {
                Stop(HandleOf(slot));
            }
        }
        --Iterating;
        CompactOrder();
    }

    bool Due(const RoutineState& state, bool endOfFrame) const {
        const WaitFor& wait = state.Handle.promise().Waiting;
        if (endOfFrame) {
            // RunStage raises the count before this test. A wait armed before pass 5 holds 4 and
            // is due in it; one armed during pass 5 holds 5 and is due in pass 6.
            return wait.Kind == WaitKind::EndOfFrame && EndOfFramePasses > wait.Pass;
        }
        // No wait ends in the frame it was armed, not even one of zero seconds: armed in frame 10,
        // it is first looked at in frame 11.
        if (Time::FrameCount() <= wait.Frame) {
            return false;
        }
        switch (wait.Kind) {
            case WaitKind::Frame:
                return true;
            case WaitKind::Seconds:
                return Time::Now() >= wait.Seconds;
            case WaitKind::RealSeconds:
                return Time::RealSinceStartup() >= wait.Seconds;
            case WaitKind::Until:
                // An empty condition counts as met.
                return !wait.Done || wait.Done();
            // End-of-frame waits belong to the other stage, and waits on a routine are ended by
            // Finish.
            default:
                return false;
        }
    }

    void RunStage(bool endOfFrame) {
        if (endOfFrame) {
            ++EndOfFramePasses;
        }
        // Parents can be left in Ready when a throwing condition ended a routine and nothing was
        // resumed after it in that pass.
        DrainReady();
        ++Iterating;
        // Routines started during the pass have already run to their first wait.
        std::size_t count = Order.size();
        for (std::size_t i = 0; i < count && i < Order.size(); ++i) {
            std::uint32_t slot = Order[i];
            RoutineState& state = Slots[slot];
            // A routine whose behaviour is being destroyed stops with it at the end of the frame.
            if (!state.Live || state.Running || (state.Owner != nullptr && state.Owner->Destroyed())) {
                continue;
            }
            bool due = false;
            try {
                due = Due(state, endOfFrame);
            } catch (...) {
                Log::CurrentException();  // a wait condition that throws ends its routine
                Finish(slot);
                continue;
            }
            if (due) {
                Resume(slot);
                DrainReady();
            }
        }
        --Iterating;
        CompactOrder();
    }

    // Routines started by clean-up code or by a woken parent land at the end of Order, so the loop
    // reaches them too. One that is on the stack is only marked, and ends at its next wait.
    void StopAll() {
        ++Iterating;
        for (std::size_t i = 0; i < Order.size(); ++i) {
            std::uint32_t slot = Order[i];
            if (Slots[slot].Live) {
                Stop(HandleOf(slot));
            }
        }
        --Iterating;
        Ready.clear();
        CompactOrder();
    }
};

// Turns a duration into a deadline: 0.5 seconds armed at time 12 becomes 12.5. It must run once
// per wait, since a second call would add the clock again.
void Arm(WaitFor& wait) {
    wait.Frame = Time::FrameCount();
    wait.Pass = Runner::Get().EndOfFramePasses;
    if (wait.Kind == WaitKind::Seconds) {
        wait.Seconds += Time::Now();
    } else if (wait.Kind == WaitKind::RealSeconds) {
        wait.Seconds += Time::RealSinceStartup();
    }
}

RoutineHandle Start(Behaviour* owner, Routine routine) {
    return Runner::Get().Start(owner, std::move(routine));
}
void Stop(const RoutineHandle& routine) {
    Runner::Get().Stop(routine);
}
void StopOwnedBy(const Behaviour* owner) {
    Runner::Get().StopOwnedBy(owner);
}

}  // namespace RoutineDetail

// Also true while the routine is waiting; it turns false when Finish raises the generation.
bool RoutineHandle::Running() const {
    return RoutineDetail::Runner::Get().Find(*this) != nullptr;
}

// The child becomes a routine of its own and runs to its first wait here, inside the parent's
// resume. It takes the parent's owner, so StopOwnedBy ends both.
Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine child) {
    RoutineDetail::Runner& runner = RoutineDetail::Runner::Get();
    RoutineDetail::RoutineState* self = runner.Find(Self);
    RoutineHandle started = runner.Start(self != nullptr ? self->Owner : nullptr, std::move(child));
    return await_transform(started);
}

namespace Routines {

void RunFrameStage() {
    RoutineDetail::Runner::Get().RunStage(false);
}
void RunEndOfFrameStage() {
    RoutineDetail::Runner::Get().RunStage(true);
}
int Count() {
    const RoutineDetail::Runner& runner = RoutineDetail::Runner::Get();
    int count = 0;
    // Order may still hold ended slots until it is compacted, hence the check.
    for (std::uint32_t slot : runner.Order) {
        count += runner.Slots[slot].Live ? 1 : 0;
    }
    return count;
}
void StopAll() {
    RoutineDetail::Runner::Get().StopAll();
}

}  // namespace Routines
}  // namespace tarvik
