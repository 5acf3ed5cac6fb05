#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

class JsonView;

/// The signed-in account as the game server describes it.
struct PlayerProfile {
    std::optional<std::string> UserId;
    /// Absent or empty: the player has not chosen a name yet.
    std::optional<std::string> Nickname;
    std::vector<std::string> Roles;
    /// This device's game session on the server; signing out of this device ends it.
    std::optional<std::string> GameSessionId;

    /// Roles holds the role, compared exactly.
    [[nodiscard]] bool HasRole(std::string_view role) const;

    /// Reads a profile answer. The user's fields are looked for in a "user", "profile" or "me" object first
    /// and the session id at the top first; whatever the answer lacks comes from `previous` when one is given.
    [[nodiscard]] static PlayerProfile From(const JsonView& v, const PlayerProfile* previous);
};

}  // namespace tarvik
