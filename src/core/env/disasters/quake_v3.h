#pragma once

#include <cstdint>
#include <span>

#include "core/hex/cell_key.h"
#include "core/hex/hex_coord.h"

namespace tarvik {

class BattleState;
class EffectContext;
class EnvState;
struct EffectDef;
struct ForecastItem;
struct Ruleset;
struct WeatherV3Rules;

/// The richer quake aftermath of the later-generation rules, and the quake shell.
namespace QuakeV3 {

/// Strikes a quake shell at the impact at once, and may shift the ground around it.
void Shell(EffectContext& ctx, const CellKey& impact, const EffectDef& def, int32_t tick);

/// Trees, boulders, cracks, tank damage, shaking and knock-back, then mudslides on the wet slopes.
void After(EffectContext& ctx, const ForecastItem& p, std::span<const CellKey> trunks,
           std::span<const CellKey> boulders, int32_t tick);

/// 1 to 3.
[[nodiscard]] int32_t Magnitude(const EnvState& e, const ForecastItem& p);

/// With a seeded chance, removes up to 4 free-standing surface cells around the shell's impact.
void ShiftShellGround(EffectContext& ctx, const ForecastItem& quake, int32_t tick);

/// Damages the loose top cells within m hexes of the centre, at most MaxQuakeCells of them.
void Crack(EffectContext& ctx, HexCoord center, int32_t m, int32_t tick, int32_t stacks);

/// Quake damage to a tank on the support at dist hexes from the epicentre.
[[nodiscard]] int32_t TankDamage(const BattleState& s, const Ruleset& rules, const CellKey& support, int32_t dist,
                                 int32_t m);

/// The support is loose ground or mud.
[[nodiscard]] bool IsLoose(const BattleState& s, const Ruleset& rules, const CellKey& support);

/// The support stands at a cliff edge.
[[nodiscard]] bool IsEdge(const BattleState& s, const WeatherV3Rules& v3, const CellKey& support);

}  // namespace QuakeV3
}  // namespace tarvik
