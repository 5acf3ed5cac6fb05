#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "client/world/overlays/env_forecast_view.h"
#include "core/hex/cell_key.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class BattleState;
class BattleWorld;
class HexLayout;
struct Ruleset;

/// The battle controller's one link to the world's views for everything but playback: the forecast overlay and
/// fog, the seat colours, the highlights of item targets, camera focus and camera input. The forecast is rebuilt
/// only when the state changes. The world is held by handle: once it is destroyed every call does nothing.
class WorldBridge {
public:
    /// An empty list of cells, to clear highlights.
    static const std::vector<CellKey> Empty;

    explicit WorldBridge(BattleWorld& world);

    void SetTeamColors(std::span<const Color> perSeat);
    /// Fog and forecast of the state; nothing for none or for the same state object at the same version.
    void RefreshForecast(const std::shared_ptr<const BattleState>& s, const Ruleset& rules);
    /// Forgets the state; no forecast and no fog.
    void ClearForecast();
    /// Highlights the candidates (none for an empty span) and marks the selected one.
    void ShowTargets(std::span<const CellKey> cells, std::optional<CellKey> selected);
    void ClearTargets();
    /// Moves the camera's focus, not instantly, onto the top face of the cell.
    void FocusCell(const CellKey& cell, const HexLayout& layout);
    void FocusSeat(int seat);
    void CameraInput(glm::vec2 orbit, float zoom);

    /// Fills a forecast view from a state with an environment.
    static void Fill(EnvForecastView& view, const BattleState& s, const Ruleset& rules);

    /// The forecast view last built.
    [[nodiscard]] const EnvForecastView& Forecast() const { return _forecast; }
    /// Times the forecast was rebuilt (tests).
    [[nodiscard]] int Rebuilds() const { return _rebuilds; }

private:
    // Held as a behaviour so that this header needs no world header; World() casts.
    Ref<Behaviour> _world;
    EnvForecastView _forecast;
    std::vector<CellKey> _one;
    // Weak, so that a freed state's reused address never passes for the same state.
    std::weak_ptr<const BattleState> _forecastState;
    std::int64_t _forecastVersion = -1;
    int _rebuilds = 0;
};

}  // namespace tarvik
