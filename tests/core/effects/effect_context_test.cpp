/*
 * Exercises EffectContext, through which an action changes the cells, tanks, overlays and fire of
 * a battle. A change is checked against its target and, for cells, overlays and fire, against a
 * budget; then the BattleState is altered and events are added, and the tests read both. The
 * fixture builds a small battle anew for each test, and once more with an environment where a test
 * asks for it. Budgets count distinct cells, not changes. The change lists compare the present
 * state with the earlier one, so work that cancels out is left out.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/errors.h"
#include "core/effects/damage_kinds.h"
#include "core/effects/effect_context.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/terrain/map_object.h"

namespace tarvik {
namespace {

/// A two-seat battle on a few cells of soil, rock and bedrock, with or without an environment.
class EffectContextTest : public ::testing::Test {
protected:
    void SetUp() override { Build(false); }

    // Builds rules, state and context from nothing; the context comes last because it is made from
    // the other two. After calling this again, take any pointer or reference into the state anew,
    // since the former state is released.
    void Build(bool withEnv) {
        rules = Ruleset::CreateDefault();
        rules->Materials = std::make_shared<MaterialCatalog>(std::vector<MaterialDef>{
            MaterialDef("soil", 30), MaterialDef("rock", 60), MaterialDef("metal", 120), MaterialDef("bedrock", -1)});
        rules->MaxChangedCells = 4;
        auto map = std::make_shared<CompiledMap>();
        state = std::make_shared<BattleState>();
        state->Map = map;
        for (int32_t q = 0; q < 4; ++q) {
            state->Terrain.Set({q, 0, 0}, TerrainCell("soil", 30));
        }
        // The rock starts at 40 of 60, already damaged. The bedrock cell has a durability of 5,
        // which leaves its material as the only reason it cannot be destroyed.
        state->Terrain.Set({0, 0, 1}, TerrainCell("rock", 40));
        state->Terrain.Set({1, 0, 1}, TerrainCell("bedrock", 5));
        for (int32_t seat = 0; seat < 2; ++seat) {
            TankState tank;
            tank.Seat = seat;
            tank.Support = {seat + 2, 0, 0};
            tank.Hp = 100;
            state->Tanks.push_back(tank);
        }
        if (withEnv) {
            rules->Environment = EnvironmentRules::CreateDefault();
            state->Env = std::make_shared<EnvState>();
        }
        ctx = std::make_unique<EffectContext>(*state, *rules);
    }

    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const EffectEvent& event : ctx->Events) {
            kinds.push_back(event.Kind.value_or(""));
        }
        return kinds;
    }

    // Members are destroyed in reverse order, so the context goes before the state and rules it
    // was made from. Keep it last.
    std::shared_ptr<Ruleset> rules;
    std::shared_ptr<BattleState> state;
    std::unique_ptr<EffectContext> ctx;
};

using KindList = std::vector<std::string>;

TEST_F(EffectContextTest, EventsKeepTheirAddressesAndCreditOnlyOtherSeats) {
    ctx->CommandSeat = 0;
    ctx->SourceSeat = 0;
    // The reference is kept across 1000 further events and then written through, so Events must be
    // a container that does not move its elements when it grows; with a plain vector it would
    // dangle.
    EffectEvent& first = ctx->Emit("Fired", 0, 0, 0);
    for (int i = 0; i < 1000; ++i) {
        ctx->Emit("CellDamaged", i, 0, -1);
    }
    first.Amount = 55;
    EXPECT_EQ(ctx->Events.front().Amount, 55);
    // Source and command seat are both 0 here, and an event caused by the commanding seat itself
    // leaves the source empty.
    EXPECT_FALSE(first.SourceSeat.has_value());
    EXPECT_FALSE(first.Stage.has_value());

    ctx->SourceSeat = 1;
    EXPECT_EQ(ctx->Emit("HazardTicked", 1, -1, 1).SourceSeat, 1);
    ctx->BeginWorldBudget();
    ctx->SourceSeat = -1;
    const EffectEvent& world = ctx->Emit("WorldPhaseStarted", 15, -1, -1);
    EXPECT_EQ(world.SourceSeat, -1);
    EXPECT_EQ(world.Stage, "world");

    const EffectEvent& moved = ctx->EmitMoved("HazardMoved", 1, 7, {0, 0, 1}, {0, 0, 2}, 3, 2);
    EXPECT_EQ(moved.Seat, 1);
    EXPECT_EQ(moved.Amount, 7);
    EXPECT_EQ(moved.ToCell, CellKey(0, 0, 2));
}

TEST_F(EffectContextTest, ScopeGuardsRestoreOnThrow) {
    ctx->SourceSeat = 1;
    ctx->ActorSeat = 0;
    // The guards are destroyed while the exception leaves the block, before the handler runs, so
    // the checks after it see the earlier values: 1, 0 and the default -1.
    try {
        EffectContext::SourceSeatScope source(*ctx, -1);
        EffectContext::ActorSeatScope actor(*ctx, 1);
        EffectContext::AttackerOverrideScope attacker(*ctx, 1);
        EXPECT_EQ(ctx->SourceSeat, -1);
        EXPECT_EQ(ctx->AttackerOverride, 1);
        throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ctx->SourceSeat, 1);
    EXPECT_EQ(ctx->ActorSeat, 0);
    EXPECT_EQ(ctx->AttackerOverride, -1);
}

TEST_F(EffectContextTest, OneChangePerCellWhateverHappenedToIt) {
    EXPECT_FALSE(ctx->DamageCell({0, 0, 0}, 10, 1, 0));
    EXPECT_FALSE(ctx->DamageCell({0, 0, 0}, 5, 2, 0));
    // Removed and then added as fresh soil, this cell ends as it began. It still counts as
    // touched, but BuildChangedCells leaves it out.
    EXPECT_TRUE(ctx->RemoveCell({1, 0, 0}, 3, 0, "drilled"));
    EXPECT_TRUE(ctx->AddCell({1, 0, 0}, "soil", 4, 0));
    EXPECT_EQ(ctx->TouchedCells(), 2);
    EXPECT_EQ(ctx->TouchedSince(1), std::vector<CellKey>{CellKey(1, 0, 0)});
    EXPECT_TRUE(ctx->TouchedSince(9).empty());

    const std::vector<CellChange> changes = ctx->BuildChangedCells();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].Cell, CellKey(0, 0, 0));
    EXPECT_EQ(changes[0].Material, "soil");
    EXPECT_EQ(changes[0].Durability, 15);

    EXPECT_TRUE(ctx->RemoveCell({2, 0, 0}, 5, 0, "destroyed"));
    const std::vector<CellChange> removed = ctx->BuildChangedCells();
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[1].Cell, CellKey(2, 0, 0));
    // A removed cell is reported with no material and durability 0, which tells it from one that
    // was only damaged.
    EXPECT_EQ(removed[1].Material, std::nullopt);
    EXPECT_EQ(removed[1].Durability, 0);
}

TEST_F(EffectContextTest, DamageRemovesAtZeroAndReportsTheHitNotTheRest) {
    // A hit equal to what is left, 40 on 40, removes the cell. The removal is the only event,
    // without a CellDamaged before it.
    EXPECT_TRUE(ctx->DamageCell({0, 0, 1}, 40, 1, 0, "shattered"));
    EXPECT_EQ(Kinds(), (KindList{"CellRemoved"}));
    EXPECT_EQ(ctx->Events.back().Detail, "shattered");

    EXPECT_FALSE(ctx->DamageCell({0, 0, 0}, 29, 2, 0));
    EXPECT_EQ(ctx->Events.back().Kind, "CellDamaged");
    EXPECT_EQ(ctx->Events.back().Amount, 29);
    EXPECT_EQ(state->Terrain.TryGet({0, 0, 0})->Durability, 1);

    // Bedrock, an empty cell and a hit of 0 all return false without an event, so false alone does
    // not mean that a cell was damaged.
    EXPECT_FALSE(ctx->DamageCell({1, 0, 1}, 100, 3, 0));
    EXPECT_FALSE(ctx->DamageCell({5, 5, 5}, 100, 3, 0));
    EXPECT_FALSE(ctx->DamageCell({0, 0, 0}, 0, 3, 0));
    EXPECT_EQ(ctx->Events.size(), 2u);
}

TEST_F(EffectContextTest, IndestructibleByMaterialOrDurability) {
    EXPECT_TRUE(ctx->IsIndestructible(CellKey(1, 0, 1)));
    EXPECT_FALSE(ctx->IsIndestructible(CellKey(0, 0, 1)));
    EXPECT_FALSE(ctx->IsIndestructible(CellKey(9, 9, 9)));
    // The -1 may come from the material or from the cell itself. A material missing from the
    // catalog does not throw here; with a durability of 5 the cell counts as destructible.
    EXPECT_TRUE(ctx->IsIndestructible(TerrainCell("soil", -1)));
    EXPECT_FALSE(ctx->IsIndestructible(TerrainCell("unobtainium", 5)));
    EXPECT_FALSE(ctx->RemoveCell({1, 0, 1}, 0, 0, "destroyed"));
    // Moving ignores indestructibility.
    EXPECT_TRUE(ctx->MoveCell({1, 0, 1}, {1, 0, 2}, 0, 0));
    EXPECT_EQ(ctx->Events.back().Detail, "bedrock");
}

TEST_F(EffectContextTest, MoveAtTheEdgeOfTheBudget) {
    ASSERT_TRUE(ctx->Touch({0, 0, 0}));
    ASSERT_TRUE(ctx->Touch({1, 0, 0}));
    ASSERT_TRUE(ctx->Touch({2, 0, 0}));
    // One cell of budget left: both ends new is refused without touching anything.
    EXPECT_FALSE(ctx->MoveCell({0, 0, 1}, {0, 0, 2}, 0, 0));
    EXPECT_EQ(ctx->TouchedCells(), 3);
    EXPECT_TRUE(state->Terrain.IsSolid({0, 0, 1}));
    // Duplicates are merged before counting: the first list has two new cells for one free place,
    // while the second has one, since (0, 0, 0) was touched before.
    EXPECT_FALSE(ctx->CanTouchCells(std::vector<CellKey>{{5, 0, 0}, {6, 0, 0}, {5, 0, 0}}));
    EXPECT_TRUE(ctx->CanTouchCells(std::vector<CellKey>{{5, 0, 0}, {5, 0, 0}, {0, 0, 0}}));
    // One end already touched fits.
    EXPECT_TRUE(ctx->MoveCell({0, 0, 0}, {0, 0, 5}, 0, 0, "GranularMoved"));
    EXPECT_EQ(ctx->Events.back().Kind, "GranularMoved");
    // The move took the fourth and last place. Cells already counted can still be touched, new
    // ones cannot.
    EXPECT_FALSE(ctx->CanTouchMoreCells());
    EXPECT_FALSE(ctx->Touch({3, 0, 0}));
    EXPECT_TRUE(ctx->Touch({0, 0, 5}));

    ctx->BeginTurnStartBudget();
    EXPECT_TRUE(ctx->Touch({3, 0, 0}));
}

TEST_F(EffectContextTest, WorldBudgetIsCappedAt256) {
    Build(true);
    // The limit is worked out from the rules at each call: first 4 from MaxChangedCells, then in
    // the world phase min(1000, 256) = 256, and 10 once the setting falls below the cap.
    rules->Environment->MaxWorldChangedCells = 1000;
    EXPECT_EQ(ctx->CellBudgetLimit(), 4);
    ctx->HurtByTerrain.insert(1);
    ctx->SettleMovesUsed = 3;
    ctx->BeginWorldBudget();
    EXPECT_TRUE(ctx->InWorldPhase());
    EXPECT_EQ(ctx->CellBudgetLimit(), 256);
    EXPECT_TRUE(ctx->HurtByTerrain.empty());
    EXPECT_EQ(ctx->SettleMovesUsed, 0);
    rules->Environment->MaxWorldChangedCells = 10;
    EXPECT_EQ(ctx->CellBudgetLimit(), 10);
}

TEST_F(EffectContextTest, TransformAndTransmute) {
    // TransformCell accepts the material the cell already has; TransmuteCell refuses it. The
    // durability stays at 40 here; had it been refilled to 60, the change to metal below would
    // give 120 and not 80.
    EXPECT_TRUE(ctx->TransformCell({0, 0, 1}, "rock", 0, 0, false));
    EXPECT_EQ(ctx->Events.back().Detail, "rock>rock");
    EXPECT_FALSE(ctx->TransformCell({0, 0, 1}, "glass", 0, 0, false));
    EXPECT_FALSE(ctx->TransmuteCell({0, 0, 1}, "rock", 0, 0));

    // 40 of 60 rock becomes ceil(120 * 40 / 60) = 80 metal; 1 of 30 soil becomes ceil(120 / 30) = 4.
    EXPECT_TRUE(ctx->TransmuteCell({0, 0, 1}, "metal", 0, 0));
    EXPECT_EQ(ctx->Events.back().Amount, 80);
    ASSERT_FALSE(ctx->DamageCell({2, 0, 0}, 29, 0, 0));
    // Written straight into the terrain, past the context. With 7 of 30 soil the metal gets 120 *
    // 7 / 30 = 28, and object id 5 is kept.
    state->Terrain.Set({3, 0, 0}, TerrainCell("soil", 7, 5));
    EXPECT_TRUE(ctx->TransmuteCell({3, 0, 0}, "metal", 0, 0));
    EXPECT_EQ(state->Terrain.TryGet({3, 0, 0})->Durability, 28);
    EXPECT_EQ(state->Terrain.TryGet({3, 0, 0})->ObjectId, 5);
    EXPECT_FALSE(ctx->TransmuteCell({1, 0, 1}, "metal", 0, 0));

    state->Terrain.Set({0, 0, 2}, TerrainCell("rock", 60, 9));
    EXPECT_TRUE(ctx->TransformCell({0, 0, 2}, "soil", 0, 0, true));
    EXPECT_EQ(state->Terrain.TryGet({0, 0, 2})->ObjectId, 0);
}

TEST_F(EffectContextTest, AddingAnUnknownMaterialFailsAfterTheTouch) {
    // An occupied cell is refused without using budget. The unknown material is found out only
    // after (5, 0, 0) was counted, so the throw leaves one touch behind but no changed terrain.
    EXPECT_FALSE(ctx->AddCell({0, 0, 0}, "soil", 0, 0));
    EXPECT_THROW(ctx->AddCell({5, 0, 0}, "glass", 0, 0), NotFoundError);
    EXPECT_EQ(ctx->TouchedCells(), 1);
    EXPECT_TRUE(ctx->BuildChangedCells().empty());
}

TEST_F(EffectContextTest, RemovalSourcesInOrderOfResponsibility) {
    // The 5 shows that a miss clears the output. A miss returns false, whereas a remembered cell
    // with nobody responsible returns true with an empty source, so callers must look at both.
    std::optional<int32_t> source = 5;
    EXPECT_FALSE(ctx->TryGetRemovalSource({0, 0, 0}, source));
    EXPECT_EQ(source, std::nullopt);

    ctx->RememberRemovalSource({0, 0, 0});
    EXPECT_TRUE(ctx->TryGetRemovalSource({0, 0, 0}, source));
    EXPECT_EQ(source, std::nullopt);

    // From here each step adds a stronger claim and records the same cell again: a source of -1
    // beats the actor, the owner of a charge beats the source, and the owner of a hazard beats the
    // charge.
    ctx->ActorSeat = 0;
    ctx->RememberRemovalSource({0, 0, 0});
    EXPECT_TRUE(ctx->TryGetRemovalSource({0, 0, 0}, source));
    EXPECT_EQ(source, 0);

    ctx->SourceSeat = -1;
    ctx->RememberRemovalSource({0, 0, 0});
    EXPECT_TRUE(ctx->TryGetRemovalSource({0, 0, 0}, source));
    EXPECT_EQ(source, -1);

    auto charge = std::make_shared<PendingCharge>();
    charge->OwnerSeat = 1;
    charge->HostCell = {0, 0, 0};
    state->Charges.push_back(charge);
    ctx->RememberRemovalSource({0, 0, 0});
    EXPECT_TRUE(ctx->TryGetRemovalSource({0, 0, 0}, source));
    EXPECT_EQ(source, 1);

    auto hazard = std::make_shared<HazardState>();
    hazard->OwnerSeat = 0;
    hazard->Cell = {0, 0, 0};
    state->Hazards.push_back(hazard);
    // RemoveCell records the source by itself, and it takes the hazard on the cell into account;
    // otherwise the answer would stay 1 from the charge.
    EXPECT_TRUE(ctx->RemoveCell({0, 0, 0}, 0, 0, "destroyed"));
    EXPECT_TRUE(ctx->TryGetRemovalSource({0, 0, 0}, source));
    EXPECT_EQ(source, 0);
}

TEST_F(EffectContextTest, MovedCellsCarryHazardsAndCharges) {
    auto hazard = std::make_shared<HazardState>();
    hazard->Id = 4;
    hazard->OwnerSeat = 1;
    hazard->Cell = {0, 0, 1};
    state->Hazards.push_back(hazard);
    auto charge = std::make_shared<PendingCharge>();
    charge->Id = 2;
    charge->OwnerSeat = 0;
    charge->HostCell = {0, 0, 1};
    state->Charges.push_back(charge);
    // What sits on the cell must move with it, or it would stay behind at an empty place. The
    // cell's own move is reported first.
    EXPECT_TRUE(ctx->MoveCell({0, 0, 1}, {0, 0, 3}, 6, 1));
    EXPECT_EQ(Kinds(), (KindList{"CellMoved", "HazardMoved", "ChargeMoved"}));
    EXPECT_EQ(hazard->Cell, CellKey(0, 0, 3));
    EXPECT_EQ(charge->HostCell, CellKey(0, 0, 3));
    EXPECT_EQ(ctx->Events[1].Amount, 4);
    EXPECT_EQ(ctx->Events[2].Seat, 0);
    EXPECT_EQ(state->Terrain.TryGet({0, 0, 3}), TerrainCell("rock", 40));
}

TEST_F(EffectContextTest, ShieldsHitPointsAndElimination) {
    TankState& tank = state->Tanks[1];
    tank.ShieldHp = 30;
    tank.ShieldSourceSeat = 0;
    // The shield takes all 20 points, so no TankDamaged follows. ShieldSourceSeat stays until the
    // last shield point is used and then returns to -1.
    ctx->DamageTank(1, 20, 1, 0, "blast");
    EXPECT_EQ(Kinds(), (KindList{"ShieldAbsorbed"}));
    EXPECT_EQ(tank.ShieldSourceSeat, 0);
    ctx->DamageTank(1, 10, 1, 0, "direct");
    EXPECT_EQ(tank.ShieldHp, 0);
    EXPECT_EQ(tank.ShieldSourceSeat, -1);

    state->Version = 9;
    tank.ShieldHp = 5;
    ctx->Events.clear();
    // Of 250 damage the shield takes 5 and 245 are reported, more than the 100 hit points there
    // were. Hp stops at 0, so the event amount must not be read as hit points lost.
    ctx->DamageTank(1, 250, 2, 0, "blast");
    EXPECT_EQ(Kinds(), (KindList{"ShieldAbsorbed", "TankDamaged", "TankEliminated"}));
    EXPECT_EQ(ctx->Events[1].Amount, 245);
    EXPECT_EQ(ctx->Events[2].Detail, "hp");
    EXPECT_EQ(ctx->Events[2].Cell, tank.Support);
    EXPECT_EQ(tank.Hp, 0);
    EXPECT_FALSE(tank.Alive);
    EXPECT_EQ(tank.EliminatedAtVersion, 9);

    ctx->Events.clear();
    // An eliminated tank, a seat that does not exist and a second elimination are ignored, so the
    // loss is reported once.
    ctx->DamageTank(1, 5, 3, 0, "blast");
    ctx->DamageTank(7, 5, 3, 0, "blast");
    ctx->Eliminate(1, 3, 0, "hp");
    EXPECT_TRUE(ctx->Events.empty());
}

TEST_F(EffectContextTest, PositionDamageIgnoresShields) {
    // A fall of 10 goes to the hit points past a shield of 50. An empty kind is a special case: it
    // is not position damage, yet shields do not stop it either.
    state->Tanks[0].ShieldHp = 50;
    ctx->DamageTank(0, 10, 0, -1, "fall");
    EXPECT_EQ(Kinds(), (KindList{"TankDamaged"}));
    EXPECT_EQ(state->Tanks[0].ShieldHp, 50);
    EXPECT_TRUE(DamageKinds::IsPositionDamage("crush"));
    EXPECT_FALSE(DamageKinds::IsPositionDamage(std::nullopt));
    EXPECT_FALSE(EffectContext::IsShieldable("drown"));
    EXPECT_FALSE(EffectContext::IsShieldable(std::nullopt));
    EXPECT_TRUE(EffectContext::IsShieldable("lightning"));
}

TEST_F(EffectContextTest, FriendlyFire) {
    rules->FriendlyFire = false;
    state->Mode = MatchMode::Teams;
    state->TeamOf = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 0});
    ctx->ActorSeat = 0;
    struct Case {
        const char* Name;
        int32_t Seat;
        int32_t Projectile;
        const char* Detail;
        int32_t Override;
        bool Blocked;
    };
    // Both seats are on team 0 and seat 0 acts. Blocking needs a known attacker: the actor if
    // there is a projectile, or else the override. Damage to oneself and position damage pass.
    const Case cases[] = {
        {"ally hit by a shell", 1, 0, "blast", -1, true},          {"own tank", 0, 0, "blast", -1, false},
        {"no projectile, no override", 1, -1, "blast", -1, false}, {"charge detonation", 1, -1, "blast", 0, true},
        {"charge of the ally itself", 1, -1, "blast", 1, false},   {"position damage", 1, 0, "fire", -1, false},
    };
    for (const Case& c : cases) {
        ctx->AttackerOverride = c.Override;
        EXPECT_EQ(ctx->IsFriendlyFireBlocked(c.Seat, c.Projectile, c.Detail), c.Blocked) << c.Name;
    }
    ctx->AttackerOverride = -1;
    ctx->DamageTank(1, 10, 0, 0, "blast");
    EXPECT_EQ(state->Tanks[1].Hp, 100);

    // The block needs both a team battle and FriendlyFire switched off; each is undone in turn
    // while the team map stays in place.
    state->Mode = MatchMode::FreeForAll;
    EXPECT_FALSE(ctx->IsFriendlyFireBlocked(1, 0, "blast"));
    rules->FriendlyFire = true;
    state->Mode = MatchMode::Teams;
    EXPECT_FALSE(ctx->IsFriendlyFireBlocked(1, 0, "blast"));
}

TEST_F(EffectContextTest, HealingUpToTheMaximum) {
    EXPECT_EQ(ctx->HealTank(0, 10, 0, "repair"), 0);
    EXPECT_TRUE(ctx->Events.empty());
    // The return value is what was really gained: 95 + 10 is cut at 100, so 5. A full tank, a
    // negative amount and an unknown seat give 0.
    state->Tanks[0].Hp = 95;
    EXPECT_EQ(ctx->HealTank(0, 10, 4, "repair"), 5);
    EXPECT_EQ(state->Tanks[0].Hp, 100);
    EXPECT_EQ(ctx->Events.back().Kind, "Healed");
    EXPECT_EQ(ctx->Events.back().ProjectileId, -1);
    EXPECT_EQ(ctx->Events.back().Detail, "repair");
    EXPECT_EQ(ctx->HealTank(0, -3, 4, "repair"), 0);
    EXPECT_EQ(ctx->HealTank(5, 3, 4, "repair"), 0);
}

TEST_F(EffectContextTest, EnvironmentDamageOutsideTheWorldPhaseIsDealtAtOnce) {
    ctx->EnvHurt(0, 0, 0, "drown");
    ctx->EnvHurt(0, 7, 0, "drown");
    EXPECT_EQ(state->Tanks[0].Hp, 93);
    EXPECT_EQ(ctx->Events.back().ProjectileId, -1);
}

TEST_F(EffectContextTest, OverlaysWithoutAnEnvironmentDoNothing) {
    EXPECT_FALSE(ctx->SetOverlay({0, 0, 3}, OverlayCell::WaterUnit()));
    EXPECT_FALSE(ctx->CanTouchOverlay({0, 0, 3}, OverlayKind::Water));
    EXPECT_FALSE(ctx->SetFire({0, 0, 0}, FireCell(2, FireKind::Material, 0)));
    EXPECT_FALSE(ctx->CanTouchFire({0, 0, 0}));
    EXPECT_FALSE(ctx->HasEnv());
    EXPECT_EQ(ctx->V3(), nullptr);
}

TEST_F(EffectContextTest, OverlayRemovalPutsOutFire) {
    Build(true);
    EnvState& env = *state->Env;
    // Contents written straight into the environment count as old, so neither the water nor the
    // fire is new here.
    env.Overlay.Set({0, 0, 2}, OverlayCell::WaterUnit());
    env.Overlay.Set({1, 0, 2}, {OverlayKind::Bush, 2, 0});
    env.Fire.Set({0, 0, 2}, FireCell(2, FireKind::Surface, 1));
    env.Fire.Set({1, 0, 2}, FireCell(2, FireKind::Surface, 0));
    EXPECT_FALSE(ctx->WaterIsNew({0, 0, 2}));
    EXPECT_FALSE(ctx->FireIsNew({0, 0, 2}));

    // Fire on an overlay goes out with it. Removing water gives no event of its own, while the
    // bush reports FoliageDestroyed before its fire.
    EXPECT_TRUE(ctx->RemoveOverlay({0, 0, 2}, 1, 0, "blast"));
    EXPECT_EQ(Kinds(), (KindList{"FireExtinguished"}));
    EXPECT_EQ(ctx->Events[0].Seat, 1);
    EXPECT_EQ(ctx->Events[0].Detail, "lost");
    EXPECT_TRUE(ctx->RemoveOverlay({1, 0, 2}, 1, 0, "blast"));
    EXPECT_EQ(Kinds(), (KindList{"FireExtinguished", "FoliageDestroyed", "FireExtinguished"}));
    EXPECT_FALSE(ctx->RemoveOverlay({1, 0, 2}, 1, 0, "blast"));

    // Solid soil cannot take water. Water put back where it was before is not new and drops out of
    // the change list, which leaves the lost bush and the water at (3, 0, 2).
    EXPECT_FALSE(ctx->SetOverlay({0, 0, 0}, OverlayCell::WaterUnit()));
    EXPECT_TRUE(ctx->SetOverlay({0, 0, 2}, OverlayCell::WaterUnit()));
    EXPECT_TRUE(ctx->SetOverlay({3, 0, 2}, OverlayCell::WaterUnit()));
    EXPECT_FALSE(ctx->WaterIsNew({0, 0, 2}));
    EXPECT_TRUE(ctx->WaterIsNew({3, 0, 2}));

    const std::vector<OverlayChange> overlays = ctx->BuildChangedOverlays();
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_EQ(overlays[0].Cell, CellKey(1, 0, 2));
    EXPECT_EQ(overlays[0].Kind, std::nullopt);
    EXPECT_EQ(overlays[1].Kind, "water");
    const std::vector<FireChange> fires = ctx->BuildChangedFire();
    ASSERT_EQ(fires.size(), 2u);
    EXPECT_EQ(fires[0].Owner, -1);
    EXPECT_EQ(fires[0].Kind, std::nullopt);
}

TEST_F(EffectContextTest, ForcedRemovalPassesExhaustedBudgets) {
    Build(true);
    rules->Environment->MaxOverlayChangesPerAction = 1;
    rules->Environment->MaxFireChangesPerAction = 1;
    EnvState& env = *state->Env;
    env.Overlay.Set({0, 0, 2}, {OverlayKind::Foliage, 1, 0});
    env.Overlay.Set({1, 0, 2}, {OverlayKind::Foliage, 1, 0});
    env.Fire.Set({1, 0, 2}, FireCell(2, FireKind::Surface, 0));
    // Each budget of 1 is spent on a far cell, so an ordinary removal is refused, while the forced
    // one goes through and takes the fire with it.
    ASSERT_TRUE(ctx->TouchOverlay({5, 5, 5}, OverlayKind::Water, false));
    ASSERT_TRUE(ctx->TouchFire({5, 5, 5}, false));
    EXPECT_FALSE(ctx->RemoveOverlay({0, 0, 2}, 0, 0, "burnt"));
    EXPECT_TRUE(ctx->RemoveOverlayForced({1, 0, 2}, 0, 0, "burnt"));
    EXPECT_FALSE(env.Fire.Contains({1, 0, 2}));
    // The forced cells still count against later unforced touches.
    EXPECT_TRUE(ctx->CanTouchOverlay({1, 0, 2}, OverlayKind::Foliage));
    EXPECT_FALSE(ctx->CanTouchOverlay({0, 0, 2}, OverlayKind::Foliage));
}

TEST_F(EffectContextTest, WorldPhaseCountsWaterAndFoliageApart) {
    Build(true);
    rules->Environment->MaxWorldWaterChanges = 1;
    rules->Environment->MaxWorldFoliageChanges = 1;
    ctx->BeginWorldBudget();
    EXPECT_TRUE(ctx->SetOverlay({0, 0, 3}, OverlayCell::WaterUnit()));
    EXPECT_FALSE(ctx->SetOverlay({1, 0, 3}, OverlayCell::WaterUnit()));
    // The cell just refused for water still takes foliage, and the bush after it draws on the same
    // count as foliage.
    EXPECT_TRUE(ctx->SetOverlay({1, 0, 3}, {OverlayKind::Foliage, 1, 0}));
    EXPECT_FALSE(ctx->SetOverlay({2, 0, 3}, {OverlayKind::Bush, 1, 0}));
}

TEST_F(EffectContextTest, TimedFiresGetTheirTurnsWhenTheyStart) {
    Build(true);
    state->Seed = 77;
    state->TurnNo = 6;
    state->Env->DisasterBalance = DisasterBalance();
    ASSERT_TRUE(ctx->SetFire({0, 0, 1}, FireCell(3, FireKind::Material, 0)));
    // With a DisasterBalance in place, a fire started in turn 6 lasts 3 to 10 turns, so it expires
    // in turn 9 to 16.
    const FireTiming timing = state->Env->FireTimes.at({0, 0, 1});
    EXPECT_EQ(timing.StartedTurn, 6);
    EXPECT_GE(timing.ExpiresTurn, 6 + 3);
    EXPECT_LE(timing.ExpiresTurn, 6 + 10);
    EXPECT_TRUE(ctx->FireIsNew({0, 0, 1}));

    // A fire already burning keeps its timing; the same situation rolls the same duration.
    state->Env->FireTimes.at({0, 0, 1}) = FireTiming(1, 2);
    ASSERT_TRUE(ctx->SetFire({0, 0, 1}, FireCell(1, FireKind::Material, 0)));
    EXPECT_EQ(state->Env->FireTimes.at({0, 0, 1}), FireTiming(1, 2));
    // Removed past the context, the fire leaves its entry (1, 2) in FireTimes. The next start must
    // overwrite it, and with seed, turn, version and cell unchanged it rolls the first result
    // again.
    state->Env->Fire.Remove({0, 0, 1});
    ASSERT_TRUE(ctx->SetFire({0, 0, 1}, FireCell(1, FireKind::Material, 0)));
    EXPECT_EQ(state->Env->FireTimes.at({0, 0, 1}), timing);

    // The timing follows a moved fire and goes with a cleared one, so no stale entry remains in
    // FireTimes.
    ctx->MoveFireForced({0, 0, 1}, {0, 0, 2}, FireCell(1, FireKind::Surface, 0));
    EXPECT_FALSE(state->Env->FireTimes.contains({0, 0, 1}));
    EXPECT_EQ(state->Env->FireTimes.at({0, 0, 2}), timing);
    EXPECT_TRUE(ctx->ClearFire({0, 0, 2}, 3, -1, "rain"));
    EXPECT_TRUE(state->Env->FireTimes.empty());

    state->Env->DisasterBalance->MinTurns = 0;
    EXPECT_THROW(ctx->SetFire({3, 0, 1}, FireCell(1, FireKind::Material, 0)), ArgumentError);
}

TEST_F(EffectContextTest, FireTimingStreamIsKeyedOnTheCellTurnAndVersion) {
    Build(true);
    state->Seed = 0x1234567890ABCDEFull;
    state->TurnNo = 6;
    state->Version = 41;
    state->Env->DisasterBalance = DisasterBalance();
    // The salt spells FIRETURN; cell numbers and the turn enter as unsigned 32-bit values, so negative ones are
    // not sign-extended into the high bits.
    uint64_t salt = 0;
    for (const char c : std::string_view("FIRETURN")) {
        // Eight letters of eight bits fill the 64-bit salt exactly, with the first letter in the
        // top byte. The cast prevents sign extension where char is signed.
        salt = salt << 8 | static_cast<unsigned char>(c);
    }
    const CellKey cells[] = {{1, -2, -3}, {-4, -1, 7}, {0, 0, -1}, {-2147483647 - 1, 5, 2}, {3, 3, 3}, {7, -7, 0}};
    for (const CellKey& cell : cells) {
        // For (1, -2, -3), R becomes 0xFFFFFFFE and the whole value 0x00000001FFFFFFFE. Sign
        // extension would fill the upper half with ones and hide Q, so cells that differ only in Q
        // would get the same seed.
        const uint64_t column = uint64_t{static_cast<uint32_t>(cell.Q)} << 32 | static_cast<uint32_t>(cell.R);
        const uint64_t seed = state->Seed ^ DeterministicRng::Mix(column) ^
                              DeterministicRng::Mix(static_cast<uint32_t>(cell.Layer)) ^ DeterministicRng::Mix(6) ^
                              DeterministicRng::Mix(41) ^ salt;
        // A new generator for each cell makes the duration depend on this seed alone and not on
        // how many fires were started before.
        DeterministicRng rng(seed, 0);
        const int32_t duration = DisasterBalance().RollDuration(&rng);
        ASSERT_TRUE(ctx->SetFire(cell, FireCell(2, FireKind::Material, 0)));
        EXPECT_EQ(state->Env->FireTimes.at(cell), FireTiming(6, 6 + duration)) << cell.ToString();
    }
}

TEST_F(EffectContextTest, ObjectChangesInOrder) {
    MapObject tree;
    tree.Id = 3;
    tree.Type = "tree.m";
    tree.Base = {1, 0, 1};
    // Two changes to one object stay two entries in the order of the calls, unlike cells, whose
    // changes are merged.
    ctx->RecordObject(tree, "felled", 2);
    ctx->RecordObject(tree, "destroyed", -1);
    ASSERT_EQ(ctx->ObjectChanges().size(), 2u);
    EXPECT_EQ(ctx->ObjectChanges()[0].Dir, 2);
    EXPECT_EQ(ctx->ObjectChanges()[1].Change, "destroyed");
    EXPECT_EQ(ctx->ObjectChanges()[1].Type, "tree.m");
    EXPECT_TRUE(ctx->SetCellObject({0, 0, 0}, 3));
    EXPECT_EQ(state->Terrain.TryGet({0, 0, 0})->ObjectId, 3);
    EXPECT_FALSE(ctx->SetCellObject({9, 0, 0}, 3));
}

}  // namespace
}  // namespace tarvik
