#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/net/auth/i_refresh_token_store.h"

namespace tarvik {

/// The refresh token in the preferences, encrypted and authenticated under keys derived from this device's
/// identifier: obfuscation bound to the device, not protection by the system. Record: base64 of a 16-byte IV, the
/// AES-256-CBC cipher text and an HMAC-SHA256 over both.
class DeviceBoundPrefsStore final : public IRefreshTokenStore {
public:
    using Bytes = std::vector<std::uint8_t>;

    /// Preference "Tarvik.Auth." + key.
    explicit DeviceBoundPrefsStore(std::string_view key);

    [[nodiscard]] std::string Protection() const override;
    [[nodiscard]] std::optional<std::string> Load() override;
    void Save(const std::optional<std::string>& refreshToken) override;
    void Clear() override;

    /// The record of a text, with a fresh IV.
    [[nodiscard]] Bytes Seal(std::string_view plain) const;
    /// The text of a record; none when it is too short or fails its HMAC; throws CryptoError on bad padding.
    [[nodiscard]] std::optional<std::string> Open(std::span<const std::uint8_t> data) const;

    /// The machine's identifier as the store derives its keys from it (tests may set another; empty: the system's).
    static void SetDeviceIdForTests(std::string id);

private:
    std::string _key;
};

}  // namespace tarvik
