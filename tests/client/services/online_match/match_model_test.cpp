/*
 * Checks the client's copy of an online match against a battle played by a server helper. A
 * snapshot replaces the whole state, while events must continue from the version held, one by one;
 * both return steps whose Before and After states let a viewer show the change. Each state is
 * hashed and compared with the server's hash where one is given, and a difference sets a flag
 * without stopping the match. The same batches also carry bounties, forfeits, rounds, wallets and
 * payouts, which the model keeps beside the battle.
 */
#include <gtest/gtest.h>

#include "client/services/online/match/match_model.h"
#include "core/battle/codec/state_hasher.h"
#include "core/contracts/errors.h"
#include "server_battle.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

class MatchModelTest : public test::HostTest {
protected:
    /// A model holding the server's current state.
    std::unique_ptr<MatchModel> Joined() {
        // Call this before playing passes on the server: a snapshot taken later already includes
        // them, and their events would then be skipped as applied.
        auto model = std::make_unique<MatchModel>(Server.Map);
        model->ApplySnapshot(Server.Snapshot());
        return model;
    }

    // Pass moves this battle on by one version and Event describes its head version, so each Event
    // has to be made right after its own Pass.
    test::ServerBattle Server;
};

std::shared_ptr<SeatNotice> Notice(int32_t seat, bool forfeited) {
    auto n = std::make_shared<SeatNotice>();
    n->Seat = seat;
    n->Forfeited = forfeited;
    return n;
}

TEST_F(MatchModelTest, SnapshotDecodesTheServersStateAtItsHeadVersion) {
    MatchModel model(Server.Map);
    model.Payouts.emplace_back();  // the last round's payouts, which a snapshot does not carry
    MatchSync sync = Server.Snapshot();
    MatchStep step = model.ApplySnapshot(sync);

    EXPECT_EQ(step.Type, StepType::Reset);
    EXPECT_EQ(step.Kind, "Snapshot");
    EXPECT_TRUE(step.Snapshot);
    // A snapshot does not continue from an earlier state, so there is nothing to play from.
    EXPECT_EQ(step.Before, nullptr);
    ASSERT_NE(step.After, nullptr);
    EXPECT_EQ(step.After, model.Battle);
    EXPECT_EQ(model.Version, sync.HeadVersion);
    EXPECT_EQ(StateHasher::Compute(*model.Battle), *sync.StateHash);
    EXPECT_FALSE(model.HashMismatch);
    // No series points or forfeits in the snapshot: one zero entry per tank.
    EXPECT_EQ(model.SetPoints, std::vector<double>(2, 0.0));
    EXPECT_EQ(model.Forfeited, std::vector<bool>(2, false));
    EXPECT_EQ(model.Phase, "aim");
    // The entry added before the snapshot is still there: a snapshot leaves payouts alone instead
    // of emptying them.
    EXPECT_EQ(model.Payouts.size(), 1u);
}

TEST_F(MatchModelTest, AWrongOrMissingHashIsReportedOnlyWhenGiven) {
    MatchModel model(Server.Map);
    MatchSync wrong = Server.Snapshot();
    wrong.StateHash = std::string(64, '0');
    model.ApplySnapshot(wrong);
    EXPECT_TRUE(model.HashMismatch);
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "[Online] snapshot hash differs from the server's stateHash at v1"));

    // The flag is still set from the wrong hash, so the check below also shows that a snapshot
    // without a hash clears it.
    MatchSync none = Server.Snapshot();
    none.StateHash.reset();
    model.ApplySnapshot(none);
    EXPECT_FALSE(model.HashMismatch);

    MatchSync upper = Server.Snapshot();
    // Upper and lower case hex digits spell the same hash, so the comparison has to ignore case.
    // The cast to unsigned char matters because toupper is undefined for negative char values.
    for (char& c : *upper.StateHash) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    model.ApplySnapshot(upper);
    EXPECT_FALSE(model.HashMismatch);
}

