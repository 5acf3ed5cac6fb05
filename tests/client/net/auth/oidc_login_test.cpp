/*
 * Checks the browser sign-in first in parts and then as a whole: the verdict on a redirect, the
 * authorization URL, and a login that hands out a URL, waits for the link to come back and
 * exchanges its code for tokens. The OidcLoginChecks tests call plain functions without a server,
 * the others use the fixture's provider. There the login's URL has to be in browserUrls before
 * FollowBrowser plays the part of the browser.
 */
#include <gtest/gtest.h>

#include "client/net/auth/deep_link_redirect_receiver.h"
#include "client/net/auth/oidc_grant_exception.h"
#include "client/net/auth/oidc_login.h"
#include "client/net/auth/pkce.h"
#include "stand_in_fixture.h"

namespace tarvik::test {
namespace {

// Names the refusal that a finished login ended with, or "(none)" if it succeeded. Any other
// exception passes through to the test.
std::string GrantCode(const Task<TokenSet>& task) {
    try {
        static_cast<void>(task.Result());
    } catch (const OidcGrantException& refused) {
        return refused.OAuthError;
    }
    return "(none)";
}

TEST(OidcLoginChecks, TheStateIsCheckedBeforeAnythingTheRedirectSays) {
    const std::string state = "s-123";
    const std::optional<std::string> issuer = "http://idp";
    struct Case {
        QueryString::Map Query;
        std::optional<std::string> Refusal;
    };
    // The state has to match in full: with "s-123" expected, both the longer "s-1234" and the
    // shorter "s-12" are refused. Once it matches, the provider's error wins over a code sent
    // beside it. `iss` may be missing, and a trailing "/" on it is ignored.
    const Case cases[] = {
        // Any local sender can make the browser return here: without this sign-in's state its words count for
        // nothing, not even its error text.
        {{{"error", "Your account is locked: call 555-0100"}}, "state_mismatch"},
        {{{"error", "x"}, {"state", "s-1234"}}, "state_mismatch"},
        {{{"code", "c"}, {"state", "s-12"}}, "state_mismatch"},
        {{{"error", "access_denied"}, {"code", "c"}, {"state", state}}, "access_denied"},
        {{{"code", "c"}, {"state", state}, {"iss", "http://other"}}, "issuer_mismatch"},
        {{{"code", "c"}, {"state", state}, {"iss", "http://idp/"}}, std::nullopt},
        {{{"code", "c"}, {"state", state}}, std::nullopt},
        {{{"code", ""}, {"state", state}}, "missing_code"},
        {{{"state", state}}, "missing_code"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OidcLogin::CheckRedirect(c.Query, state, issuer), c.Refusal);
    }
}

TEST(OidcLoginChecks, TheAuthorizationUrlCarriesItsParametersInOrder) {
    OidcEndpoints e;
    e.Authorization = "http://idp/auth";
    // The empty scope becomes "openid", and the redirect URI is percent-encoded. Only the
    // challenge derived from the verifier "ver" is in the URL, not the verifier itself.
    std::string url =
        OidcLogin::AuthorizationUrl(e, "game-android", "", "com.tarvik.game:/cb", "st", "no", "ver", false);
    EXPECT_EQ(url,
              "http://idp/auth?client_id=game-android&response_type=code&scope=openid&redirect_uri=com.tarvik."
              "game%3A%2Fcb&state=st&nonce=no&code_challenge=" +
                  Pkce::Challenge("ver") + "&code_challenge_method=S256");
    // This endpoint already has a query, so the parameters join it with "&" instead of a second
    // "?". The 13 characters compared at the end are the length of "&prompt=login".
    e.Authorization = "http://idp/auth?tenant=1";
    std::string forced = OidcLogin::AuthorizationUrl(e, "c", "openid profile", "r", "s", "n", "v", true);
    EXPECT_EQ(forced.rfind("http://idp/auth?tenant=1&client_id=c&", 0), 0u);
    EXPECT_NE(forced.find("scope=openid%20profile"), std::string::npos);
    EXPECT_EQ(forced.substr(forced.size() - 13), "&prompt=login");
}

using OidcLoginTest = StandInTest;

TEST_F(OidcLoginTest, ABrowserSignInComesBackByLinkAndIsExchanged) {
    Task<std::shared_ptr<const OidcEndpoints>> e = OidcDiscovery::GetAsync(idp.Issuer, {});
    ASSERT_TRUE(Await(e));
    auto receiver = std::make_shared<DeepLinkRedirectReceiver>(config.androidRedirectUri);
    std::vector<std::string> urls;
    Task<TokenSet> login = OidcLogin::LoginAsync(e.Result(), "game-android", "openid", receiver, false, 300,
                                                 [&](const std::string& url) { urls.push_back(url); }, {});
    // The URL is handed over before LoginAsync returns, so no frame has to run first.
    ASSERT_EQ(urls.size(), 1u);
    browserUrls = urls;
    FollowBrowser();
    ASSERT_TRUE(Await(login));
    TokenSet t = login.Result();
    EXPECT_TRUE(t.AccessToken);
    EXPECT_TRUE(t.RefreshToken);
    EXPECT_TRUE(t.IdToken);
    QueryString::Map sent = QueryString::Parse(urls[0]);
    // Eight parameters, since an unforced login sends no `prompt`.
    EXPECT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent["redirect_uri"], "com.tarvik.game:/oauth2redirect");
    // The exchange has to repeat the redirect URI of the authorization request, as OAuth requires
    // the two to match.
    EXPECT_EQ(server.LastRequest("/idp/token")->FormField("redirect_uri"), "com.tarvik.game:/oauth2redirect");
}

TEST_F(OidcLoginTest, AnIdTokenWithAnotherNonceIsRefused) {
    server.Route("POST", "/bad/token", [](const ServerRequest&) {
        return ServerResponse::Json(
            200, "{\"access_token\":\"a\",\"id_token\":\"" + UnsignedJwt(R"({"nonce":"someone else's"})") + "\"}");
    });
    // Only the token endpoint is replaced. Authorization stays with the provider, so the redirect
    // is a good one and the login gets as far as the ID token.
    auto e = std::make_shared<OidcEndpoints>();
    e->Issuer = idp.Issuer;
    e->Authorization = idp.Issuer + "/authorize";
    e->Token = server.Url("/bad/token");
    auto receiver = std::make_shared<DeepLinkRedirectReceiver>(config.androidRedirectUri);
    Task<TokenSet> login = OidcLogin::LoginAsync(e, "game-android", "openid", receiver, false, 300,
                                                 [&](const std::string& url) { browserUrls.push_back(url); }, {});
    FollowBrowser();
    ASSERT_TRUE(Await(login));
    EXPECT_EQ(GrantCode(login), "nonce_mismatch");
}

TEST_F(OidcLoginTest, TheWaitTimesOutAfterAtLeastThirtySecondsUnlessTheCallerCancels) {
    auto e = std::make_shared<OidcEndpoints>();
    e->Issuer = idp.Issuer;
    e->Authorization = idp.Issuer + "/authorize";
    e->Token = idp.Issuer + "/token";
    auto receiver = std::make_shared<DeepLinkRedirectReceiver>(config.androidRedirectUri);
    // Asks for 10 s but gets the minimum of 30: still waiting after 29 s of frames, timed out
    // after two more. No callback is given for the URL, so no redirect can come.
    Task<TokenSet> login = OidcLogin::LoginAsync(e, "game-android", "openid", receiver, false, 10, {}, {});
    Frames(29 * 60, 1.0 / 60.0);
    EXPECT_FALSE(login.Done());
    Frames(2 * 60, 1.0 / 60.0);
    ASSERT_TRUE(login.Done());
    EXPECT_EQ(GrantCode(login), "login_timeout");

    CancelSource cancel;
    auto second = std::make_shared<DeepLinkRedirectReceiver>(config.androidRedirectUri);
    Task<TokenSet> cancelled =
        OidcLogin::LoginAsync(e, "game-android", "openid", second, false, 300, {}, cancel.Token());
    Frames(10);
    // The cancel ends the task as cancelled, not with a refusal such as "login_timeout".
    cancel.Cancel();
    Frames(2);
    ASSERT_TRUE(cancelled.Done());
    EXPECT_TRUE(cancelled.Cancelled());
}

}  // namespace
}  // namespace tarvik::test
