/*
 * Applies one effect or weapon at a time to a small soil island and compares the cells, tanks and
 * event list it leaves with numbers worked out by hand. A test first sets rules, cells and tanks
 * on an EffectFixture, then calls NewContext for an empty event list, runs the effect and reads
 * the results back from the state and the context. The early tests call the effect classes
 * directly, while the later ones go through EffectRunner with a whole weapon and a trigger site.
 * The last tests add an environment, where fire, water and rain interact with the terrain. Since
 * event kinds are often compared as a whole list, a new event or a changed order breaks them even
 * when the final state is the same.
 */
#include <gtest/gtest.h>

#include "core/battle/state/deterministic_rng.h"
#include "core/effects/arc_effect.h"
#include "core/effects/collapse_effect.h"
#include "core/effects/effect_runner.h"
#include "core/effects/effect_shapes.h"
#include "core/effects/env_hooks.h"
#include "core/effects/rain_damp.h"
#include "core/effects/shockwave_effect.h"
#include "core/effects/terrain_effects.h"
#include "core/effects/tidal_wave_effect.h"
#include "core/effects/transmute_effect.h"
#include "core/rules/disaster_balance.h"
#include "core/rules/weapon_def.h"
#include "core/rules/weather_v3_rules.h"
#include "effect_fixture.h"