TEST_F(MatchModelTest, EventsReplayTheServersActionsAndSkipWhatIsApplied) {
    auto owned = Joined();
    MatchModel& model = *owned;
    std::shared_ptr<BattleState> joined = model.Battle;
    std::vector<MatchBatch> events;
    events.push_back(Server.Event(nullptr));  // the version the model already holds
    events.back().Action.reset();
    for (int i = 0; i < 2; ++i) {
        auto action = Server.Pass();
        events.push_back(Server.Event(action));
    }

    std::optional<std::vector<MatchStep>> steps = model.ApplyEvents(events);
    ASSERT_TRUE(steps.has_value());
    // Three events go in and two steps come out: the one at the version already held is dropped
    // without ending the run.
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0].Type, StepType::Action);
    EXPECT_EQ((*steps)[0].Before, joined);
    // Steps form a chain in which each Before is the very object the previous step left as After.
    // An action must therefore produce a new state and leave the old one as it was.
    EXPECT_EQ((*steps)[1].Before, (*steps)[0].After);
    EXPECT_EQ((*steps)[1].Version, Server.Head());
    EXPECT_EQ(model.Version, Server.Head());
    EXPECT_FALSE(model.HashMismatch);
    EXPECT_EQ(StateHasher::Compute(*model.Battle), StateHasher::Compute(*Server.State()));
    EXPECT_EQ(model.Battle->Version, Server.Head());
}

TEST_F(MatchModelTest, AGapStopsTheRunAndKeepsWhatCameBeforeIt) {
    auto owned = Joined();
    MatchModel& model = *owned;
    int64_t start = model.Version;
    std::vector<MatchBatch> events;
    events.push_back(Server.Event(Server.Pass()));
    Server.Pass();  // never sent
    events.push_back(Server.Event(Server.Pass()));

    // The events carry versions start + 1 and start + 3. The first is applied, the second cannot
    // follow it, and the run returns no steps although the model has moved on. A caller must
    // therefore continue from Version, not assume that nothing happened.
    EXPECT_FALSE(model.ApplyEvents(events).has_value());
    EXPECT_EQ(model.Version, start + 1);
}

TEST_F(MatchModelTest, NewsWithoutAnActionCopiesTheStateAtTheNewVersion) {
    auto owned = Joined();
    MatchModel& model = *owned;
    std::shared_ptr<BattleState> before = model.Battle;
    MatchBatch timeout = test::ServerBattle::News(model.Version + 1, "TurnTimedOut");
    timeout.Timeout = Notice(1, false);

    MatchStep step = model.Apply(timeout);
    EXPECT_EQ(step.Type, StepType::Info);
    EXPECT_EQ(step.Before, before);
    ASSERT_NE(step.After, nullptr);
    // The copy is needed because one object cannot carry both version numbers: whoever holds the
    // old state must still read the old version from it.
    EXPECT_NE(step.After, before);
    EXPECT_EQ(step.After->Version, timeout.Version);
    EXPECT_EQ(before->Version, timeout.Version - 1);
    // Versions 1 and 2 have the same number of digits, so the lengths can be compared even where
    // the text spells out the version.
    EXPECT_EQ(StateHasher::CanonicalText(*step.After).size(), StateHasher::CanonicalText(*before).size());
    EXPECT_FALSE(model.IsForfeited(1));

    // Skipped for a snapshot, the step still carries its news, without states.
    ASSERT_TRUE(step.HasNews());
    MatchStep news = step.NewsOnly();
    EXPECT_EQ(news.Type, StepType::Info);
    EXPECT_EQ(news.Kind, "TurnTimedOut");
    EXPECT_EQ(news.Version, timeout.Version);
    EXPECT_EQ(news.Timeout, timeout.Timeout);
    EXPECT_EQ(news.Before, nullptr);
    EXPECT_EQ(news.After, nullptr);
    // A shop action without any notice, round or result has nothing to tell once its states are
    // dropped.
    MatchStep plain = model.Apply(test::ServerBattle::News(model.Version + 1, "ShopAction"));
    EXPECT_FALSE(plain.HasNews());
}

