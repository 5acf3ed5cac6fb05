// Sign-in against a real OpenID Connect provider that scripts/test starts on 127.0.0.1 (tests/oidc/provider.mjs),
// with this test playing the browser and a second copy of this program handing the redirect back as the desktop
// would.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "client/net/auth/keyring_token_store.h"
#include "client/net/auth/oidc_discovery.h"
#include "client/net/auth/oidc_grant_exception.h"
#include "client/net/auth/oidc_session.h"
#include "client/net/auth/token_client.h"
#include "client/net/server_config.h"
#include "host/app/frame.h"
#include "host/net/deep_links.h"
#include "host/net/http_client.h"
#include "host/net/keyring_seal.h"
#include "host/net/seal_keys.h"
#include "host/system/child_process.h"
#include "host/system/folders.h"
#include "host/system/preferences.h"
#include "support/desktop_folders_fixture.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

constexpr const char* IssuerVariable = "TARVIK_OIDC_ISSUER";
constexpr const char* RequiredVariable = "TARVIK_OIDC_REQUIRED";
constexpr const char* ChildLink = "TARVIK_TEST_REDIRECT_LINK";
constexpr const char* Scheme = "com.tarvik.game";

class MemoryKeys final : public SealKeys {
public:
    [[nodiscard]] std::string Name() const override { return "test keyring"; }
    std::optional<std::string> Find(std::string_view alias) override {
        auto it = Keys.find(std::string(alias));
        return it == Keys.end() ? std::nullopt : std::optional(it->second);
    }
    void Store(std::string_view alias, std::string_view key) override { Keys[std::string(alias)] = key; }
    std::map<std::string, std::string> Keys;
};

/// Follows the provider's redirects with its cookies, as a browser would, up to the app's redirect URI.
Task<std::string> PlayBrowser(std::string url, std::string origin) {
    std::map<std::string, std::string> cookies;
    for (int hop = 0; hop < 12; ++hop) {
        HttpRequest request;
        request.Url = url;
        std::string cookieLine;
        for (const auto& [name, value] : cookies) {
            cookieLine.append(cookieLine.empty() ? "" : "; ").append(name).append("=").append(value);
        }
        if (!cookieLine.empty()) {
            request.Headers.Set("Cookie", cookieLine);
        }
        HttpResponse response = co_await HttpClient::Send(std::move(request));
        for (const auto& [name, value] : response.Headers) {
            if (HttpHeaders::SameName(name, "Set-Cookie")) {
                std::string pair = value.substr(0, value.find(';'));
                std::size_t equals = pair.find('=');
                cookies[pair.substr(0, equals)] = equals == std::string::npos ? "" : pair.substr(equals + 1);
            }
        }
        std::optional<std::string> location = response.Headers.Get("Location");
        if (!location) {
            throw std::runtime_error("the provider answered " + std::to_string(response.Status) +
                                     " without a redirect");
        }
        if (location->rfind(std::string(Scheme) + ":", 0) == 0) {
            co_return *location;
        }
        url = location->front() == '/' ? origin + *location : *location;
    }
    throw std::runtime_error("too many redirects");
}

class RealProviderTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        const char* issuer = std::getenv(IssuerVariable);
        if (issuer == nullptr || issuer[0] == '\0') {
            // scripts/test always starts the provider: there a missing issuer is a failure, never a quiet skip.
            if (const char* required = std::getenv(RequiredVariable); required != nullptr && required[0] == '1') {
                FAIL() << "the OpenID Connect provider did not start, so " << IssuerVariable << " is not set";
            }
            GTEST_SKIP() << "scripts/test starts the provider and sets " << IssuerVariable;
        }
        config.issuer = issuer;
        config.scope = "openid";
        root = test::UsePrivateDesktopFolders("tarvik-real-provider-");
        Folders::Override(root / "game-data", root / "game-cache");
        Preferences::Reload();
        KeyringSeal::UseKeys(&keys);
        OidcDiscovery::Reset();
    }
    void TearDown() override {
        KeyringSeal::UseKeys(nullptr);
        OidcDiscovery::Reset();
        DeepLinks::Reset();
        HttpClient::Shutdown();
        Folders::Override(std::nullopt, std::nullopt);
        Preferences::Reload();
        if (!root.empty()) {
            std::filesystem::remove_all(root);
        }
        HostTest::TearDown();
    }

    /// Steps frames until the task ends (at most 30 s of real time); the clock moves a frame's worth each step.
    template <class T>
    void Run(const Task<T>& task) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!task.Done() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(task.Done()) << "timed out";
    }

    std::shared_ptr<OidcSession> NewSession() {
        return std::make_shared<OidcSession>(config, config.androidClientId,
                                             std::make_shared<KeyringTokenStore>("game.test"),
                                             [this] { return OidcSession::DefaultReceiver(config); });
    }

    ServerConfig config;
    std::filesystem::path root;
    MemoryKeys keys;
};

