/*
 * Plays short synthetic clips through a mixer and checks the rendered samples, often down to the
 * exact frame. The clip's shape decides what the output reveals: a constant shows the gain, a ramp
 * shows the read position, a sine shows what the filter does. The tests post commands such as a
 * start, a seek or new settings, then render, since rendering is what moves the clock and the
 * voices; positions, ended generations and the applied serial are read afterwards. Start receives
 * the clip by reference, so each test holds the shared pointer until its last render.
 */
#include "host/audio/mixer.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "host/audio/audio_clip.h"

namespace tarvik {
namespace {

// Start times are written as a sample count divided by this rate, so 1001.0 / Rate seconds means
// exactly frame 1001.
constexpr int Rate = 48000;

// Every sample is equal, so the output is value times gain wherever the voice happens to read.
std::shared_ptr<const AudioClip> Constant(float value, std::size_t samples, int rate = Rate) {
    return AudioClip::Create("constant", std::vector<float>(samples, value), rate);
}

// Sample i holds step * i, so dividing an output sample by step gives back the clip position it
// was read from. The steps used here are powers of two, which keeps the stored values exact.
std::shared_ptr<const AudioClip> Ramp(std::size_t samples, int rate, float step) {
    std::vector<float> data(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        data[i] = step * static_cast<float>(i);
    }
    return AudioClip::Create("ramp", std::move(data), rate);
}

std::shared_ptr<const AudioClip> Sine(float hertz, double seconds, float amplitude = 0.5f) {
    auto samples = static_cast<std::size_t>(seconds * Rate);
    std::vector<float> data(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        // The phase is computed from i in double each time, so no rounding error builds up along
        // the clip.
        data[i] =
            amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / Rate));
    }
    return AudioClip::Create("sine", std::move(data), Rate);
}

// Renders `frames` sample frames in blocks of `block` and returns them interleaved.
std::vector<float> RenderFrames(Mixer& mixer, int frames, int block = 512) {
    std::vector<float> out(static_cast<std::size_t>(frames * Mixer::Channels));
    for (int done = 0; done < frames; done += block) {
        // The last block is cut to what remains: 1000 frames in blocks of 512 render as 512 and
        // 488. Block size matters to callers, because a settings change glides over one block.
        int count = std::min(block, frames - done);
        mixer.Render(std::span<float>(out.data() + static_cast<std::ptrdiff_t>(done) * Mixer::Channels,
                                      static_cast<std::size_t>(count * 2)));
    }
    return out;
}

// Returns a frame index, not an index into the vector: frame n has its left sample at 2n and its
// right at 2n + 1. Either channel counts as sound, and -1 means that all of it is silent.
int FirstSounding(const std::vector<float>& out) {
    for (std::size_t i = 0; i < out.size(); i += 2) {
        if (out[i] != 0.0f || out[i + 1] != 0.0f) {
            return static_cast<int>(i / 2);
        }
    }
    return -1;
}

// Peak of the left channel from `from` on.
float Peak(const std::vector<float>& out, int from) {
    float peak = 0.0f;
    // `from` counts frames. Starting beyond the end skips the loop and returns 0.
    for (std::size_t i = static_cast<std::size_t>(from) * 2; i < out.size(); i += 2) {
        peak = std::max(peak, std::abs(out[i]));
    }
    return peak;
}

// The tests count on default settings passing a clip through unchanged: 0.5 in gives 0.5 out on
// both channels.
Mixer::VoiceSettings Flat() {
    return {};
}

