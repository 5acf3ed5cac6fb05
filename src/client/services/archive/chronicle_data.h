#pragma once

#include <cstdint>
#include <vector>

#include "client/services/archive/seat_stats.h"

namespace tarvik {

/// The statistics of one round or of a whole set: a record per seat, and between seats the damage dealt and the
/// eliminations made. Every statistic is written through `Of`, so seats outside the data change nothing.
class ChronicleData {
public:
    /// At least one seat; allocates everything and clears.
    explicit ChronicleData(int seats);

    /// max(1, seats) of the constructor.
    int SeatCount = 1;
    std::vector<SeatStats> Seats;
    /// Damage[row][column]: damage dealt by the row seat to the column seat.
    std::vector<std::vector<int32_t>> Damage;
    /// KillsOf[row][column]: eliminations of the column seat by the row seat.
    std::vector<std::vector<int32_t>> KillsOf;
    /// Per victim, the last other, non-allied seat that damaged it; -1 for none.
    std::vector<int32_t> LastDamagedBy;
    /// Eliminations of seats by other, non-allied seats.
    int32_t TotalKills = 0;
    /// Eliminations with no seat as source.
    int32_t NatureKills = 0;
    /// Damage with no seat as source.
    int32_t NatureDamage = 0;
    int32_t Actions = 0;
    /// Fall kills credited to another seat of tanks pushed or slid earlier in the same action.
    int32_t PushFalls = 0;
    /// Killer of the first kill; -1 for none.
    int32_t FirstKillSeat = -1;
    int32_t BestMomentSeat = -1;
    int32_t BestMomentScore = 0;

    /// Every record and matrix zero, LastDamagedBy -1, FirstKillSeat and BestMomentSeat -1.
    void Clear();
    /// Null for a seat outside 0..SeatCount-1.
    [[nodiscard]] SeatStats* Of(int seat);
    [[nodiscard]] const SeatStats* Of(int seat) const;
    /// Sums a later round into this set: the records and matrices of the common seats, the counters, and the best
    /// moment when `other`'s is strictly higher. FirstKillSeat and LastDamagedBy stay.
    void Add(const ChronicleData& other);
    /// The victim's fiercest rival: among the other seats that dealt it at least 40 damage or eliminated it, the
    /// highest Damage + 100 x KillsOf, the lowest seat on ties; -1 for none.
    [[nodiscard]] int Nemesis(int victim) const;
};

}  // namespace tarvik
