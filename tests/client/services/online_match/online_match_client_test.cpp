#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "client/net/api_error.h"
#include "client/services/online/match/match_map_loader.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/online/online_fixture.h"
#include "client/services/online/online_session.h"
#include "client/services/online/realtime/realtime_channel.h"
#include "core/maps/canonical/canonical_map.h"
#include "match_stand_in.h"

namespace tarvik {
namespace {

constexpr const char* Commands = "/api/v1/matches/match-1/commands";
constexpr const char* Sync = "/api/v1/matches/match-1/sync";

std::string MapBytes(const CompiledMap& map) {
    const std::vector<uint8_t> raw = CanonicalMap::ToBytes(map);
    return std::string(raw.begin(), raw.end());
}

class OnlineMatchClientTest : public test::OnlineTest {
protected:
    // The order matters: the match is filled before its routes are added, so no request can meet
    // it half built, and the sign-in comes last. The map loader is reset so that a map loaded by
    // an earlier test is not carried over.
    void SetUp() override {
        OnlineTest::SetUp();
        MatchMapLoader::Reset();
        Match = std::make_shared<test::MatchStandIn>();
        // The position is the seat: Ann has seat 0 and Bob seat 1. Ann's entry uses the fixture's
        // token, the one SignIn hands to the session.
        Match->Players = {{Token, "u-ann", "Ann", 0}, {"token-bob", "u-bob", "Bob", 0}};
        State->AddAccount("token-bob", "u-bob", "Bob");
        // Stored under the id that the sync answer names as mapVersionId, which is how a client
        // gets from the match to its map.
        State->AddMap("three-islands", Match->MapVersionId, MapBytes(*Match->Server.Map));
        test::AddMatchRoutes(Server, Match);
        SignIn();
    }

    /// A fresh account session, signed in as Ann.
    void SignIn() {
        Session = OnlineSession::Create(Config, std::make_shared<test::FixedTokens>(std::string(Token)));
        PlayerProfile ann;
        ann.UserId = "u-ann";
        Session->Profile = ann;
    }

    // Clients are stopped and dropped while the server is still there, and two more frames run
    // before the base class takes its part down.
    void TearDown() override {
        for (const auto& client : _clients) {
            client->Stop();
        }
        _clients.clear();
        Frames(2);
        MatchMapLoader::Reset();
        OnlineTest::TearDown();
    }

    std::shared_ptr<OnlineMatchClient> Join(bool resumed = false) {
        std::shared_ptr<OnlineMatchClient> client = OnlineMatchClient::Create(Session, Match->MatchId);
        // Subscribed before Start, so that a message sent while starting is recorded too.
        _messages.push_back(client->Message.Subscribe([this](const std::string& text) { Messages.push_back(text); }));
        client->Start(resumed);
        // Being in this list is what gets a client ticked by Until and stopped by TearDown.
        _clients.push_back(client);
        return client;
    }

    /// Stops a client and lets its owner drop it, as leaving the match does.
    void Leave(std::shared_ptr<OnlineMatchClient>& client) {
        client->Stop();
        // Both the fixture's pointer and the caller's are given up, which is why the parameter is
        // a reference. A test can then watch the client expire.
        std::erase(_clients, client);
        client.reset();
    }

