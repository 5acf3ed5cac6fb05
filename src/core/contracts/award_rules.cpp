/*
 * Turns the statistics of each seat into award values, a most valuable seat and a short list of
 * winners. ValueOf reads one award's value for one seat, Leader compares those values over the
 * seats, and Pick runs Leader through the table. The caller hands the most valuable seat to Pick
 * as an index into the same span. The case numbers in ValueOf, Codes and Mins are tied together by
 * index, so they have to change together.
 */
#include "core/contracts/award_rules.h"

#include <algorithm>

namespace tarvik::AwardRules {
namespace {

// Statistics add up as 32-bit integers that wrap rather than overflow.
int32_t Add(int32_t a, int32_t b) {
    // Signed overflow is undefined in C++, so the sum is taken unsigned: 2147483647 + 1 becomes
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t Times(int32_t factor, int32_t a) {
    return static_cast<int32_t>(static_cast<uint32_t>(factor) * static_cast<uint32_t>(a));
}

constexpr int32_t CodeCount = static_cast<int32_t>(Codes.size());

}  // namespace

int32_t ValueOf(int32_t defIndex, const AwardStats& s) {
    switch (defIndex) {
        case 0:
            return s.FallKills;
        case 1:
            return s.LongestHit;
        case 2:
            // With 15 self damage and 2 self outs the value is 15 + 80 = 95.
            return Add(s.SelfDamage, Times(40, s.SelfOuts));
        case 3:
            return s.EnvUse;
        case 4:
            return s.BestMoment;
        case 5:
            return s.NearMisses;
        case 6:
            return s.ParachuteSaves;
        case 7:
            return s.DamageDealt;
        case 8:
            return s.CellsDestroyed;
        case 9:
            return s.Overkill;
        case 10:
            return s.Revenges;
        case 11:
            return s.ShieldAbsorbed;
        case 12:
            // Fewer hit points left give a higher value: 1 gives 25, 25 gives 1, and 26 or more
            // gives 0.
            return s.Alive && s.FinalHp >= 1 && s.FinalHp <= 25 ? 26 - s.FinalHp : 0;
        case 13:
            return s.DamageTaken;
        case 14:
            return s.DamageDealt == 0 ? s.ShotsFired : 0;
        case 15:
            return s.ShotsFired;
        default:
            return 0;
    }
}

int32_t MvpScore(const AwardStats& s) {
    // Each half is cut toward zero on its own. Alive with 105 damage, 1 kill, 21 cells and 31 self
    // damage gives 40 + 105 + 60 + 10 - 15 = 200.
    int32_t score = s.Alive ? 40 : 0;
    score = Add(score, s.DamageDealt);
    score = Add(score, Times(60, s.Kills));
    score = Add(score, s.CellsDestroyed / 2);
    score = Add(score, s.BestMoment / 2);
    return Add(score, -(s.SelfDamage / 2));
}

int32_t Mvp(std::span<const AwardStats> seats) {
    int32_t best = 0;
    int32_t result = -1;
    for (size_t i = 0; i < seats.size(); ++i) {
        const int32_t score = MvpScore(seats[i]);
        if (score > best) {
            best = score;
            result = static_cast<int32_t>(i);
        }
    }
    return result;
}

int32_t Leader(std::span<const AwardStats> seats, int32_t defIndex, int32_t& value) {
    value = 0;
    if (defIndex < 0 || defIndex >= CodeCount || seats.empty()) {
        return -1;
    }
    const int32_t minimum = Mins[static_cast<size_t>(defIndex)];
    int32_t result = -1;
    for (size_t i = 0; i < seats.size(); ++i) {
        const int32_t v = ValueOf(defIndex, seats[i]);
        // value doubles as the best so far, and the strict comparison keeps the earlier seat on
        // ties. With a minimum of 6, the values 5, 7, 7 give index 1.
        if (v >= minimum && v > value) {
            value = v;
            result = static_cast<int32_t>(i);
        }
    }
    return result;
}

void Pick(std::span<const AwardStats> seats, int32_t mvpSeat, std::vector<AwardPick>& output) {
    output.clear();
    // One bit per seat index from 0 to 63. The range checks keep the shift within the width of the
    // mask and let a mvpSeat of -1 exclude nobody.
    uint64_t excluded = 0;
    const auto exclude = [&excluded](int32_t seat) {
        if (seat >= 0 && seat < 64) {
            excluded |= uint64_t{1} << seat;
        }
    };
    const auto isExcluded = [&excluded](int32_t seat) { return seat >= 0 && seat < 64 && (excluded >> seat & 1) != 0; };
    exclude(mvpSeat);
    // The first pass skips an award whose leader is already excluded; it does not fall to the
    // runner-up. The second pass ignores exclusion and fills the remaining places. If seat 0 is
    // most valuable and leads awards 0 and 7, and seat 1 leads only award 1, the output is award
    // 1, then 0, then 7.
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t index = 0; index < CodeCount; ++index) {
            if (output.size() >= static_cast<size_t>(MaxAwards)) {
                return;
            }
            const bool taken = std::any_of(output.begin(), output.end(),
                                           [index](const AwardPick& pick) { return pick.DefIndex == index; });
            if (taken) {
                continue;
            }
            int32_t value = 0;
            const int32_t leader = Leader(seats, index, value);
            if (leader < 0) {
                continue;
            }
            if (pass == 0 && isExcluded(leader)) {
                continue;
            }
            output.push_back({index, leader, value});
            exclude(leader);
        }
    }
}

int32_t TrophyStars(int32_t count) {
    if (count >= 25) {
        return 3;
    }
    if (count >= 5) {
        return 2;
    }
    return count >= 1 ? 1 : 0;
}

}  // namespace tarvik::AwardRules
