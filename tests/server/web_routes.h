#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik::test {

class TestServer;
struct GameServerState;

/// The web build's sign-in: GET /auth/login?returnTo=PATH signs an account in with a new cookie session (the one
/// whose user id the query's "user" names, else the account of `accountKey`), sets the "session" cookie and sends the
/// browser back to PATH when it is a safe path of this origin, else to "/". GET /auth/logout ends the cookie's
/// session, clears the cookie and goes to "/".
void AddWebSignInRoutes(TestServer& server, const std::shared_ptr<GameServerState>& state, std::string accountKey);

/// Serves the files of a folder (the web build's page) to every GET and HEAD that no earlier route took; "/" is
/// "index.html". Add it after every other route.
void ServePageFolder(TestServer& server, std::filesystem::path folder);

/// The path a sign-in may send the browser back to: one that begins with a single "/" and holds no backslash,
/// control character or space (so it stays on this origin); none for anything else.
[[nodiscard]] std::optional<std::string> SafeReturnPath(std::string_view path);

}  // namespace tarvik::test
