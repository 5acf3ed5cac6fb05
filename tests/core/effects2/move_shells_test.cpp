/*
 * Calls the tank-moving shell effects one at a time, on an island where seat 0 starts on (-3, 0,
 * 0) and seat 1 on (3, 0, 0). A test arranges tanks, terrain and rules on the fixture's shared
 * state, takes a context over it, builds a trigger site and makes the call. The outcome is then
 * read twice, from the tanks' support cells and from the events collected in the context, whose
 * order counts too. Refused moves have to leave both as they were.
 */
#include <gtest/gtest.h>

#include "core/contracts/effect_kinds.h"
#include "core/effects/move_shells.h"
#include "core/rules/effect_def.h"
#include "core/terrain/overlay_cell.h"
#include "effects2_fixture.h"

namespace tarvik {
namespace {

class MoveShellsTest : public Effects2Test {
protected:
    /// Water overlays in the column from layer `from` to `to`.
    void Flood(int32_t q, int32_t r, int32_t from, int32_t to) {
        // Both ends are included: layers 1 to 2 make water two deep, and equal ends wet a single
        // cell.
        for (int32_t layer = from; layer <= to; ++layer) {
            state->Env->Overlay.Set({q, r, layer}, OverlayCell(OverlayKind::Water, 0, 0));
        }
    }
};

TEST_F(MoveShellsTest, AWarpWithoutAFreeLandingChangesNothing) {
    EffectContext& c = Context();
    TriggerSite site = Site({3, 0, 0}, 0);
    // Radius 0 leaves only the column of (3, 0, 0), where seat 1 already stands, so seat 0 finds
    // no landing.
    EXPECT_FALSE(MoveShells::Relocate(c, EffectDef::RelocateSelf(0), site, 0, 1));
    state->Tanks[0].Alive = false;
    // Radius 3 around the centre has free columns, so this refusal comes from the dead owner and
    // not from a lack of room.
    EXPECT_FALSE(MoveShells::Relocate(c, EffectDef::RelocateSelf(3), Site({0, 0, 0}, 0), 0, 1));
    EXPECT_TRUE(c.Events.empty());
    EXPECT_EQ(state->Tanks[0].Support, (CellKey{-3, 0, 0}));
}

// The drop is counted from the layer under the air cell. Air layer 2 gives 1 - 0 = 1, which costs
// nothing; air layer 5 gives 4 - 0 = 4, which takes 20 Hp.
TEST_F(MoveShellsTest, AWarpFallsOnlyWhenItLandsMoreThanOneLayerBelowTheAirCell) {
    struct Case {
        int32_t AirLayer;
        int32_t Damage;
    };
    // From the layer under the air cell down to the floor at layer 0: 1 layer is no fall, 4 layers cost 20.
    for (const Case test : {Case{2, 0}, Case{5, 20}}) {
        // GoogleTest runs SetUp once per test, so the loop repeats it: the second case again needs
        // the tank on (-3, 0, 0) with 100 Hp.
        SetUp();
        EffectContext& c = Context();
        TriggerSite site = Site({0, 0, 0}, 0);
        site.Air = {0, 0, test.AirLayer};
        ASSERT_TRUE(MoveShells::Relocate(c, EffectDef::RelocateSelf(2), site, 3, 1));
        EXPECT_EQ(state->Tanks[0].Support, (CellKey{0, 0, 0}));
        const auto relocated = OfKind(EffectKinds::TankRelocated);
        ASSERT_EQ(relocated.size(), 1U);
        EXPECT_EQ(relocated[0]->Cell, (CellKey{-3, 0, 0}));
        EXPECT_EQ(relocated[0]->ToCell, (CellKey{0, 0, 0}));
        EXPECT_EQ(relocated[0]->Detail, "warp");
        EXPECT_EQ(state->Tanks[0].Hp, 100 - test.Damage) << test.AirLayer;
    }
}

TEST_F(MoveShellsTest, AWarpSkipsWaterAsDeepAsTheTankAndTakesTheNextColumnInOrder) {
    UseEnv(false, false);
    Flood(0, 0, 1, 2);
    Flood(-1, 0, 1, 1);
    EffectContext& c = Context();
    // The centre column holds two layers of water and is refused. One layer in (-1, 0) is still
    // shallow enough to land in.
    EXPECT_EQ(MoveShells::WarpLanding(c, 0, {0, 0, 0}, 4, 1), (CellKey{-1, 0, 0}));
    Flood(-1, 0, 2, 2);
    // With its second layer of water (-1, 0) drops out as well, and the search goes on to (-1, 1).
    // This pins the order in which the ring is walked.
    EXPECT_EQ(MoveShells::WarpLanding(c, 0, {0, 0, 0}, 4, 1), (CellKey{-1, 1, 0}));
    // The top at or below the air layer counts, not a higher one.
    Put({0, -1, 4}, "rock");
    Put({0, -1, 1}, "rock");
    // Seen from air layer 2, the rock at layer 4 is ignored and the one at layer 1 is the top. The
    // tank then fills layers 2 and 3, just under the higher rock.
    EXPECT_EQ(MoveShells::WarpLanding(c, 0, {0, -1, 0}, 2, 0), (CellKey{0, -1, 1}));
}

TEST_F(MoveShellsTest, AHurlPushesAlongTheShotAndOffTheIslandAfterOneStep) {
    state->Tanks[1].Support = {3, 0, 0};
    EffectContext& c = Context();
    TriggerSite site = Site({3, 0, 0}, 0, 1, 0);
    // Three steps are allowed but only two happen, (3, 0, 0) to (4, 0, 0) to (5, 0, 0), because
    // the push ends once the tank is off the island.
    ASSERT_TRUE(MoveShells::Hurl(c, EffectDef::Hurl(1, 3, 15), site, 2, 4));
    // Damage is dealt before the first step, and each step reports a push of its own.
    EXPECT_EQ(Kinds(), (KindList{"TankDamaged", "TankPushed", "TankPushed"}));
    EXPECT_EQ(c.Events[0].Detail, "shockwave");
    EXPECT_EQ(c.Events[1].ToCell, (CellKey{4, 0, 0}));
    EXPECT_EQ(c.Events[2].ToCell, (CellKey{5, 0, 0}));
    EXPECT_EQ(c.Events[2].Detail, "hurl");
    EXPECT_EQ(state->Tanks[1].Support, (CellKey{5, 0, 0}));
    // Hex directions run from 0 to 5, so a shot direction of 6 gives nothing to push along and the
    // hurl is refused.
    EXPECT_FALSE(MoveShells::Hurl(c, EffectDef::Hurl(1, 3, 15), Site({3, 0, 0}, 0, 1, 6), 2, 4));
}

TEST_F(MoveShellsTest, ABlockedHurlHurtsWithoutMovingAndAKillEndsIt) {
    Put({-2, 0, 2}, "rock");
    EffectContext& c = Context();
    // The owner is seat 1; the nearest enemy to the air cell is seat 0.
    TriggerSite site = Site({-3, 0, 0}, 1, -1, 0);
    // The tank's body fills layers 1 and 2, so the rock at layer 2 of the next column stops the
    // first step. The hurl still returns true because the damage was dealt.
    ASSERT_TRUE(MoveShells::Hurl(c, EffectDef::Hurl(2, 2, 15), site, 0, 0));
    EXPECT_EQ(Kinds(), (KindList{"TankDamaged"}));
    EXPECT_EQ(state->Tanks[0].Support, (CellKey{-3, 0, 0}));
    state->Tanks[0].Hp = 10;
    // 15 damage against 10 Hp kills the tank before any step. That also counts as an effect, so
    // the result stays true.
    ASSERT_TRUE(MoveShells::Hurl(c, EffectDef::Hurl(2, 2, 15), site, 0, 0));
    EXPECT_FALSE(state->Tanks[0].Alive);
    EXPECT_TRUE(OfKind(EffectKinds::TankPushed).empty());
}

TEST_F(MoveShellsTest, TheVictimIsTheHitEnemyElseTheNearestEnemyWithTheLowerSeatOnATie) {
    AddTank({0, 3, 0});
    AddTank({0, -3, 0});
    state->Mode = MatchMode::Teams;
    // Seats 0 and 3 play against seats 1 and 2. All four tanks stand 3 steps from the centre, so a
    // search from there ends in a tie.
    state->TeamOf = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 1, 1, 0});
    rules->FriendlyFire = false;
    EffectContext& c = Context();
    const EffectDef def = EffectDef::SwapPlaces(4);
    auto victim = [&](const TriggerSite& site) {
        const TankState* tank = MoveShells::Victim(c, def, site);
        return tank != nullptr ? tank->Seat : -1;
    };
    EXPECT_EQ(victim(Site({0, 0, 0}, 0, 2)), 2) << "a hit enemy";
    EXPECT_EQ(victim(Site({0, 0, 0}, 0, 3)), 1) << "a hit ally under no friendly fire: the nearest enemy";
    rules->FriendlyFire = true;
    EXPECT_EQ(victim(Site({0, 0, 0}, 0, 3)), 3) << "a hit ally under friendly fire";
    // Friendly fire is still on here, yet the owner is not taken as its own victim; the choice
    // falls back to the nearest enemy.
    EXPECT_EQ(victim(Site({0, 0, 0}, 0, 0)), 1) << "hitting oneself";
    // Seat 3's enemies, seats 1 and 2, are both 6 steps from (-3, 0, 0), beyond the radius of 4.
    // Seat 0 stands right there but is an ally.
    EXPECT_EQ(victim(Site({-3, 0, 0}, 3, -1)), -1) << "no enemy within the radius";
}