namespace tarvik {
namespace {

TEST(ExplodeTest, CellsFadeOverTheShapeAndTanksOverTheRadius) {
    EffectFixture f;
    f.AddTank({2, 0, 2});
    f.AddTank({1, 0, 2});
    f.NewContext();
    // The definition gives radius 1, 40 damage to cells and 30 to tanks. The argument after it is
    // the seat hit directly, here 0, with -1 meaning no direct hit. At distance 1 the cell damage
    // halves, 40 * (2 - 1) / 2 = 20, so soil with durability 30 keeps 10, while the centre takes
    // all 40 and is removed.
    TerrainEffects::Explode(*f.Ctx, {0, 0, 2}, EffectDef::Explode(1, 40, 30), 0, 3, 0);
    ASSERT_FALSE(f.Ctx->Events.empty());
    const EffectEvent& exploded = f.Ctx->Events[0];
    EXPECT_EQ(exploded.Kind, "Exploded");
    EXPECT_EQ(exploded.Amount, 1);
    EXPECT_FALSE(exploded.Detail.has_value());
    EXPECT_FALSE(f.State->Terrain.IsSolid({0, 0, 2}));
    EXPECT_EQ(f.State->Terrain.TryGet({1, 0, 2})->Durability, 30 - 20);
    EXPECT_EQ(f.State->Terrain.TryGet({0, 0, 1})->Durability, 30 - 20);
    // The direct hit takes the full damage wherever it stands; the other tank is two away from the centre.
    EXPECT_EQ(f.Tank(0).Hp, 70);
    EXPECT_EQ(f.Find("TankDamaged")->Detail, "direct");
    // This tank stands in the next column, but its body begins one layer above its support. One
    // column plus one layer from the centre makes 2, beyond the radius of 1.
    EXPECT_EQ(f.Tank(1).Hp, 100);
}

TEST(ExplodeTest, LinesPrismsAndTanksStandingOnTheBlast) {
    EffectFixture f;
    f.AddTank({0, 0, 2});
    f.AddTank({2, 0, 2});
    f.NewContext();
    EffectDef line = EffectDef::Explode(1, 10, 25);
    line.Shape = EffectShape::Line;
    // Layer offset -1 makes the wall reach one layer below the centre, so it covers layers 1 and 2
    // in this test.
    line.LayerFrom = -1;
    line.NoCellFalloff = true;
    line.TankOnSupportOnly = true;
    // Seat 1 is passed as the direct hit but stands two columns away. With TankOnSupportOnly that
    // is not enough: only seat 0, whose support lies in the wall, loses the 25 points.
    TerrainEffects::Explode(*f.Ctx, {0, 0, 2}, line, 1, 0, 0);
    EXPECT_EQ(f.Ctx->Events[0].Detail, "line");
    // Every cell of the wall takes the full damage, the rim as much as the centre.
    for (const CellKey& cell : EffectShapesExtra::LineCells({0, 0, 2}, 1, -1, 0, 0)) {
        EXPECT_EQ(f.State->Terrain.TryGet(cell)->Durability, 20) << cell.ToString();
    }
    EXPECT_EQ(f.Tank(0).Hp, 75);
    EXPECT_EQ(f.Tank(1).Hp, 100);
}

TEST(ExplodeTest, BrittleCellsShatterAndWaterDampsTheBlast) {
    EffectFixture f(true);
    f.State->Terrain.Set({0, 0, 3}, TerrainCell("glass", 10));
    f.AddTank({1, 0, 2});
    f.NewContext();
    // A hit of 6 would leave ordinary material of durability 10 standing, but glass is brittle and
    // goes at once. The blast itself carries no tank damage, so the TankDamaged event can only
    // come from the shards reaching the neighbouring tank.
    TerrainEffects::Explode(*f.Ctx, {0, 0, 3}, EffectDef::Explode(0, 6, 0), -1, 0, 0);
    EXPECT_EQ(f.Kinds(), (KindList{"Exploded", "CellRemoved", "TankDamaged"}));
    EXPECT_EQ(f.Ctx->Events[1].Detail, "shattered");
    EXPECT_EQ(f.Ctx->Events[2].Detail, "shard");
    EXPECT_EQ(f.Ctx->LastBlastCenter, CellKey(0, 0, 3));

    f.State->Env->Overlay.Set({0, 0, 4}, OverlayCell::WaterUnit());
    EffectDef hot = EffectDef::Explode(2, 6, 0);
    hot.Heat = 3;
    // Water in the centre cell takes one off the radius, 2 to 1, and removes the heat. The dry
    // cell one layer higher leaves the radius at 2, and a radius of 0 stays 0 instead of going
    // negative.
    const EffectDef wet = EnvExplode::ForCenter(*f.Ctx, {0, 0, 4}, hot);
    EXPECT_EQ(wet.Radius, 1);
    EXPECT_EQ(wet.Heat, 0);
    EXPECT_EQ(EnvExplode::ForCenter(*f.Ctx, {0, 0, 5}, hot).Radius, 2);
    hot.Radius = 0;
    EXPECT_EQ(EnvExplode::ForCenter(*f.Ctx, {0, 0, 4}, hot).Radius, 0);
}

TEST(ExplodeTest, AMeltingCellPoursOneUnitOfWaterOnlyWhenDestroyed) {
    // The blast deals 6. Ice of durability 5 is destroyed and leaves one unit of water in its own
    // cell; ice of durability 20 keeps 14 and leaves none, so damage alone does not melt it.
    for (const int32_t durability : {5, 20}) {
        EffectFixture f(true);
        MaterialDef ice("ice", durability);
        ice.MeltsToWater = true;
        f.Rules->Materials = std::make_shared<MaterialCatalog>(std::vector<MaterialDef>{MaterialDef("soil", 30), ice});
        f.State->Terrain.Set({0, 0, 3}, TerrainCell("ice", durability));
        f.NewContext();
        TerrainEffects::Explode(*f.Ctx, {0, 0, 3}, EffectDef::Explode(0, 6, 0), -1, 0, 0);
        const bool destroyed = durability == 5;
        EXPECT_EQ(f.State->Terrain.IsSolid({0, 0, 3}), !destroyed) << durability;
        EXPECT_EQ(f.State->Env->Overlay.IsWater({0, 0, 3}), destroyed) << durability;
        EXPECT_EQ(f.State->Env->Overlay.WaterCount(), destroyed ? 1 : 0) << durability;
    }
}

TEST(AddDirtTest, FillsFreeCellsAndBuriesOnlyWhenAsked) {
    for (const bool bury : {false, true}) {
        EffectFixture f;
        f.Rules->BuriedFireDamage = 10;
        f.AddTank({0, 0, 2});
        f.NewContext();
        // A diamond of radius 1 around the cell above the tank's head: the head cell itself belongs to the tank.
        const int32_t added = TerrainEffects::AddDirt(*f.Ctx, {0, 0, 5}, EffectDef::AddCells(1, "rock"), 0, 1, 0, bury);
        // The diamond has 9 cells: the centre, six neighbours, one above and one below. The one
        // below is the head at layer 4, which leaves 8 with or without burying; the flag only
        // decides whether the tank gets a status.
        EXPECT_EQ(added, 8) << bury;
        EXPECT_FALSE(f.State->Terrain.IsSolid({0, 0, 4})) << bury;
        EXPECT_EQ(f.State->Terrain.TryGet({0, 0, 5})->MaterialId, "rock") << bury;
        EXPECT_EQ(f.Find("StatusApplied") != nullptr, bury) << bury;
    }
    // Outside the map and beyond the budget nothing is added or counted.
    EffectFixture f;
    f.Rules->MaxChangedCells = 3;
    f.NewContext();
    // The centre is on the rim. Three of its six neighbours lie off the map and the cell below is
    // already soil, so five cells are free: the centre, three neighbours and the one above. The
    // budget of 3 cuts that down, and the return value counts only cells really added.
    EXPECT_EQ(TerrainEffects::AddDirt(*f.Ctx, {3, 0, 3}, EffectDef::AddCells(1, "soil"), 1, 0), 3);
    EXPECT_FALSE(f.State->Terrain.IsSolid({4, 0, 3}));
}

TEST(ShockwaveTest, DamagesWithFalloffAndPushesSurvivorsOutward) {
    EffectFixture f;
    f.AddTank({1, 0, 2});
    // With 10 hit points this tank cannot survive the 20 damage at distance 1. Its unchanged
    // support later shows that a destroyed tank is not pushed.
    f.AddTank({0, 1, 2}, 10);
    f.AddTank({0, 0, 2});
    f.NewContext();
    EffectDef wave = EffectDef::Shockwave(2, 30);
    wave.PushCells = 3;
    TriggerSite site = TriggerSite::At({0, 0, 3}, {0, 0, 4}, -1);
    // A tank exactly at the centre has no outward direction of its own, so the site has to supply
    // one. Direction 3 is one step of -1 in Q, the opposite of direction 0.
    site.HexDir = 3;
    ShockwaveEffect::Apply(*f.Ctx, site, wave, 2, 0);
    // Seat 0 (distance 1) takes 20 and is pushed three times along direction 0, the last time off the island: a
    // push tests only the room for the body, and the support resolution deals with the rest.
    EXPECT_EQ(f.Tank(0).Hp, 80);
    EXPECT_EQ(f.Tank(0).Support, CellKey(4, 0, 2));
    EXPECT_FALSE(f.Tank(1).Alive);
    EXPECT_EQ(f.Tank(1).Support, CellKey(0, 1, 2));
    // The tank at the centre goes along the site's direction.
    EXPECT_EQ(f.Tank(2).Support, CellKey(-3, 0, 2));
    std::vector<const EffectEvent*> pushes;
    for (const EffectEvent& event : f.Ctx->Events) {
        if (event.Kind == "TankPushed" && event.Seat == 0) {
            pushes.push_back(&event);
        }
    }
    // Each step of a push is an event of its own, and every step starts where the one before it
    // ended.
    ASSERT_EQ(pushes.size(), 3u);
    EXPECT_EQ(pushes[0]->ToCell, pushes[1]->Cell);
    EXPECT_EQ(pushes[1]->ToCell, pushes[2]->Cell);
    EXPECT_EQ(f.Ctx->Events[0].Detail, "shockwave");

    EffectFixture g;
    g.AddTank({0, 0, 2});
    g.AddTank({1, 0, 2});
    // A tank on {2, 0, 2} would fill layers 3 and 4, so rock at layer 4 blocks its head and seat 1
    // cannot be pushed there, although the layer below is free.
    g.State->Terrain.Set({2, 0, 4}, TerrainCell("rock", 60));
    g.NewContext();
    // The overload with a bare cell brings no direction, so the tank at the centre stays where it
    // is even though it has free columns beside it.
    ShockwaveEffect::Apply(*g.Ctx, CellKey(0, 0, 3), wave, 2, 0);
    EXPECT_EQ(g.Tank(0).Support, CellKey(0, 0, 2));
    EXPECT_EQ(g.Tank(1).Support, CellKey(1, 0, 2));
}

TEST(TidalWaveTest, RunsDownwindAndHitsEachTankOnce) {
    EffectFixture f(true);
    f.AddTank({0, 1, 2});
    f.NewContext();
    EffectDef wave = EffectDef::TidalWave(8, 10, 1);
    TriggerSite site = TriggerSite::At({-1, 0, 2}, {-1, 0, 3}, -1);
    // The wave allows a length of 8 but ends at Q = 3, the edge of the island. The tank at {0, 1}
    // is beside both {0, 0} and {1, 0} on the path, so a check on every step without a memory of
    // seats would hit it more than once; 90 hit points prove a single hit of 10.
    TidalWaveEffect::Apply(*f.Ctx, site, wave, 4, 0);
    const EffectEvent* event = f.Find("TidalWave");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Cell, CellKey(-1, 0, 2));
    EXPECT_EQ(event->ToCell, CellKey(3, 0, 2));
    EXPECT_EQ(event->Amount, 1);
    EXPECT_EQ(f.Tank(0).Hp, 90);
    EXPECT_EQ(f.Tank(0).Support, CellKey(1, 1, 2));
    EXPECT_EQ(f.Find("TankPushed")->Detail, "tidal");

