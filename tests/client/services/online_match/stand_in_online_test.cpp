/*
 * Plays matches between the real match client and an in-process server, then compares the battle
 * state of both sides. The fixture publishes one compiled map, opens a session for the user u-ann
 * and fills a two-seat room with a bot. Both tests wait through Play, which updates the client,
 * discards its steps and runs frames until a condition holds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/match/maps/map_catalog.h"
#include "client/net/api_call.h"
#include "client/net/api_client.h"
#include "client/services/online/match/match_map_loader.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/online/online_fixture.h"
#include "client/services/online/online_session.h"
#include "client/services/online/realtime/realtime_channel.h"
#include "core/battle/codec/state_hasher.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/maps/canonical/canonical_map.h"
#include "server/online_routes.h"

namespace tarvik {
namespace {

// SetUp publishes the map under this id and StartWithBot asks for it by the same id, so both must
// use this constant.
constexpr const char* MapVersion = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* RulesetGuid = "6f1f1a52-0c59-4e1b-9d5b-3a2b9f0c7e11";

// The match client against the full online stand-in: a room filled by its automated opponent, the real realtime
// socket, and the faults online play must survive.
class StandInOnlineTest : public test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        MatchMapLoader::Reset();
        const std::shared_ptr<const CompiledMap> map = MapCatalog::Compile(MapCatalog::Find("three-islands").get());
        const std::vector<uint8_t> bytes = CanonicalMap::ToBytes(*map);
        State->AddMap("three-islands", MapVersion, std::string(bytes.begin(), bytes.end()));
        Online = std::make_unique<test::OnlineStandIn>(Server, State, false);
        Online->With([](test::OnlineServerState& s) {
            s.BotThinkSeconds = 0.0;
            s.PresentSeconds = 0.0;
            s.PaceReplays = false;
            s.ResultsSeconds = 0.0;
        });
        Session = OnlineSession::Create(Config, std::make_shared<test::FixedTokens>(std::string(Token)));
        PlayerProfile ann;
        // The tests repeat this id to claim control from another device and to look up the stored
        // command, so a change here must be made there too.
        ann.UserId = "u-ann";
        Session->Profile = ann;
    }
    void TearDown() override {
        // Match is null when a test failed before creating it. The client stops first, then two
        // frames run while the server still exists, and after them the server goes.
        if (Match != nullptr) {
            Match->Stop();
            Match.reset();
        }
        Frames(2);
        Online.reset();
        MatchMapLoader::Reset();
        OnlineTest::TearDown();
    }

    /// Ann's two-seat room, the other seat taken by the automated opponent; the match id.
    std::string StartWithBot() {
        ApiCall call = ApiCall::Json(
            "POST", "/api/v1/rooms",
            std::string("{\"mapVersionId\":\"") + MapVersion + "\",\"rulesetId\":\"" + RulesetGuid +
                "\",\"roundLimit\":1,\"mode\":\"FreeForAll\",\"maxPlayers\":2,\"weather\":\"off\",\"publicRoom\":false,"
                "\"password\":\"\",\"autoStartWhenFull\":true,\"spawnMode\":\"random\"}");
        call.Headers.Set("Idempotency-Key", "key-1");
        std::shared_ptr<ApiClient> api = Client();
        JsonView created = Await(api->SendJsonAsync(std::move(call)));
        // With maxPlayers 2 and autoStartWhenFull, one seated bot fills the room and starts the
        // match whose id is read next. A failed EXPECT does not leave the function; the callers
        // assert that the id is not empty.
        EXPECT_GT(Online->SeatBots(created["inviteCode"].Str("")), 0);
        return Online->MatchOfRoom(created["room"]["roomId"].Str(""));
    }

    // Returns whether done held within 3000 passes. Each pass sleeps 2 ms, so giving up takes at
    // least 6 s; done is checked once more after the last pass.
    bool Play(const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            if (done()) {
                return true;
            }
            Match->Update();
            // Sampled on each pass because the link may be live again by the time done holds.
            SawReconnecting = SawReconnecting || Match->Link == LinkState::Reconnecting;
            MatchStep step;
            while (Match->TryDequeue(step)) {
            }
            Frames(1, 0.05);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // True when a command can be submitted and the model is current. The version check matters
    // after an accepted command: with a receipt for version 5 and a model still at 4, the old
    // battle could still name Ann's seat, and a second command would go out for the same turn.
    [[nodiscard]] bool MyTurn() const {
        return Match->Ready() && Match->Pending == nullptr && Match->Model->Battle != nullptr &&
               !Match->Model->Battle->IsEnded() && Match->Model->Battle->CurrentSeat == Match->MySeat &&
               Match->Model->Version >= Match->LastReceiptVersion && !Match->NeedsClaim;
    }

    std::unique_ptr<test::OnlineStandIn> Online;
    std::shared_ptr<OnlineSession> Session;
    std::shared_ptr<OnlineMatchClient> Match;
    bool SawReconnecting = false;
};

TEST_F(StandInOnlineTest, EveryFaultOfOnlinePlayIsSurvivedAndTheMatchEndsOnTheServersHash) {
    std::string matchId = StartWithBot();
    ASSERT_FALSE(matchId.empty());
    Match = OnlineMatchClient::Create(Session, matchId);
    Match->Start(false);
    ASSERT_TRUE(Play([&] { return Match->Ready() && Match->Link == LinkState::Live; }));

    // One fault on each of Ann's turns, then she surrenders.
    const std::vector<std::function<void()>> faults = {
        [&] { Online->LoseNextReceipt(); },
        [&] { Online->FailMatchRequests(3, matchId); },
        [&] { Online->DropSockets(0, matchId); },
        [&] { Online->CorruptNextStateHash(matchId); },
        [&] {
            Online->ClaimFromOtherDevice(matchId, "u-ann");
            ASSERT_TRUE(Play([&] { return Match->NeedsClaim; }));
            Match->ClaimControl();
            ASSERT_TRUE(Play([&] { return !Match->NeedsClaim; }));
        },
    };
    int submitted = 0;
    for (const auto& fault : faults) {
        // submitted equals the index of the fault, so a failure that prints 2 points to the
        // dropped sockets.
        ASSERT_TRUE(Play([&] { return MyTurn(); })) << submitted;
        fault();
        // The turn is awaited again because a fault may disturb the client at once. A lost receipt
        // shows its effect later, in the next pass of the loop, where MyTurn needs Pending to be
        // null.
        ASSERT_TRUE(Play([&] { return MyTurn(); })) << submitted;
        ASSERT_TRUE(Match->Submit(PassCommand(Match->MySeat)));
        ++submitted;
    }
    ASSERT_TRUE(Play([&] { return MyTurn(); }));
    ASSERT_TRUE(Match->Submit(SurrenderCommand(Match->MySeat)));
    // The hashes below describe the same position only once the client has reached the server's
    // head version.
    ASSERT_TRUE(Play([&] {
        return Match->Pending == nullptr && Match->Model->Version == Online->HeadVersion(matchId) &&
               Match->Model->IsEnded();
    }));
    EXPECT_EQ(StateHasher::Compute(*Match->Model->Battle), Online->StateHash(matchId));
    EXPECT_FALSE(Match->Model->HashMismatch);
    EXPECT_TRUE(SawReconnecting);
    EXPECT_GE(Match->Realtime()->Drops(), 1);
    EXPECT_TRUE(Match->ControlClaimed);
    EXPECT_EQ(Match->ClaimPrompts, 1);
    EXPECT_FALSE(Match->Blocked());

    // Every command of Ann's was applied exactly once: six of the versions are hers, and the server committed
    // each command id once, answering the resend of the lost receipt from it.
    int own = 0;
    for (int64_t v = 1; v <= Match->Model->Version; ++v) {
        own += Match->OwnCommandFor(v) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(own, submitted + 1);
    Online->With([&](test::OnlineServerState& s) {
        const test::StandInMatch& m = s.Matches.at(matchId);
        EXPECT_GE(m.Repeated, 1);
        EXPECT_EQ(static_cast<std::size_t>(m.Committed), m.Receipts.size());
    });
}

TEST_F(StandInOnlineTest, AClientKilledWithItsCommandHeldIsNotAppliedTwiceAfterARestart) {
    std::string matchId = StartWithBot();
    ASSERT_FALSE(matchId.empty());
    Match = OnlineMatchClient::Create(Session, matchId);
    Match->Start(false);
    ASSERT_TRUE(Play([&] { return MyTurn(); }));
    Online->HoldNextCommands(1, true, matchId);
    int64_t before = Match->Model->Version;
    ASSERT_TRUE(Match->Submit(PassCommand(Match->MySeat)));
    // Watches the server's head and not the client's model, because the answer to this command is
    // held back from the client.
    ASSERT_TRUE(Play([&] { return Online->HeadVersion(matchId) > before; })) << "the server committed it";
    Match->Stop();
    Match.reset();
    Preferences::Reload();
    ASSERT_TRUE(Preferences::Has(PendingCommandStore::KeyOf("u-ann")));

    Match = OnlineMatchClient::Create(Session, matchId);
    Match->Start(true);
    ASSERT_TRUE(Play([&] { return Match->LastReceiptVersion == before + 1; }));
    // The new client gets its receipt without counting a resend, while the server counts one
    // repeat below: it recognised the command and did not commit it again.
    EXPECT_EQ(Match->Resends, 0);
    EXPECT_FALSE(Preferences::Has(PendingCommandStore::KeyOf("u-ann")));
    ASSERT_TRUE(Play([&] { return Match->Model->Version == Online->HeadVersion(matchId); }));
    EXPECT_EQ(StateHasher::Compute(*Match->Model->Battle), Online->StateHash(matchId));
    Online->With([&](test::OnlineServerState& s) {
        const test::StandInMatch& m = s.Matches.at(matchId);
        EXPECT_EQ(m.Repeated, 1);
        EXPECT_EQ(static_cast<std::size_t>(m.Committed), m.Receipts.size());
    });
}

}  // namespace
}  // namespace tarvik
