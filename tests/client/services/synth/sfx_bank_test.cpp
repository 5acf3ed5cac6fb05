// The sound bank: seeds and pitches of takes, the synthesis thread, the clip pump and picking takes; the same takes
// rendered in slices on the main thread where there are no threads, as in the browser.
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_catalog.h"
#include "client/services/audio/synth_worker.h"
#include "host/app/log.h"
#include "host/audio/audio_clip.h"
#include "support/host_fixture.h"
#include "support/thread_stopwatch.h"
#include "synth_slicing.h"

namespace tarvik {
namespace {

// A joined thread may linger in the task list for a moment while the system tears it down.
int ThreadsNamedOnceSettled(const std::string& name) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (test::ThreadsNamed(name) > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return test::ThreadsNamed(name);
}

/// The pump that set the bank's worst time: the wall time the system kept it waiting for a processor (preempted, or
/// waiting for the lock of a synthesis thread that waits for one), which the bank's stopwatch cannot tell from work,
/// and its figures.
struct WorstPump {
    double DescheduledMs = 0.0;
    std::string Figures;
};

void PumpTimed(SfxBank& bank, WorstPump& worstPump) {
    const double worst = bank.MaxPumpMs();
    const test::ThreadStopwatch stopwatch;
    bank.Pump();
    if (bank.MaxPumpMs() > worst) {
        worstPump = {stopwatch.DescheduledMs(), stopwatch.Describe()};
    }
}

void WaitUntilQueued(const SfxBank& bank, int count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (bank.Queued() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(SfxBank, SeedsAndPitchesOfTakes) {
    EXPECT_EQ(SfxBank::SeedOf(0, 0), 17u ^ 0x51ED270Bu);
    EXPECT_EQ(SfxBank::SeedOf(0, 1), (17u + 104729u) ^ 0x51ED270Bu);
    EXPECT_EQ(SfxBank::SeedOf(1, 0), (17u + 7919u) ^ 0x51ED270Bu);
    EXPECT_EQ(SfxBank::SeedOf(78, 2), (2u * 104729u + 78u * 7919u + 17u) ^ 0x51ED270Bu);
    EXPECT_EQ(SfxBank::PitchOf(0), 1.0f);
    EXPECT_EQ(SfxBank::PitchOf(1), 1.04f);
    EXPECT_EQ(SfxBank::PitchOf(2), 0.96f);
    EXPECT_EQ(SfxBank::PitchOf(5), 0.96f);
}

TEST(SfxBank, StartsOneThreadThatBuildsEveryTakeAFewAFrame) {
    SfxBank bank;
    EXPECT_EQ(bank.Total(), 124);
    EXPECT_EQ(bank.Built(), 0);
    EXPECT_FALSE(bank.Ready());
    EXPECT_FALSE(bank.Has(SfxId::LaunchBlast));
    EXPECT_EQ(bank.Get(SfxId::LaunchBlast, 0), nullptr);

    bank.Start();
    bank.Start();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (test::ThreadsNamed("TarvikSfxSynth") == 0 && bank.Queued() < bank.Total() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_LE(test::ThreadsNamed("TarvikSfxSynth"), 1);
    WaitUntilQueued(bank, 10);

    // Ten waiting: one pump makes at most four, and never none.
    WorstPump worstPump;
    PumpTimed(bank, worstPump);
    EXPECT_GE(bank.Built(), 1);
    EXPECT_LE(bank.Built(), SfxBank::MaxClipsPerFrame);
    EXPECT_EQ(bank.PumpFrames(), 1);
    EXPECT_GT(bank.MaxPumpMs(), 0.0);
    EXPECT_EQ(bank.BuildSeconds(), 0.0);

    bank.WaitForWorker();
    EXPECT_EQ(ThreadsNamedOnceSettled("TarvikSfxSynth"), 0);
    int frames = 1;
    while (!bank.Ready() && frames < 1000) {
        int before = bank.Built();
        PumpTimed(bank, worstPump);
        EXPECT_LE(bank.Built() - before, SfxBank::MaxClipsPerFrame);
        ++frames;
    }
    EXPECT_TRUE(bank.Ready());
    EXPECT_EQ(bank.Built(), 124);
    EXPECT_GE(frames, 124 / SfxBank::MaxClipsPerFrame);
    double built = bank.BuildSeconds();
    EXPECT_GT(built, 0.0);
    bank.Pump();
    EXPECT_EQ(bank.BuildSeconds(), built);
    EXPECT_EQ(bank.PumpFrames(), frames);
    // Making clips only moves buffers: the worst frame stays far inside the scenario runner's 6 ms, less any time
    // the system kept it waiting for a processor.
    EXPECT_LE(bank.MaxPumpMs() - worstPump.DescheduledMs, 6.0) << "the worst pump: " << worstPump.Figures;

    // Clips are named after their key and take, and hold the rendered samples.
    const auto& third = bank.Get(SfxId::LaunchBlast, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Name(), "sfx_blast_launch_2");
    EXPECT_EQ(third->SampleRate(), 22050);
    EXPECT_EQ(std::vector<float>(third->Samples().begin(), third->Samples().end()), SfxBank::Render(0, 2));
    EXPECT_EQ(bank.Get(SfxId::LaunchBlast, 5), third);
    EXPECT_EQ(bank.Get(SfxId::Whistle, 7)->Name(), "sfx_shell_loop_0");
    // The routing tables use Count for no sound.
    EXPECT_EQ(bank.Get(SfxId::Count, 0), nullptr);
    EXPECT_FALSE(bank.Has(SfxId::Count));
}

TEST(SfxBank, AMissingTakeFallsBackToTheNextBuiltOne) {
    SfxBank bank;
    bank.Start();
    // The first job is LaunchBlast's first take; stopping after it leaves the others unbuilt.
    WaitUntilQueued(bank, 1);
    bank.Stop();
    bank.WaitForWorker();
    int queued = bank.Queued();
    EXPECT_GE(queued, 1);
    EXPECT_LT(queued, bank.Total());
    while (bank.Queued() > 0) {
        bank.Pump();
    }
    EXPECT_FALSE(bank.Ready());
    ASSERT_NE(bank.Get(SfxId::LaunchBlast, 0), nullptr);
    EXPECT_EQ(bank.Get(SfxId::LaunchBlast, 0)->Name(), "sfx_blast_launch_0");
    // Whatever takes were built, a pick gives the first built one from it onwards, wrapping around.
    std::array<bool, 3> built{};
    for (int take = 0; take < 3; ++take) {
        built[static_cast<std::size_t>(take)] =
            bank.Get(SfxId::LaunchBlast, take)->Name().ends_with(std::to_string(take));
    }
    for (int pick = 0; pick < 3; ++pick) {
        int expected = pick;
        while (!built[static_cast<std::size_t>(expected)]) {
            expected = (expected + 1) % 3;
        }
        EXPECT_EQ(bank.Get(SfxId::LaunchBlast, pick)->Name(), "sfx_blast_launch_" + std::to_string(expected));
    }
    EXPECT_FALSE(bank.Has(SfxId::VoidLoop));
    EXPECT_EQ(bank.Get(SfxId::VoidLoop, 0), nullptr);
}

TEST(SfxBank, AStoppedOrDestroyedBankEndsItsThread) {
    for (int i = 0; i < 3; ++i) {
        SfxBank bank;
        bank.Start();
    }
    EXPECT_EQ(ThreadsNamedOnceSettled("TarvikSfxSynth"), 0);
    SfxBank stopped;
    stopped.Stop();
    stopped.Start();
    stopped.WaitForWorker();
    EXPECT_EQ(stopped.Queued(), 0);
}

TEST(SfxBankSliced, TheBankBuildsEveryTakeInSlicesWithTheThreadsSamples) {
    SfxBank threaded;
    threaded.Start();
    threaded.WaitForWorker();
    test::PumpUntil([&] { threaded.Pump(); }, [&] { return threaded.Ready(); });

    const test::MainThreadOnly mainThread;
    SfxBank sliced;
    sliced.Start();
    sliced.Start();
    EXPECT_EQ(sliced.Queued(), 0);
    const test::Pumped pumped = test::PumpUntil([&] { sliced.Pump(); }, [&] { return sliced.Ready(); });
    EXPECT_EQ(test::ThreadsNamed("TarvikSfxSynth"), 0);
    ASSERT_TRUE(sliced.Ready());
    // Far more than one frame's worth of work: it was spread over frames, not done at once.
    EXPECT_GT(pumped.Frames, 10);
    std::cout << fmt::format("sound bank sliced: {} frames, longest pump {:.2f} ms\n", pumped.Frames, pumped.WorstMs);

    int compared = 0;
    for (int id = 0; id < SfxCount; ++id) {
        int takes = std::max(1, SfxCatalog::All()[static_cast<std::size_t>(id)].Variants);
        for (int take = 0; take < takes; ++take) {
            EXPECT_TRUE(
                test::SameSamples(sliced.Get(static_cast<SfxId>(id), take), threaded.Get(static_cast<SfxId>(id), take)))
                << SfxCatalog::All()[static_cast<std::size_t>(id)].Key << " take " << take;
            ++compared;
        }
    }
    EXPECT_EQ(compared, sliced.Total());
}

TEST(SfxBankSliced, AStoppedSlicedBankTakesNoFurtherTake) {
    const test::MainThreadOnly mainThread;
    SfxBank bank;
    bank.Start();
    bank.Pump();
    EXPECT_GE(bank.Built(), 1);
    bank.Stop();
    const int rendered = bank.Built() + bank.Queued();
    for (int frame = 0; frame < 10; ++frame) {
        bank.Pump();
    }
    bank.WaitForWorker();
    EXPECT_EQ(bank.Built() + bank.Queued(), rendered);
    EXPECT_FALSE(bank.Ready());
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

class SynthWorkerTest : public test::HostTest {};

TEST_F(SynthWorkerTest, AFailureEndsTheWorkWithOneWarningAndNothingRetries) {
    for (bool sliced : {false, true}) {
        SCOPED_TRACE(sliced ? "sliced" : "threaded");
        Logged.clear();
        SynthWorker::ForceMainThread(sliced);
        int runs = 0;
        SynthWorker worker;
        EXPECT_TRUE(worker.Start("TarvikTestSynth", "[TarvikAudio] test worker stopped: ", [&runs]() -> bool {
            ++runs;
            throw std::runtime_error("out of notes");
        }));
        EXPECT_FALSE(worker.Start("TarvikTestSynth", "again: ", [&runs] { return ++runs < 5; }));
        EXPECT_EQ(worker.Sliced(), sliced);
        worker.Slice();
        worker.Slice();
        worker.Join();
        Log::DeliverPending();
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(LoggedLine(LogLevel::Warning, "[TarvikAudio] test worker stopped: out of notes"));
        EXPECT_EQ(Logged.size(), 1u);
        EXPECT_EQ(worker.Name(), "TarvikTestSynth");
    }
    SynthWorker::ForceMainThread(false);
}

TEST_F(SynthWorkerTest, SlicedWorkRunsStepsUntilTheBudgetIsSpentAndJoinFinishesIt) {
    SynthWorker::ForceMainThread(true);
    EXPECT_FALSE(SynthWorker::Threaded());
    int steps = 0;
    SynthWorker worker;
    worker.Start("TarvikTestSynth", "stopped: ", [&steps] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return ++steps < 1000;
    });
    SynthWorker::ForceMainThread(false);
    EXPECT_TRUE(SynthWorker::Threaded());
    // Nothing runs before the first slice; a slice with no budget still takes one step.
    EXPECT_EQ(steps, 0);
    worker.Slice(0.0);
    EXPECT_EQ(steps, 1);
    worker.Slice(5.0);
    EXPECT_GE(steps, 2);
    EXPECT_LE(steps, 7);
    EXPECT_EQ(test::ThreadsNamed("TarvikTestSynth"), 0);
    worker.Join();
    EXPECT_EQ(steps, 1000);
    worker.Slice();
    EXPECT_EQ(steps, 1000);
}

}  // namespace
}  // namespace tarvik
