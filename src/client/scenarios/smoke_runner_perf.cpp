/*
 * Compares figures already gathered in _report with fixed limits and measures nothing itself, so
 * it must run after both the idle and the replay sampling.
 */
#include <cmath>

#include "client/scenarios/smoke_runner.h"

namespace tarvik {

void SmokeRunner::PerfChecks() {
    const SmokeReport& r = _report;
    Check(r.perfIdleFrames >= MinIdleFrames, "idle frames sampled (" + std::to_string(r.perfIdleFrames) + ")");
    const std::string source = r.perfAllocSource.value_or("");
    // The median must be zero only when an allocation source is recorded and its text does not
    // contain "coarse"; the mean below is limited in every case.
    Check(!r.perfAllocSource || source.find("coarse") != std::string::npos || r.perfIdleAllocMedianBytes == 0,
          "idle frame allocation median " + std::to_string(r.perfIdleAllocMedianBytes) + " B (mean " +
              std::to_string(r.perfIdleAllocMeanBytes) + " B, " + source + ")");
    Check(r.perfIdleAllocMeanBytes <= MaxIdleAllocMeanBytes,
          "idle frame allocation mean " + std::to_string(r.perfIdleAllocMeanBytes) + " B (max " +
              std::to_string(MaxIdleAllocMeanBytes) + ", IMGUI text)");
    Check(r.perfIdleNoGuiAllocMeanBytes <= MaxNoGuiAllocMeanBytes,
          "world view alone allocates " + std::to_string(r.perfIdleNoGuiAllocMeanBytes) + " B/frame");
    Check(r.perfReplayAllocMedianBytes == 0, "replay frame allocation median " +
                                                 std::to_string(r.perfReplayAllocMedianBytes) + " B (mean " +
                                                 std::to_string(r.perfReplayAllocMeanBytes) + " B)");
    // Scales to 1000 frames so that runs of different length compare: 3 collections in 6000 frames
    // give 0.5. With no frames the rate is 0, which avoids the division.
    const double perThousand =
        r.perfFrames > 0 ? static_cast<double>(r.perfGen0Collections) * 1000.0 / r.perfFrames : 0.0;
    Check(perThousand <= MaxGcPer1000Frames,
          "frames allocating on the main thread: " + SmokeReport::F(static_cast<float>(perThousand), 1) +
              " per 1000 (max " + std::to_string(static_cast<int>(MaxGcPer1000Frames)) + "; " +
              std::to_string(std::llround(r.perfGcPerMinute)) + "/min uncapped)");
}

}  // namespace tarvik
