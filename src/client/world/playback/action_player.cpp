/*
 * Plays one resolved action back over time, then puts the world into the state the action ended
 * in. Play stores the result and starts the Run coroutine, which cuts the effects into action and
 * world segments, animates a move or a shot, and plays the remaining segments with pauses. The
 * normal end and Skip both go through Complete, which stops the routines, snaps the world to the
 * result and calls back; Cancel drops the playback with neither. A set _current marks a playback
 * in progress.
 */
#include "client/world/playback/action_player.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string_view>

#include <glm/geometric.hpp>

#include "client/world/camera/camera_rig.h"
#include "client/world/env/env_view.h"
#include "client/world/fx/cell_motion_fx.h"
#include "client/world/fx/projectile_view.h"
#include "client/world/fx/tidal_wave_fx.h"
#include "client/world/fx/weapon_fx.h"
#include "client/world/playback/env_playback_director.h"
#include "client/world/playback/event_applier.h"
#include "client/world/playback/finale_focus.h"
#include "client/world/playback/tank_motions.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/game_command.h"
#include "core/rules/ruleset.h"
#include "host/app/time.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

constexpr float HopRise = 0.18f;
// Compared with a squared length: hops shorter than 0.01 horizontally have no usable heading and
// keep the current yaw.
constexpr float MinTurnSquared = 1e-4f;
constexpr float MinFinaleStepSquared = 1e-8f;

std::string_view KindOf(const EffectEvent& e) {
    return e.Kind.has_value() ? std::string_view(*e.Kind) : std::string_view();
}

// The size test has to come first: for a shorter text the subtraction would wrap around and substr
// would throw.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

glm::vec3 SampleAt(const TrajectorySample& s) {
    return WorldSpace::ToScene(s.X, s.Y, s.Z);
}

}  // namespace

// The motions and the environment director both take the applier by reference, so it has to be
// constructed before them; the applier then gets its pointer back to the motions.
ActionPlayer::ActionPlayer(BattleWorld& world)
    : _w(&world),
      _applier(std::make_unique<EventApplier>(world)),
      _motions(std::make_unique<TankMotions>(*_applier)),
      _env(std::make_unique<EnvPlaybackDirector>(world, *_applier)) {
    _applier->SetMotions(_motions.get());
}

ActionPlayer::~ActionPlayer() {
    // Motions keep a pointer to the applier's starter; unhook them before either goes.
    _applier->SetMotions(nullptr);
}

void ActionPlayer::Play(std::shared_ptr<const ResolveResult> result, std::shared_ptr<const GameCommand> command,
                        std::function<void()> onFinished) {
    // A playback still running is completed, not dropped: its end state is applied and its
    // callback runs before the new result is stored.
    if (_current != nullptr) {
        Complete();
    }
    // Nothing is started for a null result, and onFinished is not called for it.
    if (result == nullptr) {
        return;
    }
    _current = result;
    _onFinished = std::move(onFinished);
    _applier->Reset(result->Event, result->Trajectories);
    // A world whose object is inactive (or going) runs no routines: end the playback at once rather than never.
    if (!_w->Object().ActiveInScene() || _w->Destroyed()) {
        Complete();
        return;
    }
    // The coroutine takes shared ownership of both objects, because its segments hold raw pointers
    // into the result's effects while it is suspended.
    _w->StartRoutine(Run(std::move(result), std::move(command)));
}

void ActionPlayer::Skip() {
    if (_current != nullptr) {
        Complete();
    }
}

void ActionPlayer::Cancel() {
    _w->StopAllRoutines();
    _current.reset();
    _onFinished = nullptr;
    _flightTick = -1.0f;
    if (CameraRig* rig = _w->Rig()) {
        rig->EndProjectileView();
    }
    _applier->Reset();
}

