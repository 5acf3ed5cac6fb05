/*
 * Exercises the live battle state and its parts: tanks, hazards, charges, the random stream and
 * the environment settings that go into a hash. The BattleStateTest cases start from FourSeats and
 * change a few fields, because the queries work out their answers from the current tanks, teams
 * and hazards. Two ways of copying are covered, Clone for a whole state and CopyInto for one tank,
 * along with the snapshot conversions of single records. What a copy may share with its source,
 * and what it must own, is the main rule to keep.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "core/battle/setup/environment_config.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/action_snapshots.h"
#include "core/maps/compiled_map.h"

namespace tarvik {
namespace {

// The tanks stand in separate columns, q 0 to 3, with their support on layer 3. A tank fills the
// layers above its support, so a height of 2 puts the bodies on layers 4 and 5. In team mode seats
// 0 and 2 play against seats 1 and 3.
std::shared_ptr<BattleState> FourSeats(MatchMode mode) {
    auto map = std::make_shared<CompiledMap>();
    map->Geometry.TankHeightLayers = 2;
    auto state = std::make_shared<BattleState>();
    state->Map = map;
    state->Mode = mode;
    for (int32_t seat = 0; seat < 4; ++seat) {
        TankState tank;
        tank.Seat = seat;
        tank.Support = CellKey(seat, 0, 3);
        tank.Hp = 100;
        state->Tanks.push_back(tank);
    }
    if (mode == MatchMode::Teams) {
        state->TeamOf = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 1, 0, 1});
    }
    return state;
}

TEST(BattleStateTest, SeatsAndTeams) {
    const auto free = FourSeats(MatchMode::FreeForAll);
    EXPECT_EQ(free->Tank(-1), nullptr);
    EXPECT_EQ(free->Tank(4), nullptr);
    EXPECT_EQ(free->Tank(3)->Seat, 3);
    // In a free-for-all a seat is its own team, so a seat is allied with itself and with no other.
    EXPECT_EQ(free->TeamOfSeat(3), 3);
    EXPECT_FALSE(free->AreAllies(2, 3));
    EXPECT_TRUE(free->AreAllies(2, 2));
    EXPECT_EQ(free->TeamCount(), 4);

    auto teams = FourSeats(MatchMode::Teams);
    EXPECT_TRUE(teams->AreAllies(0, 2));
    EXPECT_FALSE(teams->AreAllies(0, 1));
    EXPECT_EQ(teams->TeamCount(), 2);
    // A seat beyond the end of TeamOf falls back to its own number, as in a free-for-all.
    EXPECT_EQ(teams->TeamOfSeat(7), 7);
    // TeamOf names teams 0 and 1, which gives 2; a cursor with three slots raises the count to 3.
    // The reset then takes the count back to TeamOf for the checks below.
    teams->TeamCursor = std::vector<int32_t>{-1, -1, -1};
    EXPECT_EQ(teams->TeamCount(), 3);
    teams->TeamCursor.reset();

    // Losing seat 1 leaves team 1 alive through seat 3, so three tanks still make two teams. The
    // team falls when seat 3 does.
    teams->Tanks[1].Alive = false;
    EXPECT_EQ(teams->AliveCount(), 3);
    EXPECT_EQ(teams->AliveTeamCount(), 2);
    teams->Tanks[3].Alive = false;
    EXPECT_FALSE(teams->IsTeamAlive(1));
    EXPECT_EQ(teams->AliveTeamCount(), 1);
}

TEST(BattleStateTest, HugeTeamNumbersFromADecodedState) {
    // A team number near the top of the range counts its teams at once, and the largest wraps the count as a
    // peer's 32-bit arithmetic does, leaving no team in range.
    auto teams = FourSeats(MatchMode::Teams);
    teams->TeamOf = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 1000000000, 0, 1});
    EXPECT_EQ(teams->TeamCount(), 1000000001);
    // The living teams are 0, 1 and 1000000000, so the answer is the number of distinct teams with
    // a living tank, not the width of the range.
    EXPECT_EQ(teams->AliveTeamCount(), 3);
    teams->TeamOf = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 2147483647, 0, 1});
    EXPECT_EQ(teams->TeamCount(), -2147483647 - 1);
    // The wrapped count is negative, so no team number lies below it and the result is 0 even
    // though four tanks are alive.
    EXPECT_EQ(teams->AliveTeamCount(), 0);
}

TEST(BattleStateTest, OccupancyAndHazards) {
    auto state = FourSeats(MatchMode::FreeForAll);
    // The second argument is a seat to leave out of the search, with -1 for none. Layer 5 is the
    // top of tank 1; layer 3 is its support cell, which it stands on and doesn't occupy.
    EXPECT_EQ(state->TankOccupying({1, 0, 5}, -1), 1);
    EXPECT_EQ(state->TankOccupying({1, 0, 5}, 1), -1);
    EXPECT_EQ(state->TankOccupying({1, 0, 3}, -1), -1);
    // A dead tank no longer blocks its cells, although it stays in the list so that seat numbers
    // keep matching positions.
    state->Tanks[1].Alive = false;
    EXPECT_EQ(state->TankOccupying({1, 0, 4}, -1), -1);

    auto first = std::make_shared<HazardState>();
    first->Id = 1;
    first->Cell = {0, 0, 1};
    auto second = std::make_shared<HazardState>();
    second->Id = 2;
    second->Cell = {0, 0, 1};
    state->Hazards = {first, second};
    // With two hazards in one cell the earlier one in the list is returned, so the order of
    // Hazards matters.
    EXPECT_EQ(state->HazardAt({0, 0, 1})->Id, 1);
    EXPECT_EQ(state->HazardAt({0, 0, 2}), nullptr);
    EXPECT_EQ(*first->Kind, "fire");
}

TEST(BattleStateTest, CloneIsIndependentButSharesTheFixedParts) {
    auto state = FourSeats(MatchMode::Teams);
    state->Terrain.Set({0, 0, 0}, TerrainCell("soil", 30));
    state->TeamCursor = std::vector<int32_t>{-1, -1};
    state->Tanks[0].Ammo["drill"] = 2;
    state->Hazards.push_back(std::make_shared<HazardState>());
    state->Charges.push_back(std::make_shared<PendingCharge>());
    state->Result = std::make_shared<const MatchResult>();
    state->Env = std::make_shared<EnvState>();
    state->Env->WetLevel = 1;
    state->Version = 7;
    state->LapActedSeats = 5;
    // Taken before the clone, so that the address can show that both states use one layout object.
    const HexLayout* layout = &state->Layout();

    const std::shared_ptr<BattleState> copy = state->Clone();
    EXPECT_EQ(copy->Version, 7);
    EXPECT_EQ(copy->LapActedSeats, 5u);
    EXPECT_TRUE(copy->Terrain.ContentEquals(&state->Terrain));
    // The serial identifies a terrain object, not its contents: equal cells in a copy still get a
    // different serial.
    EXPECT_NE(copy->Terrain.Serial(), state->Terrain.Serial());
    // Comparing shared pointers compares addresses, so these checks prove sharing and not just
    // equal contents. Sharing suits the team list and the result because they are held as const.
    EXPECT_EQ(copy->TeamOf, state->TeamOf);
    EXPECT_EQ(copy->Map, state->Map);
    EXPECT_EQ(copy->Result, state->Result);
    EXPECT_EQ(&copy->Layout(), layout);

    // Each write below goes to a part that the clone must own. Hazards, charges and the
    // environment are held by pointer, so copying just the pointers would let these changes show
    // up in the source state.
    copy->Terrain.Remove({0, 0, 0});
    copy->Tanks[0].Ammo["drill"] = 0;
    copy->Tanks[0].Hp = 1;
    copy->Hazards[0]->CyclesLeft = 9;
    copy->Charges[0]->Radius = 9;
    (*copy->TeamCursor)[0] = 3;
    copy->Env->WetLevel = 3;

    EXPECT_TRUE(state->Terrain.IsSolid({0, 0, 0}));
    EXPECT_EQ(state->Tanks[0].Ammo.at("drill"), 2);
    EXPECT_EQ(state->Tanks[0].Hp, 100);
    EXPECT_EQ(state->Hazards[0]->CyclesLeft, 0);
    EXPECT_EQ(state->Charges[0]->Radius, 0);
    EXPECT_EQ((*state->TeamCursor)[0], -1);
    EXPECT_EQ(state->Env->WetLevel, 1);
}

TEST(BattleStateTest, RandomStreamContinuesFromTheStoredCounter) {
    auto state = FourSeats(MatchMode::FreeForAll);
    state->Seed = 42;
    state->RngCounter = 3;
    // Seed and counter are all that a stream needs to resume, so a generator built by hand from 42
    // and 3 must give the same draw.
    DeterministicRng rng = state->CreateRng();
    DeterministicRng same(42, 3);
    EXPECT_EQ(rng.NextULong(), same.NextULong());
}

TEST(TankStateTest, ItemsAndVolume) {
    TankState tank;
    tank.Items["airbrake"] = 1;
    EXPECT_EQ(tank.ItemCount(std::nullopt), 0);
    EXPECT_EQ(tank.ItemCount("blink"), 0);
    EXPECT_TRUE(tank.ConsumeItem("airbrake"));
    // Using the last item leaves an entry of 0 behind, and a second try fails on that 0 without
    // going negative.
    EXPECT_EQ(tank.Items.at("airbrake"), 0);
    EXPECT_FALSE(tank.ConsumeItem("airbrake"));
    EXPECT_FALSE(tank.ConsumeItem("blink"));
    // Asking for an item that the tank never had must not create an entry, as a plain operator[]
    // lookup on the map would.
    EXPECT_FALSE(tank.Items.contains("blink"));

    // With support on layer 4 and height 2 the body covers layers 5 and 6, so both the support
    // cell and layer 7 are outside.
    tank.Support = {2, -1, 4};
    EXPECT_FALSE(tank.VolumeContains({2, -1, 4}, 2));
    EXPECT_TRUE(tank.VolumeContains({2, -1, 6}, 2));
    EXPECT_FALSE(tank.VolumeContains({2, -1, 7}, 2));
    EXPECT_FALSE(tank.VolumeContains({2, 0, 5}, 2));

    struct Case {
        CellKey Cell;
        int32_t Distance;
    };
    // The distance is the hex distance between columns plus the gap in layers to the nearest body
    // layer. For {4, -1, 1} that is 2 columns plus 4 layers from 1 up to 5, giving 6; for {2, -1,
    // 9} it is 0 plus 3 down to layer 6.
    const Case cases[] = {
        {{2, -1, 4}, 1}, {{2, -1, 5}, 0}, {{2, -1, 9}, 3}, {{4, -1, 1}, 6}, {{2, 0, 6}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tank.DistanceTo(c.Cell, 2), c.Distance) << c.Cell.ToString();
    }
    // The true distance is beyond int32 here, so the result must stop at the maximum. A wrapped
    // sum could come out small or negative and make a far cell look near.
    EXPECT_EQ(tank.DistanceTo({2147483647, -2147483647 - 1, -2147483647 - 1}, 2), 2147483647);
}

TEST(TankStateTest, SnapshotCarriesEverythingButTheSurrender) {
    TankState tank;
    tank.Seat = 2;
    tank.Support = {1, 1, 1};
    tank.BuriedSupport = CellKey(1, 1, 0);
    tank.Hp = 40;
    tank.Fuel = 3;
    tank.YawDeg = 90;
    tank.EliminatedAtVersion = 12;
    tank.Ammo["drill"] = -1;
    tank.Items["blink"] = 2;
    tank.MoveBonus = 1;
    tank.FuelBonus = 2;
    tank.ItemUsesThisTurn = 1;
    tank.ShieldHp = 5;
    tank.ShieldSourceSeat = 0;
    tank.Surrendered = true;
    const TankSnapshot s = tank.ToSnapshot();
    EXPECT_EQ(s.Seat, 2);
    EXPECT_EQ(s.BuriedSupport, tank.BuriedSupport);
    EXPECT_EQ(s.Hp, 40);
    EXPECT_EQ(s.Fuel, 3);
    EXPECT_EQ(s.YawDeg, 90);
    EXPECT_EQ(s.EliminatedAtVersion, 12);
    // A snapshot keeps the -1 of unlimited ammo as it is, unlike the inventory that carries ammo
    // between battles, which turns it into 0 or drops it.
    EXPECT_EQ(s.Ammo.at("drill"), -1);
    EXPECT_EQ(s.Items.at("blink"), 2);
    EXPECT_EQ(s.MoveBonus, 1);
    EXPECT_EQ(s.FuelBonus, 2);
    EXPECT_EQ(s.ItemUsesThisTurn, 1);
    EXPECT_EQ(s.ShieldHp, 5);
    EXPECT_EQ(s.ShieldSourceSeat, 0);
    EXPECT_TRUE(s.Alive);

    tank.ResetTurnState();
    EXPECT_EQ(tank.MoveBonus + tank.FuelBonus + tank.ItemUsesThisTurn, 0);
}

TEST(TankStateTest, CopyIntoMatchesAssignmentWhateverTheTargetHolds) {
    TankState from;
    from.Seat = 3;
    from.Support = {1, 2, 3};
    from.BuriedSupport = CellKey(1, 2, 2);
    from.Hp = 40;
    from.Fuel = 3;
    from.Alive = false;
    from.Surrendered = true;
    from.YawDeg = 90;
    from.EliminatedAtVersion = 12;
    from.Ammo = {{"drill", -1}, {"shell", 4}};
    from.Items = {{"blink", 2}};
    from.MoveBonus = 1;
    from.FuelBonus = 2;
    from.ItemUsesThisTurn = 1;
    from.ShieldHp = 5;
    from.ShieldSourceSeat = 0;

    // The same ids with other counts (the usual case), other ids of the same number, fewer, more and none.
    const TankState::CountMap targets[] = {
        {{"drill", 7}, {"shell", 0}},
        {{"drill", -1}, {"sheLL", 4}},
        {{"shell", 4}},
        {{"drill", -1}, {"shell", 4}, {"zap", 1}},
        {},
    };
    // The second target has the right number of ids, but one differs in letter case, so matching
    // sizes alone can't justify writing the counts in place. The longer and the empty target check
    // that stale ids go and absent ones are added.
    for (const TankState::CountMap& held : targets) {
        TankState target;
        target.Ammo = held;
        target.Items = held;
        // The source has a buried support, so an empty optional in the target shows whether the
        // field is really copied.
        target.BuriedSupport = std::nullopt;
        from.CopyInto(target);
        const TankSnapshot s = target.ToSnapshot();
        const TankSnapshot expected = from.ToSnapshot();
        EXPECT_EQ(target.Ammo, from.Ammo) << held.size();
        EXPECT_EQ(target.Items, from.Items) << held.size();
        // Surrendered is compared on the tanks themselves, since the snapshot comparison below
        // does not cover it.
        EXPECT_EQ(target.Surrendered, from.Surrendered);
        EXPECT_EQ(target.Support, from.Support);
        EXPECT_EQ(s.BuriedSupport, expected.BuriedSupport);
        // std::tie makes tuples of references, so the fields are compared pairwise and both lists
        // must name them in the same order.
        EXPECT_EQ(std::tie(s.Seat, s.Hp, s.Fuel, s.Alive, s.YawDeg, s.EliminatedAtVersion, s.MoveBonus, s.FuelBonus,
                           s.ItemUsesThisTurn, s.ShieldHp, s.ShieldSourceSeat),
                  std::tie(expected.Seat, expected.Hp, expected.Fuel, expected.Alive, expected.YawDeg,
                           expected.EliminatedAtVersion, expected.MoveBonus, expected.FuelBonus,
                           expected.ItemUsesThisTurn, expected.ShieldHp, expected.ShieldSourceSeat));
    }
}

TEST(SnapshotRecordTest, HazardsAndChargesRoundTrip) {
    HazardState hazard;
    hazard.Id = 3;
    hazard.OwnerSeat = 1;
    hazard.Cell = {1, 2, 3};
    hazard.CreatedTurn = 4;
    hazard.CyclesLeft = 2;
    hazard.LastTickLap = 5;
    hazard.TickDamage = 6;
    hazard.BurnDamage = 7;
    // The nonzero values differ from field to field, apart from the layer of the cell, so two
    // swapped fields would show up after the round trip.
    const HazardState back = HazardState::FromSnapshot(hazard.ToSnapshot());
    EXPECT_EQ(back.Id, 3);
    EXPECT_EQ(back.Kind, hazard.Kind);
    EXPECT_EQ(back.OwnerSeat, 1);
    EXPECT_EQ(back.Cell, hazard.Cell);
    EXPECT_EQ(back.CreatedTurn, 4);
    EXPECT_EQ(back.CyclesLeft, 2);
    EXPECT_EQ(back.LastTickLap, 5);
    EXPECT_EQ(back.TickDamage, 6);
    EXPECT_EQ(back.BurnDamage, 7);

    PendingCharge charge;
    charge.Id = 1;
    charge.OwnerSeat = 2;
    charge.HostCell = {0, 1, 2};
    charge.PlantedTurn = 3;
    // The proximity fuse is stored as the largest int32 in the ordinary fuse turn field, so it
    // must pass through a snapshot without any arithmetic on it.
    charge.FuseTurn = PendingCharge::ProximityFuseTurn;
    charge.Radius = 4;
    charge.CellDamage = 5;
    charge.TankDamage = 6;
    const PendingCharge again = PendingCharge::FromSnapshot(charge.ToSnapshot());
    EXPECT_EQ(again.HostCell, charge.HostCell);
    EXPECT_EQ(again.FuseTurn, 2147483647);
    EXPECT_EQ(again.Id, 1);
    EXPECT_EQ(again.OwnerSeat, 2);
    EXPECT_EQ(again.PlantedTurn, 3);
    EXPECT_EQ(again.Radius, 4);
    EXPECT_EQ(again.CellDamage, 5);
    EXPECT_EQ(again.TankDamage, 6);
}

TEST(EnvironmentConfigTest, HashText) {
    EXPECT_EQ(EnvironmentConfig::With(WeatherMode::Calm, false).HashText(), "weather=calm;toggles=all;sd=0");
    EnvironmentConfig config;
    // A toggle set without a name of its own is written as its number, so different sets still
    // give different hash texts.
    config.Toggles = static_cast<EnvToggles>(5);
    EXPECT_EQ(config.HashText(), "weather=default;toggles=5;sd=0");
    EXPECT_EQ(EnvironmentConfig::Off().HashText(), "weather=off;toggles=all;sd=0");
    EXPECT_EQ(EnvironmentConfig::With(WeatherMode::Chaos, true).HashText(), "weather=chaos;toggles=all;sd=1");
}

}  // namespace
}  // namespace tarvik
