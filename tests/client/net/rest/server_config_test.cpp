#include "client/net/server_config.h"

#include <gtest/gtest.h>

#include "client/net/build_info.h"
#include "client/net/dev_password_login.h"
#include "client/net/i_access_token_source.h"
#include "client/net/web_bridge.h"

namespace tarvik {
namespace {

TEST(ServerConfig, ReadsTheResourceLenientlyAndTheSwitchesReplaceTheAddresses) {
    ServerConfig defaults;
    std::vector<std::string> args = {"-tarvikApi=https://api.example.org/", "-x", "-tarvikIssuer=https://id/a",
                                     "-tarvikIssuer=https://id/b/"};
    defaults.ApplyCommandLine(args);
    EXPECT_EQ(defaults.apiBaseUrl, "https://api.example.org/");
    EXPECT_EQ(defaults.ApiBase(), "https://api.example.org");
    EXPECT_EQ(defaults.Issuer(), "https://id/b");
    std::vector<std::string> empty = {"-tarvikApi="};
    defaults.ApplyCommandLine(empty);
    EXPECT_EQ(defaults.ApiBase(), "");
    std::vector<std::string> wrongCase = {"-tarvikapi=http://x"};
    defaults.ApplyCommandLine(wrongCase);
    EXPECT_EQ(defaults.apiBaseUrl, "");

    std::optional<ServerConfig> read = ServerConfig::FromJson(
        R"({"environment":"prod","apiBaseUrl":"https://a//","scope":7,"issuer":true,"loginTimeoutSeconds":"120","other":1})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->environment, "prod");
    EXPECT_EQ(read->ApiBase(), "https://a");
    EXPECT_EQ(read->scope, "7");
    EXPECT_EQ(read->issuer, ServerConfig().issuer);
    EXPECT_EQ(read->loginTimeoutSeconds, 120);
    EXPECT_EQ(read->androidRedirectUri, "com.tarvik.game:/oauth2redirect");
    EXPECT_EQ(ServerConfig::FromJson(R"({"loginTimeoutSeconds":12.5})")->loginTimeoutSeconds, 300);
    EXPECT_EQ(ServerConfig::FromJson(R"({"loginTimeoutSeconds":60.0})")->loginTimeoutSeconds, 60);
    EXPECT_EQ(ServerConfig::FromJson(R"({"environment":""})")->environment, "");
    EXPECT_FALSE(ServerConfig::FromJson("[1,2]"));
    EXPECT_FALSE(ServerConfig::FromJson("not json"));
    EXPECT_FALSE(ServerConfig::UsesCookieSession());
}

TEST(ServerConfig, PageOriginKeepsSchemeHostAndAnyPortButTheDefault) {
    struct Case {
        const char* Url;
        const char* Origin;
    };
    for (Case c : {Case{"https://Play.Example.org/play/x?y#z", "https://play.example.org"},
                   Case{"https://a.b:443/x", "https://a.b"}, Case{"http://a.b:80", "http://a.b"},
                   Case{"http://a.b:8080/x", "http://a.b:8080"}, Case{"https://u:p@a.b:8443/", "https://a.b:8443"},
                   Case{"http://[::1]:9/x", "http://[::1]:9"}, Case{"/relative/path", ""}, Case{"", ""},
                   Case{"https://", ""}, Case{"https://a.b:x/", ""}}) {
        EXPECT_EQ(ServerConfig::PageOrigin(c.Url), c.Origin) << c.Url;
    }
}

TEST(WebBridge, CurrentPathOutsideAPageIsTheRoot) {
    EXPECT_EQ(WebBridge::CurrentPath(), "/");
    EXPECT_EQ(WebBridge::PathOf("https://a.b/play/room?x=1#f"), "/play/room");
    EXPECT_EQ(WebBridge::PathOf("https://a.b"), "/");
    EXPECT_EQ(WebBridge::PathOf("https://a.b?x"), "/");
    EXPECT_EQ(WebBridge::PathOf("not a url"), "/");
    bool called = false;
    WebBridge::OpenText("t", "v", 8, false, "ok", "cancel", [&called](const std::string&) { called = true; });
    EXPECT_FALSE(called);
}

TEST(DevPasswordLogin, DeveloperFeaturesNeedAllThreeAndTheSignInYieldsNothing) {
    ServerConfig::SetCurrent(ServerConfig());
    BuildInfo::SetCurrent(BuildInfo());
    DevPasswordLogin::SetDevelopmentBuild(true);
    EXPECT_TRUE(DevPasswordLogin::DevFeatures());
    ServerConfig prod;
    prod.environment = "Dev";
    ServerConfig::SetCurrent(prod);
    EXPECT_FALSE(DevPasswordLogin::DevFeatures());
    ServerConfig::SetCurrent(ServerConfig());
    BuildInfo release;
    release.BuildNumber = 5;
    BuildInfo::SetCurrent(release);
    EXPECT_FALSE(DevPasswordLogin::DevFeatures());
    BuildInfo::SetCurrent(BuildInfo());
    DevPasswordLogin::SetDevelopmentBuild(false);
    EXPECT_FALSE(DevPasswordLogin::DevFeatures());

    // Whatever the caller held, no token source comes back.
    struct NoTokens : IAccessTokenSource {
        Task<std::optional<std::string>> GetAccessTokenAsync(bool, CancelToken) override {
            return Tasks::FromResult(std::optional<std::string>());
        }
    };
    std::shared_ptr<IAccessTokenSource> tokens = std::make_shared<NoTokens>();
    EXPECT_FALSE(DevPasswordLogin::TryCreate(ServerConfig(), "dev", "pw", tokens));
    EXPECT_FALSE(tokens);
    EXPECT_EQ(DevPasswordLogin::ClientId, "game-e2e");
}

}  // namespace
}  // namespace tarvik
