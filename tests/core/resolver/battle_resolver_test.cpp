/*
 * Drives BattleResolver::Resolve with one command at a time and compares the state that went in
 * with the state and event record that come out. Tests build a small island battle through the
 * fixture header, write directly into tanks, hazards or environment to set up a situation, and
 * then resolve. An accepted command yields a new state and a record of ordered effects, while a
 * refused one yields the given state and an error code. Several tests feed the returned state into
 * the next call, as a real match would. The later tests cover what follows a command: the world
 * phase at the end of a lap and the effects at the start of a turn.
 */
#include "core/battle/resolver/battle_resolver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/battle/resolver/local_battle.h"
#include "core/battle/resolver/resolve_errors.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/turns/turn_start.h"
#include "core/contracts/effect_kinds.h"
#include "core/contracts/game_command.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/state/env_state.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"
#include "core/terrain/fire_cell.h"
#include "resolver_fixture.h"

namespace tarvik {
namespace {

// Reduces a record to its effect kinds in order, so a whole sequence can be checked with one
// equality. An effect without a kind becomes an empty string and so keeps its position.
std::vector<std::string> Kinds(const ActionResolved& record) {
    std::vector<std::string> kinds;
    for (const EffectEvent& e : record.OrderedEffects) {
        kinds.push_back(e.Kind.value_or(""));
    }
    return kinds;
}

class BattleResolverTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object per test, so CreateDefault runs again before a test
    // changes fields such as FuelPerCell or MaxTurns.
    std::shared_ptr<Ruleset> Rules = Ruleset::CreateDefault();

