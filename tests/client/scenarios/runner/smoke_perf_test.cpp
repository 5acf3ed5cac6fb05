/*
 * Checks how frame costs are measured and judged. SmokePerfProbe is started with two callbacks
 * that say whether a replay is running or the game is idle; it sorts the frames by them, counts
 * the main thread's heap bytes and writes a SmokeReport at the end. SmokeRunner::PerfChecks then
 * holds the report against fixed budgets, and SmokePerfAttribution splits the cost by switching
 * HUD sections off in turn. The tests allocate known amounts between frames and work out the
 * expected counts by hand. Command line, environment and HUD switches are shared by the whole
 * process, so TearDown resets them.
 */
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "client/app/game_app.h"
#include "client/app/hud/hud_probe.h"
#include "client/scenarios/smoke_perf_attribution.h"
#include "client/scenarios/smoke_perf_probe.h"
#include "client/scenarios/smoke_report.h"
#include "client/scenarios/smoke_runner.h"
#include "host/app/launch_options.h"
#include "host/scene/scene.h"
#include "host/system/allocation_counter.h"
#include "support/host_fixture.h"

namespace tarvik::test {
namespace {

// The pointers themselves are volatile: storing a fresh block in one is a visible effect, which
// stops the compiler from dropping an allocation that is freed at once.
std::byte* volatile g_sink = nullptr;
void* volatile g_block = nullptr;

void AllocateBytes(size_t bytes) {
    g_sink = new std::byte[bytes];
    delete[] g_sink;
    g_sink = nullptr;
}

class SmokePerfTest : public HostTest {
protected:
    // Whatever a test switched on is undone here, even after a failed assertion; otherwise the
    // next test would start with attribution requested or the HUD hidden.
    void TearDown() override {
        CommandLine::SetArgs({});
        unsetenv("TARVIK_PERF_ATTRIB");
        unsetenv("TARVIK_PERF_PROFILE");
        GameApp::HideGui = false;
        HudProbe::Skip = 0;
        HostTest::TearDown();
    }

    SmokePerfProbe& MakeProbe() { return Scene::Create("TarvikSmoke").Add<SmokePerfProbe>(); }

