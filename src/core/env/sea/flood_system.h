#pragma once

#include <cstdint>
#include <optional>

namespace tarvik {

class BattleState;
class EffectContext;
class EnvState;
struct EnvironmentRules;

/// The sea's floods: the per-phase step of the sea level through its stages (announced, rising, holding, receding),
/// the sudden-death sea that only rises, their announcements in the forecast, and the end of a timed flood at turn
/// start. Stages: 0 none, 1 announced, 2 rising, 3 holding, 4 receding.
namespace FloodSystem {

/// The flood after one more step.
struct Plan {
    int32_t Stage = 0;
    int32_t Hold = 0;
    int32_t Level = 0;
    int32_t Base = 0;
    bool SuddenDeath = false;
};

/// The flood after one step at world phase phase, without changing anything. Requires an environment.
[[nodiscard]] Plan Next(const BattleState& s, const EnvironmentRules& er, int32_t phase);
/// The first step of the water phase; true when the sea level changed (one "SeaLevelChanged").
bool Step(EffectContext& ctx, int32_t tick);
/// The value of the first pending "seaLevel" item; none when there is none.
[[nodiscard]] std::optional<int32_t> Announced(const EnvState& e);
/// Adds the forecast items of the next phase: the coming sea level and the sudden-death warning.
void Announce(EffectContext& ctx);
/// With a disaster balance: at its end turn a timed flood drops the sea to its base at once.
void OnTurnStart(EffectContext& ctx, int32_t tick);

}  // namespace FloodSystem
}  // namespace tarvik
