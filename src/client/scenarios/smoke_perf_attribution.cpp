/*
 * Estimates what a HUD section allocates by hiding it for a while and subtracting the mean bytes
 * per frame from that of the fully drawn HUD. The caller reads DrawnPhase for the frame just
 * drawn, calls Advance to set the mask for the next one, and passes the bytes to Add under the
 * phase it read. The mask lives in HudProbe and outlasts this object, so Stop must run before it
 * goes away.
 */
#include "client/scenarios/smoke_perf_attribution.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "client/app/hud/hud_probe.h"
#include "client/scenarios/smoke_report.h"
#include "host/app/launch_options.h"
#include "host/app/log.h"

namespace tarvik {

namespace {

constexpr const char* AttribVariable = "TARVIK_PERF_ATTRIB";
constexpr const char* ProfileVariable = "TARVIK_PERF_PROFILE";
constexpr std::string_view AttribFlag = "-tarvik-perf-attrib";

bool VariableIs(const char* name, std::string_view value) {
    const char* set = std::getenv(name);
    return set != nullptr && value == set;
}

bool VariableSet(const char* name) {
    const char* set = std::getenv(name);
    return set != nullptr && *set != '\0';
}

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
std::string Whole(double value) {
    return std::to_string(std::llround(value));
}

}  // namespace

bool SmokePerfAttribution::Requested() {
    if (VariableIs(AttribVariable, "1") || VariableSet(ProfileVariable)) {
        return true;
    }
    const std::vector<std::string>& args = CommandLine::Args();
    return std::find(args.begin(), args.end(), AttribFlag) != args.end();
}

SmokePerfAttribution::SmokePerfAttribution() : _rotate(VariableIs(AttribVariable, "1")) {
    // Reserved up front so that Add does not grow a list, and thereby allocate, in the middle of
    // the frames being measured.
    for (std::vector<int>& values : _replayValues) {
        values.reserve(MaxValues);
    }
}

void SmokePerfAttribution::StartProfile() {
    // No allocation profiler is linked into the game; heap profiles are taken from outside the process.
    _profiling = false;
    _profiled = 0;
}

void SmokePerfAttribution::Advance() {
    if (_profiling && ++_profiled >= ProfileFrames) {
        StopProfile();
    }
    if (!_rotate) {
        return;
    }
    // Calls 1 to 31 stay in phase 0 and call 32 moves to phase 1, so a full round of 11 phases
    // takes 352 calls.
    if (++_frames >= PhaseFrames) {
        _frames = 0;
        _phase = (_phase + 1) % PhaseCount;
    }
    // Phase and mask are set together; otherwise bytes would be booked to a section that was not
    // the hidden one.
    DrawnPhase = _phase;
    HudProbe::Skip = Masks[static_cast<size_t>(_phase)];
}

void SmokePerfAttribution::StopProfile() {
    _profiling = false;
}

// The rotation's own position is kept, so a later Advance carries on where it stopped.
void SmokePerfAttribution::Stop() {
    DrawnPhase = 0;
    HudProbe::Skip = 0;
}

// Sums and counts take every frame of a valid phase, but the list stops at MaxValues. In a long
// run the mean therefore covers the whole run and the median its first 4096 replay frames.
void SmokePerfAttribution::Add(int phase, bool replay, std::int64_t bytes) {
    if (phase < 0 || phase >= PhaseCount) {
        return;
    }
    const auto i = static_cast<size_t>(phase);
    if (replay) {
        if (_replayValues[i].size() < static_cast<size_t>(MaxValues)) {
            _replayValues[i].push_back(static_cast<int>(std::min<std::int64_t>(bytes, 2147483647)));
        }
        _replaySum[i] += bytes;
        _replayN[i]++;
    } else {
        _idleSum[i] += bytes;
        _idleN[i]++;
    }
}

double SmokePerfAttribution::Mean(std::int64_t sum, int n) {
    return n <= 0 ? 0.0 : static_cast<double>(sum) / n;
}

int SmokePerfAttribution::Median(const std::vector<int>& values, int n) {
    n = std::min(n, static_cast<int>(values.size()));
    if (n <= 0) {
        return 0;
    }
    // Sorts a copy, leaving the caller's order alone. With an even count the upper middle is
    // taken: 1, 2, 3, 4 gives 3.
    std::vector<int> sorted(values.begin(), values.begin() + n);
    std::sort(sorted.begin(), sorted.end());
    return sorted[static_cast<size_t>(n / 2)];
}

// With a baseline of 900 bytes and 650 while a section is hidden, its share is 250. A share can be
// negative when other work varies between phases. A phase without samples has mean 0 and so shows
// the whole baseline as its share, which is why n is printed beside it.
void SmokePerfAttribution::Report(SmokeReport& report) const {
    const double baseReplay = Mean(_replaySum[0], _replayN[0]);
    const double baseIdle = Mean(_idleSum[0], _idleN[0]);
    for (size_t i = 0; i < PhaseCount; ++i) {
        const double replay = Mean(_replaySum[i], _replayN[i]);
        const double idle = Mean(_idleSum[i], _idleN[i]);
        const std::vector<int>& values = _replayValues[i];
        std::string line = HudProbe::Name(Masks[i]) + ": replay " + Whole(replay) + " B/frame (median " +
                           std::to_string(Median(values, static_cast<int>(values.size()))) + ", n " +
                           std::to_string(_replayN[i]) + ", share " + Whole(i == 0 ? 0.0 : baseReplay - replay) +
                           "), idle " + Whole(idle) + " B/frame (n " + std::to_string(_idleN[i]) + ", share " +
                           Whole(i == 0 ? 0.0 : baseIdle - idle) + ")";
        Log::Info("[PerfAttrib] " + line);
        report.perfAttribution.push_back(std::move(line));
    }
}

}  // namespace tarvik
