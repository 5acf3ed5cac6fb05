/*
 * Plays audio sources placed on scene objects and checks the mixer's clock, the source state and
 * the mixed samples. Exactly one thing moves the clock at a time: the frame loop when no device is
 * open, the device's own thread when one is, and Capture calls while capturing. A 1/60 s frame is
 * 800 samples at 48000 Hz, and most expected numbers follow from that. A source's own state
 * answers at once, whereas its changes reach the mixer later, which matters for how long clips
 * live. Constant tones make the output level equal to the tone times its gains.
 */
#include "host/audio/audio_source.h"

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/audio/audio.h"
#include "host/audio/audio_clip.h"
#include "host/audio/audio_listener.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

// Sources on scene objects, with no sound device: the mixer runs on the frame clock.
class AudioSourceTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Audio::Reset();
        Time::SetFixedStep(true);
    }
    void TearDown() override {
        // Clearing the scene destroys the sources, which stops their voices, so it comes before
        // the mixer is reset.
        Scene::Clear();
        Audio::Reset();
        Time::SetFixedStep(false);
        HostTest::TearDown();
    }

    // The scene object owns the returned source, so the reference holds until that object is
    // destroyed or the scene is cleared. The name matters beyond the scene: the busy-voices
    // warning quotes it.
    AudioSource& MakeSource(const std::string& name, std::shared_ptr<const AudioClip> clip) {
        SceneObject& object = Scene::Create(name);
        auto& source = object.Add<AudioSource>();
        source.SetClip(std::move(clip));
        return source;
    }

    // Every sample has the same value, so resampling from 22050 Hz to the output rate leaves the
    // level alone. The length is cut to whole samples: 0.5 s at 22050 Hz gives 11025.
    static std::shared_ptr<const AudioClip> Tone(double seconds, float value = 0.5f, int rate = 22050) {
        return AudioClip::Create("tone", std::vector<float>(static_cast<std::size_t>(seconds * rate), value), rate);
    }
};

TEST_F(AudioSourceTest, TheFrameClockRunsWithoutADeviceWhateverTheTimeScale) {
    Time::SetScale(0.0f);
    Frames(60);
    // 60 frames of 800 samples are 48000, exactly one second, although the time scale is zero.
    EXPECT_EQ(Audio::Engine().ClockSamples(), 60 * 800);
    EXPECT_DOUBLE_EQ(Audio::Clock(), 1.0);
    EXPECT_FALSE(Audio::DeviceOpen());
}

TEST_F(AudioSourceTest, NoSoundCardGivesOneClearLineAndTheGameRunsSilent) {
    // An output that cannot exist, whatever this machine has.
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "tarvik-no-such-device", 1);
    ::testing::internal::CaptureStderr();
    // Both variables are set just for this call and removed straight after it, so later tests
    // choose their driver as usual.
    bool opened = Audio::OpenDevice();
    std::string printed = ::testing::internal::GetCapturedStderr();
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("AUDIODEV");
    EXPECT_FALSE(opened);
    EXPECT_FALSE(Audio::DeviceOpen());
    // Whatever the sound libraries print themselves must be kept off stderr; the failure shows as
    // the single log line below.
    EXPECT_EQ(printed, "");
    ASSERT_EQ(Logged.size(), 1u);
    EXPECT_EQ(Logged[0].first, LogLevel::Warning);
    EXPECT_TRUE(Logged[0].second.starts_with("Audio: no sound output (")) << Logged[0].second;
    EXPECT_TRUE(Logged[0].second.ends_with("); the game runs silent")) << Logged[0].second;
    // After the failed opening the frame clock goes on driving the mixer, so sources still advance
    // and end.
    Frames(6);
    EXPECT_EQ(Audio::Engine().ClockSamples(), 6 * 800);
}

