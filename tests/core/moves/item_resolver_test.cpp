/*
 * Checks the life of an item from refusal to effect. Precheck and PrecheckMoveFlag only answer
 * whether a use is allowed, while Apply spends the item and carries out its effect, which for some
 * items ends the turn as well. Placement rules for blink and the rod are also asked directly, each
 * giving a reason text or nothing. Effects show up in two places that must agree, the tank or
 * terrain state and the events in the shared context. The last test stands apart and covers how
 * battle inventories are filled with ammunition.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/battle/resolver/item_resolver.h"
#include "core/battle/resolver/item_resolver_env.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/setup/test_arsenal.h"
#include "core/battle/state/hazard_state.h"
#include "core/contracts/game_command.h"
#include "core/env/forecast/forecast_item.h"
#include "core/rules/weapon_def.h"
#include "core/terrain/map_object.h"
#include "moves_fixture.h"

namespace tarvik {
namespace {

using testing::MovesWorld;

/// Rock at layer 0, seat 0 at the centre carrying one of every item, seat 1 three columns away.
class ItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.rules->Items = ItemCatalog::CreateV2();
        world.Plateau();
        // This reference is used up before the second AddTank, so it does not have to survive
        // another tank being added.
        TankState& user = world.AddTank({0, 0, 0});
        for (const auto& item : world.rules->Items->All()) {
            user.Items.insert_or_assign(*item->ItemId, 1);
        }
        world.AddTank({3, 0, 0});
    }

    // Holds the code and the explanation together, so that one comparison covers both and a
    // missing detail is checked as strictly as a wrong one.
    struct Answer {
        std::optional<std::string> Code;
        std::optional<std::string> Detail;
        friend bool operator==(const Answer&, const Answer&) = default;
    };

    Answer Check(const UseItemCommand& cmd) const {
        // The leftover text proves that Precheck resets the detail itself, both when it accepts a
        // command and when it returns a code without an explanation.
        std::optional<std::string> detail = "stale";
        const auto code = ItemResolver::Precheck(*world.state, cmd, *world.rules, detail);
        return {code.has_value() ? std::optional<std::string>(*code) : std::nullopt, detail};
    }

    // Seat 0 is always the user, and a target seat of -1 means that none was chosen.
    static UseItemCommand Use(std::string_view item, int32_t targetSeat = -1,
                              std::optional<CellKey> targetCell = std::nullopt) {
        return UseItemCommand(0, std::string(item), targetSeat, targetCell);
    }

    // Looks the tank up on each call, so tests may add further tanks without keeping an old
    // reference.
    TankState& User() { return world.state->Tanks[0]; }

    MovesWorld world;
};

TEST_F(ItemTest, UseCommandChecksInOrder) {
    struct Case {
        const char* name;
        UseItemCommand cmd;
        Answer expected;
    };
    // Every item is in stock here, so each refusal comes from the item's kind or its target. A
    // self item accepts neither a cell nor a foreign seat, while the shield may name its own user.
    // Seat 7 does not exist and is reported like a dead tank.
    const std::vector<Case> cases{
        {"unknown", Use("teapot"), {"UNKNOWN_ITEM", std::nullopt}},
        {"passive airbrake", Use("airbrake"), {"ITEM_NOT_USABLE", "passive item"}},
        {"passive wingsail", Use("wingsail"), {"ITEM_NOT_USABLE", "passive item"}},
        {"jump jet on its own", Use("jump_jet"), {"ITEM_NOT_USABLE", "MOVE_FLAG"}},
        {"cell for a self item",
         Use("fuelcell", -1, CellKey(1, 0, 0)),
         {"INVALID_TARGET", "item targets its user only"}},
        {"seat for a self item", Use("repair_drone", 1), {"INVALID_TARGET", "item targets its user only"}},
        {"own seat number", Use("hexshield", 0), {std::nullopt, std::nullopt}},
        {"enemy shield in free-for-all", Use("hexshield", 1), {"INVALID_TARGET", "target is not a teammate"}},
        {"shield on nobody", Use("hexshield", 7), {"INVALID_TARGET", "target is not alive"}},
        {"anchor", Use("anchor_plate"), {std::nullopt, std::nullopt}},
        {"blink without a cell", Use("blink"), {"INVALID_TARGET", "blink needs a target cell"}},
        {"stormrod without environment",
         Use("stormrod", -1, CellKey(1, 0, 0)),
         {"INVALID_TARGET", "stormrod needs the environment"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check(c.cmd), c.expected) << c.name;
    }

    // An entry with a count of zero is as good as no entry.
    User().Items.insert_or_assign("fuelcell", 0);
    EXPECT_EQ(Check(Use("fuelcell")), (Answer{"NO_ITEM", std::nullopt}));
    User().Items.insert_or_assign("fuelcell", 1);
    world.state->MovedThisTurn = true;
    EXPECT_EQ(Check(Use("fuelcell")), (Answer{"ITEM_NOT_USABLE", "ALREADY_MOVED"}));
    // The tank still counts as moved, yet the answer changes to ITEM_LIMIT: the use limit is
    // tested before the fuel cell's own condition.
    User().ItemUsesThisTurn = 1;
    EXPECT_EQ(Check(Use("fuelcell")), (Answer{"ITEM_LIMIT", std::nullopt}));
}

TEST_F(ItemTest, AnItemWithoutARuleIsNotUsable) {
    // Being in the catalogue, in stock and of a usable kind is not enough; the resolver must also
    // know an effect for the id.
    auto gadget = std::make_shared<ItemDef>();
    gadget->ItemId = "gizmo";
    gadget->UseKind = ItemUseKind::FreeAction;
    world.rules->Items = std::make_shared<ItemCatalog>(std::vector<std::shared_ptr<ItemDef>>{gadget});
    User().Items.insert_or_assign("gizmo", 1);
    EXPECT_EQ(Check(Use("gizmo")), (Answer{"ITEM_NOT_USABLE", "no effect implemented for gizmo"}));
}

TEST_F(ItemTest, MoveItemChecks) {
    // Here the item rides along with a move command instead of being used by itself, which
    // reverses the answers: the jump jet passes and the fuel cell is refused.
    const auto check = [&](const std::string& item) {
        MoveCommand move(0, {{1, 0, 0}});
        move.UseItem.emplace(item);
        std::optional<std::string> detail;
        const auto code = ItemResolver::PrecheckMoveFlag(*world.state, move, *world.rules, detail);
        return Answer{code.has_value() ? std::optional<std::string>(*code) : std::nullopt, detail};
    };
    EXPECT_EQ(check("teapot"), (Answer{"UNKNOWN_ITEM", std::nullopt}));
    EXPECT_EQ(check("fuelcell"), (Answer{"ITEM_NOT_USABLE", "not a move item"}));
    EXPECT_EQ(check("jump_jet"), (Answer{std::nullopt, std::nullopt}));
    User().ItemUsesThisTurn = 1;
    EXPECT_EQ(check("jump_jet"), (Answer{"ITEM_LIMIT", std::nullopt}));
    // The limit is still reached, so NO_ITEM shows that the stock is tested before the limit.
    User().Items.erase("jump_jet");
    EXPECT_EQ(check("jump_jet"), (Answer{"NO_ITEM", std::nullopt}));
    // A lookup that inserts missing keys would leave a zero entry behind and change the state
    // during a mere check.
    EXPECT_FALSE(User().Items.contains("jump_jet")) << "checking must not add an entry";
}

TEST_F(ItemTest, ConsumingKeepsTheEmptyEntry) {
    EffectContext& ctx = world.Context();
    // Consume works on any stocked item, even a passive one that Precheck would refuse. The event
    // carries the tick passed in and the count that is left, 1 - 1 = 0.
    EXPECT_TRUE(ItemResolver::Consume(ctx, User(), "airbrake", 4));
    ASSERT_EQ(ctx.Events.size(), 1u);
    const EffectEvent& event = ctx.Events[0];
    EXPECT_EQ(event.Kind, "ItemConsumed");
    EXPECT_EQ(event.Tick, 4);
    EXPECT_EQ(event.Seat, 0);
    EXPECT_EQ(event.Detail, "airbrake");
    EXPECT_EQ(event.Amount, 0);
    EXPECT_EQ(event.Cell, CellKey(0, 0, 0));
    // The entry stays at zero instead of being erased, so a spent item remains distinguishable
    // from one the tank never had.
    ASSERT_TRUE(User().Items.contains("airbrake"));
    EXPECT_EQ(User().Items.at("airbrake"), 0);
    // Neither a spent nor an unknown item can be consumed: the call returns false, emits no event
    // and adds no entry.
    EXPECT_FALSE(ItemResolver::Consume(ctx, User(), "airbrake", 5));
    EXPECT_FALSE(ItemResolver::Consume(ctx, User(), "teapot", 5));
    EXPECT_FALSE(User().Items.contains("teapot"));
    EXPECT_EQ(ctx.Events.size(), 1u);
}

TEST_F(ItemTest, FuelCellsAddUpAndLeaveTheTurnOpen) {
    // Two uses are allowed so that the second cell passes the check made before each Apply. That
    // check sees the count left by the previous use.
    world.rules->MaxItemUsesPerTurn = 2;
    User().Items.insert_or_assign("fuelcell", 2);
    EffectContext& ctx = world.Context();
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(Check(Use("fuelcell")).Code.has_value());
        ItemResolver::Apply(ctx, Use("fuelcell"));
    }
    // Bonuses are added to what is already there, so two cells give twice the cells and twice the
    // fuel.
    EXPECT_EQ(User().MoveBonus, 2 * world.rules->FuelcellMoveCells);
    EXPECT_EQ(User().FuelBonus, 2 * world.rules->FuelcellFuel);
    EXPECT_EQ(User().ItemUsesThisTurn, 2);
    // Nothing but the two consumptions is recorded, which means that no turn change took place.
    EXPECT_EQ(world.Kinds(), (std::vector<std::string>{"ItemConsumed", "ItemConsumed"}));
}

TEST_F(ItemTest, TheLastRepairDroneHealsAndEndsTheTurn) {
    User().Hp = 40;
    ItemResolver::Apply(world.Context(), Use("repair_drone"));
    const std::deque<EffectEvent>& events = world.ctx->Events;
    // Ending the turn may add further events, so only a minimum is required and the first two are
    // checked by position.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].Kind, "ItemConsumed");
    EXPECT_EQ(events[0].Amount, 0);
    EXPECT_EQ(events[1].Kind, "Healed");
    EXPECT_EQ(User().Hp, 40 + world.rules->RepairHp);
    ASSERT_TRUE(User().Items.contains("repair_drone"));
    EXPECT_EQ(User().Items.at("repair_drone"), 0);
    // Unlike the fuel cell, this item passes play to seat 1. The use count is already cleared by
    // then and cannot be read as proof that the item was used.
    EXPECT_EQ(world.state->TurnNo, 2);
    EXPECT_EQ(world.state->CurrentSeat, 1);
    EXPECT_EQ(User().ItemUsesThisTurn, 0) << "the turn's end resets the item count";
}

TEST_F(ItemTest, AnAnchorPlateTurnsTheNearestCellsToTheAnchorMaterial) {
    // The small limit makes the count exact: the plateau offers far more cells than three, and the
    // tank's own support must be among those chosen.
    world.rules->AnchorMaxCells = 3;
    ItemResolver::Apply(world.Context(), Use("anchor_plate"));
    int32_t transmuted = 0;
    for (const EffectEvent& event : world.ctx->Events) {
        if (event.Kind == "CellTransmuted") {
            ++transmuted;
            EXPECT_EQ(event.Detail, world.rules->AnchorMaterial);
        }
    }
    EXPECT_EQ(transmuted, 3);
    EXPECT_EQ(world.state->Terrain.TryGet({0, 0, 0})->MaterialId, MaterialId(world.rules->AnchorMaterial));
    EXPECT_EQ(world.state->TurnNo, 1) << "a free action leaves the turn open";
}

TEST_F(ItemTest, ShieldsReplaceAndReachTeammatesInRange) {
    world.AddTank({-2, 0, 0});
    world.AddTank({-4, 0, 0});
    // Seats 0, 2 and 3 form one team against seat 1. The teammates stand two and four cells away,
    // one inside the shield's range and one outside.
    world.Teams({0, 1, 0, 0});
    EXPECT_EQ(Check(Use("hexshield", 2)), (Answer{std::nullopt, std::nullopt}));
    EXPECT_EQ(Check(Use("hexshield", 3)), (Answer{"INVALID_TARGET", "teammate out of range"}));
    EXPECT_EQ(Check(Use("hexshield", 1)), (Answer{"INVALID_TARGET", "target is not a teammate"}));

    TankState& mate = world.state->Tanks[2];
    // The old 20 points must vanish rather than be added, so the result equals the rule's value
    // exactly.
    mate.ShieldHp = 20;
    ItemResolver::Apply(world.Context(), Use("hexshield", 2));
    EXPECT_EQ(mate.ShieldHp, world.rules->ShieldHp);
    // The source is the seat that used the item, while the event below names the seat that
    // received the shield.
    EXPECT_EQ(mate.ShieldSourceSeat, 0);
    EXPECT_EQ(User().ShieldHp, 0);
    const EffectEvent& raised = world.ctx->Events.back();
    EXPECT_EQ(raised.Kind, "ShieldRaised");
    EXPECT_EQ(raised.Seat, 2);
    EXPECT_EQ(raised.Amount, world.rules->ShieldHp);
    EXPECT_EQ(raised.Cell, CellKey(-2, 0, 0));
    EXPECT_EQ(raised.Detail, "hexshield");
}

TEST_F(ItemTest, RepairHealsTheUserAndAlliesInRange) {
    world.AddTank({-2, 0, 0});
    world.AddTank({-4, 0, 0});
    world.Teams({0, 1, 0, 0});
    for (TankState& tank : world.state->Tanks) {
        tank.Hp = 50;
    }
    // At 90 the heal is cut off at the maximum, and the event reports the 10 points really gained,
    // not the full repair value.
    User().Hp = 90;
    // Called directly, the effect spends no item, so the two events are both heals: the user
    // first, then the ally two cells away. The enemy and the ally four cells away keep their 50.
    ItemResolver::ApplyRepair(world.Context(), User());
    EXPECT_EQ(User().Hp, world.rules->MaxHp);
    EXPECT_EQ(world.state->Tanks[1].Hp, 50);
    EXPECT_EQ(world.state->Tanks[2].Hp, 50 + world.rules->RepairAllyHp);
    EXPECT_EQ(world.state->Tanks[3].Hp, 50);
    ASSERT_EQ(world.ctx->Events.size(), 2u);
    EXPECT_EQ(world.ctx->Events[0].Amount, 10);
    EXPECT_EQ(world.ctx->Events[1].Seat, 2);
    EXPECT_EQ(world.ctx->Events[1].Detail, "repair_drone");
}

TEST_F(ItemTest, BlinkKeepsClearOfEnemiesNotAllies) {
    // A clearance of 2 means at least two cells from an enemy. With the enemy at (3, 0), the cell
    // (2, 0) is one away and refused, while (1, 0) is exactly two away and allowed.
    world.rules->BlinkEnemyClearance = 2;
    const auto problem = [&](const CellKey& to) {
        const auto text = ItemResolver::BlinkProblem(*world.state, *world.rules, 0, to);
        return text.has_value() ? std::string(*text) : std::string();
    };
    EXPECT_EQ(problem({2, 0, 0}), "too close to an enemy");
    EXPECT_EQ(problem({1, 0, 0}), "");
    for (const CellKey& cell : {CellKey(1, 0, 0), CellKey(3, 0, 0)}) {
        auto hazard = std::make_shared<HazardState>();
        hazard->Cell = cell;
        world.state->Hazards.push_back(hazard);
    }
    EXPECT_EQ(problem({1, 0, 0}), "on fire");
    // The fire at (3, 0, 0) remains, yet (1, 0, 0) is free again: a hazard bars its own cell, not
    // the ones around it.
    world.state->Hazards.erase(world.state->Hazards.begin());
    EXPECT_EQ(problem({1, 0, 0}), "");
    EXPECT_EQ(problem({0, 0, 0}), "already there");
    // This cell is also burning and lies too close to an enemy, so being occupied is reported
    // ahead of both.
    EXPECT_EQ(problem({3, 0, 0}), "occupied");
    EXPECT_EQ(problem({0, 1, 1}), "not standable");
    EXPECT_EQ(problem({0, 5, 0}), "out of bounds");
    world.rules->BlinkRange = 1;
    EXPECT_EQ(problem({-2, 0, 0}), "out of range");
    world.rules->BlinkRange = 5;
    // Four layers up exceed the vertical limit even though the column is only two cells away and
    // the range is 5.
    world.Column(-2, 0, 4);
    EXPECT_EQ(problem({-2, 0, 4}), "layer out of range");
    // The other tank is now a teammate right beside the target, where an enemy would break the
    // clearance of 2.
    world.state->Tanks[1].Support = {2, -2, 0};
    world.Teams({0, 0});
    EXPECT_EQ(problem({2, -1, 0}), "");

    const std::vector<CellKey> targets = ItemResolver::BlinkTargets(*world.state, *world.rules, 0);
    EXPECT_FALSE(targets.empty());
    EXPECT_TRUE(std::is_sorted(targets.begin(), targets.end()));
    EXPECT_EQ(std::find(targets.begin(), targets.end(), CellKey(0, 0, 0)), targets.end());
    // The list and the single check must agree, so each offered target is asked again on its own.
    for (const CellKey& target : targets) {
        EXPECT_EQ(problem(target), "") << target.ToString();
    }
    // A dead tank gets no targets at all.
    world.state->Tanks[0].Alive = false;
    EXPECT_TRUE(ItemResolver::BlinkTargets(*world.state, *world.rules, 0).empty());
}

TEST_F(ItemTest, BlinkAvoidsFireWaterAndStrikeZones) {
    world.WithEnvironment();
    EnvState& env = *world.state->Env;
    // Fire and water sit in different layers above their supports, two up and one up, so the check
    // has to look through both layers that the tank's body would fill.
    env.Fire.Set({1, 0, 2}, FireCell(2, FireKind::Surface, -1));
    env.Overlay.Set({-1, 0, 1}, OverlayCell(OverlayKind::Water, 0, 0));
    auto zone = std::make_shared<ForecastItem>();
    zone->Kind = std::string(ForecastKinds::StrikeZone);
    zone->Center = {0, -2, 0};
    // The radius includes its border: (1, -2) is one cell from the centre and is refused, while
    // (-1, 1) is three cells away and free.
    zone->Radius = 1;
    env.Pending.push_back(zone);
    const auto problem = [&](const CellKey& to) {
        const auto text = ItemResolverEnv::BlinkEnvProblem(*world.state, to);
        return text.has_value() ? std::string(*text) : std::string();
    };
    EXPECT_EQ(problem({1, 0, 0}), "on fire");
    EXPECT_EQ(problem({-1, 0, 0}), "in water");
    EXPECT_EQ(problem({1, -2, 0}), "announced strike zone");
    EXPECT_EQ(problem({-1, 1, 0}), "");

    ItemResolver::ApplyBlink(world.Context(), User(), {-1, 1, 0});
    EXPECT_EQ(User().Support, CellKey(-1, 1, 0));
    const EffectEvent& event = world.ctx->Events.back();
    // The event keeps both ends of the jump; after the call the tank itself knows just the new
    // one.
    EXPECT_EQ(event.Kind, "TankTeleported");
    EXPECT_EQ(event.Cell, CellKey(0, 0, 0));
    EXPECT_EQ(event.ToCell, CellKey(-1, 1, 0));
}

TEST_F(ItemTest, StormrodNeedsRoomAndPlacesAMetalRod) {
    world.WithEnvironment();
    const auto problem = [&](std::optional<CellKey> target) {
        const auto text = ItemResolverEnv::StormrodProblem(*world.state, *world.rules, 0, target);
        return text.has_value() ? std::string(*text) : std::string();
    };
    // A block hangs two layers above the ground at (1, 0). The rod is two layers high and needs
    // layers 1 and 2, so the free layer beneath the block is not enough.
    world.state->Terrain.Set({1, 0, 2}, TerrainCell("rock", 60));
    EXPECT_EQ(problem(std::nullopt), "stormrod needs a target cell");
    EXPECT_EQ(problem(CellKey(3, -1, 0)), "out of range");
    EXPECT_EQ(problem(CellKey(0, 0, -1)), "cannot place under the tank");
    EXPECT_EQ(problem(CellKey(0, 1, 1)), "target must be a solid support");
    EXPECT_EQ(problem(CellKey(1, 0, 0)), "no room for the rod");
    // Seat 1 moves from three cells away to two, so that its cell is refused for being occupied
    // and not for its distance.
    world.state->Tanks[1].Support = {2, 0, 0};
    EXPECT_EQ(problem(CellKey(2, 0, 0)), "occupied");
    world.Column(-1, 0, 12);
    EXPECT_EQ(problem(CellKey(-1, 0, 11)), "no room for the rod");
    // At layer 11 the column's own top blocks the rod. From layer 12 it would need 13 and 14,
    // which is refused although the column ends below them.
    EXPECT_EQ(problem(CellKey(-1, 0, 12)), "no room for the rod");
    EXPECT_EQ(problem(CellKey(0, -1, 0)), "");

    world.state->Env->NextObjectId = 7;
    EffectContext& ctx = world.Context();
    // PlaceRod takes no seat argument, so the acting seat is set on the context beforehand.
    ctx.ActorSeat = 0;
    ItemResolverEnv::PlaceRod(ctx, {0, -1, 0});
    // The rod takes the current id 7 and leaves 8 for the next object. Both terrain cells carry
    // that id, which links them to the object entry.
    EXPECT_EQ(world.state->Env->NextObjectId, 8);
    const MapObject* rod = world.state->Env->Objects.Get(7);
    ASSERT_NE(rod, nullptr);
    EXPECT_EQ(rod->Type, "rod");
    // The target is the ground cell, so the rod's base lies one layer above it.
    EXPECT_EQ(rod->Base, CellKey(0, -1, 1));
    EXPECT_EQ(rod->Height, 2);
    for (int32_t layer = 1; layer <= 2; ++layer) {
        const auto cell = world.state->Terrain.TryGet({0, -1, layer});
        ASSERT_TRUE(cell.has_value());
        EXPECT_EQ(cell->ObjectId, 7);
    }
    ASSERT_EQ(ctx.ObjectChanges().size(), 1u);
    EXPECT_EQ(ctx.ObjectChanges()[0].Change, "placed");
    const EffectEvent& event = ctx.Events.back();
    EXPECT_EQ(event.Kind, "CellTransformed");
    EXPECT_EQ(event.Detail, ">rod");
    EXPECT_EQ(event.Cell, CellKey(0, -1, 1));
    EXPECT_EQ(event.Seat, 0);
}

TEST(TestArsenalTest, EveryLimitedWeaponGetsItsShells) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateDefault();
    BattleSetup setup = BattleSetup::FreeForAll(3, 1, 0);
    SeatInventory base;
    base.Ammo.insert_or_assign("drill", 1);
    base.Items.insert_or_assign("blink", 2);
    // One inventory is given for three seats, so Apply has to supply the other two from the
    // default loadout. Seat 0 must keep its own items.
    setup.Inventories = std::vector<SeatInventory>{base};
    BattleSetup& same = TestArsenal::Apply(setup, *rules);
    // Apply changes the setup in place and returns that same object, not a copy.
    EXPECT_EQ(&same, &setup);
    ASSERT_TRUE(setup.Inventories.has_value());
    ASSERT_EQ(setup.Inventories->size(), 3u);
    EXPECT_EQ((*setup.Inventories)[0].ItemCount("blink"), 2);
    EXPECT_EQ((*setup.Inventories)[1].Items, SeatInventory::FromLoadout(*rules).Items);
    for (const SeatInventory& inventory : *setup.Inventories) {
        for (const auto& weapon : rules->Weapons->All()) {
            // Limited weapons get 99 shells whatever the base held. Unlimited ones have no entry
            // at all, so their count reads 0, which does not mean that they are out of ammunition.
            EXPECT_EQ(inventory.AmmoCount(weapon->WeaponId), weapon->UnlimitedAmmo() ? 0 : 99) << *weapon->WeaponId;
            EXPECT_EQ(inventory.Ammo.contains(*weapon->WeaponId), !weapon->UnlimitedAmmo());
        }
    }
    EXPECT_EQ(TestArsenal::Create(*rules).Ammo, (*setup.Inventories)[2].Ammo);
}

}  // namespace
}  // namespace tarvik
