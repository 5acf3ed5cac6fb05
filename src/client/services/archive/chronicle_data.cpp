/*
 * Holds the tallies of a round or a set and finds a seat's fiercest rival from them. Seat numbers
 * index every vector, and the constructor gives them all their size, which no method changes
 * later. Both matrices are read as [dealer][victim].
 */
#include "client/services/archive/chronicle_data.h"

#include <algorithm>

namespace tarvik {

namespace {

// The least damage that makes a seat a victim's nemesis without a kill.
constexpr int32_t NemesisDamage = 40;
// One elimination weighs as much as 100 damage, so a rival with 90 damage and no elimination (90)
// loses to one with a single elimination and no damage (100).
constexpr int32_t KillWeight = 100;

}  // namespace

// SeatCount has to stay declared before the vectors, because members are initialised in
// declaration order and their sizes come from it. Clear is needed too: LastDamagedBy starts as
// zeros, which would name seat 0.
ChronicleData::ChronicleData(int seats)
    : SeatCount(std::max(1, seats)),
      Seats(static_cast<size_t>(SeatCount)),
      Damage(static_cast<size_t>(SeatCount), std::vector<int32_t>(static_cast<size_t>(SeatCount))),
      KillsOf(static_cast<size_t>(SeatCount), std::vector<int32_t>(static_cast<size_t>(SeatCount))),
      LastDamagedBy(static_cast<size_t>(SeatCount)) {
    Clear();
}

void ChronicleData::Clear() {
    for (SeatStats& s : Seats) {
        s.Clear();
    }
    std::fill(LastDamagedBy.begin(), LastDamagedBy.end(), -1);
    for (int i = 0; i < SeatCount; ++i) {
        std::fill(Damage[static_cast<size_t>(i)].begin(), Damage[static_cast<size_t>(i)].end(), 0);
        std::fill(KillsOf[static_cast<size_t>(i)].begin(), KillsOf[static_cast<size_t>(i)].end(), 0);
    }
    TotalKills = 0;
    NatureKills = 0;
    NatureDamage = 0;
    Actions = 0;
    PushFalls = 0;
    FirstKillSeat = -1;
    BestMomentSeat = -1;
    BestMomentScore = 0;
}

SeatStats* ChronicleData::Of(int seat) {
    return seat >= 0 && seat < SeatCount ? &Seats[static_cast<size_t>(seat)] : nullptr;
}

const SeatStats* ChronicleData::Of(int seat) const {
    return seat >= 0 && seat < SeatCount ? &Seats[static_cast<size_t>(seat)] : nullptr;
}

// With different seat counts only the common seats are summed, but the counters are added whole: a
// four-seat round added to a two-seat set brings seats 0 and 1 and its full TotalKills.
void ChronicleData::Add(const ChronicleData& other) {
    const auto n = static_cast<size_t>(std::min(SeatCount, other.SeatCount));
    for (size_t i = 0; i < n; ++i) {
        Seats[i].Add(other.Seats[i]);
        for (size_t j = 0; j < n; ++j) {
            Damage[i][j] += other.Damage[i][j];
            KillsOf[i][j] += other.KillsOf[i][j];
        }
    }
    TotalKills += other.TotalKills;
    NatureKills += other.NatureKills;
    NatureDamage += other.NatureDamage;
    Actions += other.Actions;
    PushFalls += other.PushFalls;
    if (other.BestMomentScore > BestMomentScore) {
        BestMomentSeat = other.BestMomentSeat;
        BestMomentScore = other.BestMomentScore;
    }
}

int ChronicleData::Nemesis(int victim) const {
    if (victim < 0 || victim >= SeatCount) {
        return -1;
    }
    const auto v = static_cast<size_t>(victim);
    int best = -1;
    int32_t bestScore = 0;
    for (int seat = 0; seat < SeatCount; ++seat) {
        if (seat == victim) {
            continue;
        }
        const auto s = static_cast<size_t>(seat);
        // Either condition is enough: 39 damage without an elimination is passed over, while 5
        // damage with one qualifies and scores 105.
        if (Damage[s][v] < NemesisDamage && KillsOf[s][v] < 1) {
            continue;
        }
        int32_t score = Damage[s][v] + KillWeight * KillsOf[s][v];
        if (best < 0 || score > bestScore) {
            best = seat;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace tarvik
