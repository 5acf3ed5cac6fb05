/*
 * Checks RoomApi in both directions: what its calls send, and what it makes of answers and
 * failures. Tests register canned answers with On, run the calls through Await or Failure, then
 * look at the results and at the requests that Server recorded. Retries become visible by counting
 * those requests.
 */
#include <gtest/gtest.h>

#include "client/net/api_client.h"
#include "client/net/api_exception.h"
#include "client/services/online/rooms/room_api.h"
#include "core/contracts/errors.h"
#include "rooms_fixture.h"

namespace tarvik {
namespace {

// A bare run of JSON members with no braces and no trailing comma, so it fits after the code
// member or alone between braces. Bodies are compared as text, so the order of the flags matters
// as well as their values.
const std::string JoinFlags =
    R"("supportsBurial":true,"supportsDrillOnly":true,"supportsDisasterInteractions":true,)"
    R"("supportsTidalWave":true,"supportsLandslideFlow":true,"supportsThreeCellShells":true,)"
    R"("supportsFireTrail":true,"supportsDeepCavity":true,"supportsMoleBurrow":true,)"
    R"("supportsDisasterBalance":true,"supportsShieldShell":true,"supportsProjectileWind":true)";

// Drops the result so that calls with different result types fit one std::function type. The task
// is taken by value: the coroutine's frame then owns it until the await ends, while a reference
// could dangle once the calling lambda returns. Exceptions still pass through to the caller.
template <class T>
Task<> Discard(Task<T> task) {
    (void)co_await task;
}

class RoomApiTest : public test::RoomsTest {
protected:
    void SetUp() override {
        RoomsTest::SetUp();
        Rooms = std::make_unique<RoomApi>(ApiClient::Create(Config.ApiBase(), ApiAuthMode::Bearer,
                                                            std::make_shared<test::FixedTokens>(std::string(Token))));
    }

    // Turns the outcome into one comparable string: the code of an ApiException, the text of a
    // FormatError, or empty on success. Comparing with "" therefore asserts that the call
    // succeeded. Other exceptions are not caught and fail the test.
    template <class T>
    std::string Failure(const Task<T>& task) {
        try {
            (void)Await(task);
        } catch (const ApiException& e) {
            return e.Code();
        } catch (const FormatError& e) {
            return e.what();
        }
        return "";
    }

