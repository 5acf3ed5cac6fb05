#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "core/hex/cell_key.h"
#include "core/terrain/fire_cell.h"

namespace tarvik {

class EffectContext;

/// One burning cell and its fire as the phase began.
using FireSource = std::pair<CellKey, FireCell>;

/// The fire step of the world phase: announced ignitions, ageing, spread and smothering.
namespace FirePhase {

/// Runs the step; lapNo is the lap that just closed (it seeds the tie-break of the spread cut). Returns the fires
/// lit by spread.
int32_t Run(EffectContext& ctx, int32_t lapNo, int32_t tick);

/// Ages one fire: burns its leaves or cell, and ends it or turns its cell into what the material burns to.
void Burn(EffectContext& ctx, const CellKey& k, int32_t tick);

/// Appends "CellBurnedOut" with detail from + ">" + to.
void BurnedOut(EffectContext& ctx, const CellKey& k, std::string_view from, std::string_view to, int32_t tick);

/// Lights the hottest candidate cells around the sources, up to the per-phase cap. Returns the fires lit.
int32_t Spread(EffectContext& ctx, std::span<const FireSource> sources, int32_t lapNo, int32_t tick);

/// Puts out fires with no open cell above or beside them.
void Smother(EffectContext& ctx, int32_t tick);

/// The cell is solid or holds water.
[[nodiscard]] bool Enclosed(const EffectContext& ctx, const CellKey& k);

}  // namespace FirePhase
}  // namespace tarvik
