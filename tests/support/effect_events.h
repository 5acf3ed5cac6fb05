#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_event.h"
#include "core/rules/ruleset.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/terrain_cell.h"

namespace tarvik::test {

/// The kinds of the events in their order, "" for an event without one.
template <class Events>
[[nodiscard]] std::vector<std::string> EventKinds(const Events& events) {
    std::vector<std::string> kinds;
    for (const EffectEvent& event : events) {
        kinds.push_back(event.Kind.value_or(""));
    }
    return kinds;
}

/// The events of one kind, in their order; they point into `events`.
template <class Events>
[[nodiscard]] std::vector<const EffectEvent*> EventsOfKind(const Events& events, std::string_view kind) {
    std::vector<const EffectEvent*> found;
    for (const EffectEvent& event : events) {
        if (event.Kind == kind) {
            found.push_back(&event);
        }
    }
    return found;
}

/// Sets a cell of the material at the material's own durability (10 for a material the rules do not know).
inline void PutMaterial(BattleState& state, const Ruleset& rules, const CellKey& k, const std::string& material) {
    const MaterialDef* def = rules.Materials->TryGet(std::optional<std::string_view>(material));
    state.Terrain.Set(k, TerrainCell(material, def != nullptr ? def->Durability : 10));
}

}  // namespace tarvik::test
