#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// The words that the client and the server share for chat, identity headers and the realtime socket.
// All are compared exactly and case-sensitively; an absent value is never valid.

namespace ChatScopes {
inline constexpr std::string_view Room = "room";
inline constexpr std::string_view Match = "match";
[[nodiscard]] bool IsValid(std::optional<std::string_view> value);
}  // namespace ChatScopes

namespace ChatChannels {
inline constexpr std::string_view All = "all";
inline constexpr std::string_view Team = "team";
[[nodiscard]] bool IsValid(std::optional<std::string_view> value);
}  // namespace ChatChannels

namespace ChatKinds {
inline constexpr std::string_view Text = "text";
inline constexpr std::string_view Quick = "quick";
inline constexpr std::string_view System = "system";
inline constexpr std::string_view Delete = "delete";
}  // namespace ChatKinds

/// Who may chat in a room or match.
namespace ChatModes {
inline constexpr std::string_view All = "all";
inline constexpr std::string_view QuickOnly = "quickOnly";
inline constexpr std::string_view Off = "off";
[[nodiscard]] bool IsValid(std::optional<std::string_view> value);
}  // namespace ChatModes

namespace ChatReportReasons {
inline constexpr std::string_view Abuse = "abuse";
inline constexpr std::string_view Spam = "spam";
inline constexpr std::string_view Cheating = "cheating";
inline constexpr std::string_view PersonalInfo = "personal_info";
inline constexpr std::string_view Other = "other";
inline constexpr std::array<std::string_view, 5> All = {Abuse, Spam, Cheating, PersonalInfo, Other};
[[nodiscard]] bool IsValid(std::optional<std::string_view> value);
}  // namespace ChatReportReasons

namespace ClientPlatforms {
inline constexpr std::string_view Android = "android";
inline constexpr std::string_view Windows = "windows";
inline constexpr std::string_view WebGl = "webgl";
inline constexpr std::string_view Stable = "stable";
inline constexpr std::string_view Beta = "beta";
[[nodiscard]] bool IsPlatform(std::optional<std::string_view> value);
[[nodiscard]] bool IsChannel(std::optional<std::string_view> value);
}  // namespace ClientPlatforms

/// The request headers by which the client identifies itself.
namespace ClientHeaders {
inline constexpr std::string_view Protocol = "X-Tarvik-Protocol";
inline constexpr std::string_view Build = "X-Tarvik-Build";
inline constexpr std::string_view Version = "X-Tarvik-Version";
inline constexpr std::string_view Platform = "X-Tarvik-Platform";
inline constexpr std::string_view Channel = "X-Tarvik-Channel";
}  // namespace ClientHeaders

namespace RealtimeMessageTypes {
inline constexpr std::string_view Auth = "Auth";
inline constexpr std::string_view Ping = "Ping";
inline constexpr std::string_view Pong = "Pong";
inline constexpr std::string_view Subscribed = "Subscribed";
inline constexpr std::string_view MatchAdvanced = "MatchAdvanced";
inline constexpr std::string_view Error = "Error";
inline constexpr std::string_view ChatMessage = "ChatMessage";
}  // namespace RealtimeMessageTypes

/// WebSocket close codes of the realtime channel.
namespace RealtimeCloseCodes {
inline constexpr int32_t Normal = 1000;
inline constexpr int32_t PolicyViolation = 1008;
inline constexpr int32_t MessageTooBig = 1009;
inline constexpr int32_t AuthTimeout = 4000;
inline constexpr int32_t TicketInvalid = 4001;
inline constexpr int32_t SessionEnded = 4002;
inline constexpr int32_t ConnectionLimit = 4003;
inline constexpr int32_t ServerShutdown = 4004;
}  // namespace RealtimeCloseCodes

