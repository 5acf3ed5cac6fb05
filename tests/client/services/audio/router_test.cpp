/*
 * Feeds single effect events to the sound router of a live world and reads what it asks the sound
 * director to play. Requests are inspected while they still wait, so each case sees the router's
 * own choice of sound, gain, pitch and intensity before a voice is involved. BeginAction hands the
 * router an action's whole event list and starts its per-action memory afresh; Present then
 * delivers events one at a time. Requests outlive an action, so cases that reuse a sound either
 * call StopAll in between or count the merged total.
 */
#include "audio_world_fixture.h"
#include "client/services/feel/feel_director.h"

namespace tarvik::test {
namespace {

using SfxRouterTest = AudioWorldTest;

TEST_F(SfxRouterTest, AFallLeavesItsThudToTheFeelDirectorOfTheSameWorld) {
    ASSERT_NE(FeelDirector::Current(), nullptr);
    ASSERT_EQ(FeelDirector::Current()->World(), World);
    // While a feel director lives in this world the router leaves the landing thud to it,
    // otherwise the thud would sound twice.
    Present(Event("TankDamaged", 0, std::nullopt, 5, "fall"));
    EXPECT_FALSE(Pending(SfxId::LandThud).has_value());
    World->Object().Get<FeelDirector>()->Destroy();
    Frames(1);
    ASSERT_EQ(FeelDirector::Current(), nullptr);
    // The same event again, now without a director: the router has to make the thud itself.
    Present(Event("TankDamaged", 0, std::nullopt, 5, "fall"));
    EXPECT_TRUE(Pending(SfxId::LandThud).has_value());
}

TEST_F(SfxRouterTest, DamageIsLouderTheHarderTheHitAndADirectHitThumps) {
    Present(Event("TankDamaged", 0, std::nullopt, 5, "blast"));
    ASSERT_TRUE(Pending(SfxId::Clank).has_value());
    // Intensity fits a tenth of the damage with a floor of 1: 5 points give 1, 35 points give 3.5.
    EXPECT_FLOAT_EQ(Pending(SfxId::Clank)->Intensity, 1.0f);
    EXPECT_FALSE(Pending(SfxId::Thwump).has_value());
    // Without this the next clank would merge into the waiting one and read 1 + 3.5 = 4.5.
    Sfx->StopAll();
    Present(Event("TankDamaged", 1, std::nullopt, 35, "direct"));
    EXPECT_FLOAT_EQ(Pending(SfxId::Clank)->Intensity, 3.5f);
    EXPECT_FLOAT_EQ(Pending(SfxId::Thwump)->Pitch, 1.1f);
    Sfx->StopAll();
    Present(Event("TankDamaged", 1, std::nullopt, 12, "fire"));
    EXPECT_FLOAT_EQ(Pending(SfxId::FireIgnite)->Gain, 0.45f);
}

TEST_F(SfxRouterTest, BlastsSoundByRadiusUnlessAShockwave) {
    struct Case {
        int Radius;
        std::optional<std::string> Detail;
        SfxId Sound;
    };
    // Radius 7 has no sound of its own and shares Impact4. The last row has the same radius, so
    // only its detail can select the shock sound.
    const Case cases[] = {{3, std::nullopt, SfxId::Impact3},
                          {7, std::nullopt, SfxId::Impact4},
                          {1, std::nullopt, SfxId::Impact1},
                          {7, "shockwave", SfxId::ImpactShock}};
    for (const Case& c : cases) {
        Sfx->StopAll();
        Present(Event("Exploded", -1, CellKey(0, 0, 1), c.Radius, c.Detail));
        EXPECT_TRUE(Pending(c.Sound).has_value()) << c.Radius;
    }
}

TEST_F(SfxRouterTest, AKeelbreakerAddsItsRockAndThumpOnlyOnce) {
    BeginAction({Event("Fired", 0, std::nullopt, 0, "keelbreaker")});
    ASSERT_EQ(Router->ActionWeapon(), "keelbreaker");
    EffectEvent blast = Event("Exploded", -1, CellKey(1, 0, 1), 2);
    // All three blasts belong to projectile 0. Each adds its own radius 2 impact, while the rock
    // and the thump are spent by the first.
    blast.ProjectileId = 0;
    for (int i = 0; i < 3; ++i) {
        Present(blast);
    }
    EXPECT_EQ(Pending(SfxId::Impact2)->Count, 3);
    EXPECT_EQ(Pending(SfxId::MatRock)->Count, 1);
    EXPECT_EQ(Pending(SfxId::Thwump)->Count, 1);
}

TEST_F(SfxRouterTest, TwoTidalWavesInOneActionMakeOneSplash) {
    BeginAction({});
    Present(Event("TidalWave", -1, CellKey(0, 0, 1)));
    Present(Event("TidalWave", -1, CellKey(1, 0, 1)));
    EXPECT_EQ(Pending(SfxId::ImpactSplash)->Count, 1);
    BeginAction({});
    Present(Event("TidalWave", -1, CellKey(0, 0, 1)));
    // The new action allows one more splash. The first is still waiting, so the merged request now
    // counts 2.
    EXPECT_EQ(Pending(SfxId::ImpactSplash)->Count, 2);
}

TEST_F(SfxRouterTest, TheFirstEventOfACellDecidesItsMaterial) {
    const CellKey moved(0, 0, 1);
    const CellKey removed(1, 0, 1);
    // BeginAction reads the materials from the list before anything is presented. The moved cell
    // appears twice: its first event names ice, and the later removal without a detail must not
    // overwrite that.
    BeginAction(
        {Event("CellMoved", -1, moved, 0, "ice"), Event("CellRemoved", -1, moved), Event("CellRemoved", -1, removed)});
    EXPECT_EQ(Router->MaterialAt(moved), SfxId::MatIce);
    EXPECT_EQ(Router->MaterialAt(removed), SfxId::MatEarth);  // soil, read from the terrain
    // A cell the action never mentions still gets an answer, earth.
    EXPECT_EQ(Router->MaterialAt(CellKey(5, 5, 9)), SfxId::MatEarth);
    Present(Event("CellRemoved", -1, moved));
    Present(Event("CellDamaged", -1, removed));
    // A removed cell sounds at full gain, a damaged one at 0.6.
    EXPECT_FLOAT_EQ(Pending(SfxId::MatIce)->Gain, 1.0f);
    EXPECT_FLOAT_EQ(Pending(SfxId::MatEarth)->Gain, 0.6f);
}

TEST_F(SfxRouterTest, TheGrainLoopFollowsHowManyCellsSlide) {
    for (int i = 0; i < 24; ++i) {
        Present(Event("GranularMoved", -1, CellKey(0, 0, 1)));
    }
    // Sliding cells only raise a count for the loop; no one-shot sound is requested for them.
    EXPECT_FALSE(Sfx->Requests().Pending() > 0);
    Router->Update(0.1f, 1.0f);
    // With 12 cells as full level, 24 would give 2, which is held at 1. The update also uses up
    // the count, so the next one sees no slide and fades.
    EXPECT_FLOAT_EQ(Router->GrainLevel(), 1.0f);
    Router->Update(0.1f, 1.0f);
    // The fade takes 0.15 in 0.1 s, so the level falls from 1 to 0.85 and then to 0.7.
    EXPECT_FLOAT_EQ(Router->GrainLevel(), 0.85f);
    for (int i = 0; i < 6; ++i) {
        Present(Event("CellMoved", -1, CellKey(0, 0, 1)));
    }
    Router->Update(0.1f, 1.0f);  // 0.5 is not above 0.85: the fade goes on
    EXPECT_NEAR(Router->GrainLevel(), 0.7f, 1e-6f);
}

TEST_F(SfxRouterTest, EliminationsCountForTheMusicAndSelfOutsAreTheActingSeats) {
    // Seat 1 is the acting seat, and its own fall counts below just like the loss of seat 0.
    BeginAction({}, 1);
    Present(Event("TankEliminated", 1, std::nullopt, 0, "fell_out"));
    EXPECT_TRUE(Pending(SfxId::VoidRecede).has_value());
    Present(Event("TankEliminated", 0, std::nullopt, 0, "hp"));
    EXPECT_TRUE(Pending(SfxId::TankExplode).has_value());
    EXPECT_EQ(Router->Kills(), 2);
    BeginAction({}, 1);
    // The count belongs to one action and starts again from 0.
    EXPECT_EQ(Router->Kills(), 0);
}

TEST_F(SfxRouterTest, ShellEndsWithoutACellSoundAtTheTraceEndOrNotAtAll) {
    BeginAction({});
    EffectEvent dud = Event("ProjectileEnded", -1, std::nullopt, 0, "Dud");
    // The action is empty, so projectile 3 has no trace whose end could place the sound, and the
    // event names no cell either.
    dud.ProjectileId = 3;
    Present(dud);
    EXPECT_FALSE(Pending(SfxId::Fizz).has_value());
    // Here a cell is given, yet leaving the world makes no sound.
    Present(Event("ProjectileEnded", -1, CellKey(0, 0, 1), 0, "OutOfWorld"));
    EXPECT_EQ(Sfx->Requests().Pending(), 0);
}

TEST_F(SfxRouterTest, DetachingForgetsTheWorldAndTheRouterStaysQuiet) {
    Router->Attach(World);  // the same world: nothing changes
    EXPECT_EQ(Router->World(), World);
    Router->Attach(nullptr);
    EXPECT_EQ(Router->World(), nullptr);
    Present(Event("TankDamaged", 0, std::nullopt, 5, "blast"));
    EXPECT_EQ(Sfx->Requests().Pending(), 0);
    // A world destroyed while attached is forgotten without harm.
    Router->Attach(World);
    Stop();
    EXPECT_EQ(Router->World(), nullptr);
    // Detaching with no world attached must do nothing.
    Router->Detach();
}

}  // namespace
}  // namespace tarvik::test
