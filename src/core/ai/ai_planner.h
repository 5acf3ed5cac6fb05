#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvik {

class BattleState;
class DeterministicRng;
class FireCommand;
class GameCommand;
struct AiProfile;
struct Ruleset;
struct TankState;

/// Chooses the command of an AI seat: dig out, flee, place a rod, or a seeded search over shots, each tried on a copy
/// with the real rules, then perhaps an item, and the chosen shot spoiled by the profile's aim error. Pure and
/// deterministic: the same state, rules, profile, seed and bounty seat give the same command.
///
/// Angles are in tenths of a degree: yaw 0 to 3599, pitch within the ruleset's Pitch10Min..Pitch10Max.
namespace AiPlanner {

/// The command of the current seat; never null, a pass when nothing better exists. bountySeat: -1 for none.
[[nodiscard]] std::unique_ptr<GameCommand> Plan(const std::shared_ptr<BattleState>& state, const Ruleset& rules,
                                                const AiProfile& profile, uint64_t seed, int32_t bountySeat);
/// The same command, the candidate shots tried in `work` (see BattleResolver::Resolve): a caller that plans turn
/// after turn keeps one working state for all of them, so that its memory serves every plan. `work` must not be
/// `state`, and nothing else may read it; after the plan it holds the last trial.
[[nodiscard]] std::unique_ptr<GameCommand> Plan(const std::shared_ptr<BattleState>& state, const Ruleset& rules,
                                                const AiProfile& profile, uint64_t seed, int32_t bountySeat,
                                                const std::shared_ptr<BattleState>& work);

/// The score of one candidate shot against a target; minus infinity when the resolver rejects it.
[[nodiscard]] double Evaluate(const std::shared_ptr<BattleState>& state, const Ruleset& rules, const FireCommand& cmd,
                              const TankState& me, const TankState& target);
/// The same score, the shot tried in `scratch` (see BattleResolver::Resolve), which a search reuses for every
/// candidate.
[[nodiscard]] double Evaluate(const std::shared_ptr<BattleState>& state, const Ruleset& rules, const FireCommand& cmd,
                              const TankState& me, const TankState& target,
                              const std::shared_ptr<BattleState>& scratch);

/// Spoils the shot by the profile's aim error, scaled by fog and the current seat's statuses: two doubles from rng,
/// always, then the power error, which draws nothing when the profile has none.
void ApplyAimError(const BattleState& state, FireCommand& cmd, const Ruleset& rules, const AiProfile& profile,
                   DeterministicRng& rng);

/// The limited, offensive weapons the tank holds enough ammunition for, in catalogue order; empty when the profile
/// uses none.
[[nodiscard]] std::vector<std::string> Specials(const TankState& me, const Ruleset& rules, const AiProfile& profile);

/// yaw10 into 0..3599.
[[nodiscard]] int32_t Wrap(int32_t yaw10);
/// lo when v < lo, else v when v < hi, else hi.
[[nodiscard]] int32_t Clamp(int32_t v, int32_t lo, int32_t hi);

}  // namespace AiPlanner
}  // namespace tarvik
