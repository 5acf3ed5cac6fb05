/*
 * Strengthens disaster weapons according to the weather, water and fire around the hit. Three
 * pairs work alike, one reading the battle state and the other turning its answer into a changed
 * copy of the effect: Find with Adjust, CountStacks with AdjustStacked, FindExtra with
 * AdjustExtra. The first pair needs no disaster balance, while the other two do nothing without
 * one. The combination names returned by the finders are the keys that the adjusters compare, and
 * Announce puts such a name into an event.
 */
#include "core/effects/disaster_combos.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/trigger_site.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/local_weather/local_weather_system.h"
#include "core/env/queries/env_query.h"
#include "core/env/state/env_state.h"
#include "core/env/weather/rain_intensity.h"
#include "core/hex/hex_coord.h"
#include "core/rules/disaster_balance.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_def.h"
#include "core/rules/weather_v3_rules.h"

namespace tarvik::DisasterCombos {
namespace {

// These ids are compared verbatim with WeaponDef::WeaponId, so a weapon whose id changes on one
// side only loses its combinations without any error.
constexpr std::string_view Landslide = "landslide";
constexpr std::string_view FireSpill = "firespill";
constexpr std::string_view TideBomb = "tidebomb";
constexpr std::string_view QuakeShell = "quakeshell";
constexpr std::string_view BoltShell = "boltshell";
constexpr std::string_view Twister = "twister";
constexpr std::string_view RainCloud = "raincloud";
constexpr std::string_view FloodShell = "floodshell";
constexpr std::string_view FogShell = "fogshell";

// Passed for damage fields, which have no rule limit of their own here.
constexpr int32_t NoCap = std::numeric_limits<int32_t>::max();
constexpr int32_t WaterUnitsCap = 100000;
constexpr int32_t WindFireRadiusCap = 8;
constexpr int32_t ComboRadiusCap = 4;
// The two amounts Announce shows when its caller gives none; they do not feed any effect.
constexpr int32_t LightningWaterAmount = 150;
constexpr int32_t DefaultAmount = 200;
// The extra combos come with the main chain from this generation on.
constexpr int ExtraCombosGeneration = 12;

bool Is(std::optional<std::string_view> id, std::string_view expected) {
    return id.has_value() && *id == expected;
}

std::optional<std::string_view> IdOf(const WeaponDef& weapon) {
    if (!weapon.WeaponId.has_value()) {
        return std::nullopt;
    }
    // The view points into the weapon's own string and must not outlive it.
    return std::string_view(*weapon.WeaponId);
}

bool IsVariant(const EffectDef& def, std::string_view variant) {
    return def.Variant.has_value() && *def.Variant == variant;
}

/// Doubling wraps like a peer's rather than overflow.
int Twice(int value) {
    // Signed overflow would be undefined, so the product is formed unsigned: 1500000000 becomes
    // 3000000000 and converts to -1294967296.
    return static_cast<int>(static_cast<uint32_t>(value) * 2U);
}

int PlusOne(int value) {
    return static_cast<int>(static_cast<uint32_t>(value) + 1U);
}

const DisasterBalance* BalanceOf(const EffectContext& ctx) {
    const EnvState* env = ctx.Env();
    // A non-null result also proves that ctx.Env() is non-null; CountStacks and FindExtra rely on
    // that when they dereference it. The pointer refers to the balance held in the environment,
    // not to a copy.
    return env != nullptr && env->DisasterBalance.has_value() ? &*env->DisasterBalance : nullptr;
}

bool Raining(Sky sky) {
    return sky == Sky::Rain || sky == Sky::Downpour || sky == Sky::Storm;
}

/// Rain to fog: the skies that give a stack to an exposed cell.
bool StackingSky(Sky sky) {
    // This depends on the declaration order of Sky: any value placed between Rain and Fog starts
    // to give a stack.
    return static_cast<int32_t>(sky) >= static_cast<int32_t>(Sky::Rain) &&
           static_cast<int32_t>(sky) <= static_cast<int32_t>(Sky::Fog);
}

bool LocalCovers(const EnvState& env, std::string_view kind, const CellKey& cell) {
    return std::any_of(env.Local.begin(), env.Local.end(), [&](const std::shared_ptr<LocalWeather>& local) {
        // Only the column is tested, so the weather counts at every layer of it.
        return local->Kind.has_value() && *local->Kind == kind && local->Covers(cell.Q, cell.R);
    });
}

bool FireNear(const EnvState& env, const CellKey& cell) {
    for (const auto& entry : env.Fire.Cells()) {
        // Distance 1 takes in the cell's own column and its six neighbours. Layers are not
        // compared, so a fire high above or far below counts as well.
        if (HexCoord::Distance(entry.Key.Q, entry.Key.R, cell.Q, cell.R) <= 1) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsDisasterWeapon(std::optional<std::string_view> weaponId) {
    static constexpr std::array<std::string_view, 9> Weapons{Landslide, FireSpill, TideBomb,   QuakeShell, BoltShell,
                                                             Twister,   RainCloud, FloodShell, FogShell};
    return weaponId.has_value() && std::find(Weapons.begin(), Weapons.end(), *weaponId) != Weapons.end();
}

std::optional<std::string> Find(const EffectContext& ctx, const WeaponDef& weapon, const TriggerSite& site,
                                EffectPhase phase) {
    if (!ctx.Rules.DisasterInteractions || phase != EffectPhase::Final || ctx.V3() == nullptr) {
        return std::nullopt;
    }
    const BattleState& state = ctx.State;
    const int32_t rain = RainIntensity::AtCell(state, site.Air);
    const bool flooded = LocalWeatherSystem::FloodedAt(state, site.Air);
    // The ground is read at the impact, the rain at the air cell.
    const bool dry = rain <= 0 && !flooded && EnvQuery::Wet(state, site.Impact) < 2;
    const std::optional<std::string_view> id = IdOf(weapon);
    if (Is(id, Landslide) && !dry) {
        return std::string(RainLandslide);
    }
    // Rain is required here; standing flood water alone is not enough, unlike for the fog shell
    // below.
    if (Is(id, FloodShell) && rain > 0) {
        return std::string(RainFlood);
    }
    if (Is(id, FogShell) && (rain > 0 || flooded)) {
        return std::string(WaterFog);
    }
    return std::nullopt;
}

EffectDef Adjust(const std::optional<std::string>& interaction, const EffectDef& def) {
    if (!interaction.has_value()) {
        return def;
    }
    const std::string& id = *interaction;
    if (id == RainLandslide && (def.Kind == EffectKind::Collapse || def.Kind == EffectKind::Explode)) {
        EffectDef adjusted = def.Copy();
        adjusted.CellDamage = Twice(def.CellDamage);
        adjusted.TankDamage = Twice(def.TankDamage);
        if (def.Kind == EffectKind::Collapse) {
            // Only a collapse has its cell count doubled. CollapseEffect::Apply still limits the
            // result: 6 becomes 12, but with MaxCollapseMoves at 10 no more than 10 cells move.
            adjusted.MaxCells = Twice(def.MaxCells);
        }
        return adjusted;
    }
    if (id == RainFlood && def.Kind == EffectKind::AddWater) {
        EffectDef adjusted = def.Copy();
        adjusted.MaxCells = Twice(def.MaxCells);
        return adjusted;
    }
    // The variant is tested so that other local weather in the same weapon keeps its radius and
    // cycles.
    if (id == RainFlood && def.Kind == EffectKind::LocalWeather && IsVariant(def, LocalWeatherKinds::Flood)) {
        EffectDef adjusted = def.Copy();
        adjusted.Radius = PlusOne(def.Radius);
        adjusted.Cycles = PlusOne(def.Cycles);
        return adjusted;
    }
    if (id == WaterFog && (def.Kind == EffectKind::LocalWeather || def.Kind == EffectKind::Status)) {
        EffectDef adjusted = def.Copy();
        // The two kinds double different fields, Turns for a status and Cycles for local weather,
        // and neither is capped here.
        if (def.Kind == EffectKind::Status) {
            adjusted.Turns = Twice(def.Turns);
        } else {
            adjusted.Cycles = Twice(def.Cycles);
        }
        return adjusted;
    }
    return def;
}

int32_t CountStacks(const EffectContext& ctx, std::optional<std::string_view> weaponId, const CellKey& cell,
                    int32_t excludedLocalId) {
    const DisasterBalance* balance = BalanceOf(ctx);
    if (balance == nullptr || !IsDisasterWeapon(weaponId)) {
        return 0;
    }
    const EnvState& env = *ctx.Env();
    const bool fire = Is(weaponId, FireSpill);
    const bool waterWeapon = Is(weaponId, RainCloud) || Is(weaponId, FloodShell) || Is(weaponId, TideBomb);
    const bool exposed = EnvQuery::IsExposed(ctx.State, cell);
    // Tracks whether rain, cloud or flood water already accounts for wetness, so that soaked
    // ground is not counted on top of it further down.
    bool wet = exposed && Raining(env.Sky);
    int32_t stacks = 0;
    // The sky gives one stack at most, and only to an exposed cell. A fire spill gains nothing
    // from a rainy sky but still gains from fog.
    if (exposed && StackingSky(env.Sky) && !(fire && Raining(env.Sky))) {
        stacks = 1;
    }
    for (const std::shared_ptr<LocalWeather>& local : env.Local) {
        // Local weather without a kind is skipped here, which makes the dereference below valid.
        if (local->Id == excludedLocalId || !local->Covers(cell.Q, cell.R) || !local->Kind.has_value()) {
            continue;
        }
        const std::string& kind = *local->Kind;
        bool adds = false;
        if (kind == LocalWeatherKinds::Cloud || kind == LocalWeatherKinds::Flood) {
            wet = true;
            adds = !fire;
        } else if (kind == LocalWeatherKinds::Tornado || kind == LocalWeatherKinds::Fog ||
                   kind == LocalWeatherKinds::Quake || kind == LocalWeatherKinds::Lightning) {
            adds = true;
        }
        // A cloud stacks only over an open cell.
        if (adds && (kind != LocalWeatherKinds::Cloud || exposed)) {
            // Each covering weather counts by itself, so two of the same kind give two stacks.
            ++stacks;
        }
    }
    // Soaked ground helps only these two weapons, and only when no rain, cloud or flood has set
    // wet.
    if (!wet && !fire && (Is(weaponId, Landslide) || Is(weaponId, QuakeShell)) && EnvQuery::Wet(ctx.State, cell) >= 2) {
        ++stacks;
    }
    // Fire adds one stack however many cells burn nearby, and none for the three water weapons.
    if (!waterWeapon && FireNear(env, cell)) {
        ++stacks;
    }
    // Example: a landslide on an exposed cell in rain, covered by a flood and a quake and with
    // fire next to it, collects 1 + 1 + 1 + 1 = 4. The wet ground is left out because wet is set,
    // and a MaxStacks of 3 reduces the result to 3.
    return std::min(stacks, balance->MaxStacks);
}

EffectDef AdjustStacked(const EffectContext& ctx, const EffectDef& def, int32_t stacks) {
    const DisasterBalance* balance = BalanceOf(ctx);
    if (stacks <= 0 || balance == nullptr) {
        return def;
    }
    EffectDef adjusted = def.Copy();
    // The inputs below come from def and not from adjusted, so no field is scaled twice.
    const auto scale = [&](int value, int cap) { return balance->Scale(value, stacks, cap); };
    switch (def.Kind) {
        case EffectKind::Explode:
        case EffectKind::TidalWave:
            adjusted.TankDamage = scale(def.TankDamage, NoCap);
            adjusted.CellDamage = scale(def.CellDamage, NoCap);
            break;
        case EffectKind::Collapse:
            adjusted.TankDamage = scale(def.TankDamage, NoCap);
            adjusted.CellDamage = scale(def.CellDamage, NoCap);
            // Uses the same rule limit that CollapseEffect::Apply enforces, so scaling never asks
            // for more moves than Apply would allow.
            adjusted.MaxCells = scale(def.MaxCells, ctx.Rules.MaxCollapseMoves);
            break;
        case EffectKind::Hazard:
        case EffectKind::Ignite:
            adjusted.TankDamage = scale(def.TankDamage, NoCap);
            adjusted.TickDamage = scale(def.TickDamage, NoCap);
            adjusted.CellDamage = scale(def.CellDamage, NoCap);
            adjusted.MaxCells = scale(def.MaxCells, ctx.Rules.MaxChangedCells);
            break;
        case EffectKind::AddWater:
            // Water has its own, much higher limit instead of MaxChangedCells.
            adjusted.MaxCells = scale(def.MaxCells, WaterUnitsCap);
            break;
        case EffectKind::Status:
            // A status does nothing without the third-generation rules, which hold its cap.
            if (const WeatherV3Rules* v3 = ctx.V3()) {
                adjusted.Turns = scale(def.Turns, v3->MaxStatusTurns);
            }
            break;
        default:
            // Kinds without a case, such as LocalWeather and LightningCall, come back as an
            // unscaled copy.
            break;
    }
    return adjusted;
}

std::optional<std::string> FindExtra(const EffectContext& ctx, const WeaponDef& weapon, const TriggerSite& site,
                                     EffectPhase phase) {
    if (phase != EffectPhase::Final || BalanceOf(ctx) == nullptr) {
        return std::nullopt;
    }
    const RulesetVersion* version = Ruleset::VersionOf(ctx.Rules.RulesetId);
    // An unknown ruleset and a classic one are both turned away, the classic one whatever its
    // generation.
    if (version == nullptr || version->Classic || version->Generation < ExtraCombosGeneration) {
        return std::nullopt;
    }
    const BattleState& state = ctx.State;
    const EnvState& env = *ctx.Env();
    const bool windy = env.Sky == Sky::Windstorm || LocalCovers(env, LocalWeatherKinds::Tornado, site.Air);
    const bool quakeHere = LocalCovers(env, LocalWeatherKinds::Quake, site.Air);
    // Any water at all counts here, whereas Find tolerates a ground wetness of 1. The ground is
    // also read at the air cell and not at the impact.
    const bool wet = RainIntensity::AtCell(state, site.Air) > 0 || LocalWeatherSystem::FloodedAt(state, site.Air) ||
                     EnvQuery::Wet(state, site.Air) > 0;
    const std::optional<std::string_view> id = IdOf(weapon);
    // Wind spreads the fire only for a hit on a top face in a place without any water.
    if (Is(id, FireSpill) && windy && !wet && site.Face == ContactFace::Top) {
        return std::string(WindFire);
    }
    if (Is(id, Twister) && LocalCovers(env, LocalWeatherKinds::Flood, site.Air)) {
        return std::string(FloodTornado);
    }
    if (Is(id, BoltShell) && quakeHere) {
        return std::string(QuakeLightning);
    }
    return std::nullopt;
}

EffectDef AdjustExtra(const EffectContext& ctx, const std::optional<std::string>& combo, const EffectDef& def) {
    const DisasterBalance* balance = BalanceOf(ctx);
    if (balance == nullptr || !combo.has_value()) {
        return def;
    }
    const std::string& id = *combo;
    if (id == WindFire && def.Kind == EffectKind::Hazard) {
        EffectDef adjusted = def.Copy();
        // An extra combination is worth exactly one stack of the balance, whatever CountStacks
        // returned. Cell count and radius grow together, each under its own cap.
        adjusted.MaxCells = balance->Scale(def.MaxCells, 1, ctx.Rules.MaxChangedCells);
        adjusted.Radius = balance->Scale(def.Radius, 1, WindFireRadiusCap);
        return adjusted;
    }
    // Only the tornado itself widens; other local weather of the weapon passes through unchanged.
    if (id == FloodTornado && def.Kind == EffectKind::LocalWeather && IsVariant(def, LocalWeatherKinds::Tornado)) {
        EffectDef adjusted = def.Copy();
        adjusted.Radius = balance->Scale(def.Radius, 1, ComboRadiusCap);
        return adjusted;
    }
    if (id == QuakeLightning && def.Kind == EffectKind::LightningCall) {
        EffectDef adjusted = def.Copy();
        adjusted.Radius = balance->Scale(def.Radius, 1, ComboRadiusCap);
        return adjusted;
    }
    return def;
}

void Announce(EffectContext& ctx, std::string_view interaction, const CellKey& cell, int32_t tick, int32_t projectileId,
              std::optional<int32_t> amount) {
    EffectEvent& event = ctx.Emit(EffectKinds::DisasterInteraction, tick, projectileId, ctx.ActorSeat);
    event.Detail = std::string(interaction);
    event.Cell = cell;
    // Only a missing amount falls back to the defaults; an explicit 0 is shown as 0.
    event.Amount = amount.value_or(interaction == LightningWater ? LightningWaterAmount : DefaultAmount);
}

}  // namespace tarvik::DisasterCombos
