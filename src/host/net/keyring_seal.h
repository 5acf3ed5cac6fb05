#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvik {

class SealKeys;

/// The keeper of the keys could not be reached or refused to keep one (no keyring on this desktop).
class SealError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Seals short secrets with AES-256-GCM under a random key held by the desktop's keyring, one key for each alias,
/// made on the first seal. The sealed text is base64 and safe to keep in the preferences: without the keyring's
/// key it reveals nothing, and it opens only under the alias it was sealed for. Main thread; the keyring's calls
/// block while it answers.
namespace KeyringSeal {

/// "desktop keyring AES-256-GCM": what protects a sealed text.
[[nodiscard]] std::string Protection();

/// The sealed text of the secret. Throws SealError when there is no keyring to hold the key.
[[nodiscard]] std::string Seal(std::string_view alias, std::string_view secret);

/// The secret; none when the text is damaged, was sealed under another alias or key, or the alias has no key any
/// more. Throws SealError when the keyring cannot be reached.
[[nodiscard]] std::optional<std::string> Open(std::string_view alias, std::string_view sealed);

/// Seals with these keys instead of the desktop keyring (tests); null returns to the keyring. Not owned.
void UseKeys(SealKeys* keys);

}  // namespace KeyringSeal
}  // namespace tarvik