    EffectFixture g(true);
    g.State->Terrain.Set({0, 0, 3}, TerrainCell("soil", 30));
    g.State->Terrain.Set({0, 0, 4}, TerrainCell("soil", 30));
    g.State->Terrain.Set({0, 0, 5}, TerrainCell("soil", 30));
    // A negative WindX turns the wave to direction 3, straight into the three-layer wall at Q = 0.
    // It ends on its starting cell, and the Amount of 4 is one more than the direction, as the 1
    // above is for direction 0.
    g.State->WindX = -5;
    g.NewContext();
    TidalWaveEffect::Apply(*g.Ctx, TriggerSite::At({1, 0, 2}, {1, 0, 3}, -1), wave, 4, 0);
    EXPECT_EQ(g.Find("TidalWave")->ToCell, CellKey(1, 0, 2));
    EXPECT_EQ(g.Find("TidalWave")->Amount, 4);
    // With the whole column emptied the wave has no ground to start from. It adds no event, so the
    // list still holds just the one from the first wave.
    g.Clear(-3, 0, 0);
    TidalWaveEffect::Apply(*g.Ctx, TriggerSite::At({-3, 0, 2}, {-3, 0, 3}, -1), EffectDef::TidalWave(0, 1, 1), 4, 0);
    EXPECT_EQ(g.Ctx->Events.size(), 1u);
}

TEST(CollapseTest, FloatingCellsDropAndCrushATankOnce) {
    EffectFixture f;
    // Only layer 0 remains in this column. The tank on it fills layers 1 and 2, so the two soil
    // cells set at 3 and 4 hang directly over its head.
    f.Clear(1, 0, 1);
    f.AddTank({1, 0, 0});
    for (int32_t layer = 3; layer <= 4; ++layer) {
        f.State->Terrain.Set({1, 0, layer}, TerrainCell("soil", 30));
    }
    f.State->Terrain.Set({1, -1, 4}, TerrainCell("metal", 120));
    f.State->Terrain.Set({0, 1, 4}, TerrainCell("soil", 30));
    f.State->Terrain.Set({0, 1, 10}, TerrainCell("soil", 30));
    f.NewContext();
    const EffectDef collapse = EffectDef::CollapseWindow(1, 0, 8, 4, 10, 25);
    // The three moved cells are the two above the tank and the one at {0, 1, 4}, which drops one
    // layer onto the ground. The metal and the soil at layer 10 stay. Two cells come down on the
    // tank, yet it loses 25 only once.
    EXPECT_EQ(CollapseEffect::Apply(*f.Ctx, {0, 0, 2}, collapse, 1, 0), 3);
    EXPECT_EQ(f.Tank(0).Hp, 75);
    EXPECT_FALSE(f.State->Terrain.IsSolid({1, 0, 3}));
    EXPECT_FALSE(f.State->Terrain.IsSolid({1, 0, 4}));
    EXPECT_TRUE(f.State->Terrain.IsSolid({1, -1, 4}));
    EXPECT_TRUE(f.State->Terrain.IsSolid({0, 1, 3}));
    EXPECT_TRUE(f.State->Terrain.IsSolid({0, 1, 10}));

    EXPECT_EQ(CollapseEffect::Columns({0, 0, 0}, 1),
              (std::vector<HexCoord>{{0, 0}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}}));
    // A refused move ends the whole collapse.
    EffectFixture g;
    g.Rules->MaxChangedCells = 1;
    g.State->Terrain.Set({0, 0, 5}, TerrainCell("soil", 30));
    g.State->Terrain.Set({1, 0, 5}, TerrainCell("soil", 30));
    g.NewContext();
    // A budget of one changed cell is too small for even the first drop, so nothing is counted and
    // the second floating column is not tried.
    EXPECT_EQ(CollapseEffect::Apply(*g.Ctx, {0, 0, 0}, collapse, 1, 0), 0);
}

