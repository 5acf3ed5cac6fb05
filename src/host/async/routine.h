#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

#include "host/async/task.h"

namespace tarvik {

class Behaviour;

namespace RoutineDetail {
struct Runner;
enum class WaitKind : unsigned char { None, Frame, Seconds, RealSeconds, EndOfFrame, Until, Routine };
struct WaitFor {
    WaitKind Kind = WaitKind::None;
    double Seconds = 0.0;  // once armed: the instant to wake at
    std::function<bool()> Done;
    std::int64_t Frame = 0;  // armed in this frame
    std::uint64_t Pass = 0;  // end-of-frame stages run before it was armed
};
/// Stamps a wait with the frame and clocks it starts at.
void Arm(WaitFor& wait);
}  // namespace RoutineDetail

/// A handle to a started routine; reads as not running once it ended or was stopped.
/// Awaiting it (from another routine) waits until it ends; one that has ended costs no frame.
class RoutineHandle {
public:
    RoutineHandle() = default;
    [[nodiscard]] bool Running() const;
    explicit operator bool() const { return Running(); }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    friend struct RoutineDetail::Runner;
    RoutineHandle(std::uint32_t slot, std::uint32_t generation) : _slot(slot), _generation(generation) {}
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

/// Waits a routine can await. Write `co_await Wait::Seconds(0.5f);`.
namespace Wait {
/// Until the next frame's routine stage.
[[nodiscard]] inline RoutineDetail::WaitFor NextFrame() {
    return {RoutineDetail::WaitKind::Frame, 0.0, {}};
}
/// Scaled seconds (Time::Now); at least one frame, even for 0. At time scale 0 it never ends.
[[nodiscard]] inline RoutineDetail::WaitFor Seconds(double seconds) {
    return {RoutineDetail::WaitKind::Seconds, seconds, {}};
}
/// Real seconds (Time::RealSinceStartup); at least one frame.
[[nodiscard]] inline RoutineDetail::WaitFor RealSeconds(double seconds) {
    return {RoutineDetail::WaitKind::RealSeconds, seconds, {}};
}
/// Until the end of this frame, after the GUI has been drawn (the next frame's when already past).
[[nodiscard]] inline RoutineDetail::WaitFor EndOfFrame() {
    return {RoutineDetail::WaitKind::EndOfFrame, 0.0, {}};
}
/// Until `done` returns true: tested at once (no frame passes when it is already true), then once a frame.
[[nodiscard]] inline RoutineDetail::WaitFor Until(std::function<bool()> done) {
    return {RoutineDetail::WaitKind::Until, 0.0, std::move(done)};
}
}  // namespace Wait

/// A frame routine of a behaviour, written as a coroutine returning Routine and started with
/// `Behaviour::StartRoutine`. It runs at once up to its first wait; it can await the waits above,
/// another RoutineHandle, another Routine (run as a child and waited for) or a Task. Stopping it (also
/// from inside itself, effective at its next wait) frees its frame, so its locals' destructors are its
/// clean-up. An exception that escapes it is logged and ends it; whoever waited for it resumes.
/// Parameters are taken by value: the frame outlives the caller.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (_handle) {
            _handle.destroy();
        }
    }

    struct promise_type {
        RoutineDetail::WaitFor Waiting;
        RoutineHandle Awaited;
        RoutineHandle Self;
        std::exception_ptr Error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Error = std::current_exception(); }

        struct Suspend {
            bool Ready;
            bool await_ready() const noexcept { return Ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(RoutineDetail::WaitFor wait) {
            if (wait.Kind == RoutineDetail::WaitKind::Until && wait.Done && wait.Done()) {
                return {true};
            }
            Waiting = std::move(wait);
            RoutineDetail::Arm(Waiting);
            return {false};
        }
        Suspend await_transform(RoutineHandle routine) {
            if (!routine.Running()) {
                return {true};
            }
            Waiting = {RoutineDetail::WaitKind::Routine, 0.0, {}};
            RoutineDetail::Arm(Waiting);
            Awaited = routine;
            return {false};
        }
        /// A child routine, owned by the same behaviour, awaited until it ends.
        Suspend await_transform(Routine child);
        template <class T>
        struct TaskWait {
            Task<T> Held;
            bool await_ready() const noexcept { return Held.Done(); }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            decltype(auto) await_resume() const { return Held.await_resume(); }
        };
        /// A task, tested once a frame; its result (or failure) is what the co_await gives.
        template <class T>
        TaskWait<T> await_transform(Task<T> task) {
            if (!task.Done()) {
                Waiting = {RoutineDetail::WaitKind::Until, 0.0, [task] { return task.Done(); }};
                RoutineDetail::Arm(Waiting);
            }
            return {std::move(task)};
        }
    };

private:
    friend struct RoutineDetail::Runner;
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle Release() { return std::exchange(_handle, {}); }
    Handle _handle;
};

namespace RoutineDetail {
RoutineHandle Start(Behaviour* owner, Routine routine);
void Stop(const RoutineHandle& routine);
void StopOwnedBy(const Behaviour* owner);
}  // namespace RoutineDetail

/// The routine scheduler's frame stages. Called by the frame loop.
namespace Routines {

/// Resumes routines waiting for a frame or for time, in order of starting.
void RunFrameStage();
/// Resumes routines waiting for the end of the frame.
void RunEndOfFrameStage();
/// Routines running now (for tests and diagnostics).
[[nodiscard]] int Count();
/// Stops every routine; shut-down and tests.
void StopAll();

}  // namespace Routines
}  // namespace tarvik