    /// Runs frames, ticking every live client, until the condition holds; false after about 120 s of the
    /// game's real clock (back-off waits pass at a tenth of a second a frame).
    bool Until(const std::function<bool()>& condition) {
        // The condition is checked before each tick, so one that already holds runs no frame at
        // all.
        for (int i = 0; i < 1200; ++i) {
            if (condition()) {
                return true;
            }
            // Loops over a copy, so the loop stays valid if a callback adds or removes a client
            // during Update.
            for (const auto& client : std::vector(_clients)) {
                client->Update();
            }
            Frames(1, 0.1);
            if (AnswerBeforeEachFrame) {
                test::AnswerInFlight();
            } else {
                // A frame moves the game clock by 0.1 s but takes almost no real time, so this
                // pause gives the server a chance to answer.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        // One last look, since the final frame may have made the condition true.
        return condition();
    }
    /// The stand-in answers what is in flight before the clock moves on, for a test that times the client's own
    /// waits on the game's clock. Off, a slow answer can still be in flight while the client goes on.
    bool AnswerBeforeEachFrame = false;
    /// Runs frames for that much of the game's real clock.
    void RunFor(double seconds) {
        // For 5.0 seconds this is 50 frames: the condition is false for its first 50 calls, a
        // frame follows each of them, and the 51st call ends the wait. Until stops at 1200 frames,
        // so more than 120 s cannot be run in one call.
        int frames = static_cast<int>(seconds / 0.1);
        int i = 0;
        Until([&] { return ++i > frames; });
    }

    // The plain auto return type yields a copy, made while the lock is held, so the caller can use
    // the result afterwards. The mutex is not recursive: the function passed in must not call
    // With, ServerHash or CaughtUp.
    template <class F>
    auto With(F look) {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        return look(*Match);
    }

    /// Joined, caught up with the first snapshot, its reset taken.
    std::shared_ptr<OnlineMatchClient> Joined(bool resumed = false) {
        // Uses EXPECT because ASSERT macros need a function that returns void. Taking the reset
        // here means that the steps a test finds later come from what the test itself did.
        std::shared_ptr<OnlineMatchClient> client = Join(resumed);
        EXPECT_TRUE(Until([&] { return client->Ready() && client->QueuedSteps() > 0; }));
        MatchStep step;
        EXPECT_TRUE(client->TryDequeue(step));
        EXPECT_EQ(step.Type, StepType::Reset);
        return client;
    }

    // Says that no command is pending and that the model has the server's version. It does not say
    // that the state hashes agree or that the queued steps were taken, so tests check those
    // separately.
    bool CaughtUp(const OnlineMatchClient& client) {
        return client.Pending == nullptr && client.Model != nullptr &&
               client.Model->Version == With([](auto& m) { return m.Head(); });
    }

    [[nodiscard]] std::string ServerHash() {
        return With([](auto& m) { return StateHasher::Compute(*m.Server.State()); });
    }

    // The fault is set up after joining and before the command. `sends` counts every post: with 3,
    // the match must show one commit and two repeats, and the client two resends.
    void ExpectCommittedOnce(const std::function<void(OnlineMatchClient&)>& fault, int sends);
    // The flag chooses where the command is stuck: true lets the match commit it and loses the
    // receipt, false keeps it from reaching the match.
    void ExpectSentAgainAfterRestart(bool committedBeforeTheKill);

    std::shared_ptr<test::MatchStandIn> Match;
    std::shared_ptr<OnlineSession> Session;
    std::vector<std::string> Messages;

private:
    std::vector<std::shared_ptr<OnlineMatchClient>> _clients;
    std::vector<Subscription> _messages;
};

TEST_F(OnlineMatchClientTest, JoinsFromASnapshotAndPlaysItsOwnAndTheOpponentsTurns) {
    // Uses Join, not Joined, because the reset step is itself under test here.
    std::shared_ptr<OnlineMatchClient> client = Join();
    ASSERT_TRUE(Until([&] { return client->Ready() && client->QueuedSteps() > 0; }));
    EXPECT_EQ(client->MySeat, 0);
    EXPECT_EQ(client->SyncCount, 1);
    EXPECT_EQ(With([](auto& m) { return m.SyncAfters; }), std::vector<int64_t>{0});
    MatchStep reset;
    ASSERT_TRUE(client->TryDequeue(reset));
    EXPECT_EQ(reset.Type, StepType::Reset);
    ASSERT_NE(reset.After, nullptr);
    EXPECT_EQ(StateHasher::Compute(*reset.After), ServerHash());
    client->Update();
    EXPECT_EQ(client->Link, LinkState::Polling);

    ASSERT_TRUE(client->Submit(PassCommand(0)));
    EXPECT_FALSE(client->Submit(PassCommand(0))) << "a second command while the first is pending";
    ASSERT_TRUE(Until([&] { return CaughtUp(*client) && client->QueuedSteps() == 1; }));
    MatchStep own;
    ASSERT_TRUE(client->TryDequeue(own));
    EXPECT_EQ(own.Type, StepType::Action);
    // The battle starts at version 1, so the first command makes version 2.
    EXPECT_EQ(own.Version, 2);
    ASSERT_NE(client->OwnCommandFor(2), nullptr);
    EXPECT_EQ(client->OwnCommandFor(2)->Type(), CommandType::Pass);
    EXPECT_EQ(client->LastReceiptVersion, 2);
    // Once confirmed, the command must also be gone from the stored preferences, or a restart
    // would send it again.
    EXPECT_FALSE(Preferences::Has(PendingCommandStore::KeyOf("u-ann")));

    // The opponent's turn arrives with the next poll.
    With([](auto& m) { m.OpponentPasses(); });
    ASSERT_TRUE(Until([&] { return CaughtUp(*client); }));
    std::vector<MatchStep> steps = client->DrainSteps();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].Version, 3);
    // Version 3 was the opponent's, so no command of this client belongs to it.
    EXPECT_EQ(client->OwnCommandFor(3), nullptr);
    EXPECT_EQ(StateHasher::Compute(*client->Model->Battle), ServerHash());
    EXPECT_FALSE(client->Model->HashMismatch);
    EXPECT_TRUE(Complaints().empty()) << Complaints();
}

TEST_F(OnlineMatchClientTest, TwoClientsTakeTurnsToTheEndAndAgreeWithTheServer) {
    std::shared_ptr<OnlineMatchClient> ann = Joined();
    // Session is about to be replaced by Bob's. This pointer keeps Ann's within reach for the
    // check at the end.
    std::shared_ptr<OnlineSession> annSession = Session;
    Session = OnlineSession::Create(Config, std::make_shared<test::FixedTokens>(std::string("token-bob")));
    PlayerProfile bob;
    bob.UserId = "U-BOB";  // user ids compare ignoring letter case
    Session->Profile = bob;
    std::shared_ptr<OnlineMatchClient> rival = Joined();
    EXPECT_EQ(ann->MySeat, 0);
    EXPECT_EQ(rival->MySeat, 1);

    // The version has to reach the last receipt as well. Just after a receipt, the model can still
    // show the mover's previous turn, and Submit would refuse a command then.
    auto onTurn = [](const OnlineMatchClient& c) {
        return c.Pending == nullptr && c.Model->Battle->CurrentSeat == c.MySeat &&
               c.Model->Version >= c.LastReceiptVersion;
    };
    // Ann moves on even turns and Bob on odd ones. Five passes and a surrender take the match from
    // version 1 to 7, and the surrender on turn 5 is Bob's, which is why version 7 is his own
    // command.
    for (int turn = 0; turn < 6; ++turn) {
        OnlineMatchClient& mover = turn % 2 == 0 ? *ann : *rival;
        ASSERT_TRUE(Until([&] { return onTurn(mover); })) << turn;
        if (turn == 5) {
            ASSERT_TRUE(mover.Submit(SurrenderCommand(mover.MySeat)));
        } else {
            ASSERT_TRUE(mover.Submit(PassCommand(mover.MySeat)));
        }
    }
    ASSERT_TRUE(Until([&] { return CaughtUp(*ann) && CaughtUp(*rival); }));
    EXPECT_EQ(With([](auto& m) { return m.Committed; }), 6);
    EXPECT_TRUE(ann->Model->Battle->IsEnded());
    EXPECT_EQ(StateHasher::Compute(*ann->Model->Battle), ServerHash());
    EXPECT_EQ(StateHasher::Compute(*rival->Model->Battle), ServerHash());
    EXPECT_FALSE(ann->Model->HashMismatch || rival->Model->HashMismatch);
    EXPECT_NE(rival->OwnCommandFor(7), nullptr);
    EXPECT_EQ(ann->OwnCommandFor(7), nullptr);
    EXPECT_TRUE(annSession->SignedIn());
}

// The receipt of a committed command is lost; the resends carry the same body and are answered from it.
void OnlineMatchClientTest::ExpectCommittedOnce(const std::function<void(OnlineMatchClient&)>& fault, int sends) {
    std::shared_ptr<OnlineMatchClient> client = Joined();
    fault(*client);
    ASSERT_TRUE(client->Submit(PassCommand(0)));
    ASSERT_TRUE(Until([&] { return CaughtUp(*client); }));
    // Copied out under the lock, so the checks below work on a fixed list.
    std::vector<std::string> bodies = With([](auto& m) { return m.Bodies; });
    ASSERT_EQ(static_cast<int>(bodies.size()), sends);
    for (const std::string& body : bodies) {
        // An identical body carries the same command id, and that id is how the match recognises a
        // resend.
        EXPECT_EQ(body, bodies.front());
    }
    EXPECT_EQ(With([](auto& m) { return m.Committed; }), 1);
    EXPECT_EQ(With([](auto& m) { return m.Repeated; }), sends - 1);
    EXPECT_EQ(client->Resends, sends - 1);
    EXPECT_EQ(client->PendingFailures, 0);
    EXPECT_EQ(client->Model->Version, 2);
    EXPECT_NE(client->OwnCommandFor(2), nullptr);
}

TEST_F(OnlineMatchClientTest, ReceiptsLostOnTheWayAreResentUnchangedAndCommittedOnce) {
    // Two lost receipts make three posts: the first commits, the second finds the stored receipt
    // but loses it too, and the third gets through.
    ExpectCommittedOnce([this](OnlineMatchClient&) { With([](auto& m) { m.LoseReceipts = 2; }); }, 3);
}

TEST_F(OnlineMatchClientTest, AConfirmationDroppedOnArrivalIsResentAndCommittedOnce) {
    // Here the server's answer is good and the client discards it, so there is one resend.
    ExpectCommittedOnce([](OnlineMatchClient& c) { c.DropNextAck = true; }, 2);
    EXPECT_EQ(With([](auto& m) { return m.Bodies.size(); }), 2u);
}

TEST_F(OnlineMatchClientTest, AConnectionCutBeforeTheAnswerIsResent) {
    std::shared_ptr<OnlineMatchClient> client = Joined();
    Server.Misbehave(test::Misbehaviour::Cutting(Commands, 0, 2));
    ASSERT_TRUE(client->Submit(PassCommand(0)));
    ASSERT_TRUE(Until([&] { return CaughtUp(*client); }));
    // Two connections are cut and the third request gets through, which makes two resends.
    EXPECT_EQ(Server.RequestCount(Commands), 3u);
    EXPECT_EQ(client->Resends, 2);
    EXPECT_EQ(With([](auto& m) { return m.Committed; }), 1);
}

TEST_F(OnlineMatchClientTest, ServerErrorsForAWhileAreRetriedWithTheSameBody) {
    std::shared_ptr<OnlineMatchClient> client = Joined();
    Server.Misbehave(test::Misbehaviour::Answering(Commands, test::ServerResponse::Error(500, "INTERNAL"), 3));
    ASSERT_TRUE(client->Submit(PassCommand(0)));
    // The reconnecting state passes before the wait ends, so it is noted on every check along the
    // way.
    bool reconnecting = false;
    ASSERT_TRUE(Until([&] {
        reconnecting = reconnecting || client->Link == LinkState::Reconnecting;
        return CaughtUp(*client);
    }));
    EXPECT_TRUE(reconnecting);
    // Three errors and the request that succeeds.
    EXPECT_EQ(Server.RequestCount(Commands), 4u);
    EXPECT_EQ(client->Resends, 3);
    EXPECT_EQ(client->PendingFailures, 0);
    EXPECT_EQ(With([](auto& m) { return m.Committed; }), 1);
    // Link is looked at after one more tick, once the command has gone through.
    client->Update();
    EXPECT_NE(client->Link, LinkState::Reconnecting);
}

// The client is killed while its command is pending; the next start of the match sends it again.
void OnlineMatchClientTest::ExpectSentAgainAfterRestart(bool committedBeforeTheKill) {
    std::shared_ptr<OnlineMatchClient> client = Joined();
    // In the first case the match commits the command at once and then withholds every receipt; in
    // the second, 503 answers keep the command from being committed. The count of 1000 is far more
    // than the client uses up before it is stopped.
    if (committedBeforeTheKill) {
        With([](auto& m) { m.LoseReceipts = 1000; });
    } else {
        Server.Misbehave(
            test::Misbehaviour::Answering(Commands, test::ServerResponse::Error(503, "UNAVAILABLE"), 1000));
    }
    ASSERT_TRUE(client->Submit(PassCommand(0)));
    // Waits for a failed send, so that the command has gone out at least once before the client is
    // dropped.
    ASSERT_TRUE(Until([&] { return client->PendingFailures >= 1; }));
    // Copied now, because Leave drops the client and the pending command with it.
    std::string body = client->Pending->Body;
    Leave(client);
    Preferences::Reload();  // only what was flushed survives the kill
    ASSERT_TRUE(Preferences::Has(PendingCommandStore::KeyOf("u-ann")));
    // Both kinds of fault are lifted before the restart, so the next send can be answered.
    Server.ClearMisbehaviour();
    With([](auto& m) { m.LoseReceipts = 0; });

    std::shared_ptr<OnlineMatchClient> restarted = Join(true);
    // The receipt is waited for as well. If the command was committed before the kill, the head is
    // already 2 and the snapshot alone would bring the model there without showing that the
    // command was sent again.
    ASSERT_TRUE(Until([&] { return restarted->LastReceiptVersion == 2 && CaughtUp(*restarted); }));
    std::vector<std::string> bodies = With([](auto& m) { return m.Bodies; });
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ(bodies.back(), body);
    EXPECT_EQ(With([](auto& m) { return m.Committed; }), 1);
    EXPECT_EQ(With([](auto& m) { return m.Head(); }), 2);
    EXPECT_EQ(restarted->Resends, 0) << "the first send after a restart is no resend";
    EXPECT_FALSE(Preferences::Has(PendingCommandStore::KeyOf("u-ann")));
}

TEST_F(OnlineMatchClientTest, ACommandThatNeverReachedTheServerIsSentAfterARestart) {
    ExpectSentAgainAfterRestart(false);
}

TEST_F(OnlineMatchClientTest, ACommittedCommandWhoseReceiptWasLostIsNotAppliedTwiceAfterARestart) {
    ExpectSentAgainAfterRestart(true);
    // The first post committed the command and the client was dropped before a resend, so the one
    // repeat is the send after the restart.
    EXPECT_EQ(With([](auto& m) { return m.Repeated; }), 1);
}

TEST_F(OnlineMatchClientTest, ASecondDeviceTakingTheSeatBlocksCommandsUntilThisOneClaimsItBack) {
    std::shared_ptr<OnlineMatchClient> client = Joined();
    EXPECT_EQ(client->MyEpoch, 0);
    // Stands in for another device's claim. The client learns of it from the controlEpoch of its
    // seat in a later sync.
    With([](auto& m) { ++m.Players[0].ControlEpoch; });
    ASSERT_TRUE(Until([&] { return client->NeedsClaim; }));
    EXPECT_EQ(client->ClaimPrompts, 1);
    // The client takes over the new epoch although the seat is no longer its own; what blocks its
    // commands is NeedsClaim.
    EXPECT_EQ(client->MyEpoch, 1);
    EXPECT_EQ(Messages, std::vector<std::string>{Loc::T("error.lobby.control_taken")});
    EXPECT_FALSE(client->Submit(PassCommand(0)));

    client->ClaimControl();
    EXPECT_TRUE(client->Claiming());
    client->ClaimControl();  // one claim at a time
    ASSERT_TRUE(Until([&] { return !client->NeedsClaim; }));
    EXPECT_TRUE(client->ControlClaimed);
    // Each claim that reaches the match adds one, so 2 shows that the second ClaimControl call
    // sent nothing; two claims would have given 3.
    EXPECT_EQ(client->MyEpoch, 2);
    EXPECT_EQ(Messages.back(), Loc::T("net.match.claimed"));
    ASSERT_TRUE(client->Submit(PassCommand(0)));
    ASSERT_TRUE(Until([&] { return CaughtUp(*client); }));
    EXPECT_EQ(With([](auto& m) { return m.Committed; }), 1);
}

TEST_F(OnlineMatchClientTest, ACommandRefusedForAStaleEpochAsksForAClaimAndIsGone) {
    std::shared_ptr<OnlineMatchClient> client = Joined();
    // The other device claims between this device's last sync and its command.
    With([](auto& m) { ++m.Players[0].ControlEpoch; });
    // Accepted here because the client still believes in epoch 0. The match is already at 1 and
    // refuses the command with STALE_CONTROL.
    ASSERT_TRUE(client->Submit(PassCommand(0)));
    ASSERT_TRUE(Until([&] { return client->Pending == nullptr; }));
    EXPECT_TRUE(client->NeedsClaim);
    EXPECT_EQ(Messages.front(), Loc::T("net.match.other_device"));
    // This refusal is final: the command is dropped from storage too, and a restart will not send
    // it.
    EXPECT_FALSE(Preferences::Has(PendingCommandStore::KeyOf("u-ann")));
    EXPECT_EQ(With([](auto& m) { return m.Committed; }), 0);
}

TEST_F(OnlineMatchClientTest, AWrongStateHashLeadsToASnapshot) {
    std::shared_ptr<OnlineMatchClient> client = Joined();
    // Only the hash written into the batch is wrong. The battle itself is intact, so the snapshot
    // that follows agrees with it.
    With([](auto& m) { m.CorruptNextHash = true; });
    ASSERT_TRUE(client->Submit(PassCommand(0)));
    // CaughtUp can already hold once the disputed events are applied, so the request for a
    // snapshot is awaited too. The match records that request before answering it, hence the
    // second wait for the mismatch to clear.
    ASSERT_TRUE(Until([&] { return CaughtUp(*client) && With([](auto& m) { return m.SyncAfters.back() == 0; }); }));
    ASSERT_TRUE(Until([&] { return !client->Model->HashMismatch; }));
    std::vector<int64_t> afters = With([](auto& m) { return m.SyncAfters; });
    ASSERT_GE(afters.size(), 3u);
    EXPECT_EQ(afters[1], 1) << "the events after the receipt";
    EXPECT_EQ(afters[2], 0) << "then the snapshot";
    // The replayed step that disagreed is dropped for the snapshot's reset; only news would stay before it.
    std::vector<MatchStep> steps = client->DrainSteps();
    ASSERT_FALSE(steps.empty());
    // Written as i + 1 < size so that the last step, the reset, is left out without subtracting
    // from an unsigned size.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        EXPECT_EQ(steps[i].Type, StepType::Info) << i;
        EXPECT_EQ(steps[i].Before, nullptr) << i;
        EXPECT_EQ(steps[i].After, nullptr) << i;
    }
    EXPECT_EQ(steps.back().Type, StepType::Reset);
    EXPECT_TRUE(steps.back().Snapshot);
    EXPECT_EQ(steps.back().Version, 2);
    EXPECT_EQ(StateHasher::Compute(*client->Model->Battle), ServerHash());
}

TEST_F(OnlineMatchClientTest, ASnapshotTakingOverQueuedStepsKeepsOnlyTheirNews) {
    std::shared_ptr<OnlineMatchClient> client = Joined();
    // Two versions in one sync: a time-out the player must still see, then a state that disagrees.
    With([](auto& m) {
        // Each flag is used up by the next pass, so the time-out goes with version 2 and the wrong
        // hash with version 3. Both passes happen under one lock, so no sync can see version 2
        // alone.
        m.TimeOutNext = true;
        m.OpponentPasses();
        m.CorruptNextHash = true;
        m.OpponentPasses();
    });
    // Tells the client of version 3 directly, so it need not wait for its next poll.
    client->OnNotice(3, false);
    // The first sync's answer, the events after it, then the snapshot.
    ASSERT_TRUE(Until([&] {
        return CaughtUp(*client) && !client->Model->HashMismatch &&
               With([](auto& m) { return m.SyncAfters.size(); }) >= 3;
    }));
    // The join, then the events after version 1, then the snapshot that the wrong hash calls for.
    EXPECT_EQ(With([](auto& m) { return m.SyncAfters; }), (std::vector<int64_t>{0, 1, 0}));
    std::vector<MatchStep> steps = client->DrainSteps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].Type, StepType::Info);
    EXPECT_EQ(steps[0].Version, 2);
    EXPECT_EQ(steps[0].Kind, "ActionResolved");
    // The time-out survives as news, while the states and the action of that step are gone: the
    // reset replaces what they would have shown.
    ASSERT_NE(steps[0].Timeout, nullptr);
    EXPECT_EQ(steps[0].Timeout->Seat, 0);
    EXPECT_EQ(steps[0].Before, nullptr);
    EXPECT_EQ(steps[0].After, nullptr);
    EXPECT_EQ(steps[0].Action, nullptr);
    EXPECT_EQ(steps[1].Type, StepType::Reset);
    EXPECT_EQ(steps[1].Version, 3);
    EXPECT_TRUE(steps[1].Snapshot);
    EXPECT_FALSE(client->Model->HashMismatch);
}