TEST(ArcTest, HopsFromEnemyToEnemyWithStepDamage) {
    struct Case {
        std::shared_ptr<const std::vector<int32_t>> steps;
        int32_t maxTargets;
        int32_t hops;
    };
    // A null list and an empty one mean different things. Null gives a single hop with the flat
    // TankDamage, 100 - 12 = 88, even with three targets allowed; an empty list gives no hop at
    // all; {30, 20} gives one hop per entry.
    const std::vector<Case> cases{{std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{30, 20}), 5, 2},
                                  {nullptr, 3, 1},
                                  {std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{}), 5, 0}};
    for (const Case& c : cases) {
        EffectFixture f;
        f.AddTank({0, 0, 2});
        f.AddTank({2, 0, 2});
        f.AddTank({3, 0, 2});
        f.NewContext();
        EffectDef arc = EffectDef::ArcChain(3, c.steps);
        arc.TankDamageSteps = c.steps;
        arc.TankDamage = 12;
        arc.MaxTargets = c.maxTargets;
        TriggerSite site = TriggerSite::At({1, 0, 2}, {1, 0, 3}, -1);
        // The owner stands next to the impact and would be the nearest target on one side. Naming
        // seat 0 as owner keeps it out of the chain, so its hit points stay at 100.
        site.OwnerSeat = 0;
        EXPECT_EQ(ArcEffect::Apply(*f.Ctx, site, arc, 10, 0), c.hops);
        EXPECT_EQ(f.Tank(0).Hp, 100);
        if (c.hops >= 1) {
            const EffectEvent* first = f.Find("Chained");
            EXPECT_EQ(first->Seat, 1);
            EXPECT_EQ(first->Tick, 13);
            // Cell holds the point a hop starts from, which for the first hop is the impact and
            // not the tank that is struck.
            EXPECT_EQ(first->Cell, CellKey(1, 0, 2));
            EXPECT_EQ(f.Tank(1).Hp, c.steps ? 70 : 88);
        }
        if (c.hops == 2) {
            EXPECT_EQ(f.Tank(2).Hp, 80);
            EXPECT_EQ(f.Ctx->Events.back().Tick, 16);
        }
    }
    EffectFixture f;
    f.Rules->MaxFlightTicks = 100;
    f.NewContext();
    // The last argument is the hop index from 0, and each hop takes 3 ticks, so index 1 adds 6.
    // From 99 that gives 105, cut to the limit of 100. A start already past the limit is not
    // pulled back: 120 + 6 = 126.
    EXPECT_EQ(ArcEffect::HopTick(*f.Ctx, 99, 1), 100);
    EXPECT_EQ(ArcEffect::HopTick(*f.Ctx, 120, 1), 126);
}