    // Reads Rules at the moment of the call. Values that matter while the battle is being created
    // have to be changed first; later changes reach the code that is handed Rules again, such as
    // Resolve.
    std::shared_ptr<BattleState> Battle(int32_t seats) {
        return testing::NewBattle(testing::LineIsland(seats), *Rules, BattleSetup::FreeForAll(seats, 42, 0));
    }
};

TEST_F(BattleResolverTest, RejectionsHandBackTheGivenState) {
    const std::shared_ptr<BattleState> state = Battle(3);
    // Seat 2 exists but is dead, and the cases below expect the same INVALID_SEAT for it as for
    // seat 7, which does not exist.
    state->Tanks[2].Alive = false;
    const std::string limited(WeaponCatalog::Drill);
    state->Tanks[0].Ammo[limited] = 0;

    // The unique_ptr makes a case move-only, so the list is filled with push_back; a braced vector
    // initializer would have to copy its elements. An empty detail means that the result must
    // carry none, except for INVALID_MOVE.
    struct Case {
        std::unique_ptr<GameCommand> command;
        std::optional<std::string> code;
        std::optional<std::string> detail;
    };
    std::vector<Case> cases;
    cases.push_back({nullptr, "UNKNOWN_COMMAND", "null command"});
    cases.push_back({std::make_unique<PassCommand>(2), "INVALID_SEAT", "seat 2"});
    cases.push_back({std::make_unique<SurrenderCommand>(2), "INVALID_SEAT", "seat 2"});
    cases.push_back({std::make_unique<PassCommand>(7), "INVALID_SEAT", "seat 7"});
    // Seat 1 is alive, so this reaches the turn check. Seat 2 is not the current seat either but
    // gets INVALID_SEAT above, which shows that the seat is checked before the turn.
    cases.push_back({std::make_unique<PassCommand>(1), "NOT_YOUR_TURN", "current seat 0"});
    cases.push_back(
        {std::make_unique<BuyCommand>(0, "standard", 1), "SHOP_CLOSED", "shop is only open between rounds"});
    cases.push_back({std::make_unique<FinishShoppingCommand>(), "SHOP_CLOSED", "shop is only open between rounds"});
    cases.push_back({std::make_unique<FireCommand>(0, "no_such_gun", 0, 450, 50), "UNKNOWN_WEAPON", std::nullopt});
    cases.push_back({std::make_unique<FireCommand>(0, std::nullopt, 0, 450, 50), "UNKNOWN_WEAPON", std::nullopt});
    // The three aim cases each step one past a limit read from Rules and keep the other two values
    // in range, so each limit is tested alone.
    cases.push_back(
        {std::make_unique<FireCommand>(0, "standard", Rules->Yaw10Max + 1, 450, 50), "INVALID_AIM", std::nullopt});
    cases.push_back(
        {std::make_unique<FireCommand>(0, "standard", 0, Rules->Pitch10Min - 1, 50), "INVALID_AIM", std::nullopt});
    cases.push_back(
        {std::make_unique<FireCommand>(0, "standard", 0, 450, Rules->PowerMax + 1), "INVALID_AIM", std::nullopt});
    // The weapon is known and the aim is in range, so the zero entry written above is what stops
    // this shot.
    cases.push_back({std::make_unique<FireCommand>(0, limited, 0, 450, 50), "NO_AMMO", std::nullopt});
    // With three seats, seat 0 stands at Q = 2 * 0 - 3 + 1 = -2, so a first step to (3, 3) does
    // not lead to a neighbouring cell.
    cases.push_back({std::make_unique<MoveCommand>(0, std::vector<CellKey>{{3, 3, 0}}), "INVALID_MOVE", std::nullopt});

    for (const Case& c : cases) {
        // All cases share one state. If a refusal changed it, later cases would start from a
        // different battle, and the version check after the loop guards against that too.
        const ResolveResult result = BattleResolver::Resolve(state, c.command.get(), *Rules);
        const std::string label = c.code.value_or("");
        EXPECT_FALSE(result.Accepted) << label;
        EXPECT_EQ(result.ErrorCode, c.code) << label;
        if (c.code != "INVALID_MOVE") {
            EXPECT_EQ(result.ErrorDetail, c.detail) << label;
        } else {
            // The wording for a bad move is left open here; it only has to be present.
            EXPECT_TRUE(result.ErrorDetail.has_value());
        }
        // Compares the pointers, so an equal copy of the state would not pass.
        EXPECT_EQ(result.State, state) << label;
        EXPECT_EQ(result.Event, nullptr) << label;
        EXPECT_TRUE(result.Trajectories.empty()) << label;
    }
    EXPECT_EQ(state->Version, 1);

    // Seat 7 would be INVALID_SEAT in a running match. Getting MATCH_ENDED instead shows that the
    // phase is checked before the seat.
    state->Phase = "Ended";
    const PassCommand pass(7);
    EXPECT_EQ(BattleResolver::Resolve(state, &pass, *Rules).ErrorCode, "MATCH_ENDED");
}

TEST_F(BattleResolverTest, PassEndsTheTurnAndRecordsTheTurnBeforeAndAfter) {
    const std::shared_ptr<BattleState> state = Battle(2);
    const uint64_t counter = state->RngCounter;
    const PassCommand pass(0);
    const ResolveResult result = BattleResolver::Resolve(state, &pass, *Rules);
    ASSERT_TRUE(result.Accepted);
    // The new state is a separate object, and the two checks after this one show that the old one
    // kept its version and turn number.
    EXPECT_NE(result.State, state);
    EXPECT_EQ(state->Version, 1);
    EXPECT_EQ(state->TurnNo, 1);

    const BattleState& after = *result.State;
    EXPECT_EQ(after.Version, 2);
    EXPECT_EQ(after.TurnNo, 2);
    EXPECT_EQ(after.CurrentSeat, 1);
    // Handing on the turn advances the random counter by two. Moves and surrenders that do not
    // hand on the turn leave it alone, as later tests check.
    EXPECT_EQ(after.RngCounter, counter + 2);
    EXPECT_EQ(after.LapNo, 1);
    // A bit mask with bit i for seat i: only seat 0 has acted, so the value is 1.
    EXPECT_EQ(after.LapActedSeats, 1u);

    const ActionResolved& record = *result.Event;
    EXPECT_EQ(Kinds(record), (std::vector<std::string>{"TurnPassed"}));
    EXPECT_EQ(record.OrderedEffects[0].Tick, 0);
    EXPECT_FALSE(record.OrderedEffects[0].SourceSeat.has_value());
    // The record mixes both sides of the command: Version is the new one, TurnNo is the turn the
    // command was given in, and TurnNoAfter is the turn that follows.
    EXPECT_EQ(record.Version, 2);
    EXPECT_EQ(record.TurnNo, 1);
    EXPECT_EQ(record.TurnNoAfter, 2);
    EXPECT_EQ(record.CommandType, "Pass");
    EXPECT_EQ(record.NextSeat, 1);
    // The wind is compared with the new state, not with fixed numbers, so this checks that record
    // and state agree whatever was drawn.
    EXPECT_EQ(record.WindXAfter, after.WindX);
    EXPECT_EQ(record.WindZAfter, after.WindZ);
    EXPECT_EQ(record.TanksAfter.size(), 2u);
    EXPECT_EQ(record.PhaseAfter, "Aim");
    EXPECT_TRUE(record.StateHash.has_value());
    EXPECT_FALSE(record.EnvAfter.has_value());

    // The same input can be resolved again because the first call left it untouched. In simulation
    // the state hash is left out.
    const ResolveResult simulated = BattleResolver::Resolve(state, &pass, *Rules, ResolveOptions::Simulation());
    EXPECT_FALSE(simulated.Event->StateHash.has_value());

    // Seat 1 closes the lap.
    const PassCommand second(1);
    const ResolveResult lap = BattleResolver::Resolve(result.State, &second, *Rules);
    EXPECT_EQ(lap.State->LapNo, 2);
    // Seat 1's pass would make the mask 0b11, which covers both seats, so the lap number goes up
    // and the mask starts again from 0.
    EXPECT_EQ(lap.State->LapActedSeats, 0u);
    EXPECT_EQ(lap.State->CurrentSeat, 0);
}

// Two steps at 4 fuel cost 8. The bonus of 5 is used up first, and the remaining 3 come out of the
// tank's own fuel.
TEST_F(BattleResolverTest, MoveStepsTicksAndSpendsTheFuelBonusFirst) {
    Rules->FuelPerCell = 4;
    const std::shared_ptr<BattleState> state = Battle(2);
    state->Tanks[0].FuelBonus = 5;
    const CellKey start = state->Tanks[0].Support;
    // The path lists the cells to enter and leaves out the starting cell. Seat 0 starts at Q = -1
    // and goes to -2 and -3, away from seat 1 at Q = 1.
    const MoveCommand move(0, {{start.Q - 1, 0, 0}, {start.Q - 2, 0, 0}});
    const ResolveResult result = BattleResolver::Resolve(state, &move, *Rules);
    ASSERT_TRUE(result.Accepted) << result.ErrorCode.value_or("") << " " << result.ErrorDetail.value_or("");

    const ActionResolved& record = *result.Event;
    ASSERT_EQ(Kinds(record), (std::vector<std::string>{"Moved", "Moved"}));
    // Each step takes one tick, so the second step is at tick 1 and ends on the last path cell.
    EXPECT_EQ(record.OrderedEffects[0].Tick, 0);
    EXPECT_EQ(record.OrderedEffects[0].Cell, start);
    EXPECT_EQ(record.OrderedEffects[1].Tick, 1);
    EXPECT_EQ(record.OrderedEffects[1].ToCell, move.Path[1]);

    const TankState& tank = result.State->Tanks[0];
    EXPECT_EQ(tank.Support, move.Path[1]);
    EXPECT_EQ(tank.FuelBonus, 0);
    EXPECT_EQ(tank.Fuel, Rules->StartFuel - 3);
    // A move is noted in the state but does not end the turn: turn number, seat and random counter
    // stay as they were, and only the version counts it.
    EXPECT_TRUE(result.State->MovedThisTurn);
    EXPECT_EQ(result.State->TurnNo, 1);
    EXPECT_EQ(result.State->CurrentSeat, 0);
    EXPECT_EQ(result.State->RngCounter, state->RngCounter);
    EXPECT_EQ(result.State->Version, 2);
}

TEST_F(BattleResolverTest, OutOfTurnSurrenderKeepsTheTurnAndTheLastSurrenderEndsTheMatch) {
    const std::shared_ptr<BattleState> state = Battle(3);
    const SurrenderCommand quit(2);
    const ResolveResult first = BattleResolver::Resolve(state, &quit, *Rules);
    ASSERT_TRUE(first.Accepted);
    const BattleState& after = *first.State;
    EXPECT_FALSE(after.Tanks[2].Alive);
    EXPECT_TRUE(after.Tanks[2].Surrendered);
    // The elimination carries version 1, the version the command was resolved against, and not the
    // version of the state it produces.
    EXPECT_EQ(after.Tanks[2].EliminatedAtVersion, 1);
    EXPECT_EQ(after.CurrentSeat, 0);
    EXPECT_EQ(after.TurnNo, 1);
    EXPECT_EQ(Kinds(*first.Event), (std::vector<std::string>{"Surrendered", "TankEliminated"}));

    // Seat 0 is the current seat this time. Its surrender leaves seat 1 alone on the field, which
    // decides the match.
    const SurrenderCommand last(0);
    const ResolveResult second = BattleResolver::Resolve(first.State, &last, *Rules);
    ASSERT_TRUE(second.Accepted);
    EXPECT_TRUE(second.State->IsEnded());
    // The match ends before the turn is handed on, so there is no new turn number and no random
    // draw, even though the current seat gave up.
    EXPECT_EQ(second.State->TurnNo, 1);
    EXPECT_EQ(second.State->RngCounter, state->RngCounter);
    ASSERT_NE(second.State->Result, nullptr);
    EXPECT_EQ(second.State->Result->WinnerSeat, 1);
    // State and record point to the same result object.
    EXPECT_EQ(second.Event->Result, second.State->Result);
    EXPECT_EQ(Kinds(*second.Event), (std::vector<std::string>{"Surrendered", "TankEliminated", "MatchEnded"}));
    EXPECT_EQ(second.Event->OrderedEffects.back().Detail, "elimination");
    EXPECT_EQ(second.Event->OrderedEffects.back().Seat, 1);
}

TEST_F(BattleResolverTest, TurnLimitEndsTheMatchWithTheTurnThatWouldHaveBegun) {
    // Has to be set before the battle runs: turns 1 and 2 are played, and the match ends when turn
    // 3 would begin, which is why TurnNo reads 3 below.
    Rules->MaxTurns = 2;
    LocalBattle battle(Battle(2), Rules);
    for (int32_t turn = 1; turn <= 2; ++turn) {
        ASSERT_FALSE(battle.IsOver());
        // The seat is read from the current state because it changes with each accepted pass.
        EXPECT_TRUE(battle.Submit(PassCommand(battle.State()->CurrentSeat)).Accepted);
    }
    EXPECT_TRUE(battle.IsOver());
    EXPECT_EQ(battle.State()->TurnNo, 3);
    // Nobody fired, so both tanks have equal hit points and the limit gives a draw.
    EXPECT_EQ(battle.State()->Result->Reason, "turn_limit_draw");
    EXPECT_EQ(battle.History().size(), 2u);

    const ResolveResult refused = battle.Submit(PassCommand(0));
    EXPECT_EQ(refused.ErrorCode, "MATCH_ENDED");
    // A refused command leaves no entry in the history.
    EXPECT_EQ(battle.History().size(), 2u);
}

TEST_F(BattleResolverTest, AShotFliesLandsAndEndsTheTurn) {
    const std::shared_ptr<BattleState> state = Battle(2);
    // Yaw and pitch are in tenths of a degree, so this is a yaw of 359.9 and a pitch of 45
    // degrees.
    const FireCommand fire(0, "standard", 3599, 450, 60);
    const ResolveResult result = BattleResolver::Resolve(state, &fire, *Rules);
    ASSERT_TRUE(result.Accepted) << result.ErrorCode.value_or("");
    ASSERT_FALSE(result.Trajectories.empty());
    // The stored yaw is cut to whole degrees. Rounding 359.9 would give 360, outside the range of
    // 0 to 359.
    EXPECT_EQ(result.State->Tanks[0].YawDeg, 359);
    EXPECT_EQ(result.State->TurnNo, 2);
    EXPECT_EQ(result.State->CurrentSeat, 1);
    const ActionResolved& record = *result.Event;
    EXPECT_EQ(record.OrderedEffects.front().Kind, "Fired");
    EXPECT_EQ(record.OrderedEffects.front().Amount, 60);
    // Takes the highest tick instead of the last effect's tick, so the check does not rely on
    // effects being sorted by tick.
    int32_t last = 0;
    for (const EffectEvent& e : record.OrderedEffects) {
        EXPECT_GE(e.Tick, 0);
        last = std::max(last, e.Tick);
    }
    // Some effect must happen at or after the end of the flight, so the consequences cannot all be
    // timed before the landing.
    EXPECT_GE(last, result.Trajectories.front().EndTick);
}

TEST_F(BattleResolverTest, LimitedShellsAreSpentAndAFreeOneNeedsNoEntry) {
    const std::string drill(WeaponCatalog::Drill);
    const std::shared_ptr<BattleState> state = Battle(2);
    state->Tanks[0].Ammo[drill] = 2;
    const FireCommand fire(0, drill, 0, 450, 60);
    const ResolveResult spent = BattleResolver::Resolve(state, &fire, *Rules);
    ASSERT_TRUE(spent.Accepted);
    EXPECT_EQ(spent.State->Tanks[0].Ammo.at(drill), 1);
    // The input still holds 2, so the ammo table is copied along with the state and not shared.
    EXPECT_EQ(state->Tanks[0].Ammo.at(drill), 2);

    // A limited weapon that costs nothing passes the check without an entry, and firing it adds none.
    Rules->Weapons->TryGet(drill)->AmmoCost = 0;
    // Removing the entry matters, because an entry of 0 is a different case from no entry at all.
    state->Tanks[0].Ammo.erase(drill);
    const ResolveResult free = BattleResolver::Resolve(state, &fire, *Rules);
    ASSERT_TRUE(free.Accepted);
    // Spending through operator[] would quietly insert an entry, which contains would then find.
    EXPECT_FALSE(free.State->Tanks[0].Ammo.contains(drill));
}

TEST_F(BattleResolverTest, ATrappedTankBlowsItsShellUpInTheDirt) {
    Rules->BuriedFireDamage = 7;
    // Well above the 30 given to the cover cell, so the blast must break it.
    Rules->BuriedFireCellDamage = 100;
    const std::shared_ptr<BattleState> state = Battle(2);
    // A reference into the state, so the changes below reach Resolve without being written back.
    TankState& tank = state->Tanks[0];
    // The tank takes up the cells from Up(1) to Up(TankHeight()), so this is the first cell above
    // it.
    const CellKey cover = tank.Support.Up(state->TankHeight() + 1);
    state->Terrain.Set(cover, TerrainCell("soil", 30));
    tank.BuriedSupport = tank.Support;

    const FireCommand fire(0, "standard", 9, 450, 60);
    const ResolveResult result = BattleResolver::Resolve(state, &fire, *Rules);
    ASSERT_TRUE(result.Accepted);
    ASSERT_EQ(result.Trajectories.size(), 1u);
    const ProjectileTrace& trace = result.Trajectories[0];
    EXPECT_EQ(trace.EndReason, "Impact");
    // The shell gets no real flight: the trace has two samples, ends after one tick and names the
    // cover as the cell it hit.
    EXPECT_EQ(trace.EndTick, 1);
    EXPECT_EQ(trace.ImpactCell, cover);
    ASSERT_EQ(trace.Samples.size(), 2u);
    // A yaw of 9 tenths is 0.9 degrees, which is cut to 0.
    EXPECT_EQ(result.State->Tanks[0].YawDeg, 0);

    const std::vector<std::string> kinds = Kinds(*result.Event);
    // Must stop the test on failure, since begin() + 3 below is undefined for a shorter list. Only
    // the first three kinds are fixed; what follows may vary.
    ASSERT_GE(kinds.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.begin() + 3),
              (std::vector<std::string>{"Fired", "ProjectileEnded", "Exploded"}));
    EXPECT_EQ(result.Event->OrderedEffects[1].Detail, "buried_fire");
    EXPECT_FALSE(result.State->Terrain.IsSolid(cover));
    // The loss is exactly BuriedFireDamage, so no ordinary blast damage is added on top.
    EXPECT_EQ(result.State->Tanks[0].Hp, Rules->MaxHp - 7);
    EXPECT_EQ(result.State->TurnNo, 2);
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// An out-of-turn surrender can close the lap; the world phase then may kill the seat whose turn it is. Its turn
// must end there, or the match would refuse every later turn command.
TEST(BattleResolverWorld, WorldPhaseAfterOutOfTurnSurrenderHandsOnADeadSeatsTurn) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<BattleState> state =
        testing::NewBattle(testing::LineIsland(3), *rules, BattleSetup::FreeForAll(3, 9, 0));
    // The fire is written through Env below, so a null pointer has to stop the test here.
    ASSERT_NE(state->Env, nullptr);
    // Seats 0 and 1 have acted in this lap; seat 0 stands in fire with one hit point left.
    state->LapActedSeats = 0b011;
    TankState& doomed = state->Tanks[0];
    doomed.Hp = 1;
    state->Env->Fire.Set(doomed.Support.Up(1), FireCell(3, FireKind::Surface, -1));

