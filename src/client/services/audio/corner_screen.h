#pragma once

namespace tarvik {

/// The screen the sound corner button serves; `None` shows no button.
enum class CornerScreen { None = 0, Title = 1, Lobby = 2, Room = 3, Connecting = 4, PausedBattle = 5 };

/// The member name ("Title", "PausedBattle").
[[nodiscard]] const char* CornerScreenName(CornerScreen screen);

}  // namespace tarvik
