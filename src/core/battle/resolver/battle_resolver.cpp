/*
 * Turns one player command into the next battle state, with an optional record of what happened.
 * Resolve checks the match, the seat and the turn, then Precheck tests the command against the
 * given state; a refusal leaves that state untouched. An accepted command runs on a working copy
 * through an EffectContext, which collects the events that the ApplyMove, ApplyFire, item, pass
 * and surrender branches emit. Those branches dereference tanks and weapons without asking again,
 * so they must run after the checks. Burial is then reconciled, the version is raised and
 * BuildEvent reads the finished state.
 */
#include "core/battle/resolver/battle_resolver.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/battle/codec/state_hasher.h"
#include "core/battle/moves/env_move.h"
#include "core/battle/moves/move_rules.h"
#include "core/battle/resolver/item_resolver.h"
#include "core/battle/resolver/resolve_errors.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/turns/lap_tracker.h"
#include "core/battle/turns/turn_flow.h"
#include "core/contracts/effect_kinds.h"
#include "core/contracts/game_command.h"
#include "core/effects/dirt_burial.h"
#include "core/effects/effect_context.h"
#include "core/effects/env_after_effects.h"
#include "core/effects/support_resolver.h"
#include "core/env/state/env_state.h"
#include "core/env/world_phase/world_phase.h"
#include "core/projectiles/launch_math.h"
#include "core/projectiles/projectile_simulator.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_def.h"

