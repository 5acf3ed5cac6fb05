/*
 * Drives ApiClient from building a request to the final outcome, against a local test server or a
 * raw peer that breaks the protocol. A test shapes an ApiCall, arranges a route or a misbehaviour,
 * and runs frames until the task ends in an HttpResult or an ApiError. Next to the outcome it
 * checks how many requests arrived and which events were raised, which tells a local refusal from
 * a single send and from a retry. Global headers, the language and the upgrade event are shared by
 * all clients, so the fixture resets the first two around each test.
 */
#include "client/net/api_client.h"

#include <chrono>

#include "client/net/api_exception.h"
#include "client/net/api_path.h"
#include "client/net/http_send.h"
#include "client/net/i_access_token_source.h"
#include "client/ui/loc/loc.h"
#include "server/test_server.h"
#include "support/network_test.h"
#include "support/raw_peer.h"
#include "support/resident_memory.h"

namespace tarvik {
namespace {

using test::Misbehaviour;
using test::ServerRequest;
using test::ServerResponse;
using test::TestServer;

/// A token source that answers at once: `Current` normally, `Fresh` when a refresh is forced.
class FakeTokens : public IAccessTokenSource {
public:
    Task<std::optional<std::string>> GetAccessTokenAsync(bool forceRefresh, CancelToken) override {
        // The conditional yields the counter itself, so the increment lands on the one for the
        // kind of request made.
        ++(forceRefresh ? Forced : Cached);
        return Tasks::FromResult(forceRefresh ? Fresh : Current);
    }
    // Empty unless a test fills it, which stands for a player who is not logged in.
    std::optional<std::string> Current;
    std::optional<std::string> Fresh;
    int Cached = 0;
    int Forced = 0;
};

// Counts the events clients raise. The handlers capture this object's address, so it must stay
// where it is while subscribed. The subscriptions are the last member and are therefore destroyed
// first, before the counters they write to.
struct Events {
    int LoginRequired = 0;
    int Forbidden = 0;
    int Conflict = 0;
    int Upgrade = 0;
    std::optional<ApiError> LastUpgrade;
    std::vector<Subscription> Subscriptions;

    void Watch(ApiClient& client) {
        Subscriptions.push_back(client.LoginRequired().Subscribe([this](const ApiError&) { ++LoginRequired; }));
        Subscriptions.push_back(client.Forbidden().Subscribe([this](const ApiError&) { ++Forbidden; }));
        Subscriptions.push_back(client.Conflict().Subscribe([this](const ApiError&) { ++Conflict; }));
        // This event belongs to the class and not to one client, so watching two clients would
        // count a single upgrade answer twice. A test that checks the upgrade count should watch
        // one client.
        Subscriptions.push_back(ApiClient::UpgradeRequired().Subscribe([this](const ApiError& error) {
            ++Upgrade;
            LastUpgrade = error;
        }));
    }
    // Zero here means that none of the four events was raised, which the tests use for failures
    // that should stay with the caller.
    [[nodiscard]] int Total() const { return LoginRequired + Forbidden + Conflict + Upgrade; }
};

class ApiClientTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        Loc::ResetForTests();
        // Fixes the language, so the texts compared below do not depend on the machine's own.
        Loc::SetLanguage(GameLanguage::En, false);
        ApiClient::GlobalHeaders().Clear();
        Server.Route("*", "/api/v1/ok",
                     [](const ServerRequest&) { return ServerResponse::Json(200, R"({"ok":true})"); });
    }
    void TearDown() override {
        ApiClient::GlobalHeaders().Clear();
        Loc::ResetForTests();
        NetworkTest::TearDown();
    }

    std::shared_ptr<ApiClient> Client(ApiAuthMode mode = ApiAuthMode::None) {
        // The trailing slash is deliberate input: call paths begin with a slash too, and the
        // client has to join the two with just one.
        auto client = ApiClient::Create(Server.Origin() + "/", mode, Tokens);
        Seen.Watch(*client);
        return client;
    }

    /// Runs the call to its end: the answer, or the ApiException it failed with.
    std::variant<HttpResult, ApiError> Run(ApiClient& client, ApiCall call, CancelToken ct = {}) {
        Task<HttpResult> task = client.SendAsync(std::move(call), std::move(ct));
        // An ASSERT returns without a value and cannot be used in a function that returns one, so
        // a time-out is reported with EXPECT.
        EXPECT_TRUE(Await(task, 20.0));
        try {
            // Result throws for a failed call. ApiException is turned into a value here; a
            // different exception, such as one for a cancellation, passes through to the test.
            return task.Result();
        } catch (const ApiException& failure) {
            return failure.Error();
        }
    }
    // On an unexpected success this reports a failure and returns a default error, so the caller's
    // comparisons still run instead of std::get throwing.
    static ApiError ErrorOf(const std::variant<HttpResult, ApiError>& outcome) {
        EXPECT_TRUE(std::holds_alternative<ApiError>(outcome));
        return std::holds_alternative<ApiError>(outcome) ? std::get<ApiError>(outcome) : ApiError();
    }

