#pragma once

#include <memory>
#include <vector>

#include "core/battle/setup/battle_factory.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/terrain/terrain_cell.h"
#include "support/round_island.h"

namespace tarvik::testing {

/// A flat soil island: every column within the radius holds soil from layer 0 up to `height` - 1, with spawns
/// spread along the Q axis.
inline std::shared_ptr<CompiledMap> FlatIsland(int32_t radius, int32_t height, const std::vector<CellKey>& spawns) {
    std::shared_ptr<CompiledMap> map = test::RoundIsland(radius, height);
    for (size_t i = 0; i < spawns.size(); ++i) {
        map->Spawns.push_back({.Seat = static_cast<int32_t>(i), .Support = spawns[i], .YawDeg = 0});
    }
    return map;
}

/// Seat i stands at (2i - n + 1, 0) on a radius-6 flat island of height 1.
inline std::shared_ptr<CompiledMap> LineIsland(int32_t seats) {
    std::vector<CellKey> spawns;
    spawns.reserve(static_cast<size_t>(seats));
    for (int32_t i = 0; i < seats; ++i) {
        spawns.emplace_back(2 * i - seats + 1, 0, 0);
    }
    return FlatIsland(6, 1, spawns);
}

inline std::shared_ptr<BattleState> NewBattle(const std::shared_ptr<CompiledMap>& map, const Ruleset& rules,
                                              BattleSetup setup) {
    return BattleFactory::Create(map, &rules, &setup);
}

}  // namespace tarvik::testing
