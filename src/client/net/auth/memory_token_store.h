#pragma once

#include <optional>
#include <string>

#include "client/net/auth/i_refresh_token_store.h"

namespace tarvik {

/// The refresh token in memory only: the player signs in again each launch.
class MemoryTokenStore final : public IRefreshTokenStore {
public:
    [[nodiscard]] std::string Protection() const override;
    [[nodiscard]] std::optional<std::string> Load() override;
    void Save(const std::optional<std::string>& refreshToken) override;
    void Clear() override;

private:
    std::optional<std::string> _value;
};

}  // namespace tarvik
