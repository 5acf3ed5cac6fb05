/*
 * Runs a LobbySession against the test server through opening, joining, creating, leaving,
 * starting and polling. SetUp registers one map, one public room and two past matches, signs in
 * and records each announced match in Announced. A test sets the server's answer with On, calls
 * the session, waits with Idle until the operation ends, and then checks phase, status text and
 * requests sent. Polls are separate from these operations: they are started by Update once enough
 * time has passed, and tests wait for their effects with Until. Many tests let an answer hang or
 * arrive late to make an operation and a poll overlap.
 */
#include <gtest/gtest.h>

#include "client/match/maps/map_catalog.h"
#include "client/net/api_error.h"
#include "client/services/online/rooms/lobby_session.h"
#include "core/maps/canonical/canonical_map.h"
#include "core/maps/compiled_map.h"
#include "rooms_fixture.h"

namespace tarvik {
namespace {

constexpr const char* IslandsVersion = "0f8fad5b-d9cb-469f-a165-70867728950e";
const std::string AnnSeat = R"({"seat":0,"userId":"u-ann","nickname":"Ann"})";
const std::string BobSeat = R"({"seat":1,"userId":"u-bob","nickname":"Bob"})";

std::string CanonicalBytes() {
    const std::shared_ptr<const CompiledMap> map = MapCatalog::Compile(MapCatalog::Find("three-islands").get());
    const std::vector<uint8_t> raw = CanonicalMap::ToBytes(*map);
    return std::string(raw.begin(), raw.end());
}

// Both arguments are pasted in as raw JSON, so pass null bare and an id with its quotes.
std::string Me(const std::string& room, const std::string& match) {
    return R"({"user":{"id":"u-ann","activeRoomId":)" + room + R"(,"activeMatchId":)" + match + "}}";
}

class LobbySessionTest : public test::RoomsTest {
protected:
    void SetUp() override {
        RoomsTest::SetUp();
        State->AddMap("three-islands", IslandsVersion, CanonicalBytes());
        On("GET /api/v1/rooms", 200, R"({"rooms":[{"roomId":"p-1","hostNickname":"Cy"}]})");
        On("GET /api/v1/me/matches?limit=10", 200, R"({"matches":[{"matchId":"m-0"},{"matchId":"m-00"}]})");
        // The answers above are in place before the sign-in, and the lobby is created from the
        // session that is signed in here.
        SignIn();
        Lobby = LobbySession::Create(Session);
        // Collects the match id and whether the match was resumed. The callback holds this
        // fixture, so the subscription must not outlive it.
        _ready = Lobby->MatchReady().Subscribe(
            [this](std::string id, bool resumed) { Announced.emplace_back(std::move(id), resumed); });
    }
    void TearDown() override {
        // Torn down in reverse: first the callback into the fixture, then the lobby that uses the
        // session, then the fixture's own parts.
        _ready.Reset();
        Lobby.reset();
        RoomsTest::TearDown();
    }

    bool Idle() {
        // Busy covers operations and not polls, so an idle lobby may still have a poll on its way.
        return Until([&] { return !Lobby->Busy; });
    }

    /// Joins room r-1 by code, seated as the answer says.
    void Enter(const std::string& seats, const std::string& extra = "") {
        On("POST /api/v1/rooms/join", 200, test::RoomJson("r-1", seats, extra, R"("seat":0)"));
        Lobby->Join("ABCD2345", std::nullopt);
        // A failed ASSERT leaves this helper alone; the calling test goes on.
        ASSERT_TRUE(Idle());
        ASSERT_EQ(Lobby->Phase, LobbyPhase::Room) << Lobby->Status.Text();
    }

    /// Lets real time pass in one step and runs the timer.
    void Wait(double seconds) {
        Frames(1, seconds);
        Lobby->Update();
    }

    std::size_t Sent(const std::string& method, const std::string& target) { return RequestsTo(method, target).size(); }

