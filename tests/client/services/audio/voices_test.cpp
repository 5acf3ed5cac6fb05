/*
 * Tests how sound requests merge and how the director shares a fixed pool of voices between them.
 * A request first waits in a queue, where requests for the same sound become one; Flush then gives
 * each a voice, taking one from a playing sound if it must. The request tests work on the queue
 * alone. The voice tests run a real director with the built bank, and step frames between starts
 * wherever the age of a voice decides the outcome.
 */
#include <cmath>

#include "audio_fixture.h"
#include "client/services/audio/sfx_catalog.h"
#include "host/audio/audio_source.h"

namespace tarvik::test {
namespace {

// Owns a director with both volume channels at 1, so the volumes read from the sources come from
// gain and headroom alone.
class SfxVoicesTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        AudioPrefs::Set(AudioPrefs::Channel::Sfx, 1.0f);
        AudioPrefs::Set(AudioPrefs::Channel::Ui, 1.0f);
        Sfx = std::make_unique<SfxDirector>(BuiltBank());
    }
    void TearDown() override {
        // The director goes first, while everything the base fixture set up is still there.
        Sfx.reset();
        AudioTest::TearDown();
    }

    /// Starts one flat request of a sound now.
    void Start(SfxId id, float gain = 1.0f) {
        // Play2D only queues. Flushing at once keeps two calls in a row from merging into one
        // request.
        Sfx->Play2D(id, 1.0f, gain, 0.0f);
        Sfx->Flush();
    }

    // Finds the lowest slot playing a sound, or -1. Callers pass the result straight to VoiceAt,
    // so the sound has to be playing.
    [[nodiscard]] int VoiceOf(SfxId id) const {
        for (int i = 0; i < SfxDirector::VoiceCount; ++i) {
            if (Sfx->VoiceAt(i).Id == static_cast<int>(id)) {
                return i;
            }
        }
        return -1;
    }

    std::unique_ptr<SfxDirector> Sfx;
};

TEST(SfxRequestsTest, BurstsOfOneSoundMergeIntoOneLouderRequest) {
    SfxRequests requests;
    for (int i = 0; i < 100; ++i) {
        const SfxId id = i % 3 == 0 ? SfxId::MatRock : i % 3 == 1 ? SfxId::MatIce : SfxId::MatEarth;
        requests.Add(id, glm::vec3(static_cast<float>(i)), true, 1.0f, 1.0f, 1.0f, 0.0f);
    }
    requests.Add(SfxId::Impact2, glm::vec3(0.0f), true, 1.0f, 1.0f, 1.0f, 0.0f);
    // Pending counts different sounds, not requests: three materials and one impact. Of the 100
    // requests, i = 0, 3, ... 99 are rock, which makes 34.
    ASSERT_EQ(requests.Pending(), 4);
    EXPECT_EQ(requests.IdAt(0), SfxId::MatRock);
    EXPECT_EQ(requests.Take(0).Count, 34);
    // Reading a slot does not remove it, so Take(0) can be asked again. The intensities of the
    // merged requests add up.
    EXPECT_FLOAT_EQ(requests.Take(0).Intensity, 34.0f);
    // Equal gains: the first request keeps the placement.
    EXPECT_EQ(requests.Take(0).Position, glm::vec3(0.0f));
    requests.Clear();
    EXPECT_EQ(requests.Pending(), 0);
    requests.Add(SfxId::MatRock, glm::vec3(5.0f), true, 1.0f, 1.0f, 1.0f, 0.0f);
    // A count of 35 here would mean that Clear had left the old slot's contents behind.
    EXPECT_EQ(requests.Take(0).Count, 1);
}

TEST(SfxRequestsTest, TheLoudestRequestPlacesTheMergedOne) {
    SfxRequests requests;
    requests.Add(SfxId::Clank, glm::vec3(1.0f), true, 0.0f, 0.9f, 0.5f, 0.0f);
    requests.Add(SfxId::Clank, glm::vec3(2.0f), false, 1.0f, 1.2f, 0.8f, 0.3f);
    // The second request has the higher gain, 0.8 against 0.5, so position, spatial flag, pitch
    // and delay all come from it.
    const SfxRequests::Slot slot = requests.Take(0);
    EXPECT_EQ(slot.Position, glm::vec3(2.0f));
    EXPECT_FALSE(slot.Spatial);
    EXPECT_FLOAT_EQ(slot.Pitch, 1.2f);
    EXPECT_FLOAT_EQ(slot.Delay, 0.3f);
    EXPECT_FLOAT_EQ(slot.Intensity, 2.0f);  // an intensity of 0 counts as 1
}

