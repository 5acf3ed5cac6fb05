#include "host/app/frame_loop.h"

#include <emscripten.h>

#include <memory>
#include <utility>

namespace tarvik::FrameLoop {
namespace {

struct Loop {
    std::function<bool()> Frame;
    std::function<int()> Finish;
};

void RunFrame(void* data) {
    Loop& loop = *static_cast<Loop*>(data);
    if (loop.Frame()) {
        return;
    }
    emscripten_cancel_main_loop();
    const int code = loop.Finish();
    // The page stays; what it shows after the last frame is the page's to say.
    EM_ASM(
        {
            if (Module["onGameEnded"])
                Module["onGameEnded"]($0);
        },
        code);
}

}  // namespace

int Run(std::function<bool()> frame, std::function<int()> finish) {
    // Frames run from the browser's repaint callback, long after this returns: the loop lives on the heap, and so
    // must everything the caller's frame refers to.
    auto* loop = new Loop{std::move(frame), std::move(finish)};
    // Not simulating an endless loop: the caller returns normally, its stack unwound by its own code.
    emscripten_set_main_loop_arg(RunFrame, loop, 0, 0);
    return 0;
}

}  // namespace tarvik::FrameLoop