    std::shared_ptr<LobbySession> Lobby;
    std::vector<std::pair<std::string, bool>> Announced;

private:
    Subscription _ready;
};

TEST_F(LobbySessionTest, OpeningWithoutActiveRoomStartsTheListAndLoadsMapsAndHistory) {
    Lobby->Open(false);
    EXPECT_TRUE(Lobby->Busy);
    EXPECT_EQ(Lobby->BusyLabel.Text(), Loc::T("net.lobby.label.resume"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Lobby->Phase, LobbyPhase::Lobby);
    ASSERT_EQ(Lobby->Maps.size(), 1u);
    EXPECT_TRUE(Lobby->Maps[0]->Ready());
    EXPECT_EQ(Lobby->History.size(), 2u);
    // The two numbers are the maps and the past matches: one and two here.
    EXPECT_EQ(Lobby->Status.Text(), Loc::F("net.lobby.summary", 1, 2));
    EXPECT_FALSE(Lobby->ActiveMatchId.has_value());
    // The room list is not part of the opening and may arrive after Busy has ended.
    ASSERT_TRUE(Until([&] { return Lobby->PublicRoomsAvailable; }));
    ASSERT_EQ(Lobby->PublicRooms.size(), 1u);
    EXPECT_EQ(Lobby->PublicRooms[0].HostNickname, "Cy");
    // The list started by the opening is next polled 5 s later.
    Lobby->Update();
    // Three seconds must not trigger a poll, and the two below make up the five. Settle gives a
    // request sent too early the time to show up.
    Wait(3.0);
    Settle(0.2);
    EXPECT_EQ(Sent("GET", "/api/v1/rooms"), 1u);
    Wait(2.0);
    EXPECT_TRUE(Until([&] { return Sent("GET", "/api/v1/rooms") == 2; }));
    EXPECT_TRUE(Announced.empty());
}

TEST_F(LobbySessionTest, AFailedHistoryNeverFailsAnOpeningButAFailedMapListDoes) {
    On("GET /api/v1/me/matches?limit=10", 500, R"({"code":"BOOM"})");
    Lobby->Open(false);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Lobby->Maps.size(), 1u);
    EXPECT_TRUE(Lobby->History.empty());
    EXPECT_EQ(Lobby->Status.Text(), Loc::F("net.lobby.summary", 1, 0));
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "[Online] lobby.history ApiException http=500"));

    Server.Misbehave(test::Misbehaviour::Answering("/api/v1/maps", test::ServerResponse::Error(404, "NO_MAPS")));
    // The history now answers with one match, so an empty History below shows that a good answer
    // was held back because the map list failed.
    On("GET /api/v1/me/matches?limit=10", 200, R"({"matches":[{"matchId":"m-0"}]})");
    Lobby->Open(false);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Lobby->Status.Text(),
              Loc::F("net.status.failed", Loc::T("net.lobby.label.resume"), "NO_MAPS (HTTP 404)"));
    EXPECT_EQ(Lobby->Maps.size(), 1u) << "the previous list stays";
    EXPECT_TRUE(Lobby->History.empty()) << "nothing is assigned when a load failed";
}

TEST_F(LobbySessionTest, OpeningWithAnActiveMatchResumesItOnlyWhenAsked) {
    On("GET /api/v1/me", 200, Me("null", R"("m-7")"));
    Lobby->Open(true);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Announced, (std::vector<std::pair<std::string, bool>>{{"m-7", true}}));
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("net.lobby.rejoining"));
    EXPECT_EQ(Lobby->ActiveMatchId, "m-7");
    // Resuming skips the lobby's own loads: no maps, no history and no room list.
    EXPECT_TRUE(Lobby->Maps.empty());
    EXPECT_EQ(Sent("GET", "/api/v1/me/matches?limit=10"), 0u);
    EXPECT_EQ(Sent("GET", "/api/v1/rooms"), 0u);

    Announced.clear();
    Lobby->BackToLobby(std::nullopt);
    // Without the wish to resume, the match is still remembered in ActiveMatchId but not
    // announced, and the lobby loads as usual.
    Lobby->Open(false);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Announced.empty());
    EXPECT_EQ(Lobby->ActiveMatchId, "m-7");
    EXPECT_EQ(Lobby->Maps.size(), 1u);
    EXPECT_EQ(Lobby->Status.Text(), Loc::F("net.lobby.summary", 1, 2));
    EXPECT_EQ(Sent("GET", "/api/v1/rooms"), 1u);
}

