#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/hex/cell_key.h"
#include "core/terrain/fire_cell.h"

namespace tarvik {

class BattleState;
class EffectContext;
struct EffectDef;
struct Ruleset;

/// The one place where fires start, where the island decides what can burn, and where fires are put out on
/// request. Holds no state: every fire lives in the environment's fire grid and every change goes through the
/// effect context. Refusals are false or 0 and leave the state as it was; nothing throws on game input.
namespace FireSystem {

/// Whether the cell can burn, with its ignite heat and burn phases (both 0 when not). A leafy overlay wins over the
/// solid cell under it and burns by the leaf values.
[[nodiscard]] bool Flammable(const BattleState& s, const Ruleset& rules, const CellKey& k, int32_t& igniteHeat,
                             int32_t& burnPhases);
[[nodiscard]] bool Flammable(const BattleState& s, const Ruleset& rules, const CellKey& k);

/// Heat needed to ignite the cell: igniteHeat + 2 per wetness level (0 to 3), one less in a heat wave.
[[nodiscard]] int32_t Threshold(const BattleState& s, int32_t igniteHeat, const CellKey& k);

/// The heat would ignite the cell now: it does not burn, can burn, lies outside fire breaks, is not in heavy rain
/// (later-generation rules) and the heat reaches its threshold.
[[nodiscard]] bool CanIgnite(const BattleState& s, const Ruleset& rules, const CellKey& k, int32_t heat);

/// Most cells that may burn at once on this map.
[[nodiscard]] int32_t MaxBurning(const EffectContext& ctx);

/// Lights a material fire. burnPhases above 0 overrides the cell's own; the fire burns at least 1 phase, while the
/// event carries the phases as given (0 stays 0).
bool Ignite(EffectContext& ctx, const CellKey& k, int32_t heat, int32_t owner, int32_t burnPhases, int32_t tick,
            int32_t projectileId);

/// Lights a fire standing in a free cell (normally above a solid surface); leaves there burn as a material fire.
bool AddSurface(EffectContext& ctx, const CellKey& fireCell, int32_t burnLeft, int32_t heat, int32_t owner,
                int32_t tick, int32_t projectileId);

/// Appends the "FireIgnited" event.
void Emit(EffectContext& ctx, const CellKey& k, int32_t owner, int32_t left, FireKind kind, int32_t tick,
          int32_t projectileId);

/// Clears the oldest-to-die fires (lowest BurnLeft first) so that fires on the given cells fit under the cap.
/// Never clears a target cell, the cell above one, or a timed fire younger than the balance's MinTurns.
void MakeRoom(EffectContext& ctx, std::span<const CellKey> cells, int32_t heat, int32_t tick, int32_t projectileId);

/// The fire-spill effect at a solid impact cell: burning fluid runs over the ground downhill and downwind.
/// ownerSeat below 0 credits the context's actor. Returns the spill cells that caught fire.
int32_t Spill(EffectContext& ctx, const CellKey& impact, int32_t ownerSeat, const EffectDef& def, int32_t tick,
              int32_t projectileId);

/// Clears every fire within radius (hex distance of the columns plus the layer difference) of the centre.
int32_t Extinguish(EffectContext& ctx, const CellKey& center, int32_t radius, std::string_view reason, int32_t tick,
                   int32_t projectileId);

/// Clears, with reason "dirt", the fires in the given cells, the cells above and below them and their six
/// neighbours on the same layer.
int32_t ExtinguishNear(EffectContext& ctx, std::span<const CellKey> cells, int32_t tick, int32_t projectileId);

/// A disaster balance exists, the cell has a timing and the turn is below its expiry.
[[nodiscard]] bool TimedActive(const EffectContext& ctx, const CellKey& key);

/// Ends the timed fires whose expiry turn has come, whatever the fire budget says.
void OnTurnStart(EffectContext& ctx, int32_t tick);

}  // namespace FireSystem
}  // namespace tarvik
