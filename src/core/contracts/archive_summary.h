#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

/// One weapon's use by one seat over a match.
struct ShellSummary {
    /// The key of the summary within its seat.
    std::string WeaponId;
    int32_t Fired = 0;
    /// Enemy tanks damaged, once per tank per shot.
    int32_t Hits = 0;
    int32_t Kills = 0;
    /// Weighted count of terrain changes.
    int32_t CellsChanged = 0;
    /// Removed cells that an enemy tank stood on.
    int32_t SupportRemoved = 0;
    int32_t EnemyMoved = 0;
    int32_t EnemyFell = 0;
    /// Cells removed as "drilled", "tunneled" or "pierced".
    int32_t Penetrated = 0;
    /// The largest number of distinct enemy seats given a status by this weapon.
    int32_t StatusTargets = 0;
    /// Damage absorbed by shields this weapon raised.
    int32_t ShieldAbsorbed = 0;
    int32_t WaterCells = 0;
    /// A seat shielded by this weapon was alive at the end of a round.
    bool SurvivedWithProtected = false;
    /// Distinct enemy seats given a status, in order of first time.
    std::vector<int32_t> StatusSeats;
    /// Seats shielded by this weapon during the current round.
    std::vector<int32_t> ShieldProtectedSeats;

    [[nodiscard]] ShellSummary Clone() const { return *this; }
};

/// One seat's statistics. The Round counters cover the current round and are zeroed after its awards.
struct SeatSummary {
    int32_t Seat = 0;
    int32_t Shots = 0;
    int32_t Hits = 0;
    int32_t DamageDealt = 0;
    int32_t DamageTaken = 0;
    int32_t Kills = 0;
    int32_t FallKills = 0;
    int32_t EnvironmentKills = 0;
    int32_t SelfOuts = 0;
    int32_t OverkillHits = 0;
    int32_t OverkillBest = 0;
    int32_t CellsDestroyed = 0;
    int32_t CellsCreated = 0;
    int32_t CollapseCells = 0;
    int32_t FireDamage = 0;
    int32_t LongestHit = 0;
    int32_t MultiKillBest = 0;
    int32_t Triples = 0;
    int32_t MultiKills = 0;
    int32_t ShieldAbsorbedTaken = 0;
    int32_t WaterCells = 0;
    std::vector<std::string> DisastersSeen;
    std::vector<std::string> DisastersAffected;
    std::vector<std::string> DisastersSurvived;
    std::vector<std::string> DisastersReused;
    int32_t RoundDamageDealt = 0;
    int32_t RoundDamageTaken = 0;
    int32_t RoundSelfDamage = 0;
    int32_t RoundOverkillSum = 0;
    int32_t RoundKills = 0;
    int32_t RoundFallKills = 0;
    int32_t RoundSelfOuts = 0;
    int32_t RoundRevenges = 0;
    int32_t RoundEnvironmentKills = 0;
    int32_t RoundAllyDamage = 0;
    int32_t RoundTrickBonus = 0;
    int32_t RoundCellsDestroyed = 0;
    int32_t RoundShieldAbsorbedTaken = 0;
    int32_t RoundParachuteSaves = 0;
    int32_t RoundNearMisses = 0;
    int32_t RoundEnvUse = 0;
    int32_t RoundShots = 0;
    int32_t RoundLongestHit = 0;
    int32_t RoundBestMoment = 0;
    /// The seat that last dealt enemy damage to this seat; -1 for none.
    int32_t LastDamagedBy = -1;
    /// Award codes won, repeats kept.
    std::vector<std::string> TrophiesWon;
    std::vector<std::string> PersonasMet;
    std::vector<std::string> PersonasBeaten;
    int32_t RoundsPlayed = 0;
    int32_t RoundsWon = 0;
    /// Rounds survived with 5 or fewer hit points.
    int32_t LowHpSurvived = 0;
    int32_t FinalHp = 0;
    bool Surrendered = false;
    /// One per weapon fired, in order of first use. A deque: ShellFor appends while earlier summaries are held.
    std::deque<ShellSummary> Shells;

    /// The shell summary of the weapon, appended empty when there is none yet.
    ShellSummary& ShellFor(std::string_view weaponId);
    /// The shell summary of the weapon, or nullptr.
    [[nodiscard]] ShellSummary* FindShell(std::string_view weaponId);
    [[nodiscard]] const ShellSummary* FindShell(std::string_view weaponId) const;
    [[nodiscard]] SeatSummary Clone() const { return *this; }
};

/// The statistics of one match or set of rounds.
struct ArchiveSummary {
    int32_t Version = 1;
    /// In order of first use. A deque: SeatFor appends while earlier summaries are held.
    std::deque<SeatSummary> Seats;
    std::vector<std::string> WeatherSeen;
    /// Whether the latest elimination counted as an environment kill.
    bool FinalKillWasEnvironment = false;

    /// The seat's summary, appended when there is none yet.
    SeatSummary& SeatFor(int32_t seat);
    /// The seat's summary, or nullptr.
    [[nodiscard]] SeatSummary* FindSeat(int32_t seat);
    [[nodiscard]] const SeatSummary* FindSeat(int32_t seat) const;
    [[nodiscard]] ArchiveSummary Clone() const { return *this; }
};

}  // namespace tarvik
