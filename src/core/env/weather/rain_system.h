#pragma once

#include <cstdint>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class EffectContext;
class EnvState;

/// The rain step of the world phase: wetness, rain putting out fires under the open sky, and heavy rain pooling
/// at the island's low points.
namespace RainSystem {

/// Wetness first; later-generation rules go on with RainV3::Run, older ones douse and pool here.
void Run(EffectContext& ctx, int32_t lapNo, int32_t tick);
/// Wetness and the slow-drying counter after the current sky.
void UpdateWet(EnvState& e);
/// Takes the wet level off every exposed fire; a fire left below 1 goes out with reason "rain".
void Douse(EffectContext& ctx, int32_t tick);
/// Pours the phase's rain units one at a time over the low points, starting at lapNo mod their count; units the
/// overlay budget stops are carried to the next phase (at most twice a phase's share is poured).
void Pool(EffectContext& ctx, int32_t lapNo, int32_t tick);
/// The top cells of the columns whose six neighbours all have tops at least as high (not under leaves or a
/// bush), sorted bottom-up by layer, then Q, then R. Rim columns and columns beside a hole are never low points.
[[nodiscard]] std::vector<CellKey> Minima(const BattleState& s);

}  // namespace RainSystem
}  // namespace tarvik
