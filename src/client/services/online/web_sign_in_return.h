#pragma once

#include <cstdint>
#include <string_view>

namespace tarvik {

/// On the web, signing in leaves the game: the page goes to the server's sign-in and comes back to a new start of
/// the game. This mark, kept in the preferences (which the page copies to the browser's storage before it goes),
/// lets that start open the online hub again, where the player left it. Main thread.
namespace WebSignInReturn {

inline constexpr std::string_view Key = "Tarvik.Web.SignInLeftAt";
/// How long a mark holds: a sign-in given up on (the tab closed at the provider) opens no hub a day later.
inline constexpr std::int64_t WindowMillis = 15LL * 60 * 1000;

/// Marks that the page leaves the game for the sign-in now, and saves the preferences at once. Nothing without a
/// hosting page.
void Leaving();
/// Whether this start is the page come back from the sign-in: a mark made at most `WindowMillis` ago (by the UTC
/// clock). Clears the mark, so a later start opens the title again.
[[nodiscard]] bool Take();

}  // namespace WebSignInReturn
}  // namespace tarvik