namespace ChatLimits {
/// Code points of a normalised text.
inline constexpr int32_t MaxTextLength = 120;
/// UTF-16 code units of a text before normalising.
inline constexpr int32_t MaxRawLength = 1000;
/// Bytes of a chat request body.
inline constexpr int32_t MaxBodyBytes = 4096;
/// Messages per history page.
inline constexpr int32_t DefaultPage = 50;
inline constexpr int32_t MaxPage = 100;
/// Muted users per account.
inline constexpr int32_t MaxMutes = 200;
/// Characters of a report note.
inline constexpr int32_t MaxReportNote = 200;
/// Messages a client keeps per scope.
inline constexpr int32_t ClientHistory = 200;
}  // namespace ChatLimits

/// The server's chat refusal codes and the "reason" details that come with a refusal.
namespace ChatErrorCodes {
inline constexpr std::string_view Banned = "CHAT_BANNED";
inline constexpr std::string_view Closed = "CHAT_CLOSED";
inline constexpr std::string_view Disabled = "CHAT_DISABLED";
inline constexpr std::string_view RateLimited = "CHAT_RATE_LIMITED";
inline constexpr std::string_view TextEmpty = "CHAT_TEXT_EMPTY";
inline constexpr std::string_view TextTooLong = "CHAT_TEXT_TOO_LONG";
inline constexpr std::string_view PresetUnknown = "CHAT_PRESET_UNKNOWN";
inline constexpr std::string_view ChannelInvalid = "CHAT_CHANNEL_INVALID";
inline constexpr std::string_view MessageInvalid = "CHAT_MESSAGE_INVALID";
inline constexpr std::string_view MutesInvalid = "CHAT_MUTES_INVALID";
inline constexpr std::string_view ReportInvalid = "CHAT_REPORT_INVALID";
inline constexpr std::string_view BodyTooLarge = "CHAT_BODY_TOO_LARGE";
inline constexpr std::string_view MessageNotFound = "CHAT_MESSAGE_NOT_FOUND";
inline constexpr std::string_view ReportNotFound = "CHAT_REPORT_NOT_FOUND";
inline constexpr std::string_view ReportResolved = "CHAT_REPORT_RESOLVED";
inline constexpr std::string_view BanInvalid = "CHAT_BAN_INVALID";
inline constexpr std::string_view ReasonRate = "rate";
inline constexpr std::string_view ReasonDuplicate = "duplicate";

/// The localisation key of a server error code: "CHAT_RATE_LIMITED" gives "error.chat.rate_limited", any other
/// code "error." and the code in lower case; an absent code gives "error.unknown".
[[nodiscard]] std::string MessageKey(std::optional<std::string_view> code);
}  // namespace ChatErrorCodes

/// The quick-chat presets and their default texts.
namespace ChatPresets {
inline constexpr std::string_view LocKeyPrefix = "chat.preset.";
inline constexpr std::string_view Hello = "hello";
inline constexpr std::string_view NiceShot = "nice_shot";
inline constexpr std::string_view SoClose = "so_close";
inline constexpr std::string_view OnIt = "on_it";
inline constexpr std::string_view FocusTank = "focus_tank";
inline constexpr std::string_view Thanks = "thanks";
inline constexpr std::string_view Sorry = "sorry";
inline constexpr std::string_view WellPlayed = "well_played";
inline constexpr std::string_view Gg = "gg";
inline constexpr std::string_view Wait = "wait";
inline constexpr std::array<std::string_view, 10> Ids = {Hello,  NiceShot, SoClose,    OnIt, FocusTank,
                                                         Thanks, Sorry,    WellPlayed, Gg,   Wait};
inline constexpr std::array<std::string_view, 10> Defaults = {
    "Hey there!", "Nice shot!",   "So close!", "I've got this.", "Focus that tank!", "Thanks!",
    "Sorry!",     "Well played!", "GG",        "Hold on!"};

[[nodiscard]] bool IsKnown(std::optional<std::string_view> id);
/// "chat.preset." followed by the id.
[[nodiscard]] std::string LocKey(std::string_view id);
/// The default text of a known id; false, with text emptied, otherwise.
[[nodiscard]] bool TryGetDefaultText(std::optional<std::string_view> id, std::string& text);
}  // namespace ChatPresets

}  // namespace tarvik
