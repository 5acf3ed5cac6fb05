/*
 * Turns a centre and an effect's sizes into lists of hex cells, and measures distance, reach and
 * falloff over them. Most shapes come from one walk over column offsets, while lines step from
 * column to column. The shape builders sort by cell key, and Ordered and CentreOut then sort by
 * distance with the key breaking ties, so equal input gives equal order. The code keeps no state
 * and does not look at map bounds or terrain, so callers have to filter the cells.
 */
#include "core/effects/effect_shapes.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/rules/effect_def.h"

namespace tarvik {
namespace {

// Cuts off at the upper end only, which suits the sums of distances passed in.
int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

int32_t HexDistance(const CellKey& a, const CellKey& b) {
    return HexCoord::Distance(a.Q, a.R, b.Q, b.R);
}

void SortByKey(std::vector<CellKey>& cells) {
    std::sort(cells.begin(), cells.end());
}

/// Every column offset within radius of the origin, with its hex distance.
template <typename Visit>
void ForEachColumnOffset(int32_t radius, Visit visit) {
    for (int32_t dq = -radius; dq <= radius; ++dq) {
        // These limits keep the third hex axis within the radius too. For radius 2 and dq 1, dr
        // runs from -2 to 1. A negative radius visits nothing.
        const int32_t lowR = std::max(-radius, -dq - radius);
        const int32_t highR = std::min(radius, -dq + radius);
        for (int32_t dr = lowR; dr <= highR; ++dr) {
            visit(dq, dr, HexCoord::Distance(0, 0, dq, dr));
        }
    }
}

CellKey Offset(const CellKey& center, int32_t dq, int32_t dr, int32_t dl) {
    return {center.Q + dq, center.R + dr, center.Layer + dl};
}

}  // namespace

namespace EffectShapes {

// Hex steps and layers add up, so a cell 2 columns away and 3 layers up is at distance 5. The sum
// is made in 64 bits and then capped.
int32_t Distance(const CellKey& a, const CellKey& b) {
    const int64_t layers = std::llabs(int64_t{a.Layer} - int64_t{b.Layer});
    return Saturate(HexCoord::Distance64(a.Q, a.R, b.Q, b.R) + layers);
}

std::vector<CellKey> CellsWithin(const CellKey& center, int32_t radius) {
    std::vector<CellKey> cells;
    if (radius < 0) {
        return cells;
    }
    ForEachColumnOffset(radius, [&](int32_t dq, int32_t dr, int32_t h) {
        // Columns further out get fewer layers, which makes a double cone. Radius 1 gives 9 cells:
        // three in the centre column and one in each of the six neighbours.
        for (int32_t dl = -(radius - h); dl <= radius - h; ++dl) {
            cells.push_back(Offset(center, dq, dr, dl));
        }
    });
    SortByKey(cells);
    return cells;
}

// The layer limits are relative to the centre and both included. Radius 1 with layers 0 to 2 gives
// 7 columns of 3 cells, 21 in all.
std::vector<CellKey> PrismCells(const CellKey& center, int32_t hexRadius, int32_t layerFrom, int32_t layerTo) {
    std::vector<CellKey> cells;
    if (hexRadius < 0 || layerTo < layerFrom) {
        return cells;
    }
    ForEachColumnOffset(hexRadius, [&](int32_t dq, int32_t dr, int32_t) {
        for (int32_t dl = layerFrom; dl <= layerTo; ++dl) {
            cells.push_back(Offset(center, dq, dr, dl));
        }
    });
    SortByKey(cells);
    return cells;
}

std::vector<CellKey> Ordered(const CellKey& center, const EffectDef& def) {
    // Direction 0 matters only for a line; the other shapes ignore it.
    return Ordered(center, def, 0);
}

std::vector<CellKey> Ordered(const CellKey& center, const EffectDef& def, int32_t hexDir) {
    std::vector<CellKey> cells;
    switch (def.Shape) {
        case EffectShape::Line:
            cells = EffectShapesExtra::LineCells(center, def.Radius, def.LayerFrom, def.LayerTo, hexDir);
            break;
        case EffectShape::Lens:
            cells = EffectShapesExtra::LensCells(center, def.Radius, def.LayerRadius);
            break;
        case EffectShape::Prism:
            cells = EffectShapesExtra::RingPrismCells(center, def.Radius, def.HexInner, def.LayerFrom, def.LayerTo);
            break;
        default:
            cells = CellsWithin(center, def.Radius);
            break;
    }
    // Each distance is computed once and stored in front of its cell, so the plain pair comparison
    // sorts by distance first and by key on a tie.
    std::vector<std::pair<int32_t, CellKey>> keyed;
    keyed.reserve(cells.size());
    for (const CellKey& cell : cells) {
        keyed.emplace_back(ShapeDistance(def, center, cell), cell);
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < keyed.size(); ++i) {
        cells[i] = keyed[i].second;
    }
    return cells;
}

int32_t ShapeDistance(const EffectDef& def, const CellKey& center, const CellKey& k) {
    // A lens is flatter than it is wide, so layers are stretched to make its edge lie at Radius.
    // With Radius 6 and LayerRadius 2, a cell 3 columns out and 1 layer up is at (3 * 2 + 6 * 1) /
    // 2 = 6. A LayerRadius of 0 would divide by zero and uses the plain distance.
    if (def.Shape == EffectShape::Lens && def.LayerRadius > 0) {
        const int64_t h = HexDistance(center, k);
        const int64_t layers = std::llabs(int64_t{k.Layer} - int64_t{center.Layer});
        return Saturate((h * def.LayerRadius + int64_t{def.Radius} * layers) / def.LayerRadius);
    }
    return Distance(center, k);
}

// Gives an upper limit for ShapeDistance over the cells of the shape. A prism of Radius 3 with
// layers -2 to 4 reaches 3 + 4 = 7.
int32_t ShapeReach(const EffectDef& def) {
    if (def.Shape == EffectShape::Prism || def.Shape == EffectShape::Line) {
        const int64_t from = std::llabs(int64_t{def.LayerFrom});
        const int64_t to = std::llabs(int64_t{def.LayerTo});
        return Saturate(int64_t{def.Radius} + std::max(from, to));
    }
    return def.Radius;
}

std::vector<CellKey> CentreOut(const CellKey& center, int32_t radius) {
    std::vector<CellKey> cells = CellsWithin(center, radius);
    SortCentreOut(cells, center);
    return cells;
}

void SortCentreOut(std::vector<CellKey>& cells, const CellKey& center) {
    std::sort(cells.begin(), cells.end(), [&center](const CellKey& a, const CellKey& b) {
        const int32_t da = Distance(center, a);
        const int32_t db = Distance(center, b);
        // The key decides between equal distances, since std::sort does not keep the order of
        // equal elements.
        if (da != db) {
            return da < db;
        }
        return a < b;
    });
}

// Lists whole columns ring by ring from the centre, and by Q then R within a ring. The centre's
// layer plays no part.
std::vector<HexCoord> DiscColumns(const CellKey& center, int32_t radius) {
    std::vector<std::pair<int32_t, HexCoord>> keyed;
    ForEachColumnOffset(radius, [&center, &keyed](int32_t dq, int32_t dr, int32_t distance) {
        keyed.emplace_back(distance, HexCoord(center.Q + dq, center.R + dr));
    });
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first < b.first;
        }
        if (a.second.Q != b.second.Q) {
            return a.second.Q < b.second.Q;
        }
        return a.second.R < b.second.R;
    });
    std::vector<HexCoord> columns;
    columns.reserve(keyed.size());
    for (const auto& entry : keyed) {
        columns.push_back(entry.second);
    }
    return columns;
}