TEST(Mixer, StartsOnTheExactSample) {
    struct Case {
        const char* Name;
        Mixer::StartTime When;
        int PrimeFrames;  // rendered before the start is posted
        int Expected;
    };
    // Now and After count from the moment of posting, At from the mixer's clock. With 300 frames
    // already rendered, At(1777) is due 1477 frames into the output, which is offset 477 of the
    // third 500-frame block.
    const Case cases[] = {
        {"now", Mixer::StartTime::Now(), 300, 0},
        {"after a delay", Mixer::StartTime::After(1001.0 / Rate), 300, 1001},
        {"at a clock time across blocks", Mixer::StartTime::At(1777.0 / Rate), 300, 1777 - 300},
        {"at a clock time already past", Mixer::StartTime::At(100.0 / Rate), 300, 0},
        {"at the block's first sample", Mixer::StartTime::At(1024.0 / Rate), 512, 512},
    };
    auto clip = Constant(0.5f, 4000);
    for (const Case& c : cases) {
        Mixer mixer(Rate);
        RenderFrames(mixer, c.PrimeFrames, c.PrimeFrames);
        mixer.Start(0, *clip, Flat(), 0.0, c.When, 1);
        std::vector<float> out = RenderFrames(mixer, 3000, 500);
        EXPECT_EQ(FirstSounding(out), c.Expected) << c.Name;
        // An exact match on the first sounding frame rules out a fade-in: the voice begins at full
        // gain.
        EXPECT_EQ(out[static_cast<std::size_t>(c.Expected) * 2], 0.5f) << c.Name;
    }
}

TEST(Mixer, StopCancelsAPendingStartAndPublishesTheEnd) {
    Mixer mixer(Rate);
    auto clip = Constant(0.5f, 4000);
    // 0.1 s is 4800 frames. After the 1000 rendered next, 3800 are still to go, so the 8000
    // rendered after the stop would expose a start that survived it.
    mixer.Start(3, *clip, Flat(), 0.0, Mixer::StartTime::After(0.1), 7);
    RenderFrames(mixer, 1000);
    EXPECT_EQ(mixer.EndedGeneration(3), 0u);
    std::uint64_t serial = mixer.Stop(3);
    std::vector<float> out = RenderFrames(mixer, 8000);
    EXPECT_EQ(FirstSounding(out), -1);
    // The generation given to Start comes back as ended even though the voice never sounded.
    EXPECT_EQ(mixer.EndedGeneration(3), 7u);
    EXPECT_GE(mixer.AppliedSerial(), serial);
}

TEST(Mixer, ResamplesByPitchAndClipRate) {
    struct Case {
        float Pitch;
        int ClipRate;
        double Expected;  // clip samples advanced per output sample
    };
    // Expected is the clamped pitch times clip rate over output rate, for example 1.5 * 22050 /
    // 48000 = 0.6890625.
    const Case cases[] = {
        {1.0f, Rate, 1.0},
        {2.0f, Rate, 2.0},
        {0.5f, Rate, 0.5},
        {1.0f, 24000, 0.5},
        {1.5f, 22050, 1.5 * 22050.0 / Rate},
        {0.1f, Rate, 0.1},
        {3.2f, Rate, 3.2},
        {0.01f, Rate, 0.1},  // clamped to the lowest pitch
        {9.0f, Rate, 3.2},   // and to the highest
    };
    const float slope = 1.0f / 65536.0f;
    for (const Case& c : cases) {
        Mixer mixer(Rate);
        // 20000 samples are enough for the fastest case, which reads up to 3.2 * 1999 = 6396.8.
        // The ramp tops out near 0.31, so the output limit of 1 cannot distort the reading.
        auto clip = Ramp(20000, c.ClipRate, slope);
        Mixer::VoiceSettings settings;
        settings.Pitch = c.Pitch;
        mixer.Start(0, *clip, settings, 0.0, Mixer::StartTime::Now(), 1);
        std::vector<float> out = RenderFrames(mixer, 2000);
        // Linear interpolation reproduces a ramp exactly, so each output sample tells where the voice read.
        for (int n : {1, 17, 999, 1999}) {
            EXPECT_NEAR(out[static_cast<std::size_t>(n) * 2] / slope, c.Expected * n, 1e-3)
                << "pitch " << c.Pitch << " rate " << c.ClipRate << " sample " << n;
        }
    }
}

