/*
 * Pins how awards are valued, led and handed out among seats, and how the archive summary finds,
 * adds and copies its entries. The award tests fill a few fields of AwardStats, leave the rest at
 * their defaults and pass seats as a vector whose position is the seat number. Awards are named by
 * their position in the rule tables, so reordering those tables changes what these tests ask for.
 */
#include "core/contracts/award_rules.h"

#include <gtest/gtest.h>

#include <set>

#include "core/contracts/archive_summary.h"

namespace tarvik {
namespace {

AwardStats Alive(int finalHp) {
    AwardStats s;
    s.Alive = true;
    s.FinalHp = finalHp;
    return s;
}

TEST(AwardRulesTest, ValuesOfTheComputedAwards) {
    // Award 12 pays more the closer a living seat is to zero. The values fit 26 minus the hit
    // points: 25 gives 1, 1 gives 25 and 26 gives 0. Zero hit points also give 0, not 26.
    EXPECT_EQ(AwardRules::ValueOf(12, Alive(25)), 1);
    EXPECT_EQ(AwardRules::ValueOf(12, Alive(1)), 25);
    EXPECT_EQ(AwardRules::ValueOf(12, Alive(26)), 0);
    EXPECT_EQ(AwardRules::ValueOf(12, Alive(0)), 0);
    AwardStats dead;
    dead.FinalHp = 5;
    EXPECT_EQ(AwardRules::ValueOf(12, dead), 0);
    AwardStats pacifist;
    pacifist.ShotsFired = 3;
    EXPECT_EQ(AwardRules::ValueOf(14, pacifist), 3);
    pacifist.DamageDealt = 1;
    EXPECT_EQ(AwardRules::ValueOf(14, pacifist), 0);
    AwardStats self;
    self.SelfDamage = 5;
    self.SelfOuts = 2;
    EXPECT_EQ(AwardRules::ValueOf(2, self), 85);
    EXPECT_EQ(AwardRules::ValueOf(16, self), 0);
    EXPECT_EQ(AwardRules::ValueOf(-1, self), 0);
}

TEST(AwardRulesTest, MvpScoresAndPicksTheFirstBest) {
    AwardStats s = Alive(50);
    s.DamageDealt = 10;
    s.CellsDestroyed = 3;
    s.BestMoment = 5;
    s.SelfDamage = 3;
    EXPECT_EQ(AwardRules::MvpScore(s), 52);
    AwardStats negative;
    negative.SelfDamage = 10;
    const std::vector<AwardStats> none = {AwardStats(), negative};
    EXPECT_EQ(AwardRules::Mvp(none), -1);
    EXPECT_EQ(AwardRules::Mvp({}), -1);
    const std::vector<AwardStats> tie = {AwardStats(), s, s};
    EXPECT_EQ(AwardRules::Mvp(tie), 1);
}

TEST(AwardRulesTest, LeaderNeedsTheMinimumAndTheFirstWinsTies) {
    AwardStats a;
    a.LongestHit = 6;
    AwardStats b = a;
    int32_t value = -5;
    const std::vector<AwardStats> seats = {AwardStats(), a, b};
    EXPECT_EQ(AwardRules::Leader(seats, 1, value), 1);
    EXPECT_EQ(value, 6);
    // Award 1 starts at a longest hit of 6, so 5 finds no leader. The out value must then drop
    // from 6 to 0, or the result of the earlier call would linger.
    a.LongestHit = 5;
    const std::vector<AwardStats> tooShort = {a};
    EXPECT_EQ(AwardRules::Leader(tooShort, 1, value), -1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(AwardRules::Leader(seats, 16, value), -1);
}

TEST(AwardRulesTest, PickSparesTheMvpThenFillsFromSkippedAwards) {
    AwardStats first;
    first.FallKills = 1;
    first.DamageDealt = 5;
    AwardStats second;
    second.NearMisses = 1;
    // The leftover entry shows that Pick replaces the list; appending would end with four picks.
    std::vector<AwardPick> picks = {{9, 9, 9}};
    AwardRules::Pick(std::vector<AwardStats>{first, second, AwardStats()}, 2, picks);
    ASSERT_EQ(picks.size(), 3u);
    EXPECT_EQ(picks[0].DefIndex, 0);
    EXPECT_EQ(picks[0].Seat, 0);
    EXPECT_EQ(picks[1].DefIndex, 5);
    EXPECT_EQ(picks[1].Seat, 1);
    // Seat 0 also leads award 7 with its 5 damage, but it already holds award 0. The award is
    // passed over at first and fills the third place once seat 1 has one.
    EXPECT_EQ(picks[2].DefIndex, 7);
    EXPECT_EQ(picks[2].Seat, 0);
    EXPECT_EQ(picks[2].Value, 5);

    // The most valuable seat leads everything: the first pass gives nothing, the second its first three awards.
    AwardStats star = Alive(10);
    star.FallKills = 2;
    star.LongestHit = 9;
    star.DamageDealt = 100;
    star.ShotsFired = 5;
    AwardRules::Pick(std::vector<AwardStats>{AwardStats(), star}, 1, picks);
    ASSERT_EQ(picks.size(), 3u);
    EXPECT_EQ(picks[0].DefIndex, 0);
    EXPECT_EQ(picks[1].DefIndex, 1);
    EXPECT_EQ(picks[2].DefIndex, 7);
    for (const AwardPick& pick : picks) {
        EXPECT_EQ(pick.Seat, 1);
    }
}

TEST(AwardRulesTest, PickNeverRepeatsAnAward) {
    std::vector<AwardStats> seats(5);
    for (int i = 0; i < 5; ++i) {
        seats[i].DamageDealt = 10 * (i + 1);
        seats[i].ShotsFired = 4 + i;
        seats[i].CellsDestroyed = 20 + i;
        seats[i].DamageTaken = 60;
    }
    std::vector<AwardPick> picks;
    AwardRules::Pick(seats, -1, picks);
    std::set<int32_t> indexes;
    for (const AwardPick& pick : picks) {
        indexes.insert(pick.DefIndex);
    }
    EXPECT_EQ(picks.size(), 3u);
    EXPECT_EQ(indexes.size(), picks.size());
    AwardRules::Pick({}, 0, picks);
    EXPECT_TRUE(picks.empty());
}

TEST(AwardRulesTest, TrophyStars) {
    // The pairs sit on both sides of each step: 0 and 1, 4 and 5, 24 and 25.
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {1, 1}, {4, 1}, {5, 2}, {24, 2}, {25, 3}, {1000, 3}};
    for (const auto& [count, stars] : cases) {
        EXPECT_EQ(AwardRules::TrophyStars(count), stars) << count;
    }
    EXPECT_EQ(AwardRules::Codes[12], "survivor");
    EXPECT_EQ(AwardRules::Mins[13], 60);
}

TEST(ArchiveSummaryTest, LookupsAppendInOrderOfFirstUseAndKeepHeldSummaries) {
    ArchiveSummary summary;
    EXPECT_EQ(summary.Version, 1);
    // This reference and the one to the mortar are used again after the loop has added many
    // entries, so the lists must not move their elements as they grow.
    SeatSummary& seat3 = summary.SeatFor(3);
    EXPECT_EQ(seat3.LastDamagedBy, -1);
    ShellSummary& mortar = seat3.ShellFor("mortar");
    for (int seat = 0; seat < 100; ++seat) {
        summary.SeatFor(seat).ShellFor("drill");
        seat3.ShellFor("w" + std::to_string(seat));
    }
    mortar.Fired = 2;
    seat3.Kills = 1;
    EXPECT_EQ(summary.Seats.front().Seat, 3);
    EXPECT_EQ(summary.Seats[1].Seat, 0);
    EXPECT_EQ(summary.Seats.size(), 100u);
    EXPECT_EQ(summary.FindSeat(3)->Kills, 1);
    EXPECT_EQ(summary.FindSeat(100), nullptr);
    EXPECT_EQ(seat3.FindShell("mortar")->Fired, 2);
    EXPECT_EQ(seat3.Shells[1].WeaponId, "w0");
    // Seat 3 holds mortar, w0, w1 and w2 when the loop reaches seat 3 itself and adds drill, just
    // before w3.
    EXPECT_EQ(seat3.Shells[4].WeaponId, "drill");
    EXPECT_EQ(seat3.FindShell("none"), nullptr);

    ArchiveSummary copy = summary.Clone();
    copy.SeatFor(3).ShellFor("mortar").StatusSeats.push_back(1);
    copy.WeatherSeen.push_back("rain");
    EXPECT_TRUE(summary.FindSeat(3)->FindShell("mortar")->StatusSeats.empty());
    EXPECT_TRUE(summary.WeatherSeen.empty());
}

}  // namespace
}  // namespace tarvik
