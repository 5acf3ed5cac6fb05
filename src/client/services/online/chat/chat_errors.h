#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/services/online/wire/utc_time.h"

namespace tarvik {

class ApiError;

/// The server's chat error codes and the player texts they turn into.
namespace ChatErrors {

inline constexpr std::string_view Banned = "CHAT_BANNED";
inline constexpr std::string_view Closed = "CHAT_CLOSED";
inline constexpr std::string_view Disabled = "CHAT_DISABLED";
inline constexpr std::string_view RateLimited = "CHAT_RATE_LIMITED";
inline constexpr std::string_view KeyReused = "KEY_REUSED";
/// The longest retry-after honoured, in seconds.
inline constexpr std::int32_t MaxRetryAfterSeconds = 3600;

/// The localised text of a chat error code matched exactly; none for any other code.
[[nodiscard]] std::optional<std::string> Describe(std::optional<std::string_view> code);
/// The text for a failed call: rate limits with their wait, known chat codes, else the REST client's own text.
[[nodiscard]] std::optional<std::string> Describe(const ApiError* error);
[[nodiscard]] std::optional<std::string> Describe(const ApiError& error);
/// The details' "retryAfterSeconds" capped at 3600 when above 0, else the response's Retry-After (at least 0),
/// else 0.
[[nodiscard]] std::int32_t RetryAfterSeconds(const ApiError& error);
/// The server refused a repeated text (details "reason" is exactly "duplicate").
[[nodiscard]] bool DuplicateReason(const ApiError& error);
/// The end of a ban from the details' "until".
[[nodiscard]] std::optional<UtcTime> BannedUntil(const ApiError& error);

}  // namespace ChatErrors
}  // namespace tarvik