TEST_F(OnlineMatchClientTest, AClaimThatFailsKeepsThePromptAndSaysWhy) {
    std::shared_ptr<OnlineMatchClient> client = Joined();
    // Raises the prompt without a reason, and no message is shown for it: the failed claim below
    // is the first entry in Messages.
    client->RequireClaim(std::nullopt);
    const std::string claim = "/api/v1/matches/match-1/claim-control";
    // The status is 200, but an epoch of -1 cannot be accepted, so the claim fails on its content.
    Server.Misbehave(
        test::Misbehaviour::Answering(claim, test::ServerResponse::Json(200, R"({"controlEpoch":-1})"), 1));
    // Counted before the claim, so that a sync caused by the answer shows up as an increase.
    std::size_t syncs = Server.RequestCount(Sync);
    client->ClaimControl();
    ASSERT_TRUE(Until([&] { return !client->Claiming(); }));
    EXPECT_TRUE(client->NeedsClaim);
    EXPECT_FALSE(client->ControlClaimed);
    EXPECT_EQ(Messages, std::vector<std::string>{Loc::F("net.match.claim_failed", Loc::T("error.network"))});
    EXPECT_TRUE(Until([&] { return Server.RequestCount(Sync) > syncs; })) << "an unreadable answer syncs";

    Server.Misbehave(test::Misbehaviour::Answering(claim, test::ServerResponse::Error(403, "NOT_YOUR_SEAT"), 1));
    client->ClaimControl();
    ASSERT_TRUE(Until([&] { return !client->Claiming(); }));
    EXPECT_TRUE(client->NeedsClaim);
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_NE(Messages[1], Messages[0]);
    // A refused claim leaves the client running: the prompt stays up and the player can try again.
    EXPECT_FALSE(client->Blocked());
}