TEST_F(RealProviderTest, SignInRefreshResumeAndSignOut) {
    // Sign-in: discovery, the browser with PKCE, the redirect handed back by a second process, the code exchange.
    std::shared_ptr<OidcSession> session = NewSession();
    std::optional<std::string> browserUrl;
    session->OpenBrowser = [&](const std::string& url) { browserUrl = url; };
    Task<> login = session->LoginAsync(false, {});
    for (int i = 0; i < 3000 && !browserUrl && !login.Done(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(browserUrl);
    EXPECT_NE(browserUrl->find("code_challenge_method=S256"), std::string::npos);
    Task<std::string> browser = PlayBrowser(*browserUrl, config.Issuer());
    Run(browser);
    const std::string& link = browser.Result();
    EXPECT_NE(link.find("code="), std::string::npos);
    setenv(ChildLink, link.c_str(), 1);
    std::string error;
    std::unique_ptr<ChildProcess> child =
        ChildProcess::Start("/proc/self/exe", {"--gtest_filter=RealProviderChild.HandsTheRedirectOver"}, {}, error);
    unsetenv(ChildLink);
    ASSERT_TRUE(child) << error;
    Run(login);
    EXPECT_EQ(child->Wait(std::chrono::seconds(10)), 0);
    login.Result();
    ASSERT_TRUE(session->HasTokens());
    std::optional<std::string> first = KeyringTokenStore("game.test").Load();
    ASSERT_TRUE(first);
    EXPECT_EQ(Preferences::GetString("Tarvik.Auth.game.test", "").find(*first), std::string::npos);

    // Refresh with rotation: a new access token and a new refresh token in the store.
    Task<std::optional<std::string>> access = session->GetAccessTokenAsync(false, {});
    Run(access);
    Task<std::optional<std::string>> refreshed = session->GetAccessTokenAsync(true, {});
    Run(refreshed);
    ASSERT_TRUE(refreshed.Result());
    EXPECT_NE(refreshed.Result(), access.Result());
    std::optional<std::string> second = KeyringTokenStore("game.test").Load();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);

    // Resume after a restart: nothing in memory but the sealed token in the preferences file.
    session.reset();
    Preferences::Reload();
    OidcDiscovery::Reset();
    std::shared_ptr<OidcSession> restarted = NewSession();
    EXPECT_TRUE(restarted->HasStoredLogin());
    EXPECT_FALSE(restarted->HasTokens());
    Task<bool> resumed = restarted->TryResumeAsync({});
    Run(resumed);
    EXPECT_TRUE(resumed.Result());
    std::optional<std::string> third = KeyringTokenStore("game.test").Load();
    EXPECT_NE(third, second);

    // Sign-out: signed out here at once, and the provider no longer takes the refresh token.
    int signedOut = 0;
    Subscription watch = restarted->SignedOut.Subscribe([&] { ++signedOut; });
    Task<> logout = restarted->LogoutAsync({});
    EXPECT_FALSE(restarted->HasStoredLogin());
    Run(logout);
    logout.Result();
    EXPECT_EQ(signedOut, 1);
    Task<std::shared_ptr<const OidcEndpoints>> endpoints = OidcDiscovery::GetAsync(config.Issuer(), {});
    Run(endpoints);
    Task<TokenSet> reused = TokenClient::RefreshAsync(endpoints.Result(), config.androidClientId, *third, {});
    Run(reused);
    try {
        reused.Result();
        ADD_FAILURE() << "the revoked refresh token was accepted";
    } catch (const OidcGrantException& refused) {
        EXPECT_EQ(refused.OAuthError, "invalid_grant");
    }
}

// The second process: started by the test above with the redirect in its environment.
TEST(RealProviderChild, HandsTheRedirectOver) {
    const char* link = std::getenv(ChildLink);
    if (link == nullptr) {
        GTEST_SKIP() << "only as the second process of the real-provider test";
    }
    EXPECT_TRUE(DeepLinks::HandOff({link}, Scheme));
}

}  // namespace
}  // namespace tarvik
