#pragma once

#include <functional>
#include <string>
#include <thread>

namespace tarvik {

/// Synthesis work, cut by its owner into steps, run either on a named background thread at below-normal
/// priority (the desktop) or on the main thread a slice of each frame (the web, which has no threads; tests can
/// ask for it too). A step returns false once nothing is left, the owner's own stop flag included; the steps
/// do the same work in the same order either way, so what they make does not depend on where they ran. An
/// exception that escapes a step is logged as a warning led by `failurePrefix` and ends the work. Until the
/// thread ends, a fixed-step run does not outrun it.
class SynthWorker {
public:
    /// One piece of the work; false once there is nothing more to do.
    using Step = std::function<bool()>;
    /// Milliseconds of synthesis one `Slice` runs on the main thread, unless told otherwise.
    static constexpr double SliceBudgetMs = 2.0;

    SynthWorker() = default;
    /// Waits for the thread; on the main thread drops what was left undone.
    ~SynthWorker();
    SynthWorker(const SynthWorker&) = delete;
    SynthWorker& operator=(const SynthWorker&) = delete;

    /// Starts the work unless it was started before; false when it already exists.
    bool Start(std::string name, std::string failurePrefix, Step step);
    [[nodiscard]] bool Started() const { return _started; }
    /// The thread's name as given (the system may show it shortened).
    [[nodiscard]] const std::string& Name() const { return _name; }
    /// The work runs on the main thread in slices.
    [[nodiscard]] bool Sliced() const { return _sliced; }
    /// Main thread, once a frame: when the work is sliced, runs steps until `budgetMs` have passed (at least one
    /// step while work is left) or the work ends. With a thread it does nothing.
    void Slice(double budgetMs = SliceBudgetMs);
    /// Returns once the work has ended: waits for the thread, or runs the rest of the sliced work at once.
    void Join();

    /// Whether new work gets a thread of its own: never on the web, and not while a test forces the main thread.
    [[nodiscard]] static bool Threaded();
    /// Makes work started from now on run sliced on the main thread (tests); false returns to the platform's way.
    static void ForceMainThread(bool force);

private:
    /// False in a build without threads.
    [[nodiscard]] static bool ThreadsAvailable();
    /// Starts the thread that runs every step; only where threads exist.
    void StartThread(Step step);
    /// One step on the main thread; false once the work has ended.
    bool RunSliceStep();

    std::thread _thread;
    Step _step;
    std::string _name;
    std::string _failurePrefix;
    bool _started = false;
    bool _sliced = false;
};

}  // namespace tarvik
