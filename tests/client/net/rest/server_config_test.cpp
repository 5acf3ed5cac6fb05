/*
 * Checks where the game finds its server and how it moves the web page it runs in. ServerConfig
 * starts from defaults, takes over what the resource names and lets command line switches win; on
 * the web, the origin of the page stands in when no server is named. WebBridge cuts paths and
 * return addresses out of the page's address and sends the page to addresses built on the current
 * config. Platform, the current config and build, the resource roots and the arguments are shared
 * by the process, so the tests that use them set them first and most restore them at the end.
 */
#include "client/net/server_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/net/build_info.h"
#include "client/net/dev_password_login.h"
#include "client/net/i_access_token_source.h"
#include "client/net/web_bridge.h"
#include "host/app/launch_options.h"
#include "host/system/platform.h"
#include "host/system/resources.h"
#include "support/fake_web_page.h"

namespace tarvik {
namespace {

TEST(ServerConfig, ReadsTheResourceLenientlyAndTheSwitchesReplaceTheAddresses) {
    ServerConfig defaults;
    // Unknown switches are skipped, and of two that name the same setting the last wins. The field
    // keeps the address as given; ApiBase and Issuer drop the slash at its end, so a path can be
    // joined directly.
    std::vector<std::string> args = {"-tarvikApi=https://api.example.org/", "-x", "-tarvikIssuer=https://id/a",
                                     "-tarvikIssuer=https://id/b/"};
    defaults.ApplyCommandLine(args);
    EXPECT_EQ(defaults.apiBaseUrl, "https://api.example.org/");
    EXPECT_EQ(defaults.ApiBase(), "https://api.example.org");
    EXPECT_EQ(defaults.Issuer(), "https://id/b");
    // A switch with an empty value does count: it clears the address instead of leaving the old
    // one.
    std::vector<std::string> empty = {"-tarvikApi="};
    defaults.ApplyCommandLine(empty);
    EXPECT_EQ(defaults.ApiBase(), "");
    // Switch names are matched by exact case, so this one is ignored and the address stays empty.
    std::vector<std::string> wrongCase = {"-tarvikapi=http://x"};
    defaults.ApplyCommandLine(wrongCase);
    EXPECT_EQ(defaults.apiBaseUrl, "");

    // Each field is judged by itself: the number 7 is taken as text and "120" as a number, while
    // true is no text and leaves the default issuer. Unknown members are ignored, and ApiBase
    // removes both slashes at the end.
    std::optional<ServerConfig> read = ServerConfig::FromJson(
        R"({"environment":"prod","apiBaseUrl":"https://a//","scope":7,"issuer":true,"loginTimeoutSeconds":"120","other":1})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->environment, "prod");
    EXPECT_EQ(read->ApiBase(), "https://a");
    EXPECT_EQ(read->scope, "7");
    EXPECT_EQ(read->issuer, ServerConfig().issuer);
    EXPECT_EQ(read->loginTimeoutSeconds, 120);
    EXPECT_EQ(read->androidRedirectUri, "com.tarvik.game:/oauth2redirect");
    // A timeout that is not whole is not rounded; the default of 300 stays. A value of 60.0 is
    // whole and is taken.
    EXPECT_EQ(ServerConfig::FromJson(R"({"loginTimeoutSeconds":12.5})")->loginTimeoutSeconds, 300);
    EXPECT_EQ(ServerConfig::FromJson(R"({"loginTimeoutSeconds":60.0})")->loginTimeoutSeconds, 60);
    // An empty text that is present replaces the default; only a missing or unusable member keeps
    // it.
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
    // The origin is scheme, host and port, with the host in lower case and any user name and
    // password removed. A port is dropped when it is the scheme's own, 443 for https and 80 for
    // http, and kept otherwise. IPv6 hosts keep their brackets. An address without scheme or host,
    // or with a port that is no number, gives an empty text.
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
    EXPECT_EQ(WebBridge::ReturnAddress(), "/");
    bool called = false;
    // Outside a page there is no text field to open, and the call returns without invoking the
    // callback.
    WebBridge::OpenText("t", "v", 8, false, "ok", "cancel", [&called](const std::string&) { called = true; });
    EXPECT_FALSE(called);
}

// The address to come back to keeps the page's arguments, and is never one that leads off the page's origin.
TEST(WebBridge, TheReturnAddressIsThePathAndQueryOfThePage) {
    struct Case {
        const char* Address;
        const char* Back;
    };
    // The fragment is cut off first, so a "?" behind the "#" starts no query. Spaces, backslashes
    // and control characters in the query are escaped: "a b\c" and a tab become a%20b%5Cc%09. An
    // address without a path gets "/". When the path could be read as another host, the result is
    // plain "/" and the query goes with it.
    for (Case c :
         {Case{"https://a.b/play/index.html?arg=-tarvik-lang&arg=ko#top", "/play/index.html?arg=-tarvik-lang&arg=ko"},
          Case{"https://a.b/?arg=-tarvikApi%3Dhttps%3A%2F%2Fx.y", "/?arg=-tarvikApi%3Dhttps%3A%2F%2Fx.y"},
          Case{"https://a.b/play/", "/play/"}, Case{"https://a.b/p#frag?x=1", "/p"}, Case{"https://a.b?x", "/?x"},
          Case{"https://a.b/?q=a b\\c\t", "/?q=a%20b%5Cc%09"}, Case{"https://a.b//elsewhere.example.org/?x=1", "/"},
          Case{"https://a.b/\\elsewhere.example.org/?x=1", "/"}, Case{"not a url?x=1", "/"}, Case{"/relative?x=1", "/"},
          Case{"", "/"},
          // Escapes that a server decoding the path once or twice would read as another host.
          Case{"https://a.b/%2F%2Felsewhere.example.org/?x=1", "/"}, Case{"https://a.b/%2f%2felsewhere/", "/"},
          Case{"https://a.b/%2F/elsewhere/", "/"}, Case{"https://a.b/%5Celsewhere/", "/"},
          Case{"https://a.b/%5celsewhere/", "/"}, Case{"https://a.b/%252F%252Felsewhere/", "/"},
          Case{"https://a.b/%09/elsewhere/", "/"}, Case{"javascript:alert(1)//?x", "/"},
          // Escapes that stay on the page's origin, and an address in the query, are the page's own.
          Case{"https://a.b/play%20now/p%2Fq?x=%2F%2Fy", "/play%20now/p%2Fq?x=%2F%2Fy"},
          Case{"https://a.b/?arg=https://elsewhere.example.org/", "/?arg=https://elsewhere.example.org/"}}) {
        EXPECT_EQ(WebBridge::ReturnAddressOf(c.Address), c.Back) << c.Address;
    }
}

TEST(WebBridge, OnTheWebThePageIsTheServerAndMovesItself) {
    test::FakeWebPage page;
    page.Href = "https://play.example.org:8443/game/index.html?lang=ko#top";
    // Platform keeps the pointer and sees later changes to page.Href, so it must be reset before
    // the page goes out of scope.
    Platform::SetPage(&page);
    EXPECT_FALSE(ServerConfig::UsesCookieSession());
    // Off the web a page changes nothing: the development server stays the API base.
    EXPECT_EQ(ServerConfig::Load().ApiBase(), ServerConfig().ApiBase());

    Platform::SetKind(PlatformKind::Web);
    EXPECT_TRUE(ServerConfig::UsesCookieSession());
    EXPECT_EQ(ServerConfig::Load().ApiBase(), "https://play.example.org:8443");
    EXPECT_EQ(WebBridge::CurrentPath(), "/game/index.html");
    // Navigate builds on the current config and does not load one itself, so the loaded config has
    // to be made current first.
    ServerConfig::SetCurrent(ServerConfig::Load());
    WebBridge::Navigate("/auth/login?returnTo=%2F");
    // The path is joined to the origin, not to the page's folder /game/, and the same page moves;
    // nothing is opened beside it.
    EXPECT_EQ(page.Went, std::vector<std::string>{"https://play.example.org:8443/auth/login?returnTo=%2F"});
    EXPECT_TRUE(page.Opened.empty());

    // A page without an address of its own keeps the configured server; the switch still wins over the page.
    page.Href = "";
    EXPECT_EQ(ServerConfig::Load().ApiBase(), ServerConfig().ApiBase());
    EXPECT_EQ(WebBridge::CurrentPath(), "/");
    page.Href = "http://127.0.0.1:5090/";
    // The arguments belong to the whole process, so they are kept here and put back below.
    const std::vector<std::string> args = CommandLine::Args();
    CommandLine::SetArgs({"-tarvikApi=https://api.example.org/"});
    EXPECT_EQ(ServerConfig::Load().ApiBase(), "https://api.example.org");
    CommandLine::SetArgs(args);
    Platform::Reset();
    ServerConfig::SetCurrent(ServerConfig());
}

// The game in a page of play.example.org.
class OnTheWeb : public ::testing::Test {
protected:
    // The page and the platform kind are both needed: a page alone does not make this a web build.
    void SetUp() override {
        page.Href = "https://play.example.org/game/";
        Platform::SetPage(&page);
        Platform::SetKind(PlatformKind::Web);
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so Platform does not keep a pointer to
        // a page that is gone.
        Platform::Reset();
        ServerConfig::SetCurrent(ServerConfig());
    }

    test::FakeWebPage page;
};

TEST_F(OnTheWeb, ThePageGoesOnlyToAWebAddressOrAPathOfItsOwn) {
    // The server's address can come from the page's own address, as an argument of the game.
    struct Case {
        const char* ApiBase;
        const char* Went;
    };
    // A null Went means that the page must stay where it is. The base is joined in front of the
    // path, so a base with a script or data scheme, or one starting with "//", would decide where
    // the page goes; these are refused. An empty base leaves a path on the page's own origin,
    // which is allowed.
    for (Case c : {Case{"javascript:alert(1)//", nullptr}, Case{"data:text/html,x", nullptr},
                   Case{"//elsewhere.example.org", nullptr}, Case{"", "/auth/login?returnTo=%2F"},
                   Case{"http://a.example.org/", "http://a.example.org/auth/login?returnTo=%2F"}}) {
        ServerConfig config;
        config.apiBaseUrl = c.ApiBase;
        ServerConfig::SetCurrent(config);
        // The fake page collects the addresses it was sent to, so those of the case before must go
        // first.
        page.Went.clear();
        WebBridge::Navigate("/auth/login?returnTo=%2F");
        EXPECT_EQ(page.Went, c.Went != nullptr ? std::vector<std::string>{c.Went} : std::vector<std::string>{})
            << c.ApiBase;
    }
}

TEST_F(OnTheWeb, AServerResourceThatNamesNoServerKeepsThePageAsTheServer) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvik-server-resource";
    std::filesystem::create_directories(root);
    Resources::SetRoots({root});
    struct Case {
        const char* Resource;
        const char* ApiBase;
        const char* Environment;
    };
    // A resource without apiBaseUrl leaves the page's origin as the server but still sets the
    // environment. One that names an address wins over the page. A resource that is no object is
    // ignored whole, which leaves the default environment "dev".
    for (Case c :
         {Case{R"({"environment":"prod"})", "https://play.example.org", "prod"},
          Case{R"({"environment":"prod","apiBaseUrl":"https://api.example.org/"})", "https://api.example.org", "prod"},
          Case{"[1]", "https://play.example.org", "dev"}}) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Load reads it.
        std::ofstream(root / "TarvikServer.json") << c.Resource;
        const ServerConfig loaded = ServerConfig::Load();
        EXPECT_EQ(loaded.ApiBase(), c.ApiBase) << c.Resource;
        EXPECT_EQ(loaded.environment, c.Environment) << c.Resource;
    }
    // The roots are cleared before the directory is removed, so later tests do not look for
    // resources in it.
    Resources::SetRoots({});
    std::filesystem::remove_all(root);
}

// The features need a "dev" environment, a build without a number and the development flag. Each
// is switched off in turn while the other two hold, so a check that skips one of them fails.
TEST(DevPasswordLogin, DeveloperFeaturesNeedAllThreeAndTheSignInYieldsNothing) {
    ServerConfig::SetCurrent(ServerConfig());
    BuildInfo::SetCurrent(BuildInfo());
    DevPasswordLogin::SetDevelopmentBuild(true);
    EXPECT_TRUE(DevPasswordLogin::DevFeatures());
    ServerConfig prod;
    // The environment is compared by exact case, so "Dev" does not count as "dev".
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
    // The pointer starts out filled, so the check after the call shows that TryCreate clears it
    // and does not merely leave it untouched.
    std::shared_ptr<IAccessTokenSource> tokens = std::make_shared<NoTokens>();
    EXPECT_FALSE(DevPasswordLogin::TryCreate(ServerConfig(), "dev", "pw", tokens));
    EXPECT_FALSE(tokens);
    EXPECT_EQ(DevPasswordLogin::ClientId, "game-e2e");
}

}  // namespace
}  // namespace tarvik
