// The synthesis kit: sample counts, the noise generator, oscillators, finishing steps and layer extents.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "client/services/audio/sfx_mix.h"
#include "client/services/audio/sfx_synth.h"

namespace tarvik {
namespace {

std::uint32_t Xorshift(std::uint32_t s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

TEST(SynthKit, SecondsBecomeSamplesByTruncatingTheSinglePrecisionProduct) {
    EXPECT_EQ(SfxSynth::Buffer(0.0f).size(), 1u);
    EXPECT_EQ(SfxSynth::Buffer(-2.0f).size(), 1u);
    EXPECT_EQ(SfxSynth::Buffer(1.0f).size(), 22050u);
    // 1.3 and 2.6 are a hair below their decimal values in single precision.
    EXPECT_EQ(SfxSynth::Buffer(1.3f).size(), 28664u);
    EXPECT_EQ(SfxSynth::Buffer(2.6f).size(), 57329u);
    EXPECT_EQ(SfxSynth::Buffer(0.5f)[0], 0.0f);
}

TEST(SynthKit, TheGeneratorDiscardsFourStepsAndSeedZeroTakesTheGoldenRatio) {
    // Seeded with 1 the state after construction is the fourth xorshift state after 1, so the first
    // step returns the fifth.
    std::uint32_t s = 1;
    for (int i = 0; i < 5; ++i) {
        s = Xorshift(s);
    }
    SfxSynth::Rng one(1);
    EXPECT_EQ(one.Step(), s);

    SfxSynth::Rng zero(0);
    SfxSynth::Rng golden(0x9E3779B9u);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(zero.Step(), golden.Step());
    }
}

TEST(SynthKit, DrawsStayInsideTheirRanges) {
    SfxSynth::Rng rng(12345);
    for (int i = 0; i < 200000; ++i) {
        float next = rng.Next();
        ASSERT_GE(next, -1.0f);
        ASSERT_LT(next, 1.0f);
        float unit = rng.Unit();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LT(unit, 1.0f);
        int range = rng.Range(-3, 4);
        ASSERT_GE(range, -3);
        ASSERT_LT(range, 4);
    }
    // An empty range still steps and gives its minimum.
    EXPECT_EQ(rng.Range(7, 7), 7);
    // The top 24 bits of the state: the largest state gives just below 1.
    EXPECT_EQ(static_cast<float>(0xFFFFFFFFu >> 8) * (1.0f / 8388608.0f) - 1.0f, 1.0f - 1.0f / 8388608.0f);
}

TEST(SynthKit, OscillatorsKeepTheirPhaseInRangeAndStartFromIt) {
    SfxSynth::Osc down;
    for (int i = 0; i < 100000; ++i) {
        down.Sine(-100.0f);
        ASSERT_GE(down.Phase, 0.0f);
        ASSERT_LT(down.Phase, 1.0f);
    }
    // A phase a hair below zero must not round up to exactly 1.
    SfxSynth::Osc tiny;
    tiny.Advance(-1e-5f);
    EXPECT_GE(tiny.Phase, 0.0f);
    EXPECT_LT(tiny.Phase, 1.0f);

    SfxSynth::Osc fresh;
    EXPECT_EQ(fresh.Sine(440.0f), 0.0f);
    SfxSynth::Osc saw;
    EXPECT_EQ(saw.Saw(11025.0f), -1.0f);
    EXPECT_FLOAT_EQ(saw.Saw(11025.0f), 0.0f);
    SfxSynth::Osc tri;
    tri.Phase = 0.75f;
    EXPECT_FLOAT_EQ(tri.Tri(0.0f), 0.0f);
    SfxSynth::Osc square;
    square.Phase = 0.3f;
    EXPECT_EQ(square.Square(0.0f, 0.25f), -1.0f);
    EXPECT_EQ(square.Square(0.0f, 0.5f), 1.0f);
}

TEST(SynthKit, EnvelopesAndGlides) {
    EXPECT_EQ(SfxSynth::Sweep(0.3f, 100.0f, 400.0f, 0.0f), 400.0f);
    EXPECT_EQ(SfxSynth::Sweep(-1.0f, 100.0f, 400.0f, -1.0f), 400.0f);
    EXPECT_FLOAT_EQ(SfxSynth::Sweep(0.5f, 100.0f, 400.0f, 1.0f), 200.0f);
    EXPECT_FLOAT_EQ(SfxSynth::Sweep(5.0f, 100.0f, 400.0f, 1.0f), 400.0f);

    EXPECT_EQ(SfxSynth::Ad(-0.1f, 0.1f, 0.2f), 0.0f);
    EXPECT_FLOAT_EQ(SfxSynth::Ad(0.05f, 0.1f, 0.2f), 0.5f);
    EXPECT_FLOAT_EQ(SfxSynth::Ad(0.3f, 0.1f, 0.2f), std::exp(-1.0f));
    EXPECT_GT(SfxSynth::Ad(4.0f, 0.0f, 100.0f), 0.96f);

    // Attack 0.1 to 1, decay 0.1 to the sustain 0.5, held until 1, released over 0.2.
    EXPECT_FLOAT_EQ(SfxSynth::Adsr(0.05f, 0.1f, 0.1f, 0.5f, 0.2f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(SfxSynth::Adsr(0.15f, 0.1f, 0.1f, 0.5f, 0.2f, 1.0f), 0.75f);
    EXPECT_FLOAT_EQ(SfxSynth::Adsr(0.9f, 0.1f, 0.1f, 0.5f, 0.2f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(SfxSynth::Adsr(1.1f, 0.1f, 0.1f, 0.5f, 0.2f, 1.0f), 0.25f);
    EXPECT_EQ(SfxSynth::Adsr(1.3f, 0.1f, 0.1f, 0.5f, 0.2f, 1.0f), 0.0f);
}

TEST(SynthKit, MeasuresSeeNaNAndInfinityAndEmptyBuffers) {
    std::vector<float> empty;
    EXPECT_EQ(SfxSynth::Peak(empty), 0.0f);
    EXPECT_EQ(SfxSynth::Rms(empty), 0.0f);
    EXPECT_FALSE(SfxSynth::HasNaN(empty));
    std::vector<float> wave{0.5f, -0.5f, 0.5f, -0.5f};
    EXPECT_FLOAT_EQ(SfxSynth::Rms(wave), 0.5f);
    EXPECT_FALSE(SfxSynth::HasNaN(wave));
    for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
        std::vector<float> broken{0.0f, bad};
        EXPECT_TRUE(SfxSynth::HasNaN(broken));
    }
}

TEST(SynthKit, FinishingLeavesSilenceSilentAndKeepsPeaks) {
    std::vector<float> faint{1e-7f, -5e-7f, 0.0f};
    std::vector<float> copy = faint;
    SfxSynth::Normalize(faint, 0.9f);
    EXPECT_EQ(faint, copy);

    std::vector<float> silence = SfxSynth::Finish(SfxSynth::Buffer(0.2f), 0.9f, 0.05f);
    EXPECT_EQ(SfxSynth::Peak(silence), 0.0f);

    std::vector<float> tone = SfxSynth::Buffer(0.2f);
    SfxMix::Tone(tone, 0.0f, 0.2f, 440.0f, Wave::Saw, 0.0f, 100.0f, 3.0f);
    std::vector<float> finished = SfxSynth::Finish(tone, 0.7f, 0.05f);
    EXPECT_FLOAT_EQ(SfxSynth::Peak(finished), 0.7f);
    EXPECT_EQ(finished.front(), 0.0f);
    EXPECT_EQ(finished.back(), 0.0f);
}

TEST(SynthKit, MakeLoopCrossFadesTheTailIntoTheHead) {
    std::vector<float> ramp(1000);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<float>(i) / 1000.0f;
    }
    // A cross-fade longer than half the buffer uses half of it.
    std::vector<float> loop = SfxSynth::MakeLoop(ramp, 1.0f);
    ASSERT_EQ(loop.size(), 500u);
    // The head starts as the first dropped sample and blends into the kept one.
    EXPECT_FLOAT_EQ(loop.front(), ramp[500]);
    EXPECT_FLOAT_EQ(loop[250], 0.5f * ramp[250] + 0.5f * ramp[750]);
    EXPECT_FLOAT_EQ(loop.back(), 0.998f * ramp[499] + 0.002f * ramp[999]);
    // A shorter cross-fade keeps the tail as it was, so the end runs straight on into the head.
    std::vector<float> shorter = SfxSynth::MakeLoop(ramp, 0.01f);
    ASSERT_EQ(shorter.size(), 1000u - 220u);
    EXPECT_FLOAT_EQ(shorter.back(), ramp[779]);
    EXPECT_FLOAT_EQ(shorter.front(), ramp[780]);
}

TEST(SynthKit, VoicingFadesOneShotsKeepsLoopEndsAndAlwaysThePeak) {
    std::vector<float> noise = SfxSynth::Buffer(0.3f);
    SfxMix::HpNoise(noise, 0.0f, 0.3f, 100.0f, 0.0f, 100.0f, 0.8f, 7);
    float peak = SfxSynth::Peak(noise);

    std::vector<float> shot = SfxSynth::VoiceEffect(noise, 3500.0f, false);
    EXPECT_EQ(shot.front(), 0.0f);
    EXPECT_EQ(shot.back(), 0.0f);
    EXPECT_FLOAT_EQ(SfxSynth::Peak(shot), peak);
    EXPECT_NE(shot, noise);

    std::vector<float> loop = SfxSynth::VoiceEffect(noise, 3500.0f, true);
    EXPECT_NE(loop.front(), 0.0f);
    EXPECT_NE(loop.back(), 0.0f);
    EXPECT_FLOAT_EQ(SfxSynth::Peak(loop), peak);
}

TEST(SynthKit, LayersStayInsideTheBuffer) {
    // A layer that starts past the end adds nothing; one longer than the buffer is cut.
    std::vector<float> buffer = SfxSynth::Buffer(0.1f);
    SfxMix::Tone(buffer, 0.2f, 0.5f, 440.0f, Wave::Sine, 0.0f, 1.0f, 1.0f);
    SfxMix::Noise(buffer, 0.15f, 0.5f, 1000.0f, 1000.0f, 0.0f, 1.0f, 1.0f, 3);
    EXPECT_EQ(SfxSynth::Peak(buffer), 0.0f);
    SfxMix::Tone(buffer, 0.05f, 10.0f, 440.0f, Wave::Sine, 0.0f, 100.0f, 1.0f);
    EXPECT_EQ(buffer[1102], 0.0f);
    EXPECT_NE(buffer[1103 + 10], 0.0f);
    EXPECT_NE(buffer.back(), 0.0f);

    // Clicks ring past their layer up to the buffer's end, never beyond it.
    std::vector<float> clicks = SfxSynth::Buffer(0.1f);
    SfxMix::Clicks(clicks, 0.09f, 0.01f, 2000.0f, 1000.0f, 0.05f, 1.0f, 11);
    EXPECT_EQ(SfxSynth::Peak(std::span<const float>(clicks).first(1984)), 0.0f);
    EXPECT_GT(SfxSynth::Peak(clicks), 0.0f);
    // No clicks at all for a count of zero.
    std::vector<float> none = SfxSynth::Buffer(0.1f);
    SfxMix::Clicks(none, 0.0f, 0.01f, 50.0f, 1000.0f, 0.01f, 1.0f, 11);
    EXPECT_EQ(SfxSynth::Peak(none), 0.0f);
}

TEST(SynthKit, BandPassPassesItsBandAndAmScales) {
    auto level = [](float hz) {
        SfxSynth::Band band;
        SfxSynth::Osc osc;
        float peak = 0.0f;
        for (int i = 0; i < 22050; ++i) {
            float y = band.Run(osc.Sine(hz), 1000.0f, 1.0f);
            if (i > 11025) {
                peak = std::max(peak, std::abs(y));
            }
        }
        return peak;
    };
    EXPECT_GT(level(1000.0f), 2.0f * level(8000.0f));
    EXPECT_GT(level(1000.0f), 2.0f * level(60.0f));

    std::vector<float> ones(100, 1.0f);
    SfxMix::Am(ones, 0.0f, 0.4f);
    // A still oscillator sits at sine 0: (1 - 0.4) + 0.4 * 0.5.
    EXPECT_FLOAT_EQ(ones[50], 0.8f);
}

}  // namespace
}  // namespace tarvik