    TestServer Server;
    // Shared with the clients made by the fixture, so a test can change a token between two calls
    // on the same client.
    std::shared_ptr<FakeTokens> Tokens = std::make_shared<FakeTokens>();
    Events Seen;
};

TEST_F(ApiClientTest, BuildsTheRequestFromTheCall) {
    auto client = ApiClient::Create("http://h/base///", ApiAuthMode::Cookie, nullptr);
    ApiClient::GlobalHeaders().Set("X-Tarvik-Channel", "stable");
    ApiClient::GlobalHeaders().Set("X-Global", "g");

    // A JSON call without a body still sends an empty object, not an empty body.
    HttpRequestSpec json = client->Build(ApiCall::Json("POST", "/api/v1/rooms", std::nullopt));
    EXPECT_EQ(json.Url, "http://h/base/api/v1/rooms");
    EXPECT_EQ(std::string(json.Body->begin(), json.Body->end()), "{}");
    EXPECT_EQ(json.ContentType, "application/json");
    EXPECT_EQ(json.Headers.Get("Accept"), "application/json");
    EXPECT_EQ(json.Headers.Get("X-Tarvik-Channel"), "stable");
    EXPECT_FALSE(json.Headers.Has("Authorization"));

    // With both bodies set, the JSON text wins over the raw bytes. Header names match whatever
    // their case: "accept" replaces the default Accept, and "x-global" beats the global X-Global.
    ApiCall both = ApiCall::Json("PUT", "/x", R"({"a":1})");
    both.RawBody = std::vector<std::uint8_t>{1, 2, 3};
    both.Headers.Set("accept", "text/plain");
    both.Headers.Set("x-global", "call");
    HttpRequestSpec built = client->Build(both);
    EXPECT_EQ(std::string(built.Body->begin(), built.Body->end()), R"({"a":1})");
    EXPECT_EQ(built.Headers.Get("Accept"), "text/plain");
    EXPECT_EQ(built.Headers.Get("X-Global"), "call");

    ApiCall raw = ApiCall::Get("/raw");
    raw.Method = "POST";
    raw.RawBody = std::vector<std::uint8_t>{7};
    EXPECT_EQ(client->Build(raw).ContentType, "application/octet-stream");
    // A plain GET has no body at all, which differs from the "{}" of a JSON call without one.
    EXPECT_FALSE(client->Build(ApiCall::Get("/x")).Body);
}

TEST_F(ApiClientTest, CookieModeSendsTheCsrfTokenOnMutatingCallsOnly) {
    auto client = ApiClient::Create("http://h", ApiAuthMode::Cookie, nullptr);
    // Starts from a GET without a body and changes just the method, so a difference in the header
    // can only come from the method.
    auto csrfFor = [&](const char* method) {
        ApiCall call = ApiCall::Get("/x");
        call.Method = method;
        return client->Build(call).Headers.Get("X-CSRF-Token");
    };
    // A token that was never set and an empty one both mean that no header is sent.
    EXPECT_FALSE(csrfFor("POST"));
    client->SetCsrfToken("");
    EXPECT_FALSE(csrfFor("POST"));
    client->SetCsrfToken("c1");
    // The lower-case "get" is treated as mutating, because the method is compared exactly. An
    // unusual spelling thus gets the token rather than going without it.
    for (const char* method : {"POST", "PUT", "PATCH", "DELETE", "get"}) {
        EXPECT_EQ(csrfFor(method), "c1") << method;
    }
    EXPECT_FALSE(csrfFor("GET"));
    EXPECT_FALSE(csrfFor("HEAD"));
    // Bearer mode never sends it.
    auto bearer = ApiClient::Create("http://h", ApiAuthMode::Bearer, nullptr);
    bearer->SetCsrfToken("c1");
    EXPECT_FALSE(bearer->Build(ApiCall::Json("POST", "/x", "{}")).Headers.Has("X-CSRF-Token"));
}

