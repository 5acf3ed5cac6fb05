#pragma once

#include <optional>

#include <string_view>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

/// The cells that map objects occupy.
namespace ObjectShapes {

/// baseCell raised by 0 to height - 1 layers, bottom first; empty for a height <= 0.
[[nodiscard]] std::vector<CellKey> Column(CellKey baseCell, int height);

/// The leaf cells of a tree whose trunk fills baseCell and the trunkHeight - 1 cells above, in CellKey order:
/// 7 for a small tree, 13 for a medium and 14 for a large one; empty for a type that is not a tree.
[[nodiscard]] std::vector<CellKey> Canopy(std::optional<std::string_view> type, CellKey baseCell, int trunkHeight);

/// Appends (centre, layer) when withCentre is set, then the six neighbours on that layer in direction order.
void AddRing(std::vector<CellKey>& list, CellKey centre, int layer, bool withCentre);

}  // namespace ObjectShapes
}  // namespace tarvik