// Cuts the effects into runs of neighbours with the same stage, in their given order: action,
// action, world, action makes three segments. An effect without a stage counts as action.
void ActionPlayer::Split(const std::deque<EffectEvent>& effects) {
    _segmentCount = 0;
    for (const EffectEvent& e : effects) {
        bool world = e.Stage.has_value() && *e.Stage == EffectStages::World;
        if (_segmentCount == 0 || _segmentIsWorld[static_cast<std::size_t>(_segmentCount - 1)] != world) {
            // The vectors keep segments from earlier playbacks to reuse their storage, so just the
            // first _segmentCount entries are valid; read that count, not the vectors' size.
            if (static_cast<std::size_t>(_segmentCount) < _segments.size()) {
                _segments[static_cast<std::size_t>(_segmentCount)].clear();
                _segmentIsWorld[static_cast<std::size_t>(_segmentCount)] = world;
            } else {
                _segments.emplace_back();
                _segmentIsWorld.push_back(world);
            }
            ++_segmentCount;
        }
        _segments[static_cast<std::size_t>(_segmentCount - 1)].push_back(&e);
    }
}

// Extra seconds to linger on a disaster that a shot set off. A tidal wave returns 2 wherever it
// stands in the list, so a quake or tornado is merely remembered until the whole list has been
// searched.
float ActionPlayer::DisasterImpactHold(std::span<const EffectEvent* const> events) {
    bool quakeOrTornado = false;
    for (const EffectEvent* e : events) {
        std::string_view kind = KindOf(*e);
        if (kind == "TidalWave") {
            return 2.0f;
        }
        if (kind == "QuakeStruck" ||
            (kind == "LocalWeatherAdded" && e->Detail.has_value() && EndsWith(*e->Detail, ":tornado"))) {
            quakeOrTornado = true;
        }
    }
    return quakeOrTornado ? 1.0f : 0.0f;
}

Routine ActionPlayer::Run(std::shared_ptr<const ResolveResult> r, std::shared_ptr<const GameCommand> command) {
    // Stands in for the effects of a result without an event; Split then yields no segments.
    static const std::deque<EffectEvent> noEffects;
    Split(r->Event != nullptr ? r->Event->OrderedEffects : noEffects);
    // Just a leading segment outside the world stage counts as the action. If world effects come
    // first, the action is empty and the loop below plays everything.
    bool hasAction = _segmentCount > 0 && !_segmentIsWorld[0];
    EventList action = hasAction ? EventList(_segments[0]) : EventList();
    const GameCommand* cmd = command.get();
    bool isFire = cmd != nullptr && cmd->Type() == CommandType::Fire;
    if (cmd != nullptr && cmd->Type() == CommandType::Move) {
        co_await MoveSteps(r, action);
    } else if (isFire) {
        co_await Flight(r, command, action);
    } else {
        // Other commands have no animation of their own: their effects are applied in one go.
        for (const EffectEvent* e : action) {
            _applier->Apply(*e);
        }
    }
    // Lets falling tanks and moving cells come to rest before the world's own effects begin.
    co_await Settle();
    float hold = isFire ? DisasterImpactHold(action) : 0.0f;
    if (hold > 0.0f) {
        co_await Wait::Seconds(hold);
    }
    const EnvironmentRules* envRules = _w->Rules().Environment.get();
    // Starts at 1 when segment 0 has already been played as the action, so that its effects aren't
    // applied twice.
    for (int i = hasAction ? 1 : 0; i < _segmentCount; ++i) {
        EventList segment(_segments[static_cast<std::size_t>(i)]);
        if (_segmentIsWorld[static_cast<std::size_t>(i)]) {
            co_await _env->Play(segment, envRules);
        } else {
            co_await TimedSteps(r, segment);
        }
        co_await Settle();
    }
    // A shot that ends the battle holds for the longer of the two times, so the last picture stays
    // up at least as long as usual.
    bool endingShot = isFire && r->State != nullptr && r->State->IsEnded();
    const float lastHold = endingShot ? std::max(HoldSeconds, EndingShotHoldSeconds) : HoldSeconds;
    co_await Wait::Seconds(lastHold);
    // Must stay last: Complete stops the world's routines, and this is one of them.
    Complete();
}

