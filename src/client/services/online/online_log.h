#pragma once

#include <exception>
#include <string_view>

namespace tarvik {

/// The warnings of every online component under "[Online] ", at most one a 10 s per operation key, so that a
/// failing poll or socket does not flood the log. Main thread.
namespace OnlineLog {

/// Seconds during which further warnings of one key are dropped.
inline constexpr float ThrottleSeconds = 10.0f;

/// "[Online] " operation " " detail, unless this key logged less than 10 s ago.
void Warn(std::string_view operation, std::string_view detail);
/// A warning naming the failure's kind; for a server failure also " http=" status and " requestId=" id when the id is a
/// GUID written as 32 hexadecimal digits. When the warning is written and the failure gives a reason (its message, or
/// a transport's text for a server call), an information line follows: the warning's text, ": " and the reason.
void Failure(std::string_view operation, const std::exception& failure);
void Failure(std::string_view operation, const std::exception_ptr& failure);
/// "socket.closed" "code=" and the close code.
void SocketClosed(int code);

/// Forgets every key (tests).
void Reset();

}  // namespace OnlineLog
}  // namespace tarvik
