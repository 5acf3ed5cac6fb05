/*
 * Folds another record's figures into this one field by field, so a new field needs its own line
 * here or sums leave it out.
 */
#include "client/services/archive/seat_stats.h"

#include <algorithm>

namespace tarvik {

void SeatStats::Add(const SeatStats& other) {
    DamageDealt += other.DamageDealt;
    DamageTaken += other.DamageTaken;
    SelfDamage += other.SelfDamage;
    Overkill += other.Overkill;
    Kills += other.Kills;
    KillsHp += other.KillsHp;
    KillsFell += other.KillsFell;
    KillsNoLanding += other.KillsNoLanding;
    Deaths += other.Deaths;
    SelfOuts += other.SelfOuts;
    Revenges += other.Revenges;
    CellsDestroyed += other.CellsDestroyed;
    ShieldAbsorbed += other.ShieldAbsorbed;
    ParachuteSaves += other.ParachuteSaves;
    NearMisses += other.NearMisses;
    EnvUse += other.EnvUse;
    ShotsFired += other.ShotsFired;
    Hits += other.Hits;
    // A peak, not a sum: 4 and then 7 leave 7.
    LongestHit = std::max(LongestHit, other.LongestHit);
    BestMoment = std::max(BestMoment, other.BestMoment);
    // Overwritten, so rounds must be added in playing order for the last one to stand.
    FinalHp = other.FinalHp;
    Alive = other.Alive;
}

}  // namespace tarvik