TEST_F(ApiClientTest, IdsGoIntoPathsAsOneEscapedSegment) {
    struct Case {
        std::string_view Id;
        std::string_view Segment;
    };
    // Letters, digits and "-", "_", "~", "." stay as they are, and other bytes become percent
    // escapes: "한" is three bytes in UTF-8, hence %ED%95%9C. In "../me" the dots stay, but the
    // escaped slash no longer separates two segments.
    for (Case c : {Case{"abc-123_~.x", "abc-123_~.x"}, Case{"a/b", "a%2Fb"}, Case{"../me", "..%2Fme"},
                   Case{"r?x=1#f", "r%3Fx%3D1%23f"}, Case{"a b%", "a%20b%25"}, Case{"한", "%ED%95%9C"},
                   Case{"a\r\nb", "a%0D%0Ab"}}) {
        EXPECT_EQ(ApiPath::Segment(c.Id), c.Segment) << c.Id;
    }
    // These two consist only of characters that escaping leaves alone, so they would still act as
    // dot segments in a path. They are refused with an exception instead; status 0 marks a failure
    // without a server answer.
    for (std::string_view dots : {".", ".."}) {
        try {
            (void)ApiPath::Segment(dots);
            ADD_FAILURE() << dots;
        } catch (const ApiException& refused) {
            EXPECT_EQ(refused.Code(), "BAD_PATH_SEGMENT");
            EXPECT_EQ(refused.Status(), 0);
        }
    }
    // Dot segments are caught in escaped form too, in either letter case. White space, line
    // breaks, backslashes and fragments are refused as well.
    for (std::string_view path : {"/api/v1/rooms/../me", "/api/v1/rooms/%2e%2E/me", "/api/v1/./me", "/a/..", "/a b",
                                  "/a\r\nHost: x", "/a\\b", "/a#b"}) {
        EXPECT_FALSE(ApiPath::IsSafe(path)) << path;
    }
    // A segment has to be exactly one or two dots to be refused, so "..." and ".b" pass. Dots
    // after the question mark are query text and do not count as segments.
    for (std::string_view path :
         {"/api/v1/rooms/r1/join", "/api/v1/me/matches?limit=10", "/a/...", "/a/.b", "/q?next=../x", ""}) {
        EXPECT_TRUE(ApiPath::IsSafe(path)) << path;
    }
}

TEST_F(ApiClientTest, RefusesUnsafePathsAndHeaderValuesBeforeSending) {
    auto client = Client();
    ApiError traversal = ErrorOf(Run(*client, ApiCall::Get("/api/v1/rooms/../me")));
    EXPECT_EQ(traversal.Code, "BAD_REQUEST_PATH");
    EXPECT_EQ(traversal.Status, 0);

    ApiCall injected = ApiCall::Get("/api/v1/ok");
    // The line break would end this header and start a second one of the caller's choosing.
    injected.Headers.Set("If-None-Match", "\"a\"\r\nX-Evil: 1");
    EXPECT_EQ(ErrorOf(Run(*client, injected)).Code, "BAD_HEADER_VALUE");

    // Global headers are checked like the call's own, and a bare line feed is enough for a
    // refusal.
    ApiClient::GlobalHeaders().Set("X-Tarvik-Version", "1\n2");
    EXPECT_EQ(ErrorOf(Run(*client, ApiCall::Get("/api/v1/ok"))).Code, "BAD_HEADER_VALUE");
    // Must go before the token case: left in place, this header would cause the same error code
    // and hide whether the token was checked.
    ApiClient::GlobalHeaders().Clear();

    Tokens->Current = "tok\r\nX-Evil: 1";
    auto bearer = Client(ApiAuthMode::Bearer);
    EXPECT_EQ(ErrorOf(Run(*bearer, ApiCall::Get("/api/v1/ok"))).Code, "BAD_HEADER_VALUE");
    // One count covers the four refusals above, so none of them reached the server.
    EXPECT_EQ(Server.RequestCount(), 0u);
    EXPECT_EQ(Seen.Total(), 0);
}

TEST_F(ApiClientTest, WithoutATokenNothingIsSentAndTheLoginIsRequired) {
    auto client = Client(ApiAuthMode::Bearer);
    ApiError error = ErrorOf(Run(*client, ApiCall::Get("/api/v1/ok")));
    EXPECT_EQ(error.Code, "LOGIN_REQUIRED");
    // Unlike the refused paths with status 0, a missing token reports 401, as if the server had
    // turned the call down, and raises the login event.
    EXPECT_EQ(error.Status, 401);
    EXPECT_EQ(Seen.LoginRequired, 1);
    EXPECT_EQ(Server.RequestCount(), 0u);

    // A client without a token source ends the same way as one whose source has no token.
    auto sourceless = ApiClient::Create(Server.Origin(), ApiAuthMode::Bearer, nullptr);
    EXPECT_EQ(ErrorOf(Run(*sourceless, ApiCall::Get("/api/v1/ok"))).Code, "LOGIN_REQUIRED");
    EXPECT_EQ(Server.RequestCount(), 0u);
}

