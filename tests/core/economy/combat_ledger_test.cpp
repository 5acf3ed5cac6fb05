/*
 * Pins the credits each seat earns for a round: a base amount plus bonuses and interest, minus a
 * repair penalty, plus a catch-up for the seats lowest on points. Catch-up depends on the whole
 * group, so Build takes all seats at once. Each line keeps its parts beside the total, and the
 * tests check them separately because the total is clamped between 0 and 1800.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/battle/economy/combat_ledger.h"
#include "core/contracts/archive_summary.h"

namespace tarvik {
namespace {

std::vector<int32_t> Totals(const std::vector<LedgerLine>& lines) {
    std::vector<int32_t> totals;
    totals.reserve(lines.size());
    for (const LedgerLine& line : lines) {
        totals.push_back(line.Total);
    }
    return totals;
}

TEST(CombatLedgerTest, WorkedExampleAndItsCatchUp) {
    LedgerInput input;
    input.EnemyDamage = 100;
    input.Kills = 1;
    input.EnemyCells = 40;
    input.SelfAllyDamage = 10;
    input.CarriedCredits = 600;
    std::vector<LedgerInput> inputs = {input};
    // 100 damage pays 4 each, one kill 250 and 40 cells 1 each; 10 damage to self or allies costs
    // 2 each, and 600 carried credits bear a tenth. That is 500 + 400 + 250 + 40 - 20 + 60 = 1230.
    // A seat on its own gets no catch-up.
    LedgerLine line = CombatLedger::Build(inputs).at(0);
    EXPECT_EQ(line.Base, 500);
    EXPECT_EQ(line.DamageBonus, 400);
    EXPECT_EQ(line.KillBonus, 250);
    EXPECT_EQ(line.CellBonus, 40);
    EXPECT_EQ(line.RepairPenalty, 20);
    EXPECT_EQ(line.Interest, 60);
    EXPECT_EQ(line.CatchUp, 0);
    EXPECT_EQ(line.Total, 1230);

    // The only seat with the fewest points among four.
    inputs[0].Points = 1;
    for (int32_t seat = 1; seat < 4; ++seat) {
        LedgerInput other;
        other.Seat = seat;
        other.Points = 5 + seat;
        inputs.push_back(other);
    }
    const std::vector<LedgerLine> lines = CombatLedger::Build(inputs);
    // Seat 0 is last with 1 point and seat 1 second-last with 6, so 1230 grows to 1580 and the
    // bare 500 of seat 1 to 650.
    EXPECT_EQ(lines[0].CatchUp, 350);
    EXPECT_EQ(lines[0].Total, 1580);
    EXPECT_EQ(lines[1].CatchUp, 150);
    EXPECT_EQ(Totals(lines), (std::vector<int32_t>{1580, 650, 500, 500}));
}

TEST(CombatLedgerTest, ClampsAndCaps) {
    LedgerInput negative;
    negative.EnemyDamage = -50;
    negative.Kills = -1;
    negative.EnemyCells = 200;
    negative.CarriedCredits = 5000;
    LedgerInput damage;
    damage.Seat = 1;
    damage.EnemyDamage = 1000;
    LedgerInput self;
    self.Seat = 2;
    self.SelfAllyDamage = 400;
    LedgerInput env;
    env.Seat = 3;
    env.Kills = 1;
    env.EnvironmentKills = 1;
    env.TrickBonus = 25;
    // Four times this amount does not fit into 32 bits, so the bonus has to stop at the largest
    // int32_t and not wrap to a negative number.
    env.EnemyDamage = 2'000'000'000;
    // Runs before the inputs are copied into the vector; seats 2 and 3 are then raised above the
    // shared 10 points, which leaves seats 0 and 1 tied for last.
    for (LedgerInput* input : {&negative, &damage, &self, &env}) {
        input->Points = 10;
    }
    self.Points = 11;
    env.Points = 12;
    const std::vector<LedgerLine> lines = CombatLedger::Build(std::vector<LedgerInput>{negative, damage, self, env});
    EXPECT_EQ(lines[0].CellBonus, 150);
    // A tenth of 5000 would be 500, but interest stops at 150.
    EXPECT_EQ(lines[0].Interest, 150);
    EXPECT_EQ(lines[0].DamageBonus, 0);
    EXPECT_EQ(lines[0].KillBonus, 0);
    EXPECT_EQ(lines[1].DamageBonus, 4000);
    // Seat 1 is last on points (ties rank the higher seat lower), seat 0 second-last; a capped line stays capped.
    EXPECT_EQ(lines[1].CatchUp, 350);
    EXPECT_EQ(lines[1].Total, 1800);
    EXPECT_EQ(lines[0].CatchUp, 150);
    EXPECT_EQ(lines[0].Total, 950);
    // A deduction larger than the bonus keeps the line at 0.
    EXPECT_EQ(lines[2].RepairPenalty, 800);
    EXPECT_EQ(lines[2].Total, 0);
    EXPECT_EQ(lines[3].KillBonus, 250);
    // A kill by the environment is paid on top of the normal kill bonus, so this seat gets 250 and
    // 300.
    EXPECT_EQ(lines[3].EnvKillBonus, 300);
    EXPECT_EQ(lines[3].TrickBonus, 25);
    EXPECT_EQ(lines[3].DamageBonus, 2147483647);
    EXPECT_EQ(lines[3].Total, 1800);
}

TEST(CombatLedgerTest, CatchUpBySeatCount) {
    struct Case {
        std::vector<double> Points;
        std::vector<int32_t> CatchUps;
    };
    // NaN compares false with every number, so the ranking must give it a fixed place: it counts
    // as lowest, below -1. With two or three seats only the last one gets 200; from four on, the
    // last gets 350 and the second-last 150.
    const double nan = std::nan("");
    const std::vector<Case> cases = {
        {{0}, {0}},
        {{3, 1}, {0, 200}},
        {{1, 3, 2}, {200, 0, 0}},
        {{2, 1, 2, 1}, {0, 150, 0, 350}},
        {{nan, 0, 5, -1, 4}, {350, 0, 0, 150, 0}},
    };
    for (const Case& c : cases) {
        std::vector<LedgerInput> inputs;
        for (size_t seat = 0; seat < c.Points.size(); ++seat) {
            LedgerInput input;
            input.Seat = static_cast<int32_t>(seat);
            input.Points = c.Points[seat];
            input.SelfAllyDamage = 1000;
            inputs.push_back(input);
        }
        std::vector<int32_t> catchUps;
        for (const LedgerLine& line : CombatLedger::Build(inputs)) {
            catchUps.push_back(line.CatchUp);
            // 500 - 2000 + bonus stays clamped at 0.
            EXPECT_EQ(line.Total, 0);
        }
        EXPECT_EQ(catchUps, c.CatchUps);
    }
}

TEST(CombatLedgerTest, FromSummary) {
    const std::vector<int32_t> carried = {100, 200};
    // Without a summary the carried credits set the number of seats. Both seats tie on points, so
    // seat 1 ranks last: 500 + 10 = 510 and 500 + 20 + 200 = 720.
    EXPECT_EQ(Totals(CombatLedger::BuildFromSummary(nullptr, &carried, nullptr)), (std::vector<int32_t>{510, 720}));
    EXPECT_TRUE(CombatLedger::BuildFromSummary(nullptr, nullptr, nullptr).empty());

    ArchiveSummary summary;
    SeatSummary& seat = summary.SeatFor(2);
    seat.RoundDamageDealt = 10;
    seat.RoundKills = 1;
    seat.RoundCellsDestroyed = 3;
    seat.RoundEnvironmentKills = 1;
    seat.RoundAllyDamage = 4;
    seat.RoundSelfDamage = 1;
    seat.RoundTrickBonus = 7;
    // The damage total outside the round fields must not be paid: the bonus below is 4 times 10,
    // not 4 times 999.
    seat.DamageDealt = 999;
    const std::vector<double> points = {3, 2, 1, 0};
    const std::vector<LedgerLine> lines = CombatLedger::BuildFromSummary(&summary, nullptr, &points);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].Seat, 2);
    EXPECT_EQ(lines[2].DamageBonus, 40);
    // Ally and self damage are added before doubling: (4 + 1) * 2 = 10.
    EXPECT_EQ(lines[2].RepairPenalty, 10);
    EXPECT_EQ(lines[2].CatchUp, 150);
    EXPECT_EQ(lines[2].Total, 500 + 40 + 250 + 3 + 300 + 7 - 10 + 150);
    EXPECT_EQ(lines[3].Total, 850);
}

}  // namespace
}  // namespace tarvik
