#include <gtest/gtest.h>

#include "client/match/maps/map_catalog.h"
#include "client/services/online/game_api.h"
#include "client/services/online/rooms/lobby_session.h"
#include "core/maps/canonical/canonical_map.h"
#include "core/maps/compiled_map.h"
#include "rooms_fixture.h"
#include "server/online_routes.h"

namespace tarvik {
namespace {

// The lobby against the stand-in server's own rooms and its automated opponent.
class LobbyStandInTest : public test::RoomsTest {
protected:
    // Set in the constructor so that it is already false when SetUp calls RoomsTest::SetUp.
    LobbyStandInTest() { OwnRoutes = false; }

    void SetUp() override {
        RoomsTest::SetUp();
        const std::shared_ptr<const CompiledMap> map = MapCatalog::Compile(MapCatalog::Find("three-islands").get());
        const std::vector<uint8_t> raw = CanonicalMap::ToBytes(*map);
        // Building the string from an iterator range keeps zero bytes inside the canonical form,
        // where a C string would stop at the first.
        State->AddMap("three-islands", "0f8fad5b-d9cb-469f-a165-70867728950e", std::string(raw.begin(), raw.end()));
        StandIn = std::make_unique<test::OnlineStandIn>(Server, State, false);
        SignIn();
        Lobby = LobbySession::Create(Session);
        // Subscribed before Open, so a match announced while opening is recorded too. The lambda
        // holds this, which is why TearDown resets the subscription first.
        _ready = Lobby->MatchReady().Subscribe([this](std::string id, bool) { Announced.push_back(std::move(id)); });
        Lobby->Open(false);
        ASSERT_TRUE(Until([&] { return !Lobby->Busy; }));
        // Options and the next line index Maps[0], so a wrong size must end the test here.
        ASSERT_EQ(Lobby->Maps.size(), 1u) << Lobby->Status.Text();
        ASSERT_TRUE(Lobby->Maps[0]->Ready());
    }
    void TearDown() override {
        _ready.Reset();
        Lobby.reset();
        RoomsTest::TearDown();
        StandIn.reset();
    }

    // Two seats mean that the host and one bot fill the room. Valid only after SetUp has loaded
    // the maps.
    CreateRoomOptions Options(bool autoStart) const {
        CreateRoomOptions o;
        o.MapVersionId = Lobby->Maps[0]->Info.VersionId;
        o.RulesetId = Session->Api->DefaultRulesetId;
        o.MaxPlayers = 2;
        o.AutoStartWhenFull = autoStart;
        return o;
    }

    /// Runs the lobby's timer until a match is announced.
    bool MatchAnnounced() {
        // Update runs inside the condition, so each check also advances the session's timer.
        // Announced is not cleared, so an earlier id would satisfy a later call.
        return Until([&] {
            Lobby->Update();
            return !Announced.empty();
        });
    }

    std::unique_ptr<test::OnlineStandIn> StandIn;
    std::shared_ptr<LobbySession> Lobby;
    std::vector<std::string> Announced;

private:
    Subscription _ready;
};

TEST_F(LobbyStandInTest, ARoomThatStartsWhenFullAnnouncesItsMatchThroughThePoll) {
    Lobby->Create(Options(true));
    ASSERT_TRUE(Until([&] { return !Lobby->Busy; }));
    ASSERT_EQ(Lobby->Phase, LobbyPhase::Room) << Lobby->Status.Text();
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("online.private_created"));
    ASSERT_TRUE(Lobby->InviteCode.has_value());
    EXPECT_EQ(Lobby->InviteCode->size(), LobbySession::InviteCodeLength);
    EXPECT_TRUE(Lobby->IsHost());
    // One of the two seats is the host's, so exactly one bot fits, and the room starts without a
    // call to Start.
    ASSERT_EQ(StandIn->SeatBots(*Lobby->InviteCode), 1);
    ASSERT_TRUE(MatchAnnounced());
    // Comparing the whole vector also rules out a second announcement.
    EXPECT_EQ(Announced, std::vector<std::string>{StandIn->MatchOfRoom(Lobby->Room->RoomId)});
    EXPECT_GE(Lobby->RoomPolls, 1);
    EXPECT_EQ(Complaints(), "");
}

TEST_F(LobbyStandInTest, TheHostStartsWhenEveryoneIsReady) {
    Lobby->Create(Options(false));
    ASSERT_TRUE(Until([&] { return !Lobby->Busy; }));
    ASSERT_EQ(StandIn->SeatBots(*Lobby->InviteCode), 1);
    // The host is not ready yet, so this start is refused; Busy still clears, and the refusal
    // shows only in Status.
    Lobby->Start();
    ASSERT_TRUE(Until([&] { return !Lobby->Busy; }));
    EXPECT_EQ(Lobby->Status.Text(),
              Loc::F("net.status.failed", Loc::T("net.lobby.label.start"), Loc::T("error.lobby.not_ready")));
    Lobby->SetReady(true);
    ASSERT_TRUE(Until([&] { return !Lobby->Busy; }));
    ASSERT_TRUE(Lobby->Room->AllReady()) << Lobby->Status.Text();
    EXPECT_EQ(Lobby->Room->Seats.size(), 2u);
    Lobby->Start();
    ASSERT_TRUE(Until([&] { return !Lobby->Busy; }));
    // The test never calls Update here: the announcement has arrived by the time Start is no
    // longer busy.
    ASSERT_EQ(Announced.size(), 1u) << Lobby->Status.Text();
    EXPECT_EQ(Announced[0], StandIn->MatchOfRoom(Lobby->Room->RoomId));
    EXPECT_EQ(Complaints(), "");
}

TEST_F(LobbyStandInTest, LeavingAWaitingRoomAndReopeningFindsNoActiveRoom) {
    Lobby->Create(Options(false));
    ASSERT_TRUE(Until([&] { return !Lobby->Busy; }));
    Lobby->Leave();
    ASSERT_TRUE(Until([&] { return !Lobby->Busy; }));
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("net.lobby.left"));
    // Reopens the same session that SetUp opened; ending in the Lobby phase shows that the room
    // left behind is not resumed.
    Lobby->Open(false);
    ASSERT_TRUE(Until([&] { return !Lobby->Busy; }));
    EXPECT_EQ(Lobby->Phase, LobbyPhase::Lobby);
    EXPECT_EQ(Lobby->Status.Text(), Loc::F("net.lobby.summary", 1, 0));
    EXPECT_EQ(Complaints(), "");
}

}  // namespace
}  // namespace tarvik
