/*
 * Feeds hand-built actions to a BountyTracker and checks the events it returns and the state it
 * holds afterwards. SetUp builds a state before and a state after the action; Feed passes both
 * along with one action, and CloseLap presets the round damage so that the lap change alone
 * decides the outcome. An action's kills and damage are taken first and the lap is judged
 * afterwards, so one call can return a claim followed by a new placement. The tracker keeps its
 * target, amount and damage tally between calls until ResetForRound, so the order of steps inside
 * a test matters.
 */
#include "core/battle/stats/bounty_tracker.h"

#include <gtest/gtest.h>

#include "stats_fixture.h"

namespace tarvik {
namespace {

using stats_test::Ev;
using stats_test::MakeAction;
using stats_test::MakeRow;
using stats_test::MakeTeams;

/// A round of four seats in which a lap closes between before and after unless told otherwise.
class BountyTrackerTest : public ::testing::Test {
protected:
    // Also called by hand inside a case loop, so it rebuilds everything: the new states drop team
    // and lap changes, and the reset drops the target, the tally and the pending items.
    void SetUp() override {
        before = MakeRow(4);
        after = MakeRow(4);
        after->LapNo = 2;
        tracker.ResetForRound(4, true);
    }

    // The tracker gets raw pointers, so the shared pointers held here and in the fixture must keep
    // the action and both states alive until the call returns.
    std::vector<BountyEvent> Feed(int32_t seat, const std::vector<EffectEvent>& events) {
        const auto action = MakeAction(seat, events);
        return tracker.Feed(before.get(), action.get(), after.get());
    }

    /// Closes a lap with each seat's round damage set as given.
    std::vector<BountyEvent> CloseLap(const std::vector<int32_t>& damage) {
        // Replaces the tally instead of adding to it; the empty action of seat 0 then brings no
        // damage or kill of its own.
        tracker.RoundDamage = damage;
        return Feed(0, {});
    }

