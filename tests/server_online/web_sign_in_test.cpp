/*
 * Drives a local test server over real HTTP requests to check the cookie sign-in, the CSRF rule
 * for cookie sessions and the serving of a page folder. The fixture writes a small page to the
 * temporary folder, registers two accounts and adds the routes; each test then goes through Send.
 * A typical path signs in at /auth/login, takes the cookie from the redirect, reads the CSRF token
 * from the session context and sends both with a changing request. One test needs no server and
 * calls SafeReturnPath directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/net/http_client.h"
#include "server/game_routes.h"
#include "server/test_server.h"
#include "server/web_routes.h"
#include "support/network_test.h"

namespace tarvik::test {
namespace {

// The stand-in as the web build's browser sees it: the page's files, the cookie sign-in and the cookie session.
class WebSignInTest : public NetworkTest {
protected:
    // The server already has its port here, and the port in the folder name keeps the pages of
    // servers running side by side apart.
    void SetUp() override {
        NetworkTest::SetUp();
        Page = std::filesystem::temp_directory_path() / ("tarvik-web-page-" + std::to_string(Server.Port()));
        std::filesystem::create_directories(Page / "sub");
        std::ofstream(Page / "index.html") << "<!doctype html>page";
        std::ofstream(Page / "tarvik.js") << "var x;";
        std::ofstream(Page / "sub" / "index.html") << "sub";
        State->AddAccount("token-ann", "u-ann", "Ann");
        State->AddAccount("token-bob", "u-bob", "Bob");
        AddGameRoutes(Server, State);
        AddWebSignInRoutes(Server, State, "token-ann");
        ServePageFolder(Server, Page);
        // This file lies beside the page folder, so a path that climbs out would find something
        // real. A 404 for it then shows a refusal and not just a missing file.
        std::ofstream(Page.parent_path() / "tarvik-web-secret") << "secret";
    }
    // The error_code overloads keep a failed removal from throwing, so the base teardown still
    // runs.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(Page, ignored);
        std::filesystem::remove(Page.parent_path() / "tarvik-web-secret", ignored);
        NetworkTest::TearDown();
    }

    HttpResponse Send(std::string method, std::string path, HttpHeaders headers = {},
                      std::optional<std::string> body = std::nullopt) {
        HttpRequest request;
        request.Method = std::move(method);
        request.Url = Server.Url(path);
        request.Headers = std::move(headers);
        // An empty string still counts as a body and gets the JSON content type; only nullopt
        // sends none.
        if (body.has_value()) {
            request.Body = std::vector<std::uint8_t>(body->begin(), body->end());
            request.Headers.Set("Content-Type", "application/json");
        }
        Task<HttpResponse> answer = HttpClient::Send(std::move(request));
        // A gtest ASSERT returns without a value, so it cannot stand in a function that returns a
        // response. A failed wait is recorded as a test failure here.
        EXPECT_TRUE(Await(answer));
        return answer.Result();
    }

    static std::string Text(const HttpResponse& response) { return {response.Body.begin(), response.Body.end()}; }

    // The "session=..." part of a sign-in's Set-Cookie, as the browser sends it back.
    static std::string CookieOf(const HttpResponse& response) {
        // "session=abc; Path=/; HttpOnly" gives "session=abc". Without a semicolon find returns
        // npos and the whole text is kept; a missing header gives an empty string.
        const std::string set = response.Headers.Get("Set-Cookie").value_or("");
        return set.substr(0, set.find(';'));
    }

    TestServer Server;
    std::shared_ptr<GameServerState> State = std::make_shared<GameServerState>();
    std::filesystem::path Page;
};

TEST(WebSignIn, ReturnsOnlyToPathsOfTheSameOrigin) {
    struct Case {
        const char* Path;
        const char* Back;
    };
    // A null Back means the path must be refused. Browsers read "//host" as another host and a
    // backslash as a slash, and a line break could start a new header. The encoded "%2F%2F" stays
    // as it is, since undecoded it is still a path of this origin.
    for (Case c :
         {Case{"/", "/"}, Case{"/play/index.html?lang=ko", "/play/index.html?lang=ko"},
          Case{"/%2F%2Fevil.example", "/%2F%2Fevil.example"}, Case{"", nullptr}, Case{"//evil.example/x", nullptr},
          Case{"/\\evil.example", nullptr}, Case{"https://evil.example/", nullptr}, Case{"play", nullptr},
          Case{"/a b", nullptr}, Case{"/a\r\nSet-Cookie: x=1", nullptr}, Case{"/a\tb", nullptr}}) {
        const std::optional<std::string> back = SafeReturnPath(c.Path);
        if (c.Back == nullptr) {
            EXPECT_FALSE(back.has_value()) << c.Path;
        } else {
            EXPECT_EQ(back.value_or("none"), c.Back) << c.Path;
        }
    }
}

TEST_F(WebSignInTest, SignsInWithACookieThatTheRestAndTheCsrfTokenGoWith) {
    // The inner "?" and "=" are encoded so that lang stays part of returnTo and is not read as a
    // parameter of the login itself. With no user named, the account is the one given to
    // AddWebSignInRoutes, Ann.
    const HttpResponse signedIn = Send("GET", "/auth/login?returnTo=%2Fplay%2Findex.html%3Flang%3Dko");
    EXPECT_EQ(signedIn.Status, 302);
    EXPECT_EQ(signedIn.Headers.Get("Location"), "/play/index.html?lang=ko");
    const std::string setCookie = signedIn.Headers.Get("Set-Cookie").value_or("");
    EXPECT_NE(setCookie.find("HttpOnly"), std::string::npos) << setCookie;
    EXPECT_NE(setCookie.find("Path=/"), std::string::npos) << setCookie;
    const std::string cookie = CookieOf(signedIn);
    ASSERT_GT(cookie.size(), std::string("session=").size());

    // Without the cookie there is nobody; with it (among others) the session context names the account.
    EXPECT_EQ(Send("GET", "/api/v1/session-context").Status, 401);
    const HttpResponse context = Send("GET", "/api/v1/session-context", {{"Cookie", "lang=ko; " + cookie}});
    ASSERT_EQ(context.Status, 200) << Text(context);
    const JsonView view = JsonView::Parse(Text(context));
    EXPECT_EQ(view["user"]["nickname"].Str(""), "Ann");
    const std::string csrf = view["csrfToken"].Str("");
    const std::string gameSession = view["gameSessionId"].Str("");
    ASSERT_FALSE(csrf.empty());
    ASSERT_FALSE(gameSession.empty());

    // Reading needs no CSRF token; changing does, and a wrong one is refused like a missing one.
    EXPECT_EQ(Send("GET", "/api/v1/me", {{"Cookie", cookie}}).Status, 200);
    const std::string nick = R"({"nickname":"Annie"})";
    // The three tokens are none at all, one built from the account id, and the real one with a
    // character added, so neither a guess nor a matching prefix is enough.
    for (const std::string& token : {std::string(), std::string("csrf-u-ann"), csrf + "x"}) {
        HttpHeaders headers{{"Cookie", cookie}};
        if (!token.empty()) {
            headers.Set("X-CSRF-Token", token);
        }
        const HttpResponse refused = Send("PATCH", "/api/v1/me", headers, nick);
        EXPECT_EQ(refused.Status, 403) << token;
        EXPECT_EQ(JsonView::Parse(Text(refused))["code"].Str(""), "CSRF_INVALID");
    }
    EXPECT_EQ(Send("PATCH", "/api/v1/me", {{"Cookie", cookie}, {"X-CSRF-Token", csrf}}, nick).Status, 200);
    // A bearer token needs no CSRF token.
    EXPECT_EQ(Send("PATCH", "/api/v1/me", {{"Authorization", "Bearer token-ann"}}, nick).Status, 200);

    // Ending the game session ends the cookie session and clears the cookie.
    const HttpResponse ended =
        Send("DELETE", "/api/v1/sessions/" + gameSession, {{"Cookie", cookie}, {"X-CSRF-Token", csrf}});
    EXPECT_EQ(ended.Status, 204);
    EXPECT_NE(ended.Headers.Get("Set-Cookie").value_or("").find("Max-Age=0"), std::string::npos);
    // The old cookie is sent again on purpose: the 401 shows that the session ended on the server,
    // whatever the browser does with its cookie.
    EXPECT_EQ(Send("GET", "/api/v1/session-context", {{"Cookie", cookie}}).Status, 401);
    EXPECT_EQ(Send("GET", "/api/v1/me", {{"Cookie", cookie}}).Status, 401);
}

TEST_F(WebSignInTest, SendsTheBrowserHomeForAForeignReturnAndPicksTheNamedUser) {
    for (const char* target : {"%2F%2Fevil.example%2F", "https%3A%2F%2Fevil.example%2F", "%2F%5Cevil.example"}) {
        const HttpResponse answer = Send("GET", std::string("/auth/login?returnTo=") + target);
        EXPECT_EQ(answer.Status, 302);
        EXPECT_EQ(answer.Headers.Get("Location"), "/") << target;
    }
    EXPECT_EQ(Send("GET", "/auth/login").Headers.Get("Location"), "/");

    const HttpResponse bob = Send("GET", "/auth/login?returnTo=%2F&user=u-bob");
    const HttpResponse context = Send("GET", "/api/v1/session-context", {{"Cookie", CookieOf(bob)}});
    EXPECT_EQ(JsonView::Parse(Text(context))["user"]["nickname"].Str(""), "Bob");
    EXPECT_EQ(Send("GET", "/auth/login?user=nobody").Status, 404);

    // Signing out of every device ends every cookie session of the account.
    const HttpResponse again = Send("GET", "/auth/login?returnTo=%2F&user=u-bob");
    const std::string csrf =
        JsonView::Parse(Text(Send("GET", "/api/v1/session-context", {{"Cookie", CookieOf(again)}})))["csrfToken"].Str(
            "");
    EXPECT_EQ(
        Send("POST", "/api/v1/sessions/logout-all", {{"Cookie", CookieOf(again)}, {"X-CSRF-Token", csrf}}, "{}").Status,
        204);
    // The request to sign out came from the second session; the first one's cookie is tried here,
    // so the check covers a session other than the caller's.
    EXPECT_EQ(Send("GET", "/api/v1/session-context", {{"Cookie", CookieOf(bob)}}).Status, 401);
    // This cookie's session has already ended, and the logout still redirects home.
    const HttpResponse out = Send("GET", "/auth/logout", {{"Cookie", CookieOf(again)}});
    EXPECT_EQ(out.Status, 302);
    EXPECT_EQ(out.Headers.Get("Location"), "/");
}

TEST_F(WebSignInTest, ServesThePageFolderAndNothingOutsideIt) {
    const HttpResponse index = Send("GET", "/");
    EXPECT_EQ(index.Status, 200);
    EXPECT_EQ(Text(index), "<!doctype html>page");
    EXPECT_EQ(index.Headers.Get("Content-Type"), "text/html; charset=utf-8");
    const HttpResponse script = Send("GET", "/tarvik.js");
    EXPECT_EQ(Text(script), "var x;");
    EXPECT_EQ(script.Headers.Get("Content-Type"), "text/javascript");
    EXPECT_EQ(Text(Send("GET", "/sub/")), "sub");
    // Apart from the missing script, the paths spell the climb with encoded dots, from inside an
    // existing subfolder, with an encoded slash and with encoded backslashes.
    for (const char* path : {"/missing.js", "/%2e%2e/tarvik-web-secret", "/sub/%2e%2e/%2e%2e/tarvik-web-secret",
                             "/..%2ftarvik-web-secret", "/sub%5c..%5c..%5ctarvik-web-secret"}) {
        EXPECT_EQ(Send("GET", path).Status, 404) << path;
    }
    // The game's own routes still answer first.
    EXPECT_EQ(Send("GET", "/api/v1/maps").Status, 401);
}

}  // namespace
}  // namespace tarvik::test
