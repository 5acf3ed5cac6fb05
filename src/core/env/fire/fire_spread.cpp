/*
 * Turns burning cells into a list of cells that would catch fire. Compute adds up the heat from
 * neighbours and embers per target, remembers who gave the strongest share and keeps the targets
 * that FireSystem::CanIgnite accepts. SortForCut then orders the list so that a caller with a cap
 * can take from the front.
 */
#include "core/env/fire/fire_spread.h"

#include <algorithm>
#include <cstdlib>

#include "core/battle/state/battle_state.h"
#include "core/env/fire/fire_embers.h"
#include "core/env/fire/fire_system.h"
#include "core/env/queries/hazard_world.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"

namespace tarvik::FireSpread {

std::vector<SpreadCandidate> Compute(const BattleState& s, const Ruleset& rules, std::span<const FireSource> sources) {
    FireEmbers::HeatMap heat;
    FireEmbers::OwnerMap owner;
    const int32_t sector = HazardWorld::WindSector(s.WindX, s.WindZ);
    const int32_t strength = std::max(std::abs(s.WindX), std::abs(s.WindZ));
    const auto offer = [&](const CellKey& target, int32_t weight, int32_t seat) {
        if ((s.Env != nullptr && s.Env->Fire.Contains(target)) || !FireSystem::Flammable(s, rules, target)) {
            return;
        }
        heat[target] += weight;
        const auto found = owner.find(target);
        if (found == owner.end()) {
            // Heat is summed, but the credit goes to the strongest single share: weight 2 from
            // seat 0 and 3 from seat 1 give heat 5 credited to seat 1. On a tie the earlier source
            // keeps it.
            owner.emplace(target, std::pair(weight, seat));
        } else if (found->second.first < weight) {
            found->second = {weight, seat};
        }
    };
    for (const auto& [cell, fire] : sources) {
        const HexCoord column(cell.Q, cell.R);
        for (int32_t dir = 0; dir < 6; ++dir) {
            const int32_t weight = FireEmbers::SideWeight(s, rules, cell, dir, sector, strength);
            if (weight < 1) {
                continue;
            }
            const HexCoord n = column.Neighbor(dir);
            offer(CellKey(n.Q, n.R, cell.Layer), weight, fire.OwnerSeat);
        }
        // Upward and downward heat ignores the wind.
        offer(cell.Up(1), 3, fire.OwnerSeat);
        offer(cell.Up(-1), 1, fire.OwnerSeat);
    }
    // Embers add to the same maps before the threshold test, so they can tip a cell that
    // neighbours alone would not light. Each heat entry needs an owner entry, or the at() below
    // throws.
    FireEmbers::AddHeat(s, rules, sources, heat, owner);
    std::vector<SpreadCandidate> candidates;
    for (const auto& [cell, amount] : heat) {
        if (FireSystem::CanIgnite(s, rules, cell, amount)) {
            candidates.push_back({cell, amount, owner.at(cell).second});
        }
    }
    return candidates;
}

std::vector<SpreadCandidate> Compute(const BattleState& s, const Ruleset& rules, std::span<const CellKey> sources) {
    std::vector<FireSource> burning;
    if (s.Env != nullptr) {
        for (const CellKey& cell : sources) {
            if (const std::optional<FireCell> fire = s.Env->Fire.TryGet(cell)) {
                burning.emplace_back(cell, *fire);
            }
        }
    }
    return Compute(s, rules, burning);
}

void SortForCut(std::vector<SpreadCandidate>& list, uint64_t seed, int32_t lapNo) {
    std::sort(list.begin(), list.end(), [seed, lapNo](const SpreadCandidate& a, const SpreadCandidate& b) {
        if (a.Heat != b.Heat) {
            return a.Heat > b.Heat;
        }
        const uint64_t keyA = HazardWorld::OrderKey(seed, lapNo, a.Cell);
        const uint64_t keyB = HazardWorld::OrderKey(seed, lapNo, b.Cell);
        if (keyA != keyB) {
            return keyA < keyB;
        }
        // The final tie-break makes the order total, so the cut does not depend on how std::sort
        // treats equals.
        return a.Cell.CompareTo(b.Cell) < 0;
    });
}

// With sector 5 and strength 4, direction 5 weighs 4, the flanks 0 and 4 weigh 2, the upwind side
// 2 weighs 1 and the rest 2. From strength 7 the flanks rise to 3.
int32_t SideWeight(int32_t dir, int32_t sector, int32_t strength) {
    if (sector < 0 || strength <= 0) {
        return 2;
    }
    if (dir == sector) {
        return strength < 4 ? 3 : 4;
    }
    if (dir == (sector + 1) % 6 || dir == (sector + 5) % 6) {
        return strength >= 7 ? 3 : 2;
    }
    if (dir == (sector + 3) % 6) {
        return 1;
    }
    return 2;
}

}  // namespace tarvik::FireSpread