    std::unique_ptr<RoomApi> Rooms;
};

TEST_F(RoomApiTest, EachCallSendsItsMethodPathAndBody) {
    // The id holds a slash and a question mark on purpose. Unescaped, they would split the path
    // and begin a query; the routes below expect %2F and %3F, so "r/1?" travels as "r%2F1%3F".
    const std::string room = test::RoomJson("r/1?", "");
    On("POST /api/v1/rooms", 201, test::RoomJson("r/1?", "", "", R"("inviteCode":"ABCD2345","seat":0)"));
    On("POST /api/v1/rooms/join", 200, room);
    On("POST /api/v1/rooms/r%2F1%3F/join", 200, room);
    On("GET /api/v1/rooms/r%2F1%3F", 200, room);
    On("PUT /api/v1/rooms/r%2F1%3F/ready", 200, room);
    On("PUT /api/v1/rooms/r%2F1%3F/team", 200, room);
    On("POST /api/v1/rooms/r%2F1%3F/leave", 204, "");
    On("POST /api/v1/rooms/r%2F1%3F/start", 200, R"({"matchId":"m-1"})");
    On("GET /api/v1/me/matches?limit=10", 200, R"({"matches":[{"matchId":"m-0"}]})");

    CreateRoomOptions options;
    options.RulesetId = "rs";
    const RoomEntry created = Await(Rooms->CreateAsync(options, "key-1", {}));
    EXPECT_EQ(created.InviteCode, "ABCD2345");
    EXPECT_EQ(created.Room.RoomId, "r/1?");
    (void)Await(Rooms->JoinAsync("ABCD2345", std::string("pw"), {}));
    (void)Await(Rooms->JoinAsync("ABCD2345", std::string(""), {}));
    (void)Await(Rooms->JoinAsync("ABCD2345", {}));
    (void)Await(Rooms->JoinPublicAsync("r/1?", {}));
    (void)Await(Rooms->GetAsync("r/1?", {}));
    (void)Await(Rooms->ReadyAsync("r/1?", true, {}));
    (void)Await(Rooms->TeamAsync("r/1?", 3, {}));
    Await(Rooms->LeaveAsync("r/1?", {}));
    EXPECT_EQ(Await(Rooms->StartAsync("r/1?", {})), "m-1");
    EXPECT_EQ(Await(Rooms->HistoryAsync(10, {}, false)).size(), 1u);

    const std::vector<test::ServerRequest> sent = Server.Requests();
    std::vector<std::string> lines;
    for (const test::ServerRequest& r : sent) {
        // Requests to other targets are left out of the comparison. A request without a body still
        // gets the separator, hence the trailing space in the expected GET lines.
        if (r.Target.starts_with("/api/v1/rooms") || r.Target.starts_with("/api/v1/me")) {
            lines.push_back(r.Method + " " + r.Target + " " + r.Body);
        }
    }
    // Listed in call order. Of the three joins by code, only the one with "pw" carries a password
    // member; an empty password and an omitted one give the same body.
    const std::vector<std::string> expected = {
        "POST /api/v1/rooms " + options.ToJson(),
        R"(POST /api/v1/rooms/join {"code":"ABCD2345",)" + JoinFlags + R"(,"password":"pw"})",
        R"(POST /api/v1/rooms/join {"code":"ABCD2345",)" + JoinFlags + "}",
        R"(POST /api/v1/rooms/join {"code":"ABCD2345",)" + JoinFlags + "}",
        "POST /api/v1/rooms/r%2F1%3F/join {" + JoinFlags + "}",
        "GET /api/v1/rooms/r%2F1%3F ",
        R"(PUT /api/v1/rooms/r%2F1%3F/ready {"ready":true})",
        R"(PUT /api/v1/rooms/r%2F1%3F/team {"team":3})",
        "POST /api/v1/rooms/r%2F1%3F/leave {}",
        "POST /api/v1/rooms/r%2F1%3F/start {}",
        "GET /api/v1/me/matches?limit=10 ",
    };
    EXPECT_EQ(lines, expected);
    // Read from the unfiltered list, so the creation has to be the very first request the server
    // recorded.
    EXPECT_EQ(sent.front().Header("Idempotency-Key"), "key-1");
    EXPECT_EQ(sent.front().Bearer(), Token);
}

// Percent-encoding does not help with these two ids: dots are unreserved in URLs, and a path
// ending in "rooms/.." resolves to the parent of rooms. The count of zero shows that the refusal
// comes before anything is sent.
TEST_F(RoomApiTest, ARoomIdThatWouldNameAnotherResourceIsRefused) {
    for (const char* id : {".", ".."}) {
        EXPECT_EQ(Failure(Rooms->GetAsync(id, {})), "BAD_PATH_SEGMENT");
        EXPECT_EQ(Failure(Rooms->LeaveAsync(id, {})), "BAD_PATH_SEGMENT");
    }
    EXPECT_EQ(Server.RequestCount("/api/v1/rooms"), 0u);
}

TEST_F(RoomApiTest, OnlyTheRetriedCallsRepeatATransientFailure) {
    const std::string room = test::RoomJson("r-1", "");
    On("PUT /api/v1/rooms/r-1/ready", 200, room);
    On("GET /api/v1/rooms/r-1", 200, room);
    On("GET /api/v1/me/matches?limit=5", 200, R"({"matches":[]})");
    struct Case {
        const char* Prefix;
        // A function rather than a ready task, so each call is created only after its case has set
        // up the failure.
        std::function<Task<>()> Call;
        bool Retried;
    };
    RoomApi* rooms = Rooms.get();
    // History appears twice because its last argument decides whether it retries; the other two
    // calls have a fixed behaviour.
    const std::vector<Case> cases = {
        {"/api/v1/rooms/r-1/ready", [rooms] { return Discard(rooms->ReadyAsync("r-1", false, {})); }, true},
        {"/api/v1/rooms/r-1", [rooms] { return Discard(rooms->GetAsync("r-1", {})); }, false},
        {"/api/v1/me/matches", [rooms] { return Discard(rooms->HistoryAsync(5, {}, true)); }, true},
        {"/api/v1/me/matches", [rooms] { return Discard(rooms->HistoryAsync(5, {}, false)); }, false},
    };
    for (const Case& c : cases) {
        // Both history cases count the same path. Without this, the last would see the two
        // requests of the case before it plus its own, three instead of one.
        Server.ClearRequests();
        Server.Misbehave(test::Misbehaviour::Answering(c.Prefix, test::ServerResponse::Error(503, "BUSY")));
        // The 503 meets the first request only. A retried call sends a second one, gets the canned
        // 200 and ends with ""; a call without retry stops after one request with "BUSY".
        EXPECT_EQ(Failure(c.Call()), c.Retried ? "" : "BUSY") << c.Prefix;
        EXPECT_EQ(Server.RequestCount(c.Prefix), c.Retried ? 2u : 1u) << c.Prefix;
        Server.ClearMisbehaviour();
    }
}

// Room list, room view and match start reject an answer of the wrong shape, each with its own
// text. An empty match id counts as missing.
TEST_F(RoomApiTest, ShapeFailuresOfTheAnswersHaveTheirTexts) {
    On("GET /api/v1/rooms", 200, R"({"items":[]})");
    On("GET /api/v1/rooms/r-1", 200, "");
    On("POST /api/v1/rooms/r-1/start", 200, R"({"matchId":""})");
    On("GET /api/v1/me/matches?limit=10", 200, "not json");
    EXPECT_EQ(Failure(Rooms->PublicRoomsAsync({})), "Incomplete room list");
    EXPECT_EQ(Failure(Rooms->GetAsync("r-1", {})), "Incomplete room view");
    EXPECT_EQ(Failure(Rooms->StartAsync("r-1", {})), "Missing match id");
    // History is lenient where the calls above are strict: a body that is not JSON gives an empty
    // list instead of a failure.
    EXPECT_TRUE(Await(Rooms->HistoryAsync(10, {}, false)).empty());
    // An empty body here means no active room and no active match, not an error.
    On("GET /api/v1/me", 200, "");
    const ActiveState none = Await(Rooms->ActiveAsync({}));
    EXPECT_FALSE(none.RoomId.has_value());
    EXPECT_FALSE(none.MatchId.has_value());
    // This test registers no answer for the join, so the failure arrives as an error code rather
    // than a shape text.
    EXPECT_EQ(Failure(Rooms->JoinAsync("ABCD2345", {})), "NOT_FOUND");
}

}  // namespace
}  // namespace tarvik
