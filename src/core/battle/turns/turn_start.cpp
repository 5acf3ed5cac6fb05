/*
 * Plays out the start of a turn, repeating it for the next seat whenever the current one dies in
 * it. Each attempt runs the environment first, settles its consequences, then handles hazards and
 * charges, shield expiry and the lap. It ends when the seat is alive and marked as started, or
 * when the match is over. The tick is passed by reference between attempts, so later seats'
 * effects follow earlier ones in time.
 */
#include "core/battle/turns/turn_start.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/battle/turns/lap_tracker.h"
#include "core/battle/turns/turn_flow.h"
#include "core/effects/charge_effects.h"
#include "core/effects/dirt_burial.h"
#include "core/effects/effect_context.h"
#include "core/effects/env_after_effects.h"
#include "core/effects/hazard_effects.h"
#include "core/effects/support_resolver.h"
#include "core/env/fire/fire_system.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/local_weather/local_weather_system.h"
#include "core/env/queries/env_query.h"
#include "core/env/sea/flood_system.h"
#include "core/env/state/env_state.h"
#include "core/env/weather/weather_scheduler.h"
#include "core/env/world_phase/world_phase.h"
#include "core/rules/disaster_balance.h"
#include "core/rules/ruleset.h"

namespace tarvik::TurnStart {
namespace {

constexpr std::string_view DrownDetail = "drown";

enum class Attempt { Done, NextSeat };

// BudgetOpen tells the hazard stage that the turn-start budget has already begun; Settle asks for
// after-effects, supports and burial to be worked out.
struct TurnStartEnv {
    bool BudgetOpen = false;
    bool Settle = false;
};

/// Rain from clouds over an exposed tank, and local or standing flood water: the damage the seat takes as its turn
/// begins.
int32_t WeatherDamage(const EffectContext& ctx, const TankState& tank, const tarvik::DisasterBalance& balance) {
    const BattleState& s = ctx.State;
    int32_t clouds = 0;
    int32_t floods = 0;
    // Exposure is tested at the cell one tank height above the support, not at the support itself.
    const CellKey top = tank.Support.Up(ctx.TankHeight());
    for (const std::shared_ptr<LocalWeather>& local : s.Env->Local) {
        if (!local->Covers(tank.Support.Q, tank.Support.R)) {
            continue;
        }
        if (local->Kind == LocalWeatherKinds::Cloud && EnvQuery::IsExposed(s, top)) {
            ++clouds;
        }
        if (local->Kind == LocalWeatherKinds::Flood) {
            ++floods;
        }
    }
    constexpr int32_t NoCap = std::numeric_limits<int32_t>::max();
    // Scale receives the number of clouds beyond the first, so one cloud passes 0 and three pass
    // 2.
    int32_t damage = clouds > 0 ? balance.Scale(balance.RainTurnDamage, clouds - 1, NoCap) : 0;
    // Standing water counts even with no local flood; the max then keeps the extra count at 0
    // instead of -1.
    if (floods > 0 || EnvQuery::WaterDepth(s, tank.Support) > 0) {
        damage += balance.Scale(balance.FloodTurnDamage, std::max(0, floods - 1), NoCap);
    }
    return damage;
}

TurnStartEnv RunEnvironment(EffectContext& ctx, int32_t seat, int32_t tick) {
    BattleState& s = ctx.State;
    TurnStartEnv env;
    if (s.Env != nullptr && s.Env->DisasterBalance.has_value()) {
        ctx.BeginTurnStartBudget();
        env.BudgetOpen = true;
        WeatherScheduler::OnTurnStart(ctx, tick);
        FloodSystem::OnTurnStart(ctx, tick);
        FireSystem::OnTurnStart(ctx, tick);
        const bool local = LocalWeatherSystem::OnTurnStart(ctx, tick);
        // Looked up only after the systems above have run, because they may have killed the seat.
        const TankState* tank = s.Tank(seat);
        if (tank != nullptr && tank->Alive) {
            const int32_t damage = WeatherDamage(ctx, *tank, *s.Env->DisasterBalance);
            if (damage > 0) {
                ctx.EnvHurt(seat, damage, tick, DrownDetail);
                env.Settle = true;
            }
        }
        env.Settle = env.Settle || local;
    } else {
        env.Settle = LocalWeatherSystem::OnTurnStart(ctx, tick);
    }
    return env;
}

bool SeatAlive(const BattleState& s, int32_t seat) {
    const TankState* tank = s.Tank(seat);
    return tank != nullptr && tank->Alive;
}

/// Closes the lap when the seats still alive have all acted and runs the world phase; true when the match ended.
bool CloseLapAndCheck(EffectContext& ctx, int32_t& tick) {
    // A death can complete a lap: if seats 0 and 1 have acted and seat 2 dies at its own start,
    // everyone still alive has acted. The lap closes without an environment too, but then no world
    // phase runs.
    if (LapTracker::CloseIfComplete(ctx.State) && ctx.State.Env != nullptr) {
        tick = WorldPhase::Run(ctx, tick);
        if (TurnFlow::CheckElimination(ctx, tick)) {
            return true;
        }
    }
    return false;
}

Attempt RunAttempt(EffectContext& ctx, int32_t& tick) {
    BattleState& s = ctx.State;
    const int32_t seat = s.CurrentSeat;
    tick += TickGap;
    // Taken before the environment runs, so that the after-effects start from the touches it adds.
    const int32_t touchStart = ctx.TouchCount();

    const TurnStartEnv env = RunEnvironment(ctx, seat, tick);
    if (env.Settle) {
        EnvAfterEffects::Run(ctx, touchStart, tick);
        SupportResolver::Resolve(ctx, tick);
        DirtBurial::Reconcile(ctx, tick);
        if (TurnFlow::CheckElimination(ctx, tick)) {
            return Attempt::Done;
        }
    }

    if (!s.Hazards.empty() || !s.Charges.empty()) {
        // Begun here only if RunEnvironment has not done so, so both stages share one budget
        // within an attempt.
        if (!env.BudgetOpen) {
            ctx.BeginTurnStartBudget();
        }
        HazardEffects::TickOwnedBy(ctx, seat, tick);
        ChargeEffects::DetonateDue(ctx, tick);
        // Supports are resolved after the detonations and before BurnStanding, which therefore
        // works on the settled positions.
        SupportResolver::Resolve(ctx, tick);
        HazardEffects::BurnStanding(ctx, seat, tick);
        // Expiry comes after the hazards and charges, so a shield about to end is still up while
        // they act.
        TurnFlow::ExpireShields(ctx, tick);
        if (TurnFlow::CheckElimination(ctx, tick)) {
            return Attempt::Done;
        }
        if (CloseLapAndCheck(ctx, tick)) {
            return Attempt::Done;
        }
        if (SeatAlive(s, seat)) {
            StatusEffects::MarkStarted(ctx, seat);
            return Attempt::Done;
        }
    } else {
        // With nothing to settle and no hazards or charges, the elimination, lap and survival
        // checks are skipped.
        if (!env.Settle) {
            TurnFlow::ExpireShields(ctx, tick);
            StatusEffects::MarkStarted(ctx, seat);
            return Attempt::Done;
        }
        if (CloseLapAndCheck(ctx, tick)) {
            return Attempt::Done;
        }
        // If the seat has died, expiry is left to the next attempt, where shields it raised end
        // because their source is dead.
        if (SeatAlive(s, seat)) {
            TurnFlow::ExpireShields(ctx, tick);
            StatusEffects::MarkStarted(ctx, seat);
            return Attempt::Done;
        }
    }

    // The seat died at its own turn start: the turn passes on without a new turn number, and the dead seat is not
    // marked as having acted.
    TurnFlow::AdvanceTo(s, TurnFlow::NextTurnSeat(s, seat));
    return Attempt::NextSeat;
}

}  // namespace

void Run(EffectContext& ctx, int32_t tick) {
    const EffectContext::SourceSeatScope noSeat(ctx, -1);
    RunCore(ctx, tick);
}

void RunCore(EffectContext& ctx, int32_t tick) {
    // Bounds the loop: with 4 seats there are at most 5 attempts, each moving the tick on by at
    // least TickGap before its effects.
    const int32_t attempts = ctx.State.PlayerCount() + 1;
    for (int32_t i = 0; i < attempts; ++i) {
        if (RunAttempt(ctx, tick) == Attempt::Done) {
            return;
        }
    }
}

}  // namespace tarvik::TurnStart
