#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace tarvik {

/// The tokens of one answer of the token endpoint.
struct TokenSet {
    /// The smallest time: "no expiry known".
    static constexpr std::int64_t NoTime = std::numeric_limits<std::int64_t>::min();
    /// The longest access or refresh token taken, in bytes: far above what real providers issue (a few KiB at most),
    /// and small enough to go in a request header and into the preferences.
    static constexpr std::size_t MaxTokenBytes = 16 * 1024;
    /// Whether a token is longer than MaxTokenBytes (none is not).
    [[nodiscard]] static bool TooLong(const std::optional<std::string>& token) {
        return token && token->size() > MaxTokenBytes;
    }

    /// The bearer token for the game server; never empty in a set the token client returns.
    std::optional<std::string> AccessToken;
    /// Absent when the answer had none.
    std::optional<std::string> RefreshToken;
    std::optional<std::string> IdToken;
    /// When the access token stops being used, in milliseconds of UTC since 1970.
    std::int64_t AccessExpiresUtc = NoTime;

    /// Whether the access token is still good `marginSeconds` from now (strictly before its expiry).
    [[nodiscard]] bool AccessValidFor(double marginSeconds) const;
};

}  // namespace tarvik
