// Procedural music: composition, rendering in steps, and the shape of each layer.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "client/services/audio/music_job.h"
#include "client/services/audio/music_mixer.h"
#include "client/services/audio/sfx_synth.h"

namespace tarvik {
namespace {

// Each test composes a music layer as a MusicJob, drives it with Step until that returns true, and
// inspects either the notes it composed or the samples it produced. Notes are readable straight
// after construction and are gone once rendering ends, so the composition tests never call Step.
// The sample tests share one rendering of theme 0, kept in a function-local static whose order is
// pad, bass, percussion, lead. Tests that index it by number depend on that order.
std::vector<float> Rendered(MusicLayer layer, int theme, int step = 64) {
    MusicJob job(layer, theme);
    while (!job.Step(step)) {
    }
    return job.TakeData();
}

// Theme 0's four layers, rendered once for the whole program.
const std::array<std::vector<float>, 4>& ThemeZero() {
    static const std::array<std::vector<float>, 4> layers{Rendered(MusicLayer::Pad, 0), Rendered(MusicLayer::Bass, 0),
                                                          Rendered(MusicLayer::Perc, 0), Rendered(MusicLayer::Lead, 0)};
    return layers;
}

TEST(MusicJob, EachLayerComposesItsNotesAndKey) {
    struct Case {
        MusicLayer Layer;
        int Theme;
        std::size_t Notes;
        float Root;
    };
    const Case cases[] = {{MusicLayer::Pad, 0, 96, 110.0f},
                          {MusicLayer::Bass, 0, 32, 110.0f},
                          {MusicLayer::Perc, 1, 80, 98.0f},
                          {MusicLayer::Lead, 1, 64, 98.0f},
                          {MusicLayer::Shop, 0, 272, 130.81f}};
    for (const Case& c : cases) {
        MusicJob job(c.Layer, c.Theme);
        EXPECT_EQ(job.Notes().size(), c.Notes);
        // The comparison is exact, so the job must hold the very float listed here and not one
        // worked out from a note number.
        EXPECT_EQ(job.Root(), c.Root);
        EXPECT_TRUE(job.Data().empty());
        EXPECT_FALSE(job.Done());
    }
    // The flag changes the answer for the same degree: 0 is minor with false and not minor with
    // true.
    EXPECT_TRUE(MusicJob::IsMinorChord(9, true));
    EXPECT_FALSE(MusicJob::IsMinorChord(0, true));
    for (int degree : {0, 5, 7}) {
        EXPECT_TRUE(MusicJob::IsMinorChord(degree, false));
    }
    for (int degree : {3, 8, 10}) {
        EXPECT_FALSE(MusicJob::IsMinorChord(degree, false));
    }
}

TEST(MusicJob, ThemeOnePadsPlayGMinorCMinorEFlatMajorAndDMinorTwice) {
    MusicJob pad(MusicLayer::Pad, 1);
    const auto& notes = pad.Notes();
    // Root, third and fifth above 2 x the chord root, twelve notes a bar.
    const std::array<std::array<int, 3>, 4> chords{{{0, 3, 7}, {5, 8, 12}, {8, 12, 15}, {7, 10, 14}}};
    for (std::size_t bar = 0; bar < 8; ++bar) {
        for (std::size_t beat = 0; beat < 4; ++beat) {
            for (std::size_t voice = 0; voice < 3; ++voice) {
                // Notes are stored by bar, then beat, then voice: bar 5, beat 2, voice 1 is note
                // 60 + 6 + 1 = 67.
                const auto& note = notes[bar * 12 + beat * 3 + voice];
                // Turns a frequency ratio into semitones: 392 Hz is twice 196 Hz, which gives 12,
                // the top voice of the second chord.
                float semitones = 12.0f * std::log2(note.Hz / (2.0f * 98.0f));
                EXPECT_NEAR(semitones, static_cast<float>(chords[bar % 4][voice]), 1e-3f);
                // The three voices of a chord share one start time, halfway through the beat.
                EXPECT_NEAR(
                    note.At,
                    static_cast<float>(bar) * MusicJob::Bar + (static_cast<float>(beat) + 0.5f) * MusicJob::Beat,
                    1e-5f);
            }
        }
    }
}

TEST(MusicJob, TheBassLeadsBackWithAFifthAtTheEndOfEveryFourthBar) {
    MusicJob bass(MusicLayer::Bass, 0);
    const auto& notes = bass.Notes();
    // Bars count from zero, so these are the fourth and the eighth, with four notes in each.
    for (std::size_t bar : {3, 7}) {
        auto at = [&](std::size_t j) { return notes[bar * 4 + j].Hz; };
        EXPECT_FLOAT_EQ(at(0), at(1));
        EXPECT_NEAR(12.0f * std::log2(at(3) / at(0)), 7.0f, 1e-3f);
    }
    // The contrast case: bar 2 holds notes 8 to 11 and ends on the pitch it began with, without
    // the lead back.
    EXPECT_FLOAT_EQ(notes[11].Hz, notes[8].Hz);
}

TEST(MusicJob, RenderingInStepsGivesTheSameSamplesWhateverTheStep) {
    std::vector<float> bySmallSteps = Rendered(MusicLayer::Pad, 0, 8);
    EXPECT_EQ(bySmallSteps, ThemeZero()[0]);

    MusicJob job(MusicLayer::Bass, 0);
    // One unit of work must not finish the layer, so the loop below resumes a half-rendered job
    // with another step size.
    EXPECT_FALSE(job.Step(1));
    while (!job.Step(64)) {
    }
    EXPECT_TRUE(job.Done());
    EXPECT_TRUE(job.Notes().empty());
    // A copy, so that the next Step can be shown to leave the samples alone.
    std::vector<float> once = job.Data();
    EXPECT_TRUE(job.Step(64));
    EXPECT_EQ(job.Data(), once);
    // Releasing drops the samples but the job stays done: a later Step returns true and renders
    // nothing again.
    job.Release();
    EXPECT_TRUE(job.Data().empty());
    EXPECT_TRUE(job.Step(64));
    EXPECT_TRUE(job.Data().empty());
}

TEST(MusicJob, EveryThemeLayerIsAudibleInRangeAndLoopsWithoutASeam) {
    for (std::size_t layer = 0; layer < 4; ++layer) {
        SCOPED_TRACE(layer);
        const std::vector<float>& data = ThemeZero()[layer];
        // Fatal on a mismatch, because front and back below need a buffer that is not empty.
        ASSERT_EQ(data.size(), static_cast<std::size_t>(MusicJob::SampleCount));
        EXPECT_FALSE(SfxSynth::HasNaN(data));
        EXPECT_LE(SfxSynth::Peak(data), 1.0f);
        EXPECT_GT(SfxSynth::Rms(data), layer == 0 ? 0.02f : 0.01f);
        // When the layer loops, the last sample is followed by the first, so a large difference
        // would be heard as a click.
        EXPECT_LT(std::abs(data.front() - data.back()), 0.08f);
    }
    std::vector<float> shop = Rendered(MusicLayer::Shop, 0);
    EXPECT_GT(SfxSynth::Rms(shop), 0.01f);
    EXPECT_NEAR(SfxSynth::Peak(shop), 0.7f, 1e-6f);
}

TEST(MusicJob, TheLoudestFlightMixStaysBelowFullScale) {
    std::array<float, MusicLayerCount> target{};
    MusicMixer::Targets(MusicMode::Flight, 1.0f, 5.0f, false, target);
    float peak = 0.0f;
    for (std::size_t i = 0; i < static_cast<std::size_t>(MusicJob::SampleCount); ++i) {
        float sum = 0.0f;
        for (std::size_t layer = 0; layer < 4; ++layer) {
            // Gains and layers are paired by index, and samples are summed with their signs, since
            // peaks of different layers need not coincide.
            sum += target[layer] * ThemeZero()[layer][i];
        }
        peak = std::max(peak, std::abs(sum));
    }
    EXPECT_LT(peak, 0.99f);
}

TEST(MusicJob, EveryBeatOfThePercussionStartsWithAKick) {
    const std::vector<float>& perc = ThemeZero()[2];
    constexpr int BeatSamples = 9450;
    for (int beat = 0; beat < 32; ++beat) {
        // The window is the first 1544 samples of the beat, about 70 ms at 22050 Hz. The last one
        // ends at 31 x 9450 + 1544 = 294494, which the layer must reach.
        std::span<const float> head(perc.data() + static_cast<std::ptrdiff_t>(beat) * BeatSamples, 1544);
        EXPECT_GT(SfxSynth::Rms(head), 0.04f) << "beat " << beat;
    }
}

}  // namespace
}  // namespace tarvik