TEST_F(ApiClientTest, ARefusedTokenIsRefreshedOnceAndTheCallSentAgain) {
    Server.Route("POST", "/api/v1/me", [](const ServerRequest& request) {
        return request.Bearer() == "new" ? ServerResponse::Json(200, "{}")
                                         : ServerResponse::Error(401, "UNAUTHENTICATED");
    });
    Tokens->Current = "old";
    // A refresh that returns the token just refused cannot change the answer, so the call is not
    // sent again and the login is required after one request.
    Tokens->Fresh = "old";
    auto client = Client(ApiAuthMode::Bearer);
    EXPECT_EQ(ErrorOf(Run(*client, ApiCall::Json("POST", "/api/v1/me", R"({"n":1})"))).Status, 401);
    EXPECT_EQ(Server.RequestCount(), 1u);
    EXPECT_EQ(Seen.LoginRequired, 1);

    // Drops the request of the first half, so the next count covers the refused attempt and its
    // repeat alone.
    Server.ClearRequests();
    Tokens->Fresh = "new";
    auto outcome = Run(*client, ApiCall::Json("POST", "/api/v1/me", R"({"n":1})"));
    ASSERT_TRUE(std::holds_alternative<HttpResult>(outcome));
    std::vector<ServerRequest> sent = Server.Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Bearer(), "old");
    EXPECT_EQ(sent[1].Bearer(), "new");
    // The repeat has to carry the original body, so the first attempt must not use it up.
    EXPECT_EQ(sent[1].Body, R"({"n":1})");
    // Still the one from the first half: a 401 that a refresh cures raises no event.
    EXPECT_EQ(Seen.LoginRequired, 1);
}

TEST_F(ApiClientTest, RetriesTransientFailuresWithBackOffUpToTheAttemptLimit) {
    // The count of 0 gives this answer to every attempt; when the count is left out, as further
    // down, it is given once.
    Server.Misbehave(Misbehaviour::Answering("/api/v1/ok", ServerResponse::Error(503, "DB_UNAVAILABLE"), 0));
    auto client = Client();
    ApiCall call = ApiCall::Get("/api/v1/ok");
    call.RetryTransient = true;
    AnswerBeforeEachFrame = true;
    double start = Time::RealSinceStartup();
    // Run allows 20 s, which has to stay above the longest possible sum of waits.
    ApiError error = ErrorOf(Run(*client, call));
    AnswerBeforeEachFrame = false;
    double waited = Time::RealSinceStartup() - start;
    EXPECT_EQ(error.Status, 503);
    EXPECT_EQ(Server.RequestCount(), 5u);
    // Four waits: 1, 2, 4 and 8 s, each with up to half a second of jitter.
    EXPECT_GE(waited, 15.0);
    // The waits add up to 1 + 2 + 4 + 8 = 15 s and the jitter to at most 4 × 0.5 = 2 s. The
    // remaining 0.2 s is room for frames and round trips.
    EXPECT_LE(waited, 17.2);
    EXPECT_EQ(Seen.Total(), 0);

    // Without the retry flag, and for statuses that are not transient, one request.
    for (int status : {500, 503, 404, 409}) {
        // The 503 set up above has no end, so it has to be removed before another answer can take
        // its place.
        Server.ClearMisbehaviour();
        Server.ClearRequests();
        Server.Misbehave(Misbehaviour::Answering("/api/v1/ok", ServerResponse::Error(status, "X")));
        ApiCall once = ApiCall::Get("/api/v1/ok");
        // The flag is off for 503 alone, a status that would be retried. For 500, 404 and 409 it
        // is on, so their single request comes from the status.
        once.RetryTransient = status != 503;
        EXPECT_EQ(ErrorOf(Run(*client, once)).Status, status);
        EXPECT_EQ(Server.RequestCount(), 1u) << status;
    }
    // Raised by the 409 in the loop; the other statuses do not count as conflicts.
    EXPECT_EQ(Seen.Conflict, 1);
}