int32_t Falloff(int32_t amount, int32_t distance, int32_t radius) {
    if (amount <= 0 || distance > radius) {
        return 0;
    }
    // The extra 1 leaves a share at the edge: an amount of 100 with radius 4 gives 100 at distance
    // 0, 20 at distance 4 and 0 beyond. Division rounds down, so an amount of 3 already gives 0 at
    // distance 4.
    const int64_t span = int64_t{radius} + 1;
    return static_cast<int32_t>(int64_t{amount} * (span - distance) / span);
}

}  // namespace EffectShapes

namespace EffectShapesExtra {

std::vector<CellKey> RingPrismCells(const CellKey& center, int32_t hexRadius, int32_t hexInner, int32_t layerFrom,
                                    int32_t layerTo) {
    std::vector<CellKey> cells = EffectShapes::PrismCells(center, hexRadius, layerFrom, layerTo);
    // Removes the columns nearer than hexInner. An inner radius of 2 and an outer one of 3 leave
    // rings 2 and 3; 0 keeps the full prism.
    if (hexInner > 0) {
        std::erase_if(cells, [&](const CellKey& k) { return HexDistance(center, k) < hexInner; });
    }
    return cells;
}

std::vector<CellKey> LensCells(const CellKey& center, int32_t rh, int32_t rl) {
    std::vector<CellKey> cells;
    if (rh < 0 || rl < 0) {
        return cells;
    }
    const int64_t bound = int64_t{rl} * rh;
    ForEachColumnOffset(rh, [&](int32_t dq, int32_t dr, int32_t h) {
        for (int32_t dl = -rl; dl <= rl; ++dl) {
            // Multiplying out avoids a division, so either radius may be 0. With rh 4 and rl 2 the
            // bound is 8, and a column at distance 2 keeps layers -1 to 1.
            if (int64_t{rh} * std::abs(dl) + int64_t{rl} * h <= bound) {
                cells.push_back(Offset(center, dq, dr, dl));
            }
        }
    });
    SortByKey(cells);
    return cells;
}

std::vector<CellKey> LineCells(const CellKey& center, int32_t halfWidth, int32_t layerFrom, int32_t layerTo,
                               int32_t hexDir) {
    // The remainder of a negative number is negative in C++, so -1 has to be lifted to 5.
    int32_t d = hexDir % 6;
    if (d < 0) {
        d += 6;
    }
    std::vector<HexCoord> columns{HexCoord(center.Q, center.R)};
    // The line runs across hexDir. Each side alternates between two neighbouring directions, and
    // the second side uses the opposites of the first. The centre column is added once, so a half
    // width of 2 gives 5 columns.
    AddSide(columns, center, halfWidth, (d + 2) % 6, (d + 1) % 6);
    AddSide(columns, center, halfWidth, (d + 5) % 6, (d + 4) % 6);
    std::vector<CellKey> cells;
    for (const HexCoord& column : columns) {
        for (int32_t dl = layerFrom; dl <= layerTo; ++dl) {
            cells.emplace_back(column.Q, column.R, center.Layer + dl);
        }
    }
    SortByKey(cells);
    return cells;
}

void AddSide(std::vector<HexCoord>& columns, const CellKey& center, int32_t halfWidth, int32_t odd, int32_t even) {
    HexCoord current(center.Q, center.R);
    for (int32_t i = 1; i <= halfWidth; ++i) {
        // Odd steps go one way and even steps the other, which keeps the zigzag close to a
        // straight line.
        current = current.Neighbor(i % 2 == 1 ? odd : even);
        columns.push_back(current);
    }
}

std::vector<HexCoord> Ring(HexCoord center, int32_t k) {
    if (k <= 0) {
        return {center};
    }
    std::vector<HexCoord> ring;
    ring.reserve(static_cast<size_t>(k) * 6);
    // Each of the six passes starts at a corner and walks k cells, stopping short of the next
    // corner, so no cell appears twice. A ring with k 2 has 12 cells.
    for (int i = 0; i < 6; ++i) {
        const HexCoord step = HexCoord::Direction(i);
        HexCoord current(center.Q + step.Q * k, center.R + step.R * k);
        for (int32_t j = 0; j < k; ++j) {
            ring.push_back(current);
            current = current.Neighbor((i + 2) % 6);
        }
    }
    return ring;
}

int32_t HexDirOfYaw(int32_t yaw10) {
    int32_t y = yaw10 % 3600;
    if (y < 0) {
        y += 3600;
    }
    // A full turn is 3600 units and a sector 600. A yaw of 0 gives direction 5, 600 gives 0, and
    // -1 becomes 3599 and gives 4.
    return (y / 600 + 5) % 6;
}

}  // namespace EffectShapesExtra
}  // namespace tarvik
