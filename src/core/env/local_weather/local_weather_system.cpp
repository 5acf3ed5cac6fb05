/*
 * Keeps the weather items listed in EnvState::Local: Spawn adds them under a cap, the turn and
 * phase steps move them, let them act and count them down, and End takes them out with an event.
 * ExpiresTurn splits the items in two: above 0 an item runs by turn number and OnTurnStart ends
 * it, otherwise Age takes off one phase per call. The steps that may end items walk a copy of the
 * list, while the shared pointers in it still reach the real items. Spawn appends at the back, so
 * the front of the list is the oldest item, which the choice of a victim relies on.
 */
#include "core/env/local_weather/local_weather_system.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/battle/statuses/status_effects.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/dirt_rain.h"
#include "core/effects/effect_context.h"
#include "core/effects/hex_wind.h"
#include "core/effects/trigger_site.h"
#include "core/env/disasters/lightning_system.h"
#include "core/env/disasters/quake_v3.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/local_weather/tornado_pass.h"
#include "core/env/queries/env_query.h"
#include "core/maps/map_bounds.h"
#include "core/rules/effect_def.h"
#include "core/rules/weather_v3_rules.h"
#include "core/terrain/bounds_math.h"

namespace tarvik::LocalWeatherSystem {
namespace {

/// The ASCII word DISASTER, salt of a timed item's length.
constexpr uint64_t DurationSalt = 0x4449534153544552ull;
// Headings run from 0 to 5, and adding 3 modulo this gives the opposite one.
constexpr int32_t Directions = 6;

// Goes through uint32_t so that a negative value is not sign-extended: -1 becomes 0xFFFFFFFF with
// the upper half clear.
uint64_t Widen(int32_t value) {
    return static_cast<uint64_t>(static_cast<uint32_t>(value));
}

// An item without a kind matches nothing.
bool IsKind(const LocalWeather& w, std::string_view kind) {
    return w.Kind.has_value() && *w.Kind == kind;
}

// Event detail in the form id:kind; item 7 without a kind gives "7:".
std::string Label(const LocalWeather& w) {
    return std::to_string(w.Id) + ":" + w.Kind.value_or(std::string());
}

/// Sets who strikes for a lingering disaster, and puts everything back afterwards, also when the strike throws.
class StrikerScope {
public:
    // The old exclusion is saved in the initialiser list, before the body overwrites it, so scopes
    // can nest.
    StrikerScope(EffectContext& ctx, const LocalWeather& w)
        : _ctx(ctx), _actor(ctx, w.Owner), _source(ctx, w.Owner), _excluded(ctx.DisasterExcludedLocalId) {
        ctx.DisasterExcludedLocalId = w.Id;
    }
    // This body runs before the two seat scopes are destroyed, so the exclusion goes back first,
    // then the source, then the actor.
    ~StrikerScope() { _ctx.DisasterExcludedLocalId = _excluded; }
    // A copy would write the saved exclusion back a second time, possibly after someone else had
    // set it.
    StrikerScope(const StrikerScope&) = delete;
    StrikerScope& operator=(const StrikerScope&) = delete;

private:
    EffectContext& _ctx;
    EffectContext::ActorSeatScope _actor;
    EffectContext::SourceSeatScope _source;
    int32_t _excluded;
};

/// The oldest item a new one may replace, or null when every item is a young timed one.
std::shared_ptr<LocalWeather> Evictable(const EffectContext& ctx, const EnvState& env) {
    // Without a balance the age does not matter. The list must not be empty here, which Spawn
    // checks before it asks.
    if (!env.DisasterBalance.has_value()) {
        return env.Local.front();
    }
    for (const std::shared_ptr<LocalWeather>& item : env.Local) {
        // Untimed items may go at once, timed ones after MinTurns: with MinTurns 3, an item
        // started in turn 5 can be replaced from turn 8 on. The subtraction is done in 64 bits so
        // that it cannot overflow.
        if (item->ExpiresTurn <= 0 || int64_t{ctx.State.TurnNo} - item->StartedTurn >= env.DisasterBalance->MinTurns) {
            return item;
        }
    }
    return nullptr;
}

// The first effect of a new item. Kinds without a branch do nothing here; fog, for instance, waits
// for OnTurnStart. A tornado's first pass takes the heading of the site, not item->Dir, which may
// hold the wind's.
void StartEffect(EffectContext& ctx, const std::shared_ptr<LocalWeather>& item, const TriggerSite& site, int32_t tick,
                 int32_t projectileId) {
    if (IsKind(*item, LocalWeatherKinds::Cloud) || IsKind(*item, LocalWeatherKinds::Flood)) {
        DouseUnder(ctx, *item, tick, projectileId);
    } else if (IsKind(*item, LocalWeatherKinds::Smoke)) {
        for (const TankState& tank : ctx.State.Tanks) {
            if (tank.Alive && item->Covers(tank.Support.Q, tank.Support.R)) {
                StatusEffects::Apply(ctx, tank.Seat, LocalWeatherKinds::Smoke, 1, tick, false);
            }
        }
    } else if (IsKind(*item, LocalWeatherKinds::Tornado)) {
        TornadoPass::Run(ctx, *item, site.HexDir, tick);
    }
}

// OnTurnStart calls this for quakes and lightning alone, so the else branch means lightning.
void Strike(EffectContext& ctx, const LocalWeather& item, int32_t tick) {
    const StrikerScope striker(ctx, item);
    if (IsKind(item, LocalWeatherKinds::Quake)) {
        const EffectDef shell = EffectDef::QuakeAt(item.Radius, 1);
        // Spawn stores the centre at the layer of the site's air cell, so the quake is set off one
        // layer lower.
        QuakeV3::Shell(ctx, item.Center.Up(-1), shell, tick);
    } else {
        // A forecast item made up for this one strike; it never enters a forecast list here, and
        // fields not set below keep their defaults.
        ForecastItem zone;
        zone.Kind = std::string(ForecastKinds::StrikeZone);
        zone.Center = item.Center;
        zone.Radius = item.Radius;
        LightningSystem::StrikeZone(ctx, zone, tick, -1);
    }
}

}  // namespace

// Rules, kind and cycles are checked before any eviction, so a call refused for one of them
// changes nothing.
std::shared_ptr<LocalWeather> Spawn(EffectContext& ctx, std::string_view kind, const TriggerSite& site,
                                    const EffectDef& def, int32_t tick, int32_t projectileId, bool natural) {
    const WeatherV3Rules* v3 = ctx.V3();
    if (v3 == nullptr || !LocalWeatherKinds::IsKnown(kind) || def.Cycles <= 0) {
        return nullptr;
    }
    // Relies on Env being present whenever V3 returns rules; the other steps here do the same.
    EnvState& env = *ctx.Env();
    BattleState& state = ctx.State;
    // Ends as many items as needed: with a cap of 4 and 4 items listed, one goes and the new one
    // becomes the fourth.
    while (!env.Local.empty() && static_cast<int64_t>(env.Local.size()) >= v3->MaxLocalWeather) {
        const std::shared_ptr<LocalWeather> victim = Evictable(ctx, env);
        if (victim == nullptr) {
            return nullptr;
        }
        End(ctx, victim, tick);
    }
    // True only for a cap of 0 or less, where even an empty list has no room.
    if (static_cast<int64_t>(env.Local.size()) >= v3->MaxLocalWeather) {
        return nullptr;
    }
    auto item = std::make_shared<LocalWeather>();
    // Ids only count up and are not given back by End, so a later item in the same environment
    // cannot be mistaken for an ended one.
    item->Id = env.NextLocalId;
    env.NextLocalId += 1;
    item->Kind = std::string(kind);
    item->Center = CellKey(site.Impact.Q, site.Impact.R, site.Air.Layer);
    item->Radius = def.Radius;
    item->PhasesLeft = def.Cycles;
    if (natural) {
        item->Owner = -1;
    } else {
        // A site without an owner falls back to the seat now acting; natural weather belongs to
        // nobody, written as -1.
        item->Owner = site.OwnerSeat >= 0 ? site.OwnerSeat : ctx.ActorSeat;
    }
    // A tornado starts along the wind and keeps the site's heading only in a calm.
    item->Dir = kind == LocalWeatherKinds::Tornado ? WindDir(state, site.HexDir) : site.HexDir;
    if (env.DisasterBalance.has_value() && IsTimedDisaster(kind)) {
        // The seed comes from the battle state alone, so the same state rolls the same length
        // again, and no shared random stream is advanced.
        const uint64_t seed = state.Seed ^ DeterministicRng::Mix(Widen(item->Id)) ^
                              DeterministicRng::Mix(Widen(state.TurnNo)) ^
                              DeterministicRng::Mix(static_cast<uint64_t>(state.Version)) ^ DurationSalt;
        DeterministicRng rng(seed, 0);
        const int32_t turns = env.DisasterBalance->RollDuration(&rng);
        item->PhasesLeft = turns;
        item->StartedTurn = state.TurnNo;
        // The turn of birth counts as already triggered, so the first strike waits for the next
        // one. A quake born in turn 10 with a roll of 3 expires in turn 13: it strikes at the
        // start of 11 and 12 and ends at the start of 13.
        item->LastTriggeredTurn = state.TurnNo;
        item->ExpiresTurn = state.TurnNo + turns;
    }
    env.Local.push_back(item);
    // Emitted and filled in before StartEffect, whose own events, such as a thrown tank, then
    // follow it.
    EffectEvent& event = ctx.Emit(EffectKinds::LocalWeatherAdded, tick, projectileId, item->Owner);
    event.Cell = item->Center;
    event.Amount = item->Radius;
    event.Detail = Label(*item);
    StartEffect(ctx, item, site, tick, projectileId);
    return item;
}

// Looks the item up by pointer, not by id. Ending an item twice is harmless: the second call finds
// nothing and emits nothing.
void End(EffectContext& ctx, const std::shared_ptr<LocalWeather>& w, int32_t tick) {
    EnvState* env = ctx.Env();
    if (env == nullptr || w == nullptr) {
        return;
    }
    const auto found = std::find(env->Local.begin(), env->Local.end(), w);
    if (found == env->Local.end()) {
        return;
    }
    // The event below still reads w, so callers pass a pointer of their own. A reference into
    // env->Local would name another item, or none, after this erase.
    env->Local.erase(found);
    EffectEvent& event = ctx.Emit(EffectKinds::LocalWeatherEnded, tick, -1, w->Owner);
    event.Cell = w->Center;
    event.Detail = Label(*w);
}

// Timed items are ended and strike first; statuses come second, from what is left. Untimed items
// take part only in the second step.
bool OnTurnStart(EffectContext& ctx, int32_t tick) {
    if (ctx.V3() == nullptr || ctx.Env()->Local.empty()) {
        return false;
    }
    EnvState& env = *ctx.Env();
    const int32_t turn = ctx.State.TurnNo;
    bool struck = false;
    // Over a copy: ending an item edits the list, while the items themselves are shared with it.
    const std::vector<std::shared_ptr<LocalWeather>> items = env.Local;
    for (const std::shared_ptr<LocalWeather>& item : items) {
        if (item->ExpiresTurn <= 0) {
            continue;
        }
        // Computed from the turn number instead of counted down, so a second call in the same turn
        // gives the same value.
        item->PhasesLeft = static_cast<int32_t>(int64_t{item->ExpiresTurn} - turn);
        if (item->PhasesLeft <= 0) {
            End(ctx, item, tick);
            continue;
        }
        // Keeps a repeated call in the same turn from striking again.
        if (item->LastTriggeredTurn == turn) {
            continue;
        }
        item->LastTriggeredTurn = turn;
        if (IsKind(*item, LocalWeatherKinds::Quake) || IsKind(*item, LocalWeatherKinds::Lightning)) {
            Strike(ctx, *item, tick);
            struck = true;
        }
    }
    // Looked up after the strikes, since one of them may have killed the tank.
    const TankState* current = ctx.State.Tank(ctx.State.CurrentSeat);
    if (current != nullptr && current->Alive) {
        const int32_t seat = current->Seat;
        // A fresh copy, because the first loop may have ended items that must no longer blind or
        // smoke anyone.
        const std::vector<std::shared_ptr<LocalWeather>> now = env.Local;
        for (const std::shared_ptr<LocalWeather>& item : now) {
            // Fetched again by seat for each item, so no tank pointer is held across a status
            // being applied.
            const TankState* tank = ctx.State.Tank(seat);
            if (tank == nullptr || !item->Covers(tank->Support.Q, tank->Support.R)) {
                continue;
            }
            if (IsKind(*item, LocalWeatherKinds::Fog)) {
                StatusEffects::Apply(ctx, seat, "blind", 1, tick, true);
            } else if (IsKind(*item, LocalWeatherKinds::Smoke)) {
                StatusEffects::Apply(ctx, seat, LocalWeatherKinds::Smoke, 1, tick, true);
            }
        }
    }
    return struck;
}

void MoveTornadoes(EffectContext& ctx, int32_t tick) {
    const WeatherV3Rules* v3 = ctx.V3();
    if (v3 == nullptr) {
        return;
    }
    BattleState& state = ctx.State;
    const MapBounds& bounds = state.Bounds();
    // Wind strength is the larger component by size: WindX -4 and WindZ 2 give 4. Widening first
    // lets even the lowest int32_t have an absolute value.
    const int64_t wind = std::max(std::llabs(int64_t{state.WindX}), std::llabs(int64_t{state.WindZ}));
    const std::vector<std::shared_ptr<LocalWeather>> items = ctx.Env()->Local;
    for (const std::shared_ptr<LocalWeather>& item : items) {
        if (!IsKind(*item, LocalWeatherKinds::Tornado)) {
            continue;
        }
        // The stored heading wins, and the wind is asked only when there is none. The double
        // modulo brings the result into 0 to 5, since % keeps the sign of a negative number.
        const int32_t heading =
            ((item->Dir >= 0 ? item->Dir : WindDir(state, 0)) % Directions + Directions) % Directions;
        HexCoord column = HexCoord(item->Center.Q, item->Center.R).Neighbor(heading);
        // Strong wind carries it two columns. Only the last one is tested against the map and
        // swept by the pass.
        if (wind >= v3->TornadoFastWind) {
            column = column.Neighbor(heading);
        }
        const CellKey old = item->Center;
        const bool moved = BoundsMath::ContainsColumn(bounds, column.Q, column.R);
        if (!moved) {
            // At the map edge an untimed tornado ends, while a timed one stays in its column and
            // turns round.
            if (item->ExpiresTurn <= 0) {
                End(ctx, item, tick);
                continue;
            }
            column = HexCoord(old.Q, old.R);
        }
        const std::optional<int32_t> top = EnvQuery::TopSolid(state, column.Q, column.R);
        // Sits just above the ground of the column; a column without solid cells leaves the layer
        // as it was.
        item->Center = CellKey(column.Q, column.R, top.has_value() ? *top + 1 : old.Layer);
        // This heading is for the next move, so a change of wind shows one move late. A blocked
        // tornado reverses whatever the wind: heading 1 becomes 4, and 4 becomes 1.
        item->Dir = moved ? WindDir(state, heading) : (heading + 3) % Directions;
        // Also emitted when the tornado was held at the edge; Cell and ToCell then share a column.
        EffectEvent& event = ctx.Emit(EffectKinds::LocalWeatherMoved, tick, -1, item->Owner);
        event.Cell = old;
        event.ToCell = item->Center;
        event.Detail = Label(*item);
        TornadoPass::Run(ctx, *item, heading, tick);
    }
}

void DropDirtClouds(EffectContext& ctx, int32_t tick) {
    if (ctx.V3() == nullptr) {
        return;
    }
    const std::vector<std::shared_ptr<LocalWeather>> items = ctx.Env()->Local;
    for (const std::shared_ptr<LocalWeather>& item : items) {
        if (!IsKind(*item, LocalWeatherKinds::DirtCloud)) {
            continue;
        }
        // A dirt cloud is used up by its first call here, however many phases it has left.
        DirtRain::Shower(ctx, item->Center, item->Radius, 2, "soil", tick, -1);
        End(ctx, item, tick);
    }
}

void Age(EffectContext& ctx, int32_t tick) {
    if (ctx.V3() == nullptr) {
        return;
    }
    const std::vector<std::shared_ptr<LocalWeather>> items = ctx.Env()->Local;
    for (const std::shared_ptr<LocalWeather>& item : items) {
        // Timed items get their PhasesLeft from OnTurnStart.
        if (item->ExpiresTurn > 0) {
            continue;
        }
        // An item spawned with 2 cycles is left with 1 after the first call and ends on the
        // second.
        item->PhasesLeft -= 1;
        if (item->PhasesLeft <= 0) {
            End(ctx, item, tick);
        }
    }
}

void DouseUnder(EffectContext& ctx, const LocalWeather& w, int32_t tick, int32_t projectileId) {
    EnvState* env = ctx.Env();
    if (env == nullptr) {
        return;
    }
    const std::string_view reason = IsKind(w, LocalWeatherKinds::Flood) ? "water" : "rain";
    for (const CellKey& cell : env->Fire.SortedKeys()) {
        // Covers looks at the column alone, so the exposure test is what spares a fire below a
        // solid cell.
        if (w.Covers(cell.Q, cell.R) && EnvQuery::IsExposed(ctx.State, cell)) {
            ctx.ClearFire(cell, tick, projectileId, reason);
        }
    }
}

int32_t WindDir(const BattleState& s, int32_t fallback) {
    // A zero wind has no direction to turn into a sector.
    if (s.WindX == 0 && s.WindZ == 0) {
        return fallback;
    }
    return HexWind::Sector(s.WindX, s.WindZ);
}

}  // namespace tarvik::LocalWeatherSystem
