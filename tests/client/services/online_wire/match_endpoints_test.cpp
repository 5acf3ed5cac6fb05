/*
 * Checks the HTTP calls for one match against a test server: the path, header and body that go
 * out, what is retried, and how answers and failures come back. SetUp routes four endpoints to
 * canned answers, then each fixture test runs MatchHttp calls and looks at the requests the server
 * recorded. A misbehaviour laid over the routes makes the server fail. The last two tests need no
 * server and pass JSON straight to the static readers.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/net/api_exception.h"
#include "client/services/online/match/match_endpoints.h"
#include "client/services/online/online_fixture.h"
#include "core/contracts/errors.h"

namespace tarvik {
namespace {

// Passes validation for the id "a b/c" only, since the snapshot's version equals headVersion, 3,
// and the id must match the one asked for. The space and the slash in the id let a test see how
// the path is encoded.
constexpr const char* SyncBody =
    R"({"matchId":"a b/c","mapVersionId":"m","seats":[{"seat":0}],"headVersion":3,"status":"active",)"
    R"("format":"snapshot","snapshot":{"version":3,"battle":{}}})";

class MatchEndpointsTest : public test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        Http = std::make_shared<MatchHttp>(ClientOf(Match));
        // SyncAnswer is read at each request through the captured fixture, so a test can change
        // the answer after SetUp.
        Match.Route("GET", "/api/v1/matches/{id}/sync",
                    [this](const test::ServerRequest&) { return test::ServerResponse::Json(200, SyncAnswer); });
        // Wraps the received body in an object, so the receipt shows what arrived. This needs a
        // body that is itself valid JSON.
        Match.Route("POST", "/api/v1/matches/{id}/commands", [](const test::ServerRequest& r) {
            return test::ServerResponse::Json(200, R"({"echo":)" + r.Body + "}");
        });
        Match.Route("POST", "/api/v1/matches/{id}/claim-control", [](const test::ServerRequest&) {
            return test::ServerResponse::Json(200, R"({"controlEpoch":4})");
        });
        Match.Route("POST", "/api/v1/matches/{id}/ws-ticket", [](const test::ServerRequest&) {
            return test::ServerResponse::Json(200, R"({"ticket":"t-1","url":"/rt/v2"})");
        });
    }

    // The failure's kind and message, or "none".
    template <class T>
    std::string FailureOf(const Task<T>& task) {
        // Waits for the task to finish before Result is asked for, which throws if the call
        // failed. Exceptions of other types than the two caught here leave the helper and fail the
        // test.
        EXPECT_TRUE(Until([&] { return task.Done(); }));
        try {
            (void)task.Result();
        } catch (const ApiException& e) {
            return "api " + e.Code();
        } catch (const FormatError& e) {
            return std::string("format ") + e.what();
        }
        return "none";
    }

    test::TestServer Match;
    std::shared_ptr<MatchHttp> Http;
    // GoogleTest builds a new fixture object for each test, so a changed answer does not reach the
    // next one.
    std::string SyncAnswer = SyncBody;
};

TEST_F(MatchEndpointsTest, SyncEncodesTheIdAsksAfterTheVersionAndReadsTheValidatedAnswer) {
    const MatchSync sync = Await(Http->SyncAsync("a b/c", 0));
    EXPECT_EQ(sync.HeadVersion, 3);
    EXPECT_TRUE(sync.IsSnapshot());
    ASSERT_EQ(sync.Seats.size(), 1u);
    const std::optional<test::ServerRequest> request = Match.LastRequest();
    ASSERT_TRUE(request.has_value());
    // An unencoded slash would split the id into two path segments. The version is sent even when
    // it is 0.
    EXPECT_EQ(request->Target, "/api/v1/matches/a%20b%2Fc/sync?after=0");
    EXPECT_EQ(request->Header("Authorization"), "Bearer token-ann");
}

// Head 3 after version 1 needs events 2 and 3, so an empty list is incomplete. The second call
// gets the same body, but its matchId is not "another", and the header check fails before any
// counting.
TEST_F(MatchEndpointsTest, ABrokenSyncIsAFormatErrorAndServerFailuresAreNotRetried) {
    SyncAnswer = R"({"matchId":"a b/c","mapVersionId":"m","seats":[],"headVersion":3,"format":"events","events":[]})";
    EXPECT_EQ(FailureOf(Http->SyncAsync("a b/c", 1)), "format Incomplete match sync");
    EXPECT_EQ(FailureOf(Http->SyncAsync("another", 0)), "format Invalid match sync");
    Match.Misbehave(test::Misbehaviour::Answering("/api/v1/matches/", test::ServerResponse::Error(503, "BUSY")));
    // Drops the two sync requests made above, so that a count of 1 proves a single attempt.
    Match.ClearRequests();
    EXPECT_EQ(FailureOf(Http->SyncAsync("a b/c", 0)), "api BUSY");
    EXPECT_EQ(Match.RequestCount(), 1u);
}

// Percent-encoding leaves dots as they are, and URL handling resolves "." and ".." to other paths.
// Such ids are therefore refused before anything is sent, as the count of 0 shows.
TEST_F(MatchEndpointsTest, PathsRefuseIdsThatNameAnotherResource) {
    EXPECT_EQ(FailureOf(Http->SyncAsync("..", 0)), "api BAD_PATH_SEGMENT");
    EXPECT_EQ(FailureOf(Http->TicketAsync(".")), "api BAD_PATH_SEGMENT");
    EXPECT_EQ(Match.RequestCount(), 0u);
}

// The body has a space after one comma, which writing the JSON anew could lose. Comparing the raw
// text proves that it is passed through as it is.
TEST_F(MatchEndpointsTest, CommandsSendTheirBodyUnchangedOnce) {
    const std::string body = R"({"commandId":"c-1","expectedVersion":12, "command":{"type":"Move"}})";
    const JsonView receipt = Await(Http->CommandAsync("m1", body));
    EXPECT_EQ(receipt["echo"]["commandId"].Str(""), "c-1");
    EXPECT_EQ(Match.LastRequest()->Body, body);
    // Unlike claiming control, a command gets one attempt: BUSY goes straight to the caller and
    // one request is counted.
    Match.Misbehave(test::Misbehaviour::Answering("/api/v1/matches/", test::ServerResponse::Error(503, "BUSY")));
    Match.ClearRequests();
    EXPECT_EQ(FailureOf(Http->CommandAsync("m1", body)), "api BUSY");
    EXPECT_EQ(Match.RequestCount(), 1u);
}

// The last argument limits the misbehaviour to two answers. Attempts one and two get 503, the
// third reaches the route and returns epoch 4, which makes three requests.
TEST_F(MatchEndpointsTest, ClaimingControlRetriesTransientFailures) {
    Match.Misbehave(test::Misbehaviour::Answering("/api/v1/matches/", test::ServerResponse::Error(503, "BUSY"), 2));
    EXPECT_EQ(Await(Http->ClaimControlAsync("m1")), 4);
    EXPECT_EQ(Match.RequestCount("/api/v1/matches/m1/claim-control"), 3u);
    EXPECT_EQ(Match.LastRequest()->Body, "{}");
}

TEST_F(MatchEndpointsTest, TheTicketAnswerGivesTicketAndPath) {
    const SocketTicket ticket = Await(Http->TicketAsync("m1"));
    EXPECT_EQ(ticket.Ticket, "t-1");
    EXPECT_EQ(ticket.Path, "/rt/v2");
    EXPECT_EQ(Match.LastRequest()->Body, "{}");
}

// The accepted range is 0 to 2147483647, and one more is refused instead of wrapping around. Whole
// numbers written as 3.0 or as text "7" pass, while 2.5, null and a missing member fail.
TEST(MatchEndpointsReadTest, ControlEpochsMustFitASignedInt) {
    struct Case {
        const char* Body;
        std::optional<std::int32_t> Epoch;
    };
    const Case cases[] = {
        {R"({"controlEpoch":3.0})", 3},
        {R"({"controlEpoch":"7"})", 7},
        {R"({"controlEpoch":0})", 0},
        {R"({"controlEpoch":2147483647})", 2147483647},
        {R"({"controlEpoch":2147483648})", std::nullopt},
        {R"({"controlEpoch":-1})", std::nullopt},
        {R"({"controlEpoch":2.5})", std::nullopt},
        {R"({"controlEpoch":null})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([3])", std::nullopt},
    };
    for (const Case& c : cases) {
        // Stays nullopt when the reader throws, so each case ends with either an epoch and no
        // message or a message and no epoch.
        std::optional<std::int32_t> epoch;
        std::string failure;
        try {
            epoch = MatchHttp::ReadControlEpoch(JsonView::Parse(c.Body));
        } catch (const FormatError& e) {
            failure = e.what();
        }
        EXPECT_EQ(epoch, c.Epoch) << c.Body;
        EXPECT_EQ(failure, c.Epoch.has_value() ? "" : "Missing control epoch") << c.Body;
    }
}

// A null Ticket marks a case that must throw. The number 42 is taken as text, but blank text and
// an object are refused. The path is handled more mildly: a url that is missing, null or an array
// gives the default /rt/v1.
TEST(MatchEndpointsReadTest, TicketsMustHoldTextAndThePathDefaults) {
    struct Case {
        const char* Body;
        const char* Ticket;
        const char* Path;
    };
    const Case cases[] = {
        {R"({"ticket":"abc"})", "abc", "/rt/v1"},
        {R"({"ticket":"abc","url":null})", "abc", "/rt/v1"},
        {R"({"ticket":"abc","url":["x"]})", "abc", "/rt/v1"},
        {R"({"ticket":"abc","url":"/socket"})", "abc", "/socket"},
        {R"({"ticket":42})", "42", "/rt/v1"},
        {R"({"ticket":" \t "})", nullptr, nullptr},
        {R"({"ticket":""})", nullptr, nullptr},
        {R"({"ticket":{"v":1}})", nullptr, nullptr},
        {R"({})", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        try {
            const SocketTicket ticket = MatchHttp::ReadTicket(JsonView::Parse(c.Body));
            // Reached only if nothing was thrown, so a case that should have failed stops here,
            // before its null pointer is compared with a string.
            ASSERT_NE(c.Ticket, nullptr) << c.Body;
            EXPECT_EQ(ticket.Ticket, c.Ticket);
            EXPECT_EQ(ticket.Path, c.Path);
        } catch (const FormatError& e) {
            EXPECT_EQ(c.Ticket, nullptr) << c.Body;
            EXPECT_STREQ(e.what(), "Missing socket ticket");
        }
    }
}

}  // namespace
}  // namespace tarvik