Routine ActionPlayer::MoveSteps(std::shared_ptr<const ResolveResult> r, EventList events) {
    (void)r;  // keeps the events alive
    for (const EffectEvent* e : events) {
        // Other effects, and moves lacking either cell, have no path to animate and are applied at
        // once.
        if (KindOf(*e) != "Moved" || !e->Cell.has_value() || !e->ToCell.has_value()) {
            _applier->Apply(*e);
            continue;
        }
        Ref<TankView> tank = _w->Tank(e->Seat);
        if (!tank) {
            continue;
        }
        glm::vec3 a = WorldSpace::TopFace(_w->Layout(), *e->Cell);
        glm::vec3 b = WorldSpace::TopFace(_w->Layout(), *e->ToCell);
        float dx = b.x - a.x;
        float dz = b.z - a.z;
        if (dx * dx + dz * dz > MinTurnSquared) {
            // With dx first, yaw 0 points along +z and a step along +x gives 90 degrees.
            tank->SetBodyYaw(std::atan2(dx, dz) * 180.0f / std::numbers::pi_v<float>);
        }
        if (CameraRig* rig = _w->Rig()) {
            rig->SetFocus(b, false);
        }
        float t = 0.0f;
        // The reference is tested again after each suspended frame, since the tank view can be
        // destroyed in the meantime.
        while (tank) {
            float u = std::clamp(t / HopSeconds, 0.0f, 1.0f);
            // A straight line plus half a sine wave: no rise at either end, and the full HopRise
            // at u = 0.5.
            tank->Place(a + (b - a) * u + glm::vec3(0.0f, HopRise * std::sin(std::numbers::pi_v<float> * u), 0.0f));
            co_await Wait::NextFrame();
            t += Time::Delta();
            if (t >= HopSeconds) {
                break;
            }
        }
        // The loop leaves before drawing u = 1, so the tank is set exactly on the target cell
        // here.
        if (TankView* view = tank.Get()) {
            view->Place(b);
        }
        _w->PresentEffect(*e);
    }
}

Routine ActionPlayer::Flight(std::shared_ptr<const ResolveResult> r, std::shared_ptr<const GameCommand> command,
                             EventList events) {
    // Valid because Run calls this solely for a non-null command whose type is Fire.
    const auto& fire = static_cast<const FireCommand&>(*command);
    if (TankView* tank = _w->Tank(fire.Seat)) {
        // The command carries tenths: a Yaw10 of 455 aims at 45.5.
        tank->SetAim(static_cast<float>(fire.Yaw10) / 10.0f, static_cast<float>(fire.Pitch10) / 10.0f);
        co_await Wait::Seconds(AimSeconds);
    }
    const std::vector<ProjectileTrace>& traces = r->Trajectories;
    int lastTick = 0;
    for (const ProjectileTrace& trace : traces) {
        lastTick = std::max(lastTick, trace.EndTick);
    }
    // Effects may carry ticks beyond the last shell's end, so the flight has to last until both
    // are covered.
    for (const EffectEvent* e : events) {
        lastTick = std::max(lastTick, e->Tick);
    }
    float ticksPerSecond = 1.0f / static_cast<float>(_w->Rules().TickSeconds);
    // Shortens long flights but never slows short ones: a flight that would take twice
    // MaxFlightSeconds runs at speed 2, one that would take half of it stays at 1. ReplayScale and
    // hit stops act on top of this.
    float speed = std::max(1.0f, static_cast<float>(lastTick) / (ticksPerSecond * MaxFlightSeconds));
    std::vector<int> cursors(traces.size(), 0);
    std::vector<bool> ended(traces.size(), false);
    float tick = 0.0f;
    std::size_t next = 0;
    bool first = true;
    while (true) {
        // The first pass shows tick 0 without advancing. During a hit stop the tick stands still;
        // the stop is measured on the unscaled clock, so slowed game time doesn't prolong it.
        if (!first && !(static_cast<float>(Time::UnscaledNow()) < _w->HitStopUntil)) {
            tick =
                std::min(static_cast<float>(lastTick), tick + Time::Delta() * ticksPerSecond * speed * _w->ReplayScale);
        }
        first = false;
        _flightTick = tick;
        // Relies on the events being in tick order: the cursor waits at the first one still to
        // come, and whatever follows it waits too.
        while (next < events.size() && static_cast<float>(events[next]->Tick) <= tick) {
            _applier->Apply(*events[next]);
            ++next;
        }
        // The feel director's finale kill cam chases the last lethal shot.
        int finaleProjectile = -1;
        int finaleSeat = -1;
        // Looked up after this frame's effects are applied, so a finale they set off is already
        // followed in the same frame.
        if (const FinaleFocus* feel = _w->Object().Get<FinaleFocus>()) {
            finaleProjectile = feel->FinaleProjectileId();
            finaleSeat = feel->FinaleTargetSeat();
        }
        bool projectileView = false;
        std::optional<glm::vec3> lead =
            UpdateShells(traces, cursors, ended, tick, finaleProjectile, finaleSeat, projectileView);
        CameraRig* rig = _w->Rig();
        if (rig != nullptr && !projectileView) {
            rig->EndProjectileView();
        }
        if (rig != nullptr && lead.has_value()) {
            rig->Follow(*lead);
        }
        // Tested after UpdateShells, so shells that land on the last tick are still hidden and
        // reported as ended before the flight returns.
        if (tick >= static_cast<float>(lastTick) && next >= events.size()) {
            _flightTick = -1.0f;
            if (rig != nullptr) {
                rig->EndProjectileView();
            }
            _w->HideShells();
            co_return;
        }
        co_await Wait::NextFrame();
    }
}

