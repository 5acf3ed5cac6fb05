#pragma once

#include <memory>
#include <string_view>

namespace tarvik {
class IAccessTokenSource;
class ServerConfig;
}  // namespace tarvik

namespace tarvik::test {

/// The test build's development sign-in: a token source that trades the user and password for a bearer token at
/// the stand-in's password endpoint (POST {api base}/dev/token) and hands that token to the REST client. It asks
/// again when the REST client wants a fresh token; none when the endpoint refuses.
[[nodiscard]] std::shared_ptr<IAccessTokenSource> PasswordSignIn(const ServerConfig& config, std::string_view user,
                                                                 std::string_view password);

}  // namespace tarvik::test
