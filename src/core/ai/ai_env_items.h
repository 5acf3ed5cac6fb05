#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class GameCommand;
struct AiProfile;
struct ForecastItem;
struct Ruleset;
struct TankState;

/// Environment plays around the shot search: a lightning rod in a strike zone over me, and the special weapon that
/// suits a target's surroundings.
namespace AiEnvItems {

/// Places a "stormrod" on the farthest placeable top cell of a strike zone over me, when the resolver accepts it.
[[nodiscard]] std::unique_ptr<GameCommand> Stormrod(const std::shared_ptr<BattleState>& s, const Ruleset& rules,
                                                    const AiProfile& profile, const TankState& me);
/// The top solid cell of every map column within the zone, in CellKey order.
[[nodiscard]] std::vector<CellKey> ZoneTops(const BattleState& s, const ForecastItem& zone);
/// "firespill" beside flammable cover, else "tidebomb" beside water, when specials hold it; none otherwise.
[[nodiscard]] std::optional<std::string> Favoured(const BattleState& s, const Ruleset& rules,
                                                  const std::vector<std::string>& specials, const TankState* target);

}  // namespace AiEnvItems
}  // namespace tarvik