// Moves one shell view per trace and returns the point for the camera to follow, or none when
// nothing is in flight. The cursors and ended flags carry over between frames, with one entry per
// trace.
std::optional<glm::vec3> ActionPlayer::UpdateShells(const std::vector<ProjectileTrace>& traces,
                                                    std::vector<int>& cursors, std::vector<bool>& ended, float tick,
                                                    int finaleProjectile, int finaleSeat, bool& projectileView) {
    projectileView = false;
    std::optional<glm::vec3> lead;
    float hexRadius = WorldSpace::HexRadius(_w->Layout());
    for (std::size_t i = 0; i < traces.size(); ++i) {
        const ProjectileTrace& trace = traces[i];
        ProjectileView& view = _w->Shell(static_cast<int>(i));
        // The end tick is excluded: a shell with ticks 10 to 20 is shown at 10 and gone at 20.
        bool inFlight = static_cast<float>(trace.StartTick) <= tick && tick < static_cast<float>(trace.EndTick) &&
                        !trace.Samples.empty();
        if (!inFlight) {
            if (view.Object().ActiveSelf()) {
                view.Hide();
            }
            // The flag makes the end report happen once per trace. A shell whose whole flight
            // falls between two frames is never shown but still reported.
            if (!ended[i] && tick >= static_cast<float>(trace.EndTick) && !trace.Samples.empty()) {
                ended[i] = true;
                _applier->Weapons().ShellEnded(&trace, SampleAt(trace.Last()));
            }
            continue;
        }
        int& cursor = cursors[i];
        int sampleCount = static_cast<int>(trace.Samples.size());
        // The tick never runs backwards, so the cursor just moves on, past several samples in one
        // frame if need be. With samples at 0, 4 and 8, tick 5 stops at the second one and f below
        // becomes 0.25.
        while (cursor + 1 < sampleCount && tick >= static_cast<float>(trace.Samples[cursor + 1].Tick)) {
            ++cursor;
        }
        const TrajectorySample& a = trace.Samples[cursor];
        glm::vec3 p = SampleAt(a);
        glm::vec3 dir(0.0f);
        // Samples sharing a tick would divide by zero. Then, and at the last sample, the shell
        // stays on the sample and takes its direction from the step before.
        if (cursor + 1 < sampleCount && a.Tick < trace.Samples[cursor + 1].Tick) {
            const TrajectorySample& b = trace.Samples[cursor + 1];
            glm::vec3 q = SampleAt(b);
            float f = std::clamp((tick - static_cast<float>(a.Tick)) / static_cast<float>(b.Tick - a.Tick), 0.0f, 1.0f);
            dir = q - p;
            p = p + dir * f;
        } else if (cursor > 0) {
            dir = p - SampleAt(trace.Samples[cursor - 1]);
        }
        // An inactive view means the shell has just entered flight, so it is launched at its
        // current position instead of moved.
        if (view.Object().ActiveSelf()) {
            view.MoveTo(p);
        } else {
            std::string_view weapon =
                trace.WeaponId.has_value() ? std::string_view(*trace.WeaponId) : std::string_view();
            view.Launch(p, weapon, hexRadius, trace.ParentId >= 0);
        }
        bool finale = trace.ProjectileId == finaleProjectile;
        // A near-zero step gives the camera no direction to look along. projectileView then stays
        // false, and Flight ends the projectile view for this frame.
        if (finale && glm::dot(dir, dir) > MinFinaleStepSquared) {
            std::optional<glm::vec3> target;
            TankView* tank = _w->Tank(finaleSeat);
            if (tank != nullptr && tank->Object().ActiveInScene()) {
                target = tank->Center();
            }
            if (CameraRig* rig = _w->Rig()) {
                rig->SetProjectileView(p, dir, hexRadius, target);
            }
            projectileView = true;
        }
        // The first shell in flight leads the camera, unless the finale shell is also flying and
        // takes over.
        if (!lead.has_value() || finale) {
            lead = p;
        }
    }
    return lead;
}

