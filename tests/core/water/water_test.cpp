/*
 * Checks how water is poured, settles, evaporates, springs from sources and wears down ground, one
 * water step at a time on small terrains. Raise with Shaft gives narrow wells and Walls gives a
 * basin; water is then laid directly or poured. Results are judged by the cells left, the events
 * and the returned counts. Each new context starts with an empty event list, whereas terrain,
 * overlay and source counts persist between the calls of a test.
 */
#include <vector>

#include "core/contracts/effect_kinds.h"
#include "core/env/water/water_bodies.h"
#include "core/env/water/water_phase.h"
#include "core/env/water/water_pour.h"
#include "core/env/water/water_resettle.h"
#include "core/maps/map_water.h"
#include "water_fixture.h"

namespace tarvik {
namespace {

class WaterFlowTest : public WaterTest {
protected:
    /// A shaft in column c: ground to layer top everywhere else, empty from layer 1 up in c.
    void Shaft(const HexCoord& c, int32_t top) {
        // The floor at layer 0 stays as the bottom of the well; the walls exist only if Raise has
        // run first.
        for (int32_t layer = 1; layer <= top; ++layer) {
            state->Terrain.Remove({c.Q, c.R, layer});
        }
    }
    void Sources(std::vector<MapWaterSource> sources) {
        // The list is replaced whole; the poured amounts live apart in Env().SourcePoured and
        // survive the swap.
        Env().Sources = std::make_shared<const std::vector<MapWaterSource>>(std::move(sources));
    }
};

TEST_F(WaterFlowTest, PourPlacesThePlanThroughTheContextAndReportsWhatSpilled) {
    Raise(1);
    state->Terrain.Remove({0, 0, 1});
    // One unit fills the pit at layer 1, and the other two lie on layer 2, the first open layer
    // above the raised ground.
    EXPECT_EQ(WaterPour::Pour(Context(), {0, 0, 6}, 3, 12, 4), 3);
    EXPECT_EQ(WaterCells(), (std::vector<CellKey>{{-1, 0, 2}, {0, 0, 1}, {0, 0, 2}}));
    const auto poured = OfKind(EffectKinds::WaterPoured);
    ASSERT_EQ(poured.size(), 1U);
    EXPECT_EQ(poured[0]->Cell, CellKey(0, 0, 6));
    EXPECT_EQ(poured[0]->Amount, 3);
    EXPECT_EQ(poured[0]->ProjectileId, 4);
    EXPECT_TRUE(OfKind(EffectKinds::WaterSpilled).empty());

    // The overlay budget cuts a pour short; the rest is spilled.
    rules->Environment->MaxOverlayChangesPerAction = 2;
    EXPECT_EQ(WaterPour::Pour(Context(), {2, 0, 6}, 3, 12, -1), 2);
    ASSERT_EQ(OfKind(EffectKinds::WaterSpilled).size(), 1U);
    EXPECT_EQ(OfKind(EffectKinds::WaterSpilled)[0]->Amount, 1);

    // A full map takes nothing more.
    rules->Environment->MaxOverlayChangesPerAction = 128;
    // The ceiling equals what the map already holds, which leaves no room.
    rules->Environment->MaxPoolCells0 = Env().Overlay.WaterCount();
    EXPECT_EQ(WaterPour::Pour(Context(), {-2, 0, 6}, 2, 12, -1), 0);
    EXPECT_TRUE(OfKind(EffectKinds::WaterPoured).empty());
    // A pour of zero units leaves no event at all, not even a spill.
    EXPECT_EQ(WaterPour::Pour(Context(), {-2, 0, 6}, 0, 12, -1), 0);
    EXPECT_TRUE(ctx->Events.empty());
}

TEST_F(WaterFlowTest, WaterPouredIntoTheSeaIsLostToIt) {
    // At level 1 the sea stands in the layer just above the floor, where the water would land.
    Env().SeaBase = 1;
    Env().SeaLevel = 1;
    EXPECT_EQ(WaterPour::Pour(Context(), {0, 0, 5}, 3, 12, -1), 0);
    EXPECT_TRUE(OfKind(EffectKinds::WaterPoured).empty());
    const auto spilled = OfKind(EffectKinds::WaterSpilled);
    ASSERT_EQ(spilled.size(), 1U);
    EXPECT_EQ(spilled[0]->Amount, 3);
    EXPECT_EQ(Env().Overlay.WaterCount(), 0);
}

TEST_F(WaterFlowTest, ABodyDrainsThroughAHoleMovingOnlyItsTopCells) {
    Raise(6);
    Shaft({0, 0}, 6);
    for (int32_t layer = 3; layer <= 5; ++layer) {
        Water({0, 0, layer});
    }
    rules->Environment->ResettleComponentLimit = 2;
    // A moved cell costs two changes, a removal and a placement. Layers 5 and 4 go to 1 and 2
    // while layer 3 stays, which makes 4.
    EXPECT_EQ(WaterResettle::RunAll(Context(), 20, 256), 4);
    EXPECT_EQ(WaterCells(), (std::vector<CellKey>{{0, 0, 1}, {0, 0, 2}, {0, 0, 3}}));
    EXPECT_TRUE(OfKind(EffectKinds::WaterSpilled).empty());
    // Level water stays.
    EXPECT_EQ(WaterResettle::RunAll(Context(), 20, 256), 0);
}

TEST_F(WaterFlowTest, ABodyOverBudgetIsSkippedAndSoIsEveryLaterOne) {
    Raise(6);
    Shaft({-2, 0}, 6);
    Water({-2, 0, 3});  // needs 2 changes
    Shaft({2, 0}, 6);
    Water({2, 0, 4});  // needs 4
    Water({2, 0, 5});
    Shaft({3, -1}, 6);
    Water({3, -1, 3});  // needs 2, would fit
    // Of the budget of 5 the first body spends 2, leaving 3. The second needs 4, and the third
    // stays put though its 2 would fit.
    EXPECT_EQ(WaterResettle::RunAll(Context(), 20, 5), 2);
    EXPECT_EQ(WaterCells(), (std::vector<CellKey>{{-2, 0, 1}, {2, 0, 4}, {2, 0, 5}, {3, -1, 3}}));
}

TEST_F(WaterFlowTest, ResettlingAroundChangedCellsTouchesOnlyTheirBodies) {
    Raise(6);
    Shaft({-2, 0}, 6);
    Water({-2, 0, 3});
    Shaft({2, 0}, 6);
    Water({2, 0, 3});
    // The changed cell is itself empty; the body hanging above it is found through it, and the
    // other well is left alone.
    const std::vector<CellKey> changed{{2, 0, 2}};
    EXPECT_EQ(WaterResettle::Run(Context(), changed, 20, 128), 2);
    EXPECT_EQ(WaterCells(), (std::vector<CellKey>{{-2, 0, 3}, {2, 0, 1}}));
    EXPECT_EQ(WaterResettle::Run(Context(), {}, 20, 128), 0);
}

TEST_F(WaterFlowTest, DisplacedWaterIsPouredAgainAboveItsCellsInCellOrder) {
    Walls(3);
    // One context is held throughout, since calling Context again would drop DisplacedWater and
    // the events.
    EffectContext& context = Context();
    context.DisplacedWater = {{1, 0, 0}, {-1, 0, 0}};
    EXPECT_EQ(WaterResettle::PourDisplaced(context, 20), 2);
    EXPECT_TRUE(context.DisplacedWater.empty());
    const auto poured = OfKind(EffectKinds::WaterPoured);
    ASSERT_EQ(poured.size(), 2U);
    EXPECT_EQ(poured[0]->Cell, CellKey(-1, 0, 1));
    EXPECT_EQ(poured[1]->Cell, CellKey(1, 0, 1));
}

TEST_F(WaterFlowTest, EvaporationTakesTheHighestWaterFirstOnlyUnderADrySky) {
    Walls(3);
    for (int32_t q = -2; q <= 2; ++q) {
        Water({q, 0, 1});
        Water({q, 1, 1});
    }
    Put({0, 2, 1}, "rock");
    Put({1, 2, 1}, "rock");
    Water({0, 2, 2});
    Water({1, 2, 2});
    struct Case {
        tarvik::Sky Sky;
        int32_t Wet;
        int32_t Left;
    };
    // The cases run on the same water: ten cells on layer 1 and two on layer 2 make 12. Only the
    // clear sky with wet level 0 takes any, four cells, the two raised ones among them.
    for (const Case c : {Case{Sky::Overcast, 0, 12}, Case{Sky::Clear, 1, 12}, Case{Sky::Clear, 0, 8}}) {
        Env().Sky = c.Sky;
        Env().WetLevel = c.Wet;
        WaterPhase::Evaporate(Context(), 3, 20);
        EXPECT_EQ(Env().Overlay.WaterCount(), c.Left);
    }
    EXPECT_FALSE(Env().Overlay.IsWater({0, 2, 2}));
    EXPECT_FALSE(Env().Overlay.IsWater({1, 2, 2}));
    Env().Sky = Sky::HeatWave;
    WaterPhase::Evaporate(Context(), 3, 20);
    EXPECT_EQ(Env().Overlay.WaterCount(), 0);
}

TEST_F(WaterFlowTest, SourcesPourUntilTheirShareIsPlacedAndKeepCountsWhenTheListGrows) {
    Walls(8);
    Sources({MapWaterSource{{0, 0, 6}, 4, 120}});
    int phases = 0;
    // 120 units at 4 a phase take 30 phases; the bound of 40 only stops an endless loop.
    while (phases < 40) {
        WaterPhase::Sources(Context(), 20);
        if (OfKind(EffectKinds::WaterPoured).empty()) {
            break;
        }
        ++phases;
    }
    EXPECT_EQ(phases, 30);
    EXPECT_EQ(Env().SourcePoured, std::vector<int32_t>{120});
    // The added source gives 3 and then the 2 left of its 5, while the first stays at 120.
    Sources({MapWaterSource{{0, 0, 6}, 4, 120}, MapWaterSource{{1, 0, 8}, 3, 5}});
    WaterPhase::Sources(Context(), 20);
    WaterPhase::Sources(Context(), 20);
    EXPECT_EQ(Env().SourcePoured, (std::vector<int32_t>{120, 5}));
}

TEST_F(WaterFlowTest, TheWaterPhaseQuenchesFiresByWaterAndWearsDownErodingGround) {
    Walls(3);
    Put({0, 0, 1}, "clay");
    Put({2, 0, 1}, "clay");
    Water({1, 0, 1});
    Env().Fire.Set({1, 0, 2}, FireCell(5, FireKind::Surface, 0));
    Env().Fire.Set({-2, 0, 1}, FireCell(5, FireKind::Surface, 0));
    Env().Sky = Sky::Overcast;  // a clear sky would dry the water up first
    // Run must get this same context through *ctx, as another Context call would discard the begun
    // budget.
    Context().BeginWorldBudget();
    WaterPhase::Run(*ctx, 3, 21);
    EXPECT_FALSE(Env().Fire.Contains({1, 0, 2}));
    EXPECT_TRUE(Env().Fire.Contains({-2, 0, 1}));
    const auto eroded = OfKind(EffectKinds::CellEroded);
    ASSERT_EQ(eroded.size(), 2U);
    EXPECT_EQ(eroded[0]->Amount, 5);
    EXPECT_EQ(state->Terrain.TryGet({0, 0, 1})->Durability, 25);
    EXPECT_EQ(state->Terrain.TryGet({2, 0, 1})->Durability, 25);

    // Maps written before schema 2 keep their ground.
    auto legacy = std::make_shared<CompiledMap>();
    legacy->Bounds = state->Map->Bounds;
    legacy->Geometry.TankHeightLayers = 2;
    state->Map = legacy;
    WaterPhase::Erode(Context(), 3, 21);
    EXPECT_TRUE(OfKind(EffectKinds::CellEroded).empty());
}

TEST_F(WaterFlowTest, SameWaterFollowsConnectedWaterToTheTank) {
    Walls(3);
    EXPECT_FALSE(WaterBodies::SameWater(*state, {0, 0, 1}, state->Tanks[0], 2));
    // The chain starts beside tank 0 at q = -3 and ends at q = 1, leaving q = 2 dry before tank 1.
    for (int32_t q = -2; q <= 1; ++q) {
        Water({q, 0, 1});
    }
    EXPECT_TRUE(WaterBodies::SameWater(*state, {1, 0, 1}, state->Tanks[0], 2));
    EXPECT_FALSE(WaterBodies::SameWater(*state, {1, 0, 1}, state->Tanks[1], 2));
    // One missing cell breaks the chain; the last query below starts from a dry cell instead.
    Env().Overlay.Remove({-1, 0, 1});
    EXPECT_FALSE(WaterBodies::SameWater(*state, {1, 0, 1}, state->Tanks[0], 2));
    EXPECT_FALSE(WaterBodies::SameWater(*state, {3, -3, 1}, state->Tanks[0], 2));
}

}  // namespace
}  // namespace tarvik
