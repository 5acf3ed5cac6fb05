#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvik {

struct SmokeReport;

/// Splits the per-frame allocation of a performance run among the parts of the battle HUD: while it rotates, every
/// 32 sampled frames it switches off the next HUD section (through the HUD skip mask) and keeps the frames' byte
/// counts per phase, so that the report shows what each section costs against the fully drawn phase. It exists only
/// when asked for by "-tarvik-perf-attrib" or the environment. Main thread only.
class SmokePerfAttribution {
public:
    static constexpr int PhaseCount = 11;
    /// The HUD skip mask of each phase; phase 0 draws everything.
    static constexpr std::array<int, PhaseCount> Masks = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
    /// Sampled frames of one phase before the next.
    static constexpr int PhaseFrames = 32;
    /// Replay-frame byte counts kept per phase for its median.
    static constexpr int MaxValues = 4096;
    /// Sampled frames after which a profiler capture stops.
    static constexpr int ProfileFrames = 1900;

    /// TARVIK_PERF_ATTRIB is "1", TARVIK_PERF_PROFILE is set and not empty, or a command-line argument is
    /// "-tarvik-perf-attrib".
    [[nodiscard]] static bool Requested();

    /// Rotates the phases only when TARVIK_PERF_ATTRIB is "1"; otherwise everything counts as phase 0.
    SmokePerfAttribution();

    /// A profiler capture to the file TARVIK_PERF_PROFILE names. This build has no allocation profiler to drive,
    /// so the variable only enables the attribution and no capture starts.
    void StartProfile();
    /// Once per sampled frame: counts the profiled frames and, while rotating, moves to the next phase every
    /// PhaseFrames frames and sets its HUD mask for the frames that follow.
    void Advance();
    void StopProfile();
    /// Back to phase 0 with every HUD section drawn.
    void Stop();
    /// One frame's bytes for a phase.
    void Add(int phase, bool replay, std::int64_t bytes);
    /// One line a phase into the report's attribution, each also logged.
    void Report(SmokeReport& report) const;

    /// sum / n, 0 when n <= 0.
    [[nodiscard]] static double Mean(std::int64_t sum, int n);
    /// The middle value (index n / 2) of the first n values sorted; 0 for none.
    [[nodiscard]] static int Median(const std::vector<int>& values, int n);

    /// The phase whose HUD mask is in force for the frame being drawn.
    int DrawnPhase = 0;

private:
    std::array<std::int64_t, PhaseCount> _replaySum{};
    std::array<std::int64_t, PhaseCount> _idleSum{};
    std::array<int, PhaseCount> _replayN{};
    std::array<int, PhaseCount> _idleN{};
    std::array<std::vector<int>, PhaseCount> _replayValues;
    bool _rotate = false;
    int _phase = 0;
    int _frames = 0;
    bool _profiling = false;
    int _profiled = 0;
};

}  // namespace tarvik
