/*
 * Turns the end, bounce or target contact of a shell into changes of the battle. Trigger calls Run
 * for the final effects and then lets the environment, the tanks' support and burial follow, in
 * that order. Run picks the effect list, sets off nearby charges, works out the rain and disaster
 * combinations once, and passes each adjusted effect to Apply, which hands it to the system for
 * its kind. Since effects act on the shared context one after another, later ones see what earlier
 * ones changed.
 */
#include "core/effects/effect_runner.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/arc_effect.h"
#include "core/effects/charge_effects.h"
#include "core/effects/collapse_effect.h"
#include "core/effects/dirt_burial.h"
#include "core/effects/disaster_combos.h"
#include "core/effects/effect_context.h"
#include "core/effects/env_after_effects.h"
#include "core/effects/hazard_effects.h"
#include "core/effects/hex_wind.h"
#include "core/effects/rain_damp.h"
#include "core/effects/shockwave_effect.h"
#include "core/effects/support_resolver.h"
#include "core/effects/terrain_effects.h"
#include "core/effects/tidal_wave_effect.h"
#include "core/effects/transmute_effect.h"
#include "core/effects/v3_effects.h"
#include "core/env/disasters/mudslide_system.h"
#include "core/env/fire/fire_system.h"
#include "core/env/local_weather/local_weather_system.h"
#include "core/env/queries/env_query.h"
#include "core/env/state/env_state.h"
#include "core/maps/map_bounds.h"
#include "core/rules/disaster_balance.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_def.h"
#include "core/terrain/bounds_math.h"