TEST(TransmuteTest, AnchorCellsNearestFirstAndTheLimit) {
    EffectFixture f;
    const std::vector<CellKey> anchors = TransmuteEffect::AnchorCells(*f.Ctx, {0, 0, 2});
    EXPECT_EQ(anchors,
              (std::vector<CellKey>{
                  {0, 0, 2}, {-1, 0, 2}, {-1, 1, 2}, {0, -1, 2}, {0, 0, 1}, {0, 1, 2}, {1, -1, 2}, {1, 0, 2}}));
    // Without a named material the cells become metal. The limit of 3 takes the first three
    // anchors, so their order decides which cells change.
    EXPECT_EQ(TransmuteEffect::Apply(*f.Ctx, anchors, std::nullopt, 3, 1, 0), 3);
    EXPECT_EQ(f.State->Terrain.TryGet({0, 0, 2})->MaterialId, "metal");
    // A limit of 0 means no limit. The three cells that are already metal are skipped and not
    // counted, 8 - 3 = 5; asking for rock afterwards changes all 8 again.
    EXPECT_EQ(TransmuteEffect::Apply(*f.Ctx, anchors, std::nullopt, 0, 1, 0), 5);
    EXPECT_EQ(TransmuteEffect::Apply(*f.Ctx, anchors, "rock", 0, 1, 0), 8);
}

// The id is more than a label: a weapon named "gale" acts with an empty effect list, and a raised
// shield carries the id as its event detail.
WeaponDef Weapon(std::string id, std::vector<EffectDef> effects) {
    WeaponDef weapon;
    weapon.WeaponId = std::move(id);
    weapon.Effects = std::move(effects);
    return weapon;
}

TEST(EffectRunnerTest, FallbackEffectsApplyOnTheWrongFaceInTheFinalPhaseOnly) {
    EffectFixture f;
    f.NewContext();
    WeaponDef weapon =
        Weapon("topper", {EffectDef::Explode(0, 100, 0), EffectDef::AddCells(0, "rock").In(EffectPhase::OnBounce)});
    weapon.RequireFace = ContactFace::Top;
    weapon.FallbackEffects = {EffectDef::AddCells(0, "metal")};
    TriggerSite site = TriggerSite::At({0, 0, 2}, {1, 0, 3}, -1);
    site.Face = ContactFace::Side;
    // The hit is on a side while the weapon needs the top, so the explosion is skipped and the
    // ground cell survives. The fallback puts metal into the site's air cell instead.
    EffectRunner::Trigger(*f.Ctx, weapon, site, 1, 0);
    EXPECT_TRUE(f.State->Terrain.IsSolid({0, 0, 2}));
    EXPECT_EQ(f.State->Terrain.TryGet({1, 0, 3})->MaterialId, "metal");
    EffectRunner::Run(*f.Ctx, weapon, TriggerSite::At({0, 0, 2}, {-1, 0, 3}, -1), EffectPhase::OnBounce, 2, 0);
    EXPECT_EQ(f.State->Terrain.TryGet({-1, 0, 3})->MaterialId, "rock");
    // With the required face the same weapon runs its own effects, and 100 damage removes the soil
    // the first trigger left alone.
    site.Face = ContactFace::Top;
    EffectRunner::Trigger(*f.Ctx, weapon, site, 3, 0);
    EXPECT_FALSE(f.State->Terrain.IsSolid({0, 0, 2}));
}

