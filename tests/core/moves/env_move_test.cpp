/*
 * Checks how terrain and weather alter a tank's move: the extra fuel of a step, the climbs that
 * ice and mud forbid, the route a search prefers and the slide after arriving on ice. EnvMove is
 * first called directly on single steps and short paths, then exercised through MoveRules, whose
 * validation and search build on the same costs. Each test owns its world, so changes to rules or
 * state stay local. The slide tests must put a Moved event into the context before AfterMove runs,
 * because the tank's previous support is read back from that event.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "core/battle/moves/env_move.h"
#include "core/battle/moves/move_rules.h"
#include "core/contracts/effect_kinds.h"
#include "moves_fixture.h"

namespace tarvik {
namespace {

using testing::MovesWorld;
using Path = std::vector<CellKey>;

/// Rock everywhere with an environment; wet enough that exposed soil is mud.
MovesWorld WetWorld() {
    MovesWorld world;
    world.Plateau();
    world.WithEnvironment();
    world.state->Env->WetLevel = 2;
    return world;
}

// Overlays lie in the layers a tank's body fills, not in the ground, so callers pass the layer
// above the support: {0, 1, 1} floods the ground cell (0, 1, 0).
void Water(MovesWorld& world, const CellKey& cell) {
    world.state->Env->Overlay.Set(cell, OverlayCell(OverlayKind::Water, 0, 0));
}

TEST(EnvMoveTest, StepCostsUnderADisasterBalance) {
    MovesWorld world = WetWorld();
    world.WithDisasterBalance();
    world.rules->FuelPerCell = 2;
    world.Column(-1, 0, 2);
    Water(world, {0, 1, 1});
    // StepExtra gives the difference from the base price and may be negative, so the base of 2 is
    // added back to compare whole prices.
    const auto cost = [&](const CellKey& from, const CellKey& to) {
        return world.rules->FuelPerCell + EnvMove::StepExtra(*world.state, *world.rules, from, to, false);
    };
    EXPECT_EQ(cost({0, 0, 0}, {1, 0, 0}), 2);
    // A descent refunds the base price once, whatever its depth: two layers down cost 2 - 2 = 0.
    EXPECT_EQ(cost({-1, 0, 2}, {0, 0, 0}), 0);
    // A climb adds one fuel for each layer, here 2 + 2 = 4. The flat step into water on the next
    // line pays 2 + 1 = 3.
    EXPECT_EQ(cost({0, 0, 0}, {-1, 0, 2}), 4);
    EXPECT_EQ(cost({0, 0, 0}, {0, 1, 0}), 3);
    // With the last argument true the water surcharge is waived, leaving a flat step with nothing
    // extra.
    EXPECT_EQ(EnvMove::StepExtra(*world.state, *world.rules, {0, 0, 0}, {0, 1, 0}, true), 0);
}

TEST(EnvMoveTest, AFuelCellWaivesTheGroundAndWithoutABalanceEverything) {
    MovesWorld world = WetWorld();
    world.Column(1, 0, 1);
    Water(world, {1, -1, 1});
    TankState& tank = world.AddTank({0, 0, 0});
    const Path path{{1, -1, 0}, {1, 0, 1}};
    // The path enters water and then climbs one layer. Without a disaster balance the climb adds
    // nothing, so the water alone makes the 1.
    EXPECT_EQ(EnvMove::ExtraFuel(*world.state, *world.rules, &tank, path), 1);
    tank.FuelBonus = 1;
    EXPECT_TRUE(EnvMove::FuelcellActive(&tank));
    EXPECT_EQ(EnvMove::ExtraFuel(*world.state, *world.rules, &tank, path), 0);
    world.WithDisasterBalance();
    // The balance starts charging the climb, and a fuel cell does not waive that part. Once the
    // bonus is gone the water counts again: 1 + 1 = 2.
    EXPECT_EQ(EnvMove::ExtraFuel(*world.state, *world.rules, &tank, path), 1);
    tank.FuelBonus = 0;
    EXPECT_EQ(EnvMove::ExtraFuel(*world.state, *world.rules, &tank, path), 2);
    // A null tank offers no start to measure from and yields 0 instead of failing.
    EXPECT_EQ(EnvMove::ExtraFuel(*world.state, *world.rules, nullptr, path), 0);
    EXPECT_FALSE(EnvMove::FuelcellActive(nullptr));
}

TEST(EnvMoveTest, RawLayerDifferencesOfAnUncheckedPathDoNotOverflow) {
    MovesWorld world;
    world.WithDisasterBalance();
    const int32_t high = std::numeric_limits<int32_t>::max();
    const Path path{{0, 0, high}, {0, 0, -high}, {0, 0, high}, {0, 0, high}};
    const int64_t extra = EnvMove::ExtraFuel(*world.state, *world.rules, CellKey(0, 0, -high), path, false);
    // The two climbs span 2 * high layers each, which no longer fits in 32 bits. The drop between
    // them refunds one base price and the last, flat step adds nothing.
    EXPECT_EQ(extra, 2 * (2 * int64_t{high}) - world.rules->FuelPerCell);
    world.Plateau();
    world.AddTank({0, 0, 0}, 0);
    // Fuel is compared before the geometry, so even an absurd layer reaches the sum. At one fuel
    // per cell the price is 2^31; wrapped to 32 bits it would turn negative and pass with an empty
    // tank.
    EXPECT_EQ(MoveRules::ValidatePath(*world.state, *world.rules, 0, Path{{1, 0, high}}), MoveRules::NoFuel);
}

TEST(EnvMoveTest, IceAndMudForbidClimbingOut) {
    MovesWorld world = WetWorld();
    world.Column(0, 0, 0, "ice");
    world.Column(2, 0, 0, "soil");
    world.Column(1, 0, 1);
    // An empty string stands for an allowed step, so that both outcomes compare as plain text.
    const auto problem = [&](const CellKey& from, const CellKey& to, bool jump) {
        const auto code = EnvMove::StepProblem(*world.state, *world.rules, from, to, jump);
        return code.has_value() ? std::string(*code) : std::string();
    };
    EXPECT_EQ(problem({0, 0, 0}, {1, 0, 1}, false), "ICE_CLIMB");
    // The jet does not help on ice, whereas two lines below it does lift the tank out of mud.
    EXPECT_EQ(problem({0, 0, 0}, {1, 0, 1}, true), "ICE_CLIMB");
    EXPECT_EQ(problem({2, 0, 0}, {1, 0, 1}, false), "MUD_CLIMB");
    EXPECT_EQ(problem({2, 0, 0}, {1, 0, 1}, true), "");
    // The ban concerns climbing away from ice: dropping onto it and leaving it on the level are
    // both allowed.
    EXPECT_EQ(problem({1, 0, 1}, {0, 0, 0}, false), "");
    EXPECT_EQ(problem({0, 0, 0}, {-1, 0, 0}, false), "");
    // Without an environment the same climb off the ice is no longer refused here.
    world.state->Env = nullptr;
    EXPECT_EQ(problem({0, 0, 0}, {1, 0, 1}, false), "");
}

TEST(EnvMoveTest, ACheaperWayFoundLaterReplacesTheFirst) {
    MovesWorld world = WetWorld();
    world.Column(1, 0, 0, "soil");
    // Three cells are needed for the detour. Straight on, the mud at (1, 0, 0) is paid on entering
    // and on leaving, 2 + 2 = 4, while three rock cells cost 3. The search therefore has to
    // replace the shorter path it met first.
    world.rules->MoveMaxCells = 3;
    world.AddTank({0, 0, 0}, 10);
    const std::vector<MoveOption> options = MoveRules::Reachable(*world.state, *world.rules, 0);
    const auto target = std::find_if(options.begin(), options.end(),
                                     [](const MoveOption& o) { return o.Destination == CellKey(2, 0, 0); });
    ASSERT_NE(target, options.end());
    EXPECT_EQ(target->FuelCost, 3);
    EXPECT_EQ(target->Path.size(), 3u);
    EXPECT_EQ(MoveRules::ValidatePath(*world.state, *world.rules, 0, target->Path), std::nullopt);
    const auto mud = std::find_if(options.begin(), options.end(),
                                  [](const MoveOption& o) { return o.Destination == CellKey(1, 0, 0); });
    ASSERT_NE(mud, options.end());
    EXPECT_EQ(mud->FuelCost, 2);
    // Options come sorted by path length and then by destination, not by fuel. The strict
    // comparison also rules out two entries with the same length and destination.
    for (size_t i = 1; i < options.size(); ++i) {
        const MoveOption& a = options[i - 1];
        const MoveOption& b = options[i];
        EXPECT_TRUE(a.Path.size() < b.Path.size() || (a.Path.size() == b.Path.size() && a.Destination < b.Destination));
    }
}

TEST(EnvMoveTest, AnEqualCostKeepsTheFirstPathInCellOrder) {
    // (2, -1, 0) is two flat steps away through (1, -1, 0) or (1, 0, 0). The cheapest-path search expands its
    // frontier in cell order and keeps the first of equal costs; the plain search follows the step directions.
    MovesWorld world = WetWorld();
    world.AddTank({0, 0, 0}, 10);
    const auto pathTo = [&](const CellKey& cell) {
        const std::vector<MoveOption> options = MoveRules::Reachable(*world.state, *world.rules, 0);
        const auto found =
            std::find_if(options.begin(), options.end(), [&](const MoveOption& o) { return o.Destination == cell; });
        return found != options.end() ? found->Path : Path{};
    };
    EXPECT_EQ(pathTo({2, -1, 0}), (Path{{1, -1, 0}, {2, -1, 0}}));
    // Removing the environment is what switches to the plain search. In cell order (1, -1, 0)
    // precedes (1, 0, 0), but the step directions begin with (1, 0), so the middle cell changes.
    world.state->Env = nullptr;
    EXPECT_EQ(pathTo({2, -1, 0}), (Path{{1, 0, 0}, {2, -1, 0}}));
}

TEST(EnvMoveTest, TheJumpJetLiftsTheFirstStepOutOfMud) {
    MovesWorld world = WetWorld();
    world.Column(0, 0, 0, "soil");
    // The raised cell borders the start directly, and also (0, 1, 0) and (1, -1, 0), the two rock
    // cells that a detour can use.
    world.Column(1, 0, 1);
    world.AddTank({0, 0, 0}, 10);
    const auto optionTo = [&](bool jumpJet) {
        const std::vector<MoveOption> options = MoveRules::Reachable(*world.state, *world.rules, 0, jumpJet);
        const auto found = std::find_if(options.begin(), options.end(),
                                        [](const MoveOption& o) { return o.Destination == CellKey(1, 0, 1); });
        return found != options.end() ? *found : MoveOption{};
    };
    // Without the jet the climb out of the mud is barred: the way leads round over rock, 2 + 1, through
    // the first of the two equal ways in cell order.
    const MoveOption around = optionTo(false);
    EXPECT_EQ(around.Path, (Path{{0, 1, 0}, {1, 0, 1}}));
    EXPECT_EQ(around.FuelCost, 3);
    // With it the first step climbs straight out: the jet's fuel, one cell and the mud surcharge.
    const MoveOption jumped = optionTo(true);
    EXPECT_EQ(jumped.Path, (Path{{1, 0, 1}}));
    EXPECT_EQ(jumped.FuelCost, world.rules->JumpJetFuel + world.rules->FuelPerCell + 1);
}

TEST(EnvMoveTest, DownhillReachesTwiceAsFarUnderABalanceWithoutAnEnvironment) {
    MovesWorld world;
    for (int32_t q = -2; q <= 2; ++q) {
        world.Column(q, 0, 2 - q);
    }
    world.WithDisasterBalance();
    // An empty tank can still go down, because each descent refunds its own price. Four descents
    // count as two cells, which just fits the base limit of two.
    world.AddTank({-2, 0, 4}, 0);
    const std::vector<MoveOption> options = MoveRules::Reachable(*world.state, *world.rules, 0);
    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options.back().Destination, CellKey(2, 0, 0));
    EXPECT_EQ(options.back().Path.size(), 4u);
    EXPECT_EQ(options.back().FuelCost, 0);
}

class SlideTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old context refers to the old state and rules: it goes first.
        world.ctx.reset();
        // Replacing the whole world also restores the rules, which lets a test call SetUp again
        // between its cases.
        world = WetWorld();
        // Dry ground leaves ice as the one special surface in these tests.
        world.state->Env->WetLevel = 0;
        world.Column(1, 0, 0, "ice");
        world.Column(2, 0, 0, "ice");
        world.AddTank({0, 0, 0});
    }

    /// Drives one cell as the move application does, then lets the terrain act.
    int32_t DriveOneCell(const CellKey& to) {
        EffectContext& ctx = world.Context();
        TankState& tank = world.state->Tanks[0];
        EffectEvent& moved = ctx.Emit(EffectKinds::Moved, 0, -1, 0);
        // The start must be recorded before Support is overwritten below; afterwards the event is
        // where AfterMove can still find it.
        moved.Cell = tank.Support;
        moved.ToCell = to;
        tank.Support = to;
        // One driven cell has used up tick 0. AfterMove advances the counter by one for each cell
        // slid, so the returned value minus 1 is the length of the slide.
        int32_t tick = 1;
        const Path path{to};
        EnvMove::AfterMove(ctx, tank, path, tick);
        return tick;
    }

    MovesWorld world;
};

TEST_F(SlideTest, SlidesOnUntilTheGroundGrips) {
    // The tank's body fills the two layers above its support. One bush stands in the lower layer
    // and the other in the upper, so both layers have to be crushed.
    world.state->Env->Overlay.Set({1, 0, 1}, OverlayCell(OverlayKind::Bush, 1, 0));
    world.state->Env->Overlay.Set({3, 0, 2}, OverlayCell(OverlayKind::Bush, 1, 0));
    // Ice at (1, 0) and (2, 0) carries the tank two cells on to the rock at (3, 0), and the tick
    // goes from 1 to 3. Bushes are crushed on arrival, before the next slide begins.
    EXPECT_EQ(DriveOneCell({1, 0, 0}), 3);
    EXPECT_EQ(world.state->Tanks[0].Support, CellKey(3, 0, 0));
    const std::deque<EffectEvent>& events = world.ctx->Events;
    ASSERT_EQ(world.Kinds(),
              (std::vector<std::string>{"Moved", "FoliageDestroyed", "TankSlid", "TankSlid", "FoliageDestroyed"}));
    EXPECT_EQ(events[1].Tick, 1);
    EXPECT_EQ(events[1].Detail, "crushed");
    EXPECT_EQ(events[2].Tick, 1);
    EXPECT_EQ(events[2].Cell, CellKey(1, 0, 0));
    EXPECT_EQ(events[2].ToCell, CellKey(2, 0, 0));
    EXPECT_EQ(events[3].Tick, 2);
    EXPECT_EQ(events[4].Tick, 3);
    EXPECT_EQ(events[4].Cell, CellKey(3, 0, 2));
}

TEST_F(SlideTest, StopsAtTheLimitAtATankAndAtTheEdge) {
    // One cell is allowed, so the slide ends at (2, 0, 0) although that cell is ice too.
    world.rules->Environment->IceSlideCells = 1;
    EXPECT_EQ(DriveOneCell({1, 0, 0}), 2);
    EXPECT_EQ(world.state->Tanks[0].Support, CellKey(2, 0, 0));

    SetUp();
    world.AddTank({2, 0, 0});
    EXPECT_EQ(DriveOneCell({1, 0, 0}), 1);
    EXPECT_EQ(world.state->Tanks[0].Support, CellKey(1, 0, 0));

    SetUp();
    world.Column(4, 0, 0, "ice");
    // Starting next to the ice keeps the last step pointing outwards, and beyond (4, 0) there is
    // no ground to slide onto.
    world.state->Tanks[0].Support = {3, 0, 0};
    EXPECT_EQ(DriveOneCell({4, 0, 0}), 1);
    EXPECT_EQ(world.state->Tanks[0].Support, CellKey(4, 0, 0));
}

TEST_F(SlideTest, ALongerPathSlidesAlongItsLastStep) {
    // Driven (1, -1) then onto the ice at (1, 0): the slide follows that last step, not the line from the start.
    EffectContext& ctx = world.Context();
    TankState& tank = world.state->Tanks[0];
    // The last step is (0, +1), leading to rock at (1, 1), where the slide ends after one cell.
    // The line from the start would be (+1, 0) and would lead over the ice at (2, 0) instead.
    const Path path{{1, -1, 0}, {1, 0, 0}};
    ctx.Emit(EffectKinds::Moved, 0, -1, 0).Cell = tank.Support;
    tank.Support = path.back();
    int32_t tick = 2;
    EnvMove::AfterMove(ctx, tank, path, tick);
    EXPECT_EQ(tick, 3);
    EXPECT_EQ(tank.Support, CellKey(1, 1, 0));
    EXPECT_EQ(ctx.Events.back().Kind, "TankSlid");
    EXPECT_EQ(ctx.Events.back().ToCell, CellKey(1, 1, 0));
}

TEST_F(SlideTest, PreviousSupportComesFromTheFirstMove) {
    EffectContext& ctx = world.Context();
    const TankState& tank = world.state->Tanks[0];
    // With no Moved event yet, the answer falls back to the path's cell, not to the tank's current
    // support.
    EXPECT_EQ(EnvMove::PrevSupport(ctx, tank, Path{{1, 0, 0}}), CellKey(1, 0, 0));
    // Two events must be passed over: this one belongs to another seat, and the next has no cell.
    // The third supplies the answer, and the later one for the same seat no longer changes it.
    ctx.Emit(EffectKinds::Moved, 0, -1, 1).Cell = CellKey(5, 5, 5);
    ctx.Emit(EffectKinds::Moved, 0, -1, 0);
    ctx.Emit(EffectKinds::Moved, 0, -1, 0).Cell = CellKey(0, 0, 0);
    ctx.Emit(EffectKinds::Moved, 1, -1, 0).Cell = CellKey(1, 0, 0);
    EXPECT_EQ(EnvMove::PrevSupport(ctx, tank, Path{{1, 0, 0}}), CellKey(0, 0, 0));
}

}  // namespace
}  // namespace tarvik