namespace tarvik::BattleResolver {
namespace {

// Serves as the detail of both blast events and as the cause given to both damage calls in
// FireBuried.
constexpr std::string_view BuriedFire = "buried_fire";
constexpr std::string_view ShopClosedDetail = "shop is only open between rounds";

/// The largest tick of the context's events; 0 when there are none.
int32_t LastEventTick(const EffectContext& ctx) {
    // The whole list is scanned because the newest event need not have the largest tick: ApplyMove
    // consumes its item at tick 0 after the steps were emitted at later ticks.
    int32_t tick = 0;
    for (const EffectEvent& e : ctx.Events) {
        tick = std::max(tick, e.Tick);
    }
    return tick;
}

std::optional<std::string> Code(std::string_view code) {
    return std::string(code);
}

// The weapon lookup comes first because the ammo test reads its fields and dereferences WeaponId.
// Aim limits are inclusive at both ends.
std::optional<std::string> PrecheckFire(const BattleState& s, const FireCommand& fire, const Ruleset& rules) {
    const WeaponDef* weapon = rules.Weapons->TryGet(fire.WeaponId);
    if (weapon == nullptr) {
        return Code(ResolveErrors::UnknownWeapon);
    }
    const bool yawOk = fire.Yaw10 >= rules.Yaw10Min && fire.Yaw10 <= rules.Yaw10Max;
    const bool pitchOk = fire.Pitch10 >= rules.Pitch10Min && fire.Pitch10 <= rules.Pitch10Max;
    const bool powerOk = fire.Power >= rules.PowerMin && fire.Power <= rules.PowerMax;
    if (!yawOk || !pitchOk || !powerOk) {
        return Code(ResolveErrors::InvalidAim);
    }
    // A negative StartAmmo means the weapon is not counted: the ammo test is skipped here, and
    // ApplyFire takes nothing for it.
    if (weapon->StartAmmo < 0) {
        return std::nullopt;
    }
    const TankState* tank = s.Tank(fire.Seat);
    const auto held = tank->Ammo.find(*fire.WeaponId);
    // A missing entry counts as 0, which still passes when AmmoCost is 0.
    const int32_t count = held == tank->Ammo.end() ? 0 : held->second;
    if (count < weapon->AmmoCost) {
        return Code(ResolveErrors::NoAmmo);
    }
    return std::nullopt;
}

/// A trapped tank's shell blows up in the dirt over it.
std::vector<ProjectileTrace> FireBuried(EffectContext& ctx, TankState& tank, const FireCommand& fire) {
    BattleState& s = ctx.State;
    const Ruleset& rules = ctx.Rules;
    const int32_t seat = tank.Seat;
    // Each event is filled through the returned reference before the next Emit, so no reference
    // has to outlive a growth of the event list.
    EffectEvent& fired = ctx.Emit(EffectKinds::Fired, 0, 0, seat);
    fired.Cell = tank.Support;
    fired.Detail = fire.WeaponId;
    fired.Amount = fire.Power;
    if (rules.DrillOnlyPenetrates) {
        fired.AimYaw10 = fire.Yaw10;
        fired.AimPitch10 = fire.Pitch10;
    }
    // The first cell above the tank's volume: with the support on layer 4 and height 2, the tank
    // fills 5 and 6 and the blast sits on 7.
    const CellKey cell = tank.Support.Up(ctx.TankHeight() + 1);

    ProjectileTrace trace;
    trace.ProjectileId = 0;
    trace.WeaponId = fire.WeaponId;
    trace.EndReason = std::string(ProjectileEndReasons::Impact);
    trace.EndTick = 1;
    trace.ImpactCell = cell;
    const Vec3 muzzle = LaunchMath::Muzzle(s, rules, tank);
    // The shell never flies, so both samples lie at the muzzle. They give the trace a start at
    // tick 0 and an end at tick 1, the tick of the blast events below.
    trace.Samples.emplace_back(0, muzzle);
    trace.Samples.emplace_back(1, muzzle);

    EffectEvent& ended = ctx.Emit(EffectKinds::ProjectileEnded, 1, 0, seat);
    ended.Cell = cell;
    ended.Detail = std::string(BuriedFire);
    EffectEvent& exploded = ctx.Emit(EffectKinds::Exploded, 1, 0, seat);
    exploded.Cell = cell;
    exploded.Detail = std::string(BuriedFire);

    // Damage follows the explosion event at the same tick, first to the dirt cell and then to the
    // firing tank itself.
    ctx.DamageCell(cell, rules.BuriedFireCellDamage, 1, 0, BuriedFire);
    ctx.DamageTank(seat, rules.BuriedFireDamage, 1, 0, BuriedFire);
    std::vector<ProjectileTrace> traces;
    traces.push_back(std::move(trace));
    return traces;
}

ResolveResult Reject(const std::shared_ptr<BattleState>& state, std::string_view code,
                     std::optional<std::string> detail) {
    return ResolveResult::Reject(state, code, std::move(detail));
}

}  // namespace

ResolveResult Resolve(const std::shared_ptr<BattleState>& state, const GameCommand* command, const Ruleset& rules) {
    return Resolve(state, command, rules, ResolveOptions::Default());
}

// Passing no scratch makes the full overload clone the state for this call.
ResolveResult Resolve(const std::shared_ptr<BattleState>& state, const GameCommand* command, const Ruleset& rules,
                      const ResolveOptions& options) {
    return Resolve(state, command, rules, options, nullptr);
}

// A scratch state is overwritten completely and then returned as the result's State. A caller that
// reuses it for the next command therefore also overwrites the earlier result, and must be done
// with that one first.
ResolveResult Resolve(const std::shared_ptr<BattleState>& state, const GameCommand* command, const Ruleset& rules,
                      const ResolveOptions& options, const std::shared_ptr<BattleState>& scratch) {
    if (command == nullptr) {
        return Reject(state, ResolveErrors::UnknownCommand, "null command");
    }
    if (state->IsEnded()) {
        return Reject(state, ResolveErrors::MatchEnded, std::nullopt);
    }
    const TankState* actor = state->Tank(command->Seat);
    if (actor == nullptr || !actor->Alive) {
        return Reject(state, ResolveErrors::InvalidSeat, "seat " + std::to_string(command->Seat));
    }
    // Surrender is the one command a living seat may give outside its turn, which is why
    // ApplySurrender has to handle a seat that is not current.
    if (command->Type() != CommandType::Surrender && command->Seat != state->CurrentSeat) {
        return Reject(state, ResolveErrors::NotYourTurn, "current seat " + std::to_string(state->CurrentSeat));
    }
    std::optional<std::string> detail;
    // Precheck runs before any copy is made, so a refused command costs no clone and returns the
    // caller's own state.
    if (std::optional<std::string> code = Precheck(*state, *command, rules, detail)) {
        return Reject(state, *code, std::move(detail));
    }

    // Kept for the record, since ending the turn can change the working state's number before
    // BuildEvent runs.
    const int32_t turnNo = state->TurnNo;
    std::shared_ptr<BattleState> work = scratch;
    if (work == nullptr) {
        work = state->Clone();
    } else if (work == state) {
        // Copying the state into itself would empty its terrain before reading it.
        throw std::logic_error("BattleResolver::Resolve: the working state is the given state");
    } else {
        state->CopyInto(*work);
    }
    EffectContext ctx(*work, rules);
    ctx.ActorSeat = command->Seat;
    ctx.CommandSeat = command->Seat;
    ctx.SourceSeat = command->Seat;
    ctx.SkipWorldPhase = options.SkipWorldPhase;

    ResolveResult result;
    result.Accepted = true;
    // The result shares the working state instead of copying it, so every change made below, the
    // version included, shows in it.
    result.State = work;

    // The chain needs no final branch: Precheck already refused the shop commands and unknown
    // types. A new command type has to be added in both places.
    if (const auto* move = dynamic_cast<const MoveCommand*>(command)) {
        ApplyMove(ctx, *move);
    } else if (const auto* fire = dynamic_cast<const FireCommand*>(command)) {
        result.Trajectories = ApplyFire(ctx, *fire);
    } else if (const auto* use = dynamic_cast<const UseItemCommand*>(command)) {
        ItemResolver::Apply(ctx, *use);
    } else if (dynamic_cast<const PassCommand*>(command) != nullptr) {
        // The pass is emitted before EndTurn so that it precedes whatever the end of the turn
        // adds.
        ctx.Emit(EffectKinds::TurnPassed, 0, -1, command->Seat);
        TurnFlow::EndTurn(ctx, 0);
    } else if (dynamic_cast<const SurrenderCommand*>(command) != nullptr) {
        ApplySurrender(ctx, command->Seat);
    }

    // This last pass covers the branches that do not reconcile by themselves, such as item use.
    // Its tick is that of the latest event, so what it adds does not fall before the action it
    // follows from.
    if (rules.BuriedFireDamage > 0) {
        DirtBurial::Reconcile(ctx, LastEventTick(ctx));
    }
    // Everything above saw the old version: eliminations record it and the random streams mix it in.
    work->Version = state->Version + 1;
    // The record copies its Version from the working state, so it must be built after the increase
    // above.
    if (options.BuildRecord) {
        result.Event = BuildEvent(ctx, *command, turnNo, options);
    }
    return result;
}

std::optional<std::string> Precheck(const BattleState& s, const GameCommand& command, const Ruleset& rules,
                                    std::optional<std::string>& detail) {
    // Clears text left from an earlier call, so a code returned without a detail does not carry a
    // stale one.
    detail.reset();
    if (const auto* move = dynamic_cast<const MoveCommand*>(&command)) {
        // The item flag is judged before the path because it changes how the path is judged: a
        // flagged item gives the first step the jump limits and adds the jet's fuel.
        if (move->UseItem.has_value()) {
            if (std::optional<std::string_view> code = ItemResolver::PrecheckMoveFlag(s, *move, rules, detail)) {
                return std::string(*code);
            }
        }
        const std::optional<std::string_view> problem =
            MoveRules::ValidatePath(s, rules, move->Seat, move->Path, move->UseItem.has_value());
        if (problem.has_value()) {
            // The path code travels as the detail under one general code: a path over the limit
            // gives InvalidMove with the detail TOO_LONG.
            detail = std::string(*problem);
            return Code(ResolveErrors::InvalidMove);
        }
        return std::nullopt;
    }
    if (const auto* fire = dynamic_cast<const FireCommand*>(&command)) {
        return PrecheckFire(s, *fire, rules);
    }
    if (const auto* use = dynamic_cast<const UseItemCommand*>(&command)) {
        if (std::optional<std::string_view> code = ItemResolver::Precheck(s, *use, rules, detail)) {
            return std::string(*code);
        }
        return std::nullopt;
    }
    // The seat and turn checks in Resolve are all these two need.
    if (dynamic_cast<const PassCommand*>(&command) != nullptr ||
        dynamic_cast<const SurrenderCommand*>(&command) != nullptr) {
        return std::nullopt;
    }
    // These are known commands that a running battle refuses, so they get their own code instead
    // of UnknownCommand.
    if (dynamic_cast<const BuyCommand*>(&command) != nullptr ||
        dynamic_cast<const FinishShoppingCommand*>(&command) != nullptr ||
        dynamic_cast<const TransferCreditsCommand*>(&command) != nullptr) {
        detail = std::string(ShopClosedDetail);
        return Code(ResolveErrors::ShopClosed);
    }
    return Code(ResolveErrors::UnknownCommand);
}

// Drives the path that Precheck accepted and pays for it. The turn does not end here:
// MovedThisTurn blocks a second move, while the seat can still fire or pass.
void ApplyMove(EffectContext& ctx, const MoveCommand& move) {
    BattleState& s = ctx.State;
    const Ruleset& rules = ctx.Rules;
    TankState& tank = *s.Tank(move.Seat);
    // Priced on the position before the move.
    const int32_t extra =
        ctx.HasEnv() || rules.DisasterBalance != nullptr ? EnvMove::ExtraFuel(s, rules, &tank, move.Path) : 0;
    // Support is read as the origin before it is overwritten, and burial is reconciled after each
    // step at the arrival tick. A path of three cells emits Moved at ticks 0, 1 and 2 and
    // reconciles at 1, 2 and 3.
    for (size_t i = 0; i < move.Path.size(); ++i) {
        const auto step = static_cast<int32_t>(i);
        EffectEvent& moved = ctx.Emit(EffectKinds::Moved, step, -1, move.Seat);
        moved.Cell = tank.Support;
        moved.ToCell = move.Path[i];
        tank.Support = move.Path[i];
        DirtBurial::Reconcile(ctx, step + 1);
    }
    auto steps = static_cast<int32_t>(move.Path.size());
    // AfterMove may advance steps for a slide on ice. The price below counts move.Path instead, so
    // cells slid cost no fuel.
    if (ctx.HasEnv()) {
        EnvMove::AfterMove(ctx, tank, move.Path, steps);
    }
    if (move.UseItem.has_value()) {
        ItemResolver::Consume(ctx, tank, *move.UseItem, 0);
        tank.ItemUsesThisTurn += 1;
    }
    const int32_t cost = MoveRules::FuelCost(rules, static_cast<int32_t>(move.Path.size()), move.UseItem.has_value());
    const int32_t total = extra + cost;
    // The bonus is spent before the tank's own fuel: a bonus of 3, fuel of 10 and a total of 5
    // leave a bonus of 0 and fuel of 8. A negative bonus pays nothing.
    const int32_t fromBonus = std::min(std::max(0, tank.FuelBonus), total);
    tank.FuelBonus -= fromBonus;
    tank.Fuel -= total - fromBonus;
    s.MovedThisTurn = true;
}

// Fires, lets the consequences play out and ends the turn. The later stages take a tick no earlier
// than the end of the shot, so their order in time follows their order here.
std::vector<ProjectileTrace> ApplyFire(EffectContext& ctx, const FireCommand& fire) {
    BattleState& s = ctx.State;
    const Ruleset& rules = ctx.Rules;
    const WeaponDef& weapon = rules.Weapons->Get(*fire.WeaponId);
    TankState& tank = *s.Tank(fire.Seat);
    if (weapon.StartAmmo >= 0) {
        // Precheck let the shot through, so an entry holds at least the cost; only a shot that costs nothing can find
        // none, and then there is nothing to take.
        const auto held = tank.Ammo.find(*fire.WeaponId);
        if (held != tank.Ammo.end()) {
            held->second -= weapon.AmmoCost;
        }
    }
    // Whole degrees are stored and the tenths are dropped, so 1234 becomes 123, while the
    // simulator still gets the full Yaw10. It is set ahead of the shot so both firing paths see
    // the turned tank.
    tank.YawDeg = fire.Yaw10 / 10;

    std::vector<ProjectileTrace> traces;
    const bool drillOut = rules.DrillOnlyPenetrates && *fire.WeaponId == WeaponCatalog::Drill;
    // A trapped tank fires normally only with the drill, and only under DrillOnlyPenetrates; other
    // trapped shots go to FireBuried.
    if (!DirtBurial::IsTrapped(s, rules, tank) || drillOut) {
        // Digging out applies where buried fire does no damage, and it comes before the simulation
        // so the shell starts from the cleared position.
        if (ctx.V3() != nullptr && rules.BuriedFireDamage <= 0) {
            BuriedRules::DigOut(ctx, tank, 0);
        }
        traces = ProjectileSimulator::Fire(ctx, tank, weapon, fire.Yaw10, fire.Pitch10, fire.Power);
    } else {
        traces = FireBuried(ctx, tank, fire);
    }

    int32_t tick = 0;
    for (const ProjectileTrace& trace : traces) {
        tick = std::max(tick, trace.EndTick);
    }
    // Traces ending at 40 and 55 with a last event at 60 give 60, so later stages do not begin
    // while the shot is still playing out.
    tick = std::max(tick, LastEventTick(ctx));
    if (ctx.HasEnv()) {
        EnvAfterEffects::Run(ctx, 0, tick);
    }
    // Supports are settled once the shot and the environment are done with the ground, burial is
    // then judged on where the tanks stand, and the turn ends last.
    SupportResolver::Resolve(ctx, tick);
    DirtBurial::Reconcile(ctx, tick);
    TurnFlow::EndTurn(ctx, tick);
    return traces;
}

// Removes the seat, then picks one of three ways on: the match is decided, the seat's own turn
// ends, or another seat's turn simply continues.
void ApplySurrender(EffectContext& ctx, int32_t seat) {
    BattleState& s = ctx.State;
    s.Tank(seat)->Surrendered = true;
    ctx.Emit(EffectKinds::Surrendered, 0, -1, seat);
    ctx.Eliminate(seat, 0, -1, "surrender");
    if (TurnFlow::CheckElimination(ctx, 0)) {
        return;
    }
    if (seat == s.CurrentSeat) {
        TurnFlow::EndTurn(ctx, 0);
        return;
    }
    // Losing a seat outside its turn can complete the lap. No turn ends in that case, so the world
    // phase that follows a lap is run from here.
    if (!LapTracker::CloseIfComplete(s)) {
        return;
    }
    const int32_t tick = WorldPhase::Run(ctx, 0);
    // The world phase may have killed the seat whose turn it is; a dead current seat would block every later turn
    // command, so its turn ends here.
    const TankState* current = s.Tank(s.CurrentSeat);
    // A match that the world phase ended needs no further turn, so EndTurn is skipped then.
    if (!s.IsEnded() && (current == nullptr || !current->Alive)) {
        TurnFlow::EndTurn(ctx, tick);
    }
}

// Must be the last use of the context, because its events are moved out. Only turnNo and the
// command's seat and type describe the moment before; the rest is read from the finished state.
std::shared_ptr<ActionResolved> BuildEvent(EffectContext& ctx, const GameCommand& command, int32_t turnNo,
                                           const ResolveOptions& options) {
    const BattleState& s = ctx.State;
    auto record = std::make_shared<ActionResolved>();
    record->Version = s.Version;
    record->TurnNo = turnNo;
    record->Seat = command.Seat;
    record->CommandType = std::string(CommandTypeName(command.Type()));
    record->ChangedCells = ctx.BuildChangedCells();
    // Tanks, hazards and charges are stored as snapshots of the whole lists, not just of those
    // that changed.
    for (const TankState& tank : s.Tanks) {
        record->TanksAfter.push_back(tank.ToSnapshot());
    }
    for (const std::shared_ptr<HazardState>& hazard : s.Hazards) {
        record->HazardsAfter.push_back(hazard->ToSnapshot());
    }
    for (const std::shared_ptr<PendingCharge>& charge : s.Charges) {
        record->ChargesAfter.push_back(charge->ToSnapshot());
    }
    record->PhaseAfter = s.Phase;
    record->NextSeat = s.CurrentSeat;
    record->WindXAfter = s.WindX;
    record->WindZAfter = s.WindZ;
    // Hashing is optional; when it is off, StateHash keeps its default.
    if (options.ComputeStateHash) {
        record->StateHash = StateHasher::Compute(s);
    }
    record->Result = s.Result;
    record->TurnNoAfter = s.TurnNo;
    record->MovedThisTurnAfter = s.MovedThisTurn;
    record->LapNo = s.LapNo;
    record->LapActedSeats = static_cast<int64_t>(s.LapActedSeats);
    record->NextHazardId = s.NextHazardId;
    record->NextChargeId = s.NextChargeId;
    record->TeamCursorAfter = s.TeamCursor;
    // Without an environment these fields keep their defaults. The test also guards the
    // dereference of Env in the last of them.
    if (s.Env != nullptr) {
        record->ChangedOverlays = ctx.BuildChangedOverlays();
        record->ChangedFire = ctx.BuildChangedFire();
        record->ChangedObjects = ctx.TakeObjectChanges();
        record->World = ctx.WorldRan;
        record->EnvAfter = s.Env->SerializePublic();
    }
    // The record carries the context's own events; the context ends with the resolution.
    record->OrderedEffects = std::move(ctx.Events);
    return record;
}

}  // namespace tarvik::BattleResolver
