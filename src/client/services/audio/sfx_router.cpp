/*
 * Turns the events of a replayed battle action into sound effects, music cues and ambience calls.
 * Attach subscribes to a world and builds the weapon-to-family table; OnReplayStarting then
 * records what the later events need, such as traces, weapon, seat and cell materials, and resets
 * the once-per-action flags. Each presented event passes through OnEffect to RouteEvent, which
 * picks a sound and a place for it. Moving cells make no sound of their own there: they are
 * counted, and Update turns the count into the level of one grain loop, so it has to run once per
 * frame.
 */
#include "client/services/audio/sfx_router.h"

#include <algorithm>

#include "client/services/audio/ambience_director.h"
#include "client/services/audio/loop_voice.h"
#include "client/services/audio/music_director.h"
#include "client/services/audio/sfx_director.h"
#include "client/services/audio/sfx_id.h"
#include "client/services/audio/sfx_routes.h"
#include "client/services/feel/feel_director.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/fx/cell_motion_fx.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/game_command.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"
#include "host/math/random.h"

namespace tarvik {
namespace {

// Cells sliding in one frame that make the grain loop full.
constexpr float GrainFullCells = 12.0f;
// Grain level lost per second once cells stop moving.
constexpr float GrainFade = 1.5f;
constexpr float GrainRate = 4.0f;

// An event without a kind matches nothing.
bool KindIs(const EffectEvent& e, std::string_view kind) {
    return e.Kind.has_value() && *e.Kind == kind;
}

bool DetailIs(const EffectEvent& e, std::string_view detail) {
    return e.Detail.has_value() && *e.Detail == detail;
}

bool WorldStage(const EffectEvent& e) {
    return e.Stage.has_value() && *e.Stage == EffectStages::World;
}

}  // namespace

SfxRouter::SfxRouter(SfxDirector& sfx, MusicDirector& music, AmbienceDirector& amb, LoopVoice& grain)
    : _sfx(sfx), _music(music), _amb(amb), _grain(grain) {}

SfxRouter::~SfxRouter() {
    Detach();
}

// The cast holds because Attach is the only place that stores a non-null reference, and it takes a
// BattleWorld.
BattleWorld* SfxRouter::World() const {
    return static_cast<BattleWorld*>(_world.Get());
}

// Attaching the current world again changes nothing, so subscriptions are never doubled; null only
// detaches.
void SfxRouter::Attach(BattleWorld* world) {
    const Ref<Behaviour> wanted(world);
    if (wanted == _world) {
        return;
    }
    Detach();
    if (world == nullptr) {
        return;
    }
    _world = wanted;
    _effectSub = world->EffectPresented.Subscribe([this](const EffectEvent& e) { OnEffect(&e); });
    _replaySub = world->ReplayStarting.Subscribe(
        [this](const ResolveResult& result, const GameCommand& command) { OnReplayStarting(&result, &command); });
    // The motion effects are looked up once, here; a world without them simply gives no landing
    // sounds.
    if (CellMotionFx* motion = world->Motion()) {
        _dirtSub = motion->DirtLanded.Subscribe([this](CellKey cell) { OnDirtLanded(cell); });
    }
    // Weapon ids missing from this table, or all of them when there are no rules, fall back to
    // "blast" in FamilyOf.
    _families.clear();
    const std::shared_ptr<const Ruleset>& rules = world->RulesPtr();
    if (rules == nullptr || rules->Weapons == nullptr) {
        return;
    }
    for (const std::shared_ptr<WeaponDef>& weapon : rules->Weapons->All()) {
        if (weapon != nullptr && weapon->WeaponId.has_value()) {
            _families.insert_or_assign(*weapon->WeaponId, weapon->Family);
        }
    }
}

// Drops the per-action data along with the subscriptions, so traces and materials of one world are
// not applied to the next, and silences the grain loop, which would otherwise have no source.
void SfxRouter::Detach() {
    // The tokens outlive a destroyed world, so resetting them is always safe.
    _effectSub.Reset();
    _replaySub.Reset();
    _dirtSub.Reset();
    _world = Ref<Behaviour>();
    _traceList.clear();
    _hasTraces = false;
    _actionWeapon.reset();
    _materials.clear();
    _grain.Silence();
}

// Prepares the state for one action before its events arrive. Everything is overwritten or
// cleared, even when the result is null, so nothing leaks from the action before.
void SfxRouter::OnReplayStarting(const ResolveResult* result, const GameCommand* command) {
    _hasTraces = result != nullptr;
    if (result != nullptr) {
        // The traces are copied because events look them up after this callback has returned.
        _traceList.assign(result->Trajectories.begin(), result->Trajectories.end());
    } else {
        _traceList.clear();
    }
    // Commands other than a shot leave the weapon unset, until a Fired event below names one.
    const auto* fire = dynamic_cast<const FireCommand*>(command);
    _actionWeapon = fire != nullptr ? fire->WeaponId : std::nullopt;
    const ActionResolved* action = result != nullptr ? result->Event.get() : nullptr;
    _actionSeat = action != nullptr ? action->Seat : -1;
    _kills = 0;
    _keelSound = false;
    _waveSound = false;
    _materials.clear();

    const BattleWorld* world = World();
    const TerrainView* terrain = world != nullptr ? world->Terrain() : nullptr;
    if (action == nullptr || terrain == nullptr) {
        return;
    }
    // The grid is read before playback applies the action, so it still shows the cells as they were; the first
    // event of a cell decides its material.
    for (const EffectEvent& e : action->OrderedEffects) {
        // This stands before the cell checks because a Fired event counts even without a cell. If
        // several name a weapon, the last one wins.
        if (KindIs(e, "Fired") && e.Detail.has_value() && !e.Detail->empty()) {
            _actionWeapon = e.Detail;
        }
        if (!e.Cell.has_value() || _materials.contains(*e.Cell)) {
            continue;
        }
        // Move events carry the material in their detail, while removed and damaged cells have to
        // be looked up in the grid. A cell the grid does not hold stays unrecorded, so a later
        // event may still decide it.
        if (KindIs(e, "CellMoved") || KindIs(e, "GranularMoved")) {
            _materials.emplace(*e.Cell, SfxRoutes::Material(e.Detail));
        } else if (KindIs(e, "CellRemoved") || KindIs(e, "CellDamaged")) {
            if (const std::optional<TerrainCell> cell = terrain->Grid().TryGet(*e.Cell)) {
                _materials.emplace(*e.Cell, SfxRoutes::Material(cell->MaterialId.Name()));
            }
        }
    }
}

// World events go to the ambience and then on to the ordinary routing as well, so one event can
// cause both.
void SfxRouter::OnEffect(const EffectEvent* e) {
    if (e == nullptr || World() == nullptr) {
        return;
    }
    if (WorldStage(*e) || KindIs(*e, "LightningStruck") || KindIs(*e, "QuakeStruck")) {
        _amb.OnWorldEvent(*e, CellPos(e->Cell));
    }
    RouteEvent(*e);
}

// Kinds that need extra state or several sounds are handled first and return. What is left,
// including most CellAdded events, falls through to the table lookup in SfxRoutes::Simple.
void SfxRouter::RouteEvent(const EffectEvent& e) {
    const std::string_view kind = e.Kind.has_value() ? std::string_view(*e.Kind) : std::string_view();
    if (kind == "GranularMoved" || kind == "CellMoved") {
        ++_movedThisFrame;
        return;
    }
    if (kind == "TankEliminated") {
        OnEliminated(e);
        return;
    }
    if (kind == "TankDamaged") {
        const FeelDirector* feel = FeelDirector::Current();
        // The landing cue counts only if the feel director is bound to this same world; the flag
        // lets the route table take it into account.
        const bool hasLandingCue = feel != nullptr && feel->World() != nullptr && feel->World() == World();
        const SfxId id = SfxRoutes::TankDamage(e.Detail, hasLandingCue);
        const glm::vec3 at = TankPos(e.Seat, e.Cell);
        if (id != SfxRoutes::None) {
            // Damage of 35 gives intensity 3.5; 10 or less gives 1.
            const float intensity = std::max(1.0f, static_cast<float>(e.Amount) / 10.0f);
            _sfx.Play(id, at, intensity, 1.0f, id == SfxId::FireIgnite ? 0.45f : 1.0f, 0.0f);
        }
        // A direct hit adds its thump even when the table returned no sound for the damage.
        if (DetailIs(e, "direct") && e.Amount > 0) {
            _sfx.Play(SfxId::Thwump, at, 1.0f, 1.1f, 0.55f, 0.0f);
        }
        return;
    }
    if (kind == "Exploded") {
        std::optional<std::string> weaponId;
        // FamilyOf also fills weaponId, which the rumble check below reads, so it has to run
        // first.
        const std::string family = FamilyOf(e.ProjectileId, weaponId);
        const glm::vec3 at = CellPos(e.Cell);
        _sfx.Play(SfxRoutes::Impact(e.Amount, family, e.Detail), at, 1.0f, 1.0f, 1.0f, 0.0f);
        // The flag limits the extra rumble to the first matching explosion of an action, however
        // many projectiles burst.
        if (!_keelSound && SfxRoutes::Rumbles(weaponId)) {
            _keelSound = true;
            _sfx.Play(SfxId::MatRock, at, 1.0f, 0.72f, 0.8f, 0.0f);
            _sfx.Play(SfxId::Thwump, at, 1.0f, 0.8f, 0.7f, 0.0f);
        }
        _music.AddImpactFallback(e.Amount);
        return;
    }
    if (kind == "TidalWave") {
        // A wave may report many events, but only the first in an action is heard.
        if (!_waveSound) {
            _waveSound = true;
            const glm::vec3 at = CellPos(e.Cell);
            _sfx.Play(SfxId::ImpactSplash, at, 1.0f, 0.75f, 0.8f, 0.0f);
            _sfx.Play(SfxId::Thwump, at, 1.0f, 0.75f, 0.55f, 0.0f);
        }
        return;
    }
    if (kind == "CellRemoved" || kind == "CellDamaged" || kind == "CellBurnedOut") {
        // Burned-out cells are not recorded by OnReplayStarting, so they use the material of an
        // earlier event on that cell, or earth.
        _sfx.Play(MaterialAt(e.Cell), CellPos(e.Cell), 1.0f, 1.0f, kind == "CellDamaged" ? 0.6f : 1.0f, 0.0f);
        return;
    }
    if (kind == "TankFell") {
        const float pitch = Random::Range(0.94f, 1.06f);
        _sfx.Play(SfxId::FallScream, TankPos(e.Seat, e.Cell), 1.0f, pitch, 1.0f, 0.0f);
        return;
    }
    if (kind == "CellAdded" && e.Cell.has_value()) {
        const CellMotionFx* motion = World()->Motion();
        // Falling dirt is announced when it lands.
        if (motion != nullptr && motion->IsFallingDirt(*e.Cell)) {
            return;
        }
    }
    if (kind == "Fired") {
        std::optional<std::string> weaponId;
        const std::string family = FamilyOf(e.ProjectileId, weaponId);
        _sfx.Play(SfxRoutes::Launch(family), TankPos(e.Seat, e.Cell), 1.0f, 1.0f, 1.0f, 0.0f);
        if (weaponId.has_value() && SfxRoutes::IsHeavy(*weaponId)) {
            _sfx.Play2D(SfxId::HeavyWarn, 1.0f, 1.0f, 0.0f);
        }
        return;
    }
    const SfxId id = SfxRoutes::Simple(kind, e.Detail);
    if (id == SfxRoutes::None) {
        return;
    }
    glm::vec3 at(0.0f);
    // A projectile that ended outside any cell is placed at the last sample of its trace; with no
    // trace there is no place for it, and it stays silent.
    if (kind == "ProjectileEnded" && !e.Cell.has_value()) {
        if (!TryEndPosition(e.ProjectileId, _hasTraces ? &_traceList : nullptr, at)) {
            return;
        }
    } else if (e.Seat >= 0 && SfxRoutes::AtTank(kind)) {
        at = TankPos(e.Seat, e.Cell);
    } else {
        at = CellPos(e.Cell);
    }
    const float gain = kind == "Bounced" && DetailIs(e, "water") ? 0.45f : 1.0f;
    _sfx.Play(id, at, 1.0f, 1.0f, gain, 0.0f);
}

void SfxRouter::OnEliminated(const EffectEvent& e) {
    const SfxId id = SfxRoutes::IsVoidElimination(e.Detail) ? SfxId::VoidRecede : SfxId::TankExplode;
    _sfx.Play(id, TankPos(e.Seat, e.Cell), 1.0f, 1.0f, 1.0f, 0.0f);
    const bool self = e.Seat == _actionSeat && !WorldStage(e);
    // The count is passed before it is raised, so three eliminations in one action report 0, 1 and
    // 2. A death caused at the world stage never counts as a self kill.
    _music.OnKill(self, _kills);
    ++_kills;
}

void SfxRouter::OnDirtLanded(CellKey cell) {
    _sfx.Play(SfxId::MatEarth, CellPos(cell), 1.0f, 0.9f, 0.85f, 0.0f);
}

// The level jumps up at once but fades slowly, which keeps the loop from flickering between
// frames. With 6 cells moved the target is 6 / 12 = 0.5 and the pitch 0.9 + 0.3 * 0.5 = 1.05;
// fading from there to silence takes a third of a second.
void SfxRouter::Update(float dt, float sfxBus) {
    const float target = std::clamp(static_cast<float>(_movedThisFrame) / GrainFullCells, 0.0f, 1.0f);
    // The count has to restart here, or the level would never fall.
    _movedThisFrame = 0;
    if (target > _grainLevel) {
        _grainLevel = target;
    } else {
        _grainLevel = std::max(0.0f, _grainLevel - GrainFade * dt);
    }
    _grain.Rate = GrainRate;
    _grain.Target = _grainLevel;
    _grain.Pitch = 0.9f + 0.3f * _grainLevel;
    const BattleWorld* world = World();
    if (const CameraRig* rig = world != nullptr ? world->Rig() : nullptr) {
        _grain.MoveTo(rig->Focus());
    }
    _grain.Update(dt, sfxBus);
}

std::string SfxRouter::FamilyOf(int projectileId, std::optional<std::string>& weaponId) const {
    weaponId = WeaponFor(projectileId, _actionWeapon, _hasTraces ? &_traceList : nullptr);
    if (!weaponId.has_value()) {
        return "blast";
    }
    const auto found = _families.find(*weaponId);
    return found != _families.end() ? found->second : std::string("blast");
}

// The weapon in the projectile's own trace goes before the action's weapon. A negative id means no
// projectile, so it yields no weapon at all, even if the action has one.
std::optional<std::string> SfxRouter::WeaponFor(int projectileId, const std::optional<std::string>& actionWeapon,
                                                const std::vector<ProjectileTrace>* traces) {
    if (projectileId < 0) {
        return std::nullopt;
    }
    if (traces == nullptr) {
        return actionWeapon;
    }
    for (const ProjectileTrace& trace : *traces) {
        if (trace.ProjectileId == projectileId && trace.WeaponId.has_value() && !trace.WeaponId->empty()) {
            return trace.WeaponId;
        }
    }
    return actionWeapon;
}

// On failure the position is left at the origin, so callers must check the result before using it.
bool SfxRouter::TryEndPosition(int projectileId, const std::vector<ProjectileTrace>* traces, glm::vec3& position) {
    position = glm::vec3(0.0f);
    if (traces == nullptr) {
        return false;
    }
    for (const ProjectileTrace& trace : *traces) {
        if (trace.ProjectileId == projectileId && !trace.Samples.empty()) {
            position = WorldSpace::ToScene(trace.Samples.back().Position());
            return true;
        }
    }
    return false;
}

// The camera's focus point stands in for the listener; without a rig it is the origin.
glm::vec3 SfxRouter::ListenerPos() const {
    const BattleWorld* world = World();
    const CameraRig* rig = world != nullptr ? world->Rig() : nullptr;
    return rig != nullptr ? rig->Focus() : glm::vec3(0.0f);
}

// An event without a cell is placed at the listener rather than at a far-off origin.
glm::vec3 SfxRouter::CellPos(const std::optional<CellKey>& c) const {
    const BattleWorld* world = World();
    if (!c.has_value() || world == nullptr) {
        return ListenerPos();
    }
    return WorldSpace::CellCenter(world->Layout(), *c);
}

// Prefers the tank's present centre, then the event's cell, then the listener.
glm::vec3 SfxRouter::TankPos(int seat, const std::optional<CellKey>& fallback) const {
    const BattleWorld* world = World();
    if (const TankView* tank = world != nullptr ? world->Tank(seat) : nullptr) {
        return tank->Center();
    }
    return CellPos(fallback);
}

// Cells with no recorded material sound like earth.
SfxId SfxRouter::MaterialAt(const std::optional<CellKey>& c) const {
    if (!c.has_value()) {
        return SfxId::MatEarth;
    }
    const auto found = _materials.find(*c);
    return found != _materials.end() ? found->second : SfxId::MatEarth;
}

}  // namespace tarvik
