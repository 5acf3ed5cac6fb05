/*
 * Checks who plays next, when a match or a lap ends and how long a shield lasts, on battle states
 * built by hand. Seats fills a state with living tanks and optional teams, and Order walks it the
 * way a turn end does: prepare the team cursor, ask for the next seat, move there. The lap tests
 * rely on a bit mask in the state with one bit per seat. Death is simulated by clearing a tank's
 * alive flag between calls, so the rules have to read it anew.
 */
#include <gtest/gtest.h>

#include "core/battle/state/battle_state.h"
#include "core/battle/turns/lap_tracker.h"
#include "core/battle/turns/turn_flow.h"
#include "core/effects/effect_context.h"
#include "core/rules/ruleset.h"
#include "resolver_fixture.h"

namespace tarvik {
namespace {

// Builds seats 0 to count - 1 with 100 hit points. Without teamOf the state keeps its default
// mode; with it, entry i is the team of seat i, so the list should be as long as count.
BattleState Seats(int32_t count, std::optional<std::vector<int32_t>> teamOf = std::nullopt) {
    BattleState s;
    for (int32_t i = 0; i < count; ++i) {
        TankState tank;
        tank.Seat = i;
        tank.Hp = 100;
        s.Tanks.push_back(tank);
    }
    if (teamOf.has_value()) {
        s.Mode = MatchMode::Teams;
        s.TeamOf = std::make_shared<const std::vector<int32_t>>(*teamOf);
    }
    return s;
}

/// The seats that play the next `turns` turns, advancing as the end of a turn does.
std::vector<int32_t> Order(BattleState& s, int32_t turns) {
    std::vector<int32_t> order{s.CurrentSeat};
    for (int32_t i = 1; i < turns; ++i) {
        // The cursor is prepared while CurrentSeat still names the seat that just played, before
        // the next seat is looked up.
        TurnFlow::EnsureTeamCursor(s);
        TurnFlow::AdvanceTo(s, TurnFlow::NextTurnSeat(s, s.CurrentSeat));
        order.push_back(s.CurrentSeat);
    }
    return order;
}

TEST(TurnOrder, TeamsAlternateWhateverTheirSize) {
    // The outer braces build the optional, the inner ones the vector inside it.
    BattleState even = Seats(4, {{0, 1, 0, 1}});
    EXPECT_EQ(Order(even, 6), (std::vector<int32_t>{0, 1, 2, 3, 0, 1}));

    BattleState gap = Seats(4, {{0, 1, 0, 1}});
    gap.Tanks[2].Alive = false;
    // Team 0 has only seat 0 left and plays it every time, while team 1 still alternates between
    // seats 1 and 3.
    EXPECT_EQ(Order(gap, 6), (std::vector<int32_t>{0, 1, 0, 3, 0, 1}));

    BattleState uneven = Seats(3, {{0, 0, 1}});
    // Seat 2 is alone in its team, so it plays every second turn and seats 0 and 1 share the
    // others.
    EXPECT_EQ(Order(uneven, 6), (std::vector<int32_t>{0, 2, 1, 2, 0, 2}));
}

TEST(TurnOrder, FreeForAllSkipsTheDeadAndKeepsALoneSurvivor) {
    BattleState s = Seats(4);
    s.Tanks[1].Alive = false;
    s.CurrentSeat = 3;
    EXPECT_EQ(Order(s, 4), (std::vector<int32_t>{3, 0, 2, 3}));
    s.Tanks[0].Alive = false;
    s.Tanks[2].Alive = false;
    EXPECT_EQ(TurnFlow::NextAliveSeat(s, 3), 3);
    s.Tanks[3].Alive = false;
    // With nobody alive the search must still end, and it hands back the seat it was given.
    EXPECT_EQ(TurnFlow::NextAliveSeat(s, 2), 2);
}

TEST(TurnOrder, TurnLimitGivesEveryTeamOrSeatTheSameTurns) {
    struct Case {
        int32_t seats;
        int32_t maxTurns;
        std::optional<std::vector<int32_t>> teamOf;
        int32_t limit;
    };
    // The limits fit maxTurns x seats / 2, rounded up to a multiple of the teams, or of the seats
    // without teams. Three seats and 31 turns give 46.5, hence 48. Four seats give 62, which two
    // teams divide evenly but four teams raise to 64.
    const Case cases[] = {
        {2, 30, std::nullopt, 30},
        {2, 31, std::nullopt, 31},  // two seats are never rounded
        {3, 30, std::nullopt, 45},
        {3, 31, std::nullopt, 48},
        {3, 31, std::vector<int32_t>{0, 0, 1}, 48},
        {4, 31, std::vector<int32_t>{0, 1, 0, 1}, 62},
        {4, 31, std::vector<int32_t>{0, 1, 2, 3}, 64},
    };
    for (const Case& c : cases) {
        Ruleset rules;
        rules.MaxTurns = c.maxTurns;
        EXPECT_EQ(TurnFlow::TurnLimit(Seats(c.seats, c.teamOf), rules), c.limit) << c.seats << "/" << c.maxTurns;
    }
}

TEST(LapTracker, LapClosesWhenEveryAliveSeatActed) {
    BattleState s = Seats(3);
    // Bits 0 and 2 are set, so marking seat 1 completes the lap; that call also raises the lap
    // number and clears the mask.
    s.LapActedSeats = 0b101;
    EXPECT_TRUE(LapTracker::MarkActed(s, 1));
    EXPECT_EQ(s.LapNo, 2);
    EXPECT_EQ(s.LapActedSeats, 0u);

    // A dead seat no longer counts, so the lap can close without a mark.
    EXPECT_FALSE(LapTracker::MarkActed(s, 0));
    EXPECT_FALSE(LapTracker::CloseIfComplete(s));
    s.Tanks[1].Alive = false;
    s.Tanks[2].Alive = false;
    EXPECT_TRUE(LapTracker::CloseIfComplete(s));
    EXPECT_EQ(s.LapNo, 3);

    // Nobody alive: never complete.
    s.Tanks[0].Alive = false;
    s.LapActedSeats = 0b111;
    // A full mask is not enough: with no living seat to check, "all have acted" would be true by
    // default and laps would close for ever.
    EXPECT_FALSE(LapTracker::AllAliveActed(s));
}

TEST(LapTracker, CycleSeatAndTurnsUntilSeat) {
    BattleState s = Seats(4);
    s.Tanks[2].Alive = false;
    EXPECT_EQ(LapTracker::CycleSeat(s, 1), 1);
    // Seat 2 is dead, so the search moves on to 3. Numbers outside the table wrap first: -1
    // becomes 3, and 6 becomes 2 and then 3.
    EXPECT_EQ(LapTracker::CycleSeat(s, 2), 3);
    EXPECT_EQ(LapTracker::CycleSeat(s, -1), 3);
    EXPECT_EQ(LapTracker::CycleSeat(s, 6), 3);
    // A state without tanks yields -1, since there is no seat count to wrap by.
    EXPECT_EQ(LapTracker::CycleSeat(BattleState{}, 0), -1);

    s.CurrentSeat = 1;
    EXPECT_EQ(LapTracker::TurnsUntilSeat(s, 3), 1);
    EXPECT_EQ(LapTracker::TurnsUntilSeat(s, 0), 2);
    // The current seat counts its next turn, not the running one: 3, 0, then 1 again.
    EXPECT_EQ(LapTracker::TurnsUntilSeat(s, 1), 3);
    // A dead seat never comes up.
    EXPECT_EQ(LapTracker::TurnsUntilSeat(s, 2), 3);

    BattleState teams = Seats(3, {{0, 0, 1}});
    TurnFlow::EnsureTeamCursor(teams);
    EXPECT_EQ(LapTracker::TurnsUntilSeat(teams, 1), 2);  // 2, then 1
    // The look-ahead must leave the real cursor alone, or asking for a forecast would change the
    // turn order. Team 0 stands at seat 0, and -1 marks that team 1 has no seat yet.
    EXPECT_EQ(teams.TeamCursor, (std::vector<int32_t>{0, -1}));
}

TEST(TurnFlow, ShieldLastsUntilItsRaisersNextTurnStart) {
    const auto map = testing::LineIsland(3);
    const Ruleset rules;
    BattleState s = Seats(3);
    s.Map = map;
    s.Tanks[1].ShieldHp = 20;
    s.Tanks[1].ShieldSourceSeat = 2;

    // The context works on this same state, so the later changes of CurrentSeat reach it.
    EffectContext ctx(s, rules);
    s.CurrentSeat = 1;
    // Seat 1 holds the shield but seat 2 raised it, so the holder's own turn start leaves it
    // standing.
    TurnFlow::ExpireShields(ctx, 15);
    EXPECT_EQ(s.Tanks[1].ShieldHp, 20);
    EXPECT_TRUE(ctx.Events.empty());

    s.CurrentSeat = 2;
    TurnFlow::ExpireShields(ctx, 30);
    EXPECT_EQ(s.Tanks[1].ShieldHp, 0);
    EXPECT_EQ(s.Tanks[1].ShieldSourceSeat, -1);
    ASSERT_EQ(ctx.Events.size(), 1u);
    EXPECT_EQ(ctx.Events[0].Kind, "ShieldExpired");
    EXPECT_EQ(ctx.Events[0].Tick, 30);
    // The event names the holder, not the raiser, and carries the strength that was left.
    EXPECT_EQ(ctx.Events[0].Seat, 1);
    EXPECT_EQ(ctx.Events[0].Amount, 20);

    // The raiser died first: the shield ends at the next turn start, whoever's it is.
    s.Tanks[0].ShieldHp = 5;
    s.Tanks[0].ShieldSourceSeat = 2;
    s.Tanks[2].Alive = false;
    s.CurrentSeat = 1;
    // This overload takes the bare state, for use where no events are collected.
    TurnFlow::ExpireShields(s);
    EXPECT_EQ(s.Tanks[0].ShieldHp, 0);
}

}  // namespace
}  // namespace tarvik
