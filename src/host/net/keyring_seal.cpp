/*
 * Encrypts short texts with AES-256-GCM under a key kept for each alias, and returns the random
 * nonce and the cipher output together as base64. Seal and Open reach the key through Keys(),
 * which gives the desktop keyring unless UseKeys has put another keeper in its place. Seal makes
 * and stores a key when it finds no usable one; Open gives none instead. Failures of the desktop
 * keyring come out as SealError.
 */
#include "host/net/keyring_seal.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/net/crypto.h"
#include "host/net/seal_keys.h"

namespace tarvik {
namespace {

constexpr std::size_t KeyBytes = 32;
constexpr std::size_t NonceBytes = 12;
constexpr std::size_t TagBytes = 16;

// The lookup matches on the schema's name as well as the alias, so changing either leaves keys
// already stored out of reach.
const SecretSchema* KeySchema() {
    static const SecretSchema schema = {
        "com.tarvik.game.SealKey",
        SECRET_SCHEMA_NONE,
        {{"alias", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

/// The desktop's keyring through the Secret Service on the session bus.
class DesktopKeyring final : public SealKeys {
public:
    [[nodiscard]] std::string Name() const override { return "desktop keyring"; }

    std::optional<std::string> Find(std::string_view alias) override {
        RequireBus();
        // A string_view need not end in a null character, so the C call gets a copy that does.
        std::string name(alias);
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(KeySchema(), nullptr, &error, "alias", name.c_str(), nullptr);
        // A null result means "no such key" only once errors are ruled out. A failed lookup taken
        // for a missing key would have Seal store a new one, and texts sealed under the old key
        // would no longer open.
        Check(error, "lookup");
        if (found == nullptr) {
            return std::nullopt;
        }
        std::string key(found);
        secret_password_free(found);
        return key;
    }

    void Store(std::string_view alias, std::string_view key) override {
        RequireBus();
        std::string name(alias);
        std::string text(key);
        std::string label = "Tarvik sign-in seal (" + name + ")";
        GError* error = nullptr;
        gboolean stored = secret_password_store_sync(KeySchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                     text.c_str(), nullptr, &error, "alias", name.c_str(), nullptr);
        Check(error, "store");
        // Throwing here keeps Seal from returning a text whose key was not kept.
        if (!stored) {
            throw SealError("the desktop keyring did not store the key");
        }
    }

private:
    // Without a session bus the library would try to start one; there is no keyring to reach then.
    static void RequireBus() {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) {
            return;
        }
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // With an error_code, exists() returns false on failure instead of throwing, and the
        // SealError below follows.
        std::error_code ignored;
        if (runtime != nullptr && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored)) {
            return;
        }
        throw SealError("no desktop session bus, so no keyring");
    }

    // Takes over the error: its message is copied before the error is freed.
    static void Check(GError* error, const char* what) {
        if (error == nullptr) {
            return;
        }
        std::string message = std::string("desktop keyring ") + what + " failed: " + error->message;
        g_error_free(error);
        throw SealError(message);
    }
};

SealKeys* g_keys = nullptr;

SealKeys& Keys() {
    if (g_keys != nullptr) {
        return *g_keys;
    }
    static DesktopKeyring keyring;
    return keyring;
}

// Missing, undecodable and wrongly sized keys all become none, so callers have one case to test.
std::optional<Crypto::Bytes> DecodeKey(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    std::optional<Crypto::Bytes> key = Crypto::FromBase64(*text);
    if (!key || key->size() != KeyBytes) {
        return std::nullopt;
    }
    return key;
}

}  // namespace

namespace KeyringSeal {

std::string Protection() {
    return Keys().Name() + " AES-256-GCM";
}

std::string Seal(std::string_view alias, std::string_view secret) {
    SealKeys& keys = Keys();
    std::optional<Crypto::Bytes> key = DecodeKey(keys.Find(alias));
    if (!key) {
        key = Crypto::RandomBytes(KeyBytes);
        // Storing comes before encrypting: if it throws, no sealed text has been made.
        keys.Store(alias, Crypto::Base64(*key));
    }
    // GCM must not repeat a nonce under the same key, so each call draws a new one.
    Crypto::Bytes record = Crypto::RandomBytes(NonceBytes);
    // The alias is bound in, so a text sealed for one use does not open for another.
    Crypto::Bytes cipher = Crypto::AesGcmEncrypt(*key, record, Crypto::AsBytes(secret), Crypto::AsBytes(alias));
    // The nonce goes in front, where Open splits it off: a 5-byte secret gives 12 + 5 + 16 = 33
    // bytes before base64.
    record.insert(record.end(), cipher.begin(), cipher.end());
    return Crypto::Base64(record);
}

std::optional<std::string> Open(std::string_view alias, std::string_view sealed) {
    std::optional<Crypto::Bytes> record = Crypto::FromBase64(sealed);
    // The span split below needs at least the nonce's 12 bytes; texts under 28 bytes are turned
    // away before the keyring is asked.
    if (!record || record->size() < NonceBytes + TagBytes) {
        return std::nullopt;
    }
    std::optional<Crypto::Bytes> key = DecodeKey(Keys().Find(alias));
    if (!key) {
        return std::nullopt;
    }
    std::span<const std::uint8_t> all(*record);
    std::optional<Crypto::Bytes> plain =
        Crypto::AesGcmDecrypt(*key, all.first(NonceBytes), all.subspan(NonceBytes), Crypto::AsBytes(alias));
    if (!plain) {
        return std::nullopt;
    }
    return std::string(plain->begin(), plain->end());
}

// The pointer is kept as it is, so the object must live until another call replaces it.
void UseKeys(SealKeys* keys) {
    g_keys = keys;
}

}  // namespace KeyringSeal
}  // namespace tarvik