// A server that answers a JSON call with far more than any answer it has: the call fails by name, once, and never
// reads as a success with an empty view.
TEST_F(ApiClientTest, AnAnswerOverTheBodyLimitFailsByNameAndIsNotRetried) {
    Server.Route("GET", "/api/v1/huge", [](const ServerRequest&) {
        // Spaces between brackets are valid JSON, so size is the one reason for this answer to
        // fail.
        return ServerResponse::Json(200, "[" + std::string(9 * 1024 * 1024, ' ') + "]");
    });
    auto client = Client();
    ApiCall call = ApiCall::Get("/api/v1/huge");
    call.RetryTransient = true;
    Task<JsonView> json = client->SendJsonAsync(call, {});
    ASSERT_TRUE(Await(json, 20.0));
    ASSERT_TRUE(json.Failed());
    try {
        (void)json.Result();
    } catch (const ApiException& failure) {
        EXPECT_EQ(failure.Error().Code, "RESPONSE_TOO_LARGE");
        // The status the server sent was 200, but the caller sees 0. A network failure reads 0 as
        // well, so the code is what tells the two apart.
        EXPECT_EQ(failure.Error().Status, 0);
        EXPECT_TRUE(failure.Error().IsTooLarge());
        EXPECT_EQ(failure.Error().Describe(), Loc::T("error.response_too_large"));
    }
    EXPECT_EQ(Server.RequestCount("/api/v1/huge"), 1u);
    EXPECT_EQ(Seen.Total(), 0);

    // A call's own limit holds either way: lower than the default, or none at all.
    ApiCall small = ApiCall::Get("/api/v1/ok");
    // The answer {"ok":true} is 11 bytes long and thus over a limit of 4.
    small.MaxBodyBytes = 4;
    EXPECT_EQ(ErrorOf(Run(*client, small)).Code, "RESPONSE_TOO_LARGE");
    ApiCall unbounded = ApiCall::Get("/api/v1/huge");
    // Zero switches the limit off, so the same 9 MB answer now arrives whole: 9 × 1,048,576 spaces
    // and two brackets, 9,437,186 bytes.
    unbounded.MaxBodyBytes = 0;
    std::variant<HttpResult, ApiError> whole = Run(*client, unbounded);
    ASSERT_TRUE(std::holds_alternative<HttpResult>(whole));
    EXPECT_EQ(std::get<HttpResult>(whole).Body.size(), 9u * 1024 * 1024 + 2);
}

// Peers of our own that answer a JSON call with a flood of trailers, or close inside the header block: neither reads
// as a success with an empty view. The flood fails by name and is not retried; the cut answer is a network failure.
TEST_F(ApiClientTest, ATrailerFloodOrAnAnswerCutInsideItsHeadersIsNoSuccess) {
    struct Case {
        const char* Name;
        test::RawPeer::Handler Peer;
        std::string_view Code;
    };
    const std::string json = "Content-Type: application/json\r\n";
    // The cases are not const because each peer takes its handler by move.
    for (Case& c : std::vector<Case>{
             {"50 MB of trailers", test::RawPeer::ChunkedWithTrailers(json, R"({"ok":true})", 50'000'000),
              ApiError::TooLargeCode},
             {"cut after the status line", test::RawPeer::Answering("HTTP/1.1 200 OK\r\n"), "NETWORK"},
             {"cut after some headers", test::RawPeer::Answering("HTTP/1.1 200 OK\r\n" + json + "X-Request-Id: r1\r\n"),
              "NETWORK"}}) {
        test::RawPeer peer(std::move(c.Peer), 2);
        auto client = ApiClient::Create(peer.Url("http", "/"), ApiAuthMode::None, Tokens);
        Seen.Watch(*client);
        ApiCall call = ApiCall::Get("/api/v1/ok");
        // The flag is on for the flood, where a single connection then proves that it is not
        // retried. The cut answers run without it, so they say nothing about retries.
        call.RetryTransient = c.Code == ApiError::TooLargeCode;
        const ApiError error = ErrorOf(Run(*client, call));
        EXPECT_EQ(error.Code, c.Code) << c.Name;
        // The cut answers had already delivered a 200 status line, and it must not show up in the
        // error.
        EXPECT_EQ(error.Status, 0) << c.Name;
        EXPECT_EQ(peer.Accepted(), 1) << c.Name;
    }
    EXPECT_EQ(Seen.Total(), 0);
}

