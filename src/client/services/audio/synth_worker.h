#pragma once

#include <functional>
#include <string>
#include <thread>

namespace tarvik {

/// A named background thread at below-normal priority for synthesis work. The body runs once;
/// an exception that escapes it is logged as a warning led by `failurePrefix` and ends the thread.
/// The owner keeps its own stop flag; `Join` (also run by the destructor) waits for the body. Until the body ends,
/// a fixed-step run does not outrun it.
class SynthWorker {
public:
    SynthWorker() = default;
    ~SynthWorker() { Join(); }
    SynthWorker(const SynthWorker&) = delete;
    SynthWorker& operator=(const SynthWorker&) = delete;

    /// Starts the thread unless one was started before; false when it already exists.
    bool Start(std::string name, std::string failurePrefix, std::function<void()> body);
    [[nodiscard]] bool Started() const { return _started; }
    /// The thread's name as given (the system may show it shortened).
    [[nodiscard]] const std::string& Name() const { return _name; }
    void Join();

private:
    std::thread _thread;
    std::string _name;
    bool _started = false;
};

}  // namespace tarvik
