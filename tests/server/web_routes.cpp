/*
 * Signs a browser in and out with a session cookie and serves a folder of static page files. Login
 * picks an account from the shared GameServerState, starts a session there and redirects with the
 * cookie set; logout removes both the session and the cookie. The page routes match every path,
 * and earlier routes win, so ServePageFolder has to be called after the other GET and HEAD routes
 * are added.
 */
#include "server/web_routes.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "server/game_routes.h"
#include "server/test_server.h"

namespace tarvik::test {

namespace {

// Starts with "; " because it is appended directly to the cookie's value. Login and logout share
// it: a browser replaces a cookie only when name and path match.
constexpr std::string_view CookieAttributes = "; Path=/; HttpOnly; SameSite=Lax";

ServerResponse Redirect(std::string_view location) {
    ServerResponse answer = ServerResponse::Empty(302);
    answer.Headers.Set("Location", location);
    answer.Headers.Set("Cache-Control", "no-store");
    return answer;
}

// The comparison is case-sensitive, so ".PNG" falls through to the general binary type. Browsers
// compile WebAssembly while it streams only when it comes as "application/wasm".
std::string_view ContentType(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".html") {
        return "text/html; charset=utf-8";
    }
    if (extension == ".js") {
        return "text/javascript";
    }
    if (extension == ".wasm") {
        return "application/wasm";
    }
    if (extension == ".css") {
        return "text/css";
    }
    if (extension == ".json") {
        return "application/json";
    }
    if (extension == ".png") {
        return "image/png";
    }
    return "application/octet-stream";
}

// A path below the folder: segments without "." or "..", and nothing a file name must not hold.
std::optional<std::filesystem::path> FileUnder(const std::filesystem::path& folder, std::string_view rest) {
    std::filesystem::path file = folder;
    std::string_view left = rest;
    while (!left.empty()) {
        std::size_t slash = left.find('/');
        std::string_view segment = left.substr(0, slash);
        left = slash == std::string_view::npos ? std::string_view() : left.substr(slash + 1);
        // Empty segments are skipped, so "a//b" is the same as "a/b".
        if (segment.empty()) {
            continue;
        }
        // The explicit length 3 keeps the NUL in the set; without it the view would end before
        // that character.
        if (segment == "." || segment == ".." ||
            segment.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) {
            return std::nullopt;
        }
        file /= std::string(segment);
    }
    std::error_code error;
    // A folder stands for its index page, so an empty rest gives the top "index.html". Passing the
    // error code makes a failed lookup count as not found instead of throwing.
    if (std::filesystem::is_directory(file, error)) {
        file /= "index.html";
    }
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    return file;
}

}  // namespace

std::optional<std::string> SafeReturnPath(std::string_view path) {
    // Browsers read "//host/x" as an address on another host, so only a single leading slash
    // passes: "/play?x=1" is returned unchanged.
    if (path.empty() || path.front() != '/' || path.starts_with("//")) {
        return std::nullopt;
    }
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // Control characters could split the Location header, and browsers treat a backslash like
        // a slash, which would turn "/\host" into another host. The unsigned cast lets bytes from
        // 0x80 up pass.
        if (byte <= 0x20 || byte == 0x7F || c == '\\') {
            return std::nullopt;
        }
    }
    return std::string(path);
}

void AddWebSignInRoutes(TestServer& server, const std::shared_ptr<GameServerState>& state, std::string accountKey) {
    server.Route("GET", "/auth/login", [state, accountKey](const ServerRequest& request) {
        std::string key = accountKey;
        if (const std::optional<std::string> user = request.QueryParam("user")) {
            // Cleared first, so that an unknown user does not fall back to the default account.
            key.clear();
            for (const auto& [token, account] : state->Accounts) {
                if (account.UserId == *user) {
                    key = token;
                }
            }
        }
        if (state->Accounts.count(key) == 0) {
            return ServerResponse::Error(404, "NO_SUCH_USER");
        }
        const std::string session = state->StartCookieSession(key);
        // A missing or refused "returnTo" leads to "/".
        ServerResponse answer = Redirect(SafeReturnPath(request.QueryParam("returnTo").value_or("")).value_or("/"));
        answer.Headers.Set("Set-Cookie", "session=" + session + std::string(CookieAttributes));
        return answer;
    });
    server.Route("GET", "/auth/logout", [state](const ServerRequest& request) {
        if (const std::optional<std::string> session = RequestCookie(request, "session")) {
            state->CookieSessions.erase(*session);
        }
        ServerResponse answer = Redirect("/");
        // Max-Age=0 makes the browser discard its cookie at once, even when the request carried no
        // session.
        answer.Headers.Set("Set-Cookie", "session=; Max-Age=0" + std::string(CookieAttributes));
        return answer;
    });
}

void ServePageFolder(TestServer& server, std::filesystem::path folder) {
    // A HEAD is answered as its GET (the connection ends after each answer, so the body is never read as the next).
    for (const char* method : {"GET", "HEAD"}) {
        server.Route(method, "/*", [folder](const ServerRequest& request) {
            const std::optional<std::filesystem::path> file = FileUnder(folder, request.Params.at("*"));
            if (!file.has_value()) {
                return ServerResponse::Error(404, "NOT_FOUND");
            }
            // The file is read anew on each request, and binary mode keeps line endings from being
            // translated.
            std::ifstream in(*file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ServerResponse answer = ServerResponse::Text(200, std::move(bytes), ContentType(*file));
            // The page is rebuilt often: the browser asks again every time.
            answer.Headers.Set("Cache-Control", "no-cache");
            return answer;
        });
    }
}

}  // namespace tarvik::test
