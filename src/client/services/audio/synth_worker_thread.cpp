// The synthesis thread, where the platform has threads.
#include <exception>
#include <memory>
#include <utility>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "client/services/audio/synth_worker.h"
#include "host/app/log.h"
#include "host/async/main_thread.h"

namespace tarvik {
namespace {

// Nice level of synthesis threads: below normal, so they never compete with the frame.
constexpr int BackgroundNice = 10;
// The system keeps at most this many characters of a thread's name.
constexpr std::size_t SystemNameLength = 15;

void Describe(const std::string& name) {
    std::string shown = name.substr(0, SystemNameLength);
    pthread_setname_np(pthread_self(), shown.c_str());
    // Per-thread on Linux; raising one's own nice level needs no right, and failing costs nothing.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), BackgroundNice);
}

}  // namespace

bool SynthWorker::ThreadsAvailable() {
    return true;
}

void SynthWorker::StartThread(Step step) {
    // A fixed-step run waits for the synthesis as for any work that runs in real time.
    auto pending = std::make_unique<PendingWork>();
    _thread = std::thread(
        [name = _name, prefix = _failurePrefix, step = std::move(step), pending = std::move(pending)]() mutable {
            const std::unique_ptr<PendingWork> held = std::move(pending);
            Describe(name);
            try {
                while (step()) {
                }
            } catch (const std::exception& error) {
                Log::Warning(prefix + error.what());
            } catch (...) {
                Log::Warning(prefix + "unknown failure");
            }
        });
}

}  // namespace tarvik
