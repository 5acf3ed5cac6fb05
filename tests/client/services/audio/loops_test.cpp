/*
 * Checks how a looping voice glides its volume towards a target, and how the flight whistle drives
 * such a voice. Each update moves the volume by at most rate times elapsed time; the source runs
 * while the volume scaled by its channel is above silence.
 */
#include "audio_fixture.h"
#include "client/services/audio/flight_whistle.h"
#include "client/services/audio/loop_voice.h"
#include "client/services/audio/sfx_catalog.h"
#include "host/audio/audio_clip.h"

namespace tarvik::test {
namespace {

class LoopVoiceTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        Voice = std::make_unique<LoopVoice>(nullptr, "AmbWind", SfxId::WindLoop, BuiltBank(), 0.0f);
    }
    void TearDown() override {
        Voice.reset();
        AudioTest::TearDown();
    }
    std::unique_ptr<LoopVoice> Voice;
};

TEST_F(LoopVoiceTest, VolumeGlidesAtItsRateAndLandsOnTheTarget) {
    Voice->Target = 1.0f;
    // At one unit a second, 0.25 s adds 0.25 a step; the fifth update must hold at 1 and not
    // overshoot.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (const float volume : expected) {
        Voice->Update(0.25f, 1.0f);
        EXPECT_FLOAT_EQ(Voice->Volume(), volume);
    }
    EXPECT_TRUE(Voice->Playing());
    // Glided volume and channel are both 1 here, which leaves the catalogue's gain alone.
    EXPECT_FLOAT_EQ(Voice->Source()->Volume(), SfxCatalog::Get(SfxId::WindLoop).Gain);
    EXPECT_TRUE(Voice->Source()->Loop());
}

TEST_F(LoopVoiceTest, ItStopsWhenItsLevelFallsToSilenceAndRestartsWithTheBus) {
    Voice->Target = 0.8f;
    Voice->Update(1.0f, 1.0f);
    ASSERT_TRUE(Voice->Playing());
    // A channel at 0 stops the source, though the glided volume stays up.
    Voice->Update(0.1f, 0.0f);
    EXPECT_FALSE(Voice->Playing());
    EXPECT_FLOAT_EQ(Voice->Volume(), 0.8f);
    Voice->Update(0.1f, 1.0f);
    EXPECT_TRUE(Voice->Playing());
    EXPECT_LT(Voice->Source()->Time(), Voice->Source()->Clip()->Length() * 0.9 + 1e-6);
    Voice->Target = 0.0f;
    // The first half second takes 0.8 down to 0.3, still audible; the second would pass zero and
    // stops at it.
    Voice->Update(0.5f, 1.0f);
    EXPECT_TRUE(Voice->Playing());
    Voice->Update(0.5f, 1.0f);
    EXPECT_FALSE(Voice->Playing());
    Voice->Target = 1.0f;
    Voice->Update(1.0f, 1.0f);
    // Silence skips the glide. It clears the target too, or the next update would raise the volume
    // again.
    Voice->Silence();
    EXPECT_FALSE(Voice->Playing());
    EXPECT_FLOAT_EQ(Voice->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(Voice->Target, 0.0f);
}

TEST(FlightWhistleTest, TheBendFollowsTheVerticalSpeed) {
    struct Case {
        float Speed;
        float Hz;
    };
    // The pitch is 950 + 45 * speed, held between 500 and 1400: a speed of 5 gives 950 + 225 =
    // 1175, while -10 already reaches the lower limit.
    const Case cases[] = {{30.0f, 1400.0f}, {-30.0f, 500.0f}, {0.0f, 950.0f}, {5.0f, 1175.0f}, {-10.0f, 500.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(FlightWhistle::FrequencyFor(c.Speed), c.Hz) << c.Speed;
    }
}

TEST_F(LoopVoiceTest, WithoutAShellTheWhistleFadesOutInASixthOfASecond) {
    FlightWhistle whistle(*Voice);
    // The whistle's constructor sets the rate on the voice it is given.
    EXPECT_FLOAT_EQ(Voice->Rate, 6.0f);
    Voice->Target = 1.0f;
    Voice->Update(1.0f, 1.0f);
    ASSERT_TRUE(Voice->Playing());
    // 0.1 s at rate 6 takes off 0.6, leaving 0.4; the second update reaches zero and stops the
    // source.
    whistle.Update(nullptr, 0.1f, 1.0f, 1.0f);
    EXPECT_NEAR(Voice->Volume(), 0.4f, 1e-6f);
    whistle.Update(nullptr, 0.1f, 1.0f, 1.0f);
    EXPECT_FALSE(Voice->Playing());
}

}  // namespace
}  // namespace tarvik::test