TEST(EffectRunnerTest, AfterTheEffectsUnsupportedTanksFall) {
    EffectFixture f;
    f.AddTank({0, 0, 2});
    f.NewContext();
    EffectRunner::Trigger(*f.Ctx, Weapon("standard", {EffectDef::Explode(0, 100, 0)}), {0, 0, 2}, {0, 0, 3}, -1, 1, 0);
    EXPECT_EQ(f.Tank(0).Support, CellKey(0, 0, 1));
    // The explosion has no tank damage, so the TankDamaged event belongs to the fall of one layer.
    // It comes after TankFell because tanks settle once the effects are done.
    EXPECT_EQ(f.Kinds(), (KindList{"Exploded", "CellRemoved", "TankFell", "TankDamaged"}));
}

TEST(EffectRunnerTest, DeepChargesBlastBelowTheHitTank) {
    EffectFixture f;
    f.Rules->DeepCavityDepth = 3;
    f.AddTank({1, 0, 2});
    f.NewContext();
    const EffectDef blast = EffectDef::Explode(0, 100, 0);
    EffectRunner::Run(*f.Ctx, Weapon("deep_charge", {blast}), TriggerSite::At({0, 0, 2}, {0, 0, 3}, 0),
                      EffectPhase::Final, 1, 0);
    // The blast is centred in the column of the tank that was hit, Q = 1, and not in the column of
    // the impact, Q = 0.
    EXPECT_EQ(f.Find("Exploded")->Cell, CellKey(1, 0, 0));
    EXPECT_FALSE(f.State->Terrain.IsSolid({1, 0, 0}));
}

TEST(EffectRunnerTest, ShieldsGoToTheNearestAllyOrTheHitAlly) {
    EffectFixture f;
    f.State->Mode = MatchMode::Teams;
    // Seat 1 is the only enemy of the acting seat 0.
    f.State->TeamOf = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 1, 0, 0});
    f.AddTank({0, 0, 2});
    f.AddTank({1, 0, 2});
    f.AddTank({2, -1, 2});
    f.AddTank({2, 1, 2});
    f.NewContext();
    EffectDef shield;
    shield.Kind = EffectKind::FriendlyShield;
    shield.Radius = 1;
    const WeaponDef weapon = Weapon("shield_shell", {shield});
    // Direct on an enemy: nothing.
    EffectRunner::Run(*f.Ctx, weapon, TriggerSite::At({1, 0, 2}, {1, 0, 3}, 1), EffectPhase::Final, 1, 0);
    EXPECT_TRUE(f.Ctx->Events.empty());
    // Two allies one column from the impact: the lower seat.
    EffectRunner::Run(*f.Ctx, weapon, TriggerSite::At({2, 0, 2}, {2, 0, 3}, -1), EffectPhase::Final, 1, 0);
    EXPECT_EQ(f.Kinds(), KindList{"ShieldRaised"});
    // Seats 1, 2 and 3 are all one column from the impact. Seat 1 is on the other team, and seat 0
    // is two columns away, outside the radius of 1, which leaves the tie between 2 and 3.
    EXPECT_EQ(f.Ctx->Events[0].Seat, 2);
    EXPECT_EQ(f.Ctx->Events[0].Detail, "shield_shell");
    EXPECT_EQ(f.Tank(2).ShieldHp, f.Rules->ShieldHp);
    EXPECT_EQ(f.Tank(2).ShieldSourceSeat, 0);
}

