#pragma once

#include <cstdint>
#include <memory>

namespace tarvik {

class BattleState;
class GameCommand;
struct AiProfile;
struct ItemDef;
struct Ruleset;
struct TankState;

/// Whether an item beats the best shot: the repair drone when it heals more than the shot is worth.
namespace AiItems {

/// A "repair_drone" use when its value is positive, beats the best shot and the resolver accepts it; else none.
[[nodiscard]] std::unique_ptr<GameCommand> Consider(const std::shared_ptr<BattleState>& s, const Ruleset& rules,
                                                    const AiProfile& profile, const TankState& me,
                                                    double bestShotScore);
/// Hit points the drone would restore to me and, in a team match, to allies in range.
[[nodiscard]] int32_t RepairValue(const BattleState& s, const Ruleset& rules, const TankState& me);
/// The shop price of one unit at 2 points per 100 credits.
[[nodiscard]] double ItemCost(const ItemDef& item);

}  // namespace AiItems
}  // namespace tarvik
