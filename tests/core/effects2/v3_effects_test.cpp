/*
 * Runs effect definitions through V3Effects::Apply, and calls DirtRain directly where single
 * landings and counts matter. UseEnv chooses the rules first: its first flag turns on the V3
 * rules, without which Apply does nothing, and its second the disaster balance, which decides
 * whether quakes and lightning leave local weather behind. Results are read from the context's
 * events, the local weather list, the tank statuses and the terrain. Dirt falls column by column,
 * and each clod changes the terrain that the next one lands on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/battle/statuses/status_effects.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/dirt_burial.h"
#include "core/effects/dirt_rain.h"
#include "core/effects/v3_effects.h"
#include "core/env/local_weather/local_weather.h"
#include "core/rules/effect_def.h"
#include "effects2_fixture.h"

namespace tarvik {
namespace {

class V3EffectsTest : public Effects2Test {
protected:
    // Lists the kinds in stored order, with an empty string for an entry that has no kind, so that
    // one comparison checks both content and order.
    std::vector<std::string> LocalKinds() const {
        std::vector<std::string> kinds;
        for (const auto& local : state->Env->Local) {
            kinds.push_back(local->Kind.value_or(""));
        }
        return kinds;
    }

    // Counts solid cells in layers 0 to 8, floor included, so a bare island column gives 1. Gaps
    // don't show in the count: floor plus dirt at layers 3 to 5 gives 4.
    int32_t Solid(int32_t q, int32_t r) const {
        int32_t count = 0;
        for (int32_t layer = 0; layer <= 8; ++layer) {
            count += state->Terrain.IsSolid({q, r, layer}) ? 1 : 0;
        }
        return count;
    }
};

TEST_F(V3EffectsTest, WithoutTheThirdGenerationRulesNoKindDoesAnything) {
    // Covers both ways of lacking V3: no environment set up at all, and an environment with a
    // balance but no V3 part.
    for (const bool env : {false, true}) {
        if (env) {
            UseEnv(false, true);
        }
        EffectContext& c = Context();
        const TriggerSite site = Site({0, 0, 0}, 0, 1);
        for (const EffectDef& def :
             {EffectDef::QuakeAt(2, 3), EffectDef::CallLightning(2), EffectDef::Weather("fog", 2, 2),
              EffectDef::StatusArea("blind", 9, 2), EffectDef::RelocateSelf(3), EffectDef::Hurl(9, 1, 10),
              EffectDef::SwapPlaces(9), EffectDef::PullIn(9, 1), EffectDef::LiftUp(9, 1, "rock"),
              EffectDef::DirtShower(2, 3, "soil")}) {
            // Radii of 9 reach both tanks and the site names a hit seat, so distance or a missing
            // target can't be what keeps these kinds quiet.
            V3Effects::Apply(c, def, site, 0, 1);
        }
        EXPECT_TRUE(c.Events.empty()) << env;
        EXPECT_EQ(state->Tanks[0].Support, (CellKey{-3, 0, 0}));
    }
}

TEST_F(V3EffectsTest, EachTankMovingKindGoesToItsOwnMove) {
    struct Case {
        EffectDef Def;
        const char* Kind;
        const char* Detail;
    };
    const Case cases[] = {
        {EffectDef::RelocateSelf(1), "TankRelocated", "warp"},      {EffectDef::Hurl(9, 1, 0), "TankPushed", "hurl"},
        {EffectDef::SwapPlaces(9), "TankRelocated", "swap"},        {EffectDef::PullIn(9, 1), "TankPushed", "tether"},
        {EffectDef::LiftUp(9, 1, "rock"), "TankRelocated", "lift"},
    };
    for (const Case& test : cases) {
        SetUp();
        UseEnv(true, false);
        EffectContext& c = Context();
        // No tank was hit, so the victim has to be found by radius. Direction 0 is there for the
        // hurl, which needs a valid one.
        V3Effects::Apply(c, test.Def, Site({0, 0, 0}, 0, -1, 0), 0, 1);
        std::vector<std::pair<std::string, std::string>> moves;
        for (const EffectEvent& event : c.Events) {
            // Other events may come before the move, as when a lift adds its cell first, so only
            // the two moving kinds are kept and the first of them is compared.
            if (event.Kind == EffectKinds::TankRelocated || event.Kind == EffectKinds::TankPushed) {
                moves.emplace_back(*event.Kind, event.Detail.value_or(""));
            }
        }
        ASSERT_FALSE(moves.empty()) << test.Detail;
        EXPECT_EQ(moves[0], (std::pair<std::string, std::string>{test.Kind, test.Detail}));
    }
}

TEST_F(V3EffectsTest, AStatusLastsAtLeastOneTurnAndTheHitTankGetsItBeyondTheRadius) {
    UseEnv(true, false);
    AddTank({0, 1, 0});
    EffectContext& c = Context();
    // The duration of 0 is raised to 1. Seat 1 stands 3 steps away, outside radius 1, and is
    // affected only because it was hit; seat 2 is inside the radius.
    V3Effects::Apply(c, EffectDef::StatusArea("blind", 1, 0), Site({0, 0, 0}, 0, 1), 0, 1);
    const auto applied = OfKind(EffectKinds::StatusApplied);
    ASSERT_EQ(applied.size(), 2U);
    EXPECT_EQ(applied[0]->Seat, 1);
    EXPECT_EQ(applied[1]->Seat, 2);
    EXPECT_EQ(applied[0]->Amount, 1);
    EXPECT_EQ(StatusEffects::Turns(*state, 1, "blind"), 1);
    // The owner is neither hit nor within the radius and stays free of the status.
    EXPECT_EQ(StatusEffects::Turns(*state, 0, "blind"), 0);
}

TEST_F(V3EffectsTest, LocalWeatherComesFromTheVariantAndQuakesLeaveOneOnlyWithABalance) {
    for (const bool balance : {false, true}) {
        // A fresh state per round keeps the first round's fog out of the second round's list.
        SetUp();
        UseEnv(true, balance);
        EffectContext& c = Context();
        V3Effects::Apply(c, EffectDef::Weather("fog", 2, 2), Site({0, 0, 0}, 0), 0, 1);
        V3Effects::Apply(c, EffectDef::QuakeAt(1, 1), Site({1, 0, 0}, 0), 0, 1);
        // The fog appears in both rounds, since a weather shell places it directly. The quake adds
        // its entry only when a balance is set.
        EXPECT_EQ(LocalKinds(), balance ? (std::vector<std::string>{"fog", "quake"}) : std::vector<std::string>{"fog"});
    }
}

TEST_F(V3EffectsTest, ACalledLightningLeavesWeatherOnlyWhenItStruckUnderABalance) {
    UseEnv(true, true);
    EffectContext& c = Context();
    // Far off the island there is nothing to strike.
    V3Effects::Apply(c, EffectDef::CallLightning(1), Site({40, 0, 0}, 0), 0, 1);
    EXPECT_TRUE(OfKind(EffectKinds::LightningStruck).empty());
    EXPECT_TRUE(state->Env->Local.empty());
    V3Effects::Apply(c, EffectDef::CallLightning(1), Site({0, 0, 0}, 0), 0, 1);
    EXPECT_EQ(OfKind(EffectKinds::LightningStruck).size(), 1U);
    EXPECT_EQ(LocalKinds(), (std::vector<std::string>{"lightning"}));
}

TEST_F(V3EffectsTest, DirtRainStacksInTheBurstColumnAndOneCellEverywhereElse) {
    UseEnv(true, false);
    EffectContext& c = Context();
    // Three clods on the bare centre column fill layers 1 to 3. With the floor that makes 4 solid
    // cells.
    EXPECT_EQ(DirtRain::Shower(c, {0, 0, 6}, 0, 3, "soil", 0, 1), 3);
    EXPECT_EQ(Solid(0, 0), 4);
    EXPECT_EQ(state->Terrain.TryGet({0, 0, 3})->MaterialId, "soil");
    // A depth of 0 still drops one clod in the burst column. Radius 1 adds six columns with one
    // clod each, 7 in all.
    EXPECT_EQ(DirtRain::Shower(c, {0, 0, 6}, 1, 0, "sand", 0, 1), 7);
    EXPECT_EQ(Solid(0, 0), 5);
    EXPECT_EQ(Solid(1, -1), 2);
    // The first cells added go to the burst column, then the ring from the lowest Q and R.
    const auto added = OfKind(EffectKinds::CellAdded);
    // Indices 0 to 2 belong to the first shower, so the second one starts at 3.
    EXPECT_EQ(added[3]->Cell, (CellKey{0, 0, 4}));
    EXPECT_EQ(added[4]->Cell, (CellKey{-1, 0, 1}));
    EXPECT_EQ(added[5]->Cell, (CellKey{-1, 1, 1}));
}

TEST_F(V3EffectsTest, DirtBuriesATankOncePerShowerAndPilesOnTheDirt) {
    UseEnv(true, false);
    EffectContext& c = Context();
    c.ActorSeat = 1;
    V3Effects::Apply(c, EffectDef::DirtShower(0, 3, "soil"), Site({-3, 0, 5}, 0), 0, 1);
    // The body fills layers 1 and 2, so the three clods rest on top of it at layers 3, 4 and 5.
    // The floor is the fourth solid cell.
    EXPECT_EQ(Solid(-3, 0), 4);
    EXPECT_TRUE(state->Terrain.IsSolid({-3, 0, 3}));
    EXPECT_TRUE(state->Terrain.IsSolid({-3, 0, 5}));
    const auto damaged = OfKind(EffectKinds::TankDamaged);
    // Three clods fell on the tank's column, but burial damage is dealt once per shower.
    ASSERT_EQ(damaged.size(), 1U);
    EXPECT_EQ(damaged[0]->Detail, "buried");
    EXPECT_EQ(damaged[0]->Amount, rules->Environment->V3->BuryDamage);
    EXPECT_EQ(StatusEffects::Turns(*state, 0, "buried"), 1);
    // The support cell is recorded only when the rules give buried fire a damage value, as the
    // next test does.
    EXPECT_FALSE(state->Tanks[0].BuriedSupport.has_value());
}

TEST_F(V3EffectsTest, UnderBuriedFireDirtMarksTheTankAsBuriedWhereItStands) {
    UseEnv(true, false);
    rules->BuriedFireDamage = 5;
    EffectContext& c = Context();
    V3Effects::Apply(c, EffectDef::DirtShower(0, 1, "soil"), Site({-3, 0, 5}, 0), 0, 1);
    EXPECT_EQ(OfKind(EffectKinds::TankDamaged).size(), 1U);
    EXPECT_EQ(state->Tanks[0].BuriedSupport, (CellKey{-3, 0, 0}));
}

TEST_F(V3EffectsTest, DirtFindsNoLandingInsideTerrainOrOverABottomlessColumn) {
    UseEnv(true, false);
    Put({0, 0, 4}, "rock");
    // Without its floor cell the column has nothing that could stop a falling clod.
    state->Terrain.Remove({1, 0, 0});
    EffectContext& c = Context();
    // 7 is no seat in this match, so finding -1 afterwards proves that Landing writes the seat
    // even when it finds no cell.
    int32_t seat = 7;
    EXPECT_EQ(DirtRain::Landing(*state, {0, 0}, 4, seat), std::nullopt);
    EXPECT_EQ(seat, -1);
    EXPECT_EQ(DirtRain::Landing(*state, {1, 0}, 4, seat), std::nullopt);
    // Starting just under the rock, the clod falls freely to layer 1, on top of the floor.
    EXPECT_EQ(DirtRain::Landing(*state, {0, 0}, 3, seat), (CellKey{0, 0, 1}));
    // Seat 1's body fills layers 1 and 2 here, so the clod stops at layer 3 and the seat is
    // reported.
    EXPECT_EQ(DirtRain::Landing(*state, {3, 0}, 40, seat), (CellKey{3, 0, 3})) << "capped at the top layer";
    EXPECT_EQ(seat, 1);
    EXPECT_EQ(DirtRain::Shower(c, {0, 0, 4}, 0, 2, "soil", 0, 1), 0);
}

TEST_F(V3EffectsTest, DirtMeetingATankAnywhereInItsBodyRestsOverTheWholeBody) {
    // Seat 1's body is layers 1 to 3 over (3, 0, 0); a burst can lie inside it.
    map->Geometry.TankHeightLayers = 3;
    struct Case {
        int32_t From;
        bool Roofed;
        std::optional<CellKey> Landing;
        int32_t Seat;
    };
    // Without a roof, every start inside or above the body ends at layer 4, just over it. A roof
    // at layer 4 closes that cell: starts from inside find nothing, while a start from 6 lands on
    // the roof at 5 and touches no tank.
    const Case cases[] = {
        {1, false, CellKey{3, 0, 4}, 1}, {2, false, CellKey{3, 0, 4}, 1}, {3, false, CellKey{3, 0, 4}, 1},
        {6, false, CellKey{3, 0, 4}, 1}, {2, true, std::nullopt, -1},     {3, true, std::nullopt, -1},
        {6, true, CellKey{3, 0, 5}, -1},
    };
    for (const Case& test : cases) {
        // Each case sets the roof cell itself, so the outcome doesn't depend on the case before
        // it.
        if (test.Roofed) {
            Put({3, 0, 4}, "rock");
        } else {
            state->Terrain.Remove({3, 0, 4});
        }
        int32_t seat = 7;
        EXPECT_EQ(DirtRain::Landing(*state, {3, 0}, test.From, seat), test.Landing)
            << "from " << test.From << (test.Roofed ? " under a roof" : "");
        EXPECT_EQ(seat, test.Seat) << "from " << test.From << (test.Roofed ? " under a roof" : "");
    }
    // The last case leaves its roof in place, which would block the shower below.
    state->Terrain.Remove({3, 0, 4});

    // A shower bursting inside the body covers the tank and leaves it buried; the column's second clod finds the
    // cover closed and the column stops.
    UseEnv(true, false);
    rules->BuriedFireDamage = 5;
    EffectContext& c = Context();
    // The first clod lands at layer 4. The second again starts at layer 2 inside the body, now
    // under a closed cover, so only 1 of 2 is placed.
    EXPECT_EQ(DirtRain::Shower(c, {3, 0, 2}, 0, 2, "soil", 0, 1), 1);
    for (int32_t layer = 1; layer <= 3; ++layer) {
        EXPECT_FALSE(state->Terrain.IsSolid({3, 0, layer})) << "soil inside the body at layer " << layer;
    }
    EXPECT_TRUE(state->Terrain.IsSolid({3, 0, 4}));
    EXPECT_EQ(OfKind(EffectKinds::TankDamaged).size(), 1U);
    DirtBurial::Reconcile(c, 0);
    // The tank has to count as trapped after Reconcile has gone over the burials, not just right
    // after the shower.
    EXPECT_TRUE(DirtBurial::IsTrapped(*state, *rules, state->Tanks[1]));
}

TEST_F(V3EffectsTest, ARefusedCellStopsItsColumnButNotTheOthers) {
    UseEnv(true, false);
    rules->MaxChangedCells = 2;
    EffectContext& c = Context();
    // This uses up one of the two allowed changes. A cell already touched can be changed again at
    // no further cost.
    ASSERT_TRUE(c.Touch({1, 0, 1}));
    // The burst column takes the last free change with (0, 0, 1) and stops at layer 2. The ring
    // can then fill only (1, 0, 1), paid for beforehand, which makes 2.
    EXPECT_EQ(DirtRain::Shower(c, {0, 0, 6}, 1, 3, "soil", 0, 1), 2);
    EXPECT_TRUE(state->Terrain.IsSolid({0, 0, 1}));
    EXPECT_FALSE(state->Terrain.IsSolid({0, 0, 2}));
    EXPECT_TRUE(state->Terrain.IsSolid({1, 0, 1}));
}

}  // namespace
}  // namespace tarvik