TEST_F(MoveShellsTest, ASwapExchangesPlacesWithoutASpaceCheck) {
    EffectContext& c = Context();
    // The only enemy is 3 steps away, out of reach for radius 1.
    EXPECT_FALSE(MoveShells::Swap(c, EffectDef::SwapPlaces(1), Site({0, 0, 0}, 0), 0, 0));
    state->Tanks[0].Alive = false;
    EXPECT_FALSE(MoveShells::Swap(c, EffectDef::SwapPlaces(8), Site({0, 0, 0}, 0), 0, 0));
    state->Tanks[0].Alive = true;
    EXPECT_TRUE(c.Events.empty());
    // Each tank ends on the other's old support cell, and the owner's event comes before the
    // victim's.
    ASSERT_TRUE(MoveShells::Swap(c, EffectDef::SwapPlaces(8), Site({0, 0, 0}, 0), 1, 2));
    EXPECT_EQ(state->Tanks[0].Support, (CellKey{3, 0, 0}));
    EXPECT_EQ(state->Tanks[1].Support, (CellKey{-3, 0, 0}));
    ASSERT_EQ(Kinds(), (KindList{"TankRelocated", "TankRelocated"}));
    EXPECT_EQ(c.Events[0].Seat, 0);
    EXPECT_EQ(c.Events[0].ToCell, (CellKey{3, 0, 0}));
    EXPECT_EQ(c.Events[1].Seat, 1);
    EXPECT_EQ(c.Events[1].ToCell, (CellKey{-3, 0, 0}));
    EXPECT_EQ(c.Events[1].Detail, "swap");
}

