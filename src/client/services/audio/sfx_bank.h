#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "client/services/audio/sfx_id.h"
#include "client/services/audio/synth_worker.h"

namespace tarvik {

class AudioClip;

/// Every take of every catalogue sound, synthesised on the background thread "TarvikSfxSynth" (or, where there
/// are no threads, a take at a time in a slice of each frame) and made into clips on the main thread, a few a frame.
/// Players ask for clips by id; a sound not built yet is simply absent. Main thread only, except the static `Render`.
class SfxBank {
public:
    /// Clips made per frame at most.
    static constexpr int MaxClipsPerFrame = 4;
    /// Milliseconds of clip making per frame after which the frame's pump stops.
    static constexpr double FrameBudgetMs = 2.0;

    /// One rendered take waiting for the main thread.
    struct Done {
        int Id = 0;
        int Variant = 0;
        std::vector<float> Data;
    };

    /// Sizes the clip slots and lists the jobs (id * 8 + variant, in catalogue order); renders nothing yet.
    SfxBank();
    /// Stops the worker and waits for the take it is rendering.
    ~SfxBank();
    SfxBank(const SfxBank&) = delete;
    SfxBank& operator=(const SfxBank&) = delete;

    /// Starts the synthesis (once; a second call starts no second thread).
    void Start();
    /// Asks the worker to stop before its next take.
    void Stop();
    /// Once a frame: renders a slice of takes when there is no synthesis thread, then makes up to `MaxClipsPerFrame`
    /// finished takes into clips, stopping once `FrameBudgetMs` are spent (at least one whenever one waits).
    void Pump();

    /// The take `pick` mod the sound's takes, or the next built one in cyclic order; empty when
    /// no take of the sound is built yet.
    [[nodiscard]] const std::shared_ptr<const AudioClip>& Get(SfxId id, int pick) const;
    [[nodiscard]] bool Has(SfxId id) const;
    /// Every take is a clip.
    [[nodiscard]] bool Ready() const { return _built >= Total(); }
    [[nodiscard]] int Built() const { return _built; }
    [[nodiscard]] int Total() const { return static_cast<int>(_jobs.size()); }
    /// Seconds from the first `Start` until the last clip was made; 0 until then.
    [[nodiscard]] double BuildSeconds() const { return _buildSeconds; }
    /// The longest single pump that made clips, in milliseconds.
    [[nodiscard]] double MaxPumpMs() const { return _maxPumpMs; }
    /// Frames whose pump made at least one clip.
    [[nodiscard]] int PumpFrames() const { return _pumpFrames; }
    /// Rendered takes waiting for `Pump`.
    [[nodiscard]] int Queued() const;
    /// Waits until the worker has ended (every take handed out, stopped, or failed); without a thread, renders the
    /// rest at once. Tests and tools.
    void WaitForWorker();

    /// (variant * 104729 + id * 7919 + 17) XOR 0x51ED270B, wrapping.
    [[nodiscard]] static std::uint32_t SeedOf(int id, int variant);
    /// 1 for the first take, 1.04 for the second, 0.96 for the others.
    [[nodiscard]] static float PitchOf(int variant);
    /// One take: the recipe at its seed and pitch, voiced for its bus. Pure; any thread.
    [[nodiscard]] static std::vector<float> Render(int id, int variant);

private:
    /// Renders the next take and queues it; false once every take is handed out or the bank stopped.
    bool RenderNext();
    void MakeClip(Done& done);

    std::array<std::vector<std::shared_ptr<const AudioClip>>, SfxCount> _clips;
    std::vector<int> _jobs;
    std::size_t _nextJob = 0;
    std::deque<Done> _done;
    mutable std::mutex _lock;
    int _built = 0;
    std::optional<std::chrono::steady_clock::time_point> _since;
    double _buildSeconds = 0.0;
    double _maxPumpMs = 0.0;
    int _pumpFrames = 0;
    std::atomic<bool> _stop{false};
    SynthWorker _worker;
};

}  // namespace tarvik