    std::shared_ptr<BattleState> before;
    std::shared_ptr<BattleState> after;
    BountyTracker tracker;
};

void ExpectEvent(const BountyEvent& e, std::string_view type, int32_t seat, int32_t target, int32_t amount) {
    EXPECT_EQ(e.Type, type);
    EXPECT_EQ(e.Seat, seat);
    EXPECT_EQ(e.TargetSeat, target);
    EXPECT_EQ(e.Amount, amount);
}

TEST_F(BountyTrackerTest, DisabledOrMissingInputDoesNothing) {
    tracker.ResetForRound(4, false);
    // Set after the reset, which would clear them. Seat 0 eliminating seat 1 would be a claim if
    // the tracker were enabled.
    tracker.TargetSeat = 1;
    tracker.Amount = 150;
    EXPECT_TRUE(Feed(0, {Ev("TankDamaged", 1).Amount(90), Ev("TankEliminated", 1).Detail("hp")}).empty());
    EXPECT_EQ(tracker.RoundDamage, std::vector<int32_t>(4, 0));
    EXPECT_EQ(tracker.TargetSeat, 1);

    // Switched on so that the null arguments, not the disabled state, account for the empty
    // results below.
    tracker.Enabled = true;
    const auto action = MakeAction(0, {Ev("TankDamaged", 1).Amount(90)});
    EXPECT_TRUE(tracker.Feed(nullptr, action.get(), after.get()).empty());
    EXPECT_TRUE(tracker.Feed(before.get(), nullptr, after.get()).empty());
    EXPECT_TRUE(tracker.Feed(before.get(), action.get(), nullptr).empty());
    EXPECT_EQ(tracker.RoundDamage, std::vector<int32_t>(4, 0));
}

TEST_F(BountyTrackerTest, OnlyCommandDamageToEnemiesCounts) {
    MakeTeams(*before, {0, 0, 1, 1});
    // Keeps the lap open, so the call below tallies damage without judging a leader.
    after->LapNo = 1;
    // Seat 0 earns 30 on seat 2, and seat 1 earns 5 because the source overrides the acting seat.
    // The 7 on the actor itself, the 9 on an ally, the 11 from the world phase and the 13 from
    // source -1 are dropped. Source 6 lies beyond the four seats, yet its 17 is kept: the tally
    // grows to seven entries.
    Feed(0, {Ev("TankDamaged", 2).Amount(30), Ev("TankDamaged", 3).Amount(5).Source(1), Ev("TankDamaged", 0).Amount(7),
             Ev("TankDamaged", 1).Amount(9), Ev("TankDamaged", 2).Amount(11).WorldPhase(),
             Ev("TankDamaged", 3).Amount(13).Source(-1), Ev("TankDamaged", 0).Amount(17).Source(6)});
    EXPECT_EQ(tracker.RoundDamage, (std::vector<int32_t>{30, 5, 0, 0, 0, 0, 17}));
}

TEST_F(BountyTrackerTest, PlacedOnAClearLeaderAtALapChange) {
    struct Case {
        std::vector<int32_t> damage;
        int32_t placed;
    };
    // The leads are 40, 20, 0, 0 and 30: a lead of 30 over the runner-up is enough and 20 is not.
    // In the last case seat 1 has 45 against 15 for seat 3.
    const std::vector<Case> cases = {
        {{80, 40, 10, 0}, 0}, {{80, 60, 0, 0}, -1}, {{80, 80, 0, 0}, -1}, {{0, 0, 0, 0}, -1}, {{10, 45, 0, 15}, 1},
    };
    for (const Case& c : cases) {
        // A target left over from the previous case would turn a placement into an increase.
        tracker.ResetForRound(4, true);
        const std::vector<BountyEvent> events = CloseLap(c.damage);
        if (c.placed < 0) {
            EXPECT_TRUE(events.empty());
            EXPECT_EQ(tracker.TargetSeat, -1);
            continue;
        }
        // Fatal on purpose: with an empty list the reads of events[0] below would be out of
        // bounds.
        ASSERT_EQ(events.size(), 1u);
        ExpectEvent(events[0], "placed", c.placed, c.placed, 150);
        EXPECT_FALSE(events[0].Item.has_value());
        EXPECT_EQ(tracker.TargetSeat, c.placed);
        EXPECT_EQ(tracker.Amount, 150);
    }

    // A dead leader is passed over; without a lap change nothing is judged; nor at the lap that ends the match.
    tracker.ResetForRound(4, true);
    // With seat 0 out, seat 1 leads by 50 to 10; the 90 of the dead seat neither wins nor counts
    // as the runner-up.
    after->Tanks[0].Alive = false;
    ASSERT_EQ(CloseLap({90, 50, 10, 0}).size(), 1u);
    EXPECT_EQ(tracker.TargetSeat, 1);
    tracker.ResetForRound(4, true);
    after->LapNo = 1;
    EXPECT_TRUE(CloseLap({90, 0, 0, 0}).empty());
    after->LapNo = 2;
    after->Phase = "Ended";
    EXPECT_TRUE(CloseLap({90, 0, 0, 0}).empty());
}

TEST_F(BountyTrackerTest, GrowsWhileTheTargetLivesAndMovesToAFarLeader) {
    tracker.TargetSeat = 1;
    tracker.Amount = 150;
    // Seat 0 is ahead by 25, too little to take the bounty away, so the living target's amount
    // rises by 50, from 150 to 200.
    std::vector<BountyEvent> events = CloseLap({95, 70, 0, 0});
    ASSERT_EQ(events.size(), 1u);
    ExpectEvent(events[0], "increased", 1, 1, 200);

    // The lead is now 30, so the bounty moves to seat 0. It starts again at 150; the 200 built up
    // on seat 1 is not carried over.
    events = CloseLap({100, 70, 0, 0});
    ASSERT_EQ(events.size(), 1u);
    ExpectEvent(events[0], "placed", 0, 0, 150);
    EXPECT_EQ(tracker.TargetSeat, 0);

    // At 400 the amount has reached its ceiling: the event still comes, but with the same number.
    tracker.Amount = 400;
    events = CloseLap({100, 70, 0, 0});
    ASSERT_EQ(events.size(), 1u);
    ExpectEvent(events[0], "increased", 0, 0, 400);

    // A dead target no longer grows: the leader with a clear lead takes a new bounty.
    after->Tanks[0].Alive = false;
    events = CloseLap({100, 70, 10, 0});
    ASSERT_EQ(events.size(), 1u);
    ExpectEvent(events[0], "placed", 1, 1, 150);
}

TEST_F(BountyTrackerTest, ClaimedByAnEnemyClearedOtherwise) {
    struct Case {
        int32_t round;
        std::optional<int32_t> source;
        bool teams;
        std::string type;
        std::string item;
    };
    // Rounds 3 and 1 give one item and round 2 the other. Source 3 takes the claim in place of the
    // acting seat 1. A source that is the target itself, -1 or an ally of the target clears the
    // bounty with no payment.
    const std::vector<Case> cases = {
        {3, std::nullopt, false, "claimed", "fuelcell"},
        {2, std::nullopt, false, "claimed", "hexshield"},
        {1, 3, false, "claimed", "fuelcell"},
        {1, 2, false, "cleared", ""},
        {1, -1, false, "cleared", ""},
        {1, 0, true, "cleared", ""},
    };
    for (const Case& c : cases) {
        SetUp();
        after->LapNo = 1;
        after->RoundNo = c.round;
        if (c.teams) {
            MakeTeams(*before, {0, 1, 0, 1});
        }
        tracker.TargetSeat = 2;
        tracker.Amount = 250;
        Ev kill("TankEliminated", 2);
        // With no explicit source the kill is credited to the acting seat.
        if (c.source.has_value()) {
            kill.Source(*c.source);
        }
        const int32_t actor = c.teams ? 2 : 1;
        const std::vector<BountyEvent> events = Feed(c.teams ? 0 : actor, {kill.Detail("hp")});
        ASSERT_EQ(events.size(), 1u) << c.type;
        EXPECT_EQ(events[0].Type, c.type);
        EXPECT_EQ(events[0].TargetSeat, 2);
        EXPECT_EQ(tracker.TargetSeat, -1);
        EXPECT_EQ(tracker.Amount, 0);
        if (c.type == "cleared") {
            ExpectEvent(events[0], "cleared", 2, 2, 0);
            EXPECT_TRUE(tracker.PendingItems.empty());
            continue;
        }
        const int32_t claimer = c.source.value_or(actor);
        ExpectEvent(events[0], "claimed", claimer, 2, 250);
        EXPECT_EQ(events[0].Item, c.item);
        // The item is also queued for the claimer, in addition to the event that announces it.
        ASSERT_EQ(tracker.PendingItems.size(), 1u);
        EXPECT_EQ(tracker.PendingItems[0].Seat, claimer);
        EXPECT_EQ(tracker.PendingItems[0].Item, c.item);
    }
}

TEST_F(BountyTrackerTest, AWorldPhaseKillLeavesTheTargetSet) {
    tracker.TargetSeat = 2;
    tracker.Amount = 150;
    after->LapNo = 1;
    // Unlike a command-phase kill with source -1, which clears the bounty, the target's death in
    // the world phase changes nothing here.
    EXPECT_TRUE(Feed(0, {Ev("TankEliminated", 2).Detail("drown").WorldPhase()}).empty());
    EXPECT_EQ(tracker.TargetSeat, 2);
    // Another seat's elimination is no claim either.
    EXPECT_TRUE(Feed(0, {Ev("TankEliminated", 3).Detail("hp")}).empty());
    EXPECT_EQ(tracker.Amount, 150);
}

TEST_F(BountyTrackerTest, DamageAfterAClaimCountsAndTheLapIsJudgedInOneAction) {
    tracker.TargetSeat = 2;
    tracker.Amount = 150;
    after->Tanks[2].Alive = false;
    // Seat 1 starts at 40 and gains 20 before the claim and 10 after it, making 70. The claim has
    // already removed the old bounty when the lap is judged, so seat 1, leading 70 to 0, gets one
    // itself. The tally is not cleared by the lap change.
    tracker.RoundDamage = {0, 40, 0, 0};
    const std::vector<BountyEvent> events = Feed(
        1, {Ev("TankDamaged", 2).Amount(20), Ev("TankEliminated", 2).Detail("hp"), Ev("TankDamaged", 3).Amount(10)});
    ASSERT_EQ(events.size(), 2u);
    ExpectEvent(events[0], "claimed", 1, 2, 150);
    ExpectEvent(events[1], "placed", 1, 1, 150);
    EXPECT_EQ(tracker.RoundDamage, (std::vector<int32_t>{0, 70, 0, 0}));
}

TEST_F(BountyTrackerTest, ResetAndCloneAreIndependent) {
    tracker.TargetSeat = 1;
    tracker.Amount = 200;
    tracker.RoundDamage = {1, 2};
    tracker.PendingItems.push_back({.Seat = 3, .Item = "fuelcell"});
    // Cloned before the edits below: if the copy shared its vectors with the original, the 9 and
    // the seat 0 would show up in it.
    BountyTracker copy = tracker.Clone();
    tracker.RoundDamage[0] = 9;
    tracker.PendingItems[0].Seat = 0;
    EXPECT_TRUE(copy.Enabled);
    EXPECT_EQ(copy.TargetSeat, 1);
    EXPECT_EQ(copy.Amount, 200);
    EXPECT_EQ(copy.RoundDamage, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(copy.PendingItems[0].Seat, 3);

    // A negative seat count is treated as zero and leaves an empty tally.
    copy.ResetForRound(-2, false);
    EXPECT_FALSE(copy.Enabled);
    EXPECT_EQ(copy.TargetSeat, -1);
    EXPECT_EQ(copy.Amount, 0);
    EXPECT_TRUE(copy.RoundDamage.empty());
    EXPECT_TRUE(copy.PendingItems.empty());
}

}  // namespace
}  // namespace tarvik