TEST_F(LobbySessionTest, OpeningWithAnActiveRoomReentersIt) {
    On("GET /api/v1/me", 200, Me(R"("r-1")", "null"));
    On("GET /api/v1/rooms/r-1", 200, test::RoomJson("r-1", AnnSeat));
    Lobby->Open(false);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Lobby->Phase, LobbyPhase::Room);
    ASSERT_NE(Lobby->Room, nullptr);
    EXPECT_EQ(Lobby->Room->RoomId, "r-1");
    // This answer carries no invite code, unlike the one that creates a private room.
    EXPECT_FALSE(Lobby->InviteCode.has_value());
    EXPECT_TRUE(Lobby->IsHost());
    ASSERT_NE(Lobby->MySeat(), nullptr);
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("net.lobby.back_in_room"));
    EXPECT_EQ(Lobby->Maps.size(), 1u);
    EXPECT_EQ(Lobby->History.size(), 2u);
    EXPECT_EQ(Sent("GET", "/api/v1/rooms"), 0u);

    // A room whose match already exists goes straight to the match.
    Lobby->BackToLobby(std::nullopt);
    // Emptied so that the check below can tell whether the opening loaded the maps again.
    Lobby->Maps.clear();
    On("GET /api/v1/rooms/r-1", 200, test::RoomJson("r-1", AnnSeat, R"("matchId":"m-3")"));
    Lobby->Open(false);
    ASSERT_TRUE(Idle());
    // The flag is false: the match was found through its room and not resumed from the account.
    EXPECT_EQ(Announced, (std::vector<std::pair<std::string, bool>>{{"m-3", false}}));
    EXPECT_NE(Lobby->Status.Text(), Loc::T("net.lobby.back_in_room"));
    EXPECT_TRUE(Lobby->Maps.empty());

    // Whoever takes the match may send the lobby back at once; the opening still ends there.
    Subscription back = Lobby->MatchReady().Subscribe(
        [this](const std::string&, bool) { Lobby->BackToLobby(LocMessage::Plain("gone")); });
    // Going back also forgets which match was announced, so m-3 is announced a second time and the
    // count becomes 2.
    Lobby->BackToLobby(std::nullopt);
    Lobby->Open(false);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Announced.size(), 2u);
    // The text set inside the callback survives, so the opening writes no status of its own after
    // the announcement.
    EXPECT_EQ(Lobby->Status.Text(), "gone");
    EXPECT_TRUE(Lobby->Maps.empty());
}

