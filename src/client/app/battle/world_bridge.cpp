/*
 * Passes the controller's requests on to the world, looking the world up through its handle on
 * each call so that a destroyed one turns the call into nothing. RefreshForecast remembers the
 * last state and version and calls Fill only for a new pair; ClearForecast forgets that pair, so
 * the same state can be shown again. The target highlights use two separate layers that are set
 * and cleared together.
 */
#include "client/app/battle/world_bridge.h"

#include <algorithm>

#include "client/match/session/turn_order.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/overlays/cell_markers.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "core/battle/state/battle_state.h"
#include "core/env/fire/fire_preview.h"
#include "core/env/state/env_state.h"
#include "core/env/weather/fog_rules.h"
#include "core/rules/ruleset.h"

namespace tarvik {

const std::vector<CellKey> WorldBridge::Empty;

namespace {

// The unchecked cast holds because the constructor, which takes a BattleWorld, is the one place
// that sets the handle. A null handle stays null through the cast.
BattleWorld* WorldOf(const Ref<Behaviour>& world) {
    return static_cast<BattleWorld*>(world.Get());
}

}  // namespace

WorldBridge::WorldBridge(BattleWorld& world) : _world(&world) {}

void WorldBridge::SetTeamColors(std::span<const Color> perSeat) {
    if (BattleWorld* world = WorldOf(_world)) {
        world->SetTeamColors(perSeat);
    }
}

void WorldBridge::RefreshForecast(const std::shared_ptr<const BattleState>& s, const Ruleset& rules) {
    if (s == nullptr) {
        return;
    }
    // Both parts are needed: a state changed in place keeps its address but gets a new version,
    // and a different state object may carry the same version.
    if (_forecastState.lock() == s && _forecastVersion == s->Version) {
        return;
    }
    _forecastState = s;
    _forecastVersion = s->Version;
    BattleWorld* world = WorldOf(_world);
    if (world == nullptr) {
        return;
    }
    // Set before the early exit below, so fog follows the state even when the battle has ended or
    // there is no environment to forecast.
    world->SetFog(FogRules::IsFoggy(s.get()));
    if (s->Env == nullptr || s->IsEnded()) {
        world->ShowForecast(nullptr);
        return;
    }
    Fill(_forecast, *s, rules);
    _rebuilds += 1;
    world->ShowForecast(&_forecast);
}

void WorldBridge::ClearForecast() {
    _forecastState.reset();
    _forecastVersion = -1;
    if (BattleWorld* world = WorldOf(_world)) {
        world->ShowForecast(nullptr);
        world->SetFog(false);
    }
}

void WorldBridge::ShowTargets(std::span<const CellKey> cells, std::optional<CellKey> selected) {
    BattleWorld* world = WorldOf(_world);
    if (world == nullptr) {
        return;
    }
    world->HighlightCells(cells, HighlightKind::ItemTarget);
    // Without a selection the list stays empty, and sending it below removes the mark of an
    // earlier selection.
    _one.clear();
    if (selected.has_value()) {
        _one.push_back(*selected);
    }
    world->HighlightCells(_one, HighlightKind::ItemTargetSelected);
}

void WorldBridge::ClearTargets() {
    if (BattleWorld* world = WorldOf(_world)) {
        world->HighlightCells(Empty, HighlightKind::ItemTarget);
        world->HighlightCells(Empty, HighlightKind::ItemTargetSelected);
    }
}

void WorldBridge::FocusCell(const CellKey& cell, const HexLayout& layout) {
    BattleWorld* world = WorldOf(_world);
    if (world == nullptr || world->Rig() == nullptr) {
        return;
    }
    world->Rig()->SetFocus(WorldSpace::TopFace(layout, cell), false);
}

void WorldBridge::FocusSeat(int seat) {
    if (BattleWorld* world = WorldOf(_world)) {
        world->FocusSeat(seat);
    }
}

void WorldBridge::CameraInput(glm::vec2 orbit, float zoom) {
    if (BattleWorld* world = WorldOf(_world)) {
        world->CameraInput(orbit, zoom);
    }
}

// The state must have an environment, as it is dereferenced at once; RefreshForecast checks this
// beforehand.
void WorldBridge::Fill(EnvForecastView& view, const BattleState& s, const Ruleset& rules) {
    const EnvState& env = *s.Env;
    view.Sky = env.Sky;
    view.Fog = FogRules::IsFoggy(&s);
    // The shorter of the two lists sets the limit, so neither is read or written past its end.
    const size_t skies = std::min(view.Next.size(), env.Forecast.size());
    for (size_t i = 0; i < skies; ++i) {
        view.Next[i] = env.Forecast[i];
    }
    view.TurnsUntilPhase = TurnOrder::CountUntilWorldPhase(s);
    view.SeaLevel = env.SeaLevel;
    view.Items.assign(env.Pending.begin(), env.Pending.end());
    // The view is reused between states, so the previous fire cells must go even when the rules
    // have no environment and nothing replaces them.
    view.FireNext.clear();
    if (rules.HasEnvironment()) {
        view.FireNext = FirePreview::NextPhase(s, rules);
    }
}

}  // namespace tarvik
