/*
 * Drives one world phase over a shared EffectContext. Run first records the damage of old fire and
 * water, then lets the steps change the world and book their damage in the ledger, and finally
 * adds the recorded damage and deals everything under one cap. The elimination check decides
 * whether a new forecast is made. Trimming the events and building the summary come last, as they
 * need the finished events and state. The damage functions below serve the snapshot and can also
 * be called on their own.
 */
#include "core/env/world_phase/world_phase.h"

#include <memory>
#include <string>

#include "core/battle/state/battle_state.h"
#include "core/battle/turns/turn_flow.h"
#include "core/contracts/effect_kinds.h"
#include "core/contracts/world_info.h"
#include "core/effects/effect_context.h"
#include "core/effects/granular_settle.h"
#include "core/effects/object_integrity.h"
#include "core/effects/support_resolver.h"
#include "core/env/disasters/lightning_system.h"
#include "core/env/disasters/quake_system.h"
#include "core/env/fire/fire_phase.h"
#include "core/env/forecast/forecast_system.h"
#include "core/env/queries/env_query.h"
#include "core/env/state/env_name_tables.h"
#include "core/env/water/water_phase.h"
#include "core/env/weather/rain_system.h"
#include "core/env/weather/weather_scheduler.h"
#include "core/env/weather/weather_v3_phase.h"
#include "core/env/weather/windstorm_system.h"
#include "core/env/world_phase/env_damage_ledger.h"
#include "core/env/world_phase/world_event_cap.h"
#include "core/rules/environment_damage_rules.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"