TEST_F(MatchModelTest, AnEventWhoseStateDisagreesIsFlaggedAndTheNextRunClearsTheFlag) {
    auto owned = Joined();
    MatchModel& model = *owned;
    MatchBatch bad = Server.Event(Server.Pass());
    bad.StateHash = std::string(64, 'f');
    // A differing hash does not refuse the event: the run still returns its steps and the version
    // advances, which is why the next event fits on directly.
    ASSERT_TRUE(model.ApplyEvents({bad}).has_value());
    EXPECT_TRUE(model.HashMismatch);
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "[Online] event hash differs from the server's stateHash at v" +
                                                  std::to_string(bad.Version)));

    MatchBatch good = Server.Event(Server.Pass());
    ASSERT_TRUE(model.ApplyEvents({good}).has_value());
    EXPECT_FALSE(model.HashMismatch);
}

TEST_F(MatchModelTest, AnActionNamingASeatNoBattleHasFailsAsAFormatError) {
    auto owned = Joined();
    MatchModel& model = *owned;
    // The change is made on a copy, so the action the server helper handed out stays intact.
    auto action = std::make_shared<ActionResolved>(*Server.Pass());
    action->NextSeat = 50;
    MatchBatch b = Server.Event(action);
    // A seat number in an action comes from outside, so a bad one has to surface as malformed data
    // before it is used to pick a tank.
    EXPECT_THROW(static_cast<void>(model.ApplyEvents({b})), FormatError);
}

TEST_F(MatchModelTest, BountyEventsLeaveTheLastOnesOutcome) {
    auto owned = Joined();
    MatchModel& model = *owned;
    BountyEventView placed;
    placed.Type = "placed";
    placed.Target = 1;
    placed.Amount = 40;
    BountyEventView claimed;
    claimed.Type = "claimed";
    BountyEventView increased;
    increased.Type = "increased";
    increased.Target = 0;
    increased.Amount = 70;

    MatchBatch both = test::ServerBattle::News(model.Version + 1, "ActionResolved");
    // Bounty events apply in list order: the first puts 40 on seat 1 and the second takes it away
    // again. Seat -1 stands for no bounty, because 0 is a real seat, as the next batch shows.
    both.BountyEvents = std::vector<BountyEventView>{placed, claimed};
    model.Apply(both);
    EXPECT_EQ(model.BountySeat, -1);
    EXPECT_EQ(model.BountyAmount, 0);

    MatchBatch raised = test::ServerBattle::News(model.Version + 1, "ActionResolved");
    raised.BountyEvents = std::vector<BountyEventView>{increased};
    model.Apply(raised);
    EXPECT_EQ(model.BountySeat, 0);
    EXPECT_EQ(model.BountyAmount, 70);
}

TEST_F(MatchModelTest, ForfeitsGrowTheFlagsButNeverBeyondTheSeatsABattleCanHave) {
    auto owned = Joined();
    MatchModel& model = *owned;
    // Starting with a single flag makes the growth visible: seat 5 needs six flags, and the seats
    // skipped on the way must read as not forfeited.
    model.Forfeited.resize(1);

    model.MarkForfeit(Notice(5, true).get());
    EXPECT_EQ(model.Forfeited.size(), 6u);
    EXPECT_TRUE(model.IsForfeited(5));
    EXPECT_FALSE(model.IsForfeited(4));

    // Seat numbers from the server that no battle can have change nothing (and allocate nothing).
    for (int32_t seat : {-1, MatchModel::MaxSeats, 1000000, std::numeric_limits<int32_t>::max()}) {
        model.MarkForfeit(Notice(seat, true).get());
        EXPECT_EQ(model.Forfeited.size(), 6u) << seat;
    }
    // A batch without a notice has a null pointer here, which must change nothing.
    model.MarkForfeit(nullptr);

    // A time-out forfeits only when it says so; a forfeit notice always does.
    MatchBatch timeout = test::ServerBattle::News(model.Version + 1, "TurnTimedOut");
    timeout.Timeout = Notice(0, true);
    model.Apply(timeout);
    EXPECT_TRUE(model.IsForfeited(0));
    EXPECT_FALSE(model.IsForfeited(1));
    MatchBatch forfeit = test::ServerBattle::News(model.Version + 1, "ActionResolved");
    forfeit.Forfeit = Notice(1, true);
    model.Apply(forfeit);
    EXPECT_TRUE(model.IsForfeited(1));
}

