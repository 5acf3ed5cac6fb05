/*
 * Drives a battle across the boundary between two turns and closes the match when it is decided.
 * EndTurn checks for elimination after each stage of its own that can kill, and stops as soon as
 * the match has ended. Both Finish overloads set the phase, store the result in the state and emit
 * the closing event.
 */
#include "core/battle/turns/turn_flow.h"

#include <memory>
#include <string>

#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/battle/turns/lap_tracker.h"
#include "core/battle/turns/match_outcome.h"
#include "core/battle/turns/turn_start.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/env/world_phase/world_phase.h"

namespace tarvik::TurnFlow {
namespace {

void EmitMatchEnded(EffectContext& ctx, int32_t seat, const std::optional<std::string>& reason, int32_t tick) {
    EffectEvent& e = ctx.Emit(EffectKinds::MatchEnded, tick, -1, seat);
    e.Detail = reason;
}

}  // namespace

void EndTurn(EffectContext& ctx, int32_t tick) {
    BattleState& s = ctx.State;
    StatusEffects::EndOfTurn(ctx, s.CurrentSeat, tick);
    for (TankState& tank : s.Tanks) {
        tank.ResetTurnState();
    }
    const bool closed = LapTracker::MarkActed(s, s.CurrentSeat);
    if (CheckElimination(ctx, tick)) {
        return;
    }
    // Only the turn that closes a lap runs the world phase; its returned tick carries on into the
    // turn start.
    if (closed && s.Env != nullptr) {
        tick = WorldPhase::Run(ctx, tick);
        if (CheckElimination(ctx, tick)) {
            return;
        }
    }
    s.TurnNo += 1;
    if (s.TurnNo > TurnLimit(s, ctx.Rules)) {
        // The ended state keeps the turn number that would have begun.
        Finish(ctx, true, tick);
        return;
    }
    // Must come before AdvanceTo, which updates only an existing cursor, and while CurrentSeat is
    // still the seat that just played, since a new cursor records it.
    EnsureTeamCursor(s);
    AdvanceTo(s, NextTurnSeat(s, s.CurrentSeat));
    s.MovedThisTurn = false;
    TurnStart::Run(ctx, tick);
    // The turn start can end the match, and then no wind is drawn.
    if (!s.IsEnded()) {
        RollWind(s, ctx.Rules);
    }
}

bool CheckElimination(EffectContext& ctx, int32_t tick) {
    // Returning here keeps a second check from building another result and event.
    if (ctx.State.IsEnded()) {
        return true;
    }
    if (ctx.State.AliveTeamCount() > 1) {
        return false;
    }
    Finish(ctx, false, tick);
    return true;
}

void Finish(EffectContext& ctx, bool byTurnLimit, int32_t tick) {
    BattleState& s = ctx.State;
    s.Phase = std::string(PhaseNames::Ended);
    auto result = std::make_shared<MatchResult>(MatchOutcome::Build(s, byTurnLimit));
    s.Result = result;
    EmitMatchEnded(ctx, result->WinnerSeat, result->Reason, tick);
}

void Finish(EffectContext& ctx, int32_t winnerSeat, std::string_view reason, int32_t tick) {
    BattleState& s = ctx.State;
    s.Phase = std::string(PhaseNames::Ended);
    auto result = std::make_shared<MatchResult>(MatchOutcome::Build(s, false, winnerSeat));
    // Build knows nothing of the caller's reason, and in teams it fills WinnerTeam only, so both
    // fields are set here.
    result->Reason = std::string(reason);
    result->WinnerSeat = winnerSeat;
    s.Result = result;
    EmitMatchEnded(ctx, winnerSeat, result->Reason, tick);
}

}  // namespace tarvik::TurnFlow
