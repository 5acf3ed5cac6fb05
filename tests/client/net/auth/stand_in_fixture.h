#pragma once

#include <memory>
#include <mutex>

#include "client/net/auth/memory_token_store.h"
#include "client/net/auth/oidc_discovery.h"
#include "client/net/auth/oidc_session.h"
#include "client/net/server_config.h"
#include "host/app/time.h"
#include "host/net/deep_links.h"
#include "server/identity_routes.h"
#include "server/test_server.h"
#include "support/desktop_folders_fixture.h"
#include "support/network_test.h"

namespace tarvik::test {

/// The stand-in identity provider on loopback, a pinned UTC clock, and the desktop's folders in a folder of the
/// test's own (deep links register there).
class StandInTest : public NetworkTest {
protected:
    static constexpr std::int64_t Start = 1'800'000'000'000;

    void SetUp() override {
        NetworkTest::SetUp();
        Time::SetUtcMillis(Start);
        root = test::UsePrivateDesktopFolders("tarvik-stand-in-");
        AddIdentityRoutes(server, idp);
        config.issuer = idp.Issuer + "/";
        OidcDiscovery::Reset();
    }
    void TearDown() override {
        OidcDiscovery::Reset();
        DeepLinks::Reset();
        NetworkTest::TearDown();
        std::filesystem::remove_all(root);
    }

    /// Moves the pinned UTC clock.
    void AdvanceUtc(double seconds) {
        now += static_cast<std::int64_t>(seconds * 1000.0);
        Time::SetUtcMillis(now);
    }

    std::shared_ptr<OidcSession> NewSession(const std::shared_ptr<IRefreshTokenStore>& store = nullptr) {
        this->store = store ? store : std::make_shared<MemoryTokenStore>();
        auto session = std::make_shared<OidcSession>(config, config.androidClientId, this->store,
                                                     [this] { return OidcSession::DefaultReceiver(config); });
        // The test plays the browser: the provider's answer to the authorization URL is handed back as the link.
        session->OpenBrowser = [this](const std::string& url) { browserUrls.push_back(url); };
        return session;
    }

    /// Opens the last authorization URL as a browser would and hands the redirect back as a link.
    void FollowBrowser() {
        ASSERT_FALSE(browserUrls.empty());
        HttpRequest request;
        request.Url = browserUrls.back();
        Task<HttpResponse> answer = HttpClient::Send(std::move(request));
        ASSERT_TRUE(Await(answer));
        std::optional<std::string> location = answer.Result().Headers.Get("Location");
        ASSERT_TRUE(location) << answer.Result().Status;
        DeepLinks::Deliver(*location);
    }

    /// A fault on requests under the prefix: an answer instead of the route's, or a delay before it.
    static Misbehaviour Fault(std::string prefix, int times, std::optional<ServerResponse> answer,
                              double delaySeconds = 0.0) {
        Misbehaviour fault;
        fault.PathPrefix = std::move(prefix);
        fault.Times = times;
        fault.Answer = std::move(answer);
        fault.DelaySeconds = delaySeconds;
        return fault;
    }

    std::size_t TokenRequests() const { return server.RequestCount("/idp/token"); }

    TestServer server;
    IdentityState idp;
    ServerConfig config;
    std::shared_ptr<IRefreshTokenStore> store;
    std::vector<std::string> browserUrls;
    std::filesystem::path root;
    std::int64_t now = Start;
};

}  // namespace tarvik::test
