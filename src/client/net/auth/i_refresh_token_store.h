#pragma once

#include <optional>
#include <string>

namespace tarvik {

/// Where the one secret of the sign-in, the refresh token, lives between runs. Main thread; nothing asynchronous.
class IRefreshTokenStore {
public:
    virtual ~IRefreshTokenStore() = default;
    /// How the token is protected, for the player.
    [[nodiscard]] virtual std::string Protection() const = 0;
    /// The stored token; none when there is none or it cannot be read back.
    [[nodiscard]] virtual std::optional<std::string> Load() = 0;
    /// Stores the token, replacing any earlier one.
    virtual void Save(const std::optional<std::string>& refreshToken) = 0;
    /// Forgets the token.
    virtual void Clear() = 0;
};

}  // namespace tarvik
