#pragma once

#include <cstdint>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;
struct EffectDef;

/// The shape of a fire spill.
namespace FireSpill {

/// The surface cells a spill from start covers, start first, at most maxCells: a breadth-first walk over columns
/// that tries the downwind direction first, runs down at most def.MaxDrop layers a step and never climbs, stops
/// at walls and wet ground, and goes at most def.Radius steps.
[[nodiscard]] std::vector<CellKey> SpreadCells(const EffectContext& ctx, const CellKey& start, const EffectDef& def,
                                               int32_t maxCells);

}  // namespace FireSpill
}  // namespace tarvik
