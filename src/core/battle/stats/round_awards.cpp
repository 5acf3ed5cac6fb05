/*
 * Turns a round's counters into trophies and then clears them. AwardRound builds a stats vector
 * whose index is the seat number, lets AwardRules choose the most valuable seat and the picks from
 * it, and appends the picked codes to the summary's seats. The counters come from the summary,
 * while the remaining hit points and survival come from the final state. Clearing has to come
 * last, since the stats are read from the same counters.
 */
#include "core/battle/stats/round_awards.h"

#include <algorithm>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/archive_summary.h"
#include "core/contracts/award_rules.h"

namespace tarvik::RoundAwards {

namespace {

/// One past the highest seat of the state or the summary.
int32_t SeatCount(const ArchiveSummary& summary, const BattleState& finalState) {
    int32_t count = 0;
    for (const TankState& tank : finalState.Tanks) {
        count = std::max(count, tank.Seat + 1);
    }
    for (const SeatSummary& seat : summary.Seats) {
        count = std::max(count, seat.Seat + 1);
    }
    return count;
}

// A null tank, such as a seat known only to the summary, counts as dead with 0 hit points.
AwardStats StatsOf(const SeatSummary& seat, const TankState* tank) {
    return AwardStats{
        .DamageDealt = seat.RoundDamageDealt,
        .DamageTaken = seat.RoundDamageTaken,
        .SelfDamage = seat.RoundSelfDamage,
        .Overkill = seat.RoundOverkillSum,
        .Kills = seat.RoundKills,
        .FallKills = seat.RoundFallKills,
        .SelfOuts = seat.RoundSelfOuts,
        .Revenges = seat.RoundRevenges,
        .CellsDestroyed = seat.RoundCellsDestroyed,
        .ShieldAbsorbed = seat.RoundShieldAbsorbedTaken,
        .ParachuteSaves = seat.RoundParachuteSaves,
        .NearMisses = seat.RoundNearMisses,
        .EnvUse = seat.RoundEnvUse,
        .ShotsFired = seat.RoundShots,
        .LongestHit = seat.RoundLongestHit,
        .BestMoment = seat.RoundBestMoment,
        .FinalHp = tank != nullptr && tank->Alive ? tank->Hp : 0,
        .Alive = tank != nullptr && tank->Alive,
    };
}

void ResetRoundCounters(SeatSummary& seat) {
    seat.RoundDamageDealt = 0;
    seat.RoundDamageTaken = 0;
    seat.RoundSelfDamage = 0;
    seat.RoundOverkillSum = 0;
    seat.RoundKills = 0;
    seat.RoundFallKills = 0;
    seat.RoundSelfOuts = 0;
    seat.RoundRevenges = 0;
    seat.RoundEnvironmentKills = 0;
    seat.RoundAllyDamage = 0;
    seat.RoundTrickBonus = 0;
    seat.RoundCellsDestroyed = 0;
    seat.RoundShieldAbsorbedTaken = 0;
    seat.RoundParachuteSaves = 0;
    seat.RoundNearMisses = 0;
    seat.RoundEnvUse = 0;
    seat.RoundShots = 0;
    seat.RoundLongestHit = 0;
    seat.RoundBestMoment = 0;
    // Seat 0 is a real seat, so "nobody" has to be -1 here rather than 0.
    seat.LastDamagedBy = -1;
}

}  // namespace

void AwardRound(ArchiveSummary& summary, const BattleState& finalState) {
    const int32_t count = SeatCount(summary, finalState);
    if (count == 0) {
        return;
    }
    std::vector<AwardStats> stats(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Walking every index closes gaps: with summary seats 0 and 1 and a highest state seat of
        // 3, count is 4 and SeatFor adds seats 2 and 3.
        stats[static_cast<size_t>(i)] = StatsOf(summary.SeatFor(i), finalState.Tank(i));
    }
    const int32_t mvp = AwardRules::Mvp(stats);
    std::vector<AwardPick> picks;
    AwardRules::Pick(stats, mvp, picks);
    for (const AwardPick& pick : picks) {
        // DefIndex selects the code and Seat is the index into stats, which is why that vector
        // must stay in seat order.
        summary.SeatFor(pick.Seat).TrophiesWon.emplace_back(AwardRules::Codes[static_cast<size_t>(pick.DefIndex)]);
    }
    for (SeatSummary& seat : summary.Seats) {
        ResetRoundCounters(seat);
    }
}

}  // namespace tarvik::RoundAwards