TEST_F(LobbySessionTest, TheBusyRunnerDropsRequestsAndNamesEveryEnding) {
    // A history request that never answers keeps the session busy for the calls that follow.
    Server.Misbehave(test::Misbehaviour::Hanging("/api/v1/me/matches"));
    Lobby->RefreshHistory();
    ASSERT_TRUE(Lobby->Busy);
    Lobby->Notice(LocMessage::Plain("hello"));
    Lobby->Join("ABCD2345", std::nullopt);
    EXPECT_EQ(Lobby->BusyLabel.Text(), Loc::T("net.lobby.label.history"));
    // Neither the notice nor the join left a trace: the status is still empty and the label still
    // names the history.
    EXPECT_EQ(Lobby->Status.Text(), "");
    Lobby->Cancel();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Lobby->Status.Text(), Loc::F("net.status.canceled", Loc::T("net.lobby.label.history")));
    EXPECT_EQ(Sent("POST", "/api/v1/rooms/join"), 0u);
    Server.ClearMisbehaviour();

    struct Case {
        std::string Answer;
        std::string Status;
    };
    const std::string join = Loc::T("net.lobby.label.join");
    // Codes known to the lobby get its own text; an unknown one is shown as the bare code with its
    // HTTP status.
    const std::vector<Case> cases = {
        {R"({"code":"ROOM_FULL"})", Loc::F("net.status.failed", join, Loc::T("error.lobby.room_full"))},
        {R"({"code":"ROOM_PASSWORD_INVALID"})", Loc::F("net.status.failed", join, Loc::T("online.password_incorrect"))},
        {R"({"code":"SOMETHING_ELSE"})", Loc::F("net.status.failed", join, "SOMETHING_ELSE (HTTP 409)")},
    };
    for (const Case& c : cases) {
        On("POST /api/v1/rooms/join", 409, c.Answer);
        Lobby->Join("ABCD2345", std::nullopt);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Lobby->Status.Text(), c.Status);
    }
    // A successful answer whose room lacks its members can't be read. That ending has a status
    // text of its own, with the error's type name, and the session does not enter the room.
    On("POST /api/v1/rooms/join", 200, R"({"room":{"roomId":"r-1"}})");
    Lobby->Join("ABCD2345", std::nullopt);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Lobby->Status.Text(), Loc::F("net.status.error", join, "FormatError"));
    EXPECT_EQ(Lobby->Phase, LobbyPhase::Lobby);
}

TEST_F(LobbySessionTest, InviteCodesAreNormalisedAndAShortOneSendsNothing) {
    // Blanks, tabs and dashes are dropped and letters are raised to upper case.
    EXPECT_EQ(LobbySession::NormalizeCode("  abcd-23 45\t"), "ABCD2345");
    EXPECT_EQ(LobbySession::NormalizeCode(""), "");
    // This normalises to ABCD234, seven characters where a code has eight, and is refused without
    // a request.
    Lobby->Join(" abc-d23 4 ", std::nullopt);
    EXPECT_FALSE(Lobby->Busy);
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("net.lobby.enter_code"));
    EXPECT_EQ(Server.RequestCount("/api/v1/rooms/join"), 0u);

    On("POST /api/v1/rooms/join", 200, test::RoomJson("r-1", AnnSeat + "," + BobSeat, "", R"("seat":1)"));
    Lobby->Join("abcd-23 45", std::string("pw"));
    ASSERT_TRUE(Idle());
    const auto join = Server.LastRequest("/api/v1/rooms/join");
    ASSERT_TRUE(join.has_value());
    EXPECT_EQ(join->Json()["code"].Str(""), "ABCD2345");
    EXPECT_EQ(join->Json()["password"].Str(""), "pw");
    // Seats count from 0 on the wire and from 1 on the screen, so seat 1 reads as 2.
    EXPECT_EQ(Lobby->Status.Text(), Loc::F("net.lobby.seated", 2));
    EXPECT_EQ(Lobby->Phase, LobbyPhase::Room);
}

