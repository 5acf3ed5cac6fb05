#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "core/hex/cell_key.h"
#include "core/hex/hex_layout.h"
#include "core/maps/map_bounds.h"
#include "host/app/event.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class BattleState;
class ResolveResult;
class GameCommand;
struct EffectEvent;
struct Ruleset;

class TerrainView;
class ImpactFx;
class ParticleFx;
class LineFx;
class RingFx;
class TidalWaveFx;
class CellMotionFx;
class AimPreview;
class CellHighlighter;
class CellMarkers;
class OcclusionFader;
class EnvView;
class WeatherView;
class ForecastView;
class NameTagLayout;
class CameraRig;
class BattlefieldPip;
class FloatingTextFeed;
class TankView;
class ProjectileView;
class ActionPlayer;
class EnvForecastView;
enum class HighlightKind;

/// The root of the battle scene, on the scene object "BattleWorld". It makes every child view, owns the pools of tank
/// and shell views, snaps all views to a battle state on demand and fronts the action player that plays back each
/// accepted action. Everything that shows the battle reaches its siblings through it. Main thread only.
class BattleWorld final : public Behaviour {
public:
    BattleWorld();
    ~BattleWorld() override;
    BattleWorld(const BattleWorld&) = delete;
    BattleWorld& operator=(const BattleWorld&) = delete;

    /// Makes the scene object "BattleWorld" with a world on it, set up for the state. The rig must be given.
    static BattleWorld& Create(const BattleState& state, std::shared_ptr<const Ruleset> rules, CameraRig& rig);

    void Setup(const BattleState& state, std::shared_ptr<const Ruleset> rules, CameraRig& rig);

    /// A new scene object of that name under the world at its local origin, with one behaviour of type T.
    template <class T>
    T& Child(const std::string& name) {
        return Scene::Create(name, &Object()).Add<T>();
    }

    /// Snaps every view to the state, discarding any playback.
    void ResetTo(const BattleState& state);
    void SnapTanks(const BattleState& state);
    void SnapEnvironment(const BattleState& state, bool animate);

    /// Element seat of the tank pool; none outside it.
    [[nodiscard]] TankView* Tank(int seat) const;
    [[nodiscard]] std::span<TankView* const> Tanks() const { return _tankList; }
    /// Element index of the shell pool, growing the pool first when it is too short.
    ProjectileView& Shell(int index);
    [[nodiscard]] std::span<ProjectileView* const> Shells() const { return _shellList; }
    /// The first pooled shell whose scene object is active, in pool order.
    [[nodiscard]] ProjectileView* ActiveShell() const;
    void HideShells();

    /// Raises EffectPresented for an event at the moment it is shown.
    void PresentEffect(const EffectEvent& e);

    /// Plays back one accepted action; onFinished runs once when it completes or is skipped (not when ResetTo
    /// cancels it).
    void Play(const ResolveResult& result, const GameCommand& command, std::function<void()> onFinished);
    /// The same without copying the result. A result of none plays nothing and calls onFinished at once; a command of
    /// none applies the action's events at once and raises no ReplayStarting, which carries a command.
    void Play(std::shared_ptr<const ResolveResult> result, std::shared_ptr<const GameCommand> command,
              std::function<void()> onFinished);
    void RaiseReplayStarting(const ResolveResult& result, const GameCommand& command);
    /// Completes the current playback at once.
    void Skip();
    [[nodiscard]] bool IsPlaying() const;
    /// The player's flight tick; -1 without a flight running.
    [[nodiscard]] float ReplayTick() const;

    void ShowForecast(const EnvForecastView* view);
    void DrawForecast(const EnvForecastView* view);
    void RefreshForecast(const BattleState& state);
    void SetFog(bool on);
    void SetTeamColors(std::span<const Color> perSeat);
    void HighlightCells(std::span<const CellKey> cells, HighlightKind kind);
    void FocusSeat(int seat);
    void CameraInput(glm::vec2 orbit, float zoom);

    [[nodiscard]] const MapBounds& Bounds() const { return _bounds; }
    [[nodiscard]] const HexLayout& Layout() const { return _layout; }
    [[nodiscard]] const Ruleset& Rules() const { return *_rules; }
    [[nodiscard]] const std::shared_ptr<const Ruleset>& RulesPtr() const { return _rules; }
    [[nodiscard]] ActionPlayer* Player() const { return _player.get(); }

    /// Raised at the start of every playback, before its first frame.
    Event<const ResolveResult&, const GameCommand&> ReplayStarting;
    /// Raised once for every effect event, when it is shown.
    Event<const EffectEvent&> EffectPresented;

    /// Multiplier of the flight clock and of the falling, tumbling and arcing tank motions; 1 at every Play.
    float ReplayScale = 1.0f;
    /// An instant of unscaled time; while unscaled time is below it the flight clock stands still.
    float HitStopUntil = 0.0f;

    /// The child views and the rig; none once destroyed (or before they are made).
    [[nodiscard]] TerrainView* Terrain() const;
    [[nodiscard]] ImpactFx* Fx() const;
    [[nodiscard]] ParticleFx* Particles() const;
    [[nodiscard]] LineFx* Lines() const;
    [[nodiscard]] RingFx* Rings() const;
    [[nodiscard]] TidalWaveFx* TidalWaves() const;
    [[nodiscard]] CellMotionFx* Motion() const;
    [[nodiscard]] AimPreview* Aim() const;
    [[nodiscard]] CellHighlighter* Highlights() const;
    [[nodiscard]] CellMarkers* Markers() const;
    [[nodiscard]] OcclusionFader* Fader() const;
    [[nodiscard]] EnvView* Env() const;
    [[nodiscard]] WeatherView* Weather() const;
    [[nodiscard]] ForecastView* Forecast() const;
    [[nodiscard]] CameraRig* Rig() const;
    [[nodiscard]] BattlefieldPip* Pip() const;
    /// Name tag placement; no scene object.
    std::unique_ptr<NameTagLayout> Tags;
    /// Floating world texts, filled during playback and drawn by the HUD.
    std::unique_ptr<FloatingTextFeed> Feed;

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void ClearEffects();

    std::shared_ptr<const Ruleset> _rules;
    // Held as behaviours so that this header needs no view header; the accessors cast.
    Ref<Behaviour> _terrain;
    Ref<Behaviour> _fx;
    Ref<Behaviour> _particles;
    Ref<Behaviour> _lines;
    Ref<Behaviour> _rings;
    Ref<Behaviour> _tidalWaves;
    Ref<Behaviour> _motion;
    Ref<Behaviour> _aim;
    Ref<Behaviour> _highlights;
    Ref<Behaviour> _markers;
    Ref<Behaviour> _fader;
    Ref<Behaviour> _env;
    Ref<Behaviour> _weather;
    Ref<Behaviour> _forecast;
    Ref<Behaviour> _rig;
    Ref<Behaviour> _pip;
    HexLayout _layout{1.0, 0.3};
    MapBounds _bounds;
    std::unique_ptr<ActionPlayer> _player;
    std::vector<Ref<TankView>> _tanks;
    std::vector<TankView*> _tankList;
    std::vector<Ref<ProjectileView>> _shells;
    std::vector<ProjectileView*> _shellList;
    Ref<SceneObject> _tankRoot;
    Ref<SceneObject> _shellRoot;
    /// The UI's forecast, copied when handed in; none until then or when the UI hands in none.
    std::unique_ptr<EnvForecastView> _uiForecast;
    bool _forecastFromUi = false;
    /// The forecast derived from the last state, refilled in place.
    std::unique_ptr<EnvForecastView> _stateForecast;
};

}  // namespace tarvik