    // Seat 2 is the one seat that has not acted. Once it is gone, the mask 0b011 covers all living
    // seats and the lap closes, although it is still seat 0's turn.
    const SurrenderCommand quit(2);
    const ResolveResult result = BattleResolver::Resolve(state, &quit, *rules);
    ASSERT_TRUE(result.Accepted);
    const BattleState& after = *result.State;
    // Shows that the world phase ran, so seat 0's death can be put down to the fire.
    ASSERT_TRUE(result.Event->World.has_value());
    EXPECT_FALSE(after.Tanks[0].Alive);
    // Seats 0 and 2 are gone, so seat 1 wins.
    EXPECT_TRUE(after.IsEnded());
    EXPECT_EQ(after.Result->WinnerSeat, 1);
}

TEST(BattleResolverWorld, SimulationClosesTheLapWithoutAWorldPhase) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<BattleState> state =
        testing::NewBattle(testing::LineIsland(2), *rules, BattleSetup::FreeForAll(2, 9, 1));
    // Seat 0 counts as having acted and seat 1 holds the turn, so a single pass closes the lap.
    state->LapActedSeats = 0b01;
    const PassCommand pass(1);

    const ResolveResult played = BattleResolver::Resolve(state, &pass, *rules);
    ASSERT_TRUE(played.Accepted);
    EXPECT_EQ(played.State->LapNo, 2);
    ASSERT_TRUE(played.Event->World.has_value());
    ASSERT_GE(played.Event->OrderedEffects.size(), 2u);
    // Effect 0 is the pass at tick 0. The world phase follows in the same record, set 15 ticks
    // later and marked with its own stage.
    EXPECT_EQ(played.Event->OrderedEffects[1].Kind, "WorldPhaseStarted");
    EXPECT_EQ(played.Event->OrderedEffects[1].Tick, 15);
    EXPECT_EQ(played.Event->OrderedEffects[1].Stage, "world");

    // Resolves the same state again as a simulation. The lap still moves on to 2, but the world
    // phase is skipped, so the environment keeps its phase number.
    const ResolveResult tried = BattleResolver::Resolve(state, &pass, *rules, ResolveOptions::Simulation());
    ASSERT_TRUE(tried.Accepted);
    EXPECT_EQ(tried.State->LapNo, 2);
    EXPECT_FALSE(tried.Event->World.has_value());
    EXPECT_FALSE(tried.Event->StateHash.has_value());
    EXPECT_EQ(tried.State->Env->PhaseNo, state->Env->PhaseNo);
}

