#pragma once

#include <cstdint>

namespace tarvik {

/// One seat's statistics for one round, or summed over a set. Every counter is about the seat's tank, or about
/// what the seat did to other, non-allied seats, as each field says.
struct SeatStats {
    /// Damage dealt to other, non-allied seats.
    int32_t DamageDealt = 0;
    /// Damage taken from any source, nature and the seat itself included.
    int32_t DamageTaken = 0;
    int32_t SelfDamage = 0;
    /// Damage dealt to other, non-allied seats beyond the victim's remaining hit points.
    int32_t Overkill = 0;
    /// Eliminations of other, non-allied seats.
    int32_t Kills = 0;
    /// Those kills whose reason was neither "fell_out" nor "no_landing".
    int32_t KillsHp = 0;
    int32_t KillsFell = 0;
    int32_t KillsNoLanding = 0;
    int32_t Deaths = 0;
    /// Times the seat eliminated itself.
    int32_t SelfOuts = 0;
    /// Kills of the seat that had last damaged this one.
    int32_t Revenges = 0;
    /// Terrain cells removed by effects credited to the seat.
    int32_t CellsDestroyed = 0;
    /// Damage the seat's own shield absorbed.
    int32_t ShieldAbsorbed = 0;
    /// Glides and air-brake uses of the seat's tank.
    int32_t ParachuteSaves = 0;
    int32_t NearMisses = 0;
    /// Position damage dealt to other, non-allied seats plus 30 per fall kill.
    int32_t EnvUse = 0;
    int32_t ShotsFired = 0;
    /// Damage events dealt to other, non-allied seats.
    int32_t Hits = 0;
    /// Longest hex distance of a direct (not position) hit on another tank.
    int32_t LongestHit = 0;
    /// Best moment score of one of the seat's actions.
    int32_t BestMoment = 0;
    /// Hit points at the end of the round; 0 when eliminated.
    int32_t FinalHp = 0;
    bool Alive = false;

    /// KillsFell + KillsNoLanding.
    [[nodiscard]] int32_t FallKills() const { return KillsFell + KillsNoLanding; }
    /// Every counter 0, not alive.
    void Clear() { *this = SeatStats{}; }
    /// Sums the counters from DamageDealt through Hits, keeps the larger LongestHit and BestMoment, and takes
    /// FinalHp and Alive from the later round `other`.
    void Add(const SeatStats& other);
};

}  // namespace tarvik
