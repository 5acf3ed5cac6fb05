/*
 * Checks endpoint discovery, the token requests and the expiry rule, mostly against a local HTTP
 * server whose answers the tests script. Discovery fetches a document below the issuer's URL; its
 * endpoints are then passed to TokenClient, which posts forms to them, though several tests fill
 * in OidcEndpoints by hand instead. Requests run as tasks, which are awaited before their result
 * or failure is read. The discovery cache is static, so a test that needs a second fetch after a
 * success has to reset it first.
 */
#include <gtest/gtest.h>

#include "client/net/api_exception.h"
#include "client/net/auth/oidc_discovery.h"
#include "client/net/auth/oidc_grant_exception.h"
#include "client/net/auth/token_client.h"
#include "client/ui/loc/loc.h"
#include "stand_in_fixture.h"

namespace tarvik::test {
namespace {

using DiscoveryTest = StandInTest;

// Builds a discovery document for the given issuer. Without the token endpoint it lacks a field
// that discovery requires.
ServerResponse Document(const std::string& issuer, bool withToken = true) {
    std::string body = "{\"issuer\":\"" + issuer + "\",\"authorization_endpoint\":\"http://a/auth\"";
    if (withToken) {
        body += ",\"token_endpoint\":\"http://a/token\"";
    }
    return ServerResponse::Json(200, body + "}");
}

// Reads the result only to have the task rethrow its failure, then returns the status of the
// ApiException and, if asked, its code. A task that succeeds is recorded as a test failure and
// gives -1, which no caller expects; an exception of another type passes through.
template <class T>
std::int64_t FailureStatus(const Task<T>& task, std::string* code = nullptr) {
    try {
        static_cast<void>(task.Result());
    } catch (const ApiException& failure) {
        if (code) {
            *code = failure.Code();
        }
        return failure.Status();
    }
    ADD_FAILURE() << "no ApiException";
    return -1;
}

TEST_F(DiscoveryTest, FindsTheEndpointsOnceAndKeepsThem) {
    // These two endpoints are optional: a document without them is still accepted, with nullopt in
    // their place.
    idp.OfferEndSession = false;
    idp.OfferRevocation = false;
    Task<std::shared_ptr<const OidcEndpoints>> first = OidcDiscovery::GetAsync(config.issuer, {});
    ASSERT_TRUE(Await(first));
    const std::shared_ptr<const OidcEndpoints>& e = first.Result();
    EXPECT_EQ(e->Issuer, idp.Issuer);  // the configured issuer's trailing "/" is ignored
    EXPECT_EQ(e->Token, idp.Issuer + "/token");
    EXPECT_EQ(e->EndSession, std::nullopt);
    EXPECT_EQ(e->Revocation, std::nullopt);
    EXPECT_EQ(server.LastRequest()->Header("Accept"), "application/json");
    // Asks for the issuer without the trailing "/" and still finds the entry made for the
    // configured one. The task is done without being awaited, gives the very same object, and the
    // server has seen one request in all.
    Task<std::shared_ptr<const OidcEndpoints>> second = OidcDiscovery::GetAsync(idp.Issuer, {});
    ASSERT_TRUE(second.Done());
    EXPECT_EQ(second.Result(), e);
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(DiscoveryTest, RefusesADocumentOfAnotherIssuerOrWithoutEndpoints) {
    struct Case {
        std::string Path;
        ServerResponse Answer;
        std::string Code;
    };
    const std::string base = server.Url("");
    // The configured issuer of a row is the base plus its path. Row "/b" matches once the trailing
    // "/" is dropped, so it gets as far as the missing token endpoint. Text that is not JSON
    // yields no issuer to match and therefore counts as a mismatch, not as an invalid document.
    const std::vector<Case> cases = {
        {"/a", Document(base + "/A"), "ISSUER_MISMATCH"},  // letter case counts
        {"/b", Document(base + "/b/", false), "DISCOVERY_INVALID"},
        {"/c", Document(base + "/x", false), "ISSUER_MISMATCH"},  // the issuer is checked first
        {"/d", ServerResponse::Text(200, "not json"), "ISSUER_MISMATCH"},
    };
    for (const Case& c : cases) {
        server.Route("GET", c.Path + "/.well-known/openid-configuration",
                     [c](const ServerRequest&) { return c.Answer; });
        Task<std::shared_ptr<const OidcEndpoints>> task = OidcDiscovery::GetAsync(base + c.Path, {});
        ASSERT_TRUE(Await(task));
        std::string code;
        // The server answered 200; status 0 marks a failure that the client itself found in the
        // answer.
        EXPECT_EQ(FailureStatus(task, &code), 0) << c.Path;
        EXPECT_EQ(code, c.Code) << c.Path;
        EXPECT_EQ(OidcDiscovery::Cached(), nullptr);
    }
    // A document whose issuer ends in "/" matches a configured issuer without it.
    server.Route("GET", "/e/.well-known/openid-configuration",
                 [base](const ServerRequest&) { return Document(base + "/e//"); });
    // The document names "/e//": both trailing slashes are dropped, and the trimmed form is what
    // the endpoints keep.
    Task<std::shared_ptr<const OidcEndpoints>> slash = OidcDiscovery::GetAsync(base + "/e", {});
    ASSERT_TRUE(Await(slash));
    EXPECT_EQ(slash.Result()->Issuer, base + "/e");
}

TEST_F(DiscoveryTest, RetriesOnlyTransientFailuresWaitingAfterEach) {
    // One 503, then the normal answer: two requests, the failed one and its retry.
    server.Misbehave(Fault("/idp/.well-known", 1, ServerResponse::Error(503, "DOWN")));
    Task<std::shared_ptr<const OidcEndpoints>> recovered = OidcDiscovery::GetAsync(idp.Issuer, {});
    ASSERT_TRUE(Await(recovered));
    EXPECT_TRUE(recovered.Result());
    EXPECT_EQ(server.RequestCount(), 2u);

    // The success above is cached, and a cached answer would not reach the server at all. Clearing
    // the requests starts the count from zero again.
    OidcDiscovery::Reset();
    server.ClearRequests();
    server.ClearMisbehaviour();
    // Ten faults are ready but only one is used, since a 404 is final and is not tried again.
    server.Misbehave(Fault("/idp/.well-known", 10, ServerResponse::Error(404, "NOPE")));
    Task<std::shared_ptr<const OidcEndpoints>> missing = OidcDiscovery::GetAsync(idp.Issuer, {});
    ASSERT_TRUE(Await(missing));
    EXPECT_EQ(FailureStatus(missing), 404);
    EXPECT_EQ(server.RequestCount(), 1u);

    // No Reset is needed this time, because a failed discovery leaves nothing in the cache.
    server.ClearRequests();
    server.ClearMisbehaviour();
    server.Misbehave(Fault("/idp/.well-known", 10, ServerResponse::Error(503, "DOWN")));
    Task<std::shared_ptr<const OidcEndpoints>> down = OidcDiscovery::GetAsync(idp.Issuer, {});
    // The longer limit leaves room for the waits between the tries, of which there are four: the
    // first and three retries.
    ASSERT_TRUE(Await(down, 20.0));
    EXPECT_EQ(FailureStatus(down), 503);
    EXPECT_EQ(server.RequestCount(), 4u);
    EXPECT_EQ(OidcDiscovery::Cached(), nullptr);
}

TEST_F(DiscoveryTest, AnAnswerOverTheSizeCapIsFinal) {
    // The issuer alone takes 9 MiB. The answer is a 200, yet it fails with status 0, and the
    // single request shows that it is not retried: asking again would bring the same oversized
    // document.
    const std::string document = "{\"issuer\":\"" + std::string(9 * 1024 * 1024, 'x') + "\"}";
    // Captured by reference, so `document` has to stay alive for as long as this route can be
    // asked.
    server.Route("GET", "/big/.well-known/openid-configuration",
                 [&document](const ServerRequest&) { return ServerResponse::Json(200, document); });
    Task<std::shared_ptr<const OidcEndpoints>> task = OidcDiscovery::GetAsync(server.Url("/big"), {});
    ASSERT_TRUE(Await(task, 20.0));
    std::string code;
    EXPECT_EQ(FailureStatus(task, &code), 0);
    EXPECT_EQ(code, ApiError::TooLargeCode);
    EXPECT_EQ(server.RequestCount("/big"), 1u);
}

// Behind an https issuer the code, the PKCE verifier and the refresh token never travel in clear: a document that
// names an endpoint other than https is refused, and the sign-in stops before the browser opens. (A provider over
// plain http, as on a developer's machine, keeps its http endpoints: see the other tests here.)
TEST_F(DiscoveryTest, BehindAnHttpsIssuerEveryEndpointIsHttps) {
    // The documents come from a second server that speaks TLS. Its certificate has to be made a
    // trusted authority first, or the client could not fetch any of them.
    TestServer tls(TestServer::TlsFor());
    HttpClient::SetTrustedAuthorities(tls.CertificateFile());
    const std::string secure = "https://id.example/endpoint";
    const std::string plainToken = idp.Issuer + "/token";
    struct Case {
        const char* Name;
        std::string Authorization;
        std::string Token;
        std::string EndSession;
        std::string Revocation;
        bool Refused;
    };
    // The scheme is compared without regard to case. One endpoint with a scheme other than https
    // refuses the whole document, even if it is one of the two optional ones. An empty EndSession
    // or Revocation leaves that field out of the body.
    const std::vector<Case> cases = {
        {"every endpoint https", secure, secure, secure, secure, false},
        {"a scheme in capitals", "HTTPS://id.example/auth", secure, "", "", false},
        {"an http token endpoint", secure, plainToken, "", "", true},
        {"an http authorization endpoint", "http://id.example/auth", secure, "", "", true},
        {"an http end-session endpoint", secure, secure, "http://id.example/end", "", true},
        {"an http revocation endpoint", secure, secure, "", "http://id.example/revoke", true},
        {"another scheme", secure, "ftp://id.example/token", "", "", true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string path = "/c" + std::to_string(i);
        std::string body = "{\"issuer\":\"" + tls.Url(path) + "\",\"authorization_endpoint\":\"" + c.Authorization +
                           "\",\"token_endpoint\":\"" + c.Token + "\"";
        if (!c.EndSession.empty()) {
            body += ",\"end_session_endpoint\":\"" + c.EndSession + "\"";
        }
        if (!c.Revocation.empty()) {
            body += ",\"revocation_endpoint\":\"" + c.Revocation + "\"";
        }
        body += "}";
        // The body is copied into the handler, since the route outlives this turn of the loop.
        tls.Route("GET", path + "/.well-known/openid-configuration",
                  [body](const ServerRequest&) { return ServerResponse::Json(200, body); });
        // Drops what an accepted row has cached, so that the check of Cached() below speaks of
        // this row alone.
        OidcDiscovery::Reset();
        Task<std::shared_ptr<const OidcEndpoints>> task = OidcDiscovery::GetAsync(tls.Url(path), {});
        ASSERT_TRUE(Await(task)) << c.Name;
        if (c.Refused) {
            std::string code;
            EXPECT_EQ(FailureStatus(task, &code), 0) << c.Name;
            EXPECT_EQ(code, ApiError::InsecureEndpointCode) << c.Name;
            EXPECT_FALSE(OidcDiscovery::Cached()) << c.Name;
        } else {
            EXPECT_TRUE(task.Result()) << c.Name;
        }
    }

    OidcDiscovery::Reset();
    // "/c2" is the row at index 2, the one with the http token endpoint, and its route is still in
    // place; a row inserted before it would change which document this is. The sign-in runs
    // discovery first and fails there, so no URL is opened, no token request is sent and no tokens
    // are kept.
    config.issuer = tls.Url("/c2");
    std::shared_ptr<OidcSession> session = NewSession();
    Task<> login = session->LoginAsync(false, {});
    ASSERT_TRUE(Await(login));
    std::string code;
    FailureStatus(login, &code);
    EXPECT_EQ(code, ApiError::InsecureEndpointCode);
    EXPECT_TRUE(browserUrls.empty());
    EXPECT_EQ(TokenRequests(), 0u);
    EXPECT_FALSE(session->HasTokens());
    EXPECT_EQ(ApiError::Local(0, std::string(ApiError::InsecureEndpointCode)).Describe(),
              Loc::T("error.insecure_endpoint"));
}

TEST_F(DiscoveryTest, CancellingDuringTheWaitEndsWithTheCancellation) {
    server.Misbehave(Fault("/idp/.well-known", 10, ServerResponse::Error(503, "DOWN")));
    CancelSource cancel;
    Task<std::shared_ptr<const OidcEndpoints>> task = OidcDiscovery::GetAsync(idp.Issuer, cancel.Token());
    // Waits until the first request has arrived, for at most 2000 turns that sleep about a second
    // in total. The short settling after it lets the 503 come back, so that the cancel falls into
    // the wait before a retry. The task then has to end as cancelled, not with the 503.
    for (int i = 0; i < 2000 && server.RequestCount() == 0; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    Settle(0.05);
    cancel.Cancel();
    ASSERT_TRUE(Await(task));
    EXPECT_TRUE(task.Cancelled());
    EXPECT_EQ(OidcDiscovery::Cached(), nullptr);
}

using TokenClientTest = StandInTest;

TEST_F(TokenClientTest, SendsTheGrantsAsFormsInTheirOrder) {
    Task<std::shared_ptr<const OidcEndpoints>> discovered = OidcDiscovery::GetAsync(idp.Issuer, {});
    ASSERT_TRUE(Await(discovered));
    const auto& e = discovered.Result();
    // The provider does not know this code and refuses it, which does not matter for the form: it
    // has been sent by then. Comparing a list of pairs checks the order of the fields as well as
    // their values.
    Task<TokenSet> exchange = TokenClient::ExchangeCodeAsync(e, "game-android", "no-such-code", "r:/x", "v", {});
    ASSERT_TRUE(Await(exchange));
    std::vector<std::pair<std::string, std::string>> form = server.LastRequest("/idp/token")->Form();
    EXPECT_EQ(form, (std::vector<std::pair<std::string, std::string>>{{"grant_type", "authorization_code"},
                                                                      {"client_id", "game-android"},
                                                                      {"code", "no-such-code"},
                                                                      {"redirect_uri", "r:/x"},
                                                                      {"code_verifier", "v"}}));
    try {
        exchange.Result();
        ADD_FAILURE();
    } catch (const OidcGrantException& refused) {
        EXPECT_EQ(refused.OAuthError, "invalid_grant");
        EXPECT_STREQ(refused.what(), "OIDC grant rejected: invalid_grant");
    }
    {
        // The provider's state is changed under the server's mutex, since its request handlers use
        // the same fields.
        std::lock_guard lock(server.StateMutex());
        idp.LiveRefreshTokens.insert("r1");
        idp.ExpiresIn = 3600;
    }
    Task<TokenSet> refresh = TokenClient::RefreshAsync(e, "game-android", "r1", {});
    ASSERT_TRUE(Await(refresh));
    EXPECT_EQ(server.LastRequest("/idp/token")->Form(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"grant_type", "refresh_token"}, {"client_id", "game-android"}, {"refresh_token", "r1"}}));
    EXPECT_EQ(server.LastRequest("/idp/token")->Header("Accept"), "application/json");
    TokenSet t = refresh.Result();
    // The expiry is an absolute time in milliseconds: 3600 s from Start is Start + 3,600,000.
    EXPECT_EQ(t.AccessExpiresUtc, Start + std::int64_t{3600} * 1000);
    EXPECT_TRUE(t.RefreshToken);
    EXPECT_NE(t.RefreshToken, "r1");
}

TEST_F(TokenClientTest, SortsEveryAnswerIntoTokensARefusalOrATransportFailure) {
    struct Case {
        ServerResponse Answer;
        std::string Grant;  // the refusal code, or "" when it is an ApiException or a success
        std::string Code;   // the ApiException's code
        // Lifetime in seconds, counted from Start; it is looked at only when the answer yields
        // tokens.
        std::int64_t Expires = 0;
    };
    // Tokens of the size bound and one byte past it.
    const std::string longest(TokenSet::MaxTokenBytes, 't');
    const std::string tooLong = longest + "t";
    const std::string tooLarge(TokenClient::TokenTooLargeCode);
    // A 400 with an `error` field refuses the grant, while a 500 with one is a transport failure,
    // as are a 400 without one and a redirect. A 200 without a usable access token is a refusal
    // too. For the lifetime, a number in a string is accepted; a missing, fractional or far too
    // large value falls back to 60 s, and a negative one is raised to 5 s.
    const Case cases[] = {
        {ServerResponse::Json(400, R"({"error":"invalid_grant"})"), "invalid_grant", ""},
        // No request could carry these in its header.
        {ServerResponse::Json(200, R"({"access_token":"a\r\nX-Injected: 1"})"), "no_access_token", ""},
        {ServerResponse::Json(200, R"({"access_token":"a\n"})"), "no_access_token", ""},
        {ServerResponse::Json(200, "{\"access_token\":\"" + longest + "\",\"refresh_token\":\"" + longest + "\"}"), "",
         "", 60},
        {ServerResponse::Json(200, "{\"access_token\":\"" + tooLong + "\"}"), tooLarge, ""},
        {ServerResponse::Json(200, "{\"access_token\":\"a\",\"refresh_token\":\"" + tooLong + "\"}"), tooLarge, ""},
        {ServerResponse::Json(500, R"({"error":"server_error"})"), "", "TOKEN_ENDPOINT_500"},
        {ServerResponse::Json(400, R"({"message":"no"})"), "", "TOKEN_ENDPOINT_400"},
        {ServerResponse::Json(302, R"({})"), "", "TOKEN_ENDPOINT_302"},
        {ServerResponse::Json(200, R"({"access_token":""})"), "no_access_token", ""},
        {ServerResponse::Json(200, R"({"access_token":"a","expires_in":"3600"})"), "", "", 3600},
        {ServerResponse::Json(200, R"({"access_token":"a","expires_in":1.5})"), "", "", 60},
        {ServerResponse::Json(200, R"({"access_token":"a","expires_in":-10})"), "", "", 5},
        {ServerResponse::Json(200, R"({"access_token":"a","expires_in":9e300})"), "", "", 60},
    };
    auto e = std::make_shared<OidcEndpoints>();
    e->Token = server.Url("/token");
    ServerResponse answer;
    // One route serves all rows: it returns whatever `answer` holds when the request comes in, so
    // the loop swaps it under the mutex before each request.
    server.Route("POST", "/token", [&answer](const ServerRequest&) { return answer; });
    for (const Case& c : cases) {
        {
            std::lock_guard lock(server.StateMutex());
            answer = c.Answer;
        }
        Task<TokenSet> task = TokenClient::RefreshAsync(e, "game-android", "r", {});
        ASSERT_TRUE(Await(task));
        // Each outcome checks that it was the expected one. Tokens demand that both codes are
        // empty, and a refusal where a transport failure was due does not match the row's empty
        // Grant. A transport failure also keeps the HTTP status of the answer.
        try {
            TokenSet t = task.Result();
            EXPECT_TRUE(c.Grant.empty() && c.Code.empty());
            EXPECT_EQ(t.AccessExpiresUtc, Start + c.Expires * 1000);
        } catch (const OidcGrantException& refused) {
            EXPECT_EQ(refused.OAuthError, c.Grant);
        } catch (const ApiException& failure) {
            EXPECT_EQ(failure.Code(), c.Code);
            EXPECT_EQ(failure.Status(), c.Answer.Status);
        }
    }
}

TEST_F(TokenClientTest, NoAnswerIsANetworkFailure) {
    auto e = std::make_shared<OidcEndpoints>();
    // Nothing is expected to listen on this port, so no HTTP status ever arrives and the failure
    // carries 0.
    e->Token = "http://127.0.0.1:1/token";
    Task<TokenSet> task = TokenClient::RefreshAsync(e, "game-android", "r", {});
    ASSERT_TRUE(Await(task));
    try {
        task.Result();
        ADD_FAILURE();
    } catch (const ApiException& failure) {
        EXPECT_EQ(failure.Status(), 0);
        EXPECT_EQ(failure.Code(), "NETWORK");
    }
}

TEST_F(TokenClientTest, EndSessionPrefersTheEndSessionEndpointAndElseRevokes) {
    // With both endpoints present only end-session is used, and the token travels as
    // `refresh_token`. Revocation has another form: the token is `token`, with a hint saying which
    // kind it is.
    auto both = std::make_shared<OidcEndpoints>();
    both->EndSession = idp.Issuer + "/end-session";
    both->Revocation = idp.Issuer + "/revoke";
    Task<bool> ended = TokenClient::EndSessionAsync(both, "game-android", "r1", {});
    ASSERT_TRUE(Await(ended));
    EXPECT_TRUE(ended.Result());
    EXPECT_EQ(server.LastRequest()->Form(), (std::vector<std::pair<std::string, std::string>>{
                                                {"client_id", "game-android"}, {"refresh_token", "r1"}}));

    auto revocationOnly = std::make_shared<OidcEndpoints>();
    revocationOnly->Revocation = idp.Issuer + "/revoke";
    Task<bool> revoked = TokenClient::EndSessionAsync(revocationOnly, "game-android", "r2", {});
    ASSERT_TRUE(Await(revoked));
    EXPECT_TRUE(revoked.Result());
    EXPECT_EQ(server.LastRequest()->Form(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"client_id", "game-android"}, {"token", "r2"}, {"token_type_hint", "refresh_token"}}));
    // Without an endpoint, or without a token, there is nothing to ask: both tasks end in false
    // and the request count stays where it was.
    std::size_t sent = server.RequestCount();
    Task<bool> nowhere = TokenClient::EndSessionAsync(std::make_shared<OidcEndpoints>(), "game-android", "r3", {});
    Task<bool> noToken = TokenClient::EndSessionAsync(both, "game-android", "", {});
    ASSERT_TRUE(Await(nowhere) && Await(noToken));
    EXPECT_FALSE(nowhere.Result());
    EXPECT_FALSE(noToken.Result());
    EXPECT_EQ(server.RequestCount(), sent);
    // A provider that fails is reported as false and not thrown, so a caller signing out needs no
    // handler for it.
    server.Misbehave(Fault("/idp/revoke", 1, ServerResponse::Error(500, "X")));
    Task<bool> failed = TokenClient::EndSessionAsync(revocationOnly, "game-android", "r2", {});
    ASSERT_TRUE(Await(failed));
    EXPECT_FALSE(failed.Result());
}

TEST(TokenSetValidity, IsStrictlyBeforeTheExpiryLessTheMargin) {
    Time::SetUtcMillis(1000000);
    TokenSet t;
    t.AccessToken = "a";
    // The token expires 30,000 ms after the fixed time, which is exactly the margin of 30 s, and
    // that is already too late. One millisecond more is enough.
    t.AccessExpiresUtc = 1000000 + 30000;
    EXPECT_FALSE(t.AccessValidFor(30.0));
    t.AccessExpiresUtc += 1;
    EXPECT_TRUE(t.AccessValidFor(30.0));
    // An empty token is not valid even with time left and no margin.
    t.AccessToken = "";
    EXPECT_FALSE(t.AccessValidFor(0.0));
    // The fixed time is global, so it is taken out again before other tests run.
    Time::SetUtcMillis(std::nullopt);
}

}  // namespace
}  // namespace tarvik::test
