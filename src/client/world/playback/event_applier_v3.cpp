// The second-generation stage of the event applier: streams, statuses, mudslides, embers, local weather, disaster
// combinations, tidal waves, relocations, rain dampening, tumbles and the impacts of second-generation shells.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/env/weather_view.h"
#include "client/world/fx/combo_fx.h"
#include "client/world/fx/floating_text_feed.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/fx/line_fx.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/particle_style.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/fx/tidal_wave_fx.h"
#include "client/world/fx/weapon_fx.h"
#include "client/world/playback/event_applier.h"
#include "client/world/playback/event_applier_parts.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "client/world/weapons/weapon_presentation.h"
#include "core/contracts/action_resolved.h"
#include "core/env/state/env_name_tables.h"
#include "core/env/water/stream_system.h"
#include "core/rules/ruleset.h"
#include "core/terrain/overlay_cell.h"
#include "core/terrain/surface_query.h"
#include "host/math/random.h"

namespace tarvik {

using namespace EventApplierParts;

namespace {

constexpr Color StreamSpray{0.55f, 0.8f, 1.0f, 0.8f};
constexpr Color StatusOffColor{0.8f, 0.85f, 0.9f, 1.0f};
constexpr Color RainPowerColor{0.55f, 0.8f, 1.0f, 1.0f};
constexpr Color BuriedColor{0.95f, 0.75f, 0.5f, 1.0f};
constexpr Color StatusColor{0.85f, 0.8f, 1.0f, 1.0f};
constexpr Color LandslideText{0.85f, 0.6f, 0.35f, 1.0f};
constexpr Color RainOutText{0.6f, 0.85f, 1.0f, 1.0f};
constexpr Color SlideTextColor{0.75f, 0.85f, 1.0f, 1.0f};
constexpr Color ComboGlowColor{0.45f, 0.85f, 1.0f, 0.9f};
constexpr Color TetherColor{0.45f, 1.0f, 0.6f, 0.9f};
constexpr Color MudHeavy{0.36f, 0.26f, 0.16f, 0.9f};
constexpr Color MudSoft{0.45f, 0.36f, 0.26f, 0.45f};
constexpr Color MudFlowColor{0.38f, 0.27f, 0.16f, 0.9f};
constexpr Color SteamColor{0.92f, 0.94f, 0.97f, 0.55f};
constexpr Color DousedAsh{0.25f, 0.22f, 0.2f, 0.5f};
constexpr Color EmberColor{1.0f, 0.55f, 0.15f, 1.0f};
constexpr Color StormCloudColor{0.2f, 0.22f, 0.28f, 0.6f};
constexpr Color CurrentSpray{0.6f, 0.85f, 1.0f, 0.8f};
constexpr Color GustStreak{1.0f, 1.0f, 1.0f, 0.5f};
constexpr Color JamGreen{0.4f, 1.0f, 0.5f, 1.0f};
constexpr Color FloodDrops{0.72f, 0.93f, 1.0f, 0.95f};
/// Power of a tidal wave whose projectile had no stacked disaster, and its ceiling.
constexpr float WaveBasePower = 1.0f;
// The wave power is the square root of the stacked percentage divided by 100, so this ceiling is
// reached at 484 percent.
constexpr float WaveMaxPower = 2.2f;

}  // namespace

// Handles the event by its kind text. True means the event was dealt with here, even if a missing
// cell left nothing to draw. False is returned for unknown kinds and also for kinds where this
// stage only adds an extra, such as the mud on CellRemoved or the cloud on LightningStruck.
// Changing such a false to true would claim an event whose main effect is not drawn here.
bool EventApplier::ShowV3(const EffectEvent& e) {
    const std::string_view kind = KindOf(e);
    const std::string_view detail = DetailOf(e);
    const float h = Hex();
    EnvView* env = _w.Env();
    if (kind == "StreamDried") {
        if (e.Cell.has_value() && env != nullptr) {
            env->RemoveOverlay(*e.Cell);
        }
        return true;
    }
    if (kind == "StreamFormed") {
        if (e.Cell.has_value()) {
            if (env != nullptr) {
                // A negative Amount is raised to 0 before it is encoded into the overlay code.
                const int code = StreamSystem::Encode(std::max(e.Amount, 0), EventDetail::ParseInt(detail, 6));
                env->SetOverlay(*e.Cell, OverlayCell(OverlayKind::Stream, code, 0));
            }
            Burst(_w, ParticleStyle::Heavy, Bed(*e.Cell), 1.5f, 0.1f * h, 0.6f, StreamSpray, 6, 0.6f);
        }
        return true;
    }
    if (kind == "StatusApplied") {
        StatusFx(e);
        return true;
    }
    if (kind == "StatusExpired") {
        TankText(e.Seat, Loc::F("world.status_off", StatusLabel(detail)), StatusOffColor);
        return true;
    }
    if (kind == "EmberCast") {
        if (e.Cell.has_value() && e.ToCell.has_value()) {
            Embers(Center(*e.Cell), TopFace(*e.ToCell));
        }
        return true;
    }
    if (kind == "Mudslide") {
        if (e.Cell.has_value()) {
            MudFlow(e);
        }
        return true;
    }
    if (kind == "LocalWeatherAdded" || kind == "LocalWeatherMoved" || kind == "LocalWeatherEnded") {
        LocalWeather(e);
        return true;
    }
    if (kind == "DisasterInteraction") {
        if (e.Cell.has_value() && !detail.empty()) {
            Combo(e);
        }
        return true;
    }
    if (kind == "TankRelocated") {
        StartRelocate(e);
        return true;
    }
    if (kind == "TidalWave") {
        if (e.Cell.has_value() && e.ToCell.has_value()) {
            float power = WaveBasePower;
            // Combo stores this value when it handles a stacked disaster, so that event must be
            // shown before the wave of the same projectile. Without an entry the wave keeps the
            // base power.
            if (const auto found = _disasterPower.find(e.ProjectileId); found != _disasterPower.end()) {
                // Values under 100 count as 100, so a stack never weakens the wave. Through the
                // square root 100 gives 1.0, 225 gives 1.5, and 900 would give 3.0 but is clamped
                // to 2.2.
                const float share = static_cast<float>(std::max(found->second, 100)) / 100.0f;
                power = std::clamp(std::sqrt(share), WaveBasePower, WaveMaxPower);
            }
            if (TidalWaveFx* waves = _w.TidalWaves()) {
                waves->Play(*e.Cell, *e.ToCell, e.Amount - 1, power);
            }
        }
        return true;
    }
    if (kind == "RainDampened") {
        if (e.Cell.has_value()) {
            const glm::vec3 c = Center(*e.Cell);
            if (_w.Feed != nullptr) {
                _w.Feed->Add(c + Up * 0.6f, Loc::F("world.rain_power", e.Amount), RainPowerColor);
            }
            Steam(c, 8);
        }
        return true;
    }
    if (kind == "TankFell") {
        // A fall with a target cell is left unclaimed. Only a fall without one starts a tumble
        // here.
        if (e.ToCell.has_value()) {
            return false;
        }
        StartTumble(e);
        return true;
    }
    if (kind == "TankPushed") {
        if (detail == "hurl") {
            StartHurl(e);
            return true;
        }
        // The beam is an addition to the push, so the event still ends in false, unlike "hurl",
        // which takes over the whole motion.
        if (detail == "tether") {
            Tether(e);
        }
        return false;
    }
    if (kind == "TankSlid") {
        // A tornado throw replaces the slide and claims the event. Other causes only add their
        // text and particles through SlideCause and stay unclaimed.
        if (detail == "tornado") {
            StartTornadoThrow(e);
            return true;
        }
        SlideCause(e);
        return false;
    }
    if (kind == "CellRemoved") {
        if (e.Cell.has_value() && (detail == "gully" || detail == "mudslide" || detail == "digout")) {
            Mud(Center(*e.Cell), detail == "digout" ? 10 : 7);
        }
        return false;
    }
    if (kind == "LightningStruck") {
        if (e.Cell.has_value()) {
            StormCloud(TopFace(*e.Cell));
        }
        return false;
    }
    if (kind == "ProjectileEnded") {
        // Without a known last position there is no place for the impact, so nothing is drawn. A
        // projectile without a known weapon is passed on as an empty name.
        if (const std::optional<glm::vec3> at = LastPositionOf(e.ProjectileId)) {
            const std::optional<std::string_view> weapon = WeaponOf(e.ProjectileId);
            ShellImpactV3(weapon.value_or(std::string_view()), *at);
        }
        return false;
    }
    if (kind == "FireExtinguished") {
        const WeatherView* weather = _w.Weather();
        // Steam appears when the sky is not clear or when the detail names rain itself, so a fire
        // put out under a clear sky for another reason gets none. A missing weather view counts as
        // not cloudy.
        const bool cloudy = weather != nullptr && weather->Sky() != Sky::Clear;
        if (e.Cell.has_value() && (cloudy || detail == "rain")) {
            Doused(e);
        }
        return false;
    }
    return false;
}

// Shows a disaster combination in one of two ways. Named combinations get a text tag and their own
// effect or a plain glow, then return early. Only the stacked one records a power for a later
// TidalWave and shows its amount. The event must have a cell, which ShowV3 checks before the call.
void EventApplier::Combo(const EffectEvent& e) {
    const std::string detail(DetailOf(e));
    const float h = Hex();
    const glm::vec3 at = Center(*e.Cell);
    if (detail != StackedCombo) {
        std::string key = "world.combo_tag." + detail;
        // The tag text is preferred and the general combination text is the fallback: detail "x"
        // tries "world.combo_tag.x" first, then "world.combo.x".
        if (!Loc::Has(key)) {
            key = "world.combo." + detail;
        }
        if (_w.Feed != nullptr) {
            _w.Feed->Add(at + Up * (1.9f * h), Loc::T(key), ComboTagColor);
        }
        // The glow stands in only for combinations that ComboFx does not know. If it knows the
        // detail but there is no ComboFx for this world, neither is drawn.
        if (ComboFx::Has(detail)) {
            if (ComboFx* combo = ComboFx::Of(&_w)) {
                combo->Play(detail, GroundAt(*e.Cell), h);
            }
        } else {
            ComboGlow(at);
        }
        return;
    }
    // Negative projectile ids are not stored, so such a stack cannot strengthen a wave. A later
    // stack of the same projectile overwrites the earlier amount instead of adding to it.
    if (e.ProjectileId >= 0) {
        _disasterPower[e.ProjectileId] = e.Amount;
    }
    if (_w.Feed != nullptr) {
        _w.Feed->Add(at + Up * h, Loc::F("world.combo_tag.stacked_disaster", e.Amount), StackTagColor);
    }
    ComboGlow(at);
}

void EventApplier::ComboGlow(glm::vec3 at) {
    Burst(_w, ParticleStyle::Glow, at, 2.0f, 0.1f * Hex(), 0.7f, ComboGlowColor, 12, 0.5f);
}

// Searches the cell's column downwards from the cell to the lowest layer of the world bounds and
// returns the top face of the first solid layer. A cell at layer 5 over ground whose highest solid
// layer is 2 gives the top of layer 2. Without a terrain view or any solid layer it falls back to
// the centre of the cell itself.
glm::vec3 EventApplier::GroundAt(const CellKey& cell) const {
    if (const TerrainView* terrain = _w.Terrain()) {
        const std::optional<int32_t> layer =
            SurfaceQuery::FirstSolidAtOrBelow(terrain->Grid(), cell.Q, cell.R, cell.Layer, _w.Bounds().MinLayer);
        if (layer.has_value()) {
            return TopFace(CellKey(cell.Q, cell.R, *layer));
        }
    }
    return Center(cell);
}

// Maps the status names known here to localized text. An unlisted name is returned as it stands,
// so a new status shows its raw name until it gets a branch here.
std::string EventApplier::StatusLabel(std::string_view kind) {
    if (kind == "blind") {
        return Loc::T("status.blind.name");
    }
    if (kind == "smoke") {
        return Loc::T("status.smoke.name");
    }
    if (kind == "flash") {
        return Loc::T("status.flash.name");
    }
    if (kind == "electrified") {
        return Loc::T("status.electrified.name");
    }
    if (kind == "jam") {
        return Loc::T("status.jam.name");
    }
    if (kind == "buried") {
        return Loc::T("status.buried.name");
    }
    if (kind == "shaken") {
        return Loc::T("status.shaken.name");
    }
    return std::string(kind);
}

// Shows the status text first and the particles second. The text needs only the seat, so it is
// requested even when the tank has no view, while everything after the null check is centred on
// that view.
void EventApplier::StatusFx(const EffectEvent& e) {
    const std::string_view status = DetailOf(e);
    if (status == "buried") {
        // Buried text depends on the ruleset: a damage of zero or less selects the hint without a
        // number, otherwise the hint quotes the damage.
        const int damage = _w.Rules().BuriedFireDamage;
        TankText(e.Seat, damage <= 0 ? Loc::T("world.buried_hint") : Loc::F("world.buried_damage_hint", damage),
                 BuriedColor);
    } else {
        // The turn count shown is at least 1, so an Amount of 0 or less still reads as one turn.
        TankText(e.Seat, Loc::Plural("world.status_turns", std::max(e.Amount, 1), StatusLabel(status)), StatusColor);
    }
    TankView* tank = TankOf(e.Seat);
    if (tank == nullptr) {
        return;
    }
    const float h = Hex();
    const glm::vec3 c = tank->Center();
    if (status == "blind") {
        Burst(_w, ParticleStyle::Soft, c, 0.8f, 0.5f * h, 1.6f, {0.9f, 0.92f, 0.95f, 0.55f}, 8, 0.2f);
    } else if (status == "flash") {
        if (WeatherView* weather = _w.Weather()) {
            weather->Flash(0.5f);
        }
        Burst(_w, ParticleStyle::Glow, c, 3.0f, 0.1f * h, 0.4f, {1.0f, 1.0f, 0.85f, 1.0f}, 16, 0.5f);
    } else if (status == "jam") {
        Burst(_w, ParticleStyle::Glow, c, 1.5f, 0.05f * h, 0.7f, JamGreen, 12, 0.5f);
        Ring(_w, c, 0.1f, 1.2f * h, {0.4f, 1.0f, 0.5f, 0.8f}, 0.5f);
    } else if (status == "shaken") {
        tank->Shake(0.5f);
    } else if (status == "buried") {
        Mud(c + Up * 0.3f, 10);
    } else if (status == "electrified") {
        Burst(_w, ParticleStyle::Glow, c, 1.5f, 0.08f * h, 0.7f, {1.0f, 0.85f, 0.3f, 1.0f}, 12, 0.5f);
        Ring(_w, c, 0.1f, h, {1.0f, 0.85f, 0.3f, 0.85f}, 0.5f);
    } else {
        // Every status without its own branch ends here, including "smoke" and unknown names, and
        // gets a small grey puff.
        Burst(_w, ParticleStyle::Soft, c, 0.5f, 0.4f * h, 1.2f, {0.5f, 0.5f, 0.52f, 0.5f}, 5, 0.2f);
    }
}

// The detail text packs the id and the kind together, and the id links the added, moved and ended
// events of one weather. A negative id or a missing view at any step of the chain drops the event.
// ShowV3 sends only those three kinds, so the last branch can treat anything else as an addition.
void EventApplier::LocalWeather(const EffectEvent& e) {
    const auto [id, kind] = EventDetail::LocalWeatherIdKind(DetailOf(e));
    EnvView* env = _w.Env();
    EnvV3View* v3 = env != nullptr ? env->V3() : nullptr;
    LocalWeatherView* locals = v3 != nullptr ? v3->Locals() : nullptr;
    if (locals == nullptr || id < 0) {
        return;
    }
    const std::string_view event = KindOf(e);
    if (event == "LocalWeatherEnded") {
        locals->End(id);
    } else if (event == "LocalWeatherMoved") {
        if (e.ToCell.has_value()) {
            locals->Move(id, *e.ToCell);
        }
    } else if (e.Cell.has_value()) {
        locals->Add(id, kind, *e.Cell, e.Amount, -1, true);
        // Only a new tornado gets streaks and pulls the camera focus, to a point 1.5 hex sizes
        // above the cell's centre. Later moves leave the camera as it is.
        if (kind == "tornado") {
            const glm::vec3 c = Center(*e.Cell);
            Burst(_w, ParticleStyle::Streak, c, 6.0f, 0.05f, 0.6f, GustStreak, 14, 0.3f);
            if (CameraRig* rig = _w.Rig()) {
                rig->SetFocus(c + Up * (1.5f * Hex()), false);
            }
        }
    }
}

// Count sets only the heavy clods. The soft haze stays at 3 particles, so larger counts throw more
// mud without thickening the haze.
void EventApplier::Mud(glm::vec3 at, int count) {
    const float h = Hex();
    Burst(_w, ParticleStyle::Heavy, at, 1.6f, 0.12f * h, 0.8f, MudHeavy, count, 0.5f);
    Burst(_w, ParticleStyle::Soft, at, 0.6f, 0.35f * h, 1.0f, MudSoft, 3, 0.2f);
}

// Runs once for each Mudslide event. The stream of mud is drawn every time, while the text and the
// camera shake come once per action. The event must have a cell, since it is dereferenced without
// a check.
void EventApplier::MudFlow(const EffectEvent& e) {
    const glm::vec3 p = Center(*e.Cell);
    // Without a target cell the mud heads for a point 3 units straight down. Velocity is the
    // offset times 1.6, so that case gives 4.8 units downwards and a farther target gives faster
    // mud.
    const glm::vec3 target = e.ToCell.has_value() ? Center(*e.ToCell) : p + Down * 3.0f;
    Emit(_w, ParticleStyle::Heavy, p, (target - p) * 1.6f, 0.12f * Hex(), 0.9f, MudFlowColor, 10, 0.35f * Hex());
    // The action pointer marks the slide already announced, so a slide over many cells does not
    // stack texts and shakes. With no action the test is off and every call announces.
    if (_action != nullptr && _mudslideFor == _action) {
        return;
    }
    _mudslideFor = _action;
    if (_w.Feed != nullptr) {
        _w.Feed->Add(p + Up * 0.8f, Loc::T("popup.landslide"), LandslideText);
    }
    if (CameraRig* rig = _w.Rig()) {
        rig->Shake(0.05f, 0.4f);
    }
}

void EventApplier::Steam(glm::vec3 at, int count) {
    const float h = Hex();
    Emit(_w, ParticleStyle::Soft, at, Up * 0.9f, 0.35f * h, 1.3f, SteamColor, count, 0.4f * h);
}

// Each doused cell gets its own steam and ash, but the text appears once per action, by the same
// kind of pointer mark as in MudFlow and with its own field, so the two announcements do not
// suppress each other.
void EventApplier::Doused(const EffectEvent& e) {
    const glm::vec3 c = Center(*e.Cell);
    Steam(c, 10);
    Burst(_w, ParticleStyle::Soft, c, 0.4f, 0.3f * Hex(), 1.4f, DousedAsh, 3, 0.1f);
    if (_action != nullptr && _dousedFor == _action) {
        return;
    }
    _dousedFor = _action;
    if (_w.Feed != nullptr) {
        _w.Feed->Add(c + Up * 0.8f, Loc::T("popup.rain_out"), RainOutText);
    }
}

void EventApplier::Embers(glm::vec3 from, glm::vec3 to) {
    const float h = Hex();
    // Horizontal speed is set to cover the gap in 0.8, just inside the particle life of 0.9: a gap
    // of 4 along x gives a speed of 5. The upward speed is a fixed 3.2 and ignores any height
    // difference between the two points.
    const glm::vec3 velocity((to.x - from.x) / 0.8f, 3.2f, (to.z - from.z) / 0.8f);
    Emit(_w, ParticleStyle::Glow, from + Up * 0.3f, velocity, 0.07f * h, 0.9f, EmberColor, 6, 0.15f * h);
}

// Spawns the cloud at rest, 6 units above the given point. The height is fixed, while the puff
// size and the spread grow with the hex size. Lightning strikes and storm cloud shell impacts
// share it.
void EventApplier::StormCloud(glm::vec3 ground) {
    const float h = Hex();
    Emit(_w, ParticleStyle::Soft, ground + Up * 6.0f, glm::vec3(0.0f), 1.4f * h, 1.6f, StormCloudColor, 8, 1.2f * h);
}

void EventApplier::Tether(const EffectEvent& e) {
    TankView* tank = TankOf(e.Seat);
    LineFx* lines = _w.Lines();
    if (tank == nullptr || !e.ToCell.has_value() || lines == nullptr) {
        return;
    }
    const glm::vec3 t = TopFace(*e.ToCell) + Up * 0.3f;
    const glm::vec3 c = tank->Center();
    // The beam runs past the destination by one and a half times the distance from the tank, so it
    // ends at 2.5 times that distance. With the destination point 2 units away, the beam is 5
    // units long.
    lines->Beam(c, t + (t - c) * 1.5f, TetherColor, 0.05f * Hex(), 0.5f);
}

// Adds the reason for a slide without moving the tank. The text needs only the seat, so it comes
// before the view check. Particles start from the rest position, not from the centre that the
// status effects use.
void EventApplier::SlideCause(const EffectEvent& e) {
    const std::string_view detail = DetailOf(e);
    if (std::optional<std::string> text = SlideText(detail)) {
        TankText(e.Seat, std::move(*text), SlideTextColor);
    }
    TankView* tank = TankOf(e.Seat);
    if (tank == nullptr) {
        return;
    }
    const glm::vec3 r = tank->RestPosition();
    if (detail == "current") {
        Burst(_w, ParticleStyle::Heavy, r, 1.4f, 0.1f * Hex(), 0.6f, CurrentSpray, 8, 0.7f);
    } else if (detail == "mudslide" || detail == "quake") {
        Mud(r, 6);
    }
}

// An empty result means the cause has no text of its own, and SlideCause then shows none. It
// differs from StatusLabel, which returns unknown names unchanged.
std::optional<std::string> EventApplier::SlideText(std::string_view detail) {
    if (detail == "current") {
        return Loc::T("popup.swept");
    }
    if (detail == "mudslide") {
        return Loc::T("popup.slid");
    }
    if (detail == "quake") {
        return Loc::T("popup.quake_push");
    }
    return std::nullopt;
}

// Draws the impact look that the weapon's presentation row asks for. A weapon without a row is
// treated as ImpactLook::None and draws nothing, so an unknown name is harmless here. Most radii
// and sizes are multiplied by the hex size to keep their proportion to the board.
void EventApplier::ShellImpactV3(std::string_view weapon, glm::vec3 at) {
    BattleWorld& w = _w;
    const float h = Hex();
    const WeaponPresentation* row = WeaponPresentations::Find(weapon);
    switch (row != nullptr ? row->Fx.Impact : ImpactLook::None) {
        case ImpactLook::Warp:
            Ring(w, at, 0.1f, 1.5f * h, WarpColor, 0.4f);
            Burst(w, ParticleStyle::Glow, at, 2.5f, 0.08f * h, 0.5f, WarpColor, 14, 0.5f);
            break;
        case ImpactLook::Lift:
            Burst(w, ParticleStyle::Heavy, at, 1.5f, 0.1f * h, 0.6f, {0.55f, 0.52f, 0.5f, 0.9f}, 8, 0.5f);
            break;
        case ImpactLook::Rain:
            Ring(w, at, 0.1f * h, 3.0f * h, {0.5f, 0.8f, 1.0f, 0.8f}, 0.7f);
            Burst(w, ParticleStyle::Soft, at, 2.0f, 0.7f * h, 1.5f, {0.35f, 0.45f, 0.6f, 0.7f}, 18, 1.0f);
            break;
        case ImpactLook::Flash:
            // The weather view is optional: without it the screen flash is skipped, and the burst
            // below still plays.
            if (WeatherView* weather = w.Weather()) {
                weather->Flash(0.9f);
            }
            Burst(w, ParticleStyle::Glow, at, 5.0f, 0.2f * h, 0.35f, {1.0f, 1.0f, 0.9f, 1.0f}, 24, 0.5f);
            break;
        case ImpactLook::TornNet:
            _fx->NetTorn(at);
            break;
        case ImpactLook::Dust:
            Burst(w, ParticleStyle::Soft, at, 1.2f, 0.8f * h, 1.6f, {0.55f, 0.42f, 0.28f, 0.5f}, 10, 0.2f);
            break;
        case ImpactLook::StormCloud:
            StormCloud(at);
            break;
        case ImpactLook::Twister:
            Ring(w, at, 0.2f * h, 3.0f * h, {0.75f, 0.9f, 1.0f, 0.75f}, 0.8f);
            Burst(w, ParticleStyle::Streak, at, 8.0f, 0.09f * h, 0.8f, {0.85f, 0.95f, 1.0f, 0.8f}, 28, 0.5f);
            break;
        case ImpactLook::Hurl:
            Burst(w, ParticleStyle::Streak, at, 6.0f, 0.05f, 0.5f, {1.0f, 1.0f, 1.0f, 0.5f}, 12, 0.3f);
            break;
        case ImpactLook::Jam:
            Ring(w, at, 0.1f, 4.0f * h, {0.4f, 1.0f, 0.5f, 0.7f}, 0.6f);
            Burst(w, ParticleStyle::Glow, at, 3.0f, 0.05f * h, 0.6f, JamGreen, 18, 0.5f);
            break;
        case ImpactLook::Smoke:
            Burst(w, ParticleStyle::Soft, at, 1.6f, 0.9f * h, 2.0f, {0.42f, 0.42f, 0.44f, 0.55f}, 16, 0.2f);
            break;
        case ImpactLook::Quake:
            if (RingFx* rings = w.Rings()) {
                rings->Disc(at, 0.1f, 5.0f * h, {0.8f, 0.55f, 0.3f, 0.6f}, 0.8f);
            }
            Burst(w, ParticleStyle::Heavy, at, 3.5f, 0.16f * h, 1.1f, {0.5f, 0.38f, 0.25f, 0.9f}, 28, 0.8f);
            break;
        case ImpactLook::Flood:
            if (RingFx* rings = w.Rings()) {
                rings->Disc(at, 0.1f * h, 4.0f * h, {0.25f, 0.7f, 1.0f, 0.65f}, 1.0f);
            }
            // The ring is raised by 0.06 so that it does not lie in the same plane as the disc
            // drawn at the impact point.
            Ring(w, at + Up * 0.06f, 0.2f * h, 4.5f * h, {0.7f, 0.95f, 1.0f, 0.85f}, 1.2f);
            Burst(w, ParticleStyle::Heavy, at, 4.0f, 0.16f * h, 1.2f, {0.6f, 0.88f, 1.0f, 0.95f}, 40, 0.8f);
            FloodPlume(at, h);
            break;
        case ImpactLook::Fog:
            Burst(w, ParticleStyle::Soft, at, 1.8f, 0.9f * h, 2.0f, {0.92f, 0.94f, 0.97f, 0.5f}, 16, 0.1f);
            break;
        case ImpactLook::None:
            break;
    }
}

// Throws up single drops with random start, speed and life, 12 at low effect quality and 24
// otherwise. Each drop is its own Emit call with a count of 1 and no spread, so all variation
// comes from the random values drawn here.
void EventApplier::FloodPlume(glm::vec3 at, float hex) {
    const int drops = FxQuality::Level() == FxQualityLevel::Low ? 12 : 24;
    for (int i = 0; i < drops; ++i) {
        const glm::vec2 c = Random::InsideUnitCircle();
        const float a = 0.35f * hex * c.x;
        const float b = 0.35f * hex * c.y;
        const float v = Random::Range(2.8f, 4.6f);
        const float life = Random::Range(0.8f, 1.15f);
        const glm::vec3 from(at.x + a, at.y + 0.12f * hex, at.z + b);
        // Sideways speed is twice the start offset, so the plume opens outwards: a drop from the
        // centre goes straight up. With a hex size of 1, a drop starting 0.35 along x moves
        // outwards at 0.7.
        Emit(_w, ParticleStyle::Heavy, from, glm::vec3(2.0f * a, v, 2.0f * b), 0.2f * hex, life, FloodDrops, 1, 0.0f);
    }
}

// Gives the scene point at the bottom of the cell's column section, where TopFace would give the
// upper side. StreamFormed uses it so that the spray rises from the bed of the stream.
glm::vec3 EventApplier::Bed(const CellKey& cell) const {
    const HexLayout& layout = _w.Layout();
    return WorldSpace::ToScene(layout.ColumnPoint(cell.Q, cell.R, layout.CellBottomY(cell.Layer)));
}

// Item stage.

}  // namespace tarvik
