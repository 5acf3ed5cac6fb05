/*
 * Hashes the seed, the lap and a cell's position into a 64-bit key and sorts cells by that key, so
 * equal inputs give the same order and a new lap gives another.
 */
#include "core/env/queries/hazard_order.h"

#include <algorithm>

#include "core/battle/state/deterministic_rng.h"

namespace tarvik::HazardOrder {
namespace {

constexpr uint64_t Salt = 0xE7A1000000000000ull;
constexpr uint64_t Low16 = 0xFFFF;

}  // namespace

uint64_t Key(uint64_t seed, int32_t lapNo, const CellKey& c) {
    const uint64_t lap = static_cast<uint64_t>(static_cast<uint32_t>(lapNo)) << 40;
    // The step through uint32_t and the mask confine a negative coordinate: Q = -1 becomes 0xFFFF
    // in bits 32 to 47 instead of ones up to bit 63.
    const uint64_t q = (static_cast<uint64_t>(static_cast<uint32_t>(c.Q)) & Low16) << 32;
    const uint64_t r = (static_cast<uint64_t>(static_cast<uint32_t>(c.R)) & Low16) << 16;
    const uint64_t layer = static_cast<uint64_t>(static_cast<uint32_t>(c.Layer)) & Low16;
    return DeterministicRng::Mix(seed ^ lap ^ Salt ^ q ^ r ^ layer);
}

void Sort(std::vector<CellKey>& cells, uint64_t seed, int32_t lapNo) {
    // Each key is computed once here rather than in every comparison.
    std::vector<std::pair<uint64_t, CellKey>> keyed;
    keyed.reserve(cells.size());
    for (const CellKey& cell : cells) {
        keyed.emplace_back(Key(seed, lapNo, cell), cell);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first < b.first;
        }
        // std::sort is not stable, so without this tie-break cells with equal keys could depend on
        // the input order.
        return a.second.CompareTo(b.second) < 0;
    });
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i] = keyed[i].second;
    }
}

}  // namespace tarvik::HazardOrder
