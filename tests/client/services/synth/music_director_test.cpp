// The music director: the mix by mode, chaos and ducking, the hand-off of rendered layers, themes, stings on
// the beat, the music volume, music clips among the resources in place of the procedural themes, and the themes
// rendered in slices on the main thread where there are no threads, as in the browser.
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "client/services/audio/audio_prefs.h"
#include "client/services/audio/chaos_meter.h"
#include "client/services/audio/ducker.h"
#include "client/services/audio/music_director.h"
#include "client/services/audio/music_mixer.h"
#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_director.h"
#include "host/audio/audio.h"
#include "host/audio/audio_clip.h"
#include "host/audio/audio_source.h"
#include "host/system/preferences.h"
#include "host/system/resources.h"
#include "support/host_fixture.h"
#include "synth_slicing.h"

namespace tarvik {
namespace {

using Layer = MusicLayer;

// Returns the layer gains alone, for comparisons that do not need the low-pass cutoff Targets
// returns. The array starts zeroed.
std::array<float, MusicLayerCount> TargetsOf(MusicMode mode, float chaos, float secondsLeft, bool killCam = false) {
    std::array<float, MusicLayerCount> target{};
    MusicMixer::Targets(mode, chaos, secondsLeft, killCam, target);
    return target;
}

// Looks a gain up by layer name, so the checks do not depend on the order of the enum.
float At(const std::array<float, MusicLayerCount>& target, Layer layer) {
    return target[static_cast<std::size_t>(layer)];
}

TEST(MusicMix, TargetsByModeChaosAndTurnClock) {
    std::array<float, MusicLayerCount> target{};
    // Targets gives two results: the gains through its last argument and the cutoff frequency as
    // its return value. The gains written here stay in `target` for the comparisons down to the
    // next call that fills it.
    EXPECT_EQ(MusicMixer::Targets(MusicMode::Aiming, 0.0f, 20.0f, false, target), 9000.0f);
    for (Layer layer : {Layer::Pad, Layer::Bass, Layer::Perc, Layer::Lead}) {
        EXPECT_GT(At(target, layer), 0.0f);
    }
    EXPECT_EQ(At(target, Layer::Shop), 0.0f);
    // The turn clock drops from 20 to 8 seconds with mode and chaos unchanged, so the louder lead
    // comes from the time running out alone.
    EXPECT_GT(At(TargetsOf(MusicMode::Aiming, 0.0f, 8.0f), Layer::Lead), At(target, Layer::Lead));

    EXPECT_EQ(MusicMixer::Targets(MusicMode::Flight, 0.5f, -1.0f, false, target), 22000.0f);
    // `target` now holds the flight gains at chaos 0.5, so this compares 0.8 with 0.5 within one
    // mode.
    EXPECT_GT(At(TargetsOf(MusicMode::Flight, 0.8f, -1.0f), Layer::Lead), At(target, Layer::Lead));
    EXPECT_EQ(MusicMixer::Targets(MusicMode::Menu, 0.0f, -1.0f, false, target), 9000.0f);
    for (MusicMode mode : {MusicMode::Silent, MusicMode::Menu, MusicMode::Aiming, MusicMode::Flight, MusicMode::Shop,
                           MusicMode::Result}) {
        // The kill cam decides the cutoff by itself: 6500 in each mode, even those that otherwise
        // give 9000 or 22000.
        EXPECT_EQ(MusicMixer::Targets(mode, 0.3f, 5.0f, true, target), 6500.0f);
    }
    auto shop = TargetsOf(MusicMode::Shop, 1.0f, 5.0f);
    // Full chaos and a short clock have no effect in the shop: the four theme layers are silent
    // and the shop loop stays at 0.7.
    EXPECT_EQ(shop, (std::array<float, MusicLayerCount>{0.0f, 0.0f, 0.0f, 0.0f, 0.7f}));
    EXPECT_EQ(TargetsOf(MusicMode::Silent, 1.0f, 5.0f), (std::array<float, MusicLayerCount>{}));

    // The step is elapsed time over fade time, here 1 / 2 = 0.5 from 0 towards 1.
    EXPECT_EQ(MusicMixer::Fade(0.0f, 1.0f, 1.0f, 2.0f), 0.5f);
    // 0.9 + 0.5 would overshoot, so the result stops at the target.
    EXPECT_EQ(MusicMixer::Fade(0.9f, 1.0f, 1.0f, 2.0f), 1.0f);
    // A fade time of zero jumps straight to the target and must not end in a division by zero.
    EXPECT_EQ(MusicMixer::Fade(1.0f, 0.0f, 0.1f, 0.0f), 0.0f);
}

TEST(MusicMix, ChaosHalvesEveryTenSecondsAndHeavyImpactsDuck) {
    ChaosMeter chaos;
    chaos.Add(3.0f);
    // Chaos is capped at 1, however much is added.
    EXPECT_EQ(chaos.Value, 1.0f);
    chaos.Update(10.0f);
    EXPECT_FLOAT_EQ(chaos.Value, 0.5f);
    // Ten half-lives leave 0.5 / 1024, about 0.0005. The exact zero expected next means that such
    // small rests are dropped and do not linger forever.
    chaos.Update(100.0f);
    EXPECT_EQ(chaos.Value, 0.0f);
    chaos.Add(-1.0f);
    EXPECT_EQ(chaos.Value, 0.0f);
    EXPECT_GE(ChaosMeter::ForGrade(4), 0.4f);
    // Grades above 4 count as 4, and those of zero or less add nothing, so a grade out of range is
    // harmless.
    EXPECT_EQ(ChaosMeter::ForGrade(9), 0.4f);
    EXPECT_LT(ChaosMeter::ForGrade(1), ChaosMeter::ForGrade(3));
    EXPECT_EQ(ChaosMeter::ForGrade(0), 0.0f);
    EXPECT_EQ(ChaosMeter::ForGrade(-2), 0.0f);

    // Gain works from the time it is given, without any update calls. After a trigger at 10 it is
    // 0.5 at 10.5, on its way up at 10.95 and back to 1 by 11.2. Before a trigger it is 1.
    Ducker duck;
    EXPECT_EQ(duck.Gain(5.0f), 1.0f);
    duck.Trigger(10.0f);
    EXPECT_EQ(duck.Gain(10.5f), 0.5f);
    EXPECT_GT(duck.Gain(10.95f), 0.5f);
    EXPECT_LT(duck.Gain(10.95f), 1.0f);
    EXPECT_EQ(duck.Gain(11.2f), 1.0f);
    duck.Clear();
    // 10.1 lies just after the trigger, so without Clear the music would still be ducked here.
    EXPECT_EQ(duck.Gain(10.1f), 1.0f);
}

// Every sound built once for the whole program, for the stings.
SfxBank& Bank() {
    // Built on the first call and shared afterwards, because rendering each sound again for each
    // test would be slow. Tests must treat the bank as read-only.
    static const std::unique_ptr<SfxBank> bank = [] {
        auto made = std::make_unique<SfxBank>();
        made->Start();
        made->WaitForWorker();
        // Waiting for the worker does not by itself make the bank ready; Pump has to be called
        // until it reports so.
        while (!made->Ready()) {
            made->Pump();
        }
        return made;
    }();
    return *bank;
}

class MusicDirectorTest : public test::HostTest {
protected:
    // Preferences, played counts, the audio host and the resource roots are shared by the whole
    // process, so they are reset here and for the most part again in TearDown; otherwise one
    // test's volume or clips would leak into the next.
    void SetUp() override {
        HostTest::SetUp();
        Preferences::DeleteAll();
        AudioPrefs::Reset();
        SfxDirector::ResetPlayed();
        Audio::Reset();
        std::filesystem::create_directories(Empty());
        // An empty folder as the only root means that no music clips are found, so directors made
        // in these tests use the synthesised themes. A test that wants clips sets its own roots
        // before it makes its director.
        Resources::SetRoots({Empty()});
        _root = &Scene::Create("Audio");
    }
    void TearDown() override {
        // The roots are let go before the folder behind them is deleted, and the host goes down
        // last.
        Resources::SetRoots({});
        std::filesystem::remove_all(Empty());
        Preferences::DeleteAll();
        AudioPrefs::Reset();
        Audio::Reset();
        HostTest::TearDown();
    }
    // Resources with no music folder, private to this process.
    static std::filesystem::path Empty() {
        return std::filesystem::temp_directory_path() / ("tarvik-music-none-" + std::to_string(getpid()));
    }

