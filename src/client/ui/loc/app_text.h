#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tarvik {

/// The localised texts of the application shell, looked up through one replaceable table so that the shell
/// can be built and tested before the game's localisation is connected. Start-up connects the lookup to the
/// game's tables; until then (and in tests) a key stands for its own text. Main thread.
namespace AppText {

/// The text of a key in the player's language.
using Lookup = std::function<std::string(std::string_view key)>;
/// The display name of a team, 0 to 3.
using TeamNameLookup = std::function<std::string(int team)>;

/// The text of a key.
[[nodiscard]] std::string T(std::string_view key);
/// The text of a key with "{0}", "{1}" ... replaced by the arguments in order; a placeholder without an
/// argument stays as it stands.
[[nodiscard]] std::string F(std::string_view key, std::initializer_list<std::string_view> args);
/// The same for whole-number arguments, written without any locale.
[[nodiscard]] std::string F(std::string_view key, std::initializer_list<long long> args);
/// The display name of a team.
[[nodiscard]] std::string TeamName(int team);

/// Replaces the lookups; empty returns to the built-in ones (a key is its text, team n is "n + 1").
void SetLookup(Lookup lookup);
void SetTeamNames(TeamNameLookup lookup);

}  // namespace AppText
}  // namespace tarvik