TEST(EffectRunnerTest, AGaleHeapsSoilDownwindOnItsOwnStream) {
    // The impact lies at a negative R, so a seed that widened R with its sign would draw differently.
    const CellKey impact(1, -2, 2);
    const CellKey air(1, -2, 3);
    const WeaponDef gale = Weapon("gale", {});
    int32_t heaped = 0;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        for (const bool windy : {false, true}) {
            EffectFixture f;
            f.Rules->DisasterBalance = std::make_shared<DisasterBalance>();
            f.State->Seed = seed;
            f.State->Version = 5;
            f.State->WindX = windy ? -3 : 0;  // blowing along direction 3; calm leaves the shell's direction 1
            f.NewContext();
            TriggerSite site = TriggerSite::At(impact, air, -1);
            site.HexDir = 1;
            EffectRunner::Run(*f.Ctx, gale, site, EffectPhase::Final, 4, 0);

            // The test rebuilds the gale's own random stream from the seed, the state version 5
            // and the impact. Q = 1 fills the upper 32 bits and R = -2 the lower ones as
            // 0xFFFFFFFE. Widened with its sign, R would also flip the bits that belong to Q.
            DeterministicRng rng(seed ^ DeterministicRng::Mix(5) ^ (uint64_t{1} << 32) ^ uint64_t{0xFFFFFFFEu}, 0);
            // The direction is drawn before the choice to heap, and swapping the two draws would
            // change both results. The wind's direction, or the shell's in a calm, may shift by
            // one to either side: 3 with a draw of 1 gives (3 + 1 + 6) % 6 = 4.
            const int32_t dir = ((windy ? 3 : 1) + rng.NextInt(-1, 1) + 6) % 6;
            const HexCoord column = HexCoord(impact.Q, impact.R).Neighbor(dir);
            const bool heap = rng.NextInt(0, 1) == 0;
            heaped += heap ? 1 : 0;
            if (heap) {
                ASSERT_EQ(f.Kinds(), KindList{"CellAdded"}) << seed;
                EXPECT_EQ(f.Ctx->Events[0].Cell, CellKey(column.Q, column.R, 3)) << seed;
                EXPECT_EQ(f.Ctx->Events[0].Detail, "soil");
            } else {
                EXPECT_TRUE(f.Ctx->Events.empty()) << seed;
            }
        }
    }
    // Across 24 seeds with and without wind there are 48 runs. Both outcomes must occur, otherwise
    // one branch of the loop would never have been tested.
    EXPECT_GT(heaped, 0);
    EXPECT_LT(heaped, 48);

    // No balance: no gale. A tank in the way: no soil, whatever the draws.
    EffectFixture calm;
    calm.NewContext();
    EffectRunner::Run(*calm.Ctx, gale, TriggerSite::At(impact, air, -1), EffectPhase::Final, 4, 0);
    EXPECT_TRUE(calm.Ctx->Events.empty());
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        EffectFixture f;
        f.Rules->DisasterBalance = std::make_shared<DisasterBalance>();
        f.State->Seed = seed;
        // The impact is two columns from the middle, so all six neighbours are still on the island
        // of radius 3. A tank on each one blocks whatever direction is drawn, and the empty event
        // list cannot come from the map's edge.
        for (int dir = 0; dir < HexCoord::DirectionCount; ++dir) {
            const HexCoord column = HexCoord(impact.Q, impact.R).Neighbor(dir);
            f.AddTank({column.Q, column.R, 2});
        }
        f.NewContext();
        EffectRunner::Run(*f.Ctx, gale, TriggerSite::At(impact, air, -1), EffectPhase::Final, 4, 0);
        EXPECT_TRUE(f.Ctx->Events.empty()) << seed;
    }
}

TEST(EnvHooksTest, FiresFollowTheirGroundAndWaterMakesWay) {
    EffectFixture f(true);
    EnvState& env = *f.State->Env;
    env.Fire.Set({0, 0, 2}, FireCell(2, FireKind::Material, 1));
    env.Fire.Set({0, 0, 3}, FireCell(1, FireKind::Surface, 1));
    env.Overlay.Set({1, 0, 3}, OverlayCell::WaterUnit());
    env.Overlay.Set({-1, 0, 3}, OverlayCell(OverlayKind::Bush, 8, 0));
    f.NewContext();
    // Removing one cell ends two fires: the material fire in the cell itself, then the surface
    // fire in the air cell above, which has lost its ground.
    ASSERT_TRUE(f.Ctx->RemoveCell({0, 0, 2}, 1, 0, "destroyed"));
    EXPECT_EQ(f.Kinds(), (KindList{"CellRemoved", "FireExtinguished", "FireExtinguished"}));
    EXPECT_EQ(f.Ctx->Events[1].Cell, CellKey(0, 0, 2));
    EXPECT_EQ(f.Ctx->Events[2].Detail, "lost");

    ASSERT_TRUE(f.Ctx->AddCell({1, 0, 3}, "soil", 2, 0));
    // Water is not destroyed by soil placed into its cell. The cell is noted in DisplacedWater,
    // whereas a bush in the same position is crushed.
    EXPECT_EQ(f.Ctx->DisplacedWater, std::vector<CellKey>{CellKey(1, 0, 3)});
    ASSERT_TRUE(f.Ctx->AddCell({-1, 0, 3}, "soil", 2, 0));
    EXPECT_EQ(f.Ctx->Events.back().Detail, "crushed");

    // A burning cell falls with its fire; a surface fire on it moves along.
    env.Fire.Set({2, 0, 2}, FireCell(2, FireKind::Material, 1));
    env.Fire.Set({2, 0, 3}, FireCell(1, FireKind::Surface, 1));
    // The target column is emptied from layer 1 so that the cell has somewhere to go. The material
    // fire then lands at layer 1 with its cell and the surface fire at layer 2, still one above
    // it.
    f.Clear(2, -1, 1);
    ASSERT_TRUE(f.Ctx->MoveCell({2, 0, 2}, {2, -1, 1}, 3, 0));
    EXPECT_TRUE(env.Fire.Contains({2, -1, 1}));
    EXPECT_TRUE(env.Fire.Contains({2, -1, 2}));
    EXPECT_FALSE(env.Fire.Contains({2, 0, 2}));
    EXPECT_FALSE(env.Fire.Contains({2, 0, 3}));
}

