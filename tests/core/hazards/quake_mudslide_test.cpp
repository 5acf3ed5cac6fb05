/*
 * Checks earthquakes (collapsing walkways, fissures, ground shifts and shaken tanks) and mudslides
 * (which cells may slide, where they land and what happens to a tank on top). Quake tests pass a
 * forecast item from the local helper, either through the pending list for QuakeSystem::Run or
 * straight to the function under test. Two tests rebuild a random stream by hand from the state's
 * fields and compare the outcome on both sides of the roll, so any change to the order of draws or
 * the seed's parts shows up. The mudslide tests first ask which cells qualify, then move single
 * cells, then fire a whole landslide shell.
 */
#include <gtest/gtest.h>

#include "core/battle/state/deterministic_rng.h"
#include "core/env/disasters/mudslide_system.h"
#include "core/env/disasters/quake_fissure.h"
#include "core/env/disasters/quake_system.h"
#include "core/env/disasters/quake_v3.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/weather/weather_v3_phase.h"
#include "core/rules/disaster_balance.h"
#include "hazard_fixture.h"

namespace tarvik {
namespace {

using QuakeTest = HazardTest;

// Defaults describe a plain quake with no preset value; other kinds and values are passed where a
// test needs them.
ForecastItem Quake(const CellKey& center, int32_t radius, std::string kind = "quake", int32_t value = 0) {
    ForecastItem item;
    item.Kind = std::move(kind);
    item.Center = center;
    item.Radius = radius;
    item.Value = value;
    return item;
}

TEST_F(QuakeTest, ItemsWithoutRadiusNeverStrike) {
    // A pending quake of radius 0 is skipped without even a QuakeStruck event.
    state->Env->Pending.push_back(std::make_shared<ForecastItem>(Quake({0, 0, 0}, 0)));
    EXPECT_EQ(QuakeSystem::Run(Context(), 0), 0);
    EXPECT_TRUE(ctx->Events.empty());
}

TEST_F(QuakeTest, AQuakeUnderADisasterBalanceLeavesANaturalQuakeItemAtItsEpicentre) {
    for (const bool balanced : {false, true}) {
        SetUp();
        UseWeatherV3();
        if (balanced) {
            state->Env->DisasterBalance = DisasterBalance();
        }
        state->Env->Pending.push_back(std::make_shared<ForecastItem>(Quake({0, 0, 0}, 2)));
        // Both items run in the same call, so the single local item below has to come from the
        // main quake.
        state->Env->Pending.push_back(std::make_shared<ForecastItem>(Quake({2, 0, 0}, 1, "aftershock")));
        QuakeSystem::Run(Context(), 18);
        if (!balanced) {
            EXPECT_TRUE(state->Env->Local.empty());
            continue;
        }
        ASSERT_EQ(state->Env->Local.size(), 1u);  // the aftershock leaves none
        const LocalWeather& item = *state->Env->Local[0];
        EXPECT_EQ(item.Kind, "quake");
        // The item lies one layer above the ground cell at the epicentre.
        EXPECT_EQ(item.Center, (CellKey{0, 0, 1}));
        EXPECT_EQ(item.Radius, 2);
        EXPECT_EQ(item.Owner, -1);
    }
}

TEST_F(QuakeTest, OnlyThinWalkwaysAreBridges) {
    // These two cells hang at layer 3 with nothing between them and the floor, while the column at
    // q -2 is filled from the floor up.
    Put({0, 0, 3}, "rock");
    Put({1, 0, 3}, "rock");
    for (int32_t layer = 1; layer <= 3; ++layer) {
        Put({-2, 0, layer}, "rock");
    }
    EXPECT_TRUE(QuakeSystem::IsBridge(*state, {0, 0, 3}));
    EXPECT_FALSE(QuakeSystem::IsBridge(*state, {-2, 0, 2}));  // inside a column
    EXPECT_FALSE(QuakeSystem::IsBridge(*state, {0, 0, 0}));   // on the bottom layer
    state->Env->Pending.push_back(std::make_shared<ForecastItem>(Quake({0, 0, 0}, 2)));
    // Keeps a fissure from removing cells, so the 2 that Run returns matches the two walkway
    // cells.
    rules->Environment->QuakeFissureChancePct = 0;
    EXPECT_EQ(QuakeSystem::Run(Context(), 0), 2);
    EXPECT_EQ(ctx->Events.front().Kind, "QuakeStruck");
    EXPECT_EQ(ctx->Events.front().Detail, "quake");
    EXPECT_EQ(ctx->Events.front().Amount, 2);
    EXPECT_EQ(state->Tanks[0].Hp, 100);  // at distance 3
    state->Tanks[0].Support = {-2, 0, 3};
    state->Env->Pending.clear();
    // Called directly after clearing the pending list. The tank now stands on the column at
    // distance 2, within the radius, and loses 4; before, at distance 3, it lost nothing.
    QuakeSystem::Strike(Context(), Quake({0, 0, 0}, 2, "aftershock"), 25, 0);
    EXPECT_EQ(state->Tanks[0].Hp, 96);
}

TEST_F(QuakeTest, MagnitudeAndTankDamage) {
    // A preset value of 5 is held to 3. With no value, an aftershock gives 1 and a plain quake 2,
    // or 3 in chaos mode.
    EXPECT_EQ(QuakeV3::Magnitude(*state->Env, Quake({0, 0, 0}, 2, "quake", 5)), 3);
    EXPECT_EQ(QuakeV3::Magnitude(*state->Env, Quake({0, 0, 0}, 2, "aftershock")), 1);
    EXPECT_EQ(QuakeV3::Magnitude(*state->Env, Quake({0, 0, 0}, 2)), 2);
    state->Env->Mode = WeatherMode::Chaos;
    EXPECT_EQ(QuakeV3::Magnitude(*state->Env, Quake({0, 0, 0}, 2)), 3);

    UseWeatherV3();
    Put({-4, 0, 1}, "soil");
    struct Case {
        CellKey support;
        int32_t dist, m, damage;
    };
    // At magnitude 2 the epicentre costs 14 and two hexes away costs 10, so 2 per hex. The weak
    // quake at distance 5 still takes 3. Magnitude 3 starts at 20, and the tank on raised soil at
    // the rim of the island takes 4 twice on top.
    for (const Case c : {Case{{0, 0, 0}, 0, 2, 14}, Case{{0, 0, 0}, 2, 2, 10}, Case{{0, 0, 0}, 5, 1, 3},
                         Case{{-4, 0, 1}, 0, 3, 20 + 4 + 4}}) {
        EXPECT_EQ(QuakeV3::TankDamage(*state, *rules, c.support, c.dist, c.m), c.damage) << c.support.ToString();
    }
}

TEST_F(QuakeTest, AFissureCutsOnlyWhereBothSidesRemainInsideTheRadius) {
    for (int32_t q = -2; q <= 2; ++q) {
        Put({q, 0, 2}, "rock");
    }
    EffectContext& context = Context();
    // Looking down from the cell above the walkway finds its surface.
    EXPECT_EQ(QuakeFissure::GroundAt(context, {0, 0, 3}), (CellKey{0, 0, 2}));
    const auto component = QuakeFissure::Collect(context, {0, 0, 2});
    ASSERT_TRUE(component.has_value());
    // The walkway's five cells only: the empty layer 1 keeps the floor out of the component.
    EXPECT_EQ(component->size(), 5u);
    const ForecastItem quake = Quake({0, 0, 2}, 1);
    // A cut at q 0 leaves q -2 to -1 on one side and 1 to 2 on the other. All the cells share r 0,
    // so the next axis has nothing to separate.
    EXPECT_EQ(QuakeFissure::SelectCut(context, quake, {0, 0, 2}, *component, 0), (std::vector<CellKey>{{0, 0, 2}}));
    EXPECT_FALSE(QuakeFissure::SelectCut(context, quake, {0, 0, 2}, *component, 1).has_value());  // no sides
    EXPECT_FALSE(QuakeFissure::SelectCut(context, quake, {2, 0, 2}, *component, 0).has_value());  // out of radius
    // Bedrock at the same place refuses the cut, although the component collected earlier still
    // lists the cell. The fresh context keeps the check on the state as it now is.
    Put({0, 0, 2}, "bedrock");
    EXPECT_FALSE(QuakeFissure::SelectCut(Context(), quake, {0, 0, 2}, *component, 0).has_value());
    // Axis 2 is q + r: 3 - 5 = -2.
    EXPECT_EQ(QuakeFissure::Axis({3, -5, 0}, 2), -2);
}

TEST_F(QuakeTest, TheFissureStreamFollowsTheEventCount) {
    rules->Environment->QuakeFissureChancePct = 50;
    for (int32_t q = -2; q <= 2; ++q) {
        Put({q, 0, 2}, "rock");
    }
    int32_t opened = 0;
    for (int32_t before = 0; before < 12; ++before) {
        // Each round starts from the same state, so the number of markers emitted before the try
        // is the only difference between rounds.
        SetUp();
        rules->Environment->QuakeFissureChancePct = 50;
        for (int32_t q = -2; q <= 2; ++q) {
            Put({q, 0, 2}, "rock");
        }
        EffectContext& context = Context();
        for (int32_t i = 0; i < before; ++i) {
            context.Emit("Marker", 0, -1, -1);
        }
        if (QuakeFissure::TryOpen(context, Quake({0, 0, 2}, 2), 0)) {
            ++opened;
            EXPECT_FALSE(state->Terrain.IsSolid({0, 0, 2}));
            EXPECT_EQ(OfKind("CellRemoved").at(0)->Detail, "quake_fissure");
        }
    }
    // Some rounds must open and some must not at 50 percent; if the event count had no part in the
    // draw, all twelve would agree.
    EXPECT_GT(opened, 0);
    EXPECT_LT(opened, 12);
}

TEST_F(QuakeTest, TheFissureStreamIsPinned) {
    // Negative on purpose, like the centre below: it pins how signed values enter the seed. The
    // turn goes in as the 32-bit pattern fffffffb with nothing in the upper half, and each -1
    // fills its own half of a word without spilling into the other.
    state->TurnNo = -5;
    state->Env->PhaseNo = 2;
    const CellKey center{-1, -1, 2};
    for (int32_t q = -3; q <= 1; ++q) {
        Put({q, -1, 2}, "rock");
    }
    const uint64_t seed = state->Seed ^ DeterministicRng::Mix(0xfffffffbull) ^
                          DeterministicRng::Mix(0xffffffff00000002ull) ^ 0x5155414b45464155ull ^
                          DeterministicRng::Mix(0x00000002ffffffffull);
    DeterministicRng expected(seed, 3);  // three events come before the draw
    const int32_t roll = expected.NextInt(0, 99);
    // The fissure opens when the roll is below the chance, so the first round must fail and the
    // second succeed. This fixes the roll at one value out of 100.
    for (const int32_t chance : {roll, roll + 1}) {
        // A copy taken before the try, since the second round removes cells. Putting it back at
        // the end of the round lets both start from the same ground.
        const std::shared_ptr<BattleState> before = state->Clone();
        rules->Environment->QuakeFissureChancePct = chance;
        EffectContext& context = Context();
        // The markers must go into the same context as the try, because their number picks the
        // place in the stream.
        for (int32_t i = 0; i < 3; ++i) {
            context.Emit("Marker", 0, -1, -1);
        }
        EXPECT_EQ(QuakeFissure::TryOpen(context, Quake(center, 2), 0), chance > roll);
        EXPECT_EQ(state->Terrain.IsSolid(center), chance <= roll);
        state = before;
    }
}

TEST_F(QuakeTest, AShellShiftsAtMostFourCellsOnItsOwnStreamAndNeverATanksCell) {
    UseWeatherV3();
    state->Version = 3;
    const CellKey impact{-1, 0, 1};
    // Step -1 stands for the impact cell itself and 0 to 5 for its neighbours, seven rocks in all.
    for (int32_t d = -1; d < 6; ++d) {
        const HexCoord n = d < 0 ? HexCoord(-1, 0) : HexCoord(-1, 0).Neighbor(d);
        Put({n.Q, n.R, 1}, "rock");
    }
    // Stands on one of the seven, which leaves six that may shift.
    state->Tanks[0].Support = {0, 0, 1};
    // The impact's q of -1 and r of 0 share one word, as its high and low half, and the state's
    // version of 3 goes in separately. A shell that lands in the same place at another version
    // draws from a different stream.
    const uint64_t seed =
        DeterministicRng::Mix(state->Seed ^ DeterministicRng::Mix(3) ^ DeterministicRng::Mix(0xffffffff00000000ull) ^
                              DeterministicRng::Mix(1) ^ 0x5155414b45534846ull);
    DeterministicRng expected(seed, 0);
    // The chance is drawn before the cell. Both come from one stream, so swapping the two draws
    // would change the cell that is picked first.
    const int32_t roll = expected.NextInt(0, 99);
    // The open cells in offset order, the tank's left out.
    const std::vector<CellKey> open{{-2, 0, 1}, {-2, 1, 1}, {-1, -1, 1}, {-1, 0, 1}, {-1, 1, 1}, {0, -1, 1}};
    const CellKey first = open[static_cast<size_t>(expected.NextInt(0, 5))];
    for (const int32_t chance : {roll, roll + 1}) {
        const std::shared_ptr<BattleState> before = state->Clone();
        rules->Environment->V3->QuakeShellGroundChancePct = chance;
        QuakeV3::ShiftShellGround(Context(), Quake(impact, 1, "quakeShell"), 0);
        const auto removed = OfKind("CellRemoved");
        if (chance <= roll) {
            EXPECT_TRUE(removed.empty());
        } else {
            // Four of the six open cells go, starting with the one drawn above. In the round at or
            // below the roll nothing moves.
            ASSERT_EQ(removed.size(), 4u);
            EXPECT_EQ(*removed[0]->Cell, first);
            EXPECT_EQ(removed[0]->Detail, "quake_shift");
        }
        // Holds in both rounds: the cell under the tank stays.
        EXPECT_TRUE(state->Terrain.IsSolid({0, 0, 1}));
        state = before;
    }
}

TEST_F(QuakeTest, AQuakeShakesEveryTankInRangeAndKnocksOneOnLooseGroundOutward) {
    UseWeatherV3();
    Put({1, 0, 1}, "sand");
    state->Tanks[0].Support = {1, 0, 1};
    state->Tanks[1].Support = {-1, 0, 0};
    // The tank on sand is pushed away from the epicentre, from q 1 to q 2, and comes down from
    // layer 1 to the floor. The event's Cell is the place it left.
    QuakeV3::After(Context(), Quake({0, 0, 0}, 2), {}, {}, 7);
    EXPECT_EQ(state->Tanks[0].Support, (CellKey{2, 0, 0}));
    EXPECT_EQ(state->Tanks[1].Support, (CellKey{-1, 0, 0}));  // rock holds
    const auto knocked = OfKind("TankSlid");
    ASSERT_EQ(knocked.size(), 1u);
    EXPECT_EQ(knocked[0]->Seat, 0);
    EXPECT_EQ(knocked[0]->Detail, "quake");
    EXPECT_EQ(knocked[0]->Cell, (CellKey{1, 0, 1}));
    // Rock keeps a tank in place but does not spare it: both seats carry the status.
    for (int32_t seat = 0; seat < 2; ++seat) {
        EXPECT_TRUE(state->Env->Status[seat].contains("shaken")) << seat;
    }
}

using MudslideTest = HazardTest;

TEST_F(MudslideTest, GullyRisksAreAnnouncedWhereTheStreamFlowAndErosionReachTheTopsThreshold) {
    UseWeatherV3();
    Put({0, 0, 1}, "soil");
    Put({1, 0, 1}, "soil");
    Put({2, 0, 1}, "sand");
    EnvState& env = *state->Env;
    env.Erosion[EnvState::ColumnKey(-1, 0)] = 100;  // bare rock never gullies
    env.Erosion[EnvState::ColumnKey(0, 0)] = 24;    // 8 + 24 reaches the soft 32
    // 8 + 23 = 31 falls one short of the soft threshold, so this column is the near miss beside
    // the one that reaches 32.
    env.Erosion[EnvState::ColumnKey(1, 0)] = 23;
    env.Erosion[EnvState::ColumnKey(2, 0)] = 8;  // 8 + 8 reaches the loose 16
    WeatherV3Phase::AnnounceGullies(Context());
    // Two of the four columns qualify, and each item is centred on the column's top cell, in
    // column order.
    ASSERT_EQ(env.Pending.size(), 2u);
    for (const auto& item : env.Pending) {
        EXPECT_EQ(item->Kind, "gullyRisk");
        EXPECT_EQ(item->Value, 1);
    }
    EXPECT_EQ(env.Pending[0]->Center, (CellKey{0, 0, 1}));
    EXPECT_EQ(env.Pending[1]->Center, (CellKey{2, 0, 1}));
}

TEST_F(MudslideTest, SoftCellsTwoLayersAboveANeighbourSlide) {
    Put({0, 0, 1}, "rock");
    Put({0, 0, 2}, "sand");
    Put({2, 0, 1}, "sand");
    Put({-2, 0, 1}, "soil");
    Put({-2, 0, 2}, "soil");
    int32_t dir = -1;
    // The sand's top is at layer 2 and the neighbouring floor at layer 0, the two layers a slide
    // needs. The direction comes back through dir, here 0 as the first that fits.
    EXPECT_TRUE(MudslideSystem::IsCandidate(*state, *rules, {0, 0, 2}, dir, nullptr));
    EXPECT_EQ(dir, 0);
    EXPECT_FALSE(MudslideSystem::IsCandidate(*state, *rules, {2, 0, 1}, dir, nullptr));  // one layer
    // A refusal also writes dir, resetting it to -1, so a caller can't keep the direction of an
    // earlier success.
    EXPECT_EQ(dir, -1);
    EXPECT_FALSE(MudslideSystem::IsCandidate(*state, *rules, {-2, 0, 2}, dir, nullptr));  // soil holds
    // Soil at the same height stays put until this rule lets it flow.
    rules->LandslideFlow = true;
    EXPECT_TRUE(MudslideSystem::IsCandidate(*state, *rules, {-2, 0, 2}, dir, nullptr));
    // Sand and flowing soil go by name, whether or not the catalogue lists them.
    rules->Materials = std::make_shared<MaterialCatalog>(std::vector<MaterialDef>{MaterialDef("rock", 60)});
    EXPECT_TRUE(MudslideSystem::IsCandidate(*state, *rules, {0, 0, 2}, dir, nullptr));
    EXPECT_TRUE(MudslideSystem::IsCandidate(*state, *rules, {-2, 0, 2}, dir, nullptr));

    // Over the void: empty neighbour columns give no direction.
    for (int d = 0; d < 6; ++d) {
        const HexCoord n = HexCoord(0, 0).Neighbor(d);
        state->Terrain.Remove({n.Q, n.R, 0});
    }
    EXPECT_FALSE(MudslideSystem::IsCandidate(*state, *rules, {0, 0, 2}, dir, nullptr));
}

TEST_F(MudslideTest, ASlideMovesTheCellUnlessATankHoldsTheLanding) {
    Put({0, 0, 1}, "rock");
    Put({0, 0, 2}, "sand");
    state->Tanks[0].Support = {1, 0, 0};
    // Direction 0 would land the sand at (1, 0, 1), on the floor cell that carries the tank. The
    // slide is refused and the sand stays where it was.
    EXPECT_FALSE(MudslideSystem::Slide(Context(), {0, 0, 2}, 0, 0, -1));
    EXPECT_TRUE(state->Terrain.IsSolid({0, 0, 2}));
    state->Tanks[0].Support = {-3, 0, 0};
    // With the tank moved away, the same slide goes through; the last argument travels into the
    // event as the projectile id.
    EXPECT_TRUE(MudslideSystem::Slide(Context(), {0, 0, 2}, 0, 0, 4));
    EXPECT_TRUE(state->Terrain.IsSolid({1, 0, 1}));
    const auto slid = OfKind("Mudslide");
    ASSERT_EQ(slid.size(), 1u);
    EXPECT_EQ(slid[0]->Detail, "sand");
    EXPECT_EQ(slid[0]->ToCell, (CellKey{1, 0, 1}));
    EXPECT_EQ(slid[0]->ProjectileId, 4);
    EXPECT_EQ(slid[0]->Amount, 1);
}

TEST_F(MudslideTest, ATankRidesASmallDropOnly) {
    Put({0, 0, 1}, "rock");
    Put({0, 0, 2}, "sand");
    state->Tanks[0].Support = {0, 0, 2};
    // The cell goes from layer 2 to layer 1. That drop is small enough for the tank to stay on it,
    // so its support follows to the landing cell.
    EXPECT_TRUE(MudslideSystem::Slide(Context(), {0, 0, 2}, 0, 0, 4));
    EXPECT_EQ(state->Tanks[0].Support, (CellKey{1, 0, 1}));
    const auto rode = OfKind("TankSlid");
    ASSERT_EQ(rode.size(), 1u);
    EXPECT_EQ(rode[0]->Seat, 0);
    EXPECT_EQ(rode[0]->Cell, (CellKey{0, 0, 2}));
    EXPECT_EQ(rode[0]->ToCell, (CellKey{1, 0, 1}));
    EXPECT_EQ(rode[0]->Detail, "mudslide");
    EXPECT_EQ(rode[0]->ProjectileId, 4);

    // Three layers down is too far to ride: the cell leaves and the tank stays where it stood.
    for (int32_t layer = 1; layer <= 3; ++layer) {
        Put({-2, 0, layer}, "rock");
    }
    // Lands at (-1, 0, 1), so it falls from layer 4 to layer 1.
    Put({-2, 0, 4}, "sand");
    state->Tanks[0].Support = {-2, 0, 4};
    EXPECT_TRUE(MudslideSystem::Slide(Context(), {-2, 0, 4}, 0, 0, -1));
    EXPECT_TRUE(state->Terrain.IsSolid({-1, 0, 1}));
    EXPECT_EQ(state->Tanks[0].Support, (CellKey{-2, 0, 4}));
    EXPECT_TRUE(OfKind("TankSlid").empty());
}

TEST_F(MudslideTest, ALandslideShellIsCappedDoubledWhenWetAndNeverPastRemaining) {
    struct Case {
        int32_t remaining;
        bool wet;
        int32_t moved;
    };
    // The limit is 6 cells, or 12 when wet, and then whatever remains if that is less: 100 left
    // gives 6 or 12, 3 left gives 3, and 0 left moves nothing.
    for (const Case c : {Case{100, false, 6}, Case{100, true, 12}, Case{3, true, 3}, Case{0, true, 0}}) {
        SetUp();
        for (auto& tank : state->Tanks) {
            // A tank can block a landing, and the first stands on the edge of the sand; with both
            // dead, the limits alone decide the count.
            tank.Alive = false;
        }
        for (int32_t q = -3; q <= 3; ++q) {
            for (int32_t r = -3; r <= 3; ++r) {
                // The sand ends at radius 3 on a floor of radius 4, so its 18 rim cells stand two
                // layers above the bare ring. That is more than the 12 that may move.
                if (HexCoord::Distance(0, 0, q, r) <= 3) {
                    Put({q, r, 1}, "rock");
                    Put({q, r, 2}, "sand");
                }
            }
        }
        EXPECT_EQ(MudslideSystem::Shell(Context(), {0, 0, 2}, 4, c.remaining, c.wet, 0, 1), c.moved);
    }
}

TEST_F(MudslideTest, OrderPutsHigherCellsFirst) {
    // A negative result puts the first cell ahead. Layer 3 beats layer 2 despite the larger
    // coordinates; on the same layer the smaller cell goes first, and the same cell gives 0.
    EXPECT_LT(MudslideSystem::Order({5, 5, 3}, {0, 0, 2}), 0);
    EXPECT_LT(MudslideSystem::Order({0, 0, 2}, {0, 1, 2}), 0);
    EXPECT_EQ(MudslideSystem::Order({0, 1, 2}, {0, 1, 2}), 0);
}

}  // namespace
}  // namespace tarvik
