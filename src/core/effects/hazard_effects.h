#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;
struct EffectDef;
struct HazardState;
struct TriggerSite;

/// Patches of burning liquid on the top faces of solid cells, in rulesets without the environment's fire model.
/// Each burns for a number of laps, hurting the tank standing on it at its turn start and burning a cell whose
/// material burns. The hazard list lives in the battle state.
namespace HazardEffects {

/// Spills fire over the surface around the impact, led by the wind, and hurts the tanks standing on it. Returns
/// the number of cells covered; 0 when the impact is not an open top face or the effect has no cycles.
int32_t Spill(EffectContext& ctx, const TriggerSite& site, const EffectDef& def, int32_t tick, int32_t projectileId);
/// The cells a spill from start covers, start first: breadth first over the surface, downwind direction first,
/// never climbing, at most def.MaxDrop layers down per step, def.Radius steps deep, at most
/// min(def.MaxCells, MaxHazardCells) cells. windSector is -1 without wind.
[[nodiscard]] std::vector<CellKey> SpreadCells(const EffectContext& ctx, const CellKey& start, const EffectDef& def,
                                               int32_t windSector);
/// Removes the oldest hazards ("cap") while there are more than MaxHazardCells.
void EnforceCap(EffectContext& ctx, int32_t tick, int32_t projectileId);
/// Turn start of the seat: each hazard whose owner's turn stand-in is the seat ticks once per lap, burning its
/// cell, and is removed ("expired") when its cycles are spent.
void TickOwnedBy(EffectContext& ctx, int32_t seat, int32_t tick);
/// Turn start of the seat: a tank standing in a hazard takes its tick damage, credited to the hazard's owner.
void BurnStanding(EffectContext& ctx, int32_t seat, int32_t tick);
/// The cell is solid and its material is one that fire burns.
[[nodiscard]] bool IsBurnable(const EffectContext& ctx, const CellKey& cell);
/// Takes the hazard out of the list and emits "HazardRemoved" with the reason; nothing when it is not listed.
void Remove(EffectContext& ctx, const std::shared_ptr<HazardState>& hazard, int32_t tick, int32_t projectileId,
            std::string_view reason);
/// The cell was removed: its hazard goes ("lost").
void OnSupportLost(EffectContext& ctx, const CellKey& cell, int32_t tick, int32_t projectileId);
/// The cell became solid: the hazard on the cell below is smothered.
void OnCellFilled(EffectContext& ctx, const CellKey& cell, int32_t tick, int32_t projectileId);

}  // namespace HazardEffects
}  // namespace tarvik