// Waits in real time until the device's thread has moved the audio clock past `seconds`.
bool ClockPasses(double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (Audio::Clock() <= seconds) {
        // Gives up after three seconds, so a device thread that has stalled fails the test instead
        // of hanging it.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST_F(AudioSourceTest, TheDeviceThreadMixesWhileTheMainThreadPostsAndCaptureTakesOver) {
    // A device that plays into nothing, but from its own thread at the pace of real time.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool opened = Audio::OpenDevice();
    ::unsetenv("SDL_AUDIODRIVER");
    if (!opened) {
        GTEST_SKIP() << "no silent sound driver in this SDL";
    }
    AudioSource& source = MakeSource("loop", Tone(1.0));
    source.SetLoop(true);
    source.Play();
    // No frame is stepped before this, so the clock can have moved only through the device's
    // thread.
    ASSERT_TRUE(ClockPasses(0.05));
    // Far more changes than the command queue holds: the main thread drains it with the device locked out.
    for (int i = 0; i < 5000; ++i) {
        source.SetVolume(i % 2 == 0 ? 0.25f : 0.5f);
    }
    Frames(2);
    EXPECT_TRUE(source.IsPlaying());

    ASSERT_TRUE(Audio::StartCapture());
    // Capture has taken the clock from the device: 60 ms of real time would have been about 2880
    // samples, yet the position must not change.
    std::int64_t held = Audio::Engine().ClockSamples();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(Audio::Engine().ClockSamples(), held);
    // Room for one frame of 800 samples in interleaved channels, left first.
    std::vector<float> out(std::size_t{800} * Audio::Channels);
    ASSERT_TRUE(Audio::Capture(out));
    EXPECT_EQ(Audio::Engine().ClockSamples(), held + 800);
    // Index 1598 is the left sample of the last of the 800 frames. The loop above ends with i =
    // 4999, an odd number, so 0.5 is the volume in force.
    EXPECT_NEAR(out[std::size_t{799} * 2], 0.25f, 1e-4f);  // the last volume, 0.5, on a tone at 0.5
    Audio::StopCapture();
    // Once capture ends, the device's thread moves the clock again without any frame being
    // stepped.
    EXPECT_TRUE(ClockPasses(Audio::Clock() + 0.05));

    source.Stop();
    Audio::CloseDevice();
    EXPECT_FALSE(Audio::DeviceOpen());
    std::int64_t closed = Audio::Engine().ClockSamples();
    // With the device closed the clock returns to the frame loop and continues from where it
    // stood, 800 samples a frame.
    Frames(1);
    EXPECT_EQ(Audio::Engine().ClockSamples(), closed + 800);
}

TEST_F(AudioSourceTest, PlayingCoversDelayedScheduledAndPausedStartsUntilTheEnd) {
    auto clip = Tone(0.5);
    AudioSource& now = MakeSource("now", clip);
    AudioSource& delayed = MakeSource("delayed", clip);
    AudioSource& scheduled = MakeSource("scheduled", clip);
    now.Play();
    // With half-second clips the three sources cover 0 to 0.5 s, 1.0 to 1.5 s and 2.0 to 2.5 s;
    // each counts as playing from its call on, even while it waits for its start.
    delayed.PlayDelayed(1.0);
    scheduled.PlayAt(Audio::Clock() + 2.0);
    EXPECT_TRUE(now.IsPlaying());
    EXPECT_TRUE(delayed.IsPlaying());
    EXPECT_TRUE(scheduled.IsPlaying());

    Audio::SetListenerPaused(true);
    // These two seconds must not count towards the delayed or scheduled start. If they did, the
    // second source would already be over at the check after the next 33 frames.
    Frames(120);
    EXPECT_TRUE(now.IsPlaying());
    EXPECT_DOUBLE_EQ(now.Time(), 0.0);
    Audio::SetListenerPaused(false);

    Frames(33);  // 0.55 s
    EXPECT_FALSE(now.IsPlaying());
    EXPECT_TRUE(delayed.IsPlaying());
    Frames(60);  // 1.55 s
    EXPECT_FALSE(delayed.IsPlaying());
    EXPECT_TRUE(scheduled.IsPlaying());
    scheduled.Stop();  // cancels the start still waiting
    EXPECT_FALSE(scheduled.IsPlaying());
    Frames(60);
    EXPECT_FALSE(scheduled.IsPlaying());
}

TEST_F(AudioSourceTest, TimeIsReadableAndSettable) {
    AudioSource& source = MakeSource("music", Tone(4.0));
    source.SetTime(1.5);  // while stopped: where the next start begins
    EXPECT_DOUBLE_EQ(source.Time(), 1.5);
    source.Play();
    EXPECT_DOUBLE_EQ(source.Time(), 1.5);
    // 30 frames are half a second, taking the position from 1.5 to 2.0.
    Frames(30);
    EXPECT_NEAR(source.Time(), 2.0, 1e-9);
    // On a playing source the new position can be read at once, before any frame has passed it to
    // the mixer.
    source.SetTime(3.0);
    EXPECT_DOUBLE_EQ(source.Time(), 3.0);
    source.SetPitch(2.0f);
    // 15 frames are 0.25 s, and at double pitch the position moves by 0.5 s.
    Frames(15);
    EXPECT_NEAR(source.Time(), 3.5, 1e-9);
    // Stopping rewinds but keeps the pitch, so the 0.1 s played below covers 0.2 s of the clip.
    source.Stop();
    EXPECT_DOUBLE_EQ(source.Time(), 0.0);
    source.Play();
    Frames(6);
    EXPECT_NEAR(source.Time(), 0.2, 1e-9);
}

TEST_F(AudioSourceTest, PositionsComeFromTheTransformsOfSourceAndListener) {
    SceneObject& ears = Scene::Create("Camera");
    ears.Add<AudioListener>();
    ears.Transform().SetPosition({10.0f, 0.0f, 0.0f});
    // Made at the output rate with samples of 1.0, so what comes out is the gain itself.
    AudioSource& source = MakeSource("shot", Tone(2.0, 1.0f, Audio::OutputRate));
    source.SetSpatialBlend(1.0f);
    // Inside this distance the source is at full level; beyond it the level falls as minimum over
    // distance. At 12 m that is 6 / 12 = 0.5, and at 24 m it is 6 / 24 = 0.25.
    source.SetMinDistance(6.0f);
    source.SetMaxDistance(120.0f);
    source.Object().Transform().SetPosition({22.0f, 0.0f, 0.0f});  // 12 m to the listener's right
    source.Play();
    Audio::StartCapture();
    Frames(1);
    std::vector<float> out(static_cast<std::size_t>(Audio::CaptureFrameLength() * Audio::Channels));
    ASSERT_TRUE(Audio::Capture(out));
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);

    // Turned around, the sound comes from the left; moved away, it falls off.
    ears.Transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    source.Object().Transform().SetPosition({34.0f, 0.0f, 0.0f});
    Frames(1);
    ASSERT_TRUE(Audio::Capture(out));
    // The first capture after the move is discarded: the check reads the very first sample of a
    // buffer, so the new position is given one full frame to take effect.
    Frames(1);
    ASSERT_TRUE(Audio::Capture(out));
    EXPECT_NEAR(out[0], 0.25f, 1e-6f);
    EXPECT_NEAR(out[1], 0.0f, 1e-6f);
}

