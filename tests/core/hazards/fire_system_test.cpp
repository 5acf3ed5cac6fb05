/*
 * Checks ignition, the burning-cell cap, spills, extinguishing, timed expiry, the burn and spread
 * phase, the preview and embers on the fixture's small island. A test writes cells, fires, wind
 * and sky straight into the state, calls one fire function through Context(), then reads events
 * and the changed state. Each Context() call starts a new event list, so index 0 means the first
 * event of the latest context. Loops that need a clean island call SetUp() again, which replaces
 * the rules as well as the state, so rule changes have to follow it.
 */
#include <gtest/gtest.h>

#include "core/env/fire/fire_embers.h"
#include "core/env/fire/fire_phase.h"
#include "core/env/fire/fire_preview.h"
#include "core/env/fire/fire_spill.h"
#include "core/env/fire/fire_spread.h"
#include "core/env/fire/fire_system.h"
#include "core/env/forecast/forecast_item.h"
#include "core/rules/effect_def.h"
#include "core/rules/weather_v3_rules.h"
#include "hazard_fixture.h"

namespace tarvik {
namespace {

using FireSystemTest = HazardTest;

TEST_F(FireSystemTest, IgniteNeedsTheWetAndHeatWaveThreshold) {
    struct Case {
        bool water;
        Sky sky;
        int32_t heat;
        bool lit;
    };
    // Dry straw lights at its IgniteHeat of 1. With a water unit beside it, heat 6 fails and 7
    // lights, so the wetness adds 6; a heat wave takes one off again, so 6 lights and 5 fails.
    for (const Case c :
         {Case{false, Sky::Clear, 1, true}, Case{true, Sky::Clear, 6, false}, Case{true, Sky::Clear, 7, true},
          Case{true, Sky::HeatWave, 6, true}, Case{true, Sky::HeatWave, 5, false}}) {
        SetUp();
        Put({0, 0, 1}, "straw");
        // The water goes on a neighbouring cell, not on the straw, so the higher threshold comes
        // from wetness next door.
        if (c.water) {
            state->Env->Overlay.Set({1, 0, 1}, OverlayCell::WaterUnit());
        }
        state->Env->Sky = c.sky;
        EffectContext& context = Context();
        EXPECT_EQ(FireSystem::Ignite(context, {0, 0, 1}, c.heat, 1, 0, 5, 3), c.lit) << c.heat;
        if (c.lit) {
            // Straw has no burn phases of its own: the fire burns one phase, the event says 0.
            EXPECT_EQ(state->Env->Fire.TryGet({0, 0, 1}), FireCell(1, FireKind::Material, 1));
            ASSERT_EQ(ctx->Events.size(), 1u);
            EXPECT_EQ(ctx->Events[0].Kind, "FireIgnited");
            EXPECT_EQ(ctx->Events[0].Amount, 0);
            EXPECT_EQ(ctx->Events[0].Detail, "material");
            EXPECT_EQ(ctx->Events[0].Tick, 5);
            EXPECT_EQ(ctx->Events[0].ProjectileId, 3);
        } else {
            EXPECT_TRUE(ctx->Events.empty());
        }
    }
}

TEST_F(FireSystemTest, TheCapRefusesAndMakeRoomClearsTheShortestFiresButNotYoungTimedOnes) {
    const CellKey target{0, 0, 1};
    const CellKey a{-2, 0, 1};
    const CellKey b{-1, 2, 1};
    const CellKey c{2, -1, 1};
    for (const bool balance : {false, true}) {
        SetUp();
        // Every entry is 3, so the limit is the same whichever one applies, and the fires at a, b
        // and c fill it before the target is tried.
        rules->Environment->MaxBurningCells = {3, 3, 3};
        Put(target, "wood");
        state->Env->Fire.Set(a, FireCell(1, FireKind::Surface, -1));
        state->Env->Fire.Set(b, FireCell(2, FireKind::Surface, -1));
        state->Env->Fire.Set(c, FireCell(3, FireKind::Surface, -1));
        // The timing entry starts on the current turn, which makes the fire at a young. MakeRoom
        // then passes over it although it has the least burn left, and takes b (2) and c (3) where
        // it would have taken a (1) and b (2).
        if (balance) {
            state->Env->DisasterBalance.emplace();
            state->Env->FireTimes.emplace(a, FireTiming(state->TurnNo, 10));
        }
        EffectContext& context = Context();
        // The refusal adds no event. That matters because MakeRoom runs on the same context, and
        // the count below must hold nothing but its own clearings.
        EXPECT_FALSE(FireSystem::Ignite(context, target, 5, -1, 0, 0, -1));
        EXPECT_TRUE(ctx->Events.empty());
        const std::vector<CellKey> cells{target};
        FireSystem::MakeRoom(context, cells, 5, 0, -1);
        const auto cleared = OfKind("FireExtinguished");
        // Two fires go for a single requested cell, shortest first, which leaves one burning and
        // lets the repeated Ignite succeed.
        ASSERT_EQ(cleared.size(), 2u);
        EXPECT_EQ(cleared[0]->Detail, "cap");
        EXPECT_EQ(*cleared[0]->Cell, balance ? b : a);
        EXPECT_EQ(*cleared[1]->Cell, balance ? c : b);
        EXPECT_TRUE(FireSystem::Ignite(context, target, 5, -1, 0, 0, -1));
    }
}

TEST_F(FireSystemTest, SpreadCellsTryTheDownwindSideFirstAndNeverClimb) {
    EffectDef def;
    def.Radius = 1;
    def.MaxDrop = 0;
    // In calm air the start cell comes first and the six neighbours follow in direction order from
    // (1, 0).
    const std::vector<CellKey> calm = FireSpill::SpreadCells(Context(), {0, 0, 0}, def, 7);
    EXPECT_EQ(calm,
              (std::vector<CellKey>{{0, 0, 0}, {1, 0, 0}, {1, -1, 0}, {0, -1, 0}, {-1, 0, 0}, {-1, 1, 0}, {0, 1, 0}}));
    state->WindX = -1;
    state->WindZ = -2;
    Put({0, 1, 1}, "rock");  // higher ground: not entered
    // The wind moves the starting point of the ring, not its sense of rotation: (0, -1), (-1, 0),
    // (-1, 1), then (0, 1), which the rock rules out, then (1, 0) and (1, -1).
    const std::vector<CellKey> windy = FireSpill::SpreadCells(Context(), {0, 0, 0}, def, 7);
    EXPECT_EQ(windy, (std::vector<CellKey>{{0, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {-1, 1, 0}, {1, 0, 0}, {1, -1, 0}}));
    // A limit of zero leaves out even the start cell.
    EXPECT_EQ(FireSpill::SpreadCells(Context(), {0, 0, 0}, def, 0).size(), 0u);
}

TEST_F(FireSystemTest, SpillLightsTheSurfaceAndHurtsTanksOnSoakedSpillCells) {
    EffectDef def;
    def.Cycles = 2;
    def.Heat = 1;
    def.MaxCells = 1;
    def.Radius = 3;
    def.TankDamage = 7;
    Put({0, 1, 1}, "rock");
    EXPECT_EQ(FireSystem::Spill(Context(), {0, 1, 0}, -1, def, 0, 1), 0);  // a roof over the impact
    EXPECT_EQ(FireSystem::Spill(Context(), {0, 0, 0}, 1, def, 0, 1), 1);
    // The impact names the ground cell and the fire sits one layer above it. Its burn time of 2
    // comes from Cycles and its owner from the seat passed in; MaxCells of 1 keeps the spill from
    // going further despite the radius of 3.
    EXPECT_EQ(state->Env->Fire.TryGet({0, 0, 1}), FireCell(2, FireKind::Surface, 1));
    EXPECT_EQ(state->Env->Fire.Count(), 1);

    SetUp();
    // Has to come after SetUp, which builds new rules without the V3 part.
    UseWeatherV3();
    state->Env->Sky = Sky::Downpour;
    state->Tanks[0].Support = {0, 0, 0};
    def.MaxCells = 5;
    // The downpour stops every ignition, so the result is 0, yet the spill still hurts: the tank
    // on the impact cell goes from 100 to 93 by TankDamage 7. Five cells cover the centre and part
    // of its first ring, so the tank three hexes away keeps its 100.
    EXPECT_EQ(FireSystem::Spill(Context(), {0, 0, 0}, 1, def, 0, 1), 0);
    EXPECT_EQ(state->Env->Fire.Count(), 0);
    EXPECT_EQ(state->Tanks[0].Hp, 93);
    EXPECT_EQ(state->Tanks[1].Hp, 100);
}

TEST_F(FireSystemTest, ExtinguishCountsLayersAsDistance) {
    state->Env->Fire.Set({0, 0, 2}, FireCell(2, FireKind::Surface, -1));
    state->Env->Fire.Set({1, 0, 2}, FireCell(2, FireKind::Surface, -1));
    // From (0, 0, 1) the fire one layer up is at distance 1 and goes out. The one at (1, 0, 2) is
    // one hex plus one layer away, which makes 2, and survives a reach of 1.
    EXPECT_EQ(FireSystem::Extinguish(Context(), {0, 0, 1}, 1, "foam", 0, -1), 1);
    EXPECT_FALSE(state->Env->Fire.Contains({0, 0, 2}));
    EXPECT_TRUE(state->Env->Fire.Contains({1, 0, 2}));
    EXPECT_EQ(ctx->Events[0].Detail, "foam");
    const std::vector<CellKey> dirt{{1, 0, 1}};
    // Dirt at (1, 0, 1) puts out the fire directly above it.
    EXPECT_EQ(FireSystem::ExtinguishNear(Context(), dirt, 0, -1), 1);
    EXPECT_EQ(ctx->Events[0].Detail, "dirt");
}

TEST_F(FireSystemTest, TurnStartEndsExpiredTimedFiresPastTheBudget) {
    // A budget of zero would block any change that counts against it, so the expiry below has to
    // work outside the budget.
    rules->Environment->MaxFireChangesPerAction = 0;
    state->TurnNo = 4;
    state->Env->DisasterBalance.emplace();
    state->Env->Fire.Set({0, 0, 1}, FireCell(3, FireKind::Surface, -1));
    state->Env->FireTimes.emplace(CellKey{0, 0, 1}, FireTiming(1, 4));
    // This entry and the next have no fire under them, which shows that timings are dropped by
    // their own end turn.
    state->Env->FireTimes.emplace(CellKey{1, 0, 1}, FireTiming(1, 3));
    state->Env->FireTimes.emplace(CellKey{2, 0, 1}, FireTiming(1, 5));
    EffectContext& context = Context();
    // The end turn itself is already over: on turn 4 an entry ending at 4 is inactive and one
    // ending at 5 is active. OnTurnStart follows the same rule, removing the entries for 3 and 4
    // and keeping the one for 5.
    EXPECT_TRUE(FireSystem::TimedActive(context, {2, 0, 1}));
    EXPECT_FALSE(FireSystem::TimedActive(context, {0, 0, 1}));
    FireSystem::OnTurnStart(context, 0);
    EXPECT_EQ(state->Env->Fire.Count(), 0);
    ASSERT_EQ(state->Env->FireTimes.size(), 1u);
    EXPECT_TRUE(state->Env->FireTimes.contains({2, 0, 1}));
    EXPECT_EQ(OfKind("FireExtinguished").at(0)->Detail, "out");
}

using FirePhaseTest = HazardTest;

TEST_F(FirePhaseTest, NothingBurningDoesNothingAndAnnouncedIgnitionsBurnAtOnce) {
    EXPECT_EQ(FirePhase::Run(Context(), 1, 0), 0);
    EXPECT_TRUE(ctx->Events.empty());
    Put({0, 0, 1}, "straw");
    auto item = std::make_shared<ForecastItem>();
    item->Kind = "ignition";
    item->Center = {0, 0, 1};
    state->Env->Pending.push_back(item);
    // One Run both lights the announced cell and burns it. Straw lasts a single phase, so it is
    // gone by the end of the call, and with no BurnsTo the detail has nothing after the arrow.
    FirePhase::Run(Context(), 1, 0);
    EXPECT_EQ(Kinds().front(), "FireIgnited");
    ASSERT_EQ(OfKind("CellBurnedOut").size(), 1u);
    EXPECT_EQ(OfKind("CellBurnedOut")[0]->Detail, "straw>");
    EXPECT_FALSE(state->Terrain.IsSolid({0, 0, 1}));
}

TEST_F(FirePhaseTest, BurntWoodTurnsToAshAndLosesItsObject) {
    // Written directly because Put takes no object id, and the test needs one (7) to see it
    // cleared when the ash replaces the wood.
    state->Terrain.Set({0, 0, 1}, TerrainCell("wood", 35, 7));
    state->Env->Fire.Set({0, 0, 1}, FireCell(1, FireKind::Material, -1));
    FirePhase::Burn(Context(), {0, 0, 1}, 0);
    const auto cell = state->Terrain.TryGet({0, 0, 1});
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->MaterialId, std::string_view("ash"));
    EXPECT_EQ(cell->ObjectId, 0);
    EXPECT_EQ(OfKind("CellBurnedOut").at(0)->Detail, "wood>ash");
    EXPECT_FALSE(state->Env->Fire.Contains({0, 0, 1}));
}

TEST_F(FirePhaseTest, LeavesBurnOutUnlessTimedActive) {
    for (const bool timed : {false, true}) {
        SetUp();
        state->Env->Overlay.Set({0, 0, 1}, OverlayCell(OverlayKind::Foliage, 20, 0));
        state->Env->Fire.Set({0, 0, 1}, FireCell(1, FireKind::Material, -1));
        if (timed) {
            state->Env->DisasterBalance.emplace();
            state->Env->FireTimes.emplace(CellKey{0, 0, 1}, FireTiming(1, 9));
        }
        FirePhase::Burn(Context(), {0, 0, 1}, 0);
        if (timed) {
            // While the timing is active, a burn takes 10 of the 20 hit points and BurnLeft stays
            // at 1. Without it, the same burn uses up the last phase and removes both the leaves
            // and the fire.
            EXPECT_EQ(state->Env->Overlay.TryGet({0, 0, 1})->Hp, 10);
            EXPECT_EQ(state->Env->Fire.TryGet({0, 0, 1})->BurnLeft, 1);
        } else {
            EXPECT_EQ(OfKind("CellBurnedOut").at(0)->Detail, "foliage>");
            EXPECT_FALSE(state->Env->Overlay.TryGet({0, 0, 1}).has_value());
            EXPECT_FALSE(state->Env->Fire.Contains({0, 0, 1}));
        }
    }
}

TEST_F(FirePhaseTest, SideWeightsFollowTheWind) {
    struct Case {
        int32_t dir, sector, strength, weight;
    };
    // The neutral weight is 2, given for no wind sector or strength 0. The sector's own direction
    // rises to 3 at strength 3 and 4 at strength 4. Its two neighbours reach 3 at strength 7, and
    // at 9 the opposite direction falls to 1 while those beside it stay at 2.
    for (const Case c : {Case{0, -1, 0, 2}, Case{3, 2, 0, 2}, Case{2, 2, 3, 3}, Case{2, 2, 4, 4}, Case{3, 2, 4, 2},
                         Case{1, 2, 7, 3}, Case{3, 2, 7, 3}, Case{5, 2, 9, 1}, Case{4, 2, 9, 2}, Case{0, 2, 9, 2}}) {
        EXPECT_EQ(FireSpread::SideWeight(c.dir, c.sector, c.strength), c.weight)
            << c.dir << " " << c.sector << " " << c.strength;
    }
}

TEST_F(FirePhaseTest, SpreadHeatAddsUpAndTheCutIsSeededPerLap) {
    Put({0, 0, 1}, "wood");
    Put({2, 0, 1}, "wood");
    Put({1, 0, 1}, "straw");
    Put({0, 0, 2}, "straw");
    const std::vector<FireSource> sources{{{0, 0, 1}, FireCell(2, FireKind::Material, 0)},
                                          {{2, 0, 1}, FireCell(2, FireKind::Material, 1)}};
    // No wind is set, so each side weighs 2. The straw between the two logs collects 2 + 2 = 4,
    // and the straw on top of the first log gets 3 from below. Results come in cell order, not by
    // heat.
    const std::vector<SpreadCandidate> list = FireSpread::Compute(*state, *rules, sources);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Cell, (CellKey{0, 0, 2}));
    EXPECT_EQ(list[0].Heat, 3);
    EXPECT_EQ(list[1].Cell, (CellKey{1, 0, 1}));
    EXPECT_EQ(list[1].Heat, 4);
    EXPECT_EQ(list[1].Owner, 0);  // equal weights: the earlier source keeps the credit

