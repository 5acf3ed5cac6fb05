// Synthesis without threads, as in the browser: the sound bank and the music run a slice of each frame on the main
// thread, start no thread, and make the very samples that the synthesis threads make.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "client/audio/music_director.h"
#include "client/audio/sfx_bank.h"
#include "client/audio/sfx_catalog.h"
#include "client/audio/synth_worker.h"
#include "host/audio/audio.h"
#include "host/audio/audio_clip.h"
#include "host/system/resources.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

using Clock = std::chrono::steady_clock;

// Goes through this process's entries in Linux's /proc and compares each thread's comm name with
// the whole of the given name. A thread that ends during the walk leaves an unreadable file and an
// empty line, which is not counted.
int ThreadsNamed(const std::string& name) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        std::getline(comm, line);
        count += line == name ? 1 : 0;
    }
    return count;
}

// Two missing clips count as different, so a take that neither side made fails the comparison. The
// sizes are compared before memcmp, which would otherwise read past the shorter buffer. The match
// is bit for bit, stricter than comparing floats: 0.0 and -0.0 differ.
bool SameSamples(const std::shared_ptr<const AudioClip>& a, const std::shared_ptr<const AudioClip>& b) {
    return a && b && a->Name() == b->Name() && a->Samples().size() == b->Samples().size() &&
           std::memcmp(a->Samples().data(), b->Samples().data(), a->Samples().size() * sizeof(float)) == 0;
}

/// Work started while this lives runs sliced on the main thread.
struct MainThreadOnly {
    MainThreadOnly() { SynthWorker::ForceMainThread(true); }
    // Runs on every way out of the test, also when an ASSERT returns early, so the switch does not
    // leak into later tests.
    ~MainThreadOnly() { SynthWorker::ForceMainThread(false); }
    // A copy's destructor would switch threads back on while the first guard still lives.
    MainThreadOnly(const MainThreadOnly&) = delete;
    MainThreadOnly& operator=(const MainThreadOnly&) = delete;
};

/// Frames of pumping until done; the longest pump and the frames taken.
struct Pumped {
    int Frames = 0;
    double WorstMs = 0.0;
};

