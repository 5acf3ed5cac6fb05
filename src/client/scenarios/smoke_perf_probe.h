#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/app/event.h"
#include "host/scene/behaviour.h"

namespace tarvik {

class SmokePerfAttribution;
struct SmokeReport;

/// Frame time and per-frame heap allocation of a battle that plays on by itself, kept apart for replay frames, idle
/// frames with the HUD and idle frames with no GUI at all. Added to the scenario runner's object; between Begin and
/// End it samples once a frame, after the frame's GUI, and End writes the statistics into the report. The sampling
/// itself allocates nothing: every array is allocated once and filled in place. Main thread only.
class SmokePerfProbe final : public Behaviour {
public:
    /// Entries of each sample array; later samples are dropped.
    static constexpr int Capacity = 60000;
    /// There is no garbage collector here. A collector's youngest generation is collected each time it fills up, so
    /// the count of collections follows the bytes a program allocates, not the frames in which it allocates; the
    /// probe counts what a youngest generation of this size would do with the main thread's allocations.
    static constexpr std::int64_t YoungGenerationBytes = std::int64_t{1} << 20;

    struct Summary {
        std::int64_t Median = 0;
        std::int64_t Mean = 0;
        std::int64_t P95 = 0;
    };

    SmokePerfProbe();
    ~SmokePerfProbe() override;

    /// Starts sampling: `replaying` tells whether a frame belongs to a replay, `idle` (may be empty) whether a frame
    /// that is not one is an idle frame. The frame rate is uncapped and frame recording suspended until End.
    void Begin(std::function<bool()> replaying, std::function<bool()> idle);
    /// Stops (true) or resumes (false) sampling; recording runs while sampling is paused. The first frame after a
    /// resume is not sampled.
    void Pause(bool paused);
    /// Stops sampling and writes the results, labelled, into the report.
    void End(SmokeReport& report, const std::string& label);

    /// Median (the entry at n / 2 of the sorted values), integer mean and 95th percentile of the first n values;
    /// all 0 for none.
    [[nodiscard]] static Summary Stats(std::span<const int> values, int n);
    /// The main thread's allocation counter sees an allocation of 4096 bytes.
    [[nodiscard]] static bool ExactCounterWorks();
    /// The allocation total the frames are measured by: bytes allocated by the main thread when that counter works,
    /// else the heap in use.
    [[nodiscard]] std::int64_t Allocated() const;
    /// Collections a youngest generation of YoungGenerationBytes would have made while `bytes` were allocated,
    /// starting empty.
    [[nodiscard]] static int ModelledCollections(std::int64_t bytes);
    /// A per-frame counter of the platform is in use; this platform has none.
    [[nodiscard]] bool UseRecorder() const { return false; }

    /// Samples are being taken.
    bool Sampling = false;

    /// The probe's per-frame step; the frame hook calls it.
    void Step();

protected:
    void OnDestroy() override;

private:
    struct Reading {
        int Bytes = 0;
        bool TouchedHeap = false;
    };
    /// Reads the counters: the bytes since the last reading as the frame is measured, and whether the main thread
    /// went to the heap; adds what was allocated to the collections' total.
    Reading Read();

private:
    std::vector<float> _ms;
    std::vector<int> _allocReplay;
    std::vector<int> _allocIdle;
    std::vector<int> _allocNoGui;
    int _n = 0;
    int _nReplay = 0;
    int _nIdle = 0;
    int _nNoGui = 0;
    std::int64_t _last = 0;
    bool _exact = false;
    std::function<bool()> _replaying;
    std::function<bool()> _idle;
    /// The main thread's heap total as last read, and the bytes allocated since Begin: the calls of malloc and new
    /// of the game's own code where those are counted, else the growth the frames measured.
    std::uint64_t _heapBytes = 0;
    std::uint64_t _heapCalls = 0;
    std::int64_t _allocatedSinceBegin = 0;
    /// Sampled frames in which the main thread called malloc or new (where that is counted; else allocated bytes),
    /// for the log: the stricter figure that allocation-free frames would bring to 0.
    int _allocatingFrames = 0;
    int _allocatingReplay = 0;
    int _allocatingOther = 0;
    double _startTime = 0.0;
    int _prevTarget = 0;
    bool _skipNext = false;
    std::unique_ptr<SmokePerfAttribution> _attrib;
    Subscription _hook;
};

}  // namespace tarvik
