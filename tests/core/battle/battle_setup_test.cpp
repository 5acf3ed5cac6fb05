/*
 * Checks how a battle is described before it starts and what a seat carries into and out of it.
 * The factories build a setup without judging it, apart from a missing team list, which throws;
 * Validate then returns one problem as text, or nothing. Seat inventories are followed on a full
 * trip from the ruleset's loadout to a tank, back to an inventory and into the next tank. The last
 * test covers spawn mode names and the lookup of a spawn by seat.
 */
#include <gtest/gtest.h>

#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/tank_state.h"
#include "core/contracts/errors.h"
#include "core/rules/ruleset.h"

namespace tarvik {
namespace {

TEST(BattleSetupTest, ValidationTexts) {
    struct Case {
        BattleSetup Setup;
        int32_t Spawns;
        std::optional<std::string> Problem;
    };
    // The team count is the highest index plus one, so {0, 2, 0, 2} asks for 3 teams and is
    // refused for that count, not for its empty team 1. {0, 0, 0, 3} asks for 4, which is allowed,
    // and fails because teams 1 and 2 are empty. With 2147483647 the plus one leaves the int32
    // range, and the answer must still be the team count message.
    const Case cases[] = {
        {BattleSetup::FreeForAll(2, 1, 0), 2, std::nullopt},
        {BattleSetup::FreeForAll(9, 1, 0), 9, "Player count must be 2..8"},
        {BattleSetup::FreeForAll(1, 1, 0), 9, "Player count must be 2..8"},
        {BattleSetup::FreeForAll(3, 1, 0), 2, "Map has only 2 spawn(s) for 3 players"},
        {BattleSetup::FreeForAll(3, 1, 3), 3, "First seat out of range"},
        {BattleSetup::FreeForAll(3, 1, -1), 3, "First seat out of range"},
        {BattleSetup::Teams(std::vector<int32_t>{0, 1, 1, 0}, 1, 0), 4, std::nullopt},
        {BattleSetup::Teams(std::vector<int32_t>{0, 1, 2, 3}, 1, 0), 4, std::nullopt},
        {BattleSetup::AlternatingTeams(4, 3, 1, 0), 4, "Team mode needs 2 or 4 teams"},
        {BattleSetup::AlternatingTeams(3, 4, 1, 0), 4, "Every team needs at least one seat (3 players for 4 teams)"},
        {BattleSetup::Teams(std::vector<int32_t>{0, 2, 0, 2}, 1, 0), 4, "Team mode needs 2 or 4 teams"},
        {BattleSetup::Teams(std::vector<int32_t>{0, 0, 0, 3}, 1, 0), 4, "Every team needs at least one seat"},
        {BattleSetup::Teams(std::vector<int32_t>{0, -1, 1, 1}, 1, 0), 4, "Team index out of range"},
        {BattleSetup::Teams(std::vector<int32_t>{0, 2147483647}, 1, 0), 2, "Team mode needs 2 or 4 teams"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Setup.Validate(c.Spawns), c.Problem) << c.Problem.value_or("sound");
    }

    // Setting Mode by hand skips the factory that fills TeamOf. An absent list and a list of 1
    // entry for 2 seats give the same message.
    BattleSetup unlisted = BattleSetup::FreeForAll(2, 1, 0);
    unlisted.Mode = MatchMode::Teams;
    EXPECT_EQ(unlisted.Validate(2), "TeamOf must list a team for every seat");
    unlisted.TeamOf = std::vector<int32_t>{0};
    EXPECT_EQ(unlisted.Validate(2), "TeamOf must list a team for every seat");
}

TEST(BattleSetupTest, Factories) {
    const BattleSetup alternating = BattleSetup::AlternatingTeams(4, 3, 9, 1);
    // Seat i gets team i % 3, so the fourth seat wraps round to team 0.
    EXPECT_EQ(alternating.TeamOf, (std::vector<int32_t>{0, 1, 2, 0}));
    EXPECT_EQ(alternating.PlayerCount, 4);
    EXPECT_EQ(alternating.Seed, 9u);
    EXPECT_EQ(alternating.FirstSeat, 1);
    EXPECT_EQ(alternating.RequestedTeams(), 3);
    // Zero teams must not reach the modulo as a divisor; the three seats land in team 0 instead.
    EXPECT_EQ(BattleSetup::AlternatingTeams(3, 0, 1, 0).TeamOf, (std::vector<int32_t>{0, 0, 0}));
    // A negative player count becomes 0, which leaves no teams either.
    EXPECT_EQ(BattleSetup::AlternatingTeams(-2, 2, 1, 0).PlayerCount, 0);
    EXPECT_EQ(BattleSetup::AlternatingTeams(-2, 2, 1, 0).TeamCount(), 0);
    EXPECT_THROW((void)BattleSetup::Teams(std::nullopt, 1, 0), ArgumentError);
    EXPECT_EQ(BattleSetup::FreeForAll(5, 1, 0).TeamCount(), 5);
    EXPECT_EQ(BattleSetup().PlayerCount, 2);
}

TEST(SeatInventoryTest, LoadoutTankAndBack) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateDefault();
    const SeatInventory start = SeatInventory::FromLoadout(*rules);
    EXPECT_EQ(start.AmmoCount("drill"), 2);
    // A weapon with unlimited ammo has no entry in an inventory; ApplyTo supplies its -1 when it
    // fills the tank.
    EXPECT_FALSE(start.Ammo.contains("standard"));
    EXPECT_EQ(start.ItemCount("airbrake"), 1);
    EXPECT_EQ(start.ItemCount(std::nullopt), 0);

