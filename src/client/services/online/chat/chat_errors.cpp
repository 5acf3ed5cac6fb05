/*
 * Turns a failed call's error into player text through a constant table of codes, and reads the
 * extra details a chat refusal may carry. The pointer overload forwards to the reference overload,
 * which handles the two rate-limit codes itself so that the wait can be shown, and sends other
 * codes to the table lookup. Nothing here keeps state between calls.
 */
#include "client/services/online/chat/chat_errors.h"

#include <algorithm>
#include <array>

#include "client/net/api_error.h"
#include "client/services/online/chat/chat_message.h"
#include "client/services/online/chat/chat_wire.h"
#include "client/ui/loc/loc.h"

namespace tarvik::ChatErrors {

namespace {

struct ErrorText {
    std::string_view Code;
    std::string_view Key;
    /// The number shown in the text; 0 for none.
    int Argument = 0;
};

// Each code has one row, since the first match wins, but several codes may share a text: both
// limiter codes do, and so do the two codes ending in NOT_FOUND.
constexpr std::array<ErrorText, 15> Table{{
    {.Code = "CHAT_BANNED", .Key = "error.chat.banned"},
    {.Code = "CHAT_CLOSED", .Key = "error.chat.closed"},
    {.Code = "CHAT_DISABLED", .Key = "error.chat.disabled"},
    {.Code = "CHAT_RATE_LIMITED", .Key = "error.chat.rate_limited"},
    {.Code = "RATE_LIMITED", .Key = "error.chat.rate_limited"},
    {.Code = "CHAT_TEXT_EMPTY", .Key = "error.chat.text_empty"},
    {.Code = "CHAT_TEXT_TOO_LONG", .Key = "error.chat.text_too_long", .Argument = ChatClientWire::MaxCodePoints},
    {.Code = "CHAT_CHANNEL_INVALID", .Key = "error.chat.channel_invalid"},
    {.Code = "CHAT_PRESET_UNKNOWN", .Key = "error.chat.preset_unknown"},
    {.Code = "CHAT_MUTES_INVALID", .Key = "error.chat.mutes_invalid", .Argument = ChatClientWire::MaxMutes},
    {.Code = "CHAT_REPORT_INVALID", .Key = "error.chat.report_invalid"},
    {.Code = "ROOM_NOT_FOUND", .Key = "error.chat.not_member"},
    {.Code = "MATCH_NOT_FOUND", .Key = "error.chat.not_member"},
    {.Code = "KEY_REUSED", .Key = "error.chat.conflict"},
    {.Code = "NETWORK", .Key = "error.chat.offline"},
}};

constexpr std::string_view GeneralLimiter = "RATE_LIMITED";

}  // namespace

std::optional<std::string> Describe(std::optional<std::string_view> code) {
    if (!code) {
        return std::nullopt;
    }
    for (const ErrorText& entry : Table) {
        if (entry.Code == *code) {
            // An argument of 0 selects the plain text, so a text with a number in it needs a
            // nonzero argument in its row.
            return entry.Argument != 0 ? Loc::F(entry.Key, entry.Argument) : Loc::T(entry.Key);
        }
    }
    return std::nullopt;
}

std::optional<std::string> Describe(const ApiError* error) {
    if (error == nullptr) {
        return std::nullopt;
    }
    return Describe(*error);
}

std::optional<std::string> Describe(const ApiError& error) {
    if (error.Code != RateLimited && error.Code != GeneralLimiter) {
        std::optional<std::string> text = Describe(std::string_view(error.Code));
        // A code without a row falls back to the error's own description, so this overload gives a
        // text for unknown codes too.
        return text ? text : std::optional<std::string>(error.Describe());
    }
    const int seconds = RetryAfterSeconds(error);
    if (seconds == 0) {
        // The chat code serves for either limiter code here, as both rows have the same text.
        return Describe(std::string_view(RateLimited));
    }
    return Loc::F(DuplicateReason(error) ? "error.chat.retry_in_dup" : "error.chat.retry_in", seconds);
}

std::int32_t RetryAfterSeconds(const ApiError& error) {
    const std::int64_t details = error.Details["retryAfterSeconds"].Long(0);
    if (details > 0) {
        // The cap is applied in 64 bits before narrowing, so 5000000000 gives 3600 instead of a
        // wrapped number.
        return static_cast<std::int32_t>(std::min<std::int64_t>(details, MaxRetryAfterSeconds));
    }
    if (error.RetryAfterSeconds) {
        return std::max(0, *error.RetryAfterSeconds);
    }
    return 0;
}

bool DuplicateReason(const ApiError& error) {
    return error.Details["reason"].Str(std::nullopt) == "duplicate";
}

std::optional<UtcTime> BannedUntil(const ApiError& error) {
    return ChatMessage::ParseTime(error.Details["until"].Str(std::nullopt));
}

}  // namespace tarvik::ChatErrors