TEST_F(OnlineMatchClientTest, FailingSyncsBackOffOneTwoAndFourSeconds) {
    Server.Misbehave(test::Misbehaviour::Answering(Sync, test::ServerResponse::Error(500, "INTERNAL"), 3));
    // The waits are measured on the game's clock. Without this, each frame spent waiting for a
    // slow answer would add 0.1 s to the result.
    AnswerBeforeEachFrame = true;
    // Joined would wait for the client to become ready and so pass over the back-off being
    // measured.
    std::shared_ptr<OnlineMatchClient> client = Join();
    ASSERT_TRUE(Until([&] { return client->SyncFailures() == 1; }));
    // The clock starts when the first failure is seen, so all three waits fall within the measured
    // time.
    double start = Time::RealSinceStartup();
    ASSERT_TRUE(Until([&] { return client->Ready(); }));
    // 1 s, 2 s and 4 s, each with up to half a second of jitter, and the frames the requests take.
    double waited = Time::RealSinceStartup() - start;
    // The waits add up to 1 + 2 + 4 = 7 s at least. Jitter can add 1.5 s, and the rest of the
    // range up to 11 s is room for the frames in which requests run.
    EXPECT_GE(waited, 7.0);
    EXPECT_LT(waited, 11.0);
    EXPECT_EQ(Server.RequestCount(Sync), 4u);
}