// With four seats, seats 1 and 2 outlive the surrender and the fire, so the match goes on and the
// dead seat's turn has to be handed on.
TEST(BattleResolverWorld, DeadCurrentSeatAfterTheWorldPhaseLosesItsTurn) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<BattleState> state =
        testing::NewBattle(testing::LineIsland(4), *rules, BattleSetup::FreeForAll(4, 9, 0));
    state->LapActedSeats = 0b0111;
    TankState& doomed = state->Tanks[0];
    doomed.Hp = 1;
    state->Env->Fire.Set(doomed.Support.Up(1), FireCell(3, FireKind::Surface, -1));

    const SurrenderCommand quit(3);
    const ResolveResult result = BattleResolver::Resolve(state, &quit, *rules);
    ASSERT_TRUE(result.Accepted);
    const BattleState& after = *result.State;
    ASSERT_FALSE(after.IsEnded());
    EXPECT_FALSE(after.Tanks[0].Alive);
    EXPECT_EQ(after.CurrentSeat, 1);
    EXPECT_EQ(after.TurnNo, 2);
    // Playing one more command proves that the state is not stuck on a dead seat.
    const PassCommand next(1);
    EXPECT_TRUE(BattleResolver::Resolve(result.State, &next, *rules).Accepted);
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

TEST(TurnStart, ASeatKilledAtItsOwnTurnStartPassesTheTurnOn) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateDefault();
    const std::shared_ptr<BattleState> state =
        testing::NewBattle(testing::LineIsland(3), *rules, BattleSetup::FreeForAll(3, 5, 0));
    // Seat 1 stands on seat 2's fire with too few hit points to survive its next turn start.
    TankState& victim = state->Tanks[1];
    // Less than the hazard's damage of 10 per tick, so the first tick kills.
    victim.Hp = 3;
    auto hazard = std::make_shared<HazardState>();
    hazard->Id = 1;
    hazard->OwnerSeat = 2;
    // A hazard lies on the cell that carries the tank, unlike the fire cells above, which are set
    // one layer higher.
    hazard->Cell = victim.Support;
    hazard->CyclesLeft = 2;
    hazard->LastTickLap = 1;  // already ticked this lap
    hazard->TickDamage = 10;
    state->Hazards.push_back(hazard);

    const PassCommand pass(0);
    const ResolveResult result = BattleResolver::Resolve(state, &pass, *rules);
    ASSERT_TRUE(result.Accepted);
    const BattleState& after = *result.State;
    EXPECT_FALSE(after.Tanks[1].Alive);
    EXPECT_EQ(after.CurrentSeat, 2);
    // Seat 1 dies before its turn counts, so seat 2 plays turn 2 and not turn 3.
    EXPECT_EQ(after.TurnNo, 2);
    // The dead seat is not marked as having acted.
    EXPECT_EQ(after.LapActedSeats, 1u);

    // Stays at -1 if no elimination is recorded, which makes the last check fail.
    int32_t deathTick = -1;
    for (const EffectEvent& e : result.Event->OrderedEffects) {
        if (e.Kind == "TankEliminated") {
            deathTick = e.Tick;
            // The kill is credited to the owner of the hazard, not to seat 0, whose pass started
            // the turn.
            EXPECT_EQ(e.SourceSeat, 2);
        }
    }
    // The pass is at tick 0, and the effects of the next turn's start come one gap later.
    EXPECT_EQ(deathTick, TurnStart::TickGap);
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

