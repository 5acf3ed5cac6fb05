/*
 * Turns a server action into the result, command and flight paths that playback needs. Build takes
 * the player's own command or synthesizes one from the recorded effects. For a shot it first
 * resolves the action locally and keeps those paths only if their endings match the server's;
 * otherwise Arcs draws simple curves to the recorded endings. The local run lends nothing but its
 * paths: state and event come from the step.
 */
#include "client/app/online/online_battle_traces.h"

#include <algorithm>
#include <exception>

#include "client/services/online/match/match_step.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/effect_kinds.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_layout.h"
#include "core/projectiles/projectile_trace.h"

namespace tarvik::OnlineBattleTraces {
namespace {

// Without a "Fired" event the shot is rebuilt with a middle aim.
constexpr int32_t DefaultPitch10 = 450;
constexpr int32_t DefaultPower = 50;
// The muzzle sits this share of a layer above the support cell's top face.
constexpr double MuzzleLayers = 0.6;
// An arc rises a quarter of its lift above the straight line: lift = (distance * slope + base) * 4.
constexpr double ArcSlope = 0.35;
constexpr double ArcBase = 1.0;
constexpr double ArcLift = 4.0;

const EffectEvent* FirstFired(const ActionResolved& action) {
    for (const EffectEvent& e : action.OrderedEffects) {
        if (e.Kind == EffectKinds::Fired) {
            return &e;
        }
    }
    return nullptr;
}

// The seat comes from the action record, so its range is checked before it indexes Tanks. The
// pointer leads into `before` and is valid only as long as that state.
const TankState* ActingTank(const BattleState* before, int32_t seat) {
    if (before == nullptr || seat < 0 || seat >= before->PlayerCount()) {
        return nullptr;
    }
    return &before->Tanks[static_cast<size_t>(seat)];
}

// Keeps the order of the effects, which LocalTraces relies on when it compares two lists index by
// index. The pointers lead into the action, which must outlive the list.
std::vector<const EffectEvent*> Endings(const ActionResolved& action) {
    std::vector<const EffectEvent*> ends;
    for (const EffectEvent& e : action.OrderedEffects) {
        if (e.Kind == EffectKinds::ProjectileEnded) {
            ends.push_back(&e);
        }
    }
    return ends;
}

}  // namespace

Built Build(const MatchStep& step, const GameCommand* own, const Ruleset& rules) {
    Built built;
    built.Result.Accepted = true;
    // Set before any early return, so even a step without an action yields an accepted result with
    // the server's state.
    built.Result.State = step.After;
    if (step.Action == nullptr) {
        return built;
    }
    // Playback reads the record and never changes it; its own copy keeps the step's record out of reach.
    built.Result.Event = std::make_shared<ActionResolved>(*step.Action);
    const ActionResolved& action = *step.Action;
    built.Command = own != nullptr ? own->Clone() : Synthesize(step.Before.get(), action);
    if (built.Command == nullptr) {
        return built;
    }
    // The action's seat wins, also over the one in a cloned own command.
    built.Command->Seat = action.Seat;
    const auto* fire = dynamic_cast<const FireCommand*>(built.Command.get());
    if (fire == nullptr) {
        return built;
    }
    const EffectEvent* fired = FirstFired(action);
    // Both angles are needed. Synthesize fills a missing one with a substitute, and a local run
    // from a substituted aim would not follow the real shot.
    const bool aimKnown = fired != nullptr && fired->AimYaw10.has_value() && fired->AimPitch10.has_value();
    std::optional<std::vector<ProjectileTrace>> traces;
    if (own != nullptr || aimKnown) {
        traces = LocalTraces(step.Before, *fire, rules, action);
    }
    // Arcs may return an empty list, for instance when the acting tank is not known; the result
    // then simply has no paths.
    built.Result.Trajectories = traces.has_value() ? std::move(*traces) : Arcs(step.Before.get(), action);
    return built;
}

std::unique_ptr<GameCommand> Synthesize(const BattleState* before, const ActionResolved& action) {
    const int32_t seat = action.Seat;
    // A missing or unrecognised type matches none of the branches below and ends as a pass, so the
    // function returns a command in every case.
    const std::optional<CommandType> type =
        action.CommandType.has_value() ? ParseCommandType(*action.CommandType) : std::nullopt;
    if (type == CommandType::Fire) {
        const EffectEvent* fired = FirstFired(action);
        int32_t yaw10 = 0;
        if (fired != nullptr && fired->AimYaw10.has_value()) {
            yaw10 = *fired->AimYaw10;
        } else if (const TankState* tank = ActingTank(before, seat)) {
            // The remainder keeps the sign of a negative yaw: -30 gives -30, then 330, and 3300 in
            // tenths of a degree.
            int32_t yaw = tank->YawDeg % 360;
            if (yaw < 0) {
                yaw += 360;
            }
            yaw10 = yaw * 10;
        }
        const int32_t pitch10 = fired != nullptr && fired->AimPitch10.has_value() ? *fired->AimPitch10 : DefaultPitch10;
        const int32_t power = fired != nullptr ? fired->Amount : DefaultPower;
        return std::make_unique<FireCommand>(seat, fired != nullptr ? fired->Detail : std::nullopt, yaw10, pitch10,
                                             power);
    }
    if (type == CommandType::Move) {
        // Only the seat is filled in; the other fields keep their defaults.
        auto move = std::make_unique<MoveCommand>();
        move->Seat = seat;
        return move;
    }
    if (type == CommandType::UseItem) {
        auto use = std::make_unique<UseItemCommand>();
        use->Seat = seat;
        return use;
    }
    if (type == CommandType::Surrender) {
        return std::make_unique<SurrenderCommand>(seat);
    }
    return std::make_unique<PassCommand>(seat);
}

std::optional<std::vector<ProjectileTrace>> LocalTraces(const std::shared_ptr<BattleState>& before,
                                                        const FireCommand& fire, const Ruleset& rules,
                                                        const ActionResolved& action) {
    if (before == nullptr) {
        return std::nullopt;
    }
    try {
        ResolveResult local = BattleResolver::Resolve(before, &fire, rules);
        if (!local.Accepted || local.Event == nullptr || local.Trajectories.empty()) {
            return std::nullopt;
        }
        const std::vector<const EffectEvent*> mine = Endings(*local.Event);
        const std::vector<const EffectEvent*> theirs = Endings(action);
        // The paths must end where and when the server's effects play. An ending at tick 80
        // against the server's 81, or in another cell, discards the whole local run, not just that
        // projectile.
        if (mine.size() != theirs.size()) {
            return std::nullopt;
        }
        for (size_t i = 0; i < mine.size(); ++i) {
            if (mine[i]->Tick != theirs[i]->Tick || mine[i]->Cell != theirs[i]->Cell) {
                return std::nullopt;
            }
        }
        return std::move(local.Trajectories);
    } catch (const std::exception&) {
        // A state the local rules cannot resolve still gets arcs.
        return std::nullopt;
    }
}

std::vector<ProjectileTrace> Arcs(const BattleState* before, const ActionResolved& action) {
    std::vector<ProjectileTrace> arcs;
    const TankState* tank = ActingTank(before, action.Seat);
    if (tank == nullptr) {
        return arcs;
    }
    // A tank was found, so `before` cannot be null here.
    const HexLayout& layout = before->Layout();
    const Vec3 muzzle = layout.TopFaceCenter(tank->Support) + Vec3{0.0, MuzzleLayers * layout.LayerHeight(), 0.0};
    const EffectEvent* fired = FirstFired(action);
    const std::optional<std::string> weapon = fired != nullptr ? fired->Detail : std::nullopt;
    int32_t splitTick = 0;
    Vec3 splitPoint = muzzle;
    // One pass in effect order: a split applies only to endings listed after it, and a later split
    // replaces an earlier one.
    for (const EffectEvent& e : action.OrderedEffects) {
        if (e.Kind == EffectKinds::Split && e.Cell.has_value()) {
            splitPoint = layout.CellCenter(*e.Cell);
            splitTick = e.Tick;
            continue;
        }
        // An ending without a cell gives no target and one at tick 0 no flight time, so neither
        // gets an arc.
        if (e.Kind != EffectKinds::ProjectileEnded || !e.Cell.has_value() || e.Tick <= 0) {
            continue;
        }
        const Vec3 to = layout.TopFaceCenter(*e.Cell);
        // With a split at tick 40, projectile 2 ending at tick 70 flies from the split point over
        // ticks 40 to 70. Projectile 0 flies from the muzzle, starting at tick 0.
        if (e.ProjectileId > 0 && splitTick > 0 && splitTick < e.Tick) {
            ProjectileTrace arc = Arc(e.ProjectileId, weapon, splitPoint, splitTick, to, e);
            arc.ParentId = 0;
            arcs.push_back(std::move(arc));
        } else {
            arcs.push_back(Arc(e.ProjectileId, weapon, muzzle, 0, to, e));
        }
    }
    return arcs;
}

ProjectileTrace Arc(int32_t id, const std::optional<std::string>& weapon, const Vec3& from, int32_t startTick,
                    const Vec3& to, const EffectEvent& end) {
    ProjectileTrace trace;
    const std::string detail = end.Detail.value_or("");
    // An ending with no detail, or with "buried_fire", counts as an impact; any other detail is
    // itself the reason.
    const std::string reason =
        detail.empty() || detail == "buried_fire" ? std::string(ProjectileEndReasons::Impact) : detail;
    trace.ProjectileId = id;
    trace.WeaponId = weapon;
    trace.StartTick = startTick;
    trace.EndTick = end.Tick;
    trace.EndReason = reason;
    // These endings hit nothing, so no impact cell is set, although the arc still runs towards the
    // cell on record.
    const bool noCell = reason == ProjectileEndReasons::OutOfWorld || reason == ProjectileEndReasons::Timeout ||
                        reason == ProjectileEndReasons::Dud;
    if (!noCell) {
        trace.ImpactCell = end.Cell;
    }
    // Leaves the samples empty and keeps a negative tick count away from the unsigned reserve
    // below.
    if (end.Tick < startTick) {
        return trace;
    }
    const int32_t ticks = end.Tick - startTick;
    // At least 1, so a flight of zero ticks gives one sample at the start point instead of
    // dividing zero by zero.
    const double n = std::max(1, ticks);
    // A horizontal distance of 10 gives (3.5 + 1) * 4 = 18; halfway, u * (1 - u) is 0.25 and the
    // arc stands 4.5 above the straight line.
    const double lift = ((to - from).HorizontalLength() * ArcSlope + ArcBase) * ArcLift;
    trace.Samples.reserve(static_cast<size_t>(ticks) + 1);
    // Both ends are included: 30 ticks make 31 samples, the first at `from` and the last, where u
    // is 1 and the lift vanishes, at `to`.
    for (int32_t k = 0; k <= ticks; ++k) {
        const double u = k / n;
        const Vec3 position = from + (to - from) * u + Vec3{0.0, lift * u * (1.0 - u), 0.0};
        trace.Samples.emplace_back(startTick + k, position);
    }
    return trace;
}

}  // namespace tarvik::OnlineBattleTraces
