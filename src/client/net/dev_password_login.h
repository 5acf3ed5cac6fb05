#pragma once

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

/// Sets `tokens` to none and returns false.
bool TryCreate(const ServerConfig& config, std::string_view user, std::string_view password,
               std::shared_ptr<IAccessTokenSource>& tokens);

/// Whether this program is a development build (set by the program at start-up; tests set it).
[[nodiscard]] bool IsDevelopmentBuild();
void SetDevelopmentBuild(bool development);

}  // namespace DevPasswordLogin
}  // namespace tarvik
