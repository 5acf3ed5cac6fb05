#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvik {

/// Where a conversation lives: the waiting room of a room, or a match.
enum class ChatScope : std::int32_t { Room = 0, Match = 1 };

/// What the player chooses to see and write: everything, quick presets only, or nothing but server notices.
enum class ChatMode : std::int32_t { All = 0, QuickOnly = 1, Off = 2 };

/// The names and limits of the chat wire.
namespace ChatClientWire {

inline constexpr std::string_view ScopeRoom = "room";
inline constexpr std::string_view ScopeMatch = "match";
inline constexpr std::string_view ChannelAll = "all";
inline constexpr std::string_view ChannelTeam = "team";
/// Kinds of a message: typed text, a quick preset, a server notice, the deletion of an earlier message.
inline constexpr std::string_view KindText = "text";
inline constexpr std::string_view KindQuick = "quick";
inline constexpr std::string_view KindSystem = "system";
inline constexpr std::string_view KindDelete = "delete";
/// "type" values of chat frames on the realtime socket.
inline constexpr std::string_view FrameChatMessage = "ChatMessage";
inline constexpr std::string_view FrameChatPosted = "ChatPosted";
/// Longest message text, in Unicode code points.
inline constexpr std::int32_t MaxCodePoints = 120;
/// Longest raw input text, in UTF-16 units.
inline constexpr std::int32_t MaxRawLength = 1000;
/// Messages asked for per history page.
inline constexpr std::int32_t PageSize = 50;
/// Most muted players per account.
inline constexpr std::int32_t MaxMutes = 200;
/// Messages kept per scope on the client.
inline constexpr std::int32_t KeepMessages = 200;

/// "room" for Room, "match" for anything else.
[[nodiscard]] std::string_view ScopeName(ChatScope scope);
/// "room" and "match" give true; any other text (or none) gives false with Match in `scope`.
[[nodiscard]] bool TryScope(std::optional<std::string_view> text, ChatScope& scope);
/// "quickOnly", "off", or "all" for anything else.
[[nodiscard]] std::string_view ModeName(ChatMode mode);
/// Exactly "all", "quickOnly" or "off" (case matters); otherwise the fallback.
[[nodiscard]] ChatMode ParseMode(std::optional<std::string_view> text, ChatMode fallback);
/// "ChatMessage" or "ChatPosted".
[[nodiscard]] bool IsFrameType(std::optional<std::string_view> text);

}  // namespace ChatClientWire
}  // namespace tarvik
