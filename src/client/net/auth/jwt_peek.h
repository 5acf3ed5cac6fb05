#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/net/json_view.h"

namespace tarvik {

/// Reads the claims of a compact JSON Web Token without verifying anything.
namespace JwtPeek {

/// The payload's claims; the empty view for no token, a token without ".", a payload that is not base64url or not
/// JSON.
[[nodiscard]] JsonView Claims(const std::optional<std::string>& jwt);
/// The bytes of one segment (Pkce::FromBase64Url).
[[nodiscard]] std::vector<std::uint8_t> FromPart(std::string_view part);

}  // namespace JwtPeek
}  // namespace tarvik