    TankState tank;
    start.ApplyTo(tank, *rules);
    EXPECT_EQ(tank.Ammo.size(), rules->Weapons->All().size());
    EXPECT_EQ(tank.Ammo.at("standard"), -1);
    EXPECT_EQ(tank.Ammo.at("drill"), 2);
    EXPECT_EQ(tank.Items, start.Items);

    // On a tank -1 means unlimited, so a negative count of a limited weapon must be carried as 0,
    // or the next tank would get endless drills.
    tank.Ammo["drill"] = -1;
    tank.Ammo["retired_shell"] = 4;
    tank.Items["airbrake"] = -3;
    const SeatInventory carried = SeatInventory::FromTank(tank, *rules);
    EXPECT_EQ(carried.AmmoCount("drill"), 0);
    EXPECT_TRUE(carried.Ammo.contains("drill"));
    EXPECT_FALSE(carried.Ammo.contains("standard"));
    EXPECT_EQ(carried.AmmoCount("retired_shell"), 4);
    EXPECT_EQ(carried.ItemCount("airbrake"), 0);

    TankState next;
    carried.ApplyTo(next, *rules);
    EXPECT_EQ(next.Ammo.at("standard"), -1);
    // An id that the ruleset lacks survives in the inventory but is dropped on the way to a tank.
    EXPECT_FALSE(next.Ammo.contains("retired_shell"));
    EXPECT_EQ(next.Ammo.at("drill"), 0);
}

TEST(SeatInventoryTest, WithoutALoadoutWeaponsStartWithTheirOwnAmmo) {
    std::shared_ptr<Ruleset> rules = Ruleset::CreateDefault();
    rules->Loadout = nullptr;
    const SeatInventory start = SeatInventory::FromLoadout(*rules);
    for (const std::shared_ptr<WeaponDef>& weapon : rules->Weapons->All()) {
        if (!weapon->UnlimitedAmmo()) {
            EXPECT_EQ(start.AmmoCount(weapon->WeaponId), weapon->StartAmmo) << *weapon->WeaponId;
        }
    }
    EXPECT_TRUE(start.Items.empty());
}

TEST(SpawnModesTest, NamesAndPlans) {
    EXPECT_EQ(SpawnModes::Parse("random"), SpawnMode::Random);
    EXPECT_EQ(SpawnModes::Parse("map"), SpawnMode::MapSpawns);
    EXPECT_EQ(SpawnModes::Parse("Random"), std::nullopt);
    EXPECT_EQ(SpawnModes::Name(SpawnMode::Random), "random");
    // A number outside the enum falls back to the map name.
    EXPECT_EQ(SpawnModes::Name(static_cast<SpawnMode>(7)), "map");

    SpawnPlan plan;
    plan.Requested = SpawnMode::Random;
    EXPECT_TRUE(plan.FellBack());
    plan.Used = SpawnMode::Random;
    EXPECT_FALSE(plan.FellBack());
    plan.Seats.push_back(MapSpawn{0, {1, 2, 3}, 90});
    EXPECT_EQ(plan.ForSeat(0)->YawDeg, 90);
    EXPECT_EQ(plan.ForSeat(1), nullptr);
    EXPECT_EQ(plan.ForSeat(-1), nullptr);
}

}  // namespace
}  // namespace tarvik