TEST_F(LobbySessionTest, APublicRoomIsJoinedByItsId) {
    // A missing id and an empty one are both ignored.
    Lobby->JoinPublic(std::nullopt);
    Lobby->JoinPublic(std::string());
    EXPECT_FALSE(Lobby->Busy);
    // The id is escaped in the path, so the blank becomes %20, while RoomId keeps it as it is.
    On("POST /api/v1/rooms/p%201/join", 200, test::RoomJson("p 1", BobSeat + "," + AnnSeat, "", R"("seat":1)"));
    Lobby->JoinPublic(std::string("p 1"));
    EXPECT_EQ(Lobby->BusyLabel.Text(), Loc::T("net.lobby.label.join"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Lobby->Status.Text(), Loc::F("net.lobby.seated", 2));
    ASSERT_NE(Lobby->Room, nullptr);
    EXPECT_EQ(Lobby->Room->RoomId, "p 1");
    EXPECT_EQ(Sent("POST", "/api/v1/rooms/p%201/join"), 1u);
}

TEST_F(LobbySessionTest, ARepeatedCreationKeepsItsIdempotencyKeyUntilItSucceeds) {
    CreateRoomOptions options;
    options.RulesetId = "rs";
    options.Password = "secret";
    On("POST /api/v1/rooms", 409, R"({"code":"ROOM_OPTIONS_INVALID"})");
    // Gathers the key of each creation request in the order sent, with an empty string where the
    // header is absent.
    auto keys = [&] {
        std::vector<std::string> all;
        for (const test::ServerRequest& r : RequestsTo("POST", "/api/v1/rooms")) {
            all.push_back(r.Header("Idempotency-Key").value_or(""));
        }
        return all;
    };
    Lobby->Create(options);
    ASSERT_TRUE(Idle());
    Lobby->Create(options);
    ASSERT_TRUE(Idle());
    std::vector<std::string> sent = keys();
    ASSERT_EQ(sent.size(), 2u);
    // The same options after a failure are the same creation. With the same key the server can
    // recognise the repeat instead of opening a second room.
    EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [&](const std::string& k) { return k == sent[0]; }));
    const std::string first = sent[0];

    CreateRoomOptions changed = options;
    // Other options make it another creation, so the key must change even though nothing has
    // succeeded yet.
    changed.MaxPlayers = 3;
    Server.ClearRequests();
    Lobby->Create(changed);
    ASSERT_TRUE(Idle());
    sent = keys();
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(sent[0], first);
    const std::string second = sent[0];

    On("POST /api/v1/rooms", 201,
       test::RoomJson("r-9", AnnSeat, R"("options":{"publicRoom":false})", R"("inviteCode":"WXYZ2345","seat":0)"));
    Server.ClearRequests();
    Lobby->Create(changed);
    ASSERT_TRUE(Idle());
    // The creation that succeeds still uses the key of its failed attempt, in a single request.
    EXPECT_EQ(keys(), (std::vector<std::string>{second}));
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("online.private_created")) << "entering as the creator is no change of host";
    EXPECT_EQ(Lobby->InviteCode, "WXYZ2345");
    EXPECT_EQ(Lobby->Phase, LobbyPhase::Room);

    Lobby->BackToLobby(std::nullopt);
    Server.ClearRequests();
    // The options are unchanged, but the success above has used up the key.
    Lobby->Create(changed);
    ASSERT_TRUE(Idle());
    EXPECT_NE(keys(), (std::vector<std::string>{second})) << "a new room gets a new key";
}

TEST_F(LobbySessionTest, CreatingNeedsARulesetAndIsIgnoredWhileBusy) {
    // The default options name no ruleset, so the call ends in a status text without becoming
    // busy.
    Lobby->Create(CreateRoomOptions{});
    EXPECT_FALSE(Lobby->Busy);
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("net.lobby.server_update_needed"));

    On("POST /api/v1/rooms", 201, test::RoomJson("r-9", AnnSeat, R"("options":{"publicRoom":true})"));
    Server.Misbehave(test::Misbehaviour::Hanging("/api/v1/me/matches"));
    Lobby->RefreshHistory();
    CreateRoomOptions options;
    options.RulesetId = "rs";
    // Dropped and not queued: the label stays, and no creation is sent after the cancellation
    // either.
    Lobby->Create(options);
    EXPECT_EQ(Lobby->BusyLabel.Text(), Loc::T("net.lobby.label.history"));
    Lobby->Cancel();
    ASSERT_TRUE(Idle());
    Server.ClearMisbehaviour();
    EXPECT_EQ(Server.RequestCount("/api/v1/rooms"), 0u);
    Lobby->Create(options);
    ASSERT_TRUE(Idle());
    // A public room gets the plain text, and with no invite code in the answer there is none to
    // show.
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("net.lobby.created"));
    EXPECT_FALSE(Lobby->InviteCode.has_value());
}

