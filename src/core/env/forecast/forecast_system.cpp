/*
 * Refills the last slot of the sky queue and renews the list of hazards that the next phase will
 * act on. Run is the hub: it saves the struck quake, clears Pending, refills the queue, then lets
 * the big event, lightning, ignition and flood code append new items. The draws come from one
 * stream, which CreateRng resumes at WeatherCounter and whose counter Run stores back after the
 * last draw. Their order is therefore part of a battle's outcome, and a moved or extra draw
 * changes the weather that follows.
 */
#include "core/env/forecast/forecast_system.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/env/disasters/lightning_system.h"
#include "core/env/forecast/big_events.h"
#include "core/env/queries/env_query.h"
#include "core/env/sea/flood_system.h"
#include "core/env/state/env_name_tables.h"
#include "core/env/weather/weather_scheduler.h"
#include "core/rules/environment_rules.h"

namespace tarvik::ForecastSystem {
namespace {

constexpr int32_t LastDirection = 5;

std::shared_ptr<ForecastItem> Item(std::string_view kind) {
    auto item = std::make_shared<ForecastItem>();
    item->Kind = std::string(kind);
    return item;
}

/// The sky whose hazards the forecast announces: a held disaster sky, else the next one.
Sky AnnouncementSky(const BattleState& state, const EnvState& env) {
    // With SkyExpiresTurn 8, turn 7 still uses the held sky and turn 8 goes back to Forecast[0].
    if (env.DisasterBalance.has_value() && state.TurnNo < env.SkyExpiresTurn) {
        return env.Sky;
    }
    return env.Forecast[0];
}

/// Refills the last slot from the hidden tail, rolling a new tail when the old one has run out.
void RefillFromTail(EnvState& env, DeterministicRng& rng) {
    // A tail rolled here with duration 3 fills the last slot in three calls, and the fourth rolls
    // its successor.
    if (env.TailLeft <= 0) {
        env.TailSky = WeatherScheduler::RollTransition(env, env.TailSky, rng);
        env.TailLeft = WeatherScheduler::RollDuration(env.TailSky, rng);
    }
    env.TailLeft -= 1;
    const Sky before = env.Forecast[2];
    env.Forecast[2] = env.TailSky;
    if (before == Sky::Windstorm && env.TailSky == Sky::Windstorm) {
        // The same windstorm blows on in the same direction.
        env.ForecastBias[2] = env.ForecastBias[1];
    } else {
        // -2 marks a new windstorm whose direction is still to be drawn, -1 a sky without one. Run
        // replaces -2 after the big events have made their draws.
        env.ForecastBias[2] = env.TailSky == Sky::Windstorm ? -2 : -1;
    }
}

std::string ForecastText(const EnvState& env) {
    std::string text;
    for (size_t i = 0; i < env.Forecast.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += EnvNames::SkyName(static_cast<int>(env.Forecast[i]));
    }
    return text;
}

}  // namespace

void Init(EnvState& e, uint64_t seed) {
    e.Sky = Sky::Clear;
    e.Forecast = {Sky::Clear, Sky::Clear, Sky::Clear};
    e.TailSky = Sky::Clear;
    e.TailLeft = 0;
    if (e.Mode == WeatherMode::Off) {
        return;
    }
    // Uses the same seed formula as CreateRng, so later runs on the same battle seed continue this
    // stream from the stored counter.
    DeterministicRng rng(seed ^ Salt, e.WeatherCounter);
    e.TailSky = WeatherScheduler::RollTransition(e, Sky::Clear, rng);
    // One phase comes off at once because the last slot already shows the tail: a duration of 3
    // leaves 2 refills.
    e.TailLeft = WeatherScheduler::RollDuration(e.TailSky, rng) - 1;
    e.Forecast[2] = e.TailSky;
    e.ForecastBias[2] = e.TailSky == Sky::Windstorm ? rng.NextInt(0, LastDirection) : -1;
    e.WeatherCounter = rng.Counter();
}

DeterministicRng CreateRng(const BattleState& s) {
    return DeterministicRng(s.Seed ^ Salt, s.Env->WeatherCounter);
}

void Run(EffectContext& ctx, int32_t tick) {
    EnvState& env = *ctx.Env();
    const EnvironmentRules& rules = *ctx.EnvRules();
    // The quake that struck this phase, kept past the clearing: an aftershock starts from it.
    std::shared_ptr<ForecastItem> struck;
    // Must run before the clear. The radius test skips a quake still at -1, and an aftershock has
    // its own kind, so it sets off no further aftershock.
    for (const std::shared_ptr<ForecastItem>& item : env.Pending) {
        if (item->Kind == ForecastKinds::Quake && item->Radius > 0) {
            struck = item;
            break;
        }
    }
    env.Pending.clear();
    DeterministicRng rng = CreateRng(ctx.State);
    if (env.Mode != WeatherMode::Off) {
        const int32_t phase = env.PhaseNo;
        // Items announced now act in the next phase, hence the + 1: with FirstDamagingPhase 3,
        // announcements begin at PhaseNo 2.
        const bool damaging = int64_t{phase} + 1 >= rules.FirstDamagingPhase;
        if (!ctx.WeatherAdvanceHeld) {
            RefillFromTail(env, rng);
        }
        BigEvents::Roll(ctx, rng, damaging);
        if (env.ForecastBias[2] == -2) {
            env.ForecastBias[2] = rng.NextInt(0, LastDirection);
        }
        const Sky sky = AnnouncementSky(ctx.State, env);
        if (damaging) {
            if (sky == Sky::Storm || sky == Sky::DryStorm) {
                LightningSystem::AnnounceZones(ctx, rng);
            } else if (sky == Sky::HeatWave && env.On(EnvToggles::Wildfire)) {
                AnnounceIgnitions(ctx, rng);
            }
        }
        BigEvents::AnnounceEpicentre(ctx, rng, struck);
    }
    // The flood announces its stages in every mode.
    FloodSystem::Announce(ctx);
    env.WeatherCounter = rng.Counter();
    WeatherScheduler::UpdatePhasesLeft(env);
    EffectEvent& event = ctx.Emit(EffectKinds::ForecastUpdated, tick, -1, -1);
    event.Detail = ForecastText(env);
    // Counted after the flood step, so that its items are included.
    event.Amount = static_cast<int32_t>(env.Pending.size());
}

void AnnounceIgnitions(EffectContext& ctx, DeterministicRng& rng) {
    const BattleState& state = ctx.State;
    EnvState& env = *ctx.Env();
    std::vector<CellKey> candidates;
    for (const CellKey& key : env.Overlay.SortedKeys()) {
        if (env.Overlay.IsLeafy(key) && EnvQuery::IsExposed(state, key)) {
            candidates.push_back(key);
        }
    }
    for (const TerrainGrid::Entry& entry : state.Terrain.Cells()) {
        if (entry.Cell.MaterialId == std::string_view("turf") && !state.Terrain.IsSolid(entry.Key.Up(1)) &&
            EnvQuery::IsExposed(state, entry.Key)) {
            candidates.push_back(entry.Key);
        }
    }
    // Sorting the merged list makes a drawn index pick the same cell whatever order the terrain
    // yields its cells in.
    std::sort(candidates.begin(), candidates.end());
    const int32_t picks = env.Mode == WeatherMode::Chaos ? 2 : 1;
    for (int32_t i = 0; i < picks && !candidates.empty(); ++i) {
        const int32_t index = rng.NextInt(0, static_cast<int32_t>(candidates.size()) - 1);
        std::shared_ptr<ForecastItem> item = Item(ForecastKinds::Ignition);
        item->Center = candidates[static_cast<size_t>(index)];
        env.Pending.push_back(std::move(item));
        // Taken out so that the second pick draws from the rest: five candidates are drawn with 0
        // to 4, then with 0 to 3. With a single candidate, chaos mode announces just one ignition.
        candidates.erase(candidates.begin() + index);
    }
}

}  // namespace tarvik::ForecastSystem
