// The browser gives the game no threads: synthesis always runs sliced on the main thread.
#include <stdexcept>

#include "client/services/audio/synth_worker.h"

namespace tarvik {

bool SynthWorker::ThreadsAvailable() {
    return false;
}

void SynthWorker::StartThread(Step /*step*/) {
    throw std::logic_error("no synthesis thread can start in the browser");
}

}  // namespace tarvik
