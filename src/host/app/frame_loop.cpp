#include "host/app/frame_loop.h"

#include <chrono>
#include <thread>

#include "host/app/time.h"
#include "host/async/main_thread.h"

namespace tarvik::FrameLoop {
namespace {

// Sleeps until the frame has lasted its share of a second at the target rate.
void HoldFrameRate(std::chrono::steady_clock::time_point frameStart) {
    double seconds = 0.0;
    if (Time::FixedStep()) {
        // Free-running, except that a frame may not outrun work that runs in real time.
        seconds = PendingWork::Count() > 0 ? Time::FixedStepSeconds : 0.0;
    } else if (Time::TargetFrameRate() > 0) {
        seconds = 1.0 / Time::TargetFrameRate();
    }
    if (seconds > 0.0) {
        std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(seconds));
    }
}

}  // namespace

int Run(std::function<bool()> frame, std::function<int()> finish) {
    for (;;) {
        auto frameStart = std::chrono::steady_clock::now();
        if (!frame()) {
            break;
        }
        HoldFrameRate(frameStart);
    }
    return finish();
}

}  // namespace tarvik::FrameLoop
