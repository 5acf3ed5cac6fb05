#include "client/services/audio/synth_worker.h"

#include <utility>

#include "host/app/log.h"

// A web page without shared memory has no second thread: until the synthesis runs on the main thread in slices, the
// body is not run, and the game plays without its synthesised sounds.
namespace tarvik {

bool SynthWorker::Start(std::string name, std::string /*failurePrefix*/, std::function<void()> /*body*/) {
    if (_started) {
        return false;
    }
    _started = true;
    _name = std::move(name);
    Log::Warning("[TarvikAudio] " + _name + " not started: no threads in a web page");
    return true;
}

void SynthWorker::Join() {}

}  // namespace tarvik
