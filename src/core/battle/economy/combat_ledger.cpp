/*
 * Turns each seat's round counters into a pay line, then adds catch-up credits for the seats
 * lowest on points. Build works out the components and a first total, and ApplyCatchUp ranks the
 * seats and has Grant recompute the totals it changes. BuildFromSummary only assembles the inputs
 * and hands them to Build. Sums run in 64 bits and are clamped when stored, so extreme counters
 * cannot wrap.
 */
#include "core/battle/economy/combat_ledger.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "core/contracts/archive_summary.h"

namespace tarvik {
namespace {

constexpr int64_t IntMax = std::numeric_limits<int32_t>::max();

// Caps only at the top, because Build has already raised the counts to 0. At rate 4 a count of
// 600000000 gives 2400000000, stored as 2147483647.
int32_t Product(int64_t rate, int32_t count) {
    return static_cast<int32_t>(std::min(rate * count, IntMax));
}

// A penalty larger than the earnings pays 0 and never takes credits away.
int32_t ClampPayout(int64_t total) {
    return static_cast<int32_t>(std::clamp<int64_t>(total, 0, CombatLedger::MaxPayout));
}

/// Whether input a ranks before input b: more points first, NaN after every number, then the lower seat.
bool RanksBefore(const LedgerInput& a, const LedgerInput& b) {
    const bool aNan = std::isnan(a.Points);
    const bool bNan = std::isnan(b.Points);
    // NaN has to be settled before the comparison below: it is neither greater than, less than nor
    // equal to a number, so the sort would have no consistent order.
    if (aNan != bNan) {
        return bNan;
    }
    if (!aNan && a.Points != b.Points) {
        return a.Points > b.Points;
    }
    return a.Seat < b.Seat;
}

int32_t Saturated(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), IntMax));
}

}  // namespace

std::vector<LedgerLine> CombatLedger::Build(std::span<const LedgerInput> inputs) {
    std::vector<LedgerLine> lines;
    lines.reserve(inputs.size());
    for (const LedgerInput& input : inputs) {
        // Negative counters count as 0, so they can neither lower the pay nor turn the penalty
        // into a gain.
        const int32_t a = std::max(0, input.EnemyDamage);
        const int32_t b = std::max(0, input.Kills);
        const int32_t c = std::min(std::max(0, input.EnemyCells), CellBonusCap);
        const int32_t d = std::max(0, input.EnvironmentKills);
        const int32_t e = std::max(0, input.SelfAllyDamage);
        const int32_t f = std::max(0, input.TrickBonus);
        // A tenth of the carried credits, rounded down: 905 earn 90, and from 1500 on the cap of
        // 150 holds.
        const int32_t g = std::min(std::max(0, input.CarriedCredits) / 10, InterestCap);
        LedgerLine line;
        line.Seat = input.Seat;
        line.Base = BasePay;
        line.DamageBonus = Product(DamageRate, a);
        line.KillBonus = Product(KillBonus, b);
        line.CellBonus = c;
        line.EnvKillBonus = Product(EnvKillBonus, d);
        line.RepairPenalty = Product(RepairRate, e);
        line.Interest = g;
        line.CatchUp = 0;
        line.TrickBonus = f;
        // Damage 120, one kill, 40 cells, 30 self or ally damage and 900 carried credits give 480
        // + 250 + 40 + 90 - 60 + 500 = 1300.
        const int64_t total = int64_t{DamageRate} * a + int64_t{KillBonus} * b + c + int64_t{EnvKillBonus} * d + f + g -
                              int64_t{RepairRate} * e + BasePay;
        line.Total = ClampPayout(total);
        lines.push_back(line);
    }
    // Runs once all lines exist, since it addresses them by input index.
    ApplyCatchUp(inputs, lines);
    return lines;
}

void CombatLedger::ApplyCatchUp(std::span<const LedgerInput> inputs, std::vector<LedgerLine>& lines) {
    if (inputs.size() < 2) {
        return;
    }
    // Indices are sorted instead of the inputs, so that the lines stay in input order. Points 10,
    // 30, 10, 20 for seats 0 to 3 give the order 1, 3, 0, 2: seat 2 gets 350 and seat 0 gets 150.
    std::vector<size_t> order(inputs.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return RanksBefore(inputs[x], inputs[y]); });
    const bool large = inputs.size() >= 4;
    Grant(lines, inputs, order.back(), large ? CatchUpLast : CatchUpLastSmall);
    if (large) {
        Grant(lines, inputs, order[order.size() - 2], CatchUpSecond);
    }
}

void CombatLedger::Grant(std::vector<LedgerLine>& lines, std::span<const LedgerInput> /*inputs*/, size_t index,
                         int32_t bonus) {
    LedgerLine& line = lines.at(index);
    line.CatchUp = Saturated(int64_t{line.CatchUp} + bonus);
    // Summed afresh because the stored total is already clamped: a line at -100 shows 0, and a
    // bonus of 200 must make it 100, not 200.
    const int64_t total = int64_t{line.Base} + line.DamageBonus + line.KillBonus + line.CellBonus + line.EnvKillBonus +
                          line.CatchUp + line.TrickBonus + line.Interest - line.RepairPenalty;
    line.Total = ClampPayout(total);
}

std::vector<LedgerLine> CombatLedger::BuildFromSummary(const ArchiveSummary* summary,
                                                       const std::vector<int32_t>* carriedCredits,
                                                       const std::vector<double>* points) {
    int64_t count = 0;
    if (carriedCredits != nullptr) {
        count = std::max<int64_t>(count, static_cast<int64_t>(carriedCredits->size()));
    }
    if (points != nullptr) {
        count = std::max<int64_t>(count, static_cast<int64_t>(points->size()));
    }
    if (summary != nullptr) {
        for (const SeatSummary& seat : summary->Seats) {
            // Widened before the + 1, which would overflow for the highest int32_t seat.
            count = std::max<int64_t>(count, int64_t{seat.Seat} + 1);
        }
    }
    std::vector<LedgerInput> inputs;
    inputs.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        const auto seat = static_cast<int32_t>(i);
        const auto index = static_cast<size_t>(i);
        LedgerInput input;
        input.Seat = seat;
        // A seat the summary lacks keeps zero counters and still gets its line with the base pay.
        if (const SeatSummary* s = summary != nullptr ? summary->FindSeat(seat) : nullptr) {
            input.EnemyDamage = s->RoundDamageDealt;
            input.Kills = s->RoundKills;
            input.EnemyCells = s->RoundCellsDestroyed;
            input.EnvironmentKills = s->RoundEnvironmentKills;
            input.SelfAllyDamage = Saturated(int64_t{s->RoundAllyDamage} + s->RoundSelfDamage);
            input.TrickBonus = s->RoundTrickBonus;
        }
        if (carriedCredits != nullptr && index < carriedCredits->size()) {
            input.CarriedCredits = (*carriedCredits)[index];
        }
        if (points != nullptr && index < points->size()) {
            input.Points = (*points)[index];
        }
        inputs.push_back(input);
    }
    return Build(inputs);
}

}  // namespace tarvik
