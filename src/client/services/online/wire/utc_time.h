#pragma once

#include <chrono>
#include <cstdint>

namespace tarvik {

/// An instant in UTC, to the millisecond: what the server's time texts ("serverNow", "deadlineAt", ...) read as.
using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

/// The instant `millis` milliseconds after 1970-01-01 UTC (the host's `Time::UtcMillis`).
[[nodiscard]] constexpr UtcTime UtcFromMillis(std::int64_t millis) {
    return UtcTime(std::chrono::milliseconds(millis));
}

/// Seconds from `from` to `to` (negative when `to` is earlier).
[[nodiscard]] constexpr double SecondsBetween(UtcTime from, UtcTime to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace tarvik
