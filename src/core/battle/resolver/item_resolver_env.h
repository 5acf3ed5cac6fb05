#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class EffectContext;
struct Ruleset;

/// The item rules that need the island's environment: the stormrod, and what the environment forbids a blink.
namespace ItemResolverEnv {

/// Hexes from the user's column within which a rod may be placed.
inline constexpr int32_t StormrodRange = 2;
/// Layers of a rod above its support.
inline constexpr int32_t StormrodHeight = 2;

/// Why the seat may not place a rod on the target support; none when it may.
[[nodiscard]] std::optional<std::string_view> StormrodProblem(const BattleState& s, const Ruleset& rules, int32_t seat,
                                                              const std::optional<CellKey>& target);
/// Places a two-cell metal rod object on the support.
void PlaceRod(EffectContext& ctx, const CellKey& support);
/// Fire in the tank's volume, water at the target, or an announced strike zone; none without an environment.
[[nodiscard]] std::optional<std::string_view> BlinkEnvProblem(const BattleState& s, const CellKey& to);

}  // namespace ItemResolverEnv
}  // namespace tarvik