// A header or status line longer than the client takes is the answer's fault, not the network's: it fails at once as
// too large, with the text of a header block over the cap, and is not sent again.
TEST_F(ApiClientTest, AnOverLongHeaderOrStatusLineFailsAtOnceAndIsNotRetried) {
    for (const test::RawPeer::LongLineCase& c : test::RawPeer::LongLineCases()) {
        test::RawPeer peer(test::RawPeer::LongLine(c.Before, c.LineBytes, c.After), 5);
        auto client = ApiClient::Create(peer.Url("http", "/"), ApiAuthMode::None, Tokens);
        Seen.Watch(*client);
        ApiCall call = ApiCall::Get("/api/v1/ok");
        call.RetryTransient = true;
        // Resetting the peak first keeps a high mark left by an earlier case out of this one.
        // Where the reset is not possible, the growth counts as 0 and its limit is not checked.
        const bool peakKnown = test::ResetPeakResident();
        const std::int64_t before = test::ResidentBytes();
        // Time is taken on both clocks. The first back-off wait is 1 s, so staying under 1 s on
        // each shows that no such wait took place.
        const double startClock = Time::RealSinceStartup();
        const auto startWall = std::chrono::steady_clock::now();
        const ApiError error = ErrorOf(Run(*client, call));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
        const double clock = Time::RealSinceStartup() - startClock;
        const std::int64_t peakGrowth = peakKnown ? test::PeakResidentBytes() - before : 0;
        std::printf(
            "[ failure ] %s: %s after %.3f s (%.3f s on the game's clock), %d request(s), peak growing %.2f MB\n",
            c.Name, error.Code.c_str(), wall, clock, peer.Accepted(), double(peakGrowth) / 1e6);
        EXPECT_EQ(error.Code, ApiError::TooLargeCode) << c.Name;
        EXPECT_EQ(error.Status, 0) << c.Name;
        // Position 0 means that the message starts with this text; a missing message becomes an
        // empty string and fails the check.
        EXPECT_EQ(
            error.MessageKey.value_or("").find("the answer's header and trailer lines are larger than the client"), 0u)
            << c.Name << ": " << error.MessageKey.value_or("");
        EXPECT_EQ(error.Describe(), Loc::T("error.response_too_large")) << c.Name;
        EXPECT_EQ(peer.Accepted(), 1) << c.Name;
        EXPECT_LT(wall, 1.0) << c.Name;
        EXPECT_LT(clock, 1.0) << c.Name;
        // Room for the TLS library starting up on the first request of the process.
        if (test::ResidentSizeTellsWhatIsHeld && peakKnown) {
            EXPECT_LT(peakGrowth, std::int64_t{6} * 1024 * 1024) << c.Name;
        }
    }
    EXPECT_EQ(Seen.Total(), 0);
}

TEST_F(ApiClientTest, RetryAfterSetsTheWaitWithinTheCap) {
    struct Case {
        const char* Header;
        double Min;
        double Max;
    };
    auto client = Client();
    // The answers come in before each frame, so the measured wait holds only a few frames of the two round trips:
    // each upper bound stays below the next wait it must tell apart (1 s is the first back-off step).
    AnswerBeforeEachFrame = true;
    // "30" is cut to the cap of 15 s, while "0" and "-4" mean no wait. " 3 " is read despite its
    // spaces. The date is not read as a number of seconds, so the normal first step applies: 1 s
    // plus up to 0.5 s of jitter.
    for (Case c : {Case{"30", 15.0, 15.9}, Case{"0", 0.0, 0.9}, Case{"-4", 0.0, 0.9}, Case{" 3 ", 3.0, 3.9},
                   Case{"Wed, 21 Oct 2015 07:28:00 GMT", 1.0, 2.4}}) {
        Server.ClearRequests();
        // Given once, so the second request reaches the healthy route; that is why the call
        // succeeds after exactly two requests.
        Server.Misbehave(Misbehaviour::Answering("/api/v1/ok", ServerResponse::Error(429, "RATE_LIMITED", c.Header)));
        ApiCall call = ApiCall::Get("/api/v1/ok");
        call.RetryTransient = true;
        double start = Time::RealSinceStartup();
        auto outcome = Run(*client, call);
        double waited = Time::RealSinceStartup() - start;
        EXPECT_TRUE(std::holds_alternative<HttpResult>(outcome)) << c.Header;
        EXPECT_EQ(Server.RequestCount(), 2u) << c.Header;
        EXPECT_GE(waited, c.Min) << c.Header;
        EXPECT_LE(waited, c.Max) << c.Header;
    }
}

TEST_F(ApiClientTest, NotModifiedAndRedirectsAreFailuresUnlessAllowed) {
    Server.Route("GET", "/api/v1/cached", [](const ServerRequest&) { return ServerResponse::Empty(304); });
    Server.Route("GET", "/api/v1/moved", [](const ServerRequest&) {
        ServerResponse moved = ServerResponse::Empty(302);
        moved.Headers.Set("Location", "/api/v1/ok");
        return moved;
    });
    auto client = Client();
    // A caller that did not ask for a conditional answer has no cached copy to fall back on, so a
    // 304 is a failure here.
    EXPECT_EQ(ErrorOf(Run(*client, ApiCall::Get("/api/v1/cached"))).Code, "HTTP_304");
    ApiCall conditional = ApiCall::Get("/api/v1/cached");
    conditional.AllowNotModified = true;
    conditional.Headers.Set("If-None-Match", ApiClient::QuoteEtag("abc"));
    auto outcome = Run(*client, conditional);
    ASSERT_TRUE(std::holds_alternative<HttpResult>(outcome));
    EXPECT_EQ(std::get<HttpResult>(outcome).Status, 304);
    EXPECT_EQ(Server.LastRequest()->Header("If-None-Match"), "\"abc\"");
    // The Location points at a route that works, so a followed redirect would end in success and
    // leave a request there.
    EXPECT_EQ(ErrorOf(Run(*client, ApiCall::Get("/api/v1/moved"))).Code, "HTTP_302");
    EXPECT_EQ(Server.RequestCount("/api/v1/ok"), 0u);
}