TEST(TurnStart, ATimedFloodDropsTheSeaToItsBaseWhenItsTurnBegins) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<BattleState> state =
        testing::NewBattle(testing::LineIsland(2), *rules, BattleSetup::FreeForAll(2, 9, 0));
    ASSERT_NE(state->Env, nullptr);
    ASSERT_TRUE(state->Env->DisasterBalance.has_value());
    EnvState& env = *state->Env;
    // Sets up a flood at its height, with the sea 3 above its base.
    env.SeaBase = 0;
    env.SeaTarget = 3;
    env.SeaLevel = 3;
    env.FloodStage = 2;
    env.FloodHold = 1;
    // The pass below begins exactly this turn, so the flood runs out in the same command.
    env.FloodExpiresTurn = state->TurnNo + 1;
    // A sea level change is already announced. It belongs to the flood and must be withdrawn with
    // it, or it would still be pending after the water has gone.
    auto announced = std::make_shared<ForecastItem>();
    announced->Kind = std::string(ForecastKinds::SeaLevel);
    env.Pending.push_back(announced);

    const PassCommand pass(state->CurrentSeat);
    const ResolveResult result = BattleResolver::Resolve(state, &pass, *rules);
    ASSERT_TRUE(result.Accepted);
    const EnvState& after = *result.State->Env;
    EXPECT_EQ(after.SeaLevel, 0);
    EXPECT_EQ(after.SeaTarget, 0);
    EXPECT_EQ(after.FloodStage, 0);
    EXPECT_EQ(after.FloodExpiresTurn, 0);
    for (const auto& item : after.Pending) {
        EXPECT_NE(item->Kind, ForecastKinds::SeaLevel);
    }
    const auto changed = std::find_if(result.Event->OrderedEffects.begin(), result.Event->OrderedEffects.end(),
                                      [](const EffectEvent& e) { return e.Kind == EffectKinds::SeaLevelChanged; });
    // Stops the test before the end iterator would be dereferenced.
    ASSERT_NE(changed, result.Event->OrderedEffects.end());
    // The amount is the new sea level, not the drop of 3.
    EXPECT_EQ(changed->Amount, 0);
    EXPECT_EQ(changed->Detail, "flood");

    // A turn later than the flood's end changes nothing more.
    const PassCommand next(result.State->CurrentSeat);
    const ResolveResult later = BattleResolver::Resolve(result.State, &next, *rules);
    ASSERT_TRUE(later.Accepted);
    EXPECT_EQ(later.State->Env->SeaLevel, 0);
}

}  // namespace
}  // namespace tarvik