TEST_F(LobbySessionTest, RoomCallsApplyTheAnswerAndDoNothingOutsideARoom) {
    // With no room to act on, these four calls neither become busy nor send anything.
    Lobby->SetReady(true);
    Lobby->SetTeam(1);
    Lobby->Start();
    Lobby->Leave();
    EXPECT_FALSE(Lobby->Busy);
    EXPECT_EQ(Server.RequestCount("/api/v1/rooms/"), 0u);

    Enter(AnnSeat + "," + BobSeat, R"("mode":"Teams","teamCount":2)");
    On("PUT /api/v1/rooms/r-1/ready", 200,
       test::RoomJson("r-1", R"({"seat":0,"userId":"u-ann","ready":true},)" + BobSeat));
    Lobby->SetReady(true);
    EXPECT_EQ(Lobby->BusyLabel.Text(), Loc::T("net.lobby.label.ready"));
    ASSERT_TRUE(Idle());
    ASSERT_NE(Lobby->MySeat(), nullptr);
    EXPECT_TRUE(Lobby->MySeat()->Ready);
    // The answer replaces the room held by the session, so it has to contain Ann's seat for MySeat
    // to find it.
    On("PUT /api/v1/rooms/r-1/team", 200, test::RoomJson("r-1", R"({"seat":0,"userId":"u-ann","team":1})"));
    Lobby->SetTeam(1);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Lobby->MySeat()->Team, 1);
    EXPECT_EQ(Server.LastRequest("/api/v1/rooms/r-1/team")->Body, R"({"team":1})");

    On("POST /api/v1/rooms/r-1/start", 200, R"({"matchId":"m-5"})");
    Lobby->Start();
    ASSERT_TRUE(Idle());
    // The match id comes straight from the answer to the start, without waiting for a poll.
    EXPECT_EQ(Announced, (std::vector<std::pair<std::string, bool>>{{"m-5", false}}));
    EXPECT_EQ(Lobby->Phase, LobbyPhase::Room) << "the session stays in its room while the match runs";

    // Leaving is answered with 204 and no body, so success must not depend on JSON.
    On("POST /api/v1/rooms/r-1/leave", 204, "");
    Lobby->Leave();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Lobby->Phase, LobbyPhase::Lobby);
    EXPECT_EQ(Lobby->Room, nullptr);
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("net.lobby.left"));
}

TEST_F(LobbySessionTest, LeavingWithTheSignInLostStillReturnsToTheLobby) {
    Enter(AnnSeat);
    // The 401 also ends the sign-in. The session could no longer act in the room, so it goes back
    // to the lobby and still reports the failure.
    On("POST /api/v1/rooms/r-1/leave", 401, R"({"code":"SESSION_EXPIRED"})");
    Lobby->Leave();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Lobby->Phase, LobbyPhase::Lobby);
    EXPECT_EQ(Lobby->Room, nullptr);
    EXPECT_EQ(Lobby->Status.Text(),
              Loc::F("net.status.failed", Loc::T("net.lobby.label.leave"), Loc::T("error.session_expired")));
    EXPECT_FALSE(Session->SignedIn());

    // Any other failure keeps the player in the room, to try again.
    Session->SignInWithTokens();
    ASSERT_TRUE(Until([&] { return !Session->Busy; }));
    Enter(AnnSeat);
    On("POST /api/v1/rooms/r-1/leave", 409, R"({"code":"ROOM_PLAYING"})");
    Lobby->Leave();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Lobby->Phase, LobbyPhase::Room);
    EXPECT_EQ(Lobby->Status.Text(),
              Loc::F("net.status.failed", Loc::T("net.lobby.label.leave"), Loc::T("error.lobby.cant_leave")));
}

