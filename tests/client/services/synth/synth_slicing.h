#pragma once
// What the synthesis tests share: the threads the process runs, samples compared bit for bit, and synthesis forced
// onto the main thread in slices, as the browser runs it.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "client/services/audio/synth_worker.h"
#include "host/audio/audio_clip.h"

namespace tarvik::test {

/// Threads of this process with the given name.
inline int ThreadsNamed(const std::string& name) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        std::getline(comm, line);
        count += line == name ? 1 : 0;
    }
    return count;
}

/// Both clips exist, share a name and hold the same samples, bit for bit.
inline bool SameSamples(const std::shared_ptr<const AudioClip>& a, const std::shared_ptr<const AudioClip>& b) {
    return a && b && a->Name() == b->Name() && a->Samples().size() == b->Samples().size() &&
           std::memcmp(a->Samples().data(), b->Samples().data(), a->Samples().size() * sizeof(float)) == 0;
}

/// Work started while this lives runs sliced on the main thread.
struct MainThreadOnly {
    MainThreadOnly() { SynthWorker::ForceMainThread(true); }
    ~MainThreadOnly() { SynthWorker::ForceMainThread(false); }
    MainThreadOnly(const MainThreadOnly&) = delete;
    MainThreadOnly& operator=(const MainThreadOnly&) = delete;
};

/// Frames of pumping until done; the longest pump and the frames taken.
struct Pumped {
    int Frames = 0;
    double WorstMs = 0.0;
};

template <typename Pump, typename Done>
inline Pumped PumpUntil(Pump pump, Done done) {
    Pumped result;
    while (!done() && result.Frames < 100000) {
        const auto start = std::chrono::steady_clock::now();
        pump();
        result.WorstMs =
            std::max(result.WorstMs,
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ++result.Frames;
    }
    return result;
}

}  // namespace tarvik::test
