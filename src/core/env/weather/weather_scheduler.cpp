/*
 * Moves the island's sky along a three-slot forecast. Advance makes the first slot current, shifts
 * the rest and derives the wind cap and the phases left. RollTransition draws a sky from the
 * weighted table after Substitute has replaced what the mode or switches forbid. Under a disaster
 * balance SkyExpiresTurn ties two steps together: Advance sets it and holds the sky until that
 * turn, and OnTurnStart clears the sky once it comes.
 */
#include "core/env/weather/weather_scheduler.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/env/state/env_name_tables.h"
#include "core/env/state/env_state.h"
#include "core/rules/environment_rules.h"

namespace tarvik::WeatherScheduler {
namespace {

/// The ASCII word SKYDURAT, salt of the disaster sky's length.
constexpr uint64_t DurationSalt = 0x534b594455524154ull;
// The longest chain takes two changes, such as Storm to Downpour to Clear with lightning and rain
// off; a third pass finds nothing left to change.
constexpr int32_t SubstitutionPasses = 4;

size_t At(Sky sky) {
    return static_cast<size_t>(sky);
}

bool IsViolent(Sky sky) {
    return sky == Sky::Storm || sky == Sky::DryStorm || sky == Sky::HeatWave || sky == Sky::Windstorm;
}

Sky SubstituteOnce(const EnvState& e, Sky s) {
    // Calm mode is tested first, so there only Clear, Overcast, Rain and Fog can come out.
    if (e.Mode == WeatherMode::Calm && s != Sky::Clear && s != Sky::Overcast && s != Sky::Rain && s != Sky::Fog) {
        return Sky::Clear;
    }
    const bool rain = e.On(EnvToggles::Rain);
    const bool lightning = e.On(EnvToggles::Lightning);
    // Lightning is tested before rain: with both off, Storm becomes Downpour and then Clear.
    // Testing rain first would lead through DryStorm to HeatWave instead.
    if (s == Sky::Storm && !lightning) {
        return Sky::Downpour;
    }
    if (s == Sky::DryStorm && !lightning) {
        return Sky::HeatWave;
    }
    if ((s == Sky::Rain || s == Sky::Downpour) && !rain) {
        return Sky::Clear;
    }
    if (s == Sky::Storm && !rain) {
        return Sky::DryStorm;
    }
    if (s == Sky::HeatWave && !e.On(EnvToggles::Wildfire)) {
        return Sky::Clear;
    }
    if (s == Sky::Windstorm && !e.On(EnvToggles::Windstorm)) {
        return Sky::Clear;
    }
    if (s == Sky::Fog && !e.On(EnvToggles::Fog)) {
        return Sky::Clear;
    }
    return s;
}

uint64_t Widen(int32_t value) {
    // Going through uint32_t avoids sign extension, so -1 widens to 0xFFFFFFFF and leaves the
    // upper 32 bits 0.
    return static_cast<uint64_t>(static_cast<uint32_t>(value));
}

}  // namespace

const SkyTable& MinPhases() {
    // Entries follow the Sky order and pair with MaxPhases: Rain lasts 2 to 3 phases, Overcast
    // exactly 1. No entry may exceed its partner there, since RollDuration uses both as the bounds
    // of a draw.
    static const SkyTable table{2, 1, 2, 2, 1, 1, 2, 2, 2};
    return table;
}

const SkyTable& MaxPhases() {
    static const SkyTable table{3, 1, 3, 2, 2, 1, 2, 2, 3};
    return table;
}

const SkyTable& WindCap() {
    static const SkyTable table{10, 10, 10, 12, 14, 12, 6, 16, 10};
    return table;
}

const std::array<SkyTable, SkyCount>& Transitions() {
    // Rows and columns in Sky order: Clear, Overcast, Rain, Downpour, Storm, DryStorm, HeatWave, Windstorm, Fog.
    static const std::array<SkyTable, SkyCount> table{{
        {45, 25, 0, 0, 0, 0, 12, 10, 8},
        {0, 0, 40, 20, 25, 15, 0, 0, 0},
        {50, 0, 0, 25, 25, 0, 0, 0, 0},
        {40, 0, 30, 0, 30, 0, 0, 0, 0},
        {50, 0, 50, 0, 0, 0, 0, 0, 0},
        {60, 0, 0, 0, 0, 0, 40, 0, 0},
        {60, 0, 0, 0, 0, 25, 0, 15, 0},
        {60, 30, 0, 0, 0, 0, 0, 0, 10},
        {60, 40, 0, 0, 0, 0, 0, 0, 0},
    }};
    return table;
}

bool IsDisasterSky(Sky sky) {
    // This relies on Clear and Overcast being the first two Sky values; reordering the enum
    // changes the answer.
    return static_cast<int32_t>(sky) > static_cast<int32_t>(Sky::Overcast);
}

Sky Substitute(const EnvState& e, Sky s) {
    Sky current = s;
    for (int32_t pass = 0; pass < SubstitutionPasses; ++pass) {
        const Sky next = SubstituteOnce(e, current);
        if (next == current) {
            return current;
        }
        current = next;
    }
    return current;
}

SkyTable Weights(const EnvState& e, Sky from) {
    SkyTable weights{};
    const SkyTable& row = Transitions().at(At(from));
    for (int32_t t = 0; t < SkyCount; ++t) {
        const auto target = static_cast<Sky>(t);
        int32_t weight = row[static_cast<size_t>(t)];
        if (e.Mode == WeatherMode::Chaos && IsViolent(target)) {
            // Doubling goes by the sky drawn, before substitution, so a Storm that turns into
            // Downpour still brings its doubled weight.
            weight <<= 1;
        }
        // Adding instead of assigning lets several skies share one substitute. From Overcast with
        // only lightning off and no chaos, Downpour gets 20 + 25 = 45 and HeatWave takes
        // DryStorm's 15.
        weights[At(Substitute(e, target))] += weight;
    }
    return weights;
}

Sky RollTransition(const EnvState& e, Sky from, DeterministicRng& rng) {
    const SkyTable weights = Weights(e, from);
    int32_t sum = 0;
    for (const int32_t weight : weights) {
        sum += weight;
    }
    if (sum <= 0) {
        return Sky::Clear;
    }
    // The draw walks the weights in Sky order. From Clear with the plain table, 50 passes Clear's
    // 45, leaves 5 and falls within Overcast's 25. A weight of 0 can never be picked.
    int32_t x = rng.NextInt(0, sum - 1);
    for (int32_t t = 0; t < SkyCount; ++t) {
        const int32_t weight = weights[static_cast<size_t>(t)];
        if (x < weight) {
            return static_cast<Sky>(t);
        }
        x -= weight;
    }
    return Sky::Clear;
}

int32_t RollDuration(Sky s, DeterministicRng& rng) {
    return rng.NextInt(MinPhases().at(At(s)), MaxPhases().at(At(s)));
}

int32_t WindCapFor(const EnvState& e, const EnvironmentRules& er, Sky s) {
    int32_t cap = 0;
    if (s == Sky::Windstorm) {
        cap = e.Mode == WeatherMode::Chaos ? er.WindstormMaxChaos : er.WindstormMax;
    } else {
        cap = WindCap().at(At(s));
    }
    // The cap is in tenths, so Storm's 14 with a base maximum of 20 gives 28; the product is taken
    // in 64 bits before dividing.
    return static_cast<int32_t>(int64_t{cap} * e.BaseWindMax / 10);
}

void UpdatePhasesLeft(EnvState& e) {
    e.SkyPhasesLeft = 1;
    for (int32_t i = 0; i < 3; ++i) {
        // Counting stops at the first different sky: Rain followed by Rain, Rain, Clear gives 3.
        if (e.Forecast[static_cast<size_t>(i)] != e.Sky) {
            break;
        }
        e.SkyPhasesLeft = i + 2;
    }
}

void Advance(EffectContext& ctx, int32_t tick) {
    // Cleared before any return, so a hold from an earlier call cannot linger.
    ctx.WeatherAdvanceHeld = false;
    EnvState& env = *ctx.Env();
    if (env.Mode == WeatherMode::Off) {
        return;
    }
    BattleState& state = ctx.State;
    // While held, the forecast is not shifted either, so the same sky stays next in line.
    if (env.DisasterBalance.has_value() && state.TurnNo < env.SkyExpiresTurn) {
        ctx.WeatherAdvanceHeld = true;
        return;
    }
    const Sky old = env.Sky;
    env.Sky = env.Forecast[0];
    // The bias must be read before its slots shift below; -1 stands for no direction under any sky
    // but Windstorm.
    env.WindBiasDir = env.Sky == Sky::Windstorm ? env.ForecastBias[0] : -1;
    env.Forecast[0] = env.Forecast[1];
    env.Forecast[1] = env.Forecast[2];
    env.ForecastBias[0] = env.ForecastBias[1];
    env.ForecastBias[1] = env.ForecastBias[2];
    UpdatePhasesLeft(env);
    env.WindMaxNow = WindCapFor(env, *ctx.EnvRules(), env.Sky);
    if (env.DisasterBalance.has_value() && IsDisasterSky(env.Sky)) {
        // The length gets a generator of its own, seeded from the battle seed, phase, turn and
        // sky, so the same state gives the same length and no other random sequence is advanced.
        const uint64_t seed = state.Seed ^ DeterministicRng::Mix(Widen(env.PhaseNo)) ^
                              DeterministicRng::Mix(Widen(state.TurnNo)) ^ Widen(static_cast<int32_t>(env.Sky)) ^
                              DurationSalt;
        DeterministicRng rng(seed, 0);
        // A length of 3 drawn on turn 10 holds the sky through turn 12 and lets it go on turn 13.
        env.SkyExpiresTurn = state.TurnNo + env.DisasterBalance->RollDuration(&rng);
    }
    // A sky that follows itself raises no event.
    if (env.Sky != old) {
        EffectEvent& event = ctx.Emit(EffectKinds::WeatherChanged, tick, -1, -1);
        event.Detail = std::string(EnvNames::SkyName(static_cast<int>(env.Sky)));
        event.Amount = env.SkyPhasesLeft;
    }
}

void OnTurnStart(EffectContext& ctx, int32_t tick) {
    EnvState* env = ctx.Env();
    if (env == nullptr || !env->DisasterBalance.has_value() || ctx.EnvRules() == nullptr) {
        return;
    }
    // An end turn of 0 means none is set.
    if (env->SkyExpiresTurn <= 0 || ctx.State.TurnNo < env->SkyExpiresTurn) {
        return;
    }
    // Resetting the end turn keeps the clearing from repeating next turn. The forecast slots are
    // left alone, so the next Advance goes on from Forecast[0].
    env->SkyExpiresTurn = 0;
    env->WindBiasDir = -1;
    env->Sky = Sky::Clear;
    env->SkyPhasesLeft = 1;
    env->WindMaxNow = WindCapFor(*env, *ctx.EnvRules(), Sky::Clear);
    // Strike zones and ignitions still pending are withdrawn with the sky; other pending items
    // stay.
    std::erase_if(env->Pending, [](const std::shared_ptr<ForecastItem>& item) {
        return item->Kind == ForecastKinds::StrikeZone || item->Kind == ForecastKinds::Ignition;
    });
    EffectEvent& event = ctx.Emit(EffectKinds::WeatherChanged, tick, -1, -1);
    event.Detail = std::string(EnvNames::SkyName(static_cast<int>(Sky::Clear)));
    event.Amount = 1;
}

}  // namespace tarvik::WeatherScheduler
