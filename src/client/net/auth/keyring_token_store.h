#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/net/auth/i_refresh_token_store.h"

namespace tarvik {

/// The refresh token sealed by the desktop's keyring (AES-256-GCM under a key the keyring holds), kept sealed in
/// the preferences and unsealed on every Load. When sealing fails (no keyring) the store keeps the token in memory
/// for the rest of the run and says so. The token never reaches the preferences or the log in the clear.
class KeyringTokenStore final : public IRefreshTokenStore {
public:
    /// Preference "Tarvik.Auth." + key; keyring alias "tarvik.refresh." + key.
    explicit KeyringTokenStore(std::string_view key);

    [[nodiscard]] std::string Protection() const override;
    [[nodiscard]] std::optional<std::string> Load() override;
    void Save(const std::optional<std::string>& refreshToken) override;
    void Clear() override;

    [[nodiscard]] bool KeyringFailed() const { return _keyringFailed; }

private:
    std::string _key;
    std::string _alias;
    std::optional<std::string> _memoryFallback;
    bool _keyringFailed = false;
};

}  // namespace tarvik