    std::vector<SpreadCandidate> cut;
    for (int32_t q = -4; q < 4; ++q) {
        // Equal heat for all eight cells leaves the seed and the lap as the only things that can
        // change their order.
        cut.push_back({{q, 0, 1}, 2, -1});
    }
    auto sorted = [&cut](uint64_t seed, int32_t lap) {
        std::vector<SpreadCandidate> copy = cut;
        FireSpread::SortForCut(copy, seed, lap);
        std::vector<CellKey> cells;
        cells.reserve(copy.size());
        for (const SpreadCandidate& c : copy) {
            cells.push_back(c.Cell);
        }
        return cells;
    };
    EXPECT_EQ(sorted(5, 1), sorted(5, 1));
    EXPECT_NE(sorted(5, 1), sorted(5, 2));
    EXPECT_NE(sorted(5, 1), sorted(6, 1));
}

TEST_F(FirePhaseTest, EnclosedFiresAreSmothered) {
    Put({0, 0, 1}, "wood");
    Put({0, 0, 2}, "rock");
    // With the rock above and the island's floor below, these six close every side. The fire still
    // has three phases left, so its end can't be mistaken for burning out.
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = HexCoord(0, 0).Neighbor(dir);
        Put({n.Q, n.R, 1}, "rock");
    }
    state->Env->Fire.Set({0, 0, 1}, FireCell(3, FireKind::Material, -1));
    FirePhase::Run(Context(), 1, 0);
    EXPECT_FALSE(state->Env->Fire.Contains({0, 0, 1}));
    EXPECT_EQ(OfKind("FireExtinguished").at(0)->Detail, "smother");
}