TEST(Mixer, OneShotEndsWhenTheClipIsUsedUpAndLoopsWrap) {
    Mixer mixer(Rate);
    auto clip = Constant(0.25f, 1000);
    Mixer::VoiceSettings fast;
    fast.Pitch = 2.0f;
    mixer.Start(0, *clip, fast, 0.0, Mixer::StartTime::Now(), 1);
    Mixer::VoiceSettings looping;
    looping.Loop = true;
    mixer.Start(1, *clip, looping, 0.0, Mixer::StartTime::Now(), 2);
    std::vector<float> out = RenderFrames(mixer, 2600);
    // At pitch 2, frame 499 reads clip sample 998, and frame 500 would need sample 1000, one past
    // the end.
    EXPECT_FLOAT_EQ(out[std::size_t{499} * 2], 0.5f);   // both voices
    EXPECT_FLOAT_EQ(out[std::size_t{500} * 2], 0.25f);  // the one at pitch 2 ran out after 500 samples
    EXPECT_FLOAT_EQ(out[std::size_t{2599} * 2], 0.25f);
    EXPECT_EQ(mixer.EndedGeneration(0), 1u);
    EXPECT_EQ(mixer.EndedGeneration(1), 0u);
    // 2600 frames through a 1000-sample loop leave the position at 600, while the voice that ended
    // reports 0.
    EXPECT_DOUBLE_EQ(mixer.Position(1), 600.0);
    EXPECT_DOUBLE_EQ(mixer.Position(0), 0.0);
}

TEST(Mixer, SeekMovesTheReadPosition) {
    Mixer mixer(Rate);
    auto clip = Ramp(4000, Rate, 1.0f / 8192.0f);
    mixer.Start(0, *clip, Flat(), 250.0, Mixer::StartTime::Now(), 1);
    std::vector<float> first = RenderFrames(mixer, 100, 100);
    EXPECT_FLOAT_EQ(first[0], 250.0f / 8192.0f);
    EXPECT_DOUBLE_EQ(mixer.Position(0), 350.0);
    mixer.Seek(0, 3000.0);
    std::vector<float> second = RenderFrames(mixer, 100, 100);
    EXPECT_FLOAT_EQ(second[0], 3000.0f / 8192.0f);
    // Past the end of a one-shot that then loops: it wraps instead of reading beyond the clip.
    mixer.Seek(0, 5000.0);
    Mixer::VoiceSettings looping;
    looping.Loop = true;
    // Both commands are posted before the next render, so the voice already loops when it reads:
    // 5000 in a 4000-sample clip wraps to 1000.
    mixer.Configure(0, looping);
    std::vector<float> wrapped = RenderFrames(mixer, 10, 10);
    EXPECT_FLOAT_EQ(wrapped[0], 1000.0f / 8192.0f);
    // Looping has to be off again first, or 9000 would wrap to 1000 and the voice would play on.
    mixer.Configure(0, Flat());
    mixer.Seek(0, 9000.0);  // past the end of a one-shot: it ends
    RenderFrames(mixer, 10, 10);
    EXPECT_EQ(mixer.EndedGeneration(0), 1u);
}

TEST(Mixer, ListenerPauseFreezesTheClockAndAllButIgnoringVoices) {
    Mixer mixer(Rate);
    auto clip = Ramp(20000, Rate, 1.0f / 65536.0f);
    mixer.Start(0, *clip, Flat(), 0.0, Mixer::StartTime::Now(), 1);
    Mixer::VoiceSettings ignoring;
    ignoring.IgnorePause = true;
    mixer.Start(1, *clip, ignoring, 0.0, Mixer::StartTime::Now(), 2);
    mixer.Start(2, *clip, Flat(), 0.0, Mixer::StartTime::After(2000.0 / Rate), 3);
    RenderFrames(mixer, 1000);
    Mixer::ListenerSettings listener;
    listener.Paused = true;
    mixer.SetListener(listener);
    // The clock and voice 0 stay at 1000 during these 3000 paused frames, while voice 1 reads on
    // to 4000.
    RenderFrames(mixer, 3000);
    EXPECT_EQ(mixer.ClockSamples(), 1000);
    EXPECT_DOUBLE_EQ(mixer.Position(0), 1000.0);
    EXPECT_DOUBLE_EQ(mixer.Position(1), 4000.0);
    EXPECT_EQ(mixer.EndedGeneration(2), 0u);  // its countdown waits too
    listener.Paused = false;
    mixer.SetListener(listener);
    std::vector<float> out = RenderFrames(mixer, 1500);
    EXPECT_EQ(mixer.ClockSamples(), 2500);
    EXPECT_DOUBLE_EQ(mixer.Position(0), 2500.0);
    // Voice 2 starts 2000 clock samples after it was posted, 1000 of them after the pause.
    for (int n : {0, 999, 1000, 1001, 1499}) {
        // The sum of the three read positions. Voice 2's first sample, at n = 1000, is the ramp's
        // zero, so n = 1001 is the first frame where it shows.
        float expected = static_cast<float>((1000 + n) + (4000 + n) + std::max(0, n - 1000)) / 65536.0f;
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(n) * 2], expected) << n;
    }
    EXPECT_DOUBLE_EQ(mixer.Clock(), 2500.0 / Rate);
}