    // A director whose nine layers are rendered and waiting; `pumps` of them are made into clips.
    std::unique_ptr<MusicDirector> Rendered(int pumps) {
        auto director = std::make_unique<MusicDirector>(Bank(), *_root);
        director->StartRendering();
        // With all rendering finished, the number of Pump calls alone decides which layers have
        // clips, so the tests do not depend on thread timing.
        director->WaitForRendering();
        for (int i = 0; i < pumps; ++i) {
            director->Pump();
        }
        return director;
    }

    // Frames of the host with the director updated in each, dt seconds apart.
    void Play(MusicDirector& director, MusicMode mode, int frames, float secondsLeft = -1.0f) {
        // Pump is not called here, so playing frames does not bring in further layers; tests call
        // it themselves. At 1/60 s a frame, 30 frames are half a second of music time.
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            director.Update(1.0f / 60.0f, mode, secondsLeft);
        }
    }

    // The name must be one of the sources a director or playlist has put under _root, since the
    // result of Find is dereferenced unchecked.
    AudioSource& Source(const std::string& name) { return *_root->Find(name)->Get<AudioSource>(); }

    // Points to an object of the scene made in SetUp; the fixture does not own it.
    SceneObject* _root = nullptr;
};

TEST_F(MusicDirectorTest, LayersBecomeClipsOneAFrameAndThemeZeroIsReadyAfterFour) {
    auto director = std::make_unique<MusicDirector>(Bank(), *_root);
    // The sources exist as soon as the director does, before anything is rendered.
    for (const char* name : {"MusicPad", "MusicBass", "MusicPerc", "MusicLead", "MusicShop", "MusicSting0",
                             "MusicSting1", "MusicPlaylist"}) {
        EXPECT_NE(_root->Find(name), nullptr) << name;
    }
    EXPECT_EQ(director->PlaylistTrackCount(), 0);
    EXPECT_FALSE(director->ThemeReady(0));
    // Started twice on purpose: the second call must not queue the layers again, or the counts
    // below would be off.
    director->StartRendering();
    director->StartRendering();
    director->WaitForRendering();
    // Each Pump makes one clip. Theme 0 has its four layers after the fourth, and the ninth
    // completes theme 1; the shop loop is among those in between.
    for (int frame = 1; frame <= 9; ++frame) {
        director->Pump();
        EXPECT_EQ(director->ThemeReady(0), frame >= 4) << frame;
        EXPECT_EQ(director->ThemeReady(1), frame >= 9) << frame;
    }
    // Asking for a theme beyond the two that exist gives false.
    EXPECT_FALSE(director->ThemeReady(2));
    // The menu plays theme 0 from its start, all four layers together.
    Play(*director, MusicMode::Menu, 2);
    EXPECT_EQ(director->PlayingTheme(), 0);
    EXPECT_EQ(Source("MusicPad").Clip()->Name(), "music_Pad_0");
    EXPECT_EQ(Source("MusicLead").Clip()->Name(), "music_Lead_0");
    EXPECT_EQ(Source("MusicLead").Clip()->SampleCount(), 302400u);
    EXPECT_TRUE(Source("MusicPerc").IsPlaying());
    EXPECT_GT(director->LayerVolume(Layer::Pad), 0.0f);
    EXPECT_EQ(director->Mode(), MusicMode::Menu);
    // The shop and result screens play the shop loop while the theme fades away.
    Play(*director, MusicMode::Shop, 2);
    EXPECT_EQ(Source("MusicShop").Clip()->Name(), "music_Shop_0");
    EXPECT_TRUE(Source("MusicShop").IsPlaying());
}

TEST_F(MusicDirectorTest, StingsLandOnTheBeatAndAlternateTheirTwoSources) {
    // Four pumps are just enough for theme 0, which must be running for a sting to have a beat to
    // land on.
    auto director = Rendered(4);
    Play(*director, MusicMode::Aiming, 40);
    ASSERT_EQ(director->PlayingTheme(), 0);
    double t0 = director->ThemeStart();
    EXPECT_GT(t0, 0.0);
    // Taken right before the sting is requested, so it bounds the scheduled time from below.
    double now = Audio::Clock();
    director->PlaySting(SfxId::StingCallout, 3);
    double at = director->LastStingTime();
    // A beat lasts 0.42857143 s, which is 60 / 140. Dividing the distance from the theme's start
    // by it must give a whole number, within rounding.
    double beats = (at - t0) / 0.42857143;
    EXPECT_NEAR(beats, std::round(beats), 1e-6);
    // The sting goes to the first beat at least 0.03 s away, so it comes less than one beat after
    // that. With a theme started at 1.0 and a request at 1.5, the earliest time is 1.53; the beats
    // fall at 1.43 and 1.86, so it plays at 1.86.
    EXPECT_GE(at, now + 0.03);
    EXPECT_LT(at, now + 0.03 + 0.42857143);
    EXPECT_TRUE(Source("MusicSting0").IsPlaying());
    // The second argument of PlaySting is in semitones: 3 of them give 2^(3/12), about 1.19.
    EXPECT_FLOAT_EQ(Source("MusicSting0").Pitch(), std::pow(2.0f, 3.0f / 12.0f));
    EXPECT_FLOAT_EQ(Source("MusicSting0").Volume(), 0.55f * 0.55f);

    // 40 semitones are cut to one octave, hence the pitch of 2 below. The sting takes the other
    // source, so the first keeps its clip and can ring out.
    director->PlaySting(SfxId::StingAward, 40);
    EXPECT_EQ(Source("MusicSting1").Clip()->Name(), "sting_award_0");
    EXPECT_FLOAT_EQ(Source("MusicSting1").Pitch(), 2.0f);
    EXPECT_EQ(Source("MusicSting0").Clip()->Name(), "sting_callout_0");
    // The third sting returns to the first source.
    director->PlaySting(SfxId::StingShop, -1);
    EXPECT_EQ(Source("MusicSting0").Clip()->Name(), "sting_shop_0");
    EXPECT_EQ(SfxDirector::Played[static_cast<std::size_t>(SfxId::StingShop)], 1);

    // Eliminations: a self-out, a first kill, then later kills a semitone higher each.
    director->OnKill(true, 0);
    EXPECT_EQ(Source("MusicSting1").Clip()->Name(), "sting_self_out_0");
    director->OnKill(false, 0);
    EXPECT_EQ(Source("MusicSting0").Clip()->Name(), "sting_kill_0");
    // The second argument is 3 and the pitch rises by 2 semitones, so the first multikill is heard
    // at its own pitch.
    director->OnKill(false, 3);
    EXPECT_EQ(Source("MusicSting1").Clip()->Name(), "sting_multikill_0");
    EXPECT_FLOAT_EQ(Source("MusicSting1").Pitch(), std::pow(2.0f, 2.0f / 12.0f));
    // The three eliminations add up to 0.9. No update runs between them, so nothing has decayed.
    EXPECT_FLOAT_EQ(director->Chaos.Value, 0.9f);
}

TEST_F(MusicDirectorTest, WithoutARunningThemeAStingPlaysAtOnceAndAMutedBusSkipsIt) {
    // Layers are rendered but none has become a clip, so no theme can run and there is no beat to
    // wait for.
    auto director = Rendered(0);
    director->PlaySting(SfxId::StingKill, 0);
    // -1 stands for a sting that was not scheduled to a beat; it is playing all the same.
    EXPECT_EQ(director->LastStingTime(), -1.0);
    EXPECT_TRUE(Source("MusicSting0").IsPlaying());
    AudioPrefs::Set(AudioPrefs::Channel::Music, 0.0f);
    director->PlaySting(SfxId::StingKill, 0);
    EXPECT_FALSE(Source("MusicSting1").IsPlaying());
    // Still 1 from the first sting: one skipped for a muted bus is not counted as played.
    EXPECT_EQ(SfxDirector::Played[static_cast<std::size_t>(SfxId::StingKill)], 1);
}

TEST_F(MusicDirectorTest, TheMusicVolumeAtZeroStopsEverythingAndRaisingItRestartsTheTheme) {
    auto director = Rendered(4);
    Play(*director, MusicMode::Aiming, 30);
    // Kept to show later that the theme starts anew and does not resume from its old start time.
    double firstStart = director->ThemeStart();
    AudioPrefs::Set(AudioPrefs::Channel::Music, 0.0f);
    Play(*director, MusicMode::Aiming, 1);
    // A single update is enough to stop the music, without a fade. Theme and start time both go
    // back to -1, which also keeps stings from lining up with a theme that no longer runs.
    EXPECT_EQ(director->PlayingTheme(), -1);
    EXPECT_EQ(director->ThemeStart(), -1.0);
    EXPECT_FALSE(Source("MusicPad").IsPlaying());
    EXPECT_EQ(director->LayerVolume(Layer::Lead), 0.0f);
    AudioPrefs::Set(AudioPrefs::Channel::Music, 0.5f);
    Play(*director, MusicMode::Aiming, 1);
    EXPECT_EQ(director->PlayingTheme(), 0);
    EXPECT_GT(director->ThemeStart(), firstStart);
    EXPECT_TRUE(Source("MusicPad").IsPlaying());
}

TEST_F(MusicDirectorTest, AnEvenRoundWaitsForThemeOneAndTakesItOnlyOnceTheMusicHasFaded) {
    // Five pumps complete theme 0 but leave theme 1 short of layers.
    auto director = Rendered(5);
    director->SetRound(2);
    EXPECT_EQ(director->WantedTheme(), 1);
    Play(*director, MusicMode::Aiming, 30);
    // Theme 1 is wanted but not ready, so theme 0 plays in its place and the round does not start
    // in silence.
    EXPECT_EQ(director->PlayingTheme(), 0);
    for (int i = 0; i < 4; ++i) {
        director->Pump();
    }
    ASSERT_TRUE(director->ThemeReady(1));
    Play(*director, MusicMode::Flight, 30);
    // Theme 1 is ready by now, yet a theme that can still be heard is not swapped, since that
    // would be an audible cut.
    EXPECT_EQ(director->PlayingTheme(), 0);
    // The shop fades the theme out; the next battle music is theme 1.
    Play(*director, MusicMode::Shop, 60);
    // One second of shop music has faded the theme layers out, so the first battle frame is free
    // to pick the wanted theme.
    Play(*director, MusicMode::Aiming, 1);
    EXPECT_EQ(director->PlayingTheme(), 1);
    EXPECT_EQ(Source("MusicBass").Clip()->Name(), "music_Bass_1");
    // The menu always plays theme 0; odd rounds ask for it too.
    for (int round : {1, 3}) {
        director->SetRound(round);
        EXPECT_EQ(director->WantedTheme(), 0);
    }
    director->SetRound(4);
    EXPECT_EQ(director->WantedTheme(), 1);
}

TEST_F(MusicDirectorTest, ChaosFromBlastsCountsOnlyUntilTheFirstImpactGrade) {
    auto director = Rendered(0);
    // The fallback estimates chaos from blasts: 0.05 for argument 0, then 0.15 more for 3, which
    // makes 0.2.
    director->AddImpactFallback(0);
    EXPECT_FLOAT_EQ(director->Chaos.Value, 0.05f);
    director->AddImpactFallback(3);
    EXPECT_FLOAT_EQ(director->Chaos.Value, 0.2f);
    // A grade of 2 adds 0.1. From here on the fallback is ignored, or the same impact would be
    // counted twice.
    director->OnGraded(2, 1.0f);
    EXPECT_FLOAT_EQ(director->Chaos.Value, 0.3f);
    director->AddImpactFallback(4);
    EXPECT_FLOAT_EQ(director->Chaos.Value, 0.3f);
    // A grade of 2 is too light to duck the music; the grade of 4 that follows does. The second
    // argument of OnGraded is the time the duck starts from.
    EXPECT_EQ(director->Duck.Gain(1.1f), 1.0f);
    director->OnGraded(4, 2.0f);
    EXPECT_EQ(director->Duck.Gain(2.5f), 0.5f);
    director->AddChaos(2.0f);
    EXPECT_EQ(director->Chaos.Value, 1.0f);
}

TEST_F(MusicDirectorTest, TheKillCamClosesTheLowPassAtOnceAndRestoringOpensIt) {
    auto director = Rendered(4);
    Play(*director, MusicMode::Flight, 5);
    EXPECT_NEAR(director->Cutoff(), 22000.0f, 1.0f);
    director->KillCam = true;
    // One frame takes the filter all the way to 6500, where a change of mode glides.
    Play(*director, MusicMode::Flight, 1);
    EXPECT_EQ(director->Cutoff(), 6500.0f);
    EXPECT_EQ(Source("MusicPad").LowPassCutoff(), 6500.0f);
    // Starts a duck so that RestoreInstantly has one to clear; the gain at 0.1 would otherwise be
    // lowered.
    director->OnGraded(4, 0.0f);
    director->RestoreInstantly();
    EXPECT_FALSE(director->KillCam);
    EXPECT_EQ(director->Cutoff(), 22000.0f);
    EXPECT_EQ(director->Duck.Gain(0.1f), 1.0f);
    // Aiming closes the filter gradually.
    Play(*director, MusicMode::Aiming, 30);
    // After half a second the cutoff is between the flight value of 22000 and the aiming value of
    // 9000, so it is still on its way.
    EXPECT_LT(director->Cutoff(), 22000.0f);
    EXPECT_GT(director->Cutoff(), 9000.0f);
}

// A WAV tone of the given length (1 s by default), 16-bit mono at 22050 Hz.
void WriteTone(const std::filesystem::path& path, std::uint32_t samples = 22050) {
    std::string bytes = "RIFF";
    // Appends the low `count` bytes of a value, lowest first, as WAV wants them: 22050 is 0x5622
    // and becomes 22 56 00 00.
    auto put = [&bytes](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(static_cast<char>(value >> (8 * i)));
        }
    };
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8, plus 2 bytes for
    // each sample.
    put(36 + 2 * samples, 4);
    bytes += "WAVEfmt ";
    // The format chunk: 16 bytes long, PCM, one channel, the sample rate, bytes per second (22050
    // * 2), bytes per sample frame and bits per sample.
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(22050, 4);
    put(44100, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(2 * samples, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // Goes through a signed 16-bit value first, because converting a negative double straight
        // to an unsigned type is undefined. The peak of 8000 fits well within the range.
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000.0 * std::sin(i * 0.1))), 2);
    }
    // Binary mode keeps sample bytes that look like line ends unchanged. The temporary stream
    // closes at the end of the statement, so the file is complete when the caller loads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(MusicDirectorTest, MusicClipsAmongTheResourcesReplaceTheSynthesisedMusic) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tarvik-music-clips-" + std::to_string(getpid()));
    // Clears what an aborted earlier run with the same process id may have left.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Music");
    // Written in reverse order, so that finding a-track at the front below proves the tracks are
    // sorted by name.
    WriteTone(folder / "Music" / "b-track.wav");
    WriteTone(folder / "Music" / "a-track.wav");
    Resources::SetRoots({folder});

    MusicDirector director(Bank(), *_root);
    EXPECT_EQ(director.PlaylistTrackCount(), 2);
    // With a playlist both themes count as ready although nothing was rendered, so code waiting
    // for a theme is not held up.
    EXPECT_TRUE(director.ThemeReady(0));
    EXPECT_TRUE(director.ThemeReady(1));
    EXPECT_EQ(director.Playlist().Tracks()[0]->Name(), "a-track");
    // The usual calls stay allowed with a playlist; the checks below show that the theme layers
    // remain silent.
    director.StartRendering();
    director.WaitForRendering();
    director.Pump();
    Play(director, MusicMode::Menu, 10);
    EXPECT_TRUE(director.PlaylistPlaying());
    EXPECT_FALSE(Source("MusicPad").IsPlaying());
    EXPECT_EQ(director.PlayingTheme(), -1);
    // Stings play at once over a playlist.
    director.PlaySting(SfxId::StingRoundWon, 0);
    // A playlist has no known beat, so the sting is not scheduled and the time stays at -1.
    EXPECT_EQ(director.LastStingTime(), -1.0);
    // Silent fades the playlist out and stops it.
    Play(director, MusicMode::Silent, 120);
    EXPECT_FALSE(director.PlaylistPlaying());
    std::filesystem::remove_all(folder);
}

