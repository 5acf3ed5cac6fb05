#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/archive/archive_challenge.h"

namespace tarvik {

/// Weeks and seasons of the archive on the game's calendar, a fixed UTC+9 day without daylight saving: weeks start on
/// Monday 00:00 local time counted from 2024-01-01, seasons are quarters. The server keeps the same calendar.
namespace ArchiveChallenges {

using Instant = std::chrono::sys_seconds;

inline constexpr std::array<std::string_view, 4> Metrics{"postcards", "matches", "stamps", "kills"};
/// Hours the game's calendar runs ahead of UTC.
inline constexpr int LocalOffsetHours = 9;
/// The Monday that starts week 0.
inline constexpr std::chrono::year_month_day WeekAnchor{std::chrono::year{2024}, std::chrono::January,
                                                        std::chrono::day{1}};

/// The six definitions, in rotation order.
[[nodiscard]] const std::vector<ArchiveChallenge>& Pool();
/// Whole weeks since the anchor on the local calendar; 0 before it.
[[nodiscard]] int32_t WeekIndex(Instant utcNow);
/// The week's three challenges: the pool's definitions from position weekIndex mod 6 on, wrapping.
[[nodiscard]] std::vector<const ArchiveChallenge*> ForWeek(int32_t weekIndex);
/// The instant the local week holding `utcNow` began (a Sunday 15:00 UTC).
[[nodiscard]] Instant WeekStartUtc(Instant utcNow);
/// The local quarter, as "2025Q3".
[[nodiscard]] std::string SeasonId(Instant utcNow);

}  // namespace ArchiveChallenges
}  // namespace tarvik
