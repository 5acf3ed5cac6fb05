#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

/// The proof key of a browser sign-in (S256) and the helpers around it.
namespace Pkce {

/// `bytes` cryptographically random bytes, as Base64Url.
[[nodiscard]] std::string RandomToken(int bytes);
/// A code verifier: 48 random bytes, 64 characters.
[[nodiscard]] std::string NewVerifier();
/// Base64Url of the SHA-256 of the verifier: 43 characters.
[[nodiscard]] std::string Challenge(std::string_view verifier);
/// Standard base64 without "=" padding, with "-" for "+" and "_" for "/".
[[nodiscard]] std::string Base64Url(std::span<const std::uint8_t> data);
/// The bytes of a Base64Url text; throws FormatError on bad input (a length of 1 modulo 4 included).
[[nodiscard]] std::vector<std::uint8_t> FromBase64Url(std::string_view text);
/// Equality that takes the same time wherever two texts of one length differ; false when either is absent or
/// their UTF-16 lengths differ; two empty texts are the same.
[[nodiscard]] bool SameValue(const std::optional<std::string>& a, const std::optional<std::string>& b);

}  // namespace Pkce
}  // namespace tarvik
