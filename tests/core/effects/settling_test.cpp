/*
 * Runs the follow-up steps that come after terrain has changed: loose grains drop and slide,
 * boulders roll, cut or undermined trees fall, and dirt buries tanks until they are free again.
 * Each test shapes the terrain in a fixture, creates the context, calls one step directly and then
 * reads the returned count, the event list and the changed state. The untouched ground has its top
 * at layer 2, so things resting on it start at layer 3. Event order is part of what is checked, as
 * events are read by index or as a whole list.
 */
#include <gtest/gtest.h>

#include "core/battle/statuses/status_effects.h"
#include "core/effects/boulder_motion.h"
#include "core/effects/dirt_burial.h"
#include "core/effects/granular_settle.h"
#include "core/effects/object_integrity.h"
#include "core/rules/weather_v3_rules.h"
#include "core/terrain/map_object.h"
#include "effect_fixture.h"

namespace tarvik {
namespace {

// Builds the object record alone and places no terrain. Where a test needs the body of the object,
// it sets the cells itself and passes the object's id as the third TerrainCell argument. State
// keeps its default, which reads "ok" in the tests below.
MapObject Object(int32_t id, std::string type, CellKey base, int32_t height) {
    MapObject object;
    object.Id = id;
    object.Type = std::move(type);
    object.Base = base;
    object.Height = height;
    return object;
}

TEST(GranularSettleTest, AFloatingColumnDropsLowestFirstUntilTheMoveLimit) {
    // A limit of 48 lets the pile come to rest, while 2 cuts the run off after the second drop.
    // Both runs make at least two moves, so the checks on events 0 and 1 hold for either.
    for (const int32_t limit : {48, 2}) {
        EffectFixture f(true);
        for (int32_t layer = 5; layer <= 7; ++layer) {
            f.State->Terrain.Set({0, 0, layer}, TerrainCell("gravel", 20));
        }
        f.NewContext();
        // Layers 5, 6 and 7 drop to 3, 4 and 5. The grain at 5 then slides to a neighbour's layer
        // 3, two lower; the one left at 4 would gain a single layer and stays, which makes four
        // moves. The lowest must go first, since each grain lands on the one before it.
        const int32_t moves = GranularSettle::Run(*f.Ctx, nullptr, limit, 1);
        // Three drops, then the top of the three-high pile slides off its two-layer edge.
        EXPECT_EQ(moves, std::min(limit, 4)) << limit;
        EXPECT_EQ(f.Ctx->SettleMovesUsed, moves) << limit;
        ASSERT_EQ(f.Ctx->Events.size(), static_cast<size_t>(moves)) << limit;
        EXPECT_EQ(f.Ctx->Events[0].Kind, "GranularMoved");
        EXPECT_EQ(f.Ctx->Events[0].Cell, CellKey(0, 0, 5));
        EXPECT_EQ(f.Ctx->Events[0].ToCell, CellKey(0, 0, 3));
        EXPECT_EQ(f.Ctx->Events[1].ToCell, CellKey(0, 0, 4));
    }
}

TEST(GranularSettleTest, GrainsSlideOnlyOffStepsOfTwoLayers) {
    struct Case {
        int32_t neighbourTop;
        std::optional<CellKey> endsAt;
    };
    // With the neighbour's top at 1 a grain would land on layer 2, one below its own layer 3, so
    // it stays. With the top at 0 it would land on layer 1, two lower, so it slides.
    const std::vector<Case> cases{{1, std::nullopt}, {0, CellKey(1, 0, 1)}};
    for (const Case& c : cases) {
        EffectFixture f(true);
        f.Clear(1, 0, c.neighbourTop + 1);
        f.State->Terrain.Set({0, 0, 3}, TerrainCell("gravel", 20));
        f.NewContext();
        EXPECT_EQ(GranularSettle::Step(*f.Ctx, {0, 0, 3}, 1), c.endsAt) << c.neighbourTop;
    }
    // The scope holds the column and its neighbours only: a grain further away stays.
    EffectFixture f(true);
    f.State->Terrain.Set({3, 0, 5}, TerrainCell("gravel", 20));
    f.NewContext();
    // A null scope covers the whole map. The scoped run comes first and must leave the grain
    // hanging, so that the second run still finds its one drop from 5 to 3.
    const std::vector<CellKey> scope{{0, 0, 2}};
    EXPECT_EQ(GranularSettle::Run(*f.Ctx, &scope, 48, 1), 0);
    EXPECT_EQ(GranularSettle::Run(*f.Ctx, nullptr, 48, 1), 1);
}

TEST(GranularSettleTest, GrainsOnATankBuryItOnce) {
    EffectFixture f(true);
    f.Clear(1, 0, 1);
    f.AddTank({1, 0, 0});
    f.State->Terrain.Set({1, 0, 6}, TerrainCell("gravel", 20));
    f.State->Terrain.Set({1, 0, 7}, TerrainCell("gravel", 20));
    f.NewContext();
    EXPECT_EQ(GranularSettle::Run(*f.Ctx, nullptr, 48, 1), 2);
    // Both grains are removed when they reach the tank instead of piling up on it, yet the damage
    // is dealt with the first one alone. Each removal still counts as a move.
    EXPECT_EQ(f.Kinds(), (KindList{"CellRemoved", "TankDamaged", "CellRemoved"}));
    EXPECT_EQ(f.Ctx->Events[0].Detail, "buried");
    EXPECT_EQ(f.Tank(0).Hp, 100 - f.Rules->Environment->BuriedDamage);
}

TEST(BoulderMotionTest, RollsDownhillStopsAtTanksAndTheEdge) {
    EffectFixture f(true);
    f.State->Env->Objects.Add(Object(1, "boulder", {0, 0, 3}, 1));
    // The id 1 in the cell ties the rock to the object, so the roll has to update the object's
    // Base as well as the terrain.
    f.State->Terrain.Set({0, 0, 3}, TerrainCell("rock", 60, 1));
    f.Clear(1, 0, 2);
    f.NewContext();
    // A boulder on solid ground does not settle.
    EXPECT_EQ(GranularSettle::Step(*f.Ctx, {0, 0, 3}, 1), std::nullopt);
    // Column (1,0) has its top at layer 1, so the boulder enters it at layer 2. The next column
    // stands higher, and the roll ends after one step.
    EXPECT_EQ(BoulderMotion::Roll(*f.Ctx, {0, 0, 3}, 0, 3, 1), 1);
    EXPECT_EQ(f.Kinds(), KindList{"BoulderRolled"});
    EXPECT_EQ(f.State->Env->Objects.Get(1)->Base, CellKey(1, 0, 2));
    ASSERT_EQ(f.Ctx->ObjectChanges().size(), 1u);
    EXPECT_EQ(f.Ctx->ObjectChanges()[0].Change, "moved");

    // Towards a tank: it stops before it and hurts it.
    EffectFixture t(true);
    t.State->Terrain.Set({0, 0, 3}, TerrainCell("rock", 60));
    t.Clear(1, 0, 2);
    t.AddTank({1, 0, 1});
    t.NewContext();
    // The return value counts columns entered, so a boulder held up by a tank gives 0 even though
    // it did damage.
    EXPECT_EQ(BoulderMotion::Roll(*t.Ctx, {0, 0, 3}, 0, 3, 1), 0);
    EXPECT_EQ(t.Tank(0).Hp, 100 - t.Rules->Environment->RockfallDamage);
    EXPECT_EQ(t.Ctx->Events.back().Detail, "rockfall");

    // Over the edge of the map nothing moves; into a bottomless column the boulder falls out.
    EffectFixture e(true);
    // Column (3,0) is at the rim: direction 0 leads off the map, and direction 3 leads to (2,0),
    // which has been emptied from layer 0 up. The first roll changes nothing, so the same boulder
    // serves for the second.
    e.State->Terrain.Set({3, 0, 3}, TerrainCell("rock", 60));
    e.Clear(2, 0, 0);
    e.NewContext();
    EXPECT_EQ(BoulderMotion::Roll(*e.Ctx, {3, 0, 3}, 0, 3, 1), 0);
    EXPECT_TRUE(e.Ctx->Events.empty());
    // Falling out removes the boulder's cell but is not counted as a step.
    EXPECT_EQ(BoulderMotion::Roll(*e.Ctx, {3, 0, 3}, 3, 3, 1), 0);
    EXPECT_EQ(e.Kinds(), KindList{"CellRemoved"});
    EXPECT_EQ(e.Ctx->Events[0].Detail, "fell");

    // The direction points from the first cell to the second and ignores layers, so two cells in
    // one column have none and give -1.
    EXPECT_EQ(BoulderMotion::DirectionAway({0, 0, 0}, {0, 0, 5}), -1);
    EXPECT_EQ(BoulderMotion::DirectionAway({0, 0, 0}, {2, 0, 0}), 0);
    EXPECT_EQ(BoulderMotion::DirectionAway({0, 0, 0}, {0, 1, 0}), 5);
    EXPECT_EQ(BoulderMotion::DirectionAway({1, 1, 0}, {0, 1, 0}), 3);
}

TEST(ObjectIntegrityTest, ACutTreeFallsAndLeavesLogs) {
    EffectFixture f(true);
    f.State->Env->Objects.Add(Object(2, "tree.s", {0, 0, 3}, 3));
    for (int32_t layer = 3; layer <= 5; ++layer) {
        f.State->Terrain.Set({0, 0, layer}, TerrainCell("wood", 40, 2));
    }
    // The fire burns on the trunk cell above the coming cut, and the foliage sits on top of the
    // trunk. Both depend on what becomes of that cell when the tree falls.
    f.State->Env->Fire.Set({0, 0, 5}, FireCell(2, FireKind::Material, 1));
    f.State->Env->Overlay.Set({0, 0, 6}, OverlayCell(OverlayKind::Foliage, 5, 2));
    f.NewContext();
    // An intact trunk passes the check, so the fell counted after the removal is due to the cut at
    // layer 4 alone.
    EXPECT_EQ(ObjectIntegrity::Check(*f.Ctx, 1, 4), 0);
    ASSERT_TRUE(f.Ctx->RemoveCell({0, 0, 4}, 1, 0, "destroyed"));
    EXPECT_EQ(ObjectIntegrity::Check(*f.Ctx, 1, 4), 1);

    const MapObject& tree = *f.State->Env->Objects.Get(2);
    EXPECT_EQ(tree.State, "felled");
    // No blast: the tree falls in direction id mod 6 = 2, one log for the one trunk cell above the cut, burning on.
    const EffectEvent* felled = f.Find("TreeFelled");
    ASSERT_NE(felled, nullptr);
    EXPECT_EQ(felled->Amount, 2);
    EXPECT_EQ(felled->Detail, "tree.s");
    // The trunk cell above the cut is gone and so are the leaves, while the stump below the cut
    // keeps standing.
    EXPECT_FALSE(f.State->Terrain.IsSolid({0, 0, 5}));
    EXPECT_TRUE(f.State->Terrain.IsSolid({0, 0, 3}));
    EXPECT_FALSE(f.State->Env->Overlay.IsLeafy({0, 0, 6}));
    const std::optional<TerrainCell> log = f.State->Terrain.TryGet({0, -1, 3});
    ASSERT_TRUE(log.has_value());
    EXPECT_EQ(log->MaterialId, "wood");
    const std::optional<FireCell> fire = f.State->Env->Fire.TryGet({0, -1, 3});
    ASSERT_TRUE(fire.has_value());
    // The log takes over the fire with its remaining burn time and its owner, so later burn damage
    // can still be credited to seat 1.
    EXPECT_EQ(fire->BurnLeft, 2);
    EXPECT_EQ(fire->OwnerSeat, 1);
    ASSERT_EQ(f.Ctx->ObjectChanges().size(), 1u);
    EXPECT_EQ(f.Ctx->ObjectChanges()[0].Change, "felled");
    EXPECT_EQ(f.Ctx->ObjectChanges()[0].Dir, 2);
}

TEST(ObjectIntegrityTest, UnderminedTreesFallWholeAndLogsHurtTanks) {
    EffectFixture f(true);
    f.State->Env->Objects.Add(Object(6, "tree.s", {0, 0, 3}, 3));
    f.State->Env->Objects.Add(Object(7, "tree.s", {-2, 0, 3}, 2));
    // The boulder and the bush get no terrain cells. A boulder whose cell is missing is marked
    // destroyed by the check, while a bush is left as it is.
    f.State->Env->Objects.Add(Object(8, "boulder", {-3, 0, 3}, 1));
    f.State->Env->Objects.Add(Object(9, "bush", {-3, 1, 3}, 1));
    for (int32_t layer = 3; layer <= 5; ++layer) {
        f.State->Terrain.Set({0, 0, layer}, TerrainCell("wood", 40, 6));
    }
    f.State->Terrain.Set({-2, 0, 3}, TerrainCell("wood", 40, 7));
    // Taking away the ground at layer 2 undermines the trees without touching their trunks, so all
    // three cells of tree 6 become candidates for logs.
    f.State->Terrain.Remove({0, 0, 2});
    f.State->Terrain.Remove({-2, 0, 2});
    f.AddTank({2, 0, 2});
    f.NewContext();
    // One fell per check: the second tree waits for the next check.
    EXPECT_EQ(ObjectIntegrity::Check(*f.Ctx, 1, 1), 1);
    EXPECT_EQ(f.State->Env->Objects.Get(7)->State, "ok");
    EXPECT_EQ(f.State->Env->Objects.Get(8)->State, "destroyed");
    EXPECT_EQ(f.State->Env->Objects.Get(9)->State, "ok");
    // Id 6 falls in direction 0: logs at (1,0) and (3,0); the tank at (2,0) is hurt instead.
    EXPECT_TRUE(f.State->Terrain.IsSolid({1, 0, 3}));
    EXPECT_FALSE(f.State->Terrain.IsSolid({2, 0, 3}));
    EXPECT_TRUE(f.State->Terrain.IsSolid({3, 0, 3}));
    EXPECT_EQ(f.Tank(0).Hp, 100 - f.Rules->Environment->TreeFallDamage);
    EXPECT_EQ(ObjectIntegrity::Check(*f.Ctx, 1, 1), 1);
    EXPECT_EQ(f.State->Env->Objects.Get(7)->State, "felled");
}

TEST(DirtBurialTest, ADirectDirtHitBuriesUntilTheCoverOpens) {
    EffectFixture f;
    // A value above zero switches the burial rule on; the next test shows what happens while it is
    // left at the fixture's default.
    f.Rules->BuriedFireDamage = 10;
    f.AddTank({0, 0, 2});
    f.AddTank({1, 0, 2}).Alive = false;
    f.NewContext();
    // The tank stands on layer 2 and its cover goes to layer 5. The soil is added first and the
    // status follows, because the mark depends on the cover being there.
    DirtBurial::CoverDirectHit(*f.Ctx, 0, 4, 0);
    EXPECT_TRUE(DirtBurial::IsTrapped(*f.State, *f.Rules, f.Tank(0)));
    EXPECT_EQ(f.Kinds(), (KindList{"CellAdded", "StatusApplied"}));
    EXPECT_EQ(f.Ctx->Events[1].Detail, "buried");
    EXPECT_EQ(f.Ctx->Events[1].Cell, CellKey(0, 0, 2));
    EXPECT_EQ(f.Ctx->Events[1].Amount, 1);
    // Marking a tank that is already marked adds no second event.
    DirtBurial::Mark(*f.Ctx, 0, 5);
    EXPECT_EQ(f.Ctx->Events.size(), 2u);

    // Seat 1 is dead but carries a mark. Reconcile clears it silently: the four events are the two
    // from the burial, the cell removal and the expiry for seat 0.
    f.Tank(1).BuriedSupport = f.Tank(1).Support;
    ASSERT_TRUE(f.Ctx->RemoveCell({0, 0, 5}, 6, 0, "destroyed"));
    DirtBurial::Reconcile(*f.Ctx, 7);
    EXPECT_EQ(f.Ctx->Events.back().Kind, "StatusExpired");
    EXPECT_EQ(f.Ctx->Events.back().Seat, 0);
    EXPECT_EQ(f.Ctx->Events.size(), 4u);
    EXPECT_FALSE(f.Tank(0).BuriedSupport.has_value());
    EXPECT_FALSE(f.Tank(1).BuriedSupport.has_value());
}

TEST(DirtBurialTest, NoBurialWithoutTheRuleOrRoom) {
    EffectFixture f;
    f.AddTank({0, 0, 2});
    f.AddTank({1, 0, 10});
    f.NewContext();
    DirtBurial::CoverDirectHit(*f.Ctx, 0, 1, 0);
    EXPECT_TRUE(f.Ctx->Events.empty());
    // With the rule off, a mark plus soil overhead does not count as trapped, and Reconcile leaves
    // the mark alone instead of expiring it.
    f.Tank(0).BuriedSupport = f.Tank(0).Support;
    f.State->Terrain.Set({0, 0, 5}, TerrainCell("soil", 30));
    EXPECT_FALSE(DirtBurial::IsTrapped(*f.State, *f.Rules, f.Tank(0)));
    DirtBurial::Reconcile(*f.Ctx, 1);
    EXPECT_TRUE(f.Tank(0).BuriedSupport.has_value());

    f.Rules->BuriedFireDamage = 10;
    // Seat 1 stands on layer 10, so its cover would belong at layer 13. Although the rule is now
    // on, no cell and no status are added.
    DirtBurial::CoverDirectHit(*f.Ctx, 1, 1, 0);
    EXPECT_TRUE(f.Ctx->Events.empty());
    // A tank that moved since it was buried is free, although soil still lies where its cover was.
    f.Tank(0).Support = {-1, 0, 2};
    DirtBurial::Reconcile(*f.Ctx, 1);
    EXPECT_EQ(f.Kinds(), KindList{"StatusExpired"});
}

TEST(DirtBurialTest, DiggingOutStopsAtWhatCannotBeDug) {
    struct Case {
        TerrainCell Second;
        int32_t Removed;
    };
    // The cover at layer 5 is soil; what lies on it decides how far the tank digs with two cells to dig.
    for (const Case& c :
         {Case{TerrainCell("soil", 30), 2}, Case{TerrainCell("bedrock", -1), 1}, Case{TerrainCell("soil", 30, 9), 1}}) {
        EffectFixture f(true);
        f.Rules->BuriedFireDamage = 10;
        // Digging is configured in the V3 rules, so these have to exist before DigOutCells can be
        // set.
        f.Rules->Environment->V3 = std::make_shared<WeatherV3Rules>();
        f.Rules->Environment->V3->DigOutCells = 2;
        f.AddTank({0, 0, 2});
        f.State->Terrain.Set({0, 0, 5}, TerrainCell("soil", 30));
        f.State->Terrain.Set({0, 0, 6}, c.Second);
        f.NewContext();
        DirtBurial::Mark(*f.Ctx, 0, 1);
        ASSERT_TRUE(StatusEffects::Has(*f.State, 0, "buried"));
        // Digging goes upwards from the cover and stops at the first cell that is indestructible
        // or belongs to an object. Removing the cover itself is enough to free the tank, so the
        // status ends in all three cases, even when the second cell stays.
        EXPECT_EQ(BuriedRules::DigOut(*f.Ctx, f.Tank(0), 2), c.Removed);
        EXPECT_FALSE(StatusEffects::Has(*f.State, 0, "buried"));
        EXPECT_EQ(f.Ctx->Events.back().Kind, "StatusExpired");
        EXPECT_FALSE(f.State->Env->Status.contains(0));
    }
    // An indestructible cover or one carrying an object keeps the tank in.
    for (const TerrainCell& cover : {TerrainCell("bedrock", -1), TerrainCell("soil", 30, 9)}) {
        EffectFixture f(true);
        f.Rules->BuriedFireDamage = 10;
        f.Rules->Environment->V3 = std::make_shared<WeatherV3Rules>();
        f.AddTank({0, 0, 2});
        f.State->Terrain.Set({0, 0, 5}, cover);
        f.NewContext();
        // The mark accepts any solid cover, bedrock included; what the cover is made of matters
        // when digging.
        DirtBurial::Mark(*f.Ctx, 0, 1);
        EXPECT_EQ(BuriedRules::DigOut(*f.Ctx, f.Tank(0), 2), 0);
        EXPECT_TRUE(StatusEffects::Has(*f.State, 0, "buried"));
        EXPECT_EQ(f.Kinds(), KindList{"StatusApplied"});
    }
}

}  // namespace
}  // namespace tarvik