TEST_F(OnlineMatchClientTest, NoCommandIsAcceptedBeforeTheModelReachesTheLastReceipt) {
    std::shared_ptr<OnlineMatchClient> client = Joined();
    // Holds back the sync that follows the receipt, which leaves a gap where the receipt says 2
    // and the model is still at 1.
    Server.Misbehave(test::Misbehaviour::Slow(Sync, 0.5, 1));
    ASSERT_TRUE(client->Submit(PassCommand(0)));
    ASSERT_TRUE(Until([&] { return client->Pending == nullptr; }));
    EXPECT_EQ(client->LastReceiptVersion, 2);
    EXPECT_EQ(client->Model->Version, 1);
    // A command made now would expect version 1, which the match has already left behind.
    EXPECT_FALSE(client->Submit(PassCommand(0)));
    ASSERT_TRUE(Until([&] { return client->Model->Version == 2; }));
}

TEST_F(OnlineMatchClientTest, SyncRefusalsEndTheMatchForThisClientByStatus) {
    // Pairs a refusal's status with the sign it must leave on the client, since the cases show up
    // in different fields.
    struct Case {
        int Status;
        std::function<bool(const OnlineMatchClient&)> Expect;
    };
    const Case cases[] = {
        {404, [](const OnlineMatchClient& c) { return c.FatalError == Loc::T("error.lobby.match_missing"); }},
        {401, [](const OnlineMatchClient& c) { return c.LoginLost; }},
        {426, [](const OnlineMatchClient& c) { return c.UpgradeRequired; }},
        {400, [](const OnlineMatchClient& c) { return c.FatalError.has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Status);
        SignIn();  // a 401 signs the session out
        // Only one answer is a refusal. Another sync would be served normally, so the unchanged
        // count below shows that the client itself has stopped asking.
        Server.Misbehave(test::Misbehaviour::Answering(Sync, test::ServerResponse::Error(c.Status, "NOPE"), 1));
        std::shared_ptr<OnlineMatchClient> client = Join();
        ASSERT_TRUE(Until([&] { return client->Blocked(); }));
        EXPECT_TRUE(c.Expect(*client));
        EXPECT_FALSE(client->Submit(PassCommand(0)));
        std::size_t syncs = Server.RequestCount(Sync);
        // Even an explicit retry must not wake a blocked client; the five seconds that follow give
        // a poll time to appear.
        client->RetryNow();
        RunFor(5.0);
        EXPECT_EQ(Server.RequestCount(Sync), syncs) << "a blocked client polls no more";
        EXPECT_EQ(client->Realtime()->State(), ChannelState::Stopped);
        // Dropped before the next case, so that Until no longer ticks it and its requests cannot
        // mix with the next client's.
        Leave(client);
        Server.ClearMisbehaviour();
    }
}

TEST_F(OnlineMatchClientTest, RetryAfterBarsEverySyncUntilItHasPassed) {
    // The last argument asks the client to stay away for 30 seconds.
    test::ServerResponse busy = test::ServerResponse::Error(503, "BUSY", "30");
    Server.Misbehave(test::Misbehaviour::Answering(Sync, busy, 1));
    std::shared_ptr<OnlineMatchClient> client = Join();
    ASSERT_TRUE(Until([&] { return client->SyncFailures() == 1; }));
    client->Update();
    EXPECT_EQ(client->Link, LinkState::Reconnecting);
    std::size_t syncs = Server.RequestCount(Sync);
    // Both a manual retry and a notice of a newer version would normally cause a sync. Neither may
    // cut the wait short, and 25 s is still within the 30.
    client->RetryNow();
    client->OnNotice(5, true);
    RunFor(25.0);
    EXPECT_EQ(Server.RequestCount(Sync), syncs);
    ASSERT_TRUE(Until([&] { return client->Ready(); }));
    EXPECT_EQ(client->SyncFailures(), 0);
}

TEST_F(OnlineMatchClientTest, TheFifthUnreadableSyncInARowEndsTheMatch) {
    Server.Misbehave(test::Misbehaviour::Answering(Sync, test::ServerResponse::Json(200, "{\"headVersion\":-1}"), 5));
    std::shared_ptr<OnlineMatchClient> client = Join();
    ASSERT_TRUE(Until([&] { return client->FatalError.has_value(); }));
    // Exactly five: the client gives up on the fifth and does not ask again.
    EXPECT_EQ(Server.RequestCount(Sync), 5u);
    EXPECT_EQ(*client->FatalError, Loc::F("net.match.state_failed", std::string("FormatError")));
    EXPECT_FALSE(client->Ready());
}

TEST_F(OnlineMatchClientTest, RefusedCommandsAreGoneAndSayWhy) {
    std::shared_ptr<OnlineMatchClient> client = Joined();
    std::vector<std::pair<std::string, std::optional<std::string>>> rejected;
    Subscription onRejected =
        client->Rejected.Subscribe([&](const std::string& code, const std::optional<std::string>& detail) {
            rejected.emplace_back(code, detail);
        });

    // A code the client knows gives a message to the player and does not raise Rejected.
    Server.Misbehave(test::Misbehaviour::Answering(Commands, test::ServerResponse::Error(409, "STALE_VERSION"), 1));
    ASSERT_TRUE(client->Submit(PassCommand(0)));
    ASSERT_TRUE(Until([&] { return client->Pending == nullptr; }));
    EXPECT_EQ(Messages, std::vector<std::string>{Loc::T("error.lobby.stale")});

    test::ServerResponse odd =
        test::ServerResponse::Json(409, R"({"code":"SEAT_ASLEEP","details":{"detail":"wake it first"}})");
    // A code it does not know goes to Rejected along with the server's detail, and adds nothing to
    // Messages.
    Server.Misbehave(test::Misbehaviour::Answering(Commands, odd, 1));
    // The client may not take a new command straight after a refusal, so Submit is tried every
    // frame. Until stops at the first success, so one command is submitted.
    ASSERT_TRUE(Until([&] { return client->Submit(PassCommand(0)); }));
    ASSERT_TRUE(Until([&] { return client->Pending == nullptr; }));
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0].first, "SEAT_ASLEEP");
    EXPECT_EQ(rejected[0].second, "wake it first");

    // A command that comes between the server's phases (a round's result still on show) is refused quietly: the
    // client syncs to learn the phase, and the player sees no error.
    Server.Misbehave(test::Misbehaviour::Answering(Commands, test::ServerResponse::Error(409, "WRONG_PHASE"), 1));
    ASSERT_TRUE(Until([&] { return client->Submit(PassCommand(0)); }));
    // Counted after the submit, so the increase awaited below comes after the command went out.
    const std::size_t syncs = Server.RequestCount(Sync);
    ASSERT_TRUE(Until([&] { return client->Pending == nullptr; }));
    EXPECT_TRUE(Until([&] { return Server.RequestCount(Sync) > syncs; }));
    // Still the single message and the single rejection from the first two refusals.
    EXPECT_EQ(Messages.size(), 1u);
    EXPECT_EQ(rejected.size(), 1u);
    EXPECT_FALSE(client->FatalError.has_value());
    EXPECT_EQ(With([](auto& m) { return m.Committed; }), 0);
    EXPECT_FALSE(Preferences::Has(PendingCommandStore::KeyOf("u-ann")));
}

