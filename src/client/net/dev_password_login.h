#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace tarvik {

class IAccessTokenSource;
class ServerConfig;

/// The developer-only features of the online screens. Its password sign-in yields nothing in this build.
namespace DevPasswordLogin {

/// The sign-in client this password sign-in would use; nothing reads it in this build.
inline constexpr std::string_view ClientId = "game-e2e";

/// True only for a development build of the game, a development BuildInfo and the "dev" environment.
[[nodiscard]] bool DevFeatures();

/// A test build's password sign-in: the token source for the user and password, or none.
using TestSignIn = std::function<std::shared_ptr<IAccessTokenSource>(const ServerConfig& config, std::string_view user,
                                                                     std::string_view password)>;

/// Sets `tokens` to none and returns false, unless a test build installed its sign-in: then `tokens` is what that
/// sign-in makes of a non-empty user and password, and the result whether it made one.
bool TryCreate(const ServerConfig& config, std::string_view user, std::string_view password,
               std::shared_ptr<IAccessTokenSource>& tokens);

/// Installs the test build's sign-in (none removes it). The shipped program installs none.
void SetTestSignIn(TestSignIn signIn);

/// Whether this program is a development build (set by the program at start-up; tests set it).
[[nodiscard]] bool IsDevelopmentBuild();
void SetDevelopmentBuild(bool development);

}  // namespace DevPasswordLogin
}  // namespace tarvik
