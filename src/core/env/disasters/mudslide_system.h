#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/hex/hex_coord.h"

namespace tarvik {

class BattleState;
class EffectContext;
class EnvState;
struct Ruleset;

/// Wet, soft top cells on a slope slide one column downhill, carrying a tank on them when the drop is small.
namespace MudslideSystem {

/// Moves of a landslide shell by map size when the ruleset has no later-generation rules.
inline constexpr std::array<int, 3> ClassicShellMoves{6, 8, 12};

/// Column tops by column key, or null for the live terrain.
using Tops = const std::map<int64_t, int32_t>*;

/// The world phase: slides the announced cells that still qualify. Returns the cells moved.
int32_t Run(EffectContext& ctx, int32_t tick);

/// After a quake: slides the wet candidate tops within radius of the centre.
int32_t Quake(EffectContext& ctx, HexCoord center, int32_t radius, int32_t tick);

/// A landslide shell: slides up to remaining candidate tops within radius (twice the cap when wet).
int32_t Shell(EffectContext& ctx, const CellKey& center, int32_t radius, int32_t remaining, bool wet, int32_t tick,
              int32_t projectileId);

/// Announces the cells at risk for the next world phase; nextIntensity is the next sky's rain strength 0 to 3.
void Announce(EffectContext& ctx, int32_t nextIntensity);

/// The cell would slide; dir is its downhill direction, -1 when it would not.
[[nodiscard]] bool IsCandidate(const BattleState& s, const Ruleset& rules, const CellKey& k, int32_t& dir, Tops tops);

/// Soaked (wetness 2 or more) and in heavy rain or on eroded ground.
[[nodiscard]] bool IsWet(const BattleState& s, const Ruleset& rules, const CellKey& k);

/// Slides the cells that are still candidates, in order, up to the per-phase cap.
int32_t SlideAll(EffectContext& ctx, std::span<const CellKey> cells, int32_t tick);

/// Moves the cell one column in dir (or loses it over the rim); true when it moved or was removed.
bool Slide(EffectContext& ctx, const CellKey& from, int32_t dir, int32_t tick, int32_t projectileId);

/// Column tops that are candidates and pass the filter, in column-top order.
[[nodiscard]] std::vector<CellKey> Candidates(const BattleState& s, const Ruleset& rules, Tops tops,
                                              const std::function<bool(const CellKey&)>& filter);

/// Some local weather item is a cloud.
[[nodiscard]] bool HasCloud(const EnvState& e);

/// Higher layer first, then CellKey order.
[[nodiscard]] int Order(const CellKey& a, const CellKey& b);

}  // namespace MudslideSystem
}  // namespace tarvik
