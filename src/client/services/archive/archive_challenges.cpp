/*
 * Turns a UTC instant into the archive's week number, week start and season, and picks a week's
 * three challenges from a fixed pool. The calendar functions first shift the instant to local time
 * and cut it to a local day, so they agree on where a day begins. WeekIndex yields the number that
 * ForWeek takes.
 */
#include "client/services/archive/archive_challenges.h"

#include <fmt/format.h>

namespace tarvik::ArchiveChallenges {

namespace {

using namespace std::chrono;

constexpr int PoolSize = 6;
constexpr int DaysPerWeek = 7;
constexpr unsigned MonthsPerQuarter = 3;

// The result is a local clock reading held in a UTC type; passing it back in as an Instant would
// add the offset twice.
sys_seconds Local(Instant utcNow) {
    return utcNow + hours{LocalOffsetHours};
}

sys_days LocalDate(Instant utcNow) {
    return floor<days>(Local(utcNow));
}

}  // namespace

const std::vector<ArchiveChallenge>& Pool() {
    // ForWeek selects by position and returns pointers into this vector, so reordering changes
    // every week's set, and the static lifetime keeps the pointers valid.
    static const std::vector<ArchiveChallenge> pool{
        {"week_postcards", "postcards", 3, 30},
        {"week_matches", "matches", 5, 30},
        {"week_stamps", "stamps", 3, 20},
        {"week_kills", "kills", 6, 30},
        {"week_first_postcard", "postcards", 1, 15},
        {"week_matches10", "matches", 10, 50},
    };
    return pool;
}

int32_t WeekIndex(Instant utcNow) {
    const auto d = (LocalDate(utcNow) - sys_days{WeekAnchor}).count();
    // Floor division, so the days just before the anchor do not round up into week 0 by truncation alone.
    const auto week = d >= 0 ? d / DaysPerWeek : -((-d + DaysPerWeek - 1) / DaysPerWeek);
    return week < 0 ? 0 : static_cast<int32_t>(week);
}

std::vector<const ArchiveChallenge*> ForWeek(int32_t weekIndex) {
    // The second modulo keeps the position in 0..5 for a negative index too: -1 gives 5, and the
    // picks are then 5, 0 and 1.
    const int s = ((weekIndex % PoolSize) + PoolSize) % PoolSize;
    const std::vector<ArchiveChallenge>& pool = Pool();
    return {&pool[static_cast<size_t>(s)], &pool[static_cast<size_t>((s + 1) % PoolSize)],
            &pool[static_cast<size_t>((s + 2) % PoolSize)]};
}

Instant WeekStartUtc(Instant utcNow) {
    const sys_days date = LocalDate(utcNow);
    const unsigned dayOfWeek = weekday{date}.c_encoding();  // Sunday 0 .. Saturday 6
    // Days back to Monday: Monday gives (1 + 6) % 7 = 0, Sunday (0 + 6) % 7 = 6.
    const sys_days monday = date - days{(dayOfWeek + DaysPerWeek - 1) % DaysPerWeek};
    return sys_seconds{monday} - hours{LocalOffsetHours};
}

std::string SeasonId(Instant utcNow) {
    const year_month_day date{LocalDate(utcNow)};
    // Integer division groups the months: July gives (7 - 1) / 3 + 1 = 3.
    const unsigned quarter = (static_cast<unsigned>(date.month()) - 1) / MonthsPerQuarter + 1;
    return fmt::format("{}Q{}", static_cast<int>(date.year()), quarter);
}

}  // namespace tarvik::ArchiveChallenges