TEST_F(MatchModelTest, RoundsResultsAndShopsUpdateThePhaseAndTheirLists) {
    auto owned = Joined();
    MatchModel& model = *owned;
    auto round = std::make_shared<RoundView>();
    round->RoundNo = 1;
    round->SetPoints = std::vector<double>{3.0, 1.0};
    MatchBatch ended = test::ServerBattle::News(model.Version + 1, "RoundEnded");
    ended.Round = round;
    ended.Phase = "shop";
    ended.ShopOpened = true;
    ended.RoundNo = 1;
    WalletView wallet;
    wallet.Seat = 1;
    wallet.Credits = 250;
    ended.Wallets = std::vector<WalletView>{wallet};
    PayoutView payout;
    payout.Seat = 1;
    payout.Total = 90;
    ended.Payouts = std::vector<PayoutView>{payout};

    MatchStep step = model.Apply(ended);
    EXPECT_TRUE(step.ShopOpened);
    EXPECT_EQ(step.Round, round);
    EXPECT_TRUE(step.HasNews());
    EXPECT_TRUE(model.IsShop());
    EXPECT_FALSE(model.IsEnded());
    ASSERT_EQ(model.Rounds.size(), 1u);
    EXPECT_EQ(model.SetPointsOf(0), 3.0);
    // Seats outside the list read as 0 points, so callers need no range check of their own.
    EXPECT_EQ(model.SetPointsOf(99), 0.0);
    EXPECT_EQ(model.SetPointsOf(-1), 0.0);
    // Wallets are found by their Seat field, not by position: seat 1's wallet is the only entry,
    // at index 0, and seat 0 gets null.
    ASSERT_NE(model.WalletOf(1), nullptr);
    EXPECT_EQ(model.WalletOf(1)->Credits, 250);
    EXPECT_EQ(model.WalletOf(0), nullptr);
    EXPECT_EQ(model.Payouts.size(), 1u);

    // A round starts from a state of its own, shown directly.
    MatchBatch started = test::ServerBattle::News(model.Version + 1, "RoundStarted");
    // Both numbers are set, and the model has to take the 2 of the starting round over the 1 of
    // the round before.
    started.RoundStartNo = 2;
    started.RoundNo = 1;
    started.Phase = "aim";
    started.RoundStartBattle = BattleStateCodec::EncodePublic(*Server.State());
    MatchStep next = model.Apply(started);
    EXPECT_EQ(next.Type, StepType::Reset);
    EXPECT_EQ(model.RoundNo, 2);
    // The server helper has played no pass and is still at version 1, while this batch is version
    // 3, so the model has to put the batch's version on the decoded state.
    EXPECT_EQ(model.Battle->Version, started.Version);
    EXPECT_FALSE(model.HashMismatch);

    auto final = std::make_shared<FinalView>();
    MatchBatch over = test::ServerBattle::News(model.Version + 1, "MatchEnded");
    // No phase is set here, unlike in the batches above; the match still has to count as ended.
    over.Result = final;
    model.Apply(over);
    EXPECT_TRUE(model.IsEnded());
    EXPECT_EQ(model.Final, final);
    EXPECT_FALSE(model.IsForfeited(-1));
}

}  // namespace
}  // namespace tarvik
