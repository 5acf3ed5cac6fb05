/*
 * Holds the scene side of a battle and keeps it in step with the battle state. Create adds the
 * world to a new scene object, and Setup makes its children and the action player before ResetTo
 * loads the state into them. ResetTo sets the layout and bounds that later placement, markers and
 * forecasts rely on. Children are kept as Refs that can come back null, so users fetch them
 * through the accessors and check. Play announces a replay and then hands it to the player; the
 * Snap methods put tanks and surroundings straight to a given state.
 */
#include "client/world/scene/battle_world.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "client/world/camera/battlefield_pip.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/env/env_view.h"
#include "client/world/env/sea_view.h"
#include "client/world/env/weather_view.h"
#include "client/world/fx/cell_motion_fx.h"
#include "client/world/fx/floating_text_feed.h"
#include "client/world/fx/impact_fx.h"
#include "client/world/fx/line_fx.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/projectile_view.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/fx/tidal_wave_fx.h"
#include "client/world/overlays/aim_preview.h"
#include "client/world/overlays/cell_highlighter.h"
#include "client/world/overlays/cell_markers.h"
#include "client/world/overlays/env_forecast_view.h"
#include "client/world/overlays/forecast_view.h"
#include "client/world/playback/action_player.h"
#include "client/world/scene/name_tag_layout.h"
#include "client/world/scene/occlusion_fader.h"
#include "client/world/scene/team_palette.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_attachments.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/env/state/env_state.h"
#include "core/env/weather/fog_rules.h"
#include "core/maps/compiled_map.h"
#include "core/maps/islands/curated_island_maps.h"
#include "core/rules/ruleset.h"

