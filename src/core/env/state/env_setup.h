#pragma once

namespace tarvik {

class BattleSetup;
class EnvState;
struct CompiledMap;
struct Ruleset;

/// The environment a new battle starts with.
namespace EnvSetup {

/// Mode, allowed hazards, sudden death and disaster balance from the set-up and the map; the sea, overlay, objects
/// and water sources from the map; the sky and forecast from the set-up's seed.
[[nodiscard]] EnvState Create(const CompiledMap& map, const Ruleset& rules, const BattleSetup& setup);

}  // namespace EnvSetup
}  // namespace tarvik
