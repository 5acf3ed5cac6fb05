#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/battle/resolver/resolve_result.h"
#include "core/hex/vec3.h"

namespace tarvik {

class BattleState;
class FireCommand;
class GameCommand;
struct ActionResolved;
struct EffectEvent;
struct MatchStep;
struct ProjectileTrace;
struct Ruleset;

/// Rebuilds, for a server action, the projectile flights that playback animates, which the server does not send:
/// the exact local flight when a local resolution ends its projectiles where the server's did, else arcs between
/// the ends the server reports.
namespace OnlineBattleTraces {

/// A playback result and the command it shows.
struct Built {
    ResolveResult Result;
    std::unique_ptr<GameCommand> Command;
};

/// The result holds the step's state after and the server's action; the command is this device's own for that
/// version or one made from the action; a shot gets its traces.
[[nodiscard]] Built Build(const MatchStep& step, const GameCommand* own, const Ruleset& rules);

/// The command an action was given by, as far as the action tells it.
[[nodiscard]] std::unique_ptr<GameCommand> Synthesize(const BattleState* before, const ActionResolved& action);

/// The flight of a local resolution of the shot, when it ends every projectile at the server's ticks and cells;
/// none otherwise, or on any failure.
[[nodiscard]] std::optional<std::vector<ProjectileTrace>> LocalTraces(const std::shared_ptr<BattleState>& before,
                                                                      const FireCommand& fire, const Ruleset& rules,
                                                                      const ActionResolved& action);

/// Approximate arcs from the muzzle (or the last split) to each projectile's end cell; empty without a before state
/// or without the acting tank.
[[nodiscard]] std::vector<ProjectileTrace> Arcs(const BattleState* before, const ActionResolved& action);

/// One arc, in core units, with a sample per tick from startTick to the end event's tick.
[[nodiscard]] ProjectileTrace Arc(int32_t id, const std::optional<std::string>& weapon, const Vec3& from,
                                  int32_t startTick, const Vec3& to, const EffectEvent& end);

}  // namespace OnlineBattleTraces
}  // namespace tarvik
