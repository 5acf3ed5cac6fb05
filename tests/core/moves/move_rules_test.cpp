/*
 * Checks which paths a tank may drive and which cells it can reach. ValidatePath stops at the
 * first rule broken, so the tests combine several faults to pin down the order of the checks.
 * Limits on length, fuel and climb are also queried through the small helpers that supply them,
 * including values near the 32-bit limit. Reachable is held to the same rules: the paths it lists
 * on flat ground are passed back to ValidatePath.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "core/battle/moves/move_rules.h"
#include "moves_fixture.h"

namespace tarvik {
namespace {

using testing::MovesWorld;
using Path = std::vector<CellKey>;

// Validates for seat 0 and copies the code into a string, so that a valid path compares equal to
// nullopt.
std::optional<std::string> Problem(const MovesWorld& world, const Path& path, bool jumpJet = false) {
    const auto code = MoveRules::ValidatePath(*world.state, *world.rules, 0, path, jumpJet);
    return code.has_value() ? std::optional<std::string>(*code) : std::nullopt;
}

TEST(MoveRulesTest, PathChecksComeInTheirOrder) {
    struct Case {
        const char* name;
        Path path;
        int32_t fuel;
        std::optional<std::string> expected;
    };
    // Cases with two faults show which is reported first. Three cells with no fuel give TOO_LONG,
    // so length precedes fuel; a far cell with no fuel gives NO_FUEL, so fuel precedes adjacency.
    // The start counts as visited, hence the REVISIT.
    const std::vector<Case> cases{
        {"empty", {}, 10, "EMPTY_PATH"},
        {"back onto the start", {{1, 0, 0}, {0, 0, 0}}, 10, "REVISIT"},
        {"max cells, exact fuel", {{1, 0, 0}, {1, -1, 0}}, 2, std::nullopt},
        {"one cell too many before fuel", {{1, 0, 0}, {1, -1, 0}, {2, -1, 0}}, 0, "TOO_LONG"},
        {"fuel before geometry", {{3, 0, 0}}, 0, "NO_FUEL"},
        {"not adjacent", {{2, -2, 0}}, 10, "NOT_ADJACENT"},
        {"air", {{1, 0, 1}}, 10, "NO_SUPPORT"},
        {"another tank", {{-1, 0, 0}}, 10, "OCCUPIED"},
    };
    for (const Case& c : cases) {
        MovesWorld world;
        world.Plateau();
        world.AddTank({0, 0, 0}, c.fuel);
        world.AddTank({-1, 0, 0});
        EXPECT_EQ(Problem(world, c.path), c.expected) << c.name;
    }
}

TEST(MoveRulesTest, TheTankItselfMustBeReady) {
    MovesWorld world;
    world.Plateau();
    TankState& tank = world.AddTank({0, 0, 0});
    const Path step{{1, 0, 0}};
    // A seat that does not exist is answered like a dead tank instead of being an error of its
    // own.
    EXPECT_EQ(MoveRules::ValidatePath(*world.state, *world.rules, 3, step), MoveRules::TankNotAlive);
    world.state->MovedThisTurn = true;
    EXPECT_EQ(Problem(world, step), "ALREADY_MOVED");
    // The moved flag is still set, so this also shows that being alive is tested first.
    tank.Alive = false;
    EXPECT_EQ(Problem(world, step), "TANK_NOT_ALIVE");
}

TEST(MoveRulesTest, BonusesWidenTheMoveAndPayFirst) {
    MovesWorld world;
    world.Plateau();
    TankState& tank = world.AddTank({0, 0, 0}, 1);
    tank.MoveBonus = 1;
    tank.FuelBonus = 2;
    // The base limit of two cells plus 1 gives 3, and 1 fuel plus 2 gives 3, which the three-cell
    // path below uses up exactly.
    EXPECT_EQ(MoveRules::MaxCells(*world.rules, tank), 3);
    EXPECT_EQ(MoveRules::AvailableFuel(tank), 3);
    EXPECT_EQ(Problem(world, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), std::nullopt);
    // Negative bonuses are ignored and do not eat into the base values.
    tank.MoveBonus = -5;
    tank.FuelBonus = -5;
    EXPECT_EQ(MoveRules::MaxCells(*world.rules, tank), 2);
    EXPECT_EQ(MoveRules::AvailableFuel(tank), 1);
    tank.Fuel = std::numeric_limits<int32_t>::max();
    tank.FuelBonus = std::numeric_limits<int32_t>::max();
    // The fuel sum is kept in 64 bits, whereas the cell limit further down stays a 32-bit value
    // and stops at its maximum instead of wrapping.
    EXPECT_EQ(MoveRules::AvailableFuel(tank), 2 * int64_t{std::numeric_limits<int32_t>::max()});
    tank.MoveBonus = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(MoveRules::MaxCells(*world.rules, tank), std::numeric_limits<int32_t>::max());
}

TEST(MoveRulesTest, ThePathsFuelIsSummedWithoutWrapping) {
    MovesWorld world;
    world.Plateau();
    // Two cells cost 2^31, one more than the largest 32-bit value in the tank. A wrapped sum would
    // be negative and seem affordable; a bonus of 1 then makes the fuel match exactly.
    world.rules->FuelPerCell = 1 << 30;
    world.AddTank({0, 0, 0}, std::numeric_limits<int32_t>::max());
    const Path two{{1, 0, 0}, {2, 0, 0}};
    EXPECT_EQ(Problem(world, two), "NO_FUEL");
    world.state->Tanks[0].FuelBonus = 1;
    EXPECT_EQ(Problem(world, two), std::nullopt);
}

TEST(MoveRulesTest, OnlyTheFirstStepOfAJumpMayBeSteep) {
    MovesWorld world;
    world.Plateau();
    world.Column(1, 0, 3);
    world.Column(2, 0, 6);
    world.AddTank({0, 0, 0}, 10);
    EXPECT_EQ(MoveRules::JumpClimb(*world.rules), 3);
    // One jumped cell costs 3 in total, the jet's fuel included, against 1 for a driven cell. A
    // tank with 2 therefore fails at the end of this test.
    EXPECT_EQ(MoveRules::FuelCost(*world.rules, 1, true), 3);
    EXPECT_EQ(Problem(world, {{1, 0, 3}}), "TOO_STEEP");
    EXPECT_EQ(Problem(world, {{1, 0, 3}}, true), std::nullopt);
    // Both steps climb three layers. The jet covers the first, and the second falls back to the
    // normal climb limit.
    EXPECT_EQ(Problem(world, {{1, 0, 3}, {2, 0, 6}}, true), "TOO_STEEP");
    world.state->Tanks[0].Fuel = 2;
    EXPECT_EQ(Problem(world, {{1, 0, 3}}, true), "NO_FUEL");
}

TEST(MoveRulesTest, DescentsAreFreeForHalfThePathUnderADisasterBalance) {
    MovesWorld world;
    // A staircase down from layer 8 at q = -4 to layer 0 at q = 4.
    for (int32_t q = -4; q <= 4; ++q) {
        world.Column(q, 0, 4 - q);
    }
    world.rules->MoveMaxCells = 4;
    world.AddTank({-4, 0, 8}, 0);
    Path down;
    for (int32_t q = -3; q <= 4; ++q) {
        down.push_back({q, 0, 4 - q});
    }
    EXPECT_EQ(MoveRules::EffectiveSteps(*world.rules, {-4, 0, 8}, down), 8);
    EXPECT_EQ(Problem(world, down), "TOO_LONG");

    world.WithDisasterBalance();
    EXPECT_EQ(MoveRules::EffectiveSteps(*world.rules, {-4, 0, 8}, down), 4);
    // Every descent also refunds its base fuel, so the whole staircase is free.
    EXPECT_EQ(Problem(world, down), std::nullopt);
    Path nine = down;
    // Now 8 of 9 steps descend, but at most half the path, rounded down to 4, is free: 9 - 4 = 5
    // exceeds the limit of 4.
    nine.push_back({4, 1, 0});
    EXPECT_EQ(Problem(world, nine), "TOO_LONG");
    const Path mixed{{-3, 0, 7}, {-3, 1, 8}, {-2, 1, 8}, {-1, 1, 7}, {0, 1, 6}};
    // Three of the five steps descend, and the cap of 5 / 2 = 2 lets two of them count as free.
    // The cells need not exist, as the terrain is not passed in.
    EXPECT_EQ(MoveRules::EffectiveSteps(*world.rules, {-4, 0, 8}, mixed), 5 - 2);
}

TEST(MoveRulesTest, StepDownSweepsTheTargetColumnFromTheHeightLeft) {
    MovesWorld world;
    world.Column(0, 0, 6);
    world.Column(1, 0, 3);
    world.AddTank({0, 0, 6});
    TankState& other = world.AddTank({1, 0, 6});
    const auto check = [&](int32_t seat) {
        return MoveRules::CheckStep(*world.state, *world.rules, seat, {0, 0, 6}, {1, 0, 3}, 3, 3);
    };
    // Layers 4 to 8 of the lower column are tested: the other tank's body there blocks, above it does not.
    for (const auto& [support, blocked] :
         std::vector<std::pair<int32_t, bool>>{{6, true}, {2, true}, {7, true}, {8, false}, {1, false}}) {
        other.Support = {1, 0, support};
        EXPECT_EQ(check(0).has_value(), blocked) << support;
        EXPECT_FALSE(check(1).has_value()) << "a tank never blocks itself";
    }
    // A wreck at a height that blocked before no longer counts.
    other.Alive = false;
    other.Support = {1, 0, 6};
    EXPECT_FALSE(check(0).has_value());
}

TEST(MoveRulesTest, ReachableListsEachCellOnceByPathLength) {
    MovesWorld world;
    world.Plateau();
    world.AddTank({0, 0, 0}, 10);
    const std::vector<MoveOption> options = MoveRules::Reachable(*world.state, *world.rules, 0);
    // The first ring has 6 cells and the second 12. Each is listed with a shortest path, so the
    // first six options have one step and the rest two.
    ASSERT_EQ(options.size(), 18u);
    std::set<CellKey> seen;
    for (size_t i = 0; i < options.size(); ++i) {
        const MoveOption& option = options[i];
        const size_t length = i < 6 ? 1 : 2;
        ASSERT_EQ(option.Path.size(), length);
        EXPECT_EQ(option.Path.back(), option.Destination);
        EXPECT_EQ(option.FuelCost, static_cast<int32_t>(length));
        EXPECT_TRUE(seen.insert(option.Destination).second);
        EXPECT_FALSE(MoveRules::ValidatePath(*world.state, *world.rules, 0, option.Path).has_value());
    }
    EXPECT_FALSE(seen.contains({0, 0, 0}));
    // Directions in order, then the second ring from the first option onward.
    EXPECT_EQ(options[0].Destination, CellKey(1, 0, 0));
    EXPECT_EQ(options[1].Destination, CellKey(1, -1, 0));
    // The search continues from (1, 0), whose other neighbours are the start and two cells already
    // listed, leaving these three new ones.
    EXPECT_EQ(options[6].Destination, CellKey(2, 0, 0));
    EXPECT_EQ(options[7].Destination, CellKey(2, -1, 0));
    EXPECT_EQ(options[8].Destination, CellKey(1, 1, 0));
}

TEST(MoveRulesTest, ReachableDepthFollowsFuelAndTheJumpJet) {
    MovesWorld world;
    world.Plateau();
    world.Column(1, 0, 3);
    TankState& tank = world.AddTank({0, 0, 0}, 1);
    // One fuel reaches the first ring, minus the column at (1, 0), which is three layers too high
    // to drive up.
    EXPECT_EQ(MoveRules::Reachable(*world.state, *world.rules, 0).size(), 5u);

    // With free steps an empty tank can move, and the limit of two cells alone ends the search.
    world.rules->FuelPerCell = 0;
    tank.Fuel = 0;
    const auto free = MoveRules::Reachable(*world.state, *world.rules, 0);
    EXPECT_FALSE(free.empty());
    EXPECT_EQ(free.back().Path.size(), 2u);
    EXPECT_EQ(free.back().FuelCost, 0);

    world.rules->FuelPerCell = 1;
    tank.Fuel = 3;
    const auto jump = MoveRules::Reachable(*world.state, *world.rules, 0, true);
    // The jump uses up all 3 fuel on the first step, so nothing lies beyond the first ring, but
    // the high column now belongs to it.
    ASSERT_EQ(jump.size(), 6u);
    EXPECT_EQ(jump[0].Destination, CellKey(1, 0, 3));
    for (const MoveOption& option : jump) {
        EXPECT_EQ(option.FuelCost, 3);
    }
    tank.Fuel = 2;
    EXPECT_TRUE(MoveRules::Reachable(*world.state, *world.rules, 0, true).empty());
    world.state->MovedThisTurn = true;
    // Plenty of fuel leaves the moved flag as the sole reason for the empty list.
    tank.Fuel = 10;
    EXPECT_TRUE(MoveRules::Reachable(*world.state, *world.rules, 0).empty());
}

}  // namespace
}  // namespace tarvik