namespace tarvik::EffectRunner {
namespace {

constexpr std::string_view SapperCharge = "sapper_charge";
constexpr std::string_view Boltshell = "boltshell";
constexpr std::string_view Dirt = "dirt";
constexpr std::string_view DeepCharge = "deep_charge";
constexpr std::string_view Landslide = "landslide";
constexpr std::string_view Gale = "gale";
constexpr std::string_view RainLandslide = "rain_landslide";
// The smallest search radius for nearby charges, so a weapon with no blast in the current phase
// still sets off charges within 2.
constexpr int32_t MinChargeTriggerRadius = 2;

// A weapon without an id matches no name, so none of the special cases below apply to it.
bool IsWeapon(const WeaponDef& weapon, std::string_view id) {
    return weapon.WeaponId.has_value() && *weapon.WeaponId == id;
}

// Treats an unknown seat and an eliminated tank alike, so callers need only one null test.
const TankState* AliveTank(const EffectContext& ctx, int32_t seat) {
    const TankState* tank = ctx.State.Tank(seat);
    return tank != nullptr && tank->Alive ? tank : nullptr;
}

/// A deep charge centres its blast below the base: the hit tank's support, else the impact.
TriggerSite DeepChargeSite(const EffectContext& ctx, const TriggerSite& site) {
    CellKey base = site.Impact;
    if (site.DirectSeat >= 0) {
        if (const TankState* tank = AliveTank(ctx, site.DirectSeat)) {
            base = tank->Support;
        }
    }
    // The depth is limited to the layers left above the bottom of the map. With a MinLayer of 0
    // and a cavity depth of 3, a base at layer 5 gives layer 2, and a base at layer 1 gives layer
    // 0. A base below the bottom has a room of 0 and stays put.
    const int64_t room = std::max<int64_t>(0, int64_t{base.Layer} - ctx.State.Bounds().MinLayer);
    const int64_t depth = std::min<int64_t>(ctx.Rules.DeepCavityDepth, room);
    // Only the impact cell moves; the air cell, direct seat and the rest of the site are kept for
    // the effect.
    TriggerSite moved = site;
    moved.Impact = base.Up(-static_cast<int32_t>(depth));
    return moved;
}

/// A gale heaps one soil cell beside the impact, downwind, and raises a tornado.
void BlowGale(EffectContext& ctx, const TriggerSite& site, int32_t tick, int32_t projectileId) {
    const BattleState& state = ctx.State;
    int32_t dir = HexWind::Sector(state.WindX, state.WindZ);
    // A negative sector means the wind gives no direction, so the direction stored in the site is
    // used.
    if (dir < 0) {
        dir = site.HexDir;
    }
    // The seed comes only from the match seed, the state version and the impact column, so
    // replaying the same state gives the same gale. Q fills the upper 32 bits and R the lower; the
    // cast to uint32_t first stops a negative R from spreading its sign into the upper half.
    const uint64_t seed = state.Seed ^ DeterministicRng::Mix(static_cast<uint64_t>(state.Version)) ^
                          (uint64_t{static_cast<uint32_t>(site.Impact.Q)} << 32) ^
                          uint64_t { static_cast<uint32_t>(site.Impact.R) };
    DeterministicRng rng(seed, 0);
    const int32_t swing = rng.NextInt(-1, 1);
    // Adding 6 before the remainder keeps the side in 0 to 5: direction 0 with a swing of -1 gives
    // 5.
    const int32_t side = (((dir + swing + 6) % 6) + 6) % 6;
    const HexCoord column = HexCoord(site.Impact.Q, site.Impact.R).Neighbor(side);
    // The heap sits in the neighbouring column but at the layer of the air cell, not of the
    // impact.
    const CellKey target(column.Q, column.R, site.Air.Layer);
    if (BoundsMath::Contains(state.Bounds(), target) && !ctx.Terrain().IsSolid(target) &&
        state.TankOccupying(target, -1) < 0) {
        const int32_t heap = rng.NextInt(0, 1);
        if (heap == 0) {
            ctx.AddCell(target, "soil", tick, projectileId);
        }
    }
    // The tornado does not depend on the soil: it is spawned even if the target cell was blocked
    // or the draw gave no heap.
    if (ctx.V3() != nullptr) {
        LocalWeatherSystem::Spawn(ctx, "tornado", site, EffectDef::Weather("tornado", 1, 1), tick, projectileId, false);
    }
}

}  // namespace

void Trigger(EffectContext& ctx, const WeaponDef& weapon, const CellKey& impactCell, const CellKey& airCell,
             int32_t directSeat, int32_t tick, int32_t projectileId) {
    Trigger(ctx, weapon, TriggerSite::At(impactCell, airCell, directSeat), tick, projectileId);
}

void Trigger(EffectContext& ctx, const WeaponDef& weapon, const TriggerSite& site, int32_t tick, int32_t projectileId) {
    // Has to be read before Run, because the after-effects use it to tell where this trigger's
    // touched cells begin.
    const int32_t touchStart = ctx.TouchCount();
    Run(ctx, weapon, site, EffectPhase::Final, tick, projectileId);
    if (ctx.HasEnv()) {
        EnvAfterEffects::Run(ctx, touchStart, tick);
    }
    // These two steps run with or without an environment, and last, so that they see the terrain
    // left by the effects and after-effects.
    SupportResolver::Resolve(ctx, tick);
    DirtBurial::Reconcile(ctx, tick);
}

void Run(EffectContext& ctx, const WeaponDef& weapon, const TriggerSite& site, EffectPhase phase, int32_t tick,
         int32_t projectileId) {
    const bool final = phase == EffectPhase::Final;
    // Only the final phase can fall back. A weapon asking for one face and striking another uses
    // FallbackEffects, while in other phases it uses Effects whatever the face.
    const bool fallback = final && weapon.RequireFace != ContactFace::Any && weapon.RequireFace != site.Face;
    const std::vector<EffectDef>& effects = fallback ? weapon.FallbackEffects : weapon.Effects;

    // Charges react only to a real projectile, and a sapper charge does not set off others this
    // way. The widest blast of this phase sets the radius: blasts of 3 and 5 give 5, a single
    // blast of 1 gives 2. The radii are taken as listed, before rain or combinations alter them.
    if (projectileId >= 0 && Ruleset::HasProximityCharges(ctx.Rules.RulesetId) && !IsWeapon(weapon, SapperCharge)) {
        int32_t radius = MinChargeTriggerRadius;
        for (const EffectDef& def : effects) {
            if (def.Kind == EffectKind::Explode && def.Phase == phase) {
                radius = std::max(radius, def.Radius);
            }
        }
        ChargeEffects::TriggerNearby(ctx, site.Impact, radius, tick);
    }

    // The rain and combination answers are fixed here, before any listed effect runs, so changes
    // made in the loop cannot alter them halfway.
    const bool rainDamp = RainDamp::Check(ctx, weapon, effects, site, phase, tick, projectileId);
    const std::optional<std::string> interaction = DisasterCombos::Find(ctx, weapon, site, phase);
    const std::optional<std::string> extra = DisasterCombos::FindExtra(ctx, weapon, site, phase);
    const int32_t stacks = final ? DisasterCombos::CountStacks(ctx, weapon.WeaponId, site.Air, -1) : 0;
    const EnvState* env = ctx.Env();
    const DisasterBalance* balance =
        env != nullptr && env->DisasterBalance.has_value() ? &*env->DisasterBalance : nullptr;
    // With a disaster balance, stacks take the place of the single interaction, both in the
    // announcement here and in the adjustment in the loop. A boltshell's stacks are not announced
    // here but still adjust its effects.
    if (balance != nullptr) {
        if (stacks > 0 && !IsWeapon(weapon, Boltshell)) {
            DisasterCombos::Announce(ctx, DisasterCombos::Stacked, site.Air, tick, projectileId,
                                     balance->Scale(100, stacks, std::numeric_limits<int32_t>::max()));
        }
    } else if (interaction.has_value()) {
        DisasterCombos::Announce(ctx, *interaction, site.Air, tick, projectileId, std::nullopt);
    }
    // The extra combination is announced on its own account, so it can follow either of the
    // announcements above.
    if (extra.has_value()) {
        DisasterCombos::Announce(
            ctx, *extra, site.Air, tick, projectileId,
            balance != nullptr ? std::optional<int32_t>(balance->StackMultiplierPercent) : std::nullopt);
    }

    // A tank hit directly by dirt is covered before the loop below places the weapon's cells.
    if (final && IsWeapon(weapon, Dirt) && site.DirectSeat >= 0) {
        DirtBurial::CoverDirectHit(ctx, site.DirectSeat, tick, projectileId);
    }

    const bool deepCharge = ctx.Rules.DeepCavityDepth > 0 && IsWeapon(weapon, DeepCharge);
    const bool buryWithDirt = IsWeapon(weapon, Dirt) && ctx.Rules.BuriedFireDamage > 0;
    const bool landslideFlow = IsWeapon(weapon, Landslide) && ctx.Rules.LandslideFlow;
    // Taken from the interaction even when a balance is present and the interaction itself was not
    // announced.
    const bool wetLandslide = interaction.has_value() && *interaction == RainLandslide;
    for (const EffectDef& listed : effects) {
        if (listed.Phase != phase) {
            continue;
        }
        // Each adjustment works on the result of the one before: rain first, then stacks or
        // interaction, then the extra combination. The weapon's own definition stays unchanged, so
        // the next shot starts from the listed values.
        const EffectDef def = rainDamp ? RainDamp::Adjust(ctx, weapon, listed) : listed;
        // The site is worked out again for each blast, so if an earlier effect eliminated the hit
        // tank, the blast is centred from the impact instead.
        const TriggerSite effectSite = deepCharge && def.Kind == EffectKind::Explode ? DeepChargeSite(ctx, site) : site;
        const EffectDef combined = balance != nullptr ? DisasterCombos::AdjustStacked(ctx, def, stacks)
                                                      : DisasterCombos::Adjust(interaction, def);
        const EffectDef adjusted = DisasterCombos::AdjustExtra(ctx, extra, combined);
        Apply(ctx, adjusted, effectSite, tick, projectileId, buryWithDirt, landslideFlow, wetLandslide);
    }

    // This tests the balance in the rules, not the one in the environment state used above.
    if (final && IsWeapon(weapon, Gale) && ctx.Rules.DisasterBalance != nullptr) {
        BlowGale(ctx, site, tick, projectileId);
    }
}

void Apply(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId,
           bool buryWithDirt, bool landslideFlow, bool wetLandslide) {
    switch (def.Kind) {
        case EffectKind::Explode: {
            const CellKey center = CenterFor(ctx, def, site.Impact, site.DirectSeat);
            // The blast is adjusted by the air cell, while the explosion itself is centred on the
            // impact or the hit tank's support.
            const EffectDef blast = EnvExplode::ForCenter(ctx, site.Air, def);
            TerrainEffects::Explode(ctx, center, blast, site.DirectSeat, tick, projectileId);
            break;
        }
        case EffectKind::AddCells:
            TerrainEffects::AddDirt(ctx, site.Air, def, site.HexDir, tick, projectileId, buryWithDirt);
            break;
        case EffectKind::Shockwave:
            ShockwaveEffect::Apply(ctx, site, def, tick, projectileId);
            break;
        case EffectKind::Collapse: {
            const int32_t moved = CollapseEffect::Apply(ctx, site.Impact, def, tick, projectileId);
            if (landslideFlow) {
                // The collapse and the flow share one budget. With MaxCells 40, MaxCollapseMoves
                // 30 and 12 cells already moved, the flow gets 18.
                const int32_t remaining = std::min(def.MaxCells, ctx.Rules.MaxCollapseMoves) - moved;
                MudslideSystem::Shell(ctx, site.Impact, def.Radius, remaining, wetLandslide, tick, projectileId);
            }
            break;
        }
        case EffectKind::Arc:
            ArcEffect::Apply(ctx, site, def, tick, projectileId);
            break;
        case EffectKind::Transmute:
            TransmuteEffect::Apply(ctx, TransmuteEffect::AnchorCells(ctx, site.Impact), def.Material, def.MaxCells,
                                   tick, projectileId);
            break;
        case EffectKind::Hazard:
            // Fire spills need an environment that does not ask for legacy hazards; in all other
            // cases the older hazard path is used. HasEnv is tested first, so the query runs only
            // with an environment.
            if (ctx.HasEnv() && !EnvQuery::LegacyHazards(ctx.State)) {
                FireSystem::Spill(ctx, site.Impact, site.OwnerSeat, def, tick, projectileId);
            } else {
                HazardEffects::Spill(ctx, site, def, tick, projectileId);
            }
            break;
        case EffectKind::PlantCharge:
            ChargeEffects::Plant(ctx, site, def, tick, projectileId);
            break;
        case EffectKind::Ignite:
        case EffectKind::Extinguish:
        case EffectKind::AddWater:
            EnvAfterEffects::Apply(ctx, def, site, tick, projectileId);
            break;
        case EffectKind::TidalWave:
            TidalWaveEffect::Apply(ctx, site, def, tick, projectileId);
            break;
        case EffectKind::FriendlyShield:
            ShieldAlly(ctx, site, def, tick, projectileId);
            break;
        default:
            // Beam, the third-generation kinds and any unknown kind.
            V3Effects::Apply(ctx, def, site, tick, projectileId);
            break;
    }
}

CellKey CenterFor(const EffectContext& ctx, const EffectDef& def, const CellKey& impactCell, int32_t directSeat) {
    if (directSeat >= 0 && def.CenterOnTankSupport) {
        if (const TankState* tank = AliveTank(ctx, directSeat)) {
            return tank->Support;
        }
    }
    return impactCell;
}

void ShieldAlly(EffectContext& ctx, const TriggerSite& site, const EffectDef& def, int32_t tick, int32_t projectileId) {
    // A site without an owner counts the acting seat as the giver. A giver no longer alive raises
    // no shield.
    const int32_t giver = site.OwnerSeat >= 0 ? site.OwnerSeat : ctx.ActorSeat;
    if (AliveTank(ctx, giver) == nullptr) {
        return;
    }
    TankState* receiver = nullptr;
    if (site.DirectSeat >= 0) {
        TankState* hit = ctx.State.Tank(site.DirectSeat);
        // A direct hit settles the matter: if that tank is not a living ally, the shell does not
        // look for another one nearby.
        if (hit == nullptr || !hit->Alive || !ctx.State.AreAllies(giver, site.DirectSeat)) {
            return;
        }
        receiver = hit;
    } else {
        int32_t bestDistance = 0;
        for (TankState& tank : ctx.State.Tanks) {
            if (!tank.Alive || !ctx.State.AreAllies(giver, tank.Seat)) {
                continue;
            }
            const int32_t distance = HexCoord::Distance(tank.Support.Q, tank.Support.R, site.Impact.Q, site.Impact.R);
            const int64_t layers = std::llabs(int64_t{tank.Support.Layer} - site.Impact.Layer);
            // Columns and layers are limited separately. With a tank height of 2, a support may
            // lie up to 3 layers above or below the impact.
            if (distance > def.Radius || layers > int64_t{ctx.TankHeight()} + 1) {
                continue;
            }
            // The strict comparison gives a tie to the tank that comes first in Tanks. The
            // starting bestDistance of 0 is not compared until a receiver has been found.
            if (receiver == nullptr || distance < bestDistance) {
                receiver = &tank;
                bestDistance = distance;
            }
        }
        if (receiver == nullptr) {
            return;
        }
    }
    if (ctx.Rules.ShieldHp <= 0) {
        return;
    }
    // The shield is set, not added: a tank with 10 left under a rule of 50 ends at 50, not 60, and
    // the new giver replaces the old one.
    receiver->ShieldHp = ctx.Rules.ShieldHp;
    receiver->ShieldSourceSeat = giver;
    EffectEvent& event = ctx.Emit(EffectKinds::ShieldRaised, tick, projectileId, receiver->Seat);
    event.Detail = "shield_shell";
    event.Cell = receiver->Support;
    event.Amount = receiver->ShieldHp;
}

}  // namespace tarvik::EffectRunner