TEST(RainDampTest, DampedAmountsRoundUp) {
    // Half of 7 is 3.5 and becomes 4, and half of 1 becomes 1, so damping never turns a positive
    // amount into zero here; zero stays zero. The product 2000000000 * 100 does not fit in 32
    // bits, so that case needs a wider intermediate. Half leaves negative amounts as they are.
    EXPECT_EQ(RainDamp::Scale(7, 50), 4);
    EXPECT_EQ(RainDamp::Scale(1, 50), 1);
    EXPECT_EQ(RainDamp::Scale(0, 50), 0);
    EXPECT_EQ(RainDamp::Scale(2000000000, 100), 2000000000);
    EXPECT_EQ(RainDamp::Half(5), 3);
    EXPECT_EQ(RainDamp::Half(-4), -4);

    EffectFixture f(true);
    f.Rules->Environment->V3 = std::make_shared<WeatherV3Rules>();
    // A drop of 5 is larger than the heat of 3, which shows the floor: the heat ends at 1 rather
    // than at -2 or 0. Tank damage goes from 7 to 4 and cell damage from 9 to 5.
    f.Rules->Environment->V3->RainHeatDrop = 5;
    f.NewContext();
    WeaponDef torch = Weapon("torch", {});
    torch.Family = "fire";
    EffectDef burn = EffectDef::Explode(1, 9, 7);
    burn.Heat = 3;
    const EffectDef damped = RainDamp::Adjust(*f.Ctx, torch, burn);
    EXPECT_EQ(damped.TankDamage, 4);
    EXPECT_EQ(damped.CellDamage, 5);
    EXPECT_EQ(damped.Heat, 1);
    // Heat on an effect does not make a weapon count as fire, so this one keeps its damage of 7.
    // The family "fire" does, and so does an igniting effect on a weapon of another family.
    EXPECT_EQ(RainDamp::Adjust(*f.Ctx, Weapon("standard", {}), burn).TankDamage, 7);
    EXPECT_TRUE(RainDamp::IsFire(Weapon("standard", {}), EffectDef::IgniteArea(1, 2, 1)));
}

TEST(RainDampTest, AFireShotIsDampedOnlyWhereRainReachesItsAirCell) {
    struct Case {
        Sky sky;
        bool roofed;
        bool damped;
    };
    // The roof is at layer 6, above the air cell at layer 3 in the same column, so rain cannot
    // reach the impact. The clear sky has no roof, which shows that an open cell alone is not
    // enough.
    for (const Case c : {Case{Sky::Rain, false, true}, Case{Sky::Rain, true, false}, Case{Sky::Clear, false, false}}) {
        EffectFixture f(true);
        f.Rules->Environment->V3 = std::make_shared<WeatherV3Rules>();
        f.State->Env->Sky = c.sky;
        if (c.roofed) {
            f.State->Terrain.Set({0, 0, 6}, TerrainCell("rock", 60));
        }
        f.NewContext();
        const std::vector<EffectDef> effects{EffectDef::IgniteArea(1, 2, 1)};
        const bool damped = RainDamp::Check(*f.Ctx, Weapon("torch", effects), effects,
                                            TriggerSite::At({0, 0, 2}, {0, 0, 3}, -1), EffectPhase::Final, 4, 0);
        EXPECT_EQ(damped, c.damped) << static_cast<int>(c.sky) << c.roofed;
        EXPECT_EQ(f.Kinds(), c.damped ? KindList{"RainDampened"} : KindList{});
        if (c.damped) {
            // Amount is the damping percentage, and the event is placed at the air cell, where the
            // rain was tested, not at the ground cell that was hit.
            EXPECT_EQ(f.Ctx->Events[0].Amount, 50);
            EXPECT_EQ(f.Ctx->Events[0].Cell, (CellKey{0, 0, 3}));
        }
    }
}

}  // namespace
}  // namespace tarvik