namespace tarvik {

namespace {

constexpr std::string_view RandomSkyIslands = "random-sky-islands";
/// The framing radius per hex of map radius, one ring beyond the edge included.
constexpr float FrameSpread = 1.7f;
/// Layers the camera may go below the lowest layer and above the highest.
constexpr int CameraLayersBelow = 2;
constexpr int CameraLayersAbove = 6;
/// The wind the weather view is handed per unit of battle wind.
constexpr float WindScale = 0.35f;
// Divides the state's wet level into a share for the weather view: level 3 becomes 1.0, level 1
// about 0.33.
constexpr float WetLevels = 3.0f;

// The cast is unchecked, so T must be the type the field was filled with. An empty Ref gives null.
template <class T>
T* As(const Ref<Behaviour>& ref) {
    return static_cast<T*>(ref.Get());
}

// A battle without a map counts as having no height contrast; otherwise the map's slug decides.
bool HeightContrast(const BattleState& state) {
    if (state.Map == nullptr) {
        return false;
    }
    return state.Map->Slug == RandomSkyIslands || CuratedIslandMaps::Contains(state.Map->Slug);
}

/// Equal within a relative millionth, or within a few of the smallest floats near zero.
bool Approximately(float a, float b) {
    // The tolerance grows with the larger value: around 1 it is a millionth, around 1000 a
    // thousandth. The tiny floor matters for 0 against 0, where a tolerance of 0 would fail the
    // strict comparison below.
    float tolerance =
        std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::abs(b - a) < tolerance;
}

}  // namespace

// The feed exists from construction on, which is why other methods use it without the null check
// that the child views get.
BattleWorld::BattleWorld() : Feed(std::make_unique<FloatingTextFeed>()) {}

BattleWorld::~BattleWorld() = default;

// Add constructs the world without arguments, so state, rules and rig follow through Setup. The
// world is not usable before that call has returned.
BattleWorld& BattleWorld::Create(const BattleState& state, std::shared_ptr<const Ruleset> rules, CameraRig& rig) {
    BattleWorld& world = Scene::Create("BattleWorld").Add<BattleWorld>();
    world.Setup(state, std::move(rules), rig);
    return world;
}

void BattleWorld::Setup(const BattleState& state, std::shared_ptr<const Ruleset> rules, CameraRig& rig) {
    _rules = std::move(rules);
    _rig = &rig;
    _terrain = &Child<TerrainView>("Terrain");
    _fx = &Child<ImpactFx>("Fx");
    _particles = &Child<ParticleFx>("Particles");
    _lines = &Child<LineFx>("Lines");
    _rings = &Child<RingFx>("Rings");
    TidalWaveFx& waves = Child<TidalWaveFx>("TidalWaves");
    _tidalWaves = &waves;
    waves.Init(*this);
    CellMotionFx& motion = Child<CellMotionFx>("CellMotion");
    _motion = &motion;
    motion.Init(*this);
    _aim = &Child<AimPreview>("AimPreview");
    _highlights = &Child<CellHighlighter>("MoveHighlights");
    _markers = &Child<CellMarkers>("Markers");
    _env = &Child<EnvView>("Environment");
    _weather = &Child<WeatherView>("Weather");
    _forecast = &Child<ForecastView>("Forecast");
    Tags = std::make_unique<NameTagLayout>();
    // Tank and shell views are created under these two roots, so both must exist before ResetTo or
    // Shell makes a view.
    _tankRoot = &Scene::Create("Tanks", &Object());
    _shellRoot = &Scene::Create("Shells", &Object());
    _fader = &Object().Add<OcclusionFader>();
    // Needs the rig, particles and terrain, so it comes after those children have been created.
    Weather()->Init(&rig, Particles(), Terrain());
    _player = std::make_unique<ActionPlayer>(*this);
    // Has to follow the creation of the children, which it fills, and precede the framing below,
    // which reads the layout and bounds it sets.
    ResetTo(state);
    BattlefieldPip& pip = Child<BattlefieldPip>("BattlefieldPip");
    _pip = &pip;
    pip.Init(Rig() != nullptr ? Rig()->Camera() : nullptr);
    float hex = WorldSpace::HexRadius(_layout);
    float layer = WorldSpace::LayerHeight(_layout);
    // With hexes of 1 and a map radius of 4 this is 1 x 5 x 1.7 = 8.5.
    float radius = hex * static_cast<float>(_bounds.Radius + 1) * FrameSpread;
    CellKey focus = state.Map != nullptr ? state.Map->Camera.Focus : CellKey(0, 0, 0);
    rig.Frame(WorldSpace::CellCenter(_layout, focus), radius);
    // The limits are centred on the origin, while the framing above looks at the map's focus cell.
    // With layers 0 to 5 of height 1 the camera may go from -2 to 11.
    rig.SetBounds(glm::vec3(0.0f), radius, layer * static_cast<float>(_bounds.MinLayer - CameraLayersBelow),
                  layer * static_cast<float>(_bounds.MaxLayer + CameraLayersAbove));
    Fader()->Init(Terrain(), &rig, &_tankList);
}

// Loads a whole state at once, for the first setup as well as for a later state. The rules must
// have been set, as the terrain takes its materials from them.
void BattleWorld::ResetTo(const BattleState& state) {
    if (_player != nullptr) {
        // Playback is stopped first, so that a routine still running cannot move tanks or spawn
        // effects after they have been reset.
        _player->Cancel();
    }
    _layout = state.Layout();
    _bounds = state.Bounds();
    if (TerrainView* terrain = Terrain()) {
        // The middle of the layer range, kept as a fraction: layers 0 to 5 give 2.5.
        float reference = static_cast<float>(_bounds.MinLayer + _bounds.MaxLayer) * 0.5f;
        terrain->Init(state.Terrain, _layout, *_rules->Materials, HeightContrast(state), reference);
    }
    ClearEffects();
    HideShells();
    // Views are added but not removed, and a view's index is its seat. `_tanks` and `_tankList`
    // grow together and must keep the same order.
    while (_tanks.size() < state.Tanks.size()) {
        TankView& view = TankView::Create(*_tankRoot, static_cast<int>(_tanks.size()));
        _tanks.emplace_back(&view);
        _tankList.push_back(&view);
    }
    // A state with fewer tanks than an earlier one hides the surplus: with four views and two
    // tanks, seats 2 and 3 disappear. SnapTanks then decides again for the seats that are in the
    // state.
    for (std::size_t i = 0; i < _tanks.size(); ++i) {
        if (TankView* view = _tanks[i].Get()) {
            view->SetVisible(i < state.Tanks.size());
        }
    }
    for (const TankState& s : state.Tanks) {
        TankView* view = Tank(s.Seat);
        if (view == nullptr) {
            continue;
        }
        view->SetBodyYaw(static_cast<float>(s.YawDeg));
        view->ResetAim();
        // The colour comes from the shared palette, so colours set through SetTeamColors survive a
        // reset.
        view->SetTeamColor(TeamPalette::Seat(s.Seat));
        if (TankAttachments* attachments = view->Attachments()) {
            attachments->ClearAll();
        }
    }
    SnapTanks(state);
    if (EnvView* env = Env(); env != nullptr && Terrain() != nullptr) {
        env->Init(state, *Terrain(), Particles(), Rig());
    }
    SnapEnvironment(state, false);
}

// Empties the effects, texts and overlays but leaves shells and tank attachments alone; ResetTo
// deals with those itself.
void BattleWorld::ClearEffects() {
    if (ImpactFx* fx = Fx()) {
        fx->ClearAll();
    }
    if (ParticleFx* particles = Particles()) {
        particles->ClearAll();
    }
    if (LineFx* lines = Lines()) {
        lines->ClearAll();
    }
    if (RingFx* rings = Rings()) {
        rings->ClearAll();
    }
    if (TidalWaveFx* waves = TidalWaves()) {
        waves->Clear();
    }
    if (CellMotionFx* motion = Motion()) {
        motion->ClearAll();
    }
    Feed->Clear();
    if (AimPreview* aim = Aim()) {
        aim->Hide();
    }
    if (CellHighlighter* highlights = Highlights()) {
        highlights->Hide();
    }
    if (CellMarkers* markers = Markers()) {
        markers->ClearAll();
    }
}

void BattleWorld::SnapTanks(const BattleState& state) {
    for (const TankState& s : state.Tanks) {
        TankView* view = Tank(s.Seat);
        if (view == nullptr) {
            continue;
        }
        // Tanks stand on the top face of their support cell, so `_layout` must already belong to
        // this state.
        view->Place(WorldSpace::TopFace(_layout, s.Support));
        view->SetAlive(s.Alive);
        // A wreck stays on show only while the cell it stood on is still there.
        view->SetVisible(s.Alive || state.Terrain.IsSolid(s.Support));
    }
}

void BattleWorld::SnapEnvironment(const BattleState& state, bool animate) {
    if (WeatherView* weather = Weather()) {
        // Without an environment in the state the sky is clear and the ground dry, so nothing of
        // an earlier battle's weather lingers.
        tarvik::Sky sky = state.Env != nullptr ? state.Env->Sky : tarvik::Sky::Clear;
        float wet = state.Env != nullptr ? static_cast<float>(state.Env->WetLevel) / WetLevels : 0.0f;
        weather->SetSky(sky, animate);
        weather->SetWet(wet, animate);
        weather->SetWind(
            glm::vec3(static_cast<float>(state.WindX) * WindScale, 0.0f, static_cast<float>(state.WindZ) * WindScale));
        weather->SetFog(FogRules::IsFoggy(&state));
    }
    RefreshForecast(state);
    for (const TankState& s : state.Tanks) {
        TankView* view = Tank(s.Seat);
        TankAttachments* attachments = view != nullptr ? view->Attachments() : nullptr;
        if (attachments == nullptr) {
            continue;
        }
        attachments->ClearTransient();
        // The shield follows the state alone: a destroyed tank shows none, even with shield points
        // left.
        attachments->SetShield(s.Alive && s.ShieldHp > 0);
    }
}

// Seats can be passed in unchecked: a negative seat, one beyond the list and one whose view is
// gone all give null.
TankView* BattleWorld::Tank(int seat) const {
    if (seat < 0 || static_cast<std::size_t>(seat) >= _tanks.size()) {
        return nullptr;
    }
    return _tanks[static_cast<std::size_t>(seat)].Get();
}

// Shells are made on demand and kept for reuse. Asking for index 2 of an empty pool creates three,
// so that indices stay without gaps.
ProjectileView& BattleWorld::Shell(int index) {
    // Tested before the cast below, which would turn -1 into a huge index and make the loop create
    // shells until memory ran out.
    if (index < 0) {
        throw std::out_of_range("BattleWorld::Shell: negative index");
    }
    while (_shells.size() <= static_cast<std::size_t>(index)) {
        CameraRig* rig = Rig();
        ProjectileView& view = ProjectileView::Create(*_shellRoot, rig != nullptr ? rig->Camera() : nullptr, this);
        _shells.emplace_back(&view);
        _shellList.push_back(&view);
    }
    return *_shellList[static_cast<std::size_t>(index)];
}

// With several shells in the air, the one with the lowest index is returned.
ProjectileView* BattleWorld::ActiveShell() const {
    for (const Ref<ProjectileView>& shell : _shells) {
        ProjectileView* view = shell.Get();
        if (view != nullptr && view->Object().ActiveSelf()) {
            return view;
        }
    }
    return nullptr;
}

void BattleWorld::HideShells() {
    for (const Ref<ProjectileView>& shell : _shells) {
        if (ProjectileView* view = shell.Get()) {
            view->Hide();
        }
    }
}

void BattleWorld::PresentEffect(const EffectEvent& e) {
    EffectPresented.Raise(e);
}

void BattleWorld::Play(const ResolveResult& result, const GameCommand& command, std::function<void()> onFinished) {
    // The replay runs on over later frames, so it gets its own copies and the caller's result and
    // command may go away after the call.
    Play(std::make_shared<const ResolveResult>(result), std::shared_ptr<const GameCommand>(command.Clone()),
         std::move(onFinished));
}

void BattleWorld::Play(std::shared_ptr<const ResolveResult> result, std::shared_ptr<const GameCommand> command,
                       std::function<void()> onFinished) {
    // With nothing to play the callback runs at once, before this call returns, and neither the
    // event nor the scale is touched.
    if (result == nullptr) {
        if (onFinished) {
            onFinished();
        }
        return;
    }
    if (command != nullptr) {
        // Raised before the player starts, and before the pointers dereferenced here are moved
        // away below.
        RaiseReplayStarting(*result, *command);
    } else {
        // Without a command there is nothing to announce, but the speed left by an earlier replay
        // must still be reset.
        ReplayScale = 1.0f;
    }
    if (_player != nullptr) {
        _player->Play(std::move(result), std::move(command), std::move(onFinished));
    }
}

void BattleWorld::RaiseReplayStarting(const ResolveResult& result, const GameCommand& command) {
    // Reset before the event, not after, so that a listener can set a speed for this replay
    // without having it overwritten.
    ReplayScale = 1.0f;
    ReplayStarting.Raise(result, command);
}

void BattleWorld::Skip() {
    if (_player != nullptr) {
        _player->Skip();
    }
}

bool BattleWorld::IsPlaying() const {
    return _player != nullptr && _player->IsPlaying();
}

float BattleWorld::ReplayTick() const {
    return _player != nullptr ? _player->FlightTick() : -1.0f;
}

void BattleWorld::ShowForecast(const EnvForecastView* view) {
    // A null view is remembered too. From the first call on, RefreshForecast shows what was passed
    // here, even if that is nothing, and no longer derives a forecast from the state.
    _uiForecast = view != nullptr ? std::make_unique<EnvForecastView>(*view) : nullptr;
    _forecastFromUi = true;
    // During a replay the view is only stored; the next RefreshForecast, for instance through
    // SnapEnvironment, draws it.
    if (!IsPlaying()) {
        DrawForecast(_uiForecast.get());
    }
}

void BattleWorld::DrawForecast(const EnvForecastView* view) {
    if (ForecastView* forecast = Forecast()) {
        TerrainView* terrain = Terrain();
        forecast->Show(view, terrain != nullptr ? &terrain->Grid() : nullptr, &_layout, &_bounds);
    }
    if (EnvView* env = Env()) {
        if (SeaView* sea = env->Sea()) {
            // No view, or a view without a next sea level, removes the ghost sea.
            sea->SetGhost(view != nullptr ? view->NextSeaLevel() : std::nullopt);
        }
    }
}

void BattleWorld::RefreshForecast(const BattleState& state) {
    if (_forecastFromUi) {
        DrawForecast(_uiForecast.get());
        return;
    }
    // An ended battle has nothing left to forecast, so the display is cleared in the same way as
    // without an environment.
    if (state.Env == nullptr || state.IsEnded()) {
        DrawForecast(nullptr);
        return;
    }
    // Made on first need and then refilled, so later refreshes reuse the same object.
    if (_stateForecast == nullptr) {
        _stateForecast = std::make_unique<EnvForecastView>();
    }
    _stateForecast->Fill(state);
    DrawForecast(_stateForecast.get());
}

void BattleWorld::SetFog(bool on) {
    if (WeatherView* weather = Weather()) {
        weather->SetFog(on);
    }
}

void BattleWorld::SetTeamColors(std::span<const Color> perSeat) {
    // The palette has to be set first, because the loop reads the colours back from it.
    TeamPalette::Set(perSeat);
    for (std::size_t i = 0; i < _tanks.size(); ++i) {
        if (TankView* view = _tanks[i].Get()) {
            view->SetTeamColor(TeamPalette::Seat(static_cast<int>(i)));
        }
    }
}

void BattleWorld::HighlightCells(std::span<const CellKey> cells, HighlightKind kind) {
    if (CellMarkers* markers = Markers()) {
        // Goes to the cell markers, not to the CellHighlighter that Highlights() returns.
        markers->Set(_layout, cells, kind);
    }
}

void BattleWorld::FocusSeat(int seat) {
    TankView* tank = Tank(seat);
    CameraRig* rig = Rig();
    // A tank that is not active in the scene leaves the camera's focus where it was.
    if (tank != nullptr && tank->Object().ActiveInScene() && rig != nullptr) {
        rig->SetFocus(tank->Center(), false);
    }
}

void BattleWorld::CameraInput(glm::vec2 orbit, float zoom) {
    CameraRig* rig = Rig();
    if (rig == nullptr) {
        return;
    }
    if (orbit.x != 0.0f || orbit.y != 0.0f) {
        rig->Orbit(orbit.x, orbit.y);
    }
    // Zoom is a factor, so 1 means no change. Zero and negative values are ignored rather than
    // passed to the rig.
    if (zoom > 0.0f && !Approximately(zoom, 1.0f)) {
        rig->Zoom(zoom);
    }
}

TerrainView* BattleWorld::Terrain() const {
    return As<TerrainView>(_terrain);
}
ImpactFx* BattleWorld::Fx() const {
    return As<ImpactFx>(_fx);
}
ParticleFx* BattleWorld::Particles() const {
    return As<ParticleFx>(_particles);
}
LineFx* BattleWorld::Lines() const {
    return As<LineFx>(_lines);
}
RingFx* BattleWorld::Rings() const {
    return As<RingFx>(_rings);
}
TidalWaveFx* BattleWorld::TidalWaves() const {
    return As<TidalWaveFx>(_tidalWaves);
}
CellMotionFx* BattleWorld::Motion() const {
    return As<CellMotionFx>(_motion);
}
AimPreview* BattleWorld::Aim() const {
    return As<AimPreview>(_aim);
}
CellHighlighter* BattleWorld::Highlights() const {
    return As<CellHighlighter>(_highlights);
}
CellMarkers* BattleWorld::Markers() const {
    return As<CellMarkers>(_markers);
}
OcclusionFader* BattleWorld::Fader() const {
    return As<OcclusionFader>(_fader);
}
EnvView* BattleWorld::Env() const {
    return As<EnvView>(_env);
}
WeatherView* BattleWorld::Weather() const {
    return As<WeatherView>(_weather);
}
ForecastView* BattleWorld::Forecast() const {
    return As<ForecastView>(_forecast);
}
// Unlike the children, the rig is handed in from outside, so it can be gone while the world still
// runs.
CameraRig* BattleWorld::Rig() const {
    return As<CameraRig>(_rig);
}
BattlefieldPip* BattleWorld::Pip() const {
    return As<BattlefieldPip>(_pip);
}

void BattleWorld::Update() {
    Feed->Prune();
}

void BattleWorld::LateUpdate() {
    // The tags are laid out through the rig's camera, so without a rig they stay as they were.
    if (CameraRig* rig = Rig(); rig != nullptr && Tags != nullptr) {
        Tags->Update(rig->Camera(), Tanks());
    }
}

void BattleWorld::OnDestroy() {
    // The playback's routines end with the world; the rig must not be left chasing a shell.
    if (_player != nullptr) {
        _player->Cancel();
    }
}

}  // namespace tarvik
