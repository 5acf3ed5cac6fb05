#pragma once

#include <cstdint>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

/// A seeded order of cells that changes every lap, so that capped hazard work does not always favour one corner.
namespace HazardOrder {

/// Mix(seed ^ lap << 40 ^ salt ^ the low 16 bits of Q, R and Layer); only the low 24 bits of the lap count.
[[nodiscard]] uint64_t Key(uint64_t seed, int32_t lapNo, const CellKey& c);
/// By Key ascending, equal keys in CellKey order.
void Sort(std::vector<CellKey>& cells, uint64_t seed, int32_t lapNo);

}  // namespace HazardOrder
}  // namespace tarvik
