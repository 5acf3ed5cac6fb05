/*
 * Follows a player's session through its life: signing in, handing out and refreshing access
 * tokens, resuming after a restart and signing out. Access tokens stay in memory, while the
 * refresh token goes to the store, which outlives the session and is what a resume starts from.
 * The tests sign in through the fixture's provider or pass a TokenSet to Accept, then move the
 * clock or make the provider misbehave. They judge the outcome by the session, the store, the
 * SignedOut count and the requests the server has seen.
 */
#include <gtest/gtest.h>

#include "client/net/api_exception.h"
#include "client/net/auth/oidc_grant_exception.h"
#include "client/net/auth/token_client.h"
#include "stand_in_fixture.h"

namespace tarvik::test {
namespace {

// Adds the browser sign-in to the fixture, so that a test can begin with a live session.
class OidcSessionTest : public StandInTest {
protected:
    /// A sign-in through the browser with the stand-in, ended.
    Task<> SignInThroughBrowser(OidcSession& session) {
        // URLs of earlier sign-ins stay in browserUrls, so the loop waits for one more than there
        // were. Frames have to run meanwhile, because discovery may come before the browser. The
        // loop also ends when the login is done, for a sign-in that fails before opening anything.
        const std::size_t opened = browserUrls.size();
        Task<> login = session.LoginAsync(false, {});
        for (int i = 0; i < 2000 && browserUrls.size() == opened && !login.Done(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        FollowBrowser();
        EXPECT_TRUE(Await(login));
        return login;
    }
    /// A session signed in through the browser with the stand-in.
    std::shared_ptr<OidcSession> SignedIn() {
        std::shared_ptr<OidcSession> session = NewSession();
        // Result() rethrows a failed sign-in, so no test goes on with a session that has no login.
        SignInThroughBrowser(*session).Result();
        return session;
    }
    std::string LiveRefresh() {
        std::lock_guard lock(server.StateMutex());
        // Takes the last token in the container's own order, which is the session's token as long
        // as just one is live.
        return idp.LiveRefreshTokens.empty() ? "" : *idp.LiveRefreshTokens.rbegin();
    }
};

TEST_F(OidcSessionTest, SignInKeepsTheTokensAndStoresOnlyTheRefreshToken) {
    std::shared_ptr<OidcSession> session = SignedIn();
    EXPECT_TRUE(session->HasTokens());
    EXPECT_EQ(session->Subject(), "player-1");
    EXPECT_EQ(session->AccessExpiresUtc(), Start + std::int64_t{3600} * 1000);
    EXPECT_EQ(store->Load(), LiveRefresh());
    EXPECT_FALSE(DeepLinks::Received().HasSubscribers());  // the receiver was disposed
    EXPECT_EQ(session->StoreProtection(), "memory only (log in again each launch)");
}

TEST_F(OidcSessionTest, CallersNearExpiryShareOneRefresh) {
    std::shared_ptr<OidcSession> session = SignedIn();
    // A token far from its expiry is handed out at once, so the result can be read without
    // awaiting.
    std::string before = *session->GetAccessTokenAsync(false, {}).Result();
    AdvanceUtc(3600 - 10);  // 10 s left: inside the margin
    std::size_t sent = TokenRequests();
    // All three calls are made before a frame runs. The first starts the refresh and the other two
    // join it, even the forced one, so a single request serves them all. A second refresh could
    // present a refresh token that the first has already used up.
    Task<std::optional<std::string>> a = session->GetAccessTokenAsync(false, {});
    Task<std::optional<std::string>> b = session->GetAccessTokenAsync(false, {});
    Task<std::optional<std::string>> forced = session->GetAccessTokenAsync(true, {});
    ASSERT_TRUE(Await(a) && Await(b) && Await(forced));
    EXPECT_EQ(TokenRequests(), sent + 1);
    ASSERT_TRUE(a.Result());
    EXPECT_NE(a.Result(), before);
    EXPECT_EQ(b.Result(), a.Result());
    EXPECT_EQ(forced.Result(), a.Result());
    EXPECT_EQ(store->Load(), LiveRefresh());  // rotated
}

TEST_F(OidcSessionTest, ARefreshWithoutANewRefreshTokenKeepsTheOldOne) {
    std::shared_ptr<OidcSession> session = SignedIn();
    std::string refresh = *store->Load();
    {
        std::lock_guard lock(server.StateMutex());
        idp.RotateRefreshTokens = false;
    }
    // Without rotation the answer brings no new refresh token. The old one has to be kept, or the
    // login would be lost at the next expiry; the second forced refresh shows that it is the one
    // sent.
    Task<std::optional<std::string>> token = session->GetAccessTokenAsync(true, {});
    ASSERT_TRUE(Await(token));
    EXPECT_TRUE(token.Result());
    EXPECT_EQ(store->Load(), refresh);
    Task<std::optional<std::string>> again = session->GetAccessTokenAsync(true, {});
    ASSERT_TRUE(Await(again));
    EXPECT_EQ(server.LastRequest("/idp/token")->FormField("refresh_token"), refresh);
}

TEST_F(OidcSessionTest, ARefusedRefreshSignsOutButAServerFailureKeepsEverything) {
    std::shared_ptr<OidcSession> session = SignedIn();
    int signedOut = 0;
    Subscription watch = session->SignedOut.Subscribe([&] { ++signedOut; });
    // A 503 says nothing about the login, so it is thrown to the caller and all tokens stay. The
    // 400 further down is the provider's refusal: it gives nullopt instead of an exception,
    // empties session and store, and raises SignedOut once.
    server.Misbehave(Fault("/idp/token", 1, ServerResponse::Error(503, "DOWN")));
    Task<std::optional<std::string>> failed = session->GetAccessTokenAsync(true, {});
    ASSERT_TRUE(Await(failed));
    EXPECT_THROW(static_cast<void>(failed.Result()), ApiException);
    EXPECT_TRUE(session->HasTokens());
    EXPECT_TRUE(store->Load());
    {
        std::lock_guard lock(server.StateMutex());
        idp.RefuseRefreshStatus = 400;
    }
    Task<std::optional<std::string>> refused = session->GetAccessTokenAsync(true, {});
    ASSERT_TRUE(Await(refused));
    EXPECT_EQ(refused.Result(), std::nullopt);
    EXPECT_FALSE(session->HasTokens());
    EXPECT_EQ(store->Load(), std::nullopt);
    EXPECT_EQ(signedOut, 1);
    // With nothing stored there is nothing to resume, which is an answer of false and not a
    // failure.
    Task<bool> resumed = session->TryResumeAsync({});
    ASSERT_TRUE(Await(resumed));
    EXPECT_FALSE(resumed.Result());
    session->DropTokens();
    EXPECT_EQ(signedOut, 1);  // nothing left to sign out of
}

TEST_F(OidcSessionTest, ResumeAsksNothingWhileTheTokenIsGoodAndRefreshesWhenItIsNot) {
    std::shared_ptr<OidcSession> session = SignedIn();
    std::size_t sent = server.RequestCount();
    // 31 s left is just over the margin of 30, so the resume is done at once without a request.
    // Two seconds later 29 s are left, and one refresh goes out.
    AdvanceUtc(3600 - 31);
    Task<bool> good = session->TryResumeAsync({});
    ASSERT_TRUE(good.Done());
    EXPECT_TRUE(good.Result());
    EXPECT_EQ(server.RequestCount(), sent);
    AdvanceUtc(2);
    Task<bool> refreshed = session->TryResumeAsync({});
    ASSERT_TRUE(Await(refreshed));
    EXPECT_TRUE(refreshed.Result());
    EXPECT_EQ(server.RequestCount(), sent + 1);

    // After a restart only the store holds the login.
    std::shared_ptr<IRefreshTokenStore> kept = store;
    std::shared_ptr<OidcSession> restarted = NewSession(kept);
    EXPECT_TRUE(restarted->HasStoredLogin());
    // The subject is read from the access token, which is not stored, so it stays unknown until
    // the refresh has brought a new one.
    EXPECT_EQ(restarted->Subject(), std::nullopt);
    Task<bool> resumed = restarted->TryResumeAsync({});
    ASSERT_TRUE(Await(resumed));
    EXPECT_TRUE(resumed.Result());
    EXPECT_EQ(restarted->Subject(), "player-1");
}

TEST_F(OidcSessionTest, SignOutDropsEverythingBeforeTellingTheProvider) {
    std::shared_ptr<OidcSession> nobody = NewSession();
    int signedOut = 0;
    Subscription watchNobody = nobody->SignedOut.Subscribe([&] { ++signedOut; });
    // Signing out without a login is done at once, with no event and no request.
    Task<> nothing = nobody->LogoutAsync({});
    ASSERT_TRUE(nothing.Done());
    EXPECT_EQ(signedOut, 0);
    EXPECT_EQ(server.RequestCount(), 0u);

    std::shared_ptr<OidcSession> session = SignedIn();
    Subscription watch = session->SignedOut.Subscribe([&] { ++signedOut; });
    // Read before the sign-out empties the store; this very token has to reach the provider.
    std::string refresh = *store->Load();
    Task<> logout = session->LogoutAsync({});
    // Checked before any frame has run: the tokens, the store and the event are dealt with inside
    // the LogoutAsync call. The player is therefore signed out here whatever the provider answers
    // later.
    EXPECT_FALSE(session->HasTokens());
    EXPECT_FALSE(session->HasStoredLogin());
    EXPECT_EQ(signedOut, 1);
    ASSERT_TRUE(Await(logout));
    logout.Result();
    std::lock_guard lock(server.StateMutex());
    EXPECT_EQ(idp.EndedSessions, std::vector<std::string>{refresh});
}

TEST_F(OidcSessionTest, AnUnreachableProviderCostsThreeSignOutTries) {
    std::shared_ptr<OidcSession> session = SignedIn();
    // Ten faults are ready and three are used. After the third failed try the task ends normally,
    // so Result() does not throw.
    server.Misbehave(Fault("/idp/end-session", 10, ServerResponse::Error(503, "DOWN")));
    Task<> logout = session->LogoutAsync({});
    ASSERT_TRUE(Await(logout, 20.0));
    logout.Result();
    EXPECT_EQ(server.RequestCount("/idp/end-session"), 3u);
}

TEST_F(OidcSessionTest, ARefreshUnderWayWhenSigningOutIsDiscarded) {
    std::shared_ptr<OidcSession> session = SignedIn();
    int signedOut = 0;
    Subscription watch = session->SignedOut.Subscribe([&] { ++signedOut; });
    // This fault has no answer of its own, only a delay of 0.3 s, so the provider handles the
    // refresh as usual but late. Settling for 0.1 s puts the sign-out between the request and its
    // answer.
    server.Misbehave(Fault("/idp/token", 1, std::nullopt, 0.3));
    Task<std::optional<std::string>> refresh = session->GetAccessTokenAsync(true, {});
    Settle(0.1);  // the refresh is at the provider, which takes its time
    ASSERT_FALSE(refresh.Done());
    Task<> logout = session->LogoutAsync({});
    ASSERT_TRUE(Await(refresh) && Await(logout));
    // The provider did answer the refresh, but the player had signed out meanwhile.
    EXPECT_EQ(refresh.Result(), std::nullopt);
    EXPECT_FALSE(session->HasTokens());
    EXPECT_EQ(store->Load(), std::nullopt);
    // One event in all: discarding the refresh does not raise a second.
    EXPECT_EQ(signedOut, 1);
    Task<std::optional<std::string>> after = session->GetAccessTokenAsync(false, {});
    ASSERT_TRUE(after.Done());
    EXPECT_EQ(after.Result(), std::nullopt);
}

TEST_F(OidcSessionTest, ASignInAfterTheSignOutDoesNotJoinTheOldRefresh) {
    std::shared_ptr<OidcSession> session = SignedIn();
    server.Misbehave(Fault("/idp/token", 1, std::nullopt, 0.5));
    Task<std::optional<std::string>> stale = session->GetAccessTokenAsync(true, {});
    Settle(0.1);
    ASSERT_FALSE(stale.Done());
    Task<> logout = session->LogoutAsync({});
    // Signed in again while the old refresh is still at the provider.
    {
        std::lock_guard lock(server.StateMutex());
        // The provider has to know the new login's token, or the refresh below would be refused
        // and end that login as well.
        idp.LiveRefreshTokens.insert("refresh-of-the-new-login");
    }
    TokenSet login;
    login.AccessToken = "access-of-the-new-login";
    login.RefreshToken = "refresh-of-the-new-login";
    login.AccessExpiresUtc = now;
    session->Accept(login);
    // This call has to start a refresh of its own with the new token. Had it joined the one still
    // under way, it would end in nullopt as `stale` does.
    Task<std::optional<std::string>> fresh = session->GetAccessTokenAsync(true, {});
    ASSERT_TRUE(Await(stale) && Await(logout) && Await(fresh));
    EXPECT_EQ(stale.Result(), std::nullopt);
    ASSERT_TRUE(fresh.Result());
    EXPECT_TRUE(session->HasTokens());
    // The late answer to the old refresh has not replaced the new login's tokens: an unforced call
    // gives the token just fetched, and at once.
    EXPECT_EQ(session->GetAccessTokenAsync(false, {}).Result(), fresh.Result());
    EXPECT_EQ(store->Load(), LiveRefresh());
}

// An access token that no request could carry, or a token past the size bound, ends the sign-in refused with nothing
// kept or stored; a refresh that brings one signs out rather than keep it.
TEST_F(OidcSessionTest, TokensThatCannotBeSentOrKeptAreRefused) {
    // Longer than a token may be, yet short enough for the answer as a whole to be read: the code
    // expected is the one for a token, not the one for an oversized answer.
    const std::string huge(7 * 1000 * 1000, 'r');
    struct Case {
        std::string Answer;
        std::string Code;
    };
    const Case cases[] = {
        {R"({"access_token":"a\r\nX-Injected: 1","refresh_token":"r"})", "no_access_token"},
        {R"({"access_token":"a","refresh_token":")" + huge + R"("})", std::string(TokenClient::TokenTooLargeCode)},
    };
    for (const Case& c : cases) {
        std::shared_ptr<OidcSession> session = NewSession();
        server.ClearMisbehaviour();
        // The code exchange goes to the same endpoint as a refresh, so this fault meets the
        // sign-in after its redirect has gone well.
        server.Misbehave(Fault("/idp/token", 1, ServerResponse::Json(200, c.Answer)));
        Task<> login = SignInThroughBrowser(*session);
        try {
            login.Result();
            ADD_FAILURE() << c.Code;
        } catch (const OidcGrantException& refused) {
            EXPECT_EQ(refused.OAuthError, c.Code);
        }
        EXPECT_FALSE(session->HasTokens()) << c.Code;
        EXPECT_EQ(store->Load(), std::nullopt) << c.Code;
    }

    server.ClearMisbehaviour();
    std::shared_ptr<OidcSession> session = SignedIn();
    // Set up only after SignedIn(), whose own exchange would otherwise use up the fault. The
    // oversized token now meets a refresh, and the session gives up its login instead of going on
    // with the old tokens.
    server.Misbehave(Fault("/idp/token", 1, ServerResponse::Json(200, cases[1].Answer)));
    Task<std::optional<std::string>> refreshed = session->GetAccessTokenAsync(true, {});
    ASSERT_TRUE(Await(refreshed));
    EXPECT_EQ(refreshed.Result(), std::nullopt);
    EXPECT_FALSE(session->HasTokens());
    EXPECT_EQ(store->Load(), std::nullopt);
}

// A stored refresh token past the size bound (kept by an earlier version, or a damaged store) is no login: it is
// neither sent nor stored again, however the provider would answer.
TEST_F(OidcSessionTest, AStoredRefreshTokenPastTheBoundIsNoLogin) {
    const std::string tooLong(TokenSet::MaxTokenBytes + 1, 'r');
    // With this answer a refresh would succeed, so a resume that gives false shows that none was
    // accepted; the counts at the end show that none was even sent.
    server.Misbehave(Fault("/idp/token", 10, ServerResponse::Json(200, R"({"access_token":"a"})")));
    auto stored = std::make_shared<MemoryTokenStore>();
    stored->Save(tooLong);
    std::shared_ptr<OidcSession> session = NewSession(stored);
    Task<bool> resumed = session->TryResumeAsync({});
    ASSERT_TRUE(Await(resumed));
    EXPECT_FALSE(resumed.Result());
    EXPECT_FALSE(session->HasTokens());
    EXPECT_FALSE(store->Load());

    // Put into the store again without the session taking part. Signing out clears it too but does
    // not send it, and in the whole test no request goes out, not even for discovery.
    store->Save(tooLong);
    Task<> logout = session->LogoutAsync({});
    ASSERT_TRUE(Await(logout));
    EXPECT_FALSE(store->Load());
    EXPECT_EQ(TokenRequests(), 0u);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(OidcSessionTest, AnOpaqueAccessTokenHasNoSubject) {
    std::shared_ptr<OidcSession> session = NewSession();
    TokenSet t;
    // Not a JWT, so there is no subject to read from it, but the session counts as signed in all
    // the same.
    t.AccessToken = "opaque";
    session->Accept(t);
    EXPECT_TRUE(session->HasTokens());
    EXPECT_EQ(session->Subject(), std::nullopt);
    EXPECT_EQ(store->Load(), std::nullopt);  // a set without a refresh token leaves the store
    int signedOut = 0;
    Subscription watch = session->SignedOut.Subscribe([&] { ++signedOut; });
    // Without a refresh token there is nothing to tell the provider, so the task is done at once
    // and sends nothing. The event is still raised, because there was an access token to drop.
    Task<> logout = session->LogoutAsync({});
    ASSERT_TRUE(logout.Done());
    EXPECT_EQ(signedOut, 1);
    EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace
}  // namespace tarvik::test
