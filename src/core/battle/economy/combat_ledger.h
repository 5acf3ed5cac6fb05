#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarvik {

struct ArchiveSummary;

/// One seat's round as the payroll sees it.
struct LedgerInput {
    int32_t Seat = 0;
    int32_t EnemyDamage = 0;
    int32_t Kills = 0;
    /// Terrain cells destroyed by the seat this round.
    int32_t EnemyCells = 0;
    /// Those kills the environment made; each is also counted in Kills, so it earns both bonuses.
    int32_t EnvironmentKills = 0;
    /// Damage to itself and its allies.
    int32_t SelfAllyDamage = 0;
    int32_t TrickBonus = 0;
    /// Credits held before the pay.
    int32_t CarriedCredits = 0;
    /// Set points; they rank the seats for the catch-up.
    double Points = 0;
};

/// One seat's pay, every component kept for the round recap. RepairPenalty is positive and subtracted.
struct LedgerLine {
    int32_t Seat = 0;
    int32_t Base = 0;
    int32_t DamageBonus = 0;
    int32_t KillBonus = 0;
    int32_t CellBonus = 0;
    int32_t EnvKillBonus = 0;
    int32_t RepairPenalty = 0;
    int32_t Interest = 0;
    int32_t CatchUp = 0;
    int32_t TrickBonus = 0;
    /// Clamped to 0 to MaxPayout.
    int32_t Total = 0;
};

/// The payroll of a round: pay for what each seat did, capped, plus a catch-up for the seats lowest on points.
namespace CombatLedger {

inline constexpr int32_t BasePay = 500;
inline constexpr int32_t DamageRate = 4;
inline constexpr int32_t KillBonus = 250;
inline constexpr int32_t CellBonusCap = 150;
inline constexpr int32_t EnvKillBonus = 300;
inline constexpr int32_t RepairRate = 2;
inline constexpr int32_t InterestCap = 150;
inline constexpr int32_t CatchUpLast = 350;
inline constexpr int32_t CatchUpSecond = 150;
inline constexpr int32_t CatchUpLastSmall = 200;
inline constexpr int32_t MaxPayout = 1800;

/// One line per input, in input order, catch-up applied.
[[nodiscard]] std::vector<LedgerLine> Build(std::span<const LedgerInput> inputs);
/// Build of one input per seat from the round counters of the summary; any argument may be null. The seat count
/// is the longest of the two arrays and the highest summarised seat + 1.
[[nodiscard]] std::vector<LedgerLine> BuildFromSummary(const ArchiveSummary* summary,
                                                       const std::vector<int32_t>* carriedCredits,
                                                       const std::vector<double>* points);
/// The last seat on points gets CatchUpLast (four or more seats) or CatchUpLastSmall (two or three); with four or
/// more the second-last gets CatchUpSecond. Ties rank the higher seat lower; NaN points rank below every number.
void ApplyCatchUp(std::span<const LedgerInput> inputs, std::vector<LedgerLine>& lines);
/// Adds the bonus to the line at the input's index and recomputes its clamped total from the stored components.
void Grant(std::vector<LedgerLine>& lines, std::span<const LedgerInput> inputs, size_t index, int32_t bonus);

}  // namespace CombatLedger
}  // namespace tarvik
