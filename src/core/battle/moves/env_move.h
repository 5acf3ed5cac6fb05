#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/battle/moves/move_option.h"
#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class EffectContext;
struct Ruleset;
struct TankState;

/// What the island's environment and the disaster balance change about driving: extra fuel for mud, water and
/// climbing, free descents, climb bans out of ice and mud, the cheapest-path search, and what a finished move does
/// (bushes crushed, the slide on ice).
namespace EnvMove {

inline constexpr std::string_view IceClimb = "ICE_CLIMB";
inline constexpr std::string_view MudClimb = "MUD_CLIMB";

/// Extra fuel of one step (negative for a free descent under a disaster balance). waiveTerrain drops the mud and
/// water surcharge.
[[nodiscard]] int64_t StepExtra(const BattleState& s, const Ruleset& rules, const CellKey& from, const CellKey& to,
                                bool waiveTerrain);
/// The tank is present and has a fuel bonus this turn.
[[nodiscard]] bool FuelcellActive(const TankState* t);
/// Extra fuel of the whole path for the tank, summed in 64 bits since a path from outside is not yet checked; 0 for no
/// tank, and an active fuel cell waives it all unless there is a disaster balance.
[[nodiscard]] int64_t ExtraFuel(const BattleState& s, const Ruleset& rules, const TankState* t,
                                std::span<const CellKey> path);
/// The sum of StepExtra along the path from start; 0 without environment and disaster balance.
[[nodiscard]] int64_t ExtraFuel(const BattleState& s, const Ruleset& rules, const CellKey& start,
                                std::span<const CellKey> path, bool waiveTerrain);
/// "ICE_CLIMB" or "MUD_CLIMB" for a climb the ground forbids; none otherwise.
[[nodiscard]] std::optional<std::string_view> StepProblem(const BattleState& s, const Ruleset& rules,
                                                          const CellKey& from, const CellKey& to, bool jump);
/// The cheapest path to every reachable cell, each option carrying its full fuel cost; by path length, then by
/// destination.
[[nodiscard]] std::vector<MoveOption> Reachable(const BattleState& s, const Ruleset& rules, int32_t seat, bool jumpJet);
/// After the tank drove the path: bushes under it crushed, then the slide when it ended on ice. tick arrives as
/// the number of path cells and advances by one per cell slid.
void AfterMove(EffectContext& ctx, TankState& t, std::span<const CellKey> path, int32_t& tick);
/// Removes the bushes inside the tank's volume above the support.
void Crush(EffectContext& ctx, const CellKey& support, int32_t tick);
/// The support the tank left on the first step of this resolution; the path's first cell when none is recorded.
[[nodiscard]] CellKey PrevSupport(const EffectContext& ctx, const TankState& t, std::span<const CellKey> path);

}  // namespace EnvMove
}  // namespace tarvik
