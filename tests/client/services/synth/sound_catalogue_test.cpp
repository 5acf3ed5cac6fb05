// The catalogue's shape and every recipe's sound: finite, in range, audible, repeatable.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/services/audio/music_job.h"
#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_catalog.h"
#include "client/services/audio/sfx_recipes.h"
#include "client/services/audio/sfx_synth.h"

namespace tarvik {
namespace {

// The tests walk the sound table row by row, checking its fields and then the samples its recipes
// produce. Most render through SfxBank::Render, which adds the voicing to a take. Some call a
// recipe directly with a seed and a pitch, to see the sound before voicing or to vary one argument
// alone. Nothing is shared between tests except the table, so each renders what it needs again.
// The final test pins exact bits, so a deliberate change to any recipe, the voicing or the music
// also means new figures there.
TEST(SoundCatalogue, EveryRowSitsAtItsIdWithAUniqueKeyOfItsKind) {
    const auto& all = SfxCatalog::All();
    std::set<std::string> keys;
    int clips = 0;
    int loops = 0;
    // Indexed by the numeric value of the bus, so a fifth bus needs a larger array here.
    std::array<int, 4> perBus{};
    for (int id = 0; id < SfxCount; ++id) {
        const SfxEntry& entry = all[static_cast<std::size_t>(id)];
        SCOPED_TRACE(std::string(entry.Key));
        EXPECT_EQ(static_cast<int>(entry.Id), id);
        // Compares addresses: Get must hand back the table's own row, not a copy of it.
        EXPECT_EQ(&SfxCatalog::Get(entry.Id), &entry);
        EXPECT_TRUE(keys.insert(std::string(entry.Key)).second);
        EXPECT_NE(entry.Recipe, nullptr);
        EXPECT_GE(entry.Variants, 1);
        EXPECT_LE(entry.Variants, 3);
        EXPECT_GE(entry.Gain, 0.18f);
        EXPECT_LE(entry.Gain, 1.0f);
        EXPECT_GE(entry.Priority, 0);
        EXPECT_LE(entry.Priority, 10);
        bool kind = entry.Key.starts_with("sfx_") || entry.Key.starts_with("sting_") || entry.Key.starts_with("amb_");
        EXPECT_TRUE(kind);
        // Comparing the two truths checks both directions: each sting is on the music bus, and
        // nothing else is.
        EXPECT_EQ(entry.Key.starts_with("sting_"), entry.Bus == SfxBus::Music);
        if (entry.Loop) {
            EXPECT_EQ(entry.Variants, 1);
        }
        clips += entry.Variants;
        loops += entry.Loop ? 1 : 0;
        ++perBus[static_cast<std::size_t>(entry.Bus)];
    }
    EXPECT_EQ(clips, 124);
    EXPECT_EQ(loops, 8);
    // The four counts add up to 79 rows, while the 124 clips count every take. A new sound changes
    // both figures, and a new take only the clips.
    EXPECT_EQ(perBus, (std::array<int, 4>{51, 9, 8, 11}));
    EXPECT_EQ(SfxCatalog::Get(SfxId::LaunchBlast).Key, "sfx_blast_launch");
    EXPECT_EQ(SfxCatalog::Get(SfxId::Whistle).Key, "sfx_shell_loop");
    EXPECT_EQ(SfxCatalog::Get(SfxId::VoidLoop).Key, "amb_void");
    EXPECT_EQ(SfxCatalog::Get(SfxId::Impact3).Priority, 10);
}

TEST(SoundCatalogue, EveryTakeIsFiniteInRangeAudibleAndOfASoundLength) {
    for (const SfxEntry& entry : SfxCatalog::All()) {
        for (int variant = 0; variant < entry.Variants; ++variant) {
            SCOPED_TRACE(std::string(entry.Key) + " take " + std::to_string(variant));
            std::vector<float> samples = SfxBank::Render(static_cast<int>(entry.Id), variant);
            float seconds = static_cast<float>(samples.size()) / SfxSynth::Rate;
            EXPECT_FALSE(SfxSynth::HasNaN(samples));
            EXPECT_LE(SfxSynth::Peak(samples), 1.0f);
            EXPECT_GE(SfxSynth::Rms(samples), 0.01f);
            // At 22050 samples a second, the limits are 882 and 110250 samples.
            EXPECT_GE(seconds, 0.04f);
            EXPECT_LE(seconds, 5.0f);
            if (entry.Loop) {
                EXPECT_GE(seconds, 0.9f);
            }
        }
    }
}

TEST(SoundCatalogue, RenderingIsRepeatableSampleForSampleOnAnyThread) {
    // Takes are kept in one flat list in catalogue order, so the index in a failure message counts
    // takes and is not a sound id.
    std::vector<std::vector<float>> here;
    for (const SfxEntry& entry : SfxCatalog::All()) {
        for (int variant = 0; variant < entry.Variants; ++variant) {
            here.push_back(SfxBank::Render(static_cast<int>(entry.Id), variant));
        }
    }
    std::vector<std::vector<float>> there;
    std::thread worker([&there] {
        for (const SfxEntry& entry : SfxCatalog::All()) {
            for (int variant = 0; variant < entry.Variants; ++variant) {
                there.push_back(SfxBank::Render(static_cast<int>(entry.Id), variant));
            }
        }
    });
    // The join comes before the first read of the other thread's list, which is why that list
    // needs no lock.
    worker.join();
    // Fatal, because the loop below indexes both lists by the same number.
    ASSERT_EQ(here.size(), there.size());
    for (std::size_t i = 0; i < here.size(); ++i) {
        ASSERT_EQ(here[i], there[i]) << "take " << i;
    }
}

TEST(SoundCatalogue, TheVoicingChangesEverySoundButKeepsItsPeakAndLength) {
    for (const SfxEntry& entry : SfxCatalog::All()) {
        SCOPED_TRACE(std::string(entry.Key));
        int id = static_cast<int>(entry.Id);
        // The seed and pitch are those of take 0, so the voicing is the only difference from the
        // rendering on the next line.
        std::vector<float> raw = entry.Recipe(SfxBank::SeedOf(id, 0), SfxBank::PitchOf(0));
        std::vector<float> voiced = SfxBank::Render(id, 0);
        EXPECT_NE(voiced, raw);
        EXPECT_EQ(voiced.size(), raw.size());
        EXPECT_NEAR(SfxSynth::Peak(voiced), SfxSynth::Peak(raw), 1e-6f);
    }
}

TEST(SoundCatalogue, PitchMovesFrequenciesButNeverTimingOrLength) {
    for (const SfxEntry& entry : SfxCatalog::All()) {
        SCOPED_TRACE(std::string(entry.Key));
        // Both calls use the same seed, so pitch is the only thing that varies. 0.96 and 1.04 are
        // the pitches the bank gives to takes 2 and 1.
        std::vector<float> low = entry.Recipe(99, 0.96f);
        std::vector<float> high = entry.Recipe(99, 1.04f);
        EXPECT_EQ(low.size(), high.size());
    }
    // Equal lengths alone would also pass if pitch were ignored, so one sound is checked to really
    // change with it.
    std::vector<float> low = SfxRecipes::Chime(5, 1.0f);
    std::vector<float> high = SfxRecipes::Chime(5, 1.04f);
    EXPECT_NE(low, high);
}

TEST(SoundCatalogue, LoopsJoinWithoutAStep) {
    // A loop's end runs into its start about as smoothly as its own busiest sample-to-sample move.
    for (const SfxEntry& entry : SfxCatalog::All()) {
        if (!entry.Loop) {
            continue;
        }
        SCOPED_TRACE(std::string(entry.Key));
        std::vector<float> loop = SfxBank::Render(static_cast<int>(entry.Id), 0);
        float largest = 0.0f;
        for (std::size_t i = 1; i < loop.size(); ++i) {
            largest = std::max(largest, std::abs(loop[i] - loop[i - 1]));
        }
        // The limit scales with the sound: if its largest inner step is 0.1, the seam may jump by
        // up to 0.15. A noisy loop is allowed more than a quiet one.
        EXPECT_LE(std::abs(loop.front() - loop.back()), 1.5f * largest);
    }
    // The hum's sines complete whole cycles: its end lies one ordinary step before its start.
    std::vector<float> hum = SfxRecipes::VoidLoop(1, 1.0f);
    // A fixed limit on the unvoiced recipe, since a smooth tone would reveal a jump that noise
    // hides.
    EXPECT_LT(std::abs(hum.front() - hum.back()), 0.012f);
}

TEST(SoundCatalogue, TheLoopFinisherShortensByHalfASecondAndHitsItsPeak) {
    // 4.5 s is 99225 samples. Losing 11025 of them leaves 88200, or 4 s, the same length as the
    // wind loop checked below.
    std::vector<float> wind = SfxSynth::Buffer(4.5f);
    SfxMix::BandNoise(wind, 0.0f, 4.5f, 380.0f, 650.0f, 1.1f, 0.0f, 100.0f, 0.8f, 3);
    std::vector<float> loop = SfxRecipes::NoiseLoop(wind, 0.6f);
    // The source buffer's size is read after the call, so the finisher must leave that buffer at
    // full length.
    EXPECT_EQ(wind.size() - loop.size(), 11025u);
    EXPECT_FLOAT_EQ(SfxSynth::Peak(loop), 0.6f);
    EXPECT_EQ(SfxRecipes::WindLoop(1, 1.0f).size(), 88200u);
    // 1.5 s of source less the half second leaves 22050 samples, exactly one second.
    EXPECT_EQ(SfxRecipes::WhistleLoop(1, 1.0f).size(), 33075u - 11025u);
}

TEST(SoundCatalogue, ImpactsGrowWithTheirRadius) {
    std::array<std::size_t, 4> lengths{};
    for (int r = 1; r <= 4; ++r) {
        lengths[static_cast<std::size_t>(r - 1)] = SfxRecipes::Impact(1, 1.0f, r).size();
    }
    EXPECT_EQ(lengths[0], 22050u);
    // 1.75 x 22050 is 38587.5, and the cast drops the half, so 38587 samples are expected.
    EXPECT_EQ(lengths[3], static_cast<std::size_t>(1.75f * 22050.0f));
    EXPECT_LT(lengths[1], lengths[2]);
    // The tank's explosion is the radius-3 blast pitched down, lasting as long.
    EXPECT_EQ(SfxRecipes::TankExplode(1, 1.0f).size(), lengths[2]);
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

std::uint64_t Fingerprint(const std::vector<float>& samples, std::uint64_t hash) {
    for (float sample : samples) {
        hash ^= std::bit_cast<std::uint32_t>(sample);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The bits of every take and music layer, pinned: a change of arithmetic (contraction, fast-math, another
// order of draws) shows here even where it cannot be heard. The figures hold for the maths library of the
// build platform; update them only for a meant change.
TEST(SoundCatalogue, EveryTakeAndLayerKeepsItsExactSamples) {
    std::uint64_t effects = 14695981039346656037ull;
    for (const SfxEntry& entry : SfxCatalog::All()) {
        for (int variant = 0; variant < entry.Variants; ++variant) {
            // The hash of one take starts the next, so reordering rows or adding a take changes
            // the figure even if every other sound stays the same.
            effects = Fingerprint(SfxBank::Render(static_cast<int>(entry.Id), variant), effects);
        }
    }
    std::uint64_t music = 14695981039346656037ull;
    for (int layer = 0; layer < MusicLayerCount; ++layer) {
        // Every layer is rendered with theme 1, so a change that touches only theme 0 does not
        // show in this figure.
        MusicJob job(static_cast<MusicLayer>(layer), 1);
        while (!job.Step(64)) {
        }
        music = Fingerprint(job.Data(), music);
    }
    EXPECT_EQ(effects, 12710224886257291703ull);
    EXPECT_EQ(music, 10010263258634380656ull);
}

}  // namespace
}  // namespace tarvik
