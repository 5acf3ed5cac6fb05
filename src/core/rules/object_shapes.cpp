/*
 * Computes which cells a trunk and its leaves fill, from a base cell and a height. Both functions
 * return new lists and keep no state; Canopy builds its layers with AddRing.
 */
#include "core/rules/object_shapes.h"

#include <algorithm>

#include "core/hex/hex_coord.h"
#include "core/rules/object_types.h"

namespace tarvik {

std::vector<CellKey> ObjectShapes::Column(CellKey baseCell, int height) {
    std::vector<CellKey> cells;
    // A negative height is raised to 0 first, since cast to size_t it would ask for a huge
    // reservation.
    cells.reserve(static_cast<size_t>(std::max(height, 0)));
    for (int i = 0; i < height; ++i) {
        cells.push_back(baseCell.Up(i));
    }
    return cells;
}

std::vector<CellKey> ObjectShapes::Canopy(std::optional<std::string_view> type, CellKey baseCell, int trunkHeight) {
    std::vector<CellKey> leaves;
    if (!ObjectTypes::IsTree(type)) {
        return leaves;
    }
    CellKey above = baseCell.Up(trunkHeight);
    AddRing(leaves, above, above.Layer, true);
    if (type != ObjectTypes::TreeS) {
        // This ring lies level with the trunk's top cell, so the centre is left out: 7 + 6 = 13
        // leaves for tree.m, and the tip below makes 14 for tree.l.
        AddRing(leaves, above, above.Up(-1).Layer, false);
    }
    if (type == ObjectTypes::TreeL) {
        leaves.push_back(above.Up(1));
    }
    std::sort(leaves.begin(), leaves.end());
    return leaves;
}

void ObjectShapes::AddRing(std::vector<CellKey>& list, CellKey centre, int layer, bool withCentre) {
    if (withCentre) {
        list.emplace_back(centre.Q, centre.R, layer);
    }
    HexCoord column(centre.Q, centre.R);
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        HexCoord next = column.Neighbor(d);
        list.emplace_back(next.Q, next.R, layer);
    }
}

}  // namespace tarvik