TEST(Mixer, SpatialGainFollowsDistanceSideAndBlend) {
    struct Case {
        const char* Name;
        glm::vec3 Position;
        float Blend;
        float Min;
        float Max;
        float Left;
        float Right;
    };
    // Past the minimum the gain is minimum over distance, held from the maximum on: 6 / 12 = 0.5
    // and 6 / 120 = 0.05. Blend mixes this with flat playback, so half blended on the right gives
    // 0.5 * 1 + 0.5 * 0 = 0.5 left and 0.5 * 1 + 0.5 * 0.5 = 0.75 right.
    const Case cases[] = {
        {"inside the minimum distance", {0, 0, 2}, 1.0f, 6.0f, 120.0f, 1.0f, 1.0f},
        {"at twice the minimum", {0, 0, 12}, 1.0f, 6.0f, 120.0f, 0.5f, 0.5f},
        {"at the maximum", {0, 0, 120}, 1.0f, 6.0f, 120.0f, 0.05f, 0.05f},
        {"constant past the maximum", {0, 0, 900}, 1.0f, 6.0f, 120.0f, 0.05f, 0.05f},
        {"to the right", {12, 0, 0}, 1.0f, 6.0f, 120.0f, 0.0f, 0.5f},
        {"to the left", {-12, 0, 0}, 1.0f, 6.0f, 120.0f, 0.5f, 0.0f},
        {"half blended", {12, 0, 0}, 0.5f, 6.0f, 120.0f, 0.5f, 0.75f},
        {"flat ignores the position", {500, 0, 0}, 0.0f, 6.0f, 120.0f, 1.0f, 1.0f},
        {"a maximum below the minimum", {0, 0, 50}, 1.0f, 10.0f, 5.0f, 1.0f, 1.0f},
    };
    auto clip = Constant(1.0f, 1000);
    for (const Case& c : cases) {
        Mixer mixer(Rate);
        Mixer::ListenerSettings listener;
        // The listener stands away from the origin, so gains computed from absolute positions
        // would fail the cases.
        listener.Position = {3, 1, -4};
        mixer.SetListener(listener);
        Mixer::VoiceSettings settings;
        settings.Position = listener.Position + c.Position;
        settings.SpatialBlend = c.Blend;
        settings.MinDistance = c.Min;
        settings.MaxDistance = c.Max;
        mixer.Start(0, *clip, settings, 0.0, Mixer::StartTime::Now(), 1);
        std::vector<float> out = RenderFrames(mixer, 64);
        // This is the voice's very first frame, so a new voice must begin at its spatial gain
        // instead of gliding to it.
        EXPECT_NEAR(out[0], c.Left, 1e-6f) << c.Name;
        EXPECT_NEAR(out[1], c.Right, 1e-6f) << c.Name;
    }
}