// Gives up after 100000 frames instead of hanging, so a caller that needs the work finished must
// check for it afterwards. Work that is done already takes 0 frames. Only the pump is timed, not
// the check.
template <typename Pump, typename Done>
Pumped PumpUntil(Pump pump, Done done) {
    Pumped result;
    while (!done() && result.Frames < 100000) {
        const Clock::time_point start = Clock::now();
        pump();
        result.WorstMs =
            std::max(result.WorstMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ++result.Frames;
    }
    return result;
}

TEST(SlicedSynthesis, TheBankBuildsEveryTakeInSlicesWithTheThreadsSamples) {
    SfxBank threaded;
    threaded.Start();
    // The worker's end is not taken as readiness: the bank is still pumped until it reports ready.
    threaded.WaitForWorker();
    PumpUntil([&] { threaded.Pump(); }, [&] { return threaded.Ready(); });

    // Declared after the threaded bank has finished, so that one used its thread, and before the
    // sliced bank, so that the guard outlives it.
    const MainThreadOnly mainThread;
    SfxBank sliced;
    sliced.Start();
    // The repeated Start checks that starting twice is harmless; a take counted twice would upset
    // the totals compared at the end.
    sliced.Start();
    EXPECT_EQ(sliced.Queued(), 0);
    const Pumped pumped = PumpUntil([&] { sliced.Pump(); }, [&] { return sliced.Ready(); });
    EXPECT_EQ(ThreadsNamed("TarvikSfxSynth"), 0);
    ASSERT_TRUE(sliced.Ready());
    // Far more than one frame's worth of work: it was spread over frames, not done at once.
    EXPECT_GT(pumped.Frames, 10);
    std::cout << fmt::format("sound bank sliced: {} frames, longest pump {:.2f} ms\n", pumped.Frames, pumped.WorstMs);

    int compared = 0;
    for (int id = 0; id < SfxCount; ++id) {
        // A catalogue entry with 0 variants still has one take.
        int takes = std::max(1, SfxCatalog::All()[static_cast<std::size_t>(id)].Variants);
        for (int take = 0; take < takes; ++take) {
            EXPECT_TRUE(
                SameSamples(sliced.Get(static_cast<SfxId>(id), take), threaded.Get(static_cast<SfxId>(id), take)))
                << SfxCatalog::All()[static_cast<std::size_t>(id)].Key << " take " << take;
            ++compared;
        }
    }
    // Ties the catalogue's count to the bank's own total, so the loop cannot have passed over
    // takes that the bank holds.
    EXPECT_EQ(compared, sliced.Total());
}

TEST(SlicedSynthesis, AStoppedSlicedBankTakesNoFurtherTake) {
    const MainThreadOnly mainThread;
    SfxBank bank;
    bank.Start();
    bank.Pump();
    EXPECT_GE(bank.Built(), 1);
    bank.Stop();
    // The sum is used because a take may move from queued to built without any new work; only a
    // further rendered take would raise it.
    const int rendered = bank.Built() + bank.Queued();
    for (int frame = 0; frame < 10; ++frame) {
        bank.Pump();
    }
    bank.WaitForWorker();
    EXPECT_EQ(bank.Built() + bank.Queued(), rendered);
    EXPECT_FALSE(bank.Ready());
}

class SlicedMusicTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Audio::Reset();
        std::filesystem::create_directories(Empty());
        Resources::SetRoots({Empty()});
        _root = &Scene::Create("Audio");
    }
    void TearDown() override {
        Resources::SetRoots({});
        // The resource roots are let go before the folder they pointed to is deleted.
        std::filesystem::remove_all(Empty());
        Audio::Reset();
        HostTest::TearDown();
    }
    // Resources with no music folder, private to this process.
    static std::filesystem::path Empty() {
        return std::filesystem::temp_directory_path() / ("tarvik-sliced-music-" + std::to_string(getpid()));
    }

    SceneObject* _root = nullptr;
};

// The shop layer is asked for apart from the two themes, so that pumping goes on until its clip
// exists too.
bool AllLayersMade(const MusicDirector& director) {
    return director.ThemeReady(0) && director.ThemeReady(1) && director.LayerClip(0, MusicLayer::Shop) != nullptr;
}

TEST_F(SlicedMusicTest, TheThemesAreRenderedInSlicesWithTheThreadsSamples) {
    SfxBank bank;
    MusicDirector threaded(bank, *_root);
    threaded.StartRendering();
    threaded.WaitForRendering();
    PumpUntil([&] { threaded.Pump(); }, [&] { return AllLayersMade(threaded); });

    // The threaded director has finished by now, so forcing the main thread affects only the
    // sliced one.
    const MainThreadOnly mainThread;
    MusicDirector sliced(bank, *_root);
    sliced.StartRendering();
    const Pumped pumped = PumpUntil([&] { sliced.Pump(); }, [&] { return AllLayersMade(sliced); });
    EXPECT_EQ(ThreadsNamed("TarvikMusicSynth"), 0);
    ASSERT_TRUE(AllLayersMade(sliced));
    EXPECT_GT(pumped.Frames, 9);
    std::cout << fmt::format("music sliced: {} frames, longest pump {:.2f} ms\n", pumped.Frames, pumped.WorstMs);

    for (int theme = 0; theme < MusicDirector::Themes; ++theme) {
        // Compares every layer of every theme, and a clip missing on either side fails here.
        for (int layer = 0; layer < MusicLayerCount; ++layer) {
            auto which = static_cast<MusicLayer>(layer);
            EXPECT_TRUE(SameSamples(sliced.LayerClip(theme, which), threaded.LayerClip(theme, which)))
                << MusicLayerName(which) << " " << theme;
        }
    }
}

}  // namespace
}  // namespace tarvik
