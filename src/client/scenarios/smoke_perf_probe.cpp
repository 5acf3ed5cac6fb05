/*
 * Measures frame times and allocated bytes through a hook that runs last in the Present stage.
 * Begin takes the counter baselines, lifts the frame rate limit and adds the hook; from then on
 * Step turns counter differences into samples, sorted by replay, idle and hidden GUI. End takes a
 * last reading, restores the target frame rate, fills the report and drops the hook. Read moves
 * the baselines on with each call, so it belongs once in a frame. When attribution is requested,
 * Step also feeds it and leaves frames with a hidden HUD section out of the main figures.
 */
#include "client/scenarios/smoke_perf_probe.h"

#include <malloc.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include <fmt/format.h>

#include "client/app/game_app.h"
#include "client/app/recording/frame_recorder.h"
#include "client/scenarios/smoke_perf_attribution.h"
#include "client/scenarios/smoke_report.h"
#include "host/app/frame.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/app/window.h"
#include "host/system/allocation_counter.h"

namespace tarvik {

namespace {

constexpr std::string_view RecordingCut = "perf";
// The probe samples after everything else of the frame.
constexpr int HookOrder = std::numeric_limits<int>::max();

// Keeps the test allocation of ExactCounterWorks from being optimised away.
std::byte* volatile g_probeBlock = nullptr;

// The heap in use can shrink between two frames; such a negative difference counts as 0 bytes.
int ClampBytes(std::int64_t bytes) {
    return static_cast<int>(std::clamp<std::int64_t>(bytes, 0, std::numeric_limits<int>::max()));
}

int SaturatedInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Relies on the array having its full size already: n marks the filled part, and a full array
// drops the value. Growing it here would show up in the measurement.
void Append(std::vector<int>& values, int& n, int bytes) {
    if (n < static_cast<int>(values.size())) {
        values[static_cast<size_t>(n++)] = bytes;
    }
}

}  // namespace

// The arrays are sized, not just reserved, because Append and Step write by index.
SmokePerfProbe::SmokePerfProbe() : _ms(Capacity), _allocReplay(Capacity), _allocIdle(Capacity), _allocNoGui(Capacity) {}

// Defined here, where SmokePerfAttribution is a complete type; the unique pointer could not delete
// it from the header's forward declaration.
SmokePerfProbe::~SmokePerfProbe() = default;

bool SmokePerfProbe::ExactCounterWorks() {
    const std::uint64_t before = AllocationCounter::MainThreadBytes();
    g_probeBlock = new std::byte[4096];
    const std::uint64_t after = AllocationCounter::MainThreadBytes();
    delete[] g_probeBlock;
    g_probeBlock = nullptr;
    // Asks for at least 4096 bytes, so a counter that adds overhead still passes, while one that
    // stands still gives 0 and fails.
    return after - before > 4095;
}

std::int64_t SmokePerfProbe::Allocated() const {
    if (_exact) {
        return static_cast<std::int64_t>(AllocationCounter::MainThreadBytes());
    }
    // Everything malloc holds in use, whichever thread allocated it; frees make it go down.
#ifdef TARVIK_WEB
    // The web's allocator counts in its own record, whose fields are wide enough there.
    return static_cast<std::int64_t>(mallinfo().uordblks);
#else
    return static_cast<std::int64_t>(mallinfo2().uordblks);
#endif
}

void SmokePerfProbe::Begin(std::function<bool()> replaying, std::function<bool()> idle) {
    _replaying = std::move(replaying);
    _idle = std::move(idle);
    // Must come before the first Allocated call, which picks its source by this flag. A baseline
    // from one source and a reading from the other would give a meaningless difference.
    _exact = ExactCounterWorks();
    _last = Allocated();
    // Kept so that End can put it back.
    _prevTarget = Time::TargetFrameRate();
    Time::SetTargetFrameRate(0);
    if (Window* window = Window::Main()) {
        // Even without a target rate, vertical sync would hold frames to the display's refresh,
        // and the frame times would contain that wait.
        window->SetVSync(false);
    }
    _heapCalls = AllocationCounter::MainThreadHeapCalls();
    _heapBytes = AllocationCounter::MainThreadHeapBytes();
    _allocatedSinceBegin = 0;
    _allocatingFrames = 0;
    _allocatingReplay = 0;
    _allocatingOther = 0;
    _startTime = Time::RealSinceStartup();
    Sampling = true;
    // The first reading also contains what the rest of this method allocates, such as the
    // attribution's lists, so that frame gives no sample.
    _skipNext = true;
    if (SmokePerfAttribution::Requested()) {
        _attrib = std::make_unique<SmokePerfAttribution>();
        _attrib->StartProfile();
    }
    // A second hook would run Step twice a frame, splitting one frame's bytes over two samples.
    if (!_hook.Active()) {
        _hook = FrameHooks::Add(
            FrameStage::Present, [this] { Step(); }, HookOrder);
    }
    FrameRecorder::Suspend(true, RecordingCut);
}

SmokePerfProbe::Reading SmokePerfProbe::Read() {
    const std::int64_t a = Allocated();
    const int bytes = ClampBytes(a - _last);
    _last = a;
    const std::uint64_t heapCalls = AllocationCounter::MainThreadHeapCalls();
    const std::uint64_t heapBytes = AllocationCounter::MainThreadHeapBytes();
    const bool counted = AllocationCounter::CountsHeapCalls();
    // Where heap calls are not counted, a growth in bytes stands in for them.
    const bool touchedHeap = heapCalls != _heapCalls || (!counted && bytes > 0);
    // Collections happen whether or not the frame is sampled: every frame's allocation fills the generation.
    _allocatedSinceBegin += counted ? static_cast<std::int64_t>(heapBytes - _heapBytes) : bytes;
    _heapCalls = heapCalls;
    _heapBytes = heapBytes;
    return {bytes, touchedHeap};
}

void SmokePerfProbe::Step() {
    // Read even while sampling is paused, so that the bytes of the pause do not pile up in the
    // first reading after it.
    const auto [bytes, touchedHeap] = Read();
    if (!Sampling) {
        return;
    }
    int phase = 0;
    if (_attrib) {
        // The phase is taken before Advance, since the frame just measured was drawn under the old
        // mask and Advance sets the next one.
        phase = _attrib->DrawnPhase;
        _attrib->Advance();
    }
    if (_skipNext) {
        _skipNext = false;
        return;
    }
    const bool replay = _replaying ? _replaying() : false;
    // Attribution compares HUD sections, so frames without any GUI tell it nothing.
    if (_attrib && !GameApp::HideGui) {
        if (replay) {
            // Without an idle test, each frame outside a replay counts as idle, here and in the
            // lists below.
            _attrib->Add(phase, true, bytes);
        } else if (!_idle || _idle()) {
            _attrib->Add(phase, false, bytes);
        }
    }
    // With a section hidden a frame is cheaper than a real one and would pull the main figures
    // down.
    if (phase != 0) {
        return;
    }
    if (_n < Capacity) {
        // Time is stored in milliseconds: a delta of 0.02 s becomes 20. Frames that are neither
        // replay nor idle are timed too, though their bytes go into no list.
        _ms[static_cast<size_t>(_n++)] = Time::UnscaledDelta() * 1000.0f;
        if (touchedHeap) {
            ++_allocatingFrames;
            ++(replay ? _allocatingReplay : _allocatingOther);
        }
    }
    if (replay) {
        Append(_allocReplay, _nReplay, bytes);
        return;
    }
    if (_idle && !_idle()) {
        return;
    }
    if (GameApp::HideGui) {
        Append(_allocNoGui, _nNoGui, bytes);
    } else {
        Append(_allocIdle, _nIdle, bytes);
    }
}

void SmokePerfProbe::Pause(bool paused) {
    Sampling = !paused;
    if (paused && _attrib) {
        // The whole HUD is drawn during the pause. After resuming, the first Step sets the phase's
        // mask again, and the frame it discards is the one drawn without it.
        _attrib->Stop();
    }
    if (!paused) {
        _skipNext = true;
    }
    // Recording and sampling exclude each other, so that the recorder's work does not enter the
    // samples.
    FrameRecorder::Suspend(!paused, RecordingCut);
}

int SmokePerfProbe::ModelledCollections(std::int64_t bytes) {
    // Whole fills only: 2.5 MiB gives 2 collections, and the started third is not counted.
    return SaturatedInt(std::max<std::int64_t>(bytes, 0) / YoungGenerationBytes);
}

SmokePerfProbe::Summary SmokePerfProbe::Stats(std::span<const int> values, int n) {
    n = std::min(n, static_cast<int>(values.size()));
    if (n <= 0) {
        return {};
    }
    std::vector<int> sorted(values.begin(), values.begin() + n);
    std::sort(sorted.begin(), sorted.end());
    // Summed in 64 bits, because thousands of large int values can exceed the range of an int.
    std::int64_t sum = 0;
    for (int value : sorted) {
        sum += value;
    }
    // With 100 values this is index 95, the 96th smallest, and the median is index 50. The bound
    // keeps the index inside the list.
    const auto p95 = std::min<size_t>(static_cast<size_t>(n - 1), static_cast<size_t>(std::floor(n * 0.95)));
    return {sorted[static_cast<size_t>(n / 2)], sum / n, sorted[p95]};
}

void SmokePerfProbe::End(SmokeReport& report, const std::string& label) {
    // What was allocated since the last frame's reading fills the generation too.
    Read();
    Sampling = false;
    if (_attrib) {
        // Restores the full HUD before the attribution's results are written.
        _attrib->Stop();
        _attrib->StopProfile();
        _attrib->Report(report);
    }
    FrameRecorder::Suspend(false, RecordingCut);
    Time::SetTargetFrameRate(_prevTarget);

    report.perfLabel = label;
    report.perfFrames = _n;
    report.perfAllocSource =
        _exact ? "main-thread allocation counter (bytes passed to new)" : "coarse: growth of the heap in use";
    report.perfGen0Collections = ModelledCollections(_allocatedSinceBegin);
    Log::Info(
        fmt::format("[Smoke] main thread: {:.1f} MiB allocated ({} modelled collections of {} KiB); frames "
                    "calling malloc or new: {} of {} replay frames, {} of {} others",
                    static_cast<double>(_allocatedSinceBegin) / (1024.0 * 1024.0), report.perfGen0Collections,
                    YoungGenerationBytes / 1024, _allocatingReplay, _nReplay, _allocatingOther, _n - _nReplay));
    report.perfIdleFrames = _nIdle;
    report.perfReplayFrames = _nReplay;
    const double minutes = (Time::RealSinceStartup() - _startTime) / 60.0;
    // Runs shorter than a second are treated as one second long, so the rate does not explode: 3
    // collections in half a second give 180 a minute. Over two minutes, 30 collections give 15.
    report.perfGcPerMinute = static_cast<float>(report.perfGen0Collections / std::max(1.0 / 60.0, minutes));

    const Summary replay = Stats(_allocReplay, _nReplay);
    report.perfReplayAllocMedianBytes = SaturatedInt(replay.Median);
    report.perfReplayAllocMeanBytes = SaturatedInt(replay.Mean);
    report.perfReplayAllocP95Bytes = SaturatedInt(replay.P95);
    const Summary idle = Stats(_allocIdle, _nIdle);
    report.perfIdleAllocMedianBytes = SaturatedInt(idle.Median);
    report.perfIdleAllocMeanBytes = SaturatedInt(idle.Mean);
    report.perfIdleAllocP95Bytes = SaturatedInt(idle.P95);
    report.perfIdleNoGuiAllocMeanBytes = SaturatedInt(Stats(_allocNoGui, _nNoGui).Mean);
    _hook.Reset();

    // Without a timed frame the report's frame time fields are left as they were.
    if (_n > 0) {
        std::vector<float> sorted(_ms.begin(), _ms.begin() + _n);
        std::sort(sorted.begin(), sorted.end());
        double sum = 0.0;
        for (float ms : sorted) {
            sum += ms;
        }
        // Uses the same rank rule as Stats: of 200 frames, a share of 0.99 picks index 198.
        const auto at = [&](double share) {
            return sorted[std::min<size_t>(static_cast<size_t>(_n - 1), static_cast<size_t>(std::floor(_n * share)))];
        };
        report.perfAvgMs = static_cast<float>(sum / _n);
        report.perfP95Ms = at(0.95);
        report.perfP99Ms = at(0.99);
        report.perfMaxMs = sorted.back();
        // Derived from the mean frame time, so 20 ms gives 50; averaging the rates of single
        // frames would favour the fast ones.
        report.perfAvgFps = report.perfAvgMs > 0.0f ? 1000.0f / report.perfAvgMs : 0.0f;
    }
}

// Covers a probe destroyed before End: the HUD mask would otherwise stay set, and the hook would
// call Step on an object that no longer exists.
void SmokePerfProbe::OnDestroy() {
    if (_attrib) {
        _attrib->Stop();
        _attrib->StopProfile();
        _attrib.reset();
    }
    _hook.Reset();
}

}  // namespace tarvik