TEST_F(OnlineMatchClientTest, AReceiptThatConfirmsNothingIsRetried) {
    std::shared_ptr<OnlineMatchClient> client = Joined();
    // The match commits the command but calls it "pending" in the receipt, so the client cannot
    // take it as confirmed.
    With([](auto& m) { m.BadReceipts = 1; });
    ASSERT_TRUE(client->Submit(PassCommand(0)));
    // One bad receipt is retried; the resend is answered from the committed receipt.
    ASSERT_TRUE(Until([&] { return CaughtUp(*client); }));
    EXPECT_EQ(client->Resends, 1);
}

TEST_F(OnlineMatchClientTest, TheFifthReceiptInARowThatConfirmsNothingEndsTheMatchButKeepsTheCommand) {
    std::shared_ptr<OnlineMatchClient> client = Joined();
    // Says "committed", but with another command's id and no accepted version, so it confirms
    // nothing for this command.
    test::ServerResponse pending = test::ServerResponse::Json(200, R"({"commandId":"x","result":"committed"})");
    Server.Misbehave(test::Misbehaviour::Answering(Commands, pending, 1000));
    ASSERT_TRUE(client->Submit(PassCommand(0)));
    ASSERT_TRUE(Until([&] { return client->FatalError.has_value(); }));
    EXPECT_EQ(Server.RequestCount(Commands), 5u);
    EXPECT_EQ(*client->FatalError, Loc::F("net.match.state_failed", std::string("FormatError")));
    // The client cannot tell whether the command was applied, so it keeps it, in memory and in
    // storage, for a later start to send again.
    EXPECT_NE(client->Pending, nullptr);
    EXPECT_TRUE(Preferences::Has(PendingCommandStore::KeyOf("u-ann")));
}