Routine ActionPlayer::TimedSteps(std::shared_ptr<const ResolveResult> r, EventList events) {
    (void)r;  // keeps the events alive
    for (std::size_t i = 0; i < events.size(); ++i) {
        _applier->Apply(*events[i]);
        // Effects on the same tick appear together: ticks 3, 3, 7 pause once, before the third. No
        // pause follows the last effect, as Run settles next.
        if (i + 1 < events.size() && events[i + 1]->Tick != events[i]->Tick) {
            co_await Wait::Seconds(StepSeconds);
        }
    }
}

// Waits until no tank falls and no cell moves, but at most MaxSettleSeconds, so that a motion
// which never ends can't hang the playback. With nothing moving it returns without spending a
// frame.
Routine ActionPlayer::Settle() {
    double until = Time::Now() + MaxSettleSeconds;
    while (true) {
        CellMotionFx* motion = _w->Motion();
        bool moving = _applier->AnyFalling() || (motion != nullptr && motion->AnyActive());
        if (!moving || Time::Now() >= until) {
            co_return;
        }
        co_await Wait::NextFrame();
    }
}

void ActionPlayer::Complete() {
    // Both are taken into locals first: stopping the routines may release Run's copy of the
    // result, and the callback must outlive the reset of the members.
    std::shared_ptr<const ResolveResult> result = std::move(_current);
    std::function<void()> onFinished = std::move(_onFinished);
    _w->StopAllRoutines();
    _current.reset();
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    _onFinished = nullptr;
    _flightTick = -1.0f;
    if (CameraRig* rig = _w->Rig()) {
        rig->EndProjectileView();
    }
    // Comes before Reset, while the applier still has this playback's effects to present.
    _applier->PresentHeld();
    _applier->Reset();
    _w->HideShells();
    if (CellMotionFx* motion = _w->Motion()) {
        motion->ClearAll();
    }
    if (TidalWaveFx* waves = _w->TidalWaves()) {
        waves->Clear();
    }
    if (result != nullptr && result->State != nullptr) {
        const BattleState& after = *result->State;
        if (TerrainView* terrain = _w->Terrain()) {
            // Collects the changed cells plus both cells of each effect, so places the animation
            // touched are corrected even if they didn't change. The set lets a cell named many
            // times be reconciled once.
            std::set<CellKey> touched;
            if (result->Event != nullptr) {
                for (const CellChange& change : result->Event->ChangedCells) {
                    touched.insert(change.Cell);
                }
                for (const EffectEvent& e : result->Event->OrderedEffects) {
                    if (e.Cell.has_value()) {
                        touched.insert(*e.Cell);
                    }
                    if (e.ToCell.has_value()) {
                        touched.insert(*e.ToCell);
                    }
                }
            }
            std::vector<CellKey> keys(touched.begin(), touched.end());
            terrain->Reconcile(keys, after.Terrain);
            terrain->Flush();
        }
        // Runs however far the playback got, so a skipped move or fall still ends with the tanks
        // where the result puts them.
        _w->SnapTanks(after);
        if (EnvView* env = _w->Env()) {
            env->SnapTo(after, true);
        }
        _w->SnapEnvironment(after, true);
    }
    // Comes last because the callback may call Play again: _current is already empty, so that call
    // won't complete this playback twice, and it starts from the final state.
    if (onFinished) {
        onFinished();
    }
}

}  // namespace tarvik
