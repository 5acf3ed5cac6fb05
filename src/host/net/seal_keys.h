#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

/// Where the keys of the sealed secrets live, one under each alias. The desktop's keyring is the real one;
/// tests hand the seal one of their own. Each call may block while the keeper answers. Main thread.
class SealKeys {
public:
    virtual ~SealKeys() = default;
    /// What keeps the keys, for the player: "desktop keyring".
    [[nodiscard]] virtual std::string Name() const = 0;
    /// The key text stored under the alias, or none when there is none. Throws SealError when the keeper cannot
    /// be reached.
    [[nodiscard]] virtual std::optional<std::string> Find(std::string_view alias) = 0;
    /// Stores the key text under the alias, replacing any earlier one. Throws SealError when it cannot.
    virtual void Store(std::string_view alias, std::string_view key) = 0;
};

}  // namespace tarvik