namespace tarvik::WorldPhase {
namespace {

/// Ticks after the tick the phase starts from at which each step stamps its events.
enum Offset : int32_t {
    // The values rise in the order in which the steps run. A phase starting from tick 100 stamps
    // its weather at 116 and ends at 126.
    Started = 15,
    Weather = 16,
    Lightning = 17,
    Quake = 18,
    Rain = 19,
    Fire = 20,
    Water = 21,
    Wind = 22,
    Settling = 23,
    Damage = 24,
    Elimination = 25,
    Forecast = 26,
};

/// Puts back the stage and source seat of the context, and drops the phase's ledger, also when a step throws.
class PhaseScope {
public:
    // Stage and source seat are copied here, so the scope must exist before Run changes the
    // context.
    explicit PhaseScope(EffectContext& ctx) : _ctx(ctx), _stage(ctx.Stage), _source(ctx.SourceSeat) {}
    ~PhaseScope() {
        _ctx.Ledger = nullptr;
        _ctx.Stage = _stage;
        _ctx.SourceSeat = _source;
    }
    // A copy would restore the context a second time when it is destroyed.
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

private:
    EffectContext& _ctx;
    std::optional<std::string> _stage;
    std::optional<int32_t> _source;
};

void RunSteps(EffectContext& ctx, int32_t t, int32_t closedLap) {
    const bool v3 = ctx.V3() != nullptr;
    WeatherScheduler::Advance(ctx, t + Weather);
    LightningSystem::Strike(ctx, t + Lightning);
    QuakeSystem::Run(ctx, t + Quake);
    RainSystem::Run(ctx, closedLap, t + Rain);
    if (v3) {
        WeatherV3Phase::AfterRain(ctx, t + Rain);
    }
    FirePhase::Run(ctx, closedLap, t + Fire);
    WaterPhase::Run(ctx, closedLap, t + Water);
    WindstormSystem::Run(ctx, t + Wind);
    if (v3) {
        WeatherV3Phase::AfterWind(ctx, t + Wind);
        WeatherV3Phase::BeforeSettle(ctx, t + Settling);
    }
    // Settling comes last, so that it works on the terrain as all the other steps left it.
    Settle(ctx, t + Settling);
}

}  // namespace

int32_t Run(EffectContext& ctx, int32_t tick) {
    if (!ctx.HasEnv() || ctx.SkipWorldPhase || ctx.State.IsEnded()) {
        return tick;
    }
    const PhaseScope scope(ctx);
    ctx.SourceSeat = -1;
    ctx.BeginWorldBudget();
    // The local pointer keeps the ledger alive after the context lets go of it below.
    auto ledger = std::make_shared<EnvDamageLedger>();
    ctx.Ledger = ledger;
    // Marks the first event of this phase, so that the trimming leaves earlier events of the
    // action alone.
    const auto start = static_cast<int32_t>(ctx.Events.size());
    EnvState& env = *ctx.Env();
    const EnvironmentRules& rules = *ctx.EnvRules();
    env.PhaseNo += 1;
    // Must be taken before the steps run, since they can move tanks and change fire and water.
    const StartSnapshot snapshot = Snapshot(ctx);
    // The lap that has just closed: with LapNo at 4, the phase belongs to lap 3.
    const int32_t closedLap = ctx.State.LapNo - 1;
    EffectEvent& started = ctx.Emit(EffectKinds::WorldPhaseStarted, tick + Started, -1, -1);
    started.Amount = closedLap;
    started.Detail = std::string(EnvNames::SkyName(static_cast<int>(env.Forecast[0])));

    RunSteps(ctx, tick, closedLap);

    // Once detached, the ledger can no longer be reached through the context while Apply walks its
    // entries.
    ctx.Ledger = nullptr;
    // Standing in old fire and water hurts after everything the steps booked.
    for (const auto& [seat, damage] : snapshot) {
        ledger->Add(seat, damage.first, "burn");
        ledger->Add(seat, damage.second, "drown");
    }
    // The snapshot's damage was booked last, so the cap cuts it first: with a cap of 25 and 20
    // booked by the steps, a burn of 10 deals only 5.
    ledger->Apply(ctx, tick + Damage, rules.EnvDamageCapPerPhase);
    const bool eliminated = TurnFlow::CheckElimination(ctx, tick + Elimination);
    if (!eliminated) {
        ForecastSystem::Run(ctx, tick + Forecast);
        if (ctx.V3() != nullptr) {
            WeatherV3Phase::AfterForecast(ctx, tick + Forecast);
        }
    }
    // Runs after the forecast, so that the forecast's events count towards the limits too.
    WorldEventCap::Apply(ctx.Events, start, rules.MaxAnchorEventsPerSubsystem, rules.MaxEventsPerPhase,
                         tick + Forecast);
    ctx.WorldRan = BuildInfo(ctx.State, closedLap);
    ctx.WorldEndTick = tick + Forecast;
    return tick + Forecast;
}

StartSnapshot Snapshot(EffectContext& ctx) {
    StartSnapshot snapshot;
    const BattleState& state = ctx.State;
    const EnvState& env = *ctx.Env();
    // Fire lit during this resolution is left out, so a tank is not charged here for flames that
    // have only just reached it.
    const BurningTest burning = [&](const CellKey& k) { return env.Fire.Contains(k) && !ctx.FireIsNew(k); };
    for (const TankState& tank : state.Tanks) {
        if (!tank.Alive) {
            continue;
        }
        const int32_t burn = BurnDamage(state, *ctx.EnvRules(), tank, burning);
        const int32_t drown = WaterDamage(state, ctx.Rules, tank, OldWaterDepth(ctx, tank.Support));
        // Seats without damage get no entry, so a missing seat means zero for both.
        if (burn > 0 || drown > 0) {
            snapshot[tank.Seat] = {burn, drown};
        }
    }
    return snapshot;
}

void Settle(EffectContext& ctx, int32_t tick) {
    const EnvironmentRules& rules = *ctx.EnvRules();
    GranularSettle::Run(ctx, nullptr, rules.MaxWorldSettleMoves, tick);
    ObjectIntegrity::Check(ctx, tick, rules.MaxTreeFellsPerTrigger);
    // The second pass handles what the object check may have loosened, with its own full allowance
    // of moves. Tank support is resolved after it, on the final ground.
    GranularSettle::Run(ctx, nullptr, rules.MaxWorldSettleMoves, tick);
    SupportResolver::Resolve(ctx, tick);
}

WorldInfo BuildInfo(const BattleState& s, int32_t lap) {
    // The state must have an environment; Run has checked this before it gets here.
    const EnvState& env = *s.Env;
    WorldInfo info;
    info.Lap = lap;
    info.Sky = std::string(EnvNames::SkyName(static_cast<int>(env.Sky)));
    info.SkyPhasesLeft = env.SkyPhasesLeft;
    info.WetLevel = env.WetLevel;
    if (env.HasSea()) {
        info.SeaLevel = env.SeaLevel;
    }
    // The target is reported only while a flood stage is active.
    if (env.FloodStage > 0) {
        info.SeaTarget = env.SeaTarget;
    }
    info.WindMax = env.WindMaxNow;
    for (const tarvik::Sky sky : env.Forecast) {
        info.Forecast.emplace_back(EnvNames::SkyName(static_cast<int>(sky)));
    }
    for (const std::shared_ptr<ForecastItem>& item : env.Pending) {
        ForecastInfo& pending = info.Pending.emplace_back();
        pending.Kind = item->Kind;
        if (ForecastKinds::HasCenter(item->Kind)) {
            pending.Center = item->Center;
        }
        pending.Radius = item->Radius;
        pending.Value = item->Value;
    }
    return info;
}

int32_t BurnDamage(const BattleState& s, const EnvironmentRules& er, const TankState& t) {
    if (s.Env == nullptr) {
        return 0;
    }
    const FireGrid& fire = s.Env->Fire;
    // Counts all fire, new or old, unlike the test that Snapshot passes in.
    return BurnDamage(s, er, t, [&](const CellKey& k) { return fire.Contains(k); });
}

int32_t BurnDamage(const BattleState& s, const EnvironmentRules& er, const TankState& t, const BurningTest& burning) {
    if (s.Env == nullptr || s.Env->Fire.Count() == 0) {
        return 0;
    }
    const int32_t height = s.TankHeight();
    // Starts at 0 to include the support cell itself: with a tank height of 2, the support and the
    // two cells above it are tested. Standing in fire is checked first, so it wins over fire
    // beside the tank.
    for (int32_t i = 0; i <= height; ++i) {
        if (burning(t.Support.Up(i))) {
            return er.BurnOnFire;
        }
    }
    const HexCoord column(t.Support.Q, t.Support.R);
    // Starts at 1, so fire beside the support cell does not count. The first hit returns, so
    // flames on several sides burn no more than one.
    for (int32_t i = 1; i <= height; ++i) {
        const int32_t layer = t.Support.Up(i).Layer;
        for (int d = 0; d < HexCoord::DirectionCount; ++d) {
            const HexCoord next = column.Neighbor(d);
            if (burning(CellKey(next.Q, next.R, layer))) {
                return er.BurnAdjacent;
            }
        }
    }
    // The cell just above the tank counts as adjacent; at height 2 that is Up(3).
    return burning(t.Support.Up(height + 1)) ? er.BurnAdjacent : 0;
}

int32_t WaterDamage(const BattleState* s, const Ruleset* rules, const TankState* tank) {
    if (s == nullptr || rules == nullptr || s->Env == nullptr || tank == nullptr || rules->Environment == nullptr ||
        !tank->Alive) {
        return 0;
    }
    return WaterDamage(*s, *rules, *tank, EnvQuery::WaterDepth(*s, tank->Support));
}

int32_t WaterDamage(const BattleState& s, const Ruleset& rules, const TankState& tank, int32_t depth) {
    const int32_t height = s.TankHeight();
    // Water as deep as the tank is high drowns it, whether it is sea or not.
    if (depth >= height) {
        return rules.Environment != nullptr ? rules.Environment->DrownDamage : 0;
    }
    if (depth <= 0 || rules.EnvironmentDamage == nullptr || s.Env == nullptr || !s.Env->HasSea()) {
        return 0;
    }
    // Up to flood stage 1, wading costs nothing unless sudden death is active.
    if (s.Env->FloodStage <= 1 && !s.Env->SuddenDeathActive) {
        return 0;
    }
    // One sea cell at the tank's height is enough; shallow water that is not sea does no damage.
    for (int32_t i = 1; i <= height; ++i) {
        if (EnvQuery::IsSea(s, tank.Support.Up(i))) {
            return rules.EnvironmentDamage->FloodWadingDamage;
        }
    }
    return 0;
}

int32_t OldWaterDepth(EffectContext& ctx, const CellKey& support) {
    const BattleState& state = ctx.State;
    if (state.Env == nullptr) {
        return 0;
    }
    const OverlayGrid& overlay = state.Env->Overlay;
    int32_t depth = 0;
    for (int32_t i = 1; i <= state.TankHeight(); ++i) {
        const CellKey cell = support.Up(i);
        if (!EnvQuery::IsWater(state, cell)) {
            continue;
        }
        // A cell is left out only if it is overlay water, new in this resolution and not sea. With
        // a height of 2, old water in the lower cell and fresh water in the upper one give depth
        // 1, which does not drown the tank.
        if (!overlay.IsWater(cell) || !ctx.WaterIsNew(cell) || EnvQuery::IsSea(state, cell)) {
            ++depth;
        }
    }
    return depth;
}

}  // namespace tarvik::WorldPhase