TEST_F(FirePhaseTest, PreviewShowsTheNextFiresWithoutTouchingTheState) {
    Put({0, 0, 1}, "wood");
    Put({1, 0, 1}, "straw");
    state->Env->Fire.Set({0, 0, 1}, FireCell(3, FireKind::Material, -1));
    const int32_t revision = state->Terrain.Revision();
    // The wood has phases left and stays in the list, and the straw beside it joins because a calm
    // side weight of 2 exceeds its ignition heat of 1. NewIgnitions leaves out what already burns.
    EXPECT_EQ(FirePreview::NextPhase(*state, *rules), (std::vector<CellKey>{{0, 0, 1}, {1, 0, 1}}));
    EXPECT_EQ(FirePreview::NewIgnitions(*state, *rules), (std::vector<CellKey>{{1, 0, 1}}));
    EXPECT_EQ(state->Env->Fire.Count(), 1);
    EXPECT_EQ(state->Env->Fire.TryGet({0, 0, 1})->BurnLeft, 3);
    EXPECT_EQ(state->Terrain.Revision(), revision);
    // Without environment rules there is no fire to predict, and the preview returns an empty
    // list.
    rules->Environment.reset();
    EXPECT_TRUE(FirePreview::NextPhase(*state, *rules).empty());
}