TEST_F(MoveShellsTest, APullStopsAtADropBeyondTheLimitAndOnlyLevelStepsWithoutV3) {
    Put({2, 0, 1}, "rock");
    Put({2, 0, 2}, "rock");
    struct Case {
        bool V3;
        int32_t MaxDrop;
        int32_t Pulls;
    };
    // Seat 1 stands on layer 2 and its first step leads down to layer 0, a drop of 2. The case
    // without V3 has to run first: the loop resets only the tank's place and Hp, so the rules set
    // by UseEnv carry over to later cases.
    for (const Case test : {Case{false, 2, 0}, Case{true, 1, 0}, Case{true, 2, 2}}) {
        state->Tanks[1].Support = {2, 0, 2};
        state->Tanks[1].Hp = 100;
        if (test.V3) {
            UseEnv(true, false);
            rules->Environment->V3->PullMaxDrop = test.MaxDrop;
        }
        EffectContext& c = Context();
        TriggerSite site = Site({0, 0, 0}, 0);
        // The result counts steps, not tanks: one tank pulled two steps gives 2.
        EXPECT_EQ(MoveShells::Pull(c, EffectDef::PullIn(4, 2), site, 0, 0), test.Pulls) << test.MaxDrop;
        if (test.Pulls == 2) {
            // The fall is settled between the two steps, right after the one that dropped the
            // tank.
            EXPECT_EQ(Kinds(), (KindList{"TankPushed", "TankDamaged", "TankPushed"}));
            EXPECT_EQ(c.Events[0].Detail, "tether");
            EXPECT_EQ(c.Events[0].ToCell, (CellKey{1, 0, 0}));
            EXPECT_EQ(c.Events[1].Detail, "fall");
            EXPECT_EQ(c.Events[2].ToCell, (CellKey{0, 0, 0}));
            EXPECT_EQ(state->Tanks[1].Support, (CellKey{0, 0, 0}));
            EXPECT_EQ(state->Tanks[0].Support, (CellKey{-3, 0, 0})) << "the owner is never pulled";
        } else {
            EXPECT_TRUE(c.Events.empty());
        }
    }
}

