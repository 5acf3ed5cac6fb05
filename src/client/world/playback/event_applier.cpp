/*
 * Turns the effect events of a resolved action into changes of the battle scene. Apply either
 * holds an event back, when its tank is falling and the kind has to wait, or shows it and then
 * presents it through the battle world. Showing passes the event along a chain of handlers, the
 * last being the shot and terrain branch here, which drives the terrain, tank, weapon and particle
 * views. Reset must load the action and its traces first, since held events, weapon lookups and
 * dirt rain depend on them. EndMotion lets the held events of a seat go once its fall is over.
 */
#include "client/world/playback/event_applier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "client/ui/loc/loc.h"
#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/fx/cell_motion_fx.h"
#include "client/world/fx/damage_popper.h"
#include "client/world/fx/floating_text_feed.h"
#include "client/world/fx/impact_fx.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/particle_style.h"
#include "client/world/fx/projectile_view.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/fx/weapon_fx.h"
#include "client/world/playback/event_applier_parts.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/material_palette.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/contracts/action_resolved.h"
#include "core/hex/hex_coord.h"
#include "core/rules/ruleset.h"
#include "host/math/random.h"

namespace tarvik {

using namespace EventApplierParts;

namespace {

// These kinds hurt, move or remove a tank. Shown during a fall they would act on a tank that is
// still on its way down.
constexpr std::array<std::string_view, 9> HeldKinds{"TankDamaged", "TankEliminated", "TankFell",
                                                    "TankPushed",  "TankSlid",       "TankBlown",
                                                    "Glided",      "TankTeleported", "TankRelocated"};

constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color DamageColor{1.0f, 0.35f, 0.3f, 1.0f};
constexpr Color ChainColor{0.85f, 0.6f, 1.0f, 1.0f};
constexpr Color KnockOutColor{1.0f, 0.8f, 0.2f, 1.0f};
constexpr Color TransmuteFlash{0.7f, 0.85f, 1.0f, 1.0f};
constexpr Color PuffColor{0.7f, 0.7f, 0.7f, 0.4f};
constexpr Color WreckSmoke{0.2f, 0.2f, 0.2f, 0.6f};
constexpr Color DirtRainColor{0.55f, 0.37f, 0.2f, 0.95f};
constexpr Color MidGrey{0.5f, 0.5f, 0.5f, 1.0f};
constexpr float TextLift = 0.5f;

// Maps 0 to 255 onto 0 to 1 and scales all four channels, alpha included: a factor of 0.9 makes
// the colour both darker and more transparent.
Color Channels(Color32 c, float k) {
    return {c.R / 255.0f * k, c.G / 255.0f * k, c.B / 255.0f * k, c.A / 255.0f * k};
}

std::string Minus(int amount) {
    return "-" + std::to_string(amount);
}

}  // namespace

EventApplier::EventApplier(BattleWorld& world) : _w(world), _fx(std::make_unique<WeaponFx>(world)) {}

// Defined where WeaponFx is a complete type, which the unique pointer needs in order to destroy
// it.
EventApplier::~EventApplier() = default;

// Traces are copied, so the caller's span may go away afterwards. Held events can point into the
// action being replaced, so their lists are emptied along with it; the per-seat entries themselves
// stay for reuse.
void EventApplier::Reset(std::shared_ptr<const ActionResolved> action, std::span<const ProjectileTrace> traces) {
    _action = std::move(action);
    _traces.assign(traces.begin(), traces.end());
    _falling.clear();
    _airbrake.clear();
    _disasterPower.clear();
    _grown = 0;
    _waterShown = false;
    for (HeldList& held : _deferred) {
        held.Events.clear();
    }
}

void EventApplier::Reset() {
    Reset(nullptr, {});
}

bool EventApplier::HeldWhileFalling(std::string_view kind) {
    return std::find(HeldKinds.begin(), HeldKinds.end(), kind) != HeldKinds.end();
}

void EventApplier::Apply(const EffectEvent& e) {
    if (_falling.contains(e.Seat) && HeldWhileFalling(KindOf(e))) {
        Defer(e);
        return;
    }
    // The scene changes first, so whatever PresentEffect reaches finds the event's showing already
    // begun. A held event gets neither step until it is released.
    Show(e);
    _w.PresentEffect(e);
}

void EventApplier::Defer(const EffectEvent& e) {
    // Keeps a copy together with a pointer to the original in the action. The copy serves events
    // that are not part of the action and may not live long enough.
    Held held{e, InAction(e)};
    for (HeldList& list : _deferred) {
        if (list.Seat == e.Seat) {
            list.Events.push_back(std::move(held));
            return;
        }
    }
    _deferred.push_back({e.Seat, {}});
    _deferred.back().Events.push_back(std::move(held));
}

// Matches by address, not by content, because two events of an action may be equal in every field.
// Returns null for an event from elsewhere, or when no action is loaded.
const EffectEvent* EventApplier::InAction(const EffectEvent& e) const {
    if (_action == nullptr) {
        return nullptr;
    }
    for (const EffectEvent& listed : _action->OrderedEffects) {
        if (&listed == &e) {
            return &listed;
        }
    }
    return nullptr;
}

void EventApplier::EndMotion(int seat) {
    // The seat has to leave the falling set before the release, or Apply would hold the same
    // events again.
    _falling.erase(seat);
    ReleaseDeferred(seat);
}

void EventApplier::ReleaseDeferred(int seat) {
    for (HeldList& list : _deferred) {
        if (list.Seat != seat || list.Events.empty()) {
            continue;
        }
        // Applying may hold events of this seat again, into this very list, or reach a handler that resets the
        // applier: walk a copy, and keep the action whose events it points at.
        const std::shared_ptr<const ActionResolved> action = _action;
        const std::vector<Held> released = std::move(list.Events);
        list.Events.clear();
        for (const Held& held : released) {
            // Passing the original keeps the event's identity: if it is held again, InAction still
            // finds it, and it is presented under the same address.
            Apply(held.Original != nullptr ? *held.Original : held.Event);
        }
        // Defer keeps one list per seat, so no other can match. Going on would also be wrong
        // because Apply may have added a list to the container being walked.
        return;
    }
}

// Presents without showing, for a playback whose views are set by other means. Events come out
// seat by seat, in the order in which the seats first held one. The lists stay filled, so a second
// call would present them again; Reset empties them.
void EventApplier::PresentHeld() {
    // Publishing may reach handlers that apply or reset; walk a copy.
    const std::shared_ptr<const ActionResolved> action = _action;
    std::vector<Held> all;
    for (const HeldList& list : _deferred) {
        all.insert(all.end(), list.Events.begin(), list.Events.end());
    }
    for (const Held& held : all) {
        _w.PresentEffect(held.Original != nullptr ? *held.Original : held.Event);
    }
}

void EventApplier::Show(const EffectEvent& e) {
    // The first handler that returns true claims the event and the rest are not asked. ShowOwn
    // comes last and its result is dropped: a kind that nobody knows shows nothing, but Apply
    // still presents it.
    if (ShowV3(e) || ShowEnv(e) || ShowItem(e)) {
        return;
    }
    ShowOwn(e);
}

// Motions.

void EventApplier::StartFall(const EffectEvent& e) {
    // Without motions attached, this request and the seven below do nothing, and the event only
    // gets presented.
    if (_motions != nullptr) {
        _motions->StartFall(e);
    }
}

void EventApplier::StartGlide(const EffectEvent& e) {
    if (_motions != nullptr) {
        _motions->StartGlide(e);
    }
}

void EventApplier::StartSlide(const EffectEvent& e, bool gust) {
    if (_motions != nullptr) {
        _motions->StartSlide(e, gust);
    }
}

void EventApplier::StartTeleport(const EffectEvent& e) {
    if (_motions != nullptr) {
        _motions->StartTeleport(e);
    }
}

void EventApplier::StartTumble(const EffectEvent& e) {
    if (_motions != nullptr) {
        _motions->StartTumble(e);
    }
}

void EventApplier::StartRelocate(const EffectEvent& e) {
    if (_motions != nullptr) {
        _motions->StartRelocate(e);
    }
}

void EventApplier::StartHurl(const EffectEvent& e) {
    if (_motions != nullptr) {
        _motions->StartHurl(e);
    }
}

void EventApplier::StartTornadoThrow(const EffectEvent& e) {
    if (_motions != nullptr) {
        _motions->StartTornadoThrow(e);
    }
}

// Shared operations.

TankView* EventApplier::TankOf(int seat) const {
    return _w.Tank(seat);
}

void EventApplier::TankText(int seat, std::string text, Color colour) {
    TankView* tank = TankOf(seat);
    // The text is placed from the tank's current centre, so it is dropped when the seat has no
    // tank or the world has no feed.
    if (tank == nullptr || _w.Feed == nullptr) {
        return;
    }
    _w.Feed->Add(tank->Center() + Up * TextLift, std::move(text), colour);
}

glm::vec3 EventApplier::Center(const CellKey& cell) const {
    return WorldSpace::CellCenter(_w.Layout(), cell);
}

glm::vec3 EventApplier::TopFace(const CellKey& cell) const {
    return WorldSpace::TopFace(_w.Layout(), cell);
}

float EventApplier::Hex() const {
    return WorldSpace::HexRadius(_w.Layout());
}

Color EventApplier::SideColorAt(const CellKey& cell) const {
    const TerrainView* terrain = _w.Terrain();
    const std::optional<TerrainCell> found =
        terrain != nullptr ? terrain->Grid().TryGet(cell) : std::optional<TerrainCell>();
    if (!found.has_value()) {
        return MidGrey;
    }
    return Channels(MaterialPalette::SideColor(found->MaterialId.Name()), 1.0f);
}

void EventApplier::Transform(const CellKey& cell, std::optional<std::string_view> material, int durability,
                             Color flash) {
    if (!material.has_value() || material->empty()) {
        return;
    }
    TerrainView* terrain = _w.Terrain();
    // A name no terrain material has (a storm rod's ">rod") would draw as an unknown material: the cell keeps
    // what it is and only glows. A drawable material the ruleset's catalogue lacks is still set.
    if (terrain != nullptr && MaterialPalette::Slice(*material) >= 0) {
        const std::optional<TerrainCell> old = terrain->Grid().TryGet(cell);
        const int objectId = old.has_value() ? old->ObjectId : 0;
        // Zero durability asks for the catalogue's value: amount 0 with a material of durability 3
        // sets 3, amount 2 sets 2. A material the catalogue lacks keeps 0. The cell's object id is
        // carried over.
        if (durability == 0) {
            const MaterialDef* def = _w.Rules().Materials->TryGet(*material);
            durability = def != nullptr ? def->Durability : 0;
        }
        terrain->SetCell(cell, *material, durability, objectId);
    }
    Burst(_w, ParticleStyle::Glow, Center(cell), 1.2f, 0.12f, 0.5f, flash, 6, 0.5f);
}

void EventApplier::MoveCell(const EffectEvent& e, bool roll, float seconds) {
    if (!e.Cell.has_value() || !e.ToCell.has_value()) {
        return;
    }
    std::string material;
    int durability = 1;
    int objectId = 0;
    TerrainView* terrain = _w.Terrain();
    // The grid is read before the cell is emptied below, since the moving piece takes its
    // material, durability and object from there.
    const std::optional<TerrainCell> found =
        terrain != nullptr ? terrain->Grid().TryGet(*e.Cell) : std::optional<TerrainCell>();
    if (found.has_value()) {
        material = found->MaterialId.Name();
        durability = found->Durability;
        objectId = found->ObjectId;
    } else {
        material = DetailOf(e);
    }
    // The material comes from the grid, else from the event's detail, else from this default, so
    // the motion never starts with an empty name.
    if (material.empty()) {
        material = roll ? "rock" : "soil";
    }
    if (terrain != nullptr) {
        terrain->SetCell(*e.Cell, std::nullopt, 0, 0);
    }
    if (EnvView* env = _w.Env()) {
        env->TerrainChanged(*e.Cell);
    }
    if (CellMotionFx* motion = _w.Motion()) {
        motion->Move(*e.Cell, *e.ToCell, material, durability, objectId, roll, seconds, false);
    }
}

const ProjectileTrace* EventApplier::TraceOf(int projectileId) const {
    for (const ProjectileTrace& trace : _traces) {
        if (trace.ProjectileId == projectileId) {
            return &trace;
        }
    }
    return nullptr;
}

// An id without a trace falls back to the first trace, so an event with projectile -1 still gets
// the weapon of the shot. There is no weapon when there are no traces or the chosen one names
// none. The view points into the stored traces and ends with the next Reset.
std::optional<std::string_view> EventApplier::WeaponOf(int projectileId) const {
    const ProjectileTrace* trace = TraceOf(projectileId);
    if (trace == nullptr) {
        if (_traces.empty()) {
            return std::nullopt;
        }
        trace = &_traces.front();
    }
    if (!trace->WeaponId.has_value()) {
        return std::nullopt;
    }
    return std::string_view(*trace->WeaponId);
}

// Gives the shell's last sampled point in scene space. Unlike WeaponOf it has no fallback: an
// unknown id, or one without samples, gives none.
std::optional<glm::vec3> EventApplier::LastPositionOf(int projectileId) const {
    for (const ProjectileTrace& trace : _traces) {
        if (trace.ProjectileId == projectileId && !trace.Samples.empty()) {
            const TrajectorySample& last = trace.Samples.back();
            return WorldSpace::ToScene(last.X, last.Y, last.Z);
        }
    }
    return std::nullopt;
}

// The step between the last two samples, not normalised, so its length depends on the shell's
// speed. With fewer than two samples it is the zero vector, which a receiver must not divide by
// its length.
glm::vec3 EventApplier::LastDirectionOf(int projectileId) const {
    for (const ProjectileTrace& trace : _traces) {
        if (trace.ProjectileId == projectileId && trace.Samples.size() >= 2) {
            const TrajectorySample& last = trace.Samples[trace.Samples.size() - 1];
            const TrajectorySample& before = trace.Samples[trace.Samples.size() - 2];
            return WorldSpace::ToScene(last.X, last.Y, last.Z) - WorldSpace::ToScene(before.X, before.Y, before.Z);
        }
    }
    return glm::vec3(0.0f);
}

// The applier's own stage: shot and terrain events.

bool EventApplier::ShowOwn(const EffectEvent& e) {
    // True means the kind is known, not that something was drawn: an Exploded event without a cell
    // shows nothing, yet still returns true.
    const std::string_view kind = KindOf(e);
    const std::string_view detail = DetailOf(e);
    WeaponFx& weapons = *_fx;
    if (kind == "Split") {
        if (const std::optional<glm::vec3> at = LastPositionOf(e.ProjectileId)) {
            weapons.Split(*at, WeaponOf(e.ProjectileId).value_or(""), LastDirectionOf(e.ProjectileId));
        }
    } else if (kind == "TurnPassed") {
        TankText(e.Seat, Loc::T("world.turn_passed"), White);
    } else if (kind == "Surrendered") {
        TankText(e.Seat, Loc::T("hud.surrender"), White);
    } else if (kind == "CellTransmuted") {
        if (e.Cell.has_value()) {
            Transform(*e.Cell, detail, e.Amount, TransmuteFlash);
        }
    } else if (kind == "TankEliminated") {
        Eliminate(e.Seat, detail);
    } else if (kind == "Rolled") {
        if (e.Cell.has_value()) {
            weapons.Bounced(*e.Cell, false);
        }
    } else if (kind == "CavityPrimed") {
        if (e.Cell.has_value()) {
            weapons.DeepChargePrimed(*e.Cell);
        }
    } else if (kind == "CellRemoved") {
        RemoveCell(e);
    } else if (kind == "HomingLocked") {
        weapons.HomingLocked(TankOf(e.Seat));
    } else if (kind == "TankDamaged") {
        // The floating number is left out while the popper is active; the shake and the
        // environment effect follow either way.
        if (!DamagePopper::Active) {
            TankText(e.Seat, Minus(e.Amount), DamageColor);
        }
        if (TankView* tank = TankOf(e.Seat)) {
            tank->Shake(0.35f);
            EnvironmentDamageFx(e, *tank);
        }
    } else if (kind == "Exploded") {
        if (e.Cell.has_value()) {
            weapons.Exploded(*e.Cell, e.Amount, e.Detail, WeaponOf(e.ProjectileId).value_or(""));
        }
    } else if (kind == "CellDamaged") {
        if (e.Cell.has_value()) {
            if (TerrainView* terrain = _w.Terrain()) {
                terrain->DamageCell(*e.Cell, e.Amount);
            }
        }
    } else if (kind == "Bounced") {
        if (e.Cell.has_value()) {
            weapons.Bounced(*e.Cell, detail == "water");
        }
    } else if (kind == "BeamSegment") {
        if (e.Cell.has_value() && e.ToCell.has_value()) {
            weapons.Beam(*e.Cell, *e.ToCell, WeaponOf(e.ProjectileId));
        }
    } else if (kind == "TankFell") {
        if (e.ToCell.has_value()) {
            StartFall(e);
        }
    } else if (kind == "CellAdded") {
        if (e.Cell.has_value()) {
            AddCell(e);
        }
    } else if (kind == "Chained") {
        if (e.Cell.has_value()) {
            // The event's own cell stands in for a missing target cell.
            weapons.Chained(*e.Cell, TankOf(e.Seat), e.ToCell.value_or(*e.Cell));
        }
        if (e.Amount > 0) {
            TankText(e.Seat, Minus(e.Amount), ChainColor);
        }
    } else if (kind == "ProjectileEnded") {
        if (const std::optional<glm::vec3> at = LastPositionOf(e.ProjectileId)) {
            Burst(_w, ParticleStyle::Soft, *at, 0.5f, 0.2f, 0.6f, PuffColor, 3, 0.5f);
        }
    } else if (kind == "Tunneled") {
        if (e.ToCell.has_value()) {
            weapons.Tunneled(*e.ToCell);
        }
    } else if (kind == "CellMoved") {
        MoveCell(e, false, 0.3f);
    } else if (kind == "Fired") {
        weapons.Fired(TankOf(e.Seat), WeaponOf(e.ProjectileId).value_or(""));
    } else {
        return false;
    }
    return true;
}

void EventApplier::RemoveCell(const EffectEvent& e) {
    if (!e.Cell.has_value()) {
        return;
    }
    const std::string_view detail = DetailOf(e);
    if (e.ProjectileId >= 0) {
        const Ruleset& rules = _w.Rules();
        const std::optional<std::string_view> weapon = WeaponOf(e.ProjectileId);
        // The event's detail, a switch of the ruleset and the weapon must all agree. A cell
        // drilled under rules without three-cell shells leaves the shell's view unmarked.
        const bool drilled = detail == "drilled" && rules.ThreeCellShells && weapon == "drill";
        const bool burrowed = detail == "tunneled" && rules.MoleBurrows && weapon == "mole";
        // The id comes from the server: only a shell the pool already holds is marked, the pool never grows here.
        const std::span<ProjectileView* const> shells = _w.Shells();
        // The signed id is compared by value with the unsigned size, and the check above has ruled
        // out negative ids. With four shells, id 4 is skipped.
        if ((drilled || burrowed) && std::cmp_less(e.ProjectileId, shells.size()) &&
            shells[e.ProjectileId] != nullptr) {
            shells[e.ProjectileId]->MarkBurrowing();
        }
    }
    // The colour is looked up before the cell is emptied; afterwards its material is gone and the
    // debris would turn grey.
    const Color colour = SideColorAt(*e.Cell);
    if (TerrainView* terrain = _w.Terrain()) {
        terrain->SetCell(*e.Cell, std::nullopt, 0, 0);
    }
    if (EnvView* env = _w.Env()) {
        env->TerrainChanged(*e.Cell);
    }
    if (ImpactFx* fx = _w.Fx()) {
        fx->Debris(Center(*e.Cell), colour, detail == "drilled" ? 3 : 5, 3.2f);
    }
}

// The event must have a cell, which ShowOwn checks. The new cell either drops from above as dirt
// rain, when DirtRainStart gives a layer, or grows in place. A material missing from the catalogue
// gets durability 1.
void EventApplier::AddCell(const EffectEvent& e) {
    const CellKey cell = *e.Cell;
    const std::string material = DetailOf(e).empty() ? std::string("soil") : std::string(DetailOf(e));
    const MaterialCatalog& catalogue = *_w.Rules().Materials;
    const int durability = catalogue.Contains(material) ? catalogue.Get(material).Durability : 1;
    const float h = Hex();
    if (const std::optional<int> start = DirtRainStart(e)) {
        // The drop starts 4 to 9 layers above the target: for a cell on layer 3, a start of 20
        // becomes 12 and a start of 5 becomes 7.
        const CellKey from(cell.Q, cell.R, std::clamp(*start, cell.Layer + 4, cell.Layer + 9));
        if (CellMotionFx* motion = _w.Motion()) {
            // A higher start takes longer: 4 layers last 1.01 seconds and 9 layers 1.21.
            const float seconds = static_cast<float>(from.Layer - cell.Layer) * 0.04f + 0.85f;
            motion->Move(from, cell, material, durability, 0, false, seconds, true);
        }
        const glm::vec3 top = Center(from);
        // Five specks fall along with the cell, scattered over a disc of 0.4 hex radii around the
        // starting point.
        for (int i = 0; i < 5; ++i) {
            const glm::vec2 c = Random::InsideUnitCircle();
            const float r = Random::Range(2.0f, 3.0f);
            const glm::vec3 at(top.x + c.x * 0.4f * h, top.y, top.z + c.y * 0.4f * h);
            Emit(_w, ParticleStyle::Heavy, at, Down * r, 0.18f * h, 0.8f, DirtRainColor, 1, 0.0f);
        }
    } else {
        Burst(_w, ParticleStyle::Soft, Center(cell), 0.6f, 0.25f, 0.6f,
              Channels(MaterialPalette::SideColor(material), 0.9f), 2, 0.5f);
        CellMotionFx* motion = _w.Motion();
        // Growing cells start 0.03 seconds apart, so the third one waits 0.06. The count runs over
        // the whole action until Reset; past the limit, or without a motion view, the cell is set
        // at once.
        if (_grown < MaxGrown && motion != nullptr) {
            motion->Grow(cell, material, durability, static_cast<float>(_grown) * 0.03f, 0.22f);
            _grown += 1;
        } else if (TerrainView* terrain = _w.Terrain()) {
            terrain->SetCell(cell, material, durability, 0);
        }
    }
    if (EnvView* env = _w.Env()) {
        env->TerrainChanged(cell);
    }
}

// Finds the layer from which a new cell rains down, or none for a cell that simply grows. Outside
// the world stage the source is a dirtburst shell; in the world stage it is a dirt cloud that ends
// in the same tick.
std::optional<int> EventApplier::DirtRainStart(const EffectEvent& e) const {
    const CellKey cell = *e.Cell;
    const bool world = StageOf(e) == EffectStages::World;
    if (!world && e.ProjectileId >= 0 && WeaponOf(e.ProjectileId) == "dirtburst") {
        // Without a sampled position the start is the lowest one AddCell's clamp allows.
        int start = cell.Layer + 4;
        if (const std::optional<glm::vec3> last = LastPositionOf(e.ProjectileId)) {
            // Turns scene height into a layer index by rounding down: height 6.3 with layers of
            // 0.5 gives 12.
            start = static_cast<int>(std::floor(last->y / WorldSpace::LayerHeight(_w.Layout())));
        }
        return start;
    }
    const EnvView* env = _w.Env();
    const EnvV3View* v3 = env != nullptr ? env->V3() : nullptr;
    const LocalWeatherView* locals = v3 != nullptr ? v3->Locals() : nullptr;
    if (!world || e.ProjectileId >= 0 || _action == nullptr || locals == nullptr) {
        return std::nullopt;
    }
    // The ended cloud is named only by its detail, as in "7:dirtcloud", so its centre and radius
    // come from the weather view, which must still list the item at this point.
    for (const EffectEvent& other : _action->OrderedEffects) {
        if (StageOf(other) != StageOf(e) || other.Tick != e.Tick || KindOf(other) != "LocalWeatherEnded" ||
            !DetailOf(other).ends_with(":dirtcloud")) {
            continue;
        }
        for (const std::shared_ptr<LocalWeatherView::Item>& item : locals->Items()) {
            // The cloud has to reach the cell: radius 2 covers a cell two hexes away, but not
            // three. With overlapping clouds the first match decides.
            if (std::to_string(item->Id) + ":dirtcloud" == DetailOf(other) &&
                item->Radius >= HexCoord::Distance(item->Center.Q, item->Center.R, cell.Q, cell.R)) {
                return item->Center.Layer;
            }
        }
    }
    return std::nullopt;
}

void EventApplier::Eliminate(int seat, std::string_view reason) {
    TankView* tank = TankOf(seat);
    if (tank == nullptr) {
        return;
    }
    tank->SetAlive(false);
    // A tank that fell out of the field disappears; for other reasons the wreck stays in view.
    // Both get the smoke below.
    if (reason == "fell_out" || reason == "no_landing") {
        tank->SetVisible(false);
        TankText(seat, Loc::T("world.fell_out"), KnockOutColor);
    } else {
        TankText(seat, Loc::T("hud.ko"), KnockOutColor);
    }
    Burst(_w, ParticleStyle::Soft, tank->Center(), 1.0f, 0.5f, 1.8f, WreckSmoke, 8, 0.5f);
}

namespace EventApplierParts {

// This helper and the two below look up their view on each call and do nothing when the world has
// none, so event handlers can call them without a check.
void Burst(BattleWorld& w, ParticleStyle style, glm::vec3 at, float speed, float size, float life, Color colour,
           int count, float upBias) {
    if (ParticleFx* particles = w.Particles()) {
        particles->Burst(style, at, speed, size, life, colour, count, upBias);
    }
}

void Emit(BattleWorld& w, ParticleStyle style, glm::vec3 at, glm::vec3 velocity, float size, float life, Color colour,
          int count, float spread) {
    if (ParticleFx* particles = w.Particles()) {
        particles->Emit(style, at, velocity, size, life, colour, count, spread);
    }
}

void Ring(BattleWorld& w, glm::vec3 at, float from, float to, Color colour, float life) {
    if (RingFx* rings = w.Rings()) {
        rings->Ring(at, from, to, colour, life, 1.0f, nullptr);
    }
}

}  // namespace EventApplierParts

}  // namespace tarvik
