// The career's level curve, the weekly challenge rotation and the seasons on the game's UTC+9 calendar.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "client/services/archive/archive_challenges.h"
#include "client/services/archive/archive_levels.h"

namespace tarvik {
namespace {

using namespace std::chrono;

// Checks the archive's level and calendar arithmetic at its edges: the last value before a step,
// the step itself, and input beyond either end of the range. The level tests feed experience
// totals to ArchiveLevels and need no clock. The calendar tests pass fixed UTC instants built by
// Utc(), so the nine-hour shift shows as a change at 15:00 UTC. The rotation test reads the
// challenge pool through ForWeek and compares codes in order.
ArchiveChallenges::Instant Utc(int y, unsigned m, unsigned d, int h, int min = 0, int s = 0) {
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

TEST(ArchiveLevelsTest, TheCurveRisesBy15ThenBy30AndStopsAtFifty) {
    EXPECT_EQ(ArchiveLevels::Need(0), 0);
    EXPECT_EQ(ArchiveLevels::Need(1), 60);
    EXPECT_EQ(ArchiveLevels::Need(29), 480);
    // Levels 1 to 29 follow 45 + 15 * level, so level 29 needs 480. The step to 520 is 40, a
    // one-off, and from there each level adds 30: 520 + 19 * 30 = 1090 at level 49.
    EXPECT_EQ(ArchiveLevels::Need(30), 520);
    EXPECT_EQ(ArchiveLevels::Need(49), 1090);
    EXPECT_EQ(ArchiveLevels::Need(50), 0);
    EXPECT_EQ(ArchiveLevels::Need(51), 0);
    EXPECT_EQ(ArchiveLevels::Cumulative(1), 0);
    EXPECT_EQ(ArchiveLevels::Cumulative(2), 60);
    // The 29 levels before level 30 sum to 29 * (60 + 480) / 2 = 7830. The next twenty add 16100,
    // which makes 23930 at level 50.
    EXPECT_EQ(ArchiveLevels::Cumulative(30), 7830);
    EXPECT_EQ(ArchiveLevels::Cumulative(50), ArchiveLevels::Level50Xp);
    EXPECT_EQ(ArchiveLevels::Cumulative(80), ArchiveLevels::Level50Xp);
}

TEST(ArchiveLevelsTest, ATotalFindsItsLevelAndPrestigeFillsItsLastBar) {
    struct Case {
        int64_t Xp;
        int32_t Level;
        int64_t Into;
        int64_t Next;
        int32_t Prestige;
        int64_t IntoPrestige;
    };
    // A negative total counts as 0. From 23930 on, each 4000 is one prestige, up to five: 30000
    // beyond the cap would be seven and a half, so the case expects prestige 5 with a full bar of
    // 4000, while IntoLevelXp keeps the whole 30000.
    const Case cases[] = {
        {-5, 1, 0, 60, 0, 0},          {59, 1, 59, 60, 0, 0},         {60, 2, 0, 75, 0, 0},
        {7830, 30, 0, 520, 0, 0},      {23929, 49, 1089, 1090, 0, 0}, {23930, 50, 0, 0, 0, 0},
        {27929, 50, 3999, 0, 0, 3999}, {27930, 50, 4000, 0, 1, 0},    {23930 + 30000, 50, 30000, 0, 5, 4000},
    };
    for (const Case& c : cases) {
        const ArchiveLevels::Progress p = ArchiveLevels::FromXp(c.Xp);
        EXPECT_EQ(p.Level, c.Level) << c.Xp;
        EXPECT_EQ(p.IntoLevelXp, c.Into) << c.Xp;
        EXPECT_EQ(p.NextLevelXp, c.Next) << c.Xp;
        EXPECT_EQ(p.Prestige, c.Prestige) << c.Xp;
        EXPECT_EQ(p.IntoPrestigeXp, c.IntoPrestige) << c.Xp;
    }
    EXPECT_EQ(ArchiveLevels::LevelsGained(0, 23930), 49);
    // A falling total gives 0 rather than a negative number, and prestige beyond level 50 is not
    // counted as levels.
    EXPECT_EQ(ArchiveLevels::LevelsGained(23930, 60), 0);
    EXPECT_EQ(ArchiveLevels::LevelsGained(23930, 90000), 0);
    // 135 is 60 + 75, exactly the start of level 3, so the gain from level 1 is two.
    EXPECT_EQ(ArchiveLevels::LevelsGained(59, 135), 2);
}

TEST(ArchiveChallengesTest, WeeksStartOnMondayMidnightAtUtcPlusNine) {
    // 15:00 UTC on 31 December 2023 is midnight on Monday 1 January 2024 at UTC+9, the start of
    // week 0. Earlier instants also give 0, never a negative index.
    EXPECT_EQ(ArchiveChallenges::WeekIndex(Utc(2023, 12, 31, 15)), 0);
    EXPECT_EQ(ArchiveChallenges::WeekIndex(Utc(2023, 12, 31, 14, 59, 59)), 0);
    EXPECT_EQ(ArchiveChallenges::WeekIndex(Utc(2020, 5, 1, 0)), 0);
    EXPECT_EQ(ArchiveChallenges::WeekIndex(Utc(2024, 1, 7, 14, 59, 59)), 0);
    EXPECT_EQ(ArchiveChallenges::WeekIndex(Utc(2024, 1, 7, 15)), 1);
    EXPECT_EQ(ArchiveChallenges::WeekStartUtc(Utc(2024, 1, 10, 3)), Utc(2024, 1, 7, 15));
    EXPECT_EQ(ArchiveChallenges::WeekStartUtc(Utc(2024, 1, 7, 16)), Utc(2024, 1, 7, 15));
    EXPECT_EQ(ArchiveChallenges::WeekStartUtc(Utc(2024, 1, 7, 14)), Utc(2023, 12, 31, 15));
    // 15:00 UTC on 31 March is already 1 April at UTC+9, so the quarter changes there, and on 31
    // December the year changes with it.
    EXPECT_EQ(ArchiveChallenges::SeasonId(Utc(2025, 3, 31, 15)), "2025Q2");
    EXPECT_EQ(ArchiveChallenges::SeasonId(Utc(2025, 3, 31, 14, 59)), "2025Q1");
    EXPECT_EQ(ArchiveChallenges::SeasonId(Utc(2025, 7, 2, 0)), "2025Q3");
    EXPECT_EQ(ArchiveChallenges::SeasonId(Utc(2025, 12, 31, 15)), "2026Q1");
}

TEST(ArchiveChallengesTest, AWeekTakesThreeSharedDefinitionsFromTheRotatingPool) {
    auto codes = [](int32_t week) {
        std::string all;
        for (const ArchiveChallenge* c : ArchiveChallenges::ForWeek(week)) {
            all += c->Code + " ";
        }
        return all;
    };
    // The week picks the first of three neighbours in a pool of six, wrapping at the end: week 4
    // takes entries 4, 5 and 0. Week -1 must start at entry 5, although C++ gives -1 % 6 as -1.
    EXPECT_EQ(codes(0), "week_postcards week_matches week_stamps ");
    EXPECT_EQ(codes(4), "week_first_postcard week_matches10 week_postcards ");
    EXPECT_EQ(codes(-1), "week_matches10 week_postcards week_matches ");
    EXPECT_EQ(codes(6), codes(0));
    // Compares addresses: ForWeek hands out pointers into the pool, not copies.
    EXPECT_EQ(ArchiveChallenges::ForWeek(3).front(), &ArchiveChallenges::Pool()[3]);
    EXPECT_EQ(ArchiveChallenges::Pool()[5].Target, 10);
    EXPECT_EQ(ArchiveChallenges::Pool()[5].RewardShards, 50);
}

}  // namespace
}  // namespace tarvik