TEST_F(MoveShellsTest, APullLeavesAlliesAndTanksBeyondTheRadiusWhereTheyAre) {
    AddTank({0, 2, 0});
    AddTank({0, -3, 0});
    state->Mode = MatchMode::Teams;
    state->TeamOf = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 1, 0, 1});
    EffectContext& c = Context();
    // Radius 2 reaches only seat 2, an ally of the owner, so nothing is pulled.
    EXPECT_EQ(MoveShells::Pull(c, EffectDef::PullIn(2, 1), Site({0, 0, 0}, 0), 0, 0), 0);
    // Radius 3 also reaches the enemies, seats 1 and 3. One step each adds up to 2.
    EXPECT_EQ(MoveShells::Pull(c, EffectDef::PullIn(3, 1), Site({0, 0, 0}, 0), 0, 0), 2);
    EXPECT_EQ(state->Tanks[1].Support, (CellKey{2, 0, 0}));
    EXPECT_EQ(state->Tanks[2].Support, (CellKey{0, 2, 0})) << "an ally stays";
    EXPECT_EQ(state->Tanks[3].Support, (CellKey{0, -2, 0}));
}

TEST_F(MoveShellsTest, ALiftRaisesTheTankOnNewCellsOrDoesNothingWhenBlocked) {
    EffectContext& c = Context();
    // The owner hit itself: its own tank rises by one layer on one rock cell.
    ASSERT_TRUE(MoveShells::Lift(c, EffectDef::LiftUp(0, 0, "rock"), Site({-3, 0, 0}, 0, 0), 0, 3));
    // A height of 0 is raised to one layer, so the support goes from layer 0 to layer 1.
    EXPECT_EQ(state->Tanks[0].Support, (CellKey{-3, 0, 1}));
    EXPECT_EQ(Kinds(), (KindList{"CellAdded", "TankRelocated"}));
    EXPECT_EQ(c.Events[1].Detail, "lift");
    EXPECT_TRUE(state->Terrain.IsSolid({-3, 0, 1}));

    // The enemy in range is lifted three layers, unless a cell above its body is solid.
    Put({3, 0, 5}, "rock");
    const size_t before = c.Events.size();
    // Three layers up, the body would fill layers 4 and 5 and meet the rock at 5. Two layers up it
    // fills 3 and 4 and fits, as the next lift shows.
    EXPECT_FALSE(MoveShells::Lift(c, EffectDef::LiftUp(1, 3, "soil"), Site({3, 0, 0}, 0), 0, 3));
    EXPECT_EQ(c.Events.size(), before);
    EXPECT_FALSE(state->Terrain.IsSolid({3, 0, 1}));
    ASSERT_TRUE(MoveShells::Lift(c, EffectDef::LiftUp(1, 2, "soil"), Site({3, 0, 0}, 0), 0, 3));
    EXPECT_EQ(state->Tanks[1].Support, (CellKey{3, 0, 2}));
    EXPECT_EQ(state->Terrain.TryGet({3, 0, 2})->MaterialId, "soil");

    // A cell the budget refuses leaves a gap under the risen tank.
    rules->MaxChangedCells = c.TouchedCells() + 1;
    // The rise needs cells 2 and 3, but the budget has room for one more. Cell 2 is placed and
    // cell 3 refused, while the tank still goes to support layer 3.
    ASSERT_TRUE(MoveShells::Lift(c, EffectDef::LiftUp(0, 2, "rock"), Site({-3, 0, 1}, 0, 0), 0, 3));
    EXPECT_EQ(state->Tanks[0].Support, (CellKey{-3, 0, 3}));
    EXPECT_TRUE(state->Terrain.IsSolid({-3, 0, 2}));
    EXPECT_FALSE(state->Terrain.IsSolid({-3, 0, 3}));
    // The budget is widened again so that the last refusal comes from the height alone.
    rules->MaxChangedCells = 64;

    // Nothing may rise above the top layer.
    state->Tanks[0].Support = {-3, 0, 5};
    // Two layers up from 5 would put the support on 7 and the body in 8 and 9.
    EXPECT_FALSE(MoveShells::Lift(c, EffectDef::LiftUp(0, 2, "rock"), Site({-3, 0, 5}, 0, 0), 0, 3));
}

}  // namespace
}  // namespace tarvik
