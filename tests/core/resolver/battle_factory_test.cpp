/*
 * Covers how a map, a ruleset and a setup become the first state of a battle.
 * BattleFactory::Create rejects unusable input with ArgumentError; otherwise it seats the tanks on
 * the map's spawns, fills their inventories and draws the first wind from the seeded stream.
 * LocalBattle is checked on top of it for repeatable starts and for its own refusals.
 */
#include "core/battle/setup/battle_factory.h"

#include <gtest/gtest.h>

#include "core/battle/resolver/local_battle.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/errors.h"
#include "core/contracts/game_command.h"
#include "core/rules/ruleset.h"
#include "resolver_fixture.h"

namespace tarvik {
namespace {

TEST(BattleFactory, RefusesBadMapsSeatsAndSetups) {
    const auto rules = Ruleset::CreateDefault();
    const auto two = testing::LineIsland(2);
    const auto one = testing::FlatIsland(3, 1, {{0, 0, 0}});
    // Seats count from 0, so first seat 2 is out of range on a map with two spawns. The next call
    // fails because one spawn is too few for a battle.
    EXPECT_THROW((void)BattleFactory::Create(two, rules.get(), 1, 2), ArgumentError);
    EXPECT_THROW((void)BattleFactory::Create(one, rules.get(), 1, 0), ArgumentError);
    EXPECT_THROW((void)BattleFactory::Create(nullptr, rules.get(), 1, 0), ArgumentError);

    BattleSetup three = BattleSetup::FreeForAll(3, 1, 0);
    try {
        (void)BattleFactory::Create(two, rules.get(), &three);
        // Reached only if Create returns. An exception of another type isn't caught below and
        // fails the test as well.
        ADD_FAILURE() << "three seats on two spawns";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Map has only 2 spawn(s) for 3 players");
    }
    BattleSetup fine = BattleSetup::FreeForAll(2, 1, 0);
    EXPECT_THROW((void)BattleFactory::Create(two, nullptr, &fine), ArgumentError);
    EXPECT_THROW((void)BattleFactory::Create(two, rules.get(), nullptr), ArgumentError);

    auto format2 = testing::LineIsland(2);
    // Only the format number differs from the map accepted elsewhere, and the same setup is
    // reused, so the refusal comes from pairing format 2 with a ruleset that has no environment.
    format2->SchemaVersion = 2;
    try {
        (void)BattleFactory::Create(format2, rules.get(), &fine);
        ADD_FAILURE() << "format 2 map without environment";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "MAP_RULESET_MISMATCH: format 2 map needs a ruleset with an environment");
    }
}

TEST(BattleFactory, BuildsTheFirstStateWithSpawnsInventoriesTeamsAndWind) {
    const auto rules = Ruleset::CreateDefault();
    const auto map = testing::LineIsland(4);
    BattleSetup setup = BattleSetup::Teams(std::vector<int32_t>{0, 1, 0, 1}, 77, 1);
    SeatInventory stocked;
    stocked.Items["shield"] = 3;
    // Two inventories for four seats: seat 1 gets the stocked one, and seats past the end of the
    // list fall back to the loadout. The list isn't repeated, or seat 3 would hold seat 1's items.
    setup.Inventories = std::vector<SeatInventory>{SeatInventory::FromLoadout(*rules), stocked};
    const std::shared_ptr<BattleState> state = BattleFactory::Create(map, rules.get(), &setup);

    ASSERT_EQ(state->Tanks.size(), 4u);
    for (int32_t seat = 0; seat < 4; ++seat) {
        const TankState& tank = state->Tanks[static_cast<size_t>(seat)];
        EXPECT_EQ(tank.Seat, seat);
        EXPECT_EQ(tank.Support, map->Spawns[static_cast<size_t>(seat)].Support);
        EXPECT_EQ(tank.Hp, rules->MaxHp);
        EXPECT_EQ(tank.Fuel, rules->StartFuel);
    }
    EXPECT_EQ(state->Tanks[1].ItemCount("shield"), 3);
    EXPECT_EQ(state->Tanks[3].Items, state->Tanks[0].Items);
    EXPECT_EQ(state->Mode, MatchMode::Teams);
    // One entry per team: team 1 already points at seat 1, which opens the battle, while team 0
    // has had no turn and holds -1.
    EXPECT_EQ(state->TeamCursor, (std::vector<int32_t>{-1, 1}));
    EXPECT_EQ(state->CurrentSeat, 1);
    EXPECT_EQ(state->Version, 1);
    EXPECT_EQ(state->TurnNo, 1);
    EXPECT_EQ(state->LapNo, 1);
    EXPECT_EQ(state->Phase, "Aim");
    EXPECT_EQ(state->Env, nullptr);
    // Create writes the chosen spawns back into the caller's setup, which is why it is passed by a
    // mutable pointer.
    ASSERT_TRUE(setup.SpawnResult.has_value());
    EXPECT_EQ(setup.SpawnResult->Seats.size(), 4u);

    // The first wind: counter 0 of the battle stream, X then Z.
    DeterministicRng rng(77, 0);
    const int32_t windX = rng.NextInt(-rules->WindMax, rules->WindMax);
    const int32_t windZ = rng.NextInt(-rules->WindMax, rules->WindMax);
    EXPECT_EQ(state->WindX, windX);
    EXPECT_EQ(state->WindZ, windZ);
    // Exactly two draws have been used. Another draw from this stream during setup, or taking Z
    // before X, would break the replayed values above.
    EXPECT_EQ(state->RngCounter, 2u);
}

TEST(BattleFactory, SameSetupGivesTheSameBattle) {
    const auto rules = Ruleset::CreateDefault();
    const auto map = testing::LineIsland(2);
    LocalBattle a(map, rules, 123, 1);
    LocalBattle b(map, rules, 123, 1);
    EXPECT_EQ(a.State()->WindX, b.State()->WindX);
    EXPECT_EQ(a.State()->WindZ, b.State()->WindZ);
    EXPECT_EQ(a.State()->CurrentSeat, 1);
    EXPECT_EQ(a.State()->Tanks[1].Ammo, b.State()->Tanks[1].Ammo);
    EXPECT_TRUE(a.History().empty());
    // The typed empty pointer selects the constructor that takes a state; a null state and null
    // rules are both refused.
    EXPECT_THROW(LocalBattle(std::shared_ptr<BattleState>(), rules), ArgumentError);
    EXPECT_THROW(LocalBattle(a.State(), nullptr), ArgumentError);
}

TEST(LocalBattle, UnplayableMapTextIsAnInvalidOperation) {
    // Broken map text is reported as InvalidOperationError, unlike the ArgumentError used for bad
    // arguments above.
    EXPECT_THROW((void)LocalBattle::FromMapJson("{", Ruleset::CreateDefault(), 1), InvalidOperationError);
}

}  // namespace
}  // namespace tarvik