TEST(SfxRequestsTest, IntensityGainCurve) {
    EXPECT_FLOAT_EQ(SfxRequests::IntensityGain(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(SfxRequests::IntensityGain(0.1f), 0.2f);
    // Intensity raises gain slowly: twice the intensity adds only 14 percent, and the curve is
    // capped at 1.6, so a large burst cannot drown the rest. At the low end 0.1 still gives 0.2.
    EXPECT_NEAR(SfxRequests::IntensityGain(2.0f), 1.14f, 1e-6f);
    EXPECT_GT(SfxRequests::IntensityGain(12.0f), 1.4f);
    EXPECT_LE(SfxRequests::IntensityGain(12.0f), 1.6f);
    EXPECT_FLOAT_EQ(SfxRequests::IntensityGain(1000.0f), 1.6f);
}

TEST_F(SfxVoicesTest, AFourthPlayOfOneSoundTakesTheOldestOfItsThreeVoices) {
    for (int i = 0; i < 3; ++i) {
        // The frame gives each voice its own start time; with equal times there would be no oldest
        // one.
        Frames(1);
        Start(SfxId::MatRock);
    }
    ASSERT_EQ(Sfx->ActiveFor(SfxId::MatRock), 3);
    // The lowest slot is taken as the oldest, since an empty pool fills from the first slot up.
    const int oldest = VoiceOf(SfxId::MatRock);
    const float firstStart = Sfx->VoiceAt(oldest).Started;
    Frames(1);
    Start(SfxId::MatRock);
    EXPECT_EQ(Sfx->ActiveFor(SfxId::MatRock), 3);
    EXPECT_EQ(Sfx->ActiveVoices(), 3);
    // A later start time in the same slot shows that this very voice was reused. Three stay active
    // although four plays were made.
    EXPECT_GT(Sfx->VoiceAt(oldest).Started, firstStart);
    EXPECT_EQ(Played(SfxId::MatRock), 4);
}

TEST_F(SfxVoicesTest, AFullPoolDropsALowerPriorityAndStealsTheEarliestOfTheLowest) {
    // Twelve voices of priority 10 (three each of four sounds), then four of priority 9.
    const SfxId tens[] = {SfxId::Impact3, SfxId::Impact4, SfxId::TankExplode, SfxId::DroneG4};
    for (const SfxId id : tens) {
        for (int i = 0; i < 3; ++i) {
            Frames(1);
            Start(id);
        }
    }
    const SfxId nines[] = {SfxId::Impact1, SfxId::Impact1, SfxId::Impact2, SfxId::Impact2};
    for (const SfxId id : nines) {
        Frames(1);
        Start(id);
    }
    ASSERT_EQ(Sfx->ActiveVoices(), SfxDirector::VoiceCount);
    const int earliestNine = VoiceOf(SfxId::Impact1);
    Start(SfxId::Clank);  // priority 8: nothing to take
    EXPECT_EQ(Played(SfxId::Clank), 0);
    Frames(1);
    // Equal priority is enough to steal, lower is not. Among the four voices of priority 9 the one
    // started first gives way, so Impact1 drops from two voices to one and the tens stay
    // untouched.
    Start(SfxId::ImpactEnergy);  // priority 9: the first priority-9 voice
    EXPECT_EQ(Played(SfxId::ImpactEnergy), 1);
    EXPECT_EQ(Sfx->VoiceAt(earliestNine).Id, static_cast<int>(SfxId::ImpactEnergy));
    EXPECT_EQ(Sfx->ActiveFor(SfxId::Impact1), 1);
    EXPECT_EQ(Sfx->ActiveFor(SfxId::Impact3), 3);
}

TEST_F(SfxVoicesTest, VolumeLeavesHeadroomThatShrinksWithBusyVoices) {
    Start(SfxId::TankExplode);  // catalogue gain 1
    const AudioSource* first = Sfx->VoiceAt(VoiceOf(SfxId::TankExplode)).Src.Get();
    ASSERT_NE(first, nullptr);
    // A lone voice of gain 1 plays at 0.8, not at full volume.
    EXPECT_FLOAT_EQ(first->Volume(), 0.8f);
    // No sound appears more than twice, so the limit of three takes no voice back. These nine and
    // the explosion make ten.
    const SfxId others[] = {SfxId::Impact3, SfxId::Impact3, SfxId::Impact4, SfxId::Impact4, SfxId::HeavyWarn,
                            SfxId::Clank,   SfxId::Clank,   SfxId::Tok,     SfxId::Tok};
    for (const SfxId id : others) {
        Start(id);
    }
    ASSERT_EQ(Sfx->ActiveVoices(), 10);
    // Dividing by the catalogue gain cancels it, which leaves an effective gain of 1 as for the
    // explosion. The drop from 0.8 to 0.5 is then due to the busy voices alone.
    Sfx->Play2D(SfxId::DroneG4, 1.0f, 1.0f / SfxCatalog::Get(SfxId::DroneG4).Gain, 0.0f);
    Sfx->Flush();
    const AudioSource* tenth = Sfx->VoiceAt(VoiceOf(SfxId::DroneG4)).Src.Get();
    ASSERT_NE(tenth, nullptr);
    EXPECT_NEAR(tenth->Volume(), 0.5f, 1e-6f);
}

TEST_F(SfxVoicesTest, SlowMotionRepitchesOnlyGameSounds) {
    Start(SfxId::Clank);
    Start(SfxId::UiClick);
    const SfxDirector::Voice& game = Sfx->VoiceAt(VoiceOf(SfxId::Clank));
    const SfxDirector::Voice& ui = Sfx->VoiceAt(VoiceOf(SfxId::UiClick));
    // Game sounds get a random pitch within 4 percent, so the scaled pitch below is compared with
    // the voice's own value.
    EXPECT_GE(game.Pitch, 0.96f);
    EXPECT_LE(game.Pitch, 1.04f);
    EXPECT_FLOAT_EQ(ui.Pitch, 1.0f);  // interface sounds get no jitter
    Sfx->SetPitchScale(0.3f);
    // A scale of 0.3 is raised to 0.5, the value then used. It reaches voices that are already
    // playing.
    EXPECT_FLOAT_EQ(Sfx->PitchScale(), 0.5f);
    EXPECT_FLOAT_EQ(game.Src->Pitch(), 0.5f * game.Pitch);
    EXPECT_FLOAT_EQ(ui.Src->Pitch(), 1.0f);
    EXPECT_TRUE(ui.Src->IgnoreListenerPause());
    EXPECT_FALSE(game.Src->IgnoreListenerPause());
}

TEST_F(SfxVoicesTest, StopAllDropsPendingRequestsAndFreesEveryVoice) {
    Start(SfxId::Clank);
    Sfx->Play(SfxId::Tok, glm::vec3(1.0f), 1.0f, 1.0f, 1.0f, 0.0f);
    Sfx->StopAll();
    // Flushing after the stop proves that the waiting request is gone and was not merely
    // unstarted.
    Sfx->Flush();
    EXPECT_EQ(Sfx->ActiveVoices(), 0);
    EXPECT_EQ(Played(SfxId::Tok), 0);
}

TEST_F(SfxVoicesTest, MapRadiusSetsTheDistanceRange) {
    Sfx->SetMapRadius(5.0f);
    // Radius 5 gives 3 and 40, more than a fifth and three times the radius, so small maps rest on
    // a minimum. Radius 30 gives exactly those shares, 6 and 90. Slots 0 and 15 are the two ends
    // of the pool.
    EXPECT_FLOAT_EQ(Sfx->VoiceAt(0).Src->MinDistance(), 3.0f);
    EXPECT_FLOAT_EQ(Sfx->VoiceAt(0).Src->MaxDistance(), 40.0f);
    Sfx->SetMapRadius(30.0f);
    EXPECT_FLOAT_EQ(Sfx->VoiceAt(15).Src->MinDistance(), 6.0f);
    EXPECT_FLOAT_EQ(Sfx->VoiceAt(15).Src->MaxDistance(), 90.0f);
}

}  // namespace
}  // namespace tarvik::test
