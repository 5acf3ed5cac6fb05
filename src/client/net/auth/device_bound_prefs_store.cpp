#include "client/net/auth/device_bound_prefs_store.h"

#include <fstream>

#include "client/net/auth/pkce.h"
#include "host/net/crypto.h"
#include "host/system/preferences.h"

namespace tarvik {
namespace {

constexpr std::string_view Label = "tarvik-device-key|";
static_assert(Label.size() == 18);
constexpr std::size_t IvBytes = 16;
constexpr std::size_t MacBytes = 32;
constexpr std::size_t MinimumRecord = IvBytes + 16 + MacBytes;

std::string& DeviceIdOverride() {
    static std::string id;
    return id;
}

std::string DeviceId() {
    if (!DeviceIdOverride().empty()) {
        return DeviceIdOverride();
    }
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        if (in && std::getline(in, id) && !id.empty()) {
            return id;
        }
    }
    return "unknown-device";
}

struct Keys {
    Crypto::Bytes Aes;
    Crypto::Bytes Mac;
};

Keys Derive(const std::string& key) {
    std::string material = std::string(Label) + DeviceId() + "|" + key;
    Crypto::Bytes digest = Crypto::Sha512(Crypto::AsBytes(material));
    return {Crypto::Bytes(digest.begin(), digest.begin() + 32), Crypto::Bytes(digest.begin() + 32, digest.end())};
}

}  // namespace

DeviceBoundPrefsStore::DeviceBoundPrefsStore(std::string_view key) : _key("Tarvik.Auth." + std::string(key)) {}

std::string DeviceBoundPrefsStore::Protection() const {
    return "Preferences, device-bound obfuscation (not OS-protected)";
}

DeviceBoundPrefsStore::Bytes DeviceBoundPrefsStore::Seal(std::string_view plain) const {
    Keys keys = Derive(_key);
    Bytes body = Crypto::RandomBytes(IvBytes);
    Bytes cipher = Crypto::AesCbcEncrypt(keys.Aes, body, Crypto::AsBytes(plain));
    body.insert(body.end(), cipher.begin(), cipher.end());  // encrypt, then authenticate
    Bytes mac = Crypto::HmacSha256(keys.Mac, body);
    body.insert(body.end(), mac.begin(), mac.end());
    return body;
}

std::optional<std::string> DeviceBoundPrefsStore::Open(std::span<const std::uint8_t> data) const {
    if (data.size() < MinimumRecord) {
        return std::nullopt;
    }
    Keys keys = Derive(_key);
    std::span<const std::uint8_t> body = data.first(data.size() - MacBytes);
    std::span<const std::uint8_t> tag = data.last(MacBytes);
    if (!Pkce::SameValue(Crypto::Base64(Crypto::HmacSha256(keys.Mac, body)), Crypto::Base64(tag))) {
        return std::nullopt;
    }
    Bytes plain = Crypto::AesCbcDecrypt(keys.Aes, body.first(IvBytes), body.subspan(IvBytes));
    return std::string(plain.begin(), plain.end());
}

void DeviceBoundPrefsStore::Save(const std::optional<std::string>& refreshToken) {
    Preferences::SetString(_key, Crypto::Base64(Seal(refreshToken.value_or(""))));
    Preferences::Flush();
}

std::optional<std::string> DeviceBoundPrefsStore::Load() {
    std::string text = Preferences::GetString(_key, "");
    if (text.empty()) {
        return std::nullopt;
    }
    try {
        std::optional<Bytes> data = Crypto::FromBase64(text);
        if (!data) {
            throw CryptoError("not base64");
        }
        return Open(*data);
    } catch (const CryptoError&) {
        Clear();
        return std::nullopt;
    }
}

void DeviceBoundPrefsStore::Clear() {
    Preferences::Delete(_key);
    Preferences::Flush();
}

void DeviceBoundPrefsStore::SetDeviceIdForTests(std::string id) {
    DeviceIdOverride() = std::move(id);
}

}  // namespace tarvik
