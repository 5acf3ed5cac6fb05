#pragma once

#include <cstdint>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/hex/hex_coord.h"

namespace tarvik {

struct EffectDef;

/// The cells an effect covers and the order it visits them in. Pure integer geometry on cells and columns; every
/// list returned is new.
namespace EffectShapes {

/// Hex distance of the columns plus the layer difference.
[[nodiscard]] int32_t Distance(const CellKey& a, const CellKey& b);
/// The diamond: every cell whose column lies h hexes from the centre's and whose layer lies within radius - h of
/// the centre's, in CellKey order; empty for a negative radius.
[[nodiscard]] std::vector<CellKey> CellsWithin(const CellKey& center, int32_t radius);
/// Every column within hexRadius, at the layers center + layerFrom to center + layerTo, in CellKey order.
[[nodiscard]] std::vector<CellKey> PrismCells(const CellKey& center, int32_t hexRadius, int32_t layerFrom,
                                              int32_t layerTo);
/// The cells of the definition's shape, nearest first by ShapeDistance, ties in CellKey order.
[[nodiscard]] std::vector<CellKey> Ordered(const CellKey& center, const EffectDef& def);
/// As above; hexDir orients a Line across the direction of travel.
[[nodiscard]] std::vector<CellKey> Ordered(const CellKey& center, const EffectDef& def, int32_t hexDir);
/// A lens scales its vertical offset to hex units; every other shape uses Distance.
[[nodiscard]] int32_t ShapeDistance(const EffectDef& def, const CellKey& center, const CellKey& k);
/// The largest ShapeDistance of the shape: Radius, plus the largest layer offset for prisms and lines.
[[nodiscard]] int32_t ShapeReach(const EffectDef& def);
/// The diamond sorted nearest first.
[[nodiscard]] std::vector<CellKey> CentreOut(const CellKey& center, int32_t radius);
/// Sorts by Distance from the centre, ties in CellKey order.
void SortCentreOut(std::vector<CellKey>& cells, const CellKey& center);
/// The columns of the hex disc of radius around the centre's column, nearest first, then by Q, then by R; empty
/// for a negative radius.
[[nodiscard]] std::vector<HexCoord> DiscColumns(const CellKey& center, int32_t radius);
/// amount * (radius + 1 - distance) / (radius + 1); 0 for amount <= 0 or distance > radius.
[[nodiscard]] int32_t Falloff(int32_t amount, int32_t distance, int32_t radius);

}  // namespace EffectShapes

/// The hollow, lens and line shapes, rings of columns and the hex direction of a yaw.
namespace EffectShapesExtra {

/// PrismCells without the columns nearer than hexInner (when hexInner > 0).
[[nodiscard]] std::vector<CellKey> RingPrismCells(const CellKey& center, int32_t hexRadius, int32_t hexInner,
                                                  int32_t layerFrom, int32_t layerTo);
/// A bicone of hex radius rh and layer radius rl, in CellKey order; empty when either is negative.
[[nodiscard]] std::vector<CellKey> LensCells(const CellKey& center, int32_t rh, int32_t rl);
/// A wall across hexDir: the centre's column and halfWidth columns to each side, at the layer window, in CellKey
/// order.
[[nodiscard]] std::vector<CellKey> LineCells(const CellKey& center, int32_t halfWidth, int32_t layerFrom,
                                             int32_t layerTo, int32_t hexDir);
/// Appends halfWidth columns stepping from the centre's column, odd steps in direction odd, even ones in even.
void AddSide(std::vector<HexCoord>& columns, const CellKey& center, int32_t halfWidth, int32_t odd, int32_t even);
/// The 6k columns at distance k, starting in direction 0 and going round; the centre alone for k <= 0.
[[nodiscard]] std::vector<HexCoord> Ring(HexCoord center, int32_t k);
/// The hex direction 0 to 5 of a yaw in tenths of a degree (0 to 599 is direction 5).
[[nodiscard]] int32_t HexDirOfYaw(int32_t yaw10);

}  // namespace EffectShapesExtra
}  // namespace tarvik
