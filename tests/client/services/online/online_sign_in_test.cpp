#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>

#include "client/net/auth/oidc_discovery.h"
#include "client/net/auth/oidc_session.h"
#include "client/services/online/online_session.h"
#include "host/net/deep_links.h"
#include "online_fixture.h"
#include "server/identity_routes.h"

namespace tarvik {
namespace {

// The whole road of a sign-in: the identity provider in the browser, the redirect back as a link, the token
// exchange, then the game server with the provider's access token.
class OnlineSignInTest : public test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        std::filesystem::create_directories(Scratch() / "run");
        std::filesystem::permissions(Scratch() / "run", std::filesystem::perms::owner_all);
        // The links register with a desktop of the test's own.
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            _savedEnvironment.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("XDG_RUNTIME_DIR", (Scratch() / "run").c_str(), 1);
        setenv("XDG_DATA_HOME", (Scratch() / "xdg-data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Scratch() / "xdg-config").c_str(), 1);
        test::AddIdentityRoutes(Server, Idp);
        Config.issuer = Idp.Issuer + "/";
        OidcDiscovery::Reset();
        // Any token the provider issued belongs to Ann's account.
        State->AccountOfToken = [](const std::string& token) {
            return token.empty() ? std::string() : std::string(Token);
        };
        Session = OnlineSession::Create(Config);
        Session->Oidc->OpenBrowser = [this](const std::string& url) { BrowserUrls.push_back(url); };
    }
    void TearDown() override {
        Session.reset();
        OidcDiscovery::Reset();
        DeepLinks::Reset();
        for (const auto& [name, value] : _savedEnvironment) {
            if (value.has_value()) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        OnlineTest::TearDown();
    }

    // Opens the authorization address as a browser would and hands the redirect back as a link.
    void PlayBrowser() {
        ASSERT_TRUE(Until([&] { return !BrowserUrls.empty(); }));
        HttpRequest request;
        request.Url = BrowserUrls.back();
        const Task<HttpResponse> answer = HttpClient::Send(std::move(request));
        ASSERT_TRUE(Until([&] { return answer.Done(); }));
        const std::optional<std::string> location = answer.Result().Headers.Get("Location");
        ASSERT_TRUE(location.has_value()) << answer.Result().Status;
        DeepLinks::Deliver(*location);
    }

    test::IdentityState Idp;
    std::shared_ptr<OnlineSession> Session;
    std::vector<std::string> BrowserUrls;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _savedEnvironment;
};

TEST_F(OnlineSignInTest, SignsInThroughTheBrowserAndOutAgain) {
    Session->Login(false);
    ASSERT_TRUE(Session->Busy);
    EXPECT_EQ(Session->BusyLabel.Text(), Loc::T("net.session.label.browser"));
    PlayBrowser();
    ASSERT_TRUE(Until([&] { return !Session->Busy; }));
    ASSERT_TRUE(Session->SignedIn()) << Session->Status.Text();
    EXPECT_EQ(Session->Status.Text(), Loc::F("net.session.signed_in", "Ann"));
    EXPECT_FALSE(Session->CanRetryResume);
    const auto bootstrap = Server.LastRequest("/api/v1/sessions/bootstrap");
    ASSERT_TRUE(bootstrap.has_value());
    EXPECT_TRUE(bootstrap->Bearer().has_value());
    EXPECT_TRUE(Session->Ranking.has_value() || Session->RankingLoading);

    // A second sign-in while the tokens are good needs no browser.
    Session->Login(false);
    ASSERT_TRUE(Until([&] { return !Session->Busy; }));
    EXPECT_EQ(BrowserUrls.size(), 1u);

    Session->Logout(false);
    ASSERT_TRUE(Until([&] { return !Session->Busy; }));
    EXPECT_FALSE(Session->SignedIn());
    EXPECT_FALSE(Session->Oidc->HasStoredLogin());
    EXPECT_EQ(State->EndedSessions.size(), 1u);
    EXPECT_EQ(Session->Status.Text(), Loc::T("net.session.signed_out"));
    EXPECT_EQ(Complaints(), "");
}

}  // namespace
}  // namespace tarvik
