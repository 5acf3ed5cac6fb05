/*
 * Ranks the targets, bounds the number of candidate shots and prices their ammunition, in plain
 * functions that hold no state. The ranking fixes which tanks the search aims at, the budget
 * limits how many shots it tries, and each shot's price is taken off its score. The offensive test
 * decides which special weapons may enter the search.
 */
#include "core/ai/ai_targeting.h"

#include <algorithm>

#include "core/ai/ai_profile.h"
#include "core/battle/state/battle_state.h"
#include "core/hex/hex_coord.h"
#include "core/rules/effect_def.h"
#include "core/rules/weapon_def.h"

namespace tarvik::AiTargeting {

std::vector<const TankState*> RankTargets(const BattleState& s, const TankState& me, int32_t bountySeat) {
    std::vector<const TankState*> targets;
    for (const TankState& tank : s.Tanks) {
        if (tank.Alive && !s.AreAllies(me.Seat, tank.Seat)) {
            targets.push_back(&tank);
        }
    }
    // The seat breaks the last tie and makes the order total. std::sort is not stable, so equal
    // targets could otherwise change places and alter the plan.
    std::sort(targets.begin(), targets.end(), [&](const TankState* a, const TankState* b) {
        const bool aBounty = a->Seat == bountySeat;
        const bool bBounty = b->Seat == bountySeat;
        if (aBounty != bBounty) {
            return aBounty;
        }
        const double aCost = TargetCost(*a, me);
        const double bCost = TargetCost(*b, me);
        if (aCost != bCost) {
            return aCost < bCost;
        }
        return a->Seat < b->Seat;
    });
    return targets;
}

double TargetCost(const TankState& target, const TankState& me) {
    const int32_t distance = HexCoord::Distance(target.Support.Q, target.Support.R, me.Support.Q, me.Support.R);
    // A tank with 100 hit points 3 hexes away costs 5 + 3 = 8, one with 40 hit points 5 hexes away
    // 2 + 5 = 7, so the weaker one ranks first.
    return static_cast<double>(target.Hp) / 20.0 + static_cast<double>(distance);
}

int32_t CandidateBudget(const BattleState& s, const AiProfile& profile) {
    int32_t count = std::max(1, profile.CandidateCount);
    // A map of exactly LargeMapCells cells is not yet large, and the cap never raises a smaller
    // count.
    if (profile.MaxCandidatesLargeMap > 0 && s.Terrain.Count() > profile.LargeMapCells) {
        count = std::min(count, profile.MaxCandidatesLargeMap);
    }
    return count;
}

double ShotCost(const WeaponDef* weapon) {
    if (weapon == nullptr || weapon->UnlimitedAmmo() || weapon->Cost <= 0) {
        return 0.0;
    }
    const int32_t quantity = weapon->BuyQuantity > 0 ? weapon->BuyQuantity : 1;
    // A price of 400 for a pack of 5 gives 400 / 5 / 100 * 2 = 1.6 points, the same scale as
    // AiItems::ItemCost, so shots and items can be compared.
    return static_cast<double>(weapon->Cost) / quantity / 100.0 * 2.0;
}

bool IsOffensive(const WeaponDef& weapon) {
    for (const EffectDef& effect : weapon.Effects) {
        // There is no default, so a kind that is not listed here counts as not offensive.
        switch (effect.Kind) {
            case EffectKind::Explode:
            case EffectKind::Beam:
                if (effect.TankDamage > 0 || effect.CellDamage > 0) {
                    return true;
                }
                break;
            case EffectKind::Shockwave:
            case EffectKind::Collapse:
            case EffectKind::Arc:
            case EffectKind::Hazard:
            case EffectKind::PlantCharge:
            case EffectKind::AddWater:
            case EffectKind::Quake:
            case EffectKind::LightningCall:
            case EffectKind::LocalWeather:
            case EffectKind::Status:
            case EffectKind::Relocate:
            case EffectKind::Displace:
            case EffectKind::Swap:
            case EffectKind::Pull:
            case EffectKind::Lift:
            case EffectKind::DirtRain:
                return true;
            // Building, reshaping, lighting, dousing and shielding help more than they harm; the tidal wave and
            // ignition shells count as not offensive on purpose.
            case EffectKind::AddCells:
            case EffectKind::Transmute:
            case EffectKind::Ignite:
            case EffectKind::Extinguish:
            case EffectKind::TidalWave:
            case EffectKind::FriendlyShield:
                break;
        }
    }
    return false;
}

}  // namespace tarvik::AiTargeting