TEST_F(ApiClientTest, CancellingDuringABackOffEndsWithTheCancellation) {
    Server.Misbehave(Misbehaviour::Answering("/api/v1/ok", ServerResponse::Error(503, "X"), 0));
    auto client = Client();
    ApiCall call = ApiCall::Get("/api/v1/ok");
    call.RetryTransient = true;
    CancelSource cancel;
    Task<HttpResult> task = client->SendAsync(call, cancel.Token());
    // Cancelling before the request has arrived would test a different moment, so frames run until
    // the server has seen it.
    while (Server.RequestCount() < 1) {
        Frames(1);
    }
    // Gives the 503 time to come back and the call time to enter its back-off, whose first wait is
    // at least 1 s.
    Frames(5);
    cancel.Cancel();
    ASSERT_TRUE(Await(task, 2.0));
    // The task ends as cancelled, not as failed with an ApiError, and the request count shows that
    // no retry slipped out.
    EXPECT_TRUE(task.Cancelled());
    EXPECT_EQ(Server.RequestCount(), 1u);
}

// What a player is shown for each way the server or the connection can fail, with the game still running.
TEST_F(ApiClientTest, EachFailureGivesItsStatusTextWithoutFreezingTheFrame) {
    // The padding makes the body 5002 bytes long, so it can be cut well before its end.
    std::string padded(5000, ' ');
    padded += "{}";
    Server.Route("GET", "/api/v1/big", [padded](const ServerRequest&) { return ServerResponse::Json(200, padded); });
    Server.Route("GET", "/api/v1/broken",
                 [](const ServerRequest&) { return ServerResponse::Json(200, R"({"maps":[{"id":)"); });
    struct Case {
        const char* Name;
        // Run just before its own case. Arranging them all at the start would pile several
        // misbehaviours onto the same path.
        std::function<void()> Arrange;
        std::string Path;
        std::string Text;
        std::int64_t Status;
    };
    auto answer = [this](const ServerResponse& response) {
        // The answer is captured by value because the function runs later, when the temporary
        // passed in is gone.
        return [this, response] { Server.Misbehave(Misbehaviour::Answering("/api/v1/ok", response)); };
    };
    ServerResponse outdated = ServerResponse::Json(426, R"({"code":"UPGRADE_REQUIRED","details":{"build":57}})");
    // Codes with a translation show their own text. An HTML page or broken JSON gives no code, so
    // the text is made from the status, as in "HTTP_500 (HTTP 500)".
    std::vector<Case> cases = {
        {"html 500", answer(ServerResponse::Text(500, "<html>oops</html>", "text/html")), "/api/v1/ok",
         "HTTP_500 (HTTP 500)", 500},
        {"503", answer(ServerResponse::Error(503, "DB_UNAVAILABLE", "7")), "/api/v1/ok", Loc::T("error.db_unavailable"),
         503},
        {"429", answer(ServerResponse::Error(429, "RATE_LIMITED", "2")), "/api/v1/ok", Loc::T("error.rate_limited"),
         429},
        {"401", answer(ServerResponse::Error(401, "SESSION_EXPIRED")), "/api/v1/ok", Loc::T("error.session_expired"),
         401},
        {"426", answer(outdated), "/api/v1/ok", Loc::T("error.client_outdated"), 426},
        {"malformed error body", answer(ServerResponse::Json(502, "{\"code\":")), "/api/v1/ok", "HTTP_502 (HTTP 502)",
         502},
        {"cut mid-body", [this] { Server.Misbehave(Misbehaviour::Cutting("/api/v1/big", 10)); }, "/api/v1/big",
         Loc::T("error.network"), 0},
    };
    auto client = Client();
    for (const Case& c : cases) {
        c.Arrange();
        ApiCall call = ApiCall::Get(c.Path);
        Task<HttpResult> task = client->SendAsync(call);
        double slowestFrame = 0.0;
        // Measured on the wall clock, so a call that never ends still leaves the loop and is
        // reported by the check after it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(25);
        while (!task.Done() && std::chrono::steady_clock::now() < deadline) {
            auto before = std::chrono::steady_clock::now();
            Frames(1);
            // A client that blocked while waiting would show up as one long frame. The pause
            // further down lies outside the measured part.
            slowestFrame = std::max(slowestFrame,
                                    std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(task.Done()) << c.Name;
        EXPECT_LT(slowestFrame, 0.1) << c.Name;
        try {
            (void)task.Result();
            ADD_FAILURE() << c.Name;
        } catch (const ApiException& failure) {
            EXPECT_EQ(failure.Error().Describe(), c.Text) << c.Name;
            EXPECT_EQ(failure.Status(), c.Status) << c.Name;
        }
        // Keeps a misbehaviour of this case from reaching the next one, since several cases share
        // a path.
        Server.ClearMisbehaviour();
    }
    // The client runs without authentication, yet a 401 from the server still raises the login
    // event.
    EXPECT_EQ(Seen.LoginRequired, 1);
    EXPECT_EQ(Seen.Upgrade, 1);
    ASSERT_TRUE(Seen.LastUpgrade);
    // The subscriber gets the details object of the error body, not only its code.
    EXPECT_EQ(Seen.LastUpgrade->Details["build"].Long(0), 57);

    // A server that never answers: the exchange's time-out ends it as a network failure.
    Server.Misbehave(Misbehaviour::Hanging("/api/v1/ok", 1));
    HttpRequestSpec hung;
    hung.Url = Server.Url("/api/v1/ok");
    hung.TimeoutSeconds = 1;
    // Sent below the client, with a time-out of 1 s. At this level a failure comes back as a
    // result with status 0 and not as an exception, so the error is made from it by hand.
    Task<HttpResult> timedOut = HttpSend::SendAsync(hung);
    ASSERT_TRUE(Await(timedOut, 5.0));
    EXPECT_EQ(ApiError::From(timedOut.Result()).Describe(), Loc::T("error.network"));
    EXPECT_EQ(timedOut.Result().Status, 0);

    // A success whose body is not JSON reads as the empty view.
    Task<JsonView> broken = client->SendJsonAsync(ApiCall::Get("/api/v1/broken"));
    ASSERT_TRUE(Await(broken));
    EXPECT_TRUE(broken.Result().IsNull());
    // Reading a member of the empty view is allowed and gives another empty one, so callers need
    // no check of their own first.
    EXPECT_EQ(broken.Result()["maps"].Count(), 0);
}

TEST_F(ApiClientTest, SmallHelpers) {
    EXPECT_EQ(ApiClient::QuoteEtag("abc"), "\"abc\"");
    // Values that already carry quotes, weak tags and the empty string must pass unchanged, or
    // they would be quoted twice or turned into a tag.
    for (std::string_view unchanged : {"\"abc\"", "W/\"abc\"", ""}) {
        EXPECT_EQ(ApiClient::QuoteEtag(unchanged), unchanged);
    }
    std::string key = ApiClient::NewIdempotencyKey();
    // The length and alphabet fit the text form of a UUID: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(key.size(), 36u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef-"), std::string::npos);
    EXPECT_NE(key, ApiClient::NewIdempotencyKey());
    HttpResult local = ApiClient::LocalFailure(401, "LOGIN_REQUIRED");
    // A failure made locally has a JSON body with a code, like the server's own errors, and is not
    // marked as a network error.
    EXPECT_EQ(local.Text(), R"({"code":"LOGIN_REQUIRED"})");
    EXPECT_FALSE(local.NetworkError);
    EXPECT_TRUE(ApiCall::Get("/x").Method == "GET" && !ApiCall::Get("/x").IsMutating());
}

TEST_F(ApiClientTest, FormBodiesEscapeEveryReservedCharacter) {
    // A field without a value is left out altogether. A space becomes %20 and not a plus sign, "é"
    // becomes its two UTF-8 bytes, and "~" stays.
    HttpRequestSpec spec = HttpRequestSpec::Form(
        "http://h/token", {{"grant_type", "authorization_code"}, {"dropped", std::nullopt}, {"code", "a b&c=d/é~"}});
    EXPECT_EQ(spec.Method, "POST");
    EXPECT_EQ(spec.ContentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(spec.TimeoutSeconds, 20);
    EXPECT_EQ(std::string(spec.Body->begin(), spec.Body->end()),
              "grant_type=authorization_code&code=a%20b%26c%3Dd%2F%C3%A9~");
    // A form without fields still has a body, which is present but empty.
    HttpRequestSpec empty = HttpRequestSpec::Form("http://h", {});
    EXPECT_TRUE(empty.Body->empty());
}

}  // namespace
}  // namespace tarvik
