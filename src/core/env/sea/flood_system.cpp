/*
 * Moves the sea level one step per call through a state machine kept in EnvState. Next works out
 * the following state without writing anything; Step stores it and emits the event, while Announce
 * runs the same calculation for the coming phase and puts the level into Pending. In sudden death
 * Step reads that pending level back, so the items must still be there when it runs. OnTurnStart
 * ends a timed flood whose last turn Step rolled.
 */
#include "core/env/sea/flood_system.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/state/env_state.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"

namespace tarvik::FloodSystem {
namespace {

/// "FLOODDUR" as big-endian ASCII.
constexpr uint64_t DurationSalt = 0x464C4F4F44445552ull;
constexpr std::string_view FloodDetail = "flood";
constexpr std::string_view SuddenDeathDetail = "suddenDeath";
constexpr int32_t CrowdedSea = 4;

/// Sea levels, holds and turns move in the 32-bit arithmetic of the shared rules: wrap rather than overflow.
int32_t Add(int32_t level, int32_t delta) {
    // Unsigned addition wraps by definition, whereas signed overflow would be undefined behaviour.
    return static_cast<int32_t>(static_cast<uint32_t>(level) + static_cast<uint32_t>(delta));
}

bool SuddenDeathDue(const EnvState& env, const EnvironmentRules& er, int32_t phase) {
    return env.SuddenDeathFlood && phase >= er.SuddenDeathPhase;
}

// Advances an ordinary flood by one stage or layer. With base 0, level 0, target 2 and hold 2,
// starting at stage 1, the steps give: stage 2; level 1; level 2 with stage 3; hold 1; hold 0 with
// stage 4; level 1; level 0 with stage 0.
void NormalStep(const EnvState& env, const EnvironmentRules& er, Plan& p) {
    switch (p.Stage) {
        case 1:
            p.Stage = 2;
            break;
        case 2:
            if (p.Level < env.SeaTarget) {
                p.Level += 1;
            }
            // Tested after the rise, so the step that reaches the target also starts the hold; a
            // sea already at or above the target goes straight to holding and is not lowered.
            if (p.Level >= env.SeaTarget) {
                p.Hold = er.FloodHold.at(static_cast<size_t>(env.Mode));
                p.Stage = 3;
            }
            break;
        case 3:
            // Counted down before the test, so a hold of 0 or 1 still spends one step in stage 3.
            p.Hold = Add(p.Hold, -1);
            p.Stage = p.Hold <= 0 ? 4 : 3;
            break;
        case 4:
            // Subtracted in 64 bits, so a level at the 32-bit minimum cannot wrap to a high one.
            if (int64_t{p.Level} - 1 > p.Base) {
                p.Level -= 1;
            } else {
                p.Level = p.Base;
                p.Stage = 0;
            }
            break;
        default:
            break;
    }
}

void SuddenDeathStep(const BattleState& s, const EnvState& env, const EnvironmentRules& er, Plan& p) {
    int32_t alive = 0;
    int32_t lowest = 0;
    for (const TankState& tank : s.Tanks) {
        if (!tank.Alive) {
            continue;
        }
        // The first living tank sets the value, since the initial 0 is no real layer: supports at
        // 5 and 7 must give 5.
        lowest = alive == 0 ? tank.Support.Layer : std::min(lowest, tank.Support.Layer);
        ++alive;
    }
    const MapBounds& bounds = s.Bounds();
    if (env.SuddenDeathActive) {
        // With five or more tanks alive the sea climbs two layers a step, otherwise one.
        p.Level = Add(p.Level, alive > CrowdedSea ? 2 : 1);
    } else {
        if (p.Base == EnvState::NoSea) {
            // A map without a sea gets a base just under its floor, a level at which no cell is
            // flooded.
            p.Base = Add(bounds.MinLayer, -1);
        }
        const int32_t start = alive > 0 ? Add(lowest, -er.SuddenDeathDepth) : p.Base;
        // The maximum keeps the start from lowering the sea: lowest support 6 and depth 3 give 3,
        // but a sea already at 4 stays at 4.
        p.Level = std::max(start, p.Level == EnvState::NoSea ? p.Base : p.Level);
        p.SuddenDeath = true;
        // Ends any ordinary flood; from here the sudden-death condition alone keeps Step going.
        p.Stage = 0;
    }
    p.Level = std::min(p.Level, bounds.MaxLayer);
}

std::shared_ptr<ForecastItem> Item(std::string_view kind, int32_t value) {
    auto item = std::make_shared<ForecastItem>();
    item->Kind = std::string(kind);
    item->Value = value;
    return item;
}

void EmitChanged(EffectContext& ctx, int32_t level, std::string_view detail, int32_t tick) {
    EffectEvent& event = ctx.Emit(EffectKinds::SeaLevelChanged, tick, -1, -1);
    event.Amount = level;
    event.Detail = std::string(detail);
}

}  // namespace

Plan Next(const BattleState& s, const EnvironmentRules& er, int32_t phase) {
    // Dereferenced without a test, so callers check HasEnv first, as Step and Announce do.
    const EnvState& env = *s.Env;
    Plan p{.Stage = env.FloodStage,
           .Hold = env.FloodHold,
           .Level = env.SeaLevel,
           .Base = env.SeaBase,
           .SuddenDeath = env.SuddenDeathActive};
    if (SuddenDeathDue(env, er, phase)) {
        SuddenDeathStep(s, env, er, p);
    } else {
        NormalStep(env, er, p);
    }
    return p;
}

bool Step(EffectContext& ctx, int32_t tick) {
    if (!ctx.HasEnv()) {
        return false;
    }
    BattleState& s = ctx.State;
    EnvState& env = *ctx.Env();
    const EnvironmentRules& er = *ctx.EnvRules();
    if (env.FloodStage == 0 && !SuddenDeathDue(env, er, env.PhaseNo)) {
        return false;
    }
    const Plan p = Next(s, er, env.PhaseNo);
    const int32_t old = env.SeaLevel;
    int32_t level = p.Level;
    int32_t stage = p.Stage;
    if (p.SuddenDeath) {
        // The sudden-death sea moves only as the previous phase announced it.
        const std::optional<int32_t> announced = Announced(env);
        if (announced.has_value()) {
            level = *announced;
        } else {
            // Announce adds no item when the level would not change, so a missing one means the
            // sea stays. Without a sea there is no level to keep, and the plan's is taken.
            level = old == EnvState::NoSea ? p.Level : old;
        }
    } else if (env.DisasterBalance.has_value() && s.TurnNo < env.FloodExpiresTurn && p.Stage == 0 && old > p.Base) {
        // A timed flood keeps the sea one layer above its base until it expires at a turn start.
        level = std::min(old, Add(p.Base, 1));
        stage = 4;
    }
    env.FloodStage = stage;
    env.FloodHold = p.Hold;
    env.SeaLevel = level;
    env.SeaBase = p.Base;
    env.SuddenDeathActive = p.SuddenDeath;
    // The end turn is rolled once, at the first step that leaves the sea above its base; a value
    // of 0 or less means not rolled yet. The generator is local and seeded from battle, phase and
    // turn, so the roll is reproducible.
    if (!p.SuddenDeath && env.DisasterBalance.has_value() && env.FloodExpiresTurn <= 0 && p.Base < level) {
        const uint64_t seed = s.Seed ^ DeterministicRng::Mix(static_cast<uint32_t>(env.PhaseNo)) ^
                              DeterministicRng::Mix(static_cast<uint32_t>(s.TurnNo)) ^ DurationSalt;
        DeterministicRng rng(seed, 0);
        env.FloodExpiresTurn = Add(s.TurnNo, env.DisasterBalance->RollDuration(&rng));
    }
    // The state is already stored here, because a change of stage or hold counts even when the
    // level stands still.
    if (level == old) {
        return false;
    }
    EmitChanged(ctx, env.SeaLevel, env.SuddenDeathActive ? SuddenDeathDetail : FloodDetail, tick);
    return true;
}

std::optional<int32_t> Announced(const EnvState& e) {
    for (const std::shared_ptr<ForecastItem>& item : e.Pending) {
        if (item->Kind == ForecastKinds::SeaLevel) {
            return item->Value;
        }
    }
    return std::nullopt;
}

void Announce(EffectContext& ctx) {
    if (!ctx.HasEnv()) {
        return;
    }
    EnvState& env = *ctx.Env();
    const EnvironmentRules& er = *ctx.EnvRules();
    const int32_t phase = Add(env.PhaseNo, 1);
    if (env.FloodStage > 0 || SuddenDeathDue(env, er, phase)) {
        const Plan p = Next(ctx.State, er, phase);
        if (p.Level != env.SeaLevel) {
            env.Pending.push_back(Item(ForecastKinds::SeaLevel, p.Level));
        }
    }
    // With sudden death at phase 10 and two warning phases, the warning is added when the coming
    // phase is 8 or 9, and carries the value 10.
    if (env.SuddenDeathFlood && !env.SuddenDeathActive &&
        int64_t{er.SuddenDeathPhase} - er.SuddenDeathWarnPhases <= phase && phase < er.SuddenDeathPhase) {
        env.Pending.push_back(Item(ForecastKinds::SuddenDeath, er.SuddenDeathPhase));
    }
}

void OnTurnStart(EffectContext& ctx, int32_t tick) {
    if (!ctx.HasEnv()) {
        return;
    }
    EnvState& env = *ctx.Env();
    if (!env.DisasterBalance.has_value() || env.FloodExpiresTurn <= 0 || ctx.State.TurnNo < env.FloodExpiresTurn) {
        return;
    }
    // Cleared before the sudden-death exit, so a spent timer does not fire each turn and a later
    // flood can roll anew.
    env.FloodExpiresTurn = 0;
    if (env.SuddenDeathActive || env.SeaBase == EnvState::NoSea) {
        return;
    }
    const int32_t old = env.SeaLevel;
    env.FloodStage = 0;
    env.FloodHold = 0;
    env.SeaTarget = env.SeaBase;
    env.SeaLevel = env.SeaBase;
    // Forecasts of the cancelled flood go too, or Announced would still return its level.
    std::erase_if(env.Pending, [](const std::shared_ptr<ForecastItem>& item) {
        return item->Kind == ForecastKinds::SeaLevel || item->Kind == ForecastKinds::FloodWarning;
    });
    if (env.SeaLevel != old) {
        EmitChanged(ctx, env.SeaLevel, FloodDetail, tick);
    }
}

}  // namespace tarvik::FloodSystem