TEST_F(LobbySessionTest, TheRoomIsPolledEveryTwoSecondsAndItsAnswersApplied) {
    // Bob is named as host, so Ann sits in the room without being its host.
    Enter(BobSeat + "," + AnnSeat, R"("hostUserId":"u-bob")");
    EXPECT_FALSE(Lobby->IsHost());
    On("GET /api/v1/rooms/r-1", 200, test::RoomJson("r-1", AnnSeat));
    // One second is too early, and the next one completes the two-second interval.
    Wait(1.0);
    EXPECT_EQ(Sent("GET", "/api/v1/rooms/r-1"), 0u);
    Wait(1.0);
    // RoomPolls counts applied answers, so waiting on it makes sure that the new view is in place.
    ASSERT_TRUE(Until([&] { return Lobby->RoomPolls == 1; }));
    EXPECT_TRUE(Lobby->IsHost());
    // The poll's view makes Ann the host, and that change is announced in the status.
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("net.lobby.now_host"));
    EXPECT_EQ(Lobby->Room->Seats.size(), 1u);

    // The same match id in every view is announced once; after returning to the lobby it is announced again.
    On("GET /api/v1/rooms/r-1", 200, test::RoomJson("r-1", AnnSeat, R"("matchId":"m-1")"));
    // Both polls bring the same match id, which must be announced by the first of them alone.
    for (int poll = 2; poll <= 3; ++poll) {
        Wait(2.0);
        ASSERT_TRUE(Until([&] { return Lobby->RoomPolls == poll; }));
    }
    EXPECT_EQ(Announced, (std::vector<std::pair<std::string, bool>>{{"m-1", false}}));
    Lobby->BackToLobby(LocMessage::Plain("back"));
    EXPECT_EQ(Lobby->Status.Text(), "back");
    // Here the id comes with the answer to the join and is announced again, since going back to
    // the lobby forgot it.
    Enter(AnnSeat, R"("matchId":"m-1")");
    EXPECT_EQ(Announced.size(), 2u);
}

TEST_F(LobbySessionTest, AClosedRoomReturnsToTheLobbyAndARetryDelayPostponesThePoll) {
    Enter(AnnSeat);
    // The third argument is the delay in seconds that the server asks for before the next try.
    On("GET /api/v1/rooms/r-1", [](const test::ServerRequest&) {
        test::ServerResponse busy = test::ServerResponse::Error(503, "BUSY", "30");
        return busy;
    });
    Wait(2.0);
    ASSERT_TRUE(Until([&] { return Lobby->Status.Text() != Loc::F("net.lobby.seated", 1); })) << Lobby->Status.Text();
    EXPECT_EQ(Lobby->Status.Text(), Loc::F("net.lobby.poll_failed", "BUSY (HTTP 503)"));
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "[Online] room.poll ApiException http=503"));
    const std::size_t polls = Sent("GET", "/api/v1/rooms/r-1");
    // These waits add up to 27 s, short of the 30 s asked for; the 4 s further down bring it to
    // 31.
    Wait(2.0);
    Wait(25.0);
    EXPECT_EQ(Sent("GET", "/api/v1/rooms/r-1"), polls) << "the server asked for 30 s";
    Wait(4.0);
    ASSERT_TRUE(Until([&] { return Sent("GET", "/api/v1/rooms/r-1") == polls + 1; }));

    // Lets the second 503 arrive before the answer is changed. It asks for 30 s again, hence the
    // 31 s below.
    Settle(0.3);
    On("GET /api/v1/rooms/r-1", 404, R"({"code":"ROOM_NOT_FOUND"})");
    Wait(31.0);
    ASSERT_TRUE(Until([&] { return Lobby->Phase == LobbyPhase::Lobby; }));
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("error.lobby.room_closed"));
    EXPECT_EQ(Lobby->Room, nullptr);
    // Back in the lobby, the next Update asks for the room list at once, without the usual 5 s.
    const std::size_t lists = Sent("GET", "/api/v1/rooms");
    Lobby->Update();
    ASSERT_TRUE(Until([&] { return Sent("GET", "/api/v1/rooms") == lists + 1; }));
}