TEST(Mixer, PanVolumeListenerVolumeAndClamp) {
    struct Case {
        float Pan;
        float Volume;
        float ListenerVolume;
        float Left;
        float Right;
    };
    // Pan lowers only the far side: 0.5 leaves the right at 0.4 and scales the left to 0.4 * (1 -
    // 0.5) = 0.2. Voice and listener volume multiply.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, 0.4f, 0.4f}, {-1.0f, 1.0f, 1.0f, 0.4f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f, 0.4f},
        {0.5f, 1.0f, 1.0f, 0.2f, 0.4f}, {0.0f, 0.5f, 1.0f, 0.2f, 0.2f},  {0.0f, 1.0f, 0.25f, 0.1f, 0.1f},
        {0.0f, 7.0f, 1.0f, 0.4f, 0.4f},  // a volume above 1 counts as 1
    };
    auto clip = Constant(0.4f, 1000);
    for (const Case& c : cases) {
        Mixer mixer(Rate);
        Mixer::ListenerSettings listener;
        listener.Volume = c.ListenerVolume;
        mixer.SetListener(listener);
        Mixer::VoiceSettings settings;
        settings.Pan = c.Pan;
        settings.Volume = c.Volume;
        mixer.Start(0, *clip, settings, 0.0, Mixer::StartTime::Now(), 1);
        std::vector<float> out = RenderFrames(mixer, 16);
        EXPECT_FLOAT_EQ(out[0], c.Left) << "pan " << c.Pan;
        EXPECT_FLOAT_EQ(out[1], c.Right) << "pan " << c.Pan;
    }

    // No single voice exceeds 1 here, so only a limit on the sum gives the expected values. The
    // 100-frame delay lets one render show both ends: three voices of 0.8 first, then five of -0.9
    // added.
    Mixer loud(Rate);
    auto positive = Constant(0.8f, 1000);
    auto negative = Constant(-0.9f, 1000);
    for (int voice = 0; voice < 3; ++voice) {
        loud.Start(voice, *positive, Flat(), 0.0, Mixer::StartTime::Now(), 1);
    }
    loud.Start(3, *negative, Flat(), 0.0, Mixer::StartTime::After(100.0 / Rate), 1);
    loud.Start(4, *negative, Flat(), 0.0, Mixer::StartTime::After(100.0 / Rate), 1);
    loud.Start(5, *negative, Flat(), 0.0, Mixer::StartTime::After(100.0 / Rate), 1);
    loud.Start(6, *negative, Flat(), 0.0, Mixer::StartTime::After(100.0 / Rate), 1);
    loud.Start(7, *negative, Flat(), 0.0, Mixer::StartTime::After(100.0 / Rate), 1);
    std::vector<float> out = RenderFrames(loud, 200);
    EXPECT_EQ(out[0], 1.0f);                      // 2.4 clamped
    EXPECT_EQ(out[std::size_t{150} * 2], -1.0f);  // 2.4 - 4.5 clamped
}

TEST(Mixer, VolumeChangesGlideAcrossOneBlock) {
    Mixer mixer(Rate);
    auto clip = Constant(1.0f, 10000);
    mixer.Start(0, *clip, Flat(), 0.0, Mixer::StartTime::Now(), 1);
    // Settles the voice at full volume, so the glide below starts from 1.
    RenderFrames(mixer, 100, 100);
    Mixer::VoiceSettings quiet;
    quiet.Volume = 0.0f;
    mixer.Configure(0, quiet);
    // One block of 100 frames, so the gain drops by 0.01 a frame: 0.99 after the first, 0.5 at
    // index 49 and 0 at the last.
    std::vector<float> out = RenderFrames(mixer, 100, 100);
    EXPECT_NEAR(out[0], 0.99f, 1e-5f);
    EXPECT_NEAR(out[std::size_t{49} * 2], 0.5f, 1e-5f);
    EXPECT_NEAR(out[std::size_t{99} * 2], 0.0f, 1e-5f);
    for (std::size_t i = 2; i < out.size(); i += 2) {
        EXPECT_LT(out[i], out[i - 2]);
    }
}

// Amplitude of the steady part of a filtered sine.
float FilteredPeak(float sineHertz, float cutoff) {
    Mixer mixer(Rate);
    auto clip = Sine(sineHertz, 0.5);
    Mixer::VoiceSettings settings;
    settings.Cutoff = cutoff;
    mixer.Start(0, *clip, settings, 0.0, Mixer::StartTime::Now(), 1);
    std::vector<float> out = RenderFrames(mixer, 12000);
    // The first 6000 frames are left out so that the filter's settling does not count towards the
    // peak. The 24000-sample clip outlasts the 12000 rendered.
    return Peak(out, 6000);
}

