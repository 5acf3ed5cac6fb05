/*
 * Pins down how start positions are measured, chosen and refused. The distance formulas come
 * first, because later tests use them as bounds. A plan is built from a map, a ruleset and a
 * battle setup: it takes the spawns stored in the map or draws random cells from the setup's seed,
 * and it returns to the map spawns when too few cells qualify. The last test alters a flat island
 * one way at a time to show which columns the random search refuses.
 */
#include "core/battle/setup/spawn_planner.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/battle/setup/battle_setup.h"
#include "core/rules/disaster_balance.h"
#include "core/rules/ruleset.h"
#include "core/terrain/overlay_cell.h"
#include "resolver_fixture.h"

namespace tarvik {
namespace {

TEST(SpawnGeometry, DistanceRules) {
    EXPECT_EQ(SpawnGeometry::MinDistance(10, 2), 6);
    EXPECT_EQ(SpawnGeometry::MinDistance(10, 8), 3);
    EXPECT_EQ(SpawnGeometry::ClusterRadius(12), 2);
    EXPECT_EQ(SpawnGeometry::ClusterRadius(20), 4);
    EXPECT_EQ(SpawnGeometry::EdgeMargin(17), 1);
    EXPECT_EQ(SpawnGeometry::EdgeMargin(18), 2);
    // Only the hex columns are measured: from (0, 0) to (3, -1) is max(3, 1, |3 - 1|) = 3, and the
    // layer gap of 9 adds nothing.
    EXPECT_EQ(SpawnGeometry::Distance({0, 0, 0}, {3, -1, 9}), 3);
}

TEST(SpawnPlanner, MapSpawnsCountTeammatesAndASingleSeatHasNoDistance) {
    const auto map = testing::FlatIsland(6, 1, {{-3, 0, 0}, {3, 0, 0}, {-2, 0, 0}});
    const auto rules = Ruleset::CreateDefault();
    BattleSetup teams = BattleSetup::Teams(std::vector<int32_t>{0, 1, 0}, 5, 0);
    const SpawnPlan plan = SpawnPlanner::Plan(*map, *rules, teams);
    EXPECT_FALSE(plan.FellBack());
    EXPECT_EQ(plan.Used, SpawnMode::MapSpawns);
    // Seats 0 and 2 share a team and stand at q = -3 and q = -2, so the smallest gap is 1. Were
    // mates left out, the nearest rivals, seats 1 and 2, would give 5.
    EXPECT_EQ(plan.MinDistance, 1);
    // With one seat there is no pair to measure, so the minimum keeps the largest int32 instead of
    // a 0 that would read as tanks on one cell.
    EXPECT_EQ(SpawnPlanner::FromMap(*map, 1, SpawnMode::MapSpawns, std::nullopt).MinDistance,
              std::numeric_limits<int32_t>::max());

    // Seat 1 has no spawn: the plan stops at it, but the distance still counts seats 0 and 2.
    auto gap = testing::FlatIsland(6, 1, {{-3, 0, 0}, {0, 0, 0}, {2, 0, 0}});
    gap->Spawns.erase(gap->Spawns.begin() + 1);
    const SpawnPlan holed = SpawnPlanner::FromMap(*gap, 3, SpawnMode::MapSpawns, std::nullopt);
    EXPECT_EQ(holed.ForSeat(1), nullptr);
    // The remaining spawns lie at q = -3 and q = 2, hence 5.
    EXPECT_EQ(holed.MinDistance, 5);
}

TEST(SpawnPlanner, RandomSpawnsAreSeededSpreadAndFacingARival) {
    const auto map = testing::FlatIsland(10, 2, {{-3, 0, 1}, {3, 0, 1}, {0, 3, 1}, {0, -3, 1}});
    const auto rules = Ruleset::CreateDefault();
    BattleSetup setup = BattleSetup::FreeForAll(4, 99, 0);
    setup.SpawnMode = SpawnMode::Random;
    const SpawnPlan a = SpawnPlanner::Plan(*map, *rules, setup);
    // The same setup is planned twice, because a seeded plan must repeat in both cell and facing.
    const SpawnPlan b = SpawnPlanner::Plan(*map, *rules, setup);
    ASSERT_FALSE(a.FellBack()) << a.FallbackReason.value_or("");
    EXPECT_EQ(a.Used, SpawnMode::Random);
    ASSERT_EQ(a.Seats.size(), 4u);
    // The plan reports the distance it reached, which may exceed the required minimum but must not
    // fall below it.
    EXPECT_GE(a.MinDistance, SpawnGeometry::MinDistance(10, 4));
    for (size_t i = 0; i < a.Seats.size(); ++i) {
        EXPECT_EQ(a.Seats[i].Support, b.Seats[i].Support);
        EXPECT_EQ(a.Seats[i].YawDeg, b.Seats[i].YawDeg);
        EXPECT_TRUE(SpawnCandidates::IsCandidate(*map, *rules, a.Seats[i].Support));
    }
    setup.Seed = 100;
    const SpawnPlan c = SpawnPlanner::Plan(*map, *rules, setup);
    // One moved seat is enough: another seed may still pick some of the same cells.
    bool differs = false;
    for (size_t i = 0; i < c.Seats.size(); ++i) {
        differs = differs || c.Seats[i].Support != a.Seats[i].Support;
    }
    EXPECT_TRUE(differs);

    BattleSetup teams = BattleSetup::Teams(std::vector<int32_t>{0, 1, 0, 1}, 7, 0);
    teams.SpawnMode = SpawnMode::Random;
    const SpawnPlan clustered = SpawnPlanner::Plan(*map, *rules, teams);
    ASSERT_FALSE(clustered.FellBack()) << clustered.FallbackReason.value_or("");
    const int32_t mates = SpawnGeometry::Distance(clustered.Seats[0].Support, clustered.Seats[2].Support);
    EXPECT_GE(mates, SpawnGeometry::MateMinDistance);
    // Two mates that each lie within the cluster radius of one centre are at most twice that
    // radius apart; the bound leaves 2 more hexes of slack.
    EXPECT_LE(mates, 2 * SpawnGeometry::ClusterRadius(10) + 2);
}

TEST(SpawnPlanner, TooFewCandidatesFallBackWithTheReason) {
    // Radius 1 with edge margin 1: only the centre column keeps all its neighbours inside the map.
    const auto map = testing::FlatIsland(1, 1, {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}});
    const auto rules = Ruleset::CreateDefault();
    BattleSetup setup = BattleSetup::FreeForAll(4, 1, 0);
    setup.SpawnMode = SpawnMode::Random;
    const SpawnPlan plan = SpawnPlanner::Plan(*map, *rules, setup);
    EXPECT_TRUE(plan.FellBack());
    EXPECT_EQ(plan.FallbackReason, "random spawns fell back to the map spawns: only 1 start cell(s) for 4 tanks");
    // Requested keeps the mode the setup asked for even though the seats come from the map, so a
    // caller can report both the wish and the reason it failed.
    EXPECT_EQ(plan.Requested, SpawnMode::Random);
    EXPECT_EQ(plan.Seats.size(), 4u);
}

TEST(SpawnCandidates, UnsafeColumnsAreRefused) {
    const auto rules = Ruleset::CreateDefault();
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*change)(CompiledMap&);
    };
    const Case cases[] = {
        {"unknown material",
         [](CompiledMap& m) {
             m.Terrain.Set({0, 0, 0}, TerrainCell("moonrock", 10));
         }},
        {"object on top",
         [](CompiledMap& m) {
             m.Terrain.Set({0, 0, 0}, TerrainCell("soil", 30, 4));
         }},
        {"overlay above",
         [](CompiledMap& m) {
             // The foliage floats at layer 5 while the ground top is layer 0, so an overlay need
             // not touch the ground to rule out the column.
             m.Overlay.Set({0, 0, 5}, {OverlayKind::Foliage, 1, 0});
         }},
        {"water beside",
         [](CompiledMap& m) {
             m.Overlay.Set({1, 0, 1}, OverlayCell::WaterUnit());
         }},
        {"step beside",
         [](CompiledMap& m) {
             // Two cells are stacked on the neighbour, which raises its top from layer 0 to layer
             // 2.
             m.Terrain.Set({1, 0, 1}, TerrainCell("soil", 30));
             m.Terrain.Set({1, 0, 2}, TerrainCell("soil", 30));
         }},
        {"below the flood",
         [](CompiledMap& m) {
             m.Environment.emplace();
             m.Environment->SeaBase = 0;
             m.Environment->FloodMax = 1;
         }},
        {"hanging top",
         [](CompiledMap& m) {
             // The only ground cell goes and another is set at layer 3, leaving a top with nothing
             // beneath it.
             m.Terrain.Remove({0, 0, 0});
             m.Terrain.Set({0, 0, 3}, TerrainCell("soil", 30));
         }},
    };
    const auto base = testing::FlatIsland(3, 1, {{-1, 0, 0}, {1, 0, 0}});
    // The unaltered island is accepted at this cell, so a refusal below comes from the change
    // alone.
    EXPECT_TRUE(SpawnCandidates::IsCandidate(*base, *rules, {0, 0, 0}));
    for (const Case& c : cases) {
        // Each case gets a fresh island, since the change edits the map in place and would
        // otherwise carry over. The flood top is likewise worked out after the change, or the
        // flood case would not see its new environment.
        auto map = testing::FlatIsland(3, 1, {{-1, 0, 0}, {1, 0, 0}});
        c.change(*map);
        CellKey support;
        EXPECT_FALSE(
            SpawnCandidates::TryColumn(*map, *rules, 0, 0, 1, SpawnCandidates::FloodTop(*map, *rules), support))
            << c.name;
    }
    EXPECT_TRUE(SpawnCandidates::StableMaterial(*rules, "soil"));
    // An unknown material name is answered with false, not with an exception.
    EXPECT_FALSE(SpawnCandidates::StableMaterial(*rules, "no_such_material"));
    Ruleset later;
    later.Materials = std::make_shared<MaterialCatalog>(MaterialCatalog::CreateV2());
    EXPECT_FALSE(SpawnCandidates::StableMaterial(later, "gravel"));  // granular
    EXPECT_FALSE(SpawnCandidates::StableMaterial(later, "sand"));    // erodes
    EXPECT_TRUE(SpawnCandidates::StableMaterial(later, "rock"));
}

}  // namespace
}  // namespace tarvik
