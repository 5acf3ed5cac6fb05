#include <gtest/gtest.h>

#include "client/services/online/online_session.h"
#include "client/services/online/web_sign_in_return.h"
#include "host/app/time.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"
#include "online_fixture.h"
#include "server/web_routes.h"
#include "support/fake_web_page.h"

namespace tarvik {
namespace {

// The account session of the web build: the page's cookie session instead of tokens. The test plays the browser:
// it follows the sign-in address and keeps the cookie, which every request of the game then carries.
class OnlineCookieSessionTest : public test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        test::AddWebSignInRoutes(Server, State, Token);
        Page.Href = Server.Origin() + "/play/index.html?arg=-tarvik-lang&arg=ko#hub";
        Platform::SetKind(PlatformKind::Web);
        Platform::SetPage(&Page);
        ServerConfig::SetCurrent(Config);
    }
    void TearDown() override {
        ApiClient::GlobalHeaders().Remove("Cookie");
        Time::SetUtcMillis(std::nullopt);
        Platform::Reset();
        ServerConfig::SetCurrent(ServerConfig());
        OnlineTest::TearDown();
    }

    std::shared_ptr<OnlineSession> Resumed() {
        std::shared_ptr<OnlineSession> session = OnlineSession::Create(Config);
        session->OnScreenOpened();
        EXPECT_TRUE(Until([&] { return !session->Busy; }));
        return session;
    }

    test::FakeWebPage Page;
};

TEST_F(OnlineCookieSessionTest, SignsInByMovingThePageAndOutBackToItsRoot) {
    std::shared_ptr<OnlineSession> session = Resumed();
    EXPECT_EQ(session->Oidc, nullptr);
    EXPECT_FALSE(session->SignedIn());
    EXPECT_EQ(session->Status.Text(), Loc::T("net.session.sign_in"));

    // Sign-in leaves the game: the page goes to the server's sign-in with its own path and arguments to come back to,
    // and the game keeps a mark of it for the start that follows.
    EXPECT_FALSE(Preferences::Has(WebSignInReturn::Key));
    session->Login(false);
    EXPECT_FALSE(session->Busy);
    EXPECT_TRUE(Preferences::Has(WebSignInReturn::Key));
    ASSERT_EQ(Page.Went,
              std::vector<std::string>{Server.Origin() +
                                       "/auth/login?returnTo=%2Fplay%2Findex.html%3Farg%3D-tarvik-lang%26arg%3Dko"});
    EXPECT_TRUE(Page.Opened.empty());
    HttpRequest follow;
    follow.Url = Page.Went.back();
    const HttpResponse signedIn = Await(HttpClient::Send(std::move(follow)));
    ASSERT_EQ(signedIn.Status, 302);
    EXPECT_EQ(signedIn.Headers.Get("Location"), "/play/index.html?arg=-tarvik-lang&arg=ko");
    const std::string setCookie = signedIn.Headers.Get("Set-Cookie").value_or("");
    ApiClient::GlobalHeaders().Set("Cookie", setCookie.substr(0, setCookie.find(';')));

    // Back on the page, the game starts again, knows it comes back from the sign-in (once), and resumes from the
    // cookie.
    Preferences::Reload();
    EXPECT_TRUE(WebSignInReturn::Take()) << "the mark was saved before the page left";
    EXPECT_FALSE(WebSignInReturn::Take());
    session = Resumed();
    ASSERT_TRUE(session->SignedIn()) << session->Status.Text();
    EXPECT_EQ(session->Profile->Nickname, "Ann");
    EXPECT_EQ(session->Status.Text(), Loc::F("net.session.maps", static_cast<int64_t>(session->Maps.size())));
    EXPECT_EQ(session->TokenProtection(), Loc::T("net.session.web_cookie"));

    // A change carries the session's CSRF token, which the server checks.
    session->SaveNickname("Annie");
    ASSERT_TRUE(Until([&] { return !session->Busy; }));
    EXPECT_EQ(session->Status.Text(), Loc::F("net.session.nickname", "Annie")) << session->Status.Text();
    const std::optional<test::ServerRequest> patch = Server.LastRequest("/api/v1/me");
    ASSERT_TRUE(patch.has_value());
    EXPECT_TRUE(patch->Header("X-CSRF-Token").has_value());
    EXPECT_FALSE(patch->Bearer().has_value());

    // Sign-out ends the server's session and sends the page to its root.
    session->Logout(false);
    ASSERT_TRUE(Until([&] { return !session->Busy; }));
    EXPECT_FALSE(session->SignedIn());
    EXPECT_EQ(session->Status.Text(), Loc::T("net.session.signed_out"));
    EXPECT_EQ(Page.Went.back(), Server.Origin() + "/");
    {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        EXPECT_EQ(State->EndedSessions.size(), 1u);
        EXPECT_TRUE(State->CookieSessions.empty());
    }
    EXPECT_FALSE(Resumed()->SignedIn());
    EXPECT_FALSE(WebSignInReturn::Take()) << "signing out leaves no mark";
    EXPECT_EQ(Complaints(), "");
}

// A mark of the page leaving for the sign-in holds for a quarter of an hour: a sign-in given up on at the provider
// opens no hub at the next visit. Nothing leaves a mark outside a page.
TEST_F(OnlineCookieSessionTest, OnlyARecentSignInMarksTheNextStartAsItsReturn) {
    constexpr std::int64_t LeftAt = 1'700'000'000'000;
    struct Case {
        std::int64_t Later;
        bool Back;
    };
    for (const Case c : {Case{0, true}, Case{WebSignInReturn::WindowMillis, true},
                         Case{WebSignInReturn::WindowMillis + 1, false}, Case{-60'000, false}}) {
        Time::SetUtcMillis(LeftAt);
        WebSignInReturn::Leaving();
        Time::SetUtcMillis(LeftAt + c.Later);
        EXPECT_EQ(WebSignInReturn::Take(), c.Back) << c.Later << " ms later";
        EXPECT_FALSE(Preferences::Has(WebSignInReturn::Key));
    }
    Preferences::SetString(WebSignInReturn::Key, "soon");
    EXPECT_FALSE(WebSignInReturn::Take());
    EXPECT_FALSE(Preferences::Has(WebSignInReturn::Key));

    Platform::SetPage(nullptr);
    WebSignInReturn::Leaving();
    EXPECT_FALSE(Preferences::Has(WebSignInReturn::Key));
}

}  // namespace
}  // namespace tarvik
