/*
 * Pins the rules of a daily run: which date a moment belongs to, the seed that date gives, how a
 * won run earns stars, when one run replaces another as best, and how a record is kept as text.
 * Days are plain integers such as 20261219 throughout, so one value serves as date, seed input and
 * record key.
 */
#include "client/app/screens/daily_run.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// 2026-12-31 00:00:00 UTC.
constexpr std::int64_t NewYearsEve = 1798675200;

TEST(DailyRunTest, TheDayChangesAtMidnightNineHoursAheadOfUtc) {
    EXPECT_EQ(DailyRun::DayAt(NewYearsEve + std::int64_t{15} * 3600), 20270101);
    // 15:00 UTC is midnight nine hours ahead, so one second less still belongs to 31 December.
    EXPECT_EQ(DailyRun::DayAt(NewYearsEve + std::int64_t{15} * 3600 - 1), 20261231);
    EXPECT_EQ(DailyRun::DayAt(0), 19700101);
    // The shifted time is -1 second here, so the day division must round down; rounding towards
    // zero would give 19700101.
    EXPECT_EQ(DailyRun::DayAt(-9 * 3600 - 1), 19691231);
    // Leap day.
    EXPECT_EQ(DailyRun::DayAt(1709164800 - 9 * 3600), 20240229);
    EXPECT_EQ(DailyRun::DateText(20270101), "01.01");
    EXPECT_EQ(DailyRun::DateText(20261219), "12.19");
}

TEST(DailyRunTest, TheSeedOfADayIsFixed) {
    // An exact value, because a changed hash would still pass the inequality below yet give the
    // same day another seed.
    EXPECT_EQ(DailyRun::Seed(20261219), 0x37CD0404D5D659E1ULL);
    EXPECT_NE(DailyRun::Seed(20261220), DailyRun::Seed(20261219));
}

TEST(DailyRunTest, StarsCountTheWinTheSpeedAndTheHealth) {
    struct Case {
        int Turns, Health, Stars;
    };
    // Zero turns means no win and earns nothing, even at full health. Both limits are inclusive:
    // 10 turns and 50 health each add a star to the one for winning.
    for (const Case c : {Case{0, 100, 0}, Case{10, 50, 3}, Case{11, 50, 2}, Case{10, 49, 2}, Case{11, 49, 1}}) {
        EXPECT_EQ(DailyRun(20261219, c.Turns, c.Health).Stars(), c.Stars) << c.Turns << "/" << c.Health;
    }
}

TEST(DailyRunTest, ABetterRunBeatsTheBest) {
    constexpr int Day = 20261219;
    struct Case {
        DailyRun Run, Best;
        bool Beats;
    };
    const Case cases[] = {
        {{Day, 12, 10}, {}, true},                // anything won beats an empty best
        {{Day, 12, 10}, {Day, 0, 0}, true},       //
        {{Day, 0, 90}, {}, false},                // no run beats nothing
        {{Day, 9, 60}, {Day, 12, 80}, true},      // 3 stars beat 2
        {{Day, 12, 80}, {Day, 9, 20}, false},     // both 2 stars: more turns lose
        {{Day, 8, 60}, {Day, 9, 90}, true},       // equal stars, fewer turns
        {{Day, 9, 61}, {Day, 9, 60}, true},       // equal turns, more health
        {{Day, 9, 60}, {Day, 9, 60}, false},      // a tie keeps the earlier record
        {{Day, 9, 60}, {Day + 1, 30, 1}, false},  // an earlier day never beats
        {{Day + 1, 30, 1}, {Day, 9, 60}, true},   // a later day always does
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Run.Beats(c.Best), c.Beats) << c.Run.Encode() << " vs " << c.Best.Encode();
    }
}

TEST(DailyRunTest, TheStoredTextRoundTripsAndAnythingElseReadsAsNoRun) {
    EXPECT_EQ(DailyRun(20270101, 7, 64).Encode(), "20270101/7/64");
    // The day is padded to eight digits; turns and health are not.
    EXPECT_EQ(DailyRun(1, 2, 3).Encode(), "00000001/2/3");
    constexpr int Day = 20261219;
    EXPECT_EQ(DailyRun::Read("20261219/7/64", Day), DailyRun(Day, 7, 64));
    // Leading zeros are accepted, since the numbers are compared and not the text.
    EXPECT_EQ(DailyRun::Read("020261219/07/064", Day), DailyRun(Day, 7, 64));
    EXPECT_EQ(DailyRun::Read("20261219/999/999", Day), DailyRun(Day, 999, 999));
    // Turns must lie in 1 to 999, the day must match the one asked for, and signs, spaces, missing
    // or extra fields void the whole record.
    for (const char* bad :
         {" 20261219/7/64", "20261219/0/50", "20261219/1000/50", "20261219/7/-1", "20261219/7/64/1", "20261219/7",
          "20261218/7/64", "", "//", "20261219/+7/64", "20261219/7/64 ", "20261219/99999999999/1", "20261219//64"}) {
        EXPECT_EQ(DailyRun::Read(bad, Day), DailyRun()) << bad;
    }
    EXPECT_EQ(DailyRun::Read(std::nullopt, Day), DailyRun());
}

}  // namespace
}  // namespace tarvik