TEST_F(AudioSourceTest, CapturePullsExactlyEachFrameStep) {
    AudioSource& source = MakeSource("loop", Tone(1.0));
    source.SetLoop(true);
    source.Play();
    ASSERT_TRUE(Audio::StartCapture());
    std::int64_t before = Audio::Engine().ClockSamples();
    Time::SetCaptureStep(1.0f / 30.0f);
    Frames(3);
    EXPECT_EQ(Audio::Engine().ClockSamples(), before);  // only the recorder moves the mix now
    // 48000 / 30 = 1600 samples for a step of 1/30 s.
    EXPECT_EQ(Audio::CaptureFrameLength(), 1600);

    // A step that is no whole number of samples adds up without drift.
    Time::SetCaptureStep(0.0123f);
    std::int64_t pulled = 0;
    std::vector<float> out;
    for (int frame = 0; frame < 100; ++frame) {
        Frames(1);
        // Asked again for every frame because the length varies: 0.0123 s is 590.4 samples, so
        // whole lengths must alternate to reach 59040 after 100 frames.
        out.resize(static_cast<std::size_t>(Audio::CaptureFrameLength()) * Audio::Channels);
        ASSERT_TRUE(Audio::Capture(out));
        pulled += Audio::CaptureFrameLength();
    }
    EXPECT_NEAR(static_cast<double>(pulled), 100 * 0.0123f * 48000.0, 1.0);
    EXPECT_EQ(Audio::Engine().ClockSamples(), before + pulled);
    // By now more than 48000 samples have been pulled from a one-second clip, so a level of 0.5
    // also shows that the loop wrapped.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    Time::SetCaptureStep(std::nullopt);

    Audio::StopCapture();
    EXPECT_FALSE(Audio::Capture(out));
    Frames(1);
    EXPECT_EQ(Audio::Engine().ClockSamples(), before + pulled + 800);
}