TEST_F(FirePhaseTest, EmbersFlyInStrongDryWindOrAWindstorm) {
    UseWeatherV3();
    const WeatherV3Rules& v3 = *rules->Environment->V3;
    Put({0, 0, 1}, "straw");
    // Embers land two hexes along the direction: from q -2 to 0, where the straw is. From q 3 they
    // would land at 5, outside the radius of 4.
    EXPECT_EQ(FireEmbers::Target(*state, *rules, {-2, 0, 1}, 0, v3), (CellKey{0, 0, 1}));
    EXPECT_FALSE(FireEmbers::Target(*state, *rules, {3, 0, 1}, 0, v3).has_value());  // off the map
    state->WindX = 10;
    EXPECT_TRUE(FireEmbers::Active(*state, v3));
    state->Env->Sky = Sky::Rain;
    EXPECT_FALSE(FireEmbers::Active(*state, v3));
    state->Env->Sky = Sky::Windstorm;
    // A windstorm counts as active even with no wind, but embers still need a direction, so
    // AddHeat adds nothing until WindBiasDir supplies one.
    state->WindX = 0;
    EXPECT_TRUE(FireEmbers::Active(*state, v3));

    const std::vector<FireSource> sources{{{-2, 0, 1}, FireCell(2, FireKind::Material, 1)},
                                          {{-2, 1, 1}, FireCell(2, FireKind::Surface, 1)}};
    FireEmbers::HeatMap heat;
    FireEmbers::OwnerMap owner;
    FireEmbers::AddHeat(*state, *rules, sources, heat, owner);
    EXPECT_TRUE(heat.empty());  // calm and no bias: nowhere to fly
    state->Env->WindBiasDir = 0;
    FireEmbers::AddHeat(*state, *rules, sources, heat, owner);
    // The material fire reaches the straw with heat 2, credited to its owner 1. The surface fire
    // beside it adds no entry.
    EXPECT_EQ(heat, (FireEmbers::HeatMap{{{0, 0, 1}, 2}}));
    EXPECT_EQ(owner.at({0, 0, 1}), std::pair(2, 1));
}

}  // namespace
}  // namespace tarvik