TEST_F(LobbySessionTest, PollAnswersForAnotherRoomOrRacingAnOperationAreDropped) {
    Enter(AnnSeat);
    // The delay keeps the poll's answer under way while the player leaves the room.
    Server.Misbehave(test::Misbehaviour::Slow("/api/v1/rooms/r-1", 0.3));
    On("GET /api/v1/rooms/r-1", 200, test::RoomJson("r-1", AnnSeat + "," + BobSeat));
    On("POST /api/v1/rooms/r-1/leave", 204, "");
    Wait(2.0);
    ASSERT_TRUE(Until([&] { return Sent("GET", "/api/v1/rooms/r-1") == 1; }));
    Lobby->Leave();
    ASSERT_TRUE(Idle());
    // Gives the late answer time to arrive. It shows Ann and Bob in r-1, and applying it would
    // bring back the room just left.
    Settle();
    EXPECT_EQ(Lobby->RoomPolls, 0);
    EXPECT_EQ(Lobby->Room, nullptr);
    EXPECT_EQ(Lobby->Status.Text(), Loc::T("net.lobby.left"));

    // A failing poll while an operation runs says nothing.
    Enter(AnnSeat);
    Server.ClearMisbehaviour();
    // Set again after the clearing, so that the failing poll is slow too and arrives when the
    // history request is running.
    Server.Misbehave(test::Misbehaviour::Slow("/api/v1/rooms/r-1", 0.3));
    On("GET /api/v1/rooms/r-1", 500, R"({"code":"BOOM"})");
    Server.Misbehave(test::Misbehaviour::Hanging("/api/v1/me/matches"));
    Wait(2.0);
    // The count includes the poll from the first half of the test.
    ASSERT_TRUE(Until([&] { return Sent("GET", "/api/v1/rooms/r-1") == 2; }));
    Lobby->RefreshHistory();
    Settle();
    // The status still shows the join: the poll's 500 came during an operation and left no text.
    EXPECT_EQ(Lobby->Status.Text(), Loc::F("net.lobby.seated", 1));
    Lobby->Cancel();
    ASSERT_TRUE(Idle());
}

TEST_F(LobbySessionTest, TheListPollKeepsTheLastListWhenItFailsAndIgnoresAnswersInARoom) {
    // The first Update asks for the list without any waiting.
    Lobby->Update();
    ASSERT_TRUE(Until([&] { return Lobby->PublicRoomsAvailable; }));
    On("GET /api/v1/rooms", 500, R"({"code":"BOOM"})");
    Wait(5.0);
    ASSERT_TRUE(Until([&] { return !Lobby->PublicRoomsAvailable; }));
    // A failure clears the flag but not the list, so the room already known stays visible.
    EXPECT_EQ(Lobby->PublicRooms.size(), 1u);
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "[Online] lobby.rooms ApiException http=500"));

    On("GET /api/v1/rooms", 200, R"({"rooms":[]})");
    Server.Misbehave(test::Misbehaviour::Slow("/api/v1/rooms", 0.3));
    // Asks for a new list without waiting 5 s; the Update after it sends the request, and the room
    // is entered before the slow answer is back.
    Lobby->RefreshRooms();
    Lobby->Update();
    Enter(AnnSeat);
    Settle();
    // The late answer holds no rooms, so applying it would have emptied the list and set the flag
    // again.
    EXPECT_EQ(Lobby->PublicRooms.size(), 1u) << "an answer arriving in a room is dropped";
    EXPECT_FALSE(Lobby->PublicRoomsAvailable);
}

TEST(LobbyDescribeTest, KnownCodesHaveLobbyTextsAndOthersTheClientsText) {
    // The HTTP status is 409 for each of them, so the code alone picks the text.
    const std::vector<std::pair<const char*, const char*>> known = {
        {"ROOM_PASSWORD_INVALID", "online.password_incorrect"},
        {"MAINTENANCE", "error.maintenance"},
        {"UPGRADE_REQUIRED", "error.client_outdated"},
        {"ROOM_PASSWORD_REQUIRED", "online.password_requirements"},
        {"HOST_ONLY", "error.lobby.host_only"},
    };
    for (const auto& [code, key] : known) {
        EXPECT_EQ(LobbySession::Describe(ApiError::Local(409, code)), Loc::T(key));
    }
    // The code ROOM_FULL in lower case is not recognised and falls back to the error's own
    // description.
    const ApiError other = ApiError::Local(500, "room_full");
    EXPECT_EQ(LobbySession::Describe(other), other.Describe()) << "codes compare exactly";
}

}  // namespace
}  // namespace tarvik
