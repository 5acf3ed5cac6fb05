#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/services/online/chat/chat_wire.h"

namespace tarvik {

/// Every text of the chat interface, looked up in the current language at each use.
namespace ChatTexts {

[[nodiscard]] std::string Title();
[[nodiscard]] std::string All();
[[nodiscard]] std::string Team();
/// The team tag followed by a space.
[[nodiscard]] std::string TeamTag();
/// The player's own name on their lines (also the HUD's turn text).
[[nodiscard]] std::string Me();
[[nodiscard]] std::string Send();
[[nodiscard]] std::string Input();
[[nodiscard]] std::string Quick();
[[nodiscard]] std::string Close();
/// A space followed by the "sending" mark.
[[nodiscard]] std::string Sending();
[[nodiscard]] std::string Deleted();
[[nodiscard]] std::string Empty();
[[nodiscard]] std::string Mute();
[[nodiscard]] std::string Unmute();
[[nodiscard]] std::string Report();
[[nodiscard]] std::string ReportTitle();
[[nodiscard]] std::string Cancel();
[[nodiscard]] std::string KeyHint();
[[nodiscard]] std::string KeyHintNoTeam();
[[nodiscard]] std::string KeyHintWeb();
[[nodiscard]] std::string WebQuickOnly();
[[nodiscard]] std::string NameHint();
[[nodiscard]] std::string SystemName();
/// The preset's text in the current language; the fallback when it has none (the id for no fallback).
[[nodiscard]] std::string Preset(std::optional<std::string_view> id, std::optional<std::string_view> fallback);
/// The field's placeholder naming the channel.
[[nodiscard]] std::string Placeholder(bool team, bool touch);
/// The quick bar's header: its title, the channel and, with a keyboard, the keys.
[[nodiscard]] std::string QuickHeader(bool team, bool touch);
/// The label of a chat display mode.
[[nodiscard]] std::string ModeLabel(ChatMode mode);
/// The label of a report reason id; unknown ids read as "other".
[[nodiscard]] std::string ReportReason(std::string_view reason);

}  // namespace ChatTexts
}  // namespace tarvik