    // The callbacks given to Begin read these two through the fixture, so changing them in
    // mid-test changes how the following frames are sorted.
    bool Replaying = false;
    bool Idle = true;
    SmokeReport Report;
};

TEST_F(SmokePerfTest, StatsTakeTheMiddleEntryTheIntegerMeanAndThe95thPercentile) {
    const std::vector<int> values = {100, 0, 0};
    // Sorted, the values are 0, 0, 100: the middle entry is 0, the mean is 100 / 3 cut to 33, and
    // the 95th percentile falls on the last entry.
    const SmokePerfProbe::Summary s = SmokePerfProbe::Stats(values, 3);
    EXPECT_EQ(s.Median, 0);
    EXPECT_EQ(s.Mean, 33);
    EXPECT_EQ(s.P95, 100);
    const SmokePerfProbe::Summary none = SmokePerfProbe::Stats(values, 0);
    EXPECT_EQ(none.Median + none.Mean + none.P95, 0);
    // The first two values sort to 1, 5 and index 2 / 2 = 1 picks 5, so an even count takes the
    // upper of the two middle entries.
    EXPECT_EQ(SmokePerfProbe::Stats(std::vector<int>{5, 1, 9, 3}, 2).Median, 5) << "only the first n count";
}

TEST_F(SmokePerfTest, TheMainThreadCounterIsExact) {
    EXPECT_TRUE(SmokePerfProbe::ExactCounterWorks());
}

// A collection is modelled for each YoungGenerationBytes that the main thread allocates, through malloc as well as
// new, paused or not; many small allocations make none until they add up.
TEST_F(SmokePerfTest, CollectionsFollowTheBytesTheMainThreadAllocates) {
    if (!AllocationCounter::CountsHeapCalls()) {
        GTEST_SKIP() << "the C library's malloc is the sanitizer's here";
    }
    const auto generation = static_cast<size_t>(SmokePerfProbe::YoungGenerationBytes);
    // Whole generations only: one byte short gives none, and a negative byte count gives none
    // either.
    EXPECT_EQ(SmokePerfProbe::ModelledCollections(SmokePerfProbe::YoungGenerationBytes - 1), 0);
    EXPECT_EQ(SmokePerfProbe::ModelledCollections(3 * SmokePerfProbe::YoungGenerationBytes), 3);
    EXPECT_EQ(SmokePerfProbe::ModelledCollections(-5), 0);

    SmokePerfProbe& probe = MakeProbe();
    probe.Begin([this] { return Replaying; }, [this] { return Idle; });
    Frames(1);
    for (int i = 0; i < 100; ++i) {
        // Each block is freed at once, yet its bytes still count, because the total follows what
        // was requested and not what is in use.
        g_block = std::malloc(1024);
        std::free(g_block);
        Frames(1);
    }
    probe.End(Report, "small");
    EXPECT_EQ(Report.perfGen0Collections, 0) << "100 KiB fill no generation";

    SmokePerfProbe& second = MakeProbe();
    second.Begin([this] { return Replaying; }, [this] { return Idle; });
    Frames(1);
    g_block = std::malloc(generation);
    std::free(g_block);
    Frames(1);
    second.Pause(true);
    AllocateBytes(generation);
    Frames(1);
    second.Pause(false);
    g_block = std::calloc(generation / 8, 8);
    std::free(g_block);
    Frames(1);
    // No frame follows this allocation, so End itself has to read the counter once more to reach
    // the fourth collection.
    AllocateBytes(generation);
    second.End(Report, "malloc");
    EXPECT_EQ(Report.perfGen0Collections, 4) << "malloc, new while paused, calloc, new just before the end";
}

// Every new of the main thread counts, also one made inside a shared library (the formatting library); a request
// the C library refuses counts nothing.
TEST_F(SmokePerfTest, NewFromALibraryCountsAndARefusedRequestDoesNot) {
    if (!AllocationCounter::CountsHeapCalls()) {
        GTEST_SKIP() << "the C library's malloc is the sanitizer's here";
    }
    SmokePerfProbe& probe = MakeProbe();
    probe.Begin([this] { return Replaying; }, [this] { return Idle; });
    const std::uint64_t before = AllocationCounter::MainThreadHeapBytes();
    // Pads an empty string to 3 MiB of blanks, so the large block is requested inside the
    // formatting library and not by this test's own code.
    const std::string wide = fmt::format("{:>{}}", "", 3 << 20);
    EXPECT_GE(AllocationCounter::MainThreadHeapBytes() - before, wide.size());
    // Volatile hides the value from the compiler, which could otherwise warn about the size or
    // settle the call's outcome itself. Sixteen times this size overflows, so calloc must refuse
    // it as well.
    volatile std::size_t huge = SIZE_MAX;
    g_block = std::malloc(huge);
    EXPECT_EQ(g_block, nullptr);
    g_block = std::calloc(huge, 16);
    EXPECT_EQ(g_block, nullptr);
    Frames(1);
    probe.End(Report, "library");
    EXPECT_GE(Report.perfGen0Collections, 3);
    // The bound is loose because the formatter may allocate more than the text needs.
    EXPECT_LT(Report.perfGen0Collections, 1000) << "the refused requests added nothing";
}

TEST_F(SmokePerfTest, FramesAreBinnedByConditionAndTheFirstAfterAStartOrResumeIsSkipped) {
    SmokePerfProbe& probe = MakeProbe();
    probe.Begin([this] { return Replaying; }, [this] { return Idle; });
    Frames(1);  // not sampled
    // Idle is still true here, yet the three frames are counted as replay frames and not as idle
    // ones: a running replay takes precedence.
    Replaying = true;
    for (int i = 0; i < 3; ++i) {
        AllocateBytes(1 << 20);
        Frames(1);
    }
    Replaying = false;
    Idle = false;
    Frames(2);  // neither: timed only
    probe.Pause(true);
    Idle = true;
    Frames(4);
    probe.Pause(false);
    // This 4 MiB falls into the frame skipped after the resume. It stays out of the idle
    // statistics but still counts towards the collections, which is why those expect 3 + 4.
    AllocateBytes(1 << 22);
    Frames(1);  // not sampled
    Frames(2);
    GameApp::HideGui = true;
    Frames(2);
    probe.End(Report, "label");

    EXPECT_EQ(Report.perfLabel, "label");
    // Three replay frames, two that are neither, two idle and two idle without the GUI. The first
    // frame, the four paused ones and the first after the resume are missing, and the frames
    // without the GUI are kept out of perfIdleFrames.
    EXPECT_EQ(Report.perfFrames, 3 + 2 + 2 + 2);
    EXPECT_EQ(Report.perfReplayFrames, 3);
    EXPECT_GE(Report.perfReplayAllocMedianBytes, 1 << 20);
    EXPECT_EQ(Report.perfIdleFrames, 2);
    EXPECT_LT(Report.perfIdleAllocMeanBytes, 1 << 22) << "the frame after the resume was not sampled";
    EXPECT_GE(Report.perfGen0Collections, 3 + 4) << "each MiB allocated, sampled or not";
    EXPECT_NE(Report.perfAllocSource->find("counter"), std::string::npos);
    EXPECT_EQ(Report.perfAllocSource->find("coarse"), std::string::npos);
    EXPECT_FLOAT_EQ(Report.perfAvgMs, 1000.0f / 60.0f);
    EXPECT_NEAR(Report.perfAvgFps, 60.0f, 0.01f);
    const std::string json = Report.ToJson();
    EXPECT_NE(json.find("\"perfIdleNoGuiAllocMeanBytes\""), std::string::npos);
}

TEST_F(SmokePerfTest, AProbeThatSampledNothingWritesNoPerformanceKeysAndFailsTheIdleCount) {
    SmokeRunner& runner = Scene::Create("TarvikSmoke").Add<SmokeRunner>("/nonexistent", "ffa8");
    SmokePerfProbe& probe = runner.Object().Add<SmokePerfProbe>();
    // No frame runs between Begin and End, so nothing is sampled and the empty idle callback is
    // not put to use.
    probe.Begin([] { return false; }, {});
    probe.End(runner.Report(), "nothing");
    runner.PerfChecks();
    const SmokeReport& r = runner.Report();
    EXPECT_EQ(r.perfFrames, 0);
    EXPECT_EQ(r.ToJson().find("perfLabel"), std::string::npos);
    ASSERT_EQ(r.scenarioFailures.size(), 1u);
    EXPECT_EQ(r.scenarioFailures[0], "idle frames sampled (0)");
    // The other five checks pass on the zeros of an empty report. The idle frame count is
    // therefore what keeps a run without measurements from looking good.
    EXPECT_EQ(r.scenarioChecks.size(), 5u);
}

TEST_F(SmokePerfTest, PerfChecksHoldTheBudgets) {
    struct Case {
        int idleMedian, idleMean, noGui, replayMedian;
        const char* source;
        std::vector<std::string> failures;
    };
    // The first row sits exactly on the limits: idle mean 4096 B, world view 64 B, both medians 0.
    // The second goes over each of them and must name all four. The third has an idle median of 8
    // B and passes, because a coarse source is not held to the median.
    const std::vector<Case> cases = {
        {0, 4096, 64, 0, "counter", {}},
        {8,
         4097,
         65,
         16,
         "counter",
         {"idle frame allocation median 8 B (mean 4097 B, counter)",
          "idle frame allocation mean 4097 B (max 4096, IMGUI text)", "world view alone allocates 65 B/frame",
          "replay frame allocation median 16 B (mean 0 B)"}},
        {8, 0, 0, 0, "coarse: heap", {}},
    };
    for (const Case& c : cases) {
        SmokeRunner& runner = Scene::Create("TarvikSmoke").Add<SmokeRunner>("/nonexistent", "ffa8");
        SmokeReport& r = runner.Report();
        r.perfFrames = 100;
        r.perfIdleFrames = 60;
        r.perfIdleAllocMedianBytes = c.idleMedian;
        r.perfIdleAllocMeanBytes = c.idleMean;
        r.perfIdleNoGuiAllocMeanBytes = c.noGui;
        r.perfReplayAllocMedianBytes = c.replayMedian;
        r.perfAllocSource = c.source;
        runner.PerfChecks();
        EXPECT_EQ(r.scenarioFailures, c.failures) << c.source << " " << c.idleMedian;
        // The collection rate is the last check recorded and passes in each row, including the one
        // with four failures.
        EXPECT_EQ(r.scenarioChecks.back(), "GC 0.0 per 1000 frames (max 15; 0/min uncapped)");
        // The runner is removed and a frame run before the next round adds another under the same
        // name.
        runner.Object().Destroy();
        Frames(1);
    }
    // At most 15 collections in 1,000 frames.
    for (const int collections : {15, 16}) {
        SmokeRunner& runner = Scene::Create("TarvikSmoke").Add<SmokeRunner>("/nonexistent", "ffa8");
        SmokeReport& r = runner.Report();
        r.perfFrames = 1000;
        r.perfIdleFrames = 60;
        r.perfGen0Collections = collections;
        r.perfAllocSource = "counter";
        runner.PerfChecks();
        // Over 1,000 frames the rate equals the count, so 15 reads "15.0" and still passes, while
        // 16 is the first to fail.
        const std::string label = "GC " + std::to_string(collections) + ".0 per 1000 frames (max 15; 0/min uncapped)";
        if (collections > 15) {
            EXPECT_EQ(r.scenarioFailures, std::vector<std::string>{label});
        } else {
            EXPECT_EQ(r.scenarioChecks.back(), label);
            EXPECT_TRUE(r.scenarioFailures.empty());
        }
        runner.Object().Destroy();
        Frames(1);
    }
}

TEST_F(SmokePerfTest, TheSwitchAloneAttributesWithoutRotating) {
    EXPECT_FALSE(SmokePerfAttribution::Requested());
    CommandLine::SetArgs({"tarvik", "-tarvik-perf-attrib"});
    ASSERT_TRUE(SmokePerfAttribution::Requested());
    SmokePerfProbe& probe = MakeProbe();
    Replaying = true;
    probe.Begin([this] { return Replaying; }, [this] { return Idle; });
    // The first frame after Begin is not sampled, which leaves the 40 that entry 0 reports.
    Frames(1 + 40);
    EXPECT_EQ(HudProbe::Skip, 0) << "no rotation without TARVIK_PERF_ATTRIB=1";
    probe.End(Report, "attrib");
    ASSERT_EQ(Report.perfAttribution.size(), 11u);
    EXPECT_EQ(Report.perfAttribution[0].rfind("all drawn: replay ", 0), 0u);
    EXPECT_NE(Report.perfAttribution[0].find(", n 40, share 0), idle 0 B/frame (n 0, share 0)"), std::string::npos);
    EXPECT_EQ(Report.perfAttribution[1],
              "-tags: replay 0 B/frame (median 0, n 0, share 0), idle 0 B/frame (n 0, share 0)")
        << "share is base minus phase; a phase without frames has mean 0";
}

TEST_F(SmokePerfTest, RotationSwitchesOffOneHudSectionEvery32FramesAndEndsWithEverythingDrawn) {
    // Both variables are in place before Begin, the call that starts the rotation.
    setenv("TARVIK_PERF_ATTRIB", "1", 1);
    setenv("TARVIK_PERF_PROFILE", "/tmp/never-written", 1);
    SmokePerfProbe& probe = MakeProbe();
    Replaying = true;
    probe.Begin([this] { return Replaying; }, [this] { return Idle; });
    // The unsampled first frame takes one place in phase 0, so frames 1 to 32 belong to it and the
    // 33rd is the first with a section switched off. Another 32 frames lead into the next phase.
    Frames(1 + 32);
    EXPECT_EQ(HudProbe::Skip, SmokePerfAttribution::Masks[1]);
    Frames(32);
    EXPECT_EQ(HudProbe::Skip, SmokePerfAttribution::Masks[2]);
    probe.Pause(true);
    EXPECT_EQ(HudProbe::Skip, 0) << "a pause draws everything";
    probe.Pause(false);
    // These frames carry on in a later phase: had the pause restarted the rotation, the main count
    // below would be above 31.
    Frames(2);
    probe.End(Report, "rotating");
    EXPECT_EQ(HudProbe::Skip, 0);
    EXPECT_EQ(Report.perfFrames, 31) << "only phase 0 frames enter the main statistics; the unsampled first frame "
                                        "counts towards the phase";
    // Phase 1 got all its 32 frames sampled, as neither the start nor the resume fell into it.
    EXPECT_NE(Report.perfAttribution[1].find("n 32,"), std::string::npos);
    // Setting the profile variable alone must not produce the log line that names a profiler file.
    EXPECT_FALSE(LoggedLine(LogLevel::Info, "[PerfAttrib] profiler log /tmp/never-written.raw"));
}

TEST_F(SmokePerfTest, AttributionMedianAndMean) {
    // The count limits the input here too: of 7, 1, 3 the middle is 3, while taking in the 100
    // would move it to 7. No values give 0.
    EXPECT_EQ(SmokePerfAttribution::Median({7, 1, 3, 100}, 3), 3);
    EXPECT_EQ(SmokePerfAttribution::Median({}, 0), 0);
    EXPECT_DOUBLE_EQ(SmokePerfAttribution::Mean(10, 4), 2.5);
    // A phase that saw no frames has a mean of 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(SmokePerfAttribution::Mean(10, 0), 0.0);
}

}  // namespace
}  // namespace tarvik::test
