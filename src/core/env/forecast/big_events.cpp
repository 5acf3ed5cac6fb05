/*
 * Decides by random draws whether a flood warning or a quake is announced, and where a quake will
 * land. Roll appends an item to Pending, a quake with the placeholder radius -1, and
 * AnnounceEpicentre must run after it to find that placeholder and give it a centre and a real
 * radius. Both work on the same environment state and random stream, so adding, dropping or moving
 * a draw shifts the results that follow.
 */
#include "core/env/forecast/big_events.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/effects/effect_context.h"
#include "core/env/queries/env_query.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/terrain/bounds_math.h"

namespace tarvik::BigEvents {
namespace {

// Draws run from 0 to 99, so a chance of 30 passes on 0 to 29, a chance of 0 never passes and 100
// always does.
constexpr int32_t PercentDraws = 99;
constexpr int32_t AftershockShrink = 2;

enum class Candidate { FloodWarning, Quake };

/// The entry of a table by weather mode; a mode the table lacks (a value outside the four modes, or a table too
/// short) is an error, never a silent 0.
int32_t ByMode(const std::vector<int>& table, WeatherMode mode) {
    // The cast through uint32_t turns a negative mode into a huge index, -1 into 4294967295, which
    // at() rejects by throwing.
    return table.at(static_cast<size_t>(static_cast<uint32_t>(mode)));
}

std::shared_ptr<ForecastItem> Item(std::string_view kind) {
    auto item = std::make_shared<ForecastItem>();
    item->Kind = std::string(kind);
    return item;
}

}  // namespace

void Roll(EffectContext& ctx, DeterministicRng& rng, bool damaging) {
    EnvState& env = *ctx.Env();
    const EnvironmentRules& rules = *ctx.EnvRules();
    // Counts down even while the weather cannot yet do damage. A cooldown of 2 blocks this call
    // and the next; the one after may roll.
    if (env.Cooldown > 0) {
        env.Cooldown -= 1;
        return;
    }
    if (!damaging) {
        return;
    }
    const WeatherMode mode = env.Mode;
    // Only a running flood counts as concurrent. A limit of 1 holds back new events until
    // FloodStage is 0 again, and a limit of 0 blocks them altogether.
    const int32_t floods = env.FloodStage > 0 ? 1 : 0;
    if (env.BigEventsUsed >= ByMode(rules.BigEventCap, mode) || floods >= ByMode(rules.BigEventConcurrent, mode)) {
        return;
    }
    std::vector<Candidate> candidates;
    if (env.On(EnvToggles::Flood) && env.SeaBase != EnvState::NoSea && env.FloodStage == 0 &&
        env.SeaBase < env.FloodMax && !env.SuddenDeathActive) {
        candidates.push_back(Candidate::FloodWarning);
    }
    if (env.On(EnvToggles::Quake)) {
        candidates.push_back(Candidate::Quake);
    }
    if (candidates.empty()) {
        return;
    }
    const int32_t chance = rng.NextInt(0, PercentDraws);
    if (chance >= ByMode(rules.BigEventChancePct, mode)) {
        return;
    }
    Candidate pick = candidates.front();
    if (candidates.size() > 1) {
        const int32_t index = rng.NextInt(0, static_cast<int32_t>(candidates.size()) - 1);
        pick = candidates[static_cast<size_t>(index)];
    }
    env.BigEventsUsed += 1;
    env.Cooldown = ByMode(rules.BigEventCooldown, mode);
    if (pick == Candidate::FloodWarning) {
        env.FloodStage = 1;
        // Summed in 64 bits, then capped: base 3 with a rise of 4 and a maximum of 5 gives 5.
        env.SeaTarget = static_cast<int32_t>(
            std::min<int64_t>(int64_t{env.SeaBase} + ByMode(rules.FloodRise, mode), int64_t{env.FloodMax}));
        std::shared_ptr<ForecastItem> item = Item(ForecastKinds::FloodWarning);
        item->Value = env.SeaTarget;
        env.Pending.push_back(std::move(item));
        return;
    }
    std::shared_ptr<ForecastItem> item = Item(ForecastKinds::Quake);
    item->Radius = -1;
    env.Pending.push_back(std::move(item));
}

void AnnounceEpicentre(EffectContext& ctx, DeterministicRng& rng, const std::shared_ptr<ForecastItem>& struck) {
    EnvState& env = *ctx.Env();
    const BattleState& state = ctx.State;
    std::shared_ptr<ForecastItem> pending;
    for (auto it = env.Pending.rbegin(); it != env.Pending.rend(); ++it) {
        if ((*it)->Kind == ForecastKinds::Quake && (*it)->Radius < 0) {
            pending = *it;
            break;
        }
    }
    // A newly announced quake takes precedence over an aftershock, and outside chaos mode struck
    // has no effect.
    if (struck != nullptr && env.Mode == WeatherMode::Chaos && pending == nullptr) {
        if (rng.NextInt(0, 1) == 1) {
            return;
        }
        // A struck radius of 3 leaves 1, while 2 would leave 0 and announces nothing, though the
        // draw above is spent either way.
        if (int64_t{struck->Radius} - AftershockShrink >= 1) {
            std::shared_ptr<ForecastItem> item = Item(ForecastKinds::Aftershock);
            item->Center = struck->Center;
            item->Radius = struck->Radius - AftershockShrink;
            env.Pending.push_back(std::move(item));
        }
        return;
    }
    if (pending == nullptr) {
        return;
    }
    const MapBounds& bounds = state.Bounds();
    std::vector<CellKey> tops;
    // 64-bit counters keep the last increment from overflowing. The fixed order, q and then r,
    // matters because the index drawn below picks from this list.
    for (int64_t q = -int64_t{bounds.Radius}; q <= bounds.Radius; ++q) {
        for (int64_t r = -int64_t{bounds.Radius}; r <= bounds.Radius; ++r) {
            const auto cq = static_cast<int32_t>(q);
            const auto cr = static_cast<int32_t>(r);
            if (!BoundsMath::ContainsColumn(bounds, cq, cr)) {
                continue;
            }
            if (const std::optional<int32_t> top = EnvQuery::TopSolid(state, cq, cr)) {
                tops.emplace_back(cq, cr, *top);
            }
        }
    }
    if (tops.empty()) {
        // No column has solid ground, so the unplaced quake is withdrawn; the use and the cooldown
        // that Roll charged for it stay.
        std::erase(env.Pending, pending);
        return;
    }
    const int32_t index = rng.NextInt(0, static_cast<int32_t>(tops.size()) - 1);
    pending->Center = tops[static_cast<size_t>(index)];
    pending->Radius = EnvironmentRules::ByRadius(ctx.EnvRules()->QuakeRadius, bounds.Radius) +
                      (env.Mode == WeatherMode::Chaos ? 1 : 0);
}

}  // namespace tarvik::BigEvents