TEST(Mixer, LowPassIsTransparentWhenOpenAndAttenuatesAboveItsCutoff) {
    auto clip = Sine(5000.0f, 0.2);
    // A new mixer for each call keeps filter state from one cutoff out of the next.
    auto render = [&](float cutoff) {
        Mixer mixer(Rate);
        Mixer::VoiceSettings settings;
        settings.Cutoff = cutoff;
        mixer.Start(0, *clip, settings, 0.0, Mixer::StartTime::Now(), 1);
        return RenderFrames(mixer, 4000);
    };
    std::vector<float> open = render(Mixer::OpenCutoff);
    for (std::size_t i = 0; i < 4000; ++i) {
        ASSERT_EQ(open[i * 2], clip->Samples()[i]) << i;  // bit for bit
    }
    // A cutoff that is high but not OpenCutoff still alters the samples.
    EXPECT_NE(render(21000.0f), open);

    EXPECT_NEAR(FilteredPeak(100.0f, 9000.0f), 0.5f, 0.005f);            // far below: untouched
    EXPECT_NEAR(FilteredPeak(1000.0f, 1000.0f), 0.5f * 0.7071f, 0.01f);  // at the cutoff: -3 dB
    // -40 dB is a factor of 0.01, so about 0.005 is expected and 0.0075 allowed.
    EXPECT_LT(FilteredPeak(8000.0f, 800.0f), 0.5f * 0.015f);             // a decade above: -40 dB
    EXPECT_LT(FilteredPeak(4000.0f, 6500.0f), 0.5f);
}

TEST(Mixer, LowPassRetunesWhilePlaying) {
    Mixer mixer(Rate);
    auto clip = Sine(4000.0f, 1.0);
    Mixer::VoiceSettings settings;
    mixer.Start(0, *clip, settings, 0.0, Mixer::StartTime::Now(), 1);
    EXPECT_NEAR(Peak(RenderFrames(mixer, 4800), 0), 0.5f, 0.001f);
    settings.Cutoff = 400.0f;
    mixer.Configure(0, settings);
    // Rendered and thrown away, so the peak below is taken after the change of cutoff has settled.
    RenderFrames(mixer, 4800);
    // 4000 Hz is ten times the cutoff, which leaves about 0.5 * 0.01 = 0.005.
    EXPECT_LT(Peak(RenderFrames(mixer, 4800), 0), 0.01f);
    settings.Cutoff = Mixer::OpenCutoff;
    mixer.Configure(0, settings);
    RenderFrames(mixer, 480);
    EXPECT_NEAR(Peak(RenderFrames(mixer, 4800), 0), 0.5f, 0.001f);
}

TEST(Mixer, NonFiniteSettingsAreSafe) {
    Mixer mixer(Rate);
    auto clip = Constant(0.5f, 1000);
    Mixer::VoiceSettings bad;
    bad.Pitch = std::nanf("");
    bad.Volume = std::nanf("");
    bad.Position = glm::vec3(std::nanf(""));
    // With a blend of 0 the position is ignored, so full blend is needed for the NaN position to
    // reach the gain.
    bad.SpatialBlend = 1.0f;
    bad.Cutoff = std::nanf("");
    mixer.Start(0, *clip, bad, std::nan(""), Mixer::StartTime::After(std::nan("")), 1);
    std::vector<float> out = RenderFrames(mixer, 2000);
    // NaN carries through sums and products, so one unguarded setting would show up in the output.
    // The check asks for finite samples and leaves open which values replace the bad ones.
    for (float sample : out) {
        ASSERT_TRUE(std::isfinite(sample));
    }
    EXPECT_THROW(Mixer(1000), std::invalid_argument);
}

TEST(AudioClip, TakesOverItsBufferAndChecksTheRate) {
    std::vector<float> samples(22050, 0.1f);
    // Taken before the move: moving a vector hands over its buffer, so an equal address afterwards
    // proves that the samples were not copied.
    const float* data = samples.data();
    auto clip = AudioClip::Create("tone", std::move(samples), 22050);
    EXPECT_EQ(clip->Samples().data(), data);
    EXPECT_EQ(clip->SampleCount(), 22050u);
    EXPECT_DOUBLE_EQ(clip->Length(), 1.0);
    EXPECT_EQ(clip->Name(), "tone");
    // Rates just outside both ends of the range, 0 and one above the maximum, throw instead of
    // yielding a clip.
    EXPECT_THROW(static_cast<void>(AudioClip::Create("bad", {}, 0)), std::invalid_argument);
    EXPECT_THROW(static_cast<void>(AudioClip::Create("bad", {}, AudioClip::MaxSampleRate + 1)), std::invalid_argument);
}

}  // namespace
}  // namespace tarvik
