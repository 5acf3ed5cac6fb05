#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

/// Remembers on the device that the player finished the tutorial while the server has not been told yet, per
/// account, or for the guest when no one was signed in. The next ranking load of the account reports it; a
/// guest's completion is reported by whichever account signs in next. Kept in preferences.
namespace TutorialCompletion {

inline constexpr std::string_view Prefix = "Tarvik.TutorialPending.";
inline constexpr std::string_view Guest = "guest";

/// The preference key of the account, or of the guest for an absent or empty user id.
[[nodiscard]] std::string Key(const std::optional<std::string>& userId);
/// Marks the report as pending and saves the preferences at once.
void Mark(const std::optional<std::string>& userId);
/// A report is pending for the account, or for the guest.
[[nodiscard]] bool Pending(const std::optional<std::string>& userId);
/// Forgets the account's and the guest's pending report and saves the preferences.
void Clear(const std::optional<std::string>& userId);

}  // namespace TutorialCompletion
}  // namespace tarvik
