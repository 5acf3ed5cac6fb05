/*
 * Keeps a refresh token sealed in the preferences and falls back to memory once sealing or writing
 * has failed. Save seals and flushes, Load reads and opens, and both look at _keyringFailed first
 * to choose between the preferences and _memoryFallback. The flag is set in Save alone and stays
 * set for the life of the object.
 */
#include "client/net/auth/keyring_token_store.h"

#include <exception>

#include "host/app/log.h"
#include "host/net/crypto.h"
#include "host/net/keyring_seal.h"
#include "host/system/preferences.h"

namespace tarvik {
namespace {

// Lets a failed flush take the same way through Save's handler as a failed seal, with its own name
// in the log.
class PreferenceWriteError : public std::runtime_error {
public:
    PreferenceWriteError() : std::runtime_error("the preferences could not be written") {}
};

/// The kind of a failure as the log names it; never the secret it may have been handling.
std::string FailureName(const std::exception_ptr& failure) {
    try {
        // Rethrowing lets the handlers sort the failure by type. The first match wins, so
        // std::exception has to stay below the named types: above them it would take
        // PreferenceWriteError and std::bad_alloc too.
        std::rethrow_exception(failure);
    } catch (const SealError&) {
        return "SealError";
    } catch (const CryptoError&) {
        return "CryptoError";
    } catch (const PreferenceWriteError&) {
        return "PreferenceWriteError";
    } catch (const std::bad_alloc&) {
        return "OutOfMemory";
    } catch (const std::exception&) {
        return "Exception";
    } catch (...) {
        return "UnknownFailure";
    }
}

}  // namespace

KeyringTokenStore::KeyringTokenStore(std::string_view key)
    : _key("Tarvik.Auth." + std::string(key)), _alias("tarvik.refresh." + std::string(key)) {}

std::string KeyringTokenStore::Protection() const {
    if (_keyringFailed) {
        return "memory only (keyring unavailable)";
    }
    return KeyringSeal::Protection();
}

std::optional<std::string> KeyringTokenStore::Load() {
    if (_keyringFailed) {
        return _memoryFallback;
    }
    std::string sealed = Preferences::GetString(_key, "");
    if (sealed.empty()) {
        return std::nullopt;
    }
    try {
        std::optional<std::string> token = KeyringSeal::Open(_alias, sealed);
        if (!token || token->empty()) {
            // A seal that opens to nothing counts as no login, and its entry goes too.
            Clear();
            return std::nullopt;
        }
        return token;
    } catch (...) {
        Log::Warning("[Auth] Keystore open failed: " + FailureName(std::current_exception()));
        // An entry that does not open is erased, so the player has to sign in again.
        // _keyringFailed stays false: the next Save still tries the keyring.
        Clear();
        return std::nullopt;
    }
}

void KeyringTokenStore::Save(const std::optional<std::string>& refreshToken) {
    if (!_keyringFailed) {
        try {
            std::string sealed = KeyringSeal::Seal(_alias, refreshToken.value_or(""));
            Preferences::SetString(_key, sealed);
            if (!Preferences::Flush()) {
                throw PreferenceWriteError();
            }
            return;
        } catch (...) {
            Log::Warning("[Auth] Keystore seal failed, keeping the refresh token in memory: " +
                         FailureName(std::current_exception()));
            _keyringFailed = true;
        }
    }
    // Reached only when the keyring path failed, in this call or an earlier one.
    _memoryFallback = refreshToken;
}

void KeyringTokenStore::Clear() {
    _memoryFallback.reset();
    Preferences::Delete(_key);
    Preferences::Flush();
}

}  // namespace tarvik