TEST_F(AudioSourceTest, AllVoicesBusyDropsTheStartWithOneWarning) {
    auto clip = Tone(5.0);
    std::vector<AudioSource*> sources;
    // Two more sources than voices: numbers 0 to 31 get one, 32 and 33 do not. The second refusal
    // is silent, so a burst of starts does not flood the log.
    for (int i = 0; i < Mixer::VoiceCount + 2; ++i) {
        sources.push_back(&MakeSource("voice" + std::to_string(i), clip));
        sources.back()->Play();
    }
    for (int i = 0; i < Mixer::VoiceCount; ++i) {
        EXPECT_TRUE(sources[static_cast<std::size_t>(i)]->IsPlaying());
    }
    EXPECT_FALSE(sources[Mixer::VoiceCount]->IsPlaying());
    EXPECT_FALSE(sources[Mixer::VoiceCount + 1]->IsPlaying());
    auto warnings = [this] {
        return std::count_if(Logged.begin(), Logged.end(),
                             [](const auto& line) { return line.first == LogLevel::Warning; });
    };
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "Audio: all 32 voices are busy; \"voice32\" was not started"));

    // The voice can be taken again directly after Stop, with no frame in between.
    sources[0]->Stop();
    sources[Mixer::VoiceCount]->Play();
    EXPECT_TRUE(sources[Mixer::VoiceCount]->IsPlaying());
}

TEST_F(AudioSourceTest, AClipLetGoWhilePlayingLivesUntilTheMixerIsDoneWithIt) {
    std::weak_ptr<const AudioClip> watched;
    AudioSource& source = MakeSource("sting", nullptr);
    {
        // This reference ends with the block, leaving the source and, once it plays, the mixer as
        // the holders.
        auto clip = Tone(3.0);
        watched = clip;
        source.SetClip(clip);
    }
    source.Play();
    Frames(2);
    // The source stops and lets go here, but the mixer may still read the samples until it
    // receives the stop in the next frame; freeing the clip now would leave it reading dead
    // memory.
    source.SetClip(nullptr);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(watched.expired());  // the stop has not reached the mixer yet
    Frames(1);
    EXPECT_TRUE(watched.expired());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStops) {
    auto clip = Tone(3.0);
    AudioSource& source = MakeSource("loop", clip);
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    // A disabled source ignores Play, and enabling it does not start it: it takes the new call
    // below.
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    source.SetEnabled(true);
    source.Play();
    source.Object().Destroy();
    Frames(1);
    // Every voice is free again.
    std::vector<AudioSource*> sources;
    // Fills every voice, so a single one leaked by the disabled or destroyed source would make the
    // last start fail.
    for (int i = 0; i < Mixer::VoiceCount; ++i) {
        sources.push_back(&MakeSource("voice", clip));
        sources.back()->Play();
        EXPECT_TRUE(sources.back()->IsPlaying());
    }
}

TEST_F(AudioSourceTest, SettingsAreClampedToTheirRanges) {
    AudioSource& source = MakeSource("clamped", nullptr);
    source.SetPitch(10.0f);
    EXPECT_EQ(source.Pitch(), Mixer::MaxPitch);
    // Zero is raised to the lowest pitch, so a playing source cannot stand still in its clip.
    source.SetPitch(0.0f);
    EXPECT_EQ(source.Pitch(), Mixer::MinPitch);
    source.SetVolume(-1.0f);
    EXPECT_EQ(source.Volume(), 0.0f);
    source.SetPan(3.0f);
    EXPECT_EQ(source.Pan(), 1.0f);
    source.SetLowPassCutoff(50000.0f);
    EXPECT_EQ(source.LowPassCutoff(), Mixer::OpenCutoff);
    // NaN needs its own handling: comparisons with it are false, so a plain clamp would let it
    // through to the mixer.
    source.SetSpatialBlend(std::nanf(""));
    EXPECT_EQ(source.SpatialBlend(), 0.0f);
    source.Play();  // no clip: nothing happens
    EXPECT_FALSE(source.IsPlaying());
    Audio::SetListenerVolume(2.0f);
    EXPECT_EQ(Audio::ListenerVolume(), 1.0f);
}

}  // namespace
}  // namespace tarvik