TEST_F(OnlineMatchClientTest, NoticesSyncOnlyForVersionsTheModelLacks) {
    std::shared_ptr<OnlineMatchClient> client = Joined();
    std::size_t syncs = Server.RequestCount(Sync);
    // The model is already at version 1, so this notice brings nothing new. It is still remembered
    // as the highest one seen.
    client->OnNotice(1, false);
    Frames(3);
    EXPECT_EQ(Server.RequestCount(Sync), syncs);
    EXPECT_EQ(client->HighestNotice, 1);

    With([](auto& m) { m.OpponentPasses(); });
    client->OnNotice(2, false);
    ASSERT_TRUE(Until([&] { return client->Model->Version == 2; }));
    EXPECT_EQ(Server.RequestCount(Sync), syncs + 1);
}

TEST_F(OnlineMatchClientTest, SecondsUntilAServerTimeAllowsForTheClockOffset) {
    // Created but not started: the calculation needs no match, and no requests run alongside it.
    std::shared_ptr<OnlineMatchClient> client = OnlineMatchClient::Create(Session, "match-1");
    Time::SetUtcMillis(1'800'000'000'000);
    client->ServerOffsetSeconds = 5.0;
    // The target is 60 s ahead of the fixed clock, and the offset of 5 s leaves 55.
    EXPECT_DOUBLE_EQ(client->SecondsUntil(UtcFromMillis(1'800'000'060'000)), 55.0);
    // A missing time gives NaN, which a caller must test for, since every ordered comparison with
    // it is false.
    EXPECT_TRUE(std::isnan(client->SecondsUntil(std::nullopt)));
    // Ends the fixed time, so that it does not carry over into other tests.
    Time::SetUtcMillis(std::nullopt);
}

TEST_F(OnlineMatchClientTest, AClientDroppedRightAfterStopWithRequestsInFlightEndsQuietly) {
    // Delays the first sync so that it is still unanswered when the client is dropped.
    Server.Misbehave(test::Misbehaviour::Slow(Sync, 0.3, 1));
    std::shared_ptr<OnlineMatchClient> client = Join();
    ASSERT_TRUE(Until([&] { return Server.RequestCount(Sync) == 1; }));
    // A weak pointer watches the client without keeping it alive. Leave gives up the two owning
    // pointers held here, so it expires once any work in flight has let go of it too.
    std::weak_ptr<OnlineMatchClient> alive = client;
    Leave(client);
    ASSERT_TRUE(Until([&] { return alive.expired(); }));
    // The session belongs to the fixture and must come through the client's end with its profile
    // intact.
    EXPECT_FALSE(Session->Profile->UserId->empty());
}

}  // namespace
}  // namespace tarvik