TEST_F(MusicDirectorTest, AMusicFolderOfNothingPlayableLeavesTheMusicSynthesised) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tarvik-music-empty-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Music");
    // One file has a valid header but no samples, the other breaks off after its first letters.
    // Neither may count as a track, or the themes would be replaced by silence.
    WriteTone(folder / "Music" / "silence.wav", 0);
    std::ofstream(folder / "Music" / "broken.wav") << "RIFF and nothing else";
    Resources::SetRoots({folder});

    MusicDirector director(Bank(), *_root);
    EXPECT_EQ(director.PlaylistTrackCount(), 0);
    EXPECT_FALSE(director.ThemeReady(0));
    director.StartRendering();
    director.WaitForRendering();
    for (int i = 0; i < 4; ++i) {
        director.Pump();
    }
    // The folder's presence alone does not switch to a playlist: four pumps make theme 0 ready as
    // in a run without it.
    EXPECT_TRUE(director.ThemeReady(0));
    Play(director, MusicMode::Menu, 2);
    EXPECT_EQ(director.PlayingTheme(), 0);
    std::filesystem::remove_all(folder);
}

TEST_F(MusicDirectorTest, APlaylistPlaysInNameOrderFromItsFirstTrackAndWraps) {
    // 2205 samples at 22050 Hz last 0.1 s, short enough for several tracks to end within the test.
    auto clip = [](std::string name) {
        return AudioClip::Create(std::move(name), std::vector<float>(2205, 0.1f), 22050);
    };
    // The clips are handed over unsorted and the playlist puts them in name order. The last
    // argument, 4, is larger than the list, yet the first track is a valid index, 1. No director
    // exists here, so the source called MusicPlaylist is this playlist's own.
    MusicPlaylist playlist(*_root, {clip("c"), clip("a"), clip("b")}, 4);
    EXPECT_EQ(playlist.Next(), 1);
    EXPECT_EQ(playlist.Tracks()[1]->Name(), "b");
    playlist.Update(0.1f, MusicMode::Menu, 1.0f, 1.0f, 22000.0f);
    EXPECT_TRUE(playlist.IsPlaying());
    // The volume fades in: 0.1 s has brought it to 0.05.
    EXPECT_FLOAT_EQ(playlist.Volume(), 0.05f);
    // Next already points past the track that has just started.
    EXPECT_EQ(playlist.Next(), 2);
    EXPECT_EQ(Source("MusicPlaylist").Clip()->Name(), "b");
    // Tracks of 0.1 s end within a few frames and the next follows, wrapping to the first.
    std::vector<std::string> order{"b"};
    // The limit of 30 frames keeps the test from hanging if a track does not follow.
    for (int i = 0; i < 30 && order.size() < 4; ++i) {
        Frames(1);
        playlist.Update(1.0f / 60.0f, MusicMode::Menu, 1.0f, 1.0f, 22000.0f);
        // Notes a track only when the clip changes, so one that lasts several frames is listed
        // once.
        if (Source("MusicPlaylist").Clip()->Name() != order.back()) {
            order.push_back(Source("MusicPlaylist").Clip()->Name());
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a", "b"}));
    // A third argument of 0 silences the playlist within one update, without fading.
    playlist.Update(0.1f, MusicMode::Menu, 0.0f, 1.0f, 22000.0f);
    EXPECT_FALSE(playlist.IsPlaying());
    EXPECT_EQ(playlist.Volume(), 0.0f);
    EXPECT_EQ(MusicPlaylist::NextIndex(0, 10), 1);
    EXPECT_EQ(MusicPlaylist::NextIndex(9, 10), 0);
    // An empty list has no next track, which -1 expresses; a plain remainder would divide by zero.
    EXPECT_EQ(MusicPlaylist::NextIndex(0, 0), -1);
}

// True once all nine layers have clips. The shop loop is asked for separately, because ThemeReady
// does not cover it.
bool AllLayersMade(const MusicDirector& director) {
    return director.ThemeReady(0) && director.ThemeReady(1) && director.LayerClip(0, MusicLayer::Shop) != nullptr;
}

TEST_F(MusicDirectorTest, WithoutThreadsTheThemesAreRenderedInSlicesWithTheThreadsSamples) {
    // The reference is rendered before threads are ruled out below, as it needs its worker.
    MusicDirector threaded(Bank(), *_root);
    threaded.StartRendering();
    threaded.WaitForRendering();
    test::PumpUntil([&] { threaded.Pump(); }, [&] { return AllLayersMade(threaded); });

    // Applies until the end of the test, so it must be in place before the second director starts
    // rendering.
    const test::MainThreadOnly mainThread;
    MusicDirector sliced(Bank(), *_root);
    sliced.StartRendering();
    const test::Pumped pumped = test::PumpUntil([&] { sliced.Pump(); }, [&] { return AllLayersMade(sliced); });
    // The first director's worker has finished by now, so any thread of this name would belong to
    // the sliced one.
    EXPECT_EQ(test::ThreadsNamed("TarvikMusicSynth"), 0);
    ASSERT_TRUE(AllLayersMade(sliced));
    // Nine layers at one a frame would take nine frames; needing more shows that single layers
    // were spread over several.
    EXPECT_GT(pumped.Frames, 9);
    // Printed for information and not checked, since the time depends on the machine.
    std::cout << fmt::format("music sliced: {} frames, longest pump {:.2f} ms\n", pumped.Frames, pumped.WorstMs);

    // Clips are fetched through LayerClip because both directors put sources with the same names
    // under _root, which Source could not tell apart. Equal samples show that cutting the work
    // into slices does not alter the sound.
    for (int theme = 0; theme < MusicDirector::Themes; ++theme) {
        for (int layer = 0; layer < MusicLayerCount; ++layer) {
            auto which = static_cast<MusicLayer>(layer);
            EXPECT_TRUE(test::SameSamples(sliced.LayerClip(theme, which), threaded.LayerClip(theme, which)))
                << MusicLayerName(which) << " " << theme;
        }
    }
}

}  // namespace
}  // namespace tarvik
