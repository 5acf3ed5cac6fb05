/*
 * Puts a number on a resolution by comparing the states before and after it. HarmScore is the
 * common measure of damage and kills. DeferredScore adds what is still to come from newly placed
 * charges and hazards, and for charges it calls PreviewCharge, which plays the detonation on a
 * clone and hands the result back to HarmScore.
 */
#include "core/ai/ai_future.h"

#include "core/ai/ai_relations.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/pending_charge.h"
#include "core/effects/charge_effects.h"
#include "core/effects/effect_context.h"
#include "core/effects/support_resolver.h"

namespace tarvik::AiFuture {

namespace {

constexpr double MyLossWeight = 1.5;
constexpr double MyDeathPenalty = 200.0;
constexpr double AllyLossWeight = 2.0;
constexpr double AllyDeathPenalty = 250.0;
constexpr double EnemyKillBonus = 100.0;
/// A charge may still be found and cleared before it goes off.
constexpr double ChargeConfidence = 0.6;
/// A hazard ticks on whoever still stands on it when its turn comes.
constexpr double HazardConfidence = 0.5;

}  // namespace

double HarmScore(const BattleState& before, const BattleState& after, int32_t mySeat) {
    double sum = 0.0;
    for (const TankState& was : before.Tanks) {
        const TankState* now = after.Tank(was.Seat);
        if (!was.Alive || now == nullptr) {
            continue;
        }
        // Regained hit points make this negative and flip the sign. An enemy killed from 30 hit
        // points adds 30 + 100 = 130, while 20 lost by my surviving tank subtract 30.
        const double lost = static_cast<double>(was.Hp) - static_cast<double>(now->Hp);
        const bool dead = !now->Alive;
        if (was.Seat == mySeat) {
            sum -= MyLossWeight * lost + (dead ? MyDeathPenalty : 0.0);
        } else if (before.AreAllies(was.Seat, mySeat)) {
            sum -= (dead ? AllyDeathPenalty : 0.0) + AllyLossWeight * lost;
        } else {
            sum += lost + (dead ? EnemyKillBonus : 0.0);
        }
    }
    return sum;
}

double DeferredScore(const BattleState& before, const BattleState& after, const Ruleset& rules, int32_t mySeat) {
    double sum = 0.0;
    for (const std::shared_ptr<PendingCharge>& charge : after.Charges) {
        // Ids from before's next id upwards were handed out after that state, which singles out
        // the new charges.
        if (charge->OwnerSeat == mySeat && charge->Id >= before.NextChargeId) {
            sum += ChargeConfidence * PreviewCharge(after, rules, *charge, mySeat);
        }
    }
    for (const std::shared_ptr<HazardState>& hazard : after.Hazards) {
        if (hazard->OwnerSeat != mySeat || hazard->Id < before.NextHazardId) {
            continue;
        }
        for (const TankState& tank : after.Tanks) {
            if (!tank.Alive || tank.Support != hazard->Cell) {
                continue;
            }
            // The seat about to play steps off before the hazard can tick on it.
            if (tank.Seat == after.CurrentSeat && !after.IsEnded()) {
                continue;
            }
            // A tick of 10 is worth 5 here: +5 on an enemy, -7.5 on me, -10 on an ally.
            const double value = HazardConfidence * static_cast<double>(hazard->TickDamage);
            sum += AiRelations::Weigh(after, tank.Seat, mySeat, value);
        }
    }
    return sum;
}

double PreviewCharge(const BattleState& after, const Ruleset& rules, const PendingCharge& charge, int32_t mySeat) {
    std::shared_ptr<BattleState> clone = after.Clone();
    std::shared_ptr<PendingCharge> twin;
    // The detonation must get the clone's own charge, so it is looked up by id instead of passing
    // the caller's object.
    for (const std::shared_ptr<PendingCharge>& candidate : clone->Charges) {
        if (candidate->Id == charge.Id) {
            twin = candidate;
        }
    }
    if (twin == nullptr) {
        return 0.0;
    }
    EffectContext ctx(*clone, rules);
    ctx.ActorSeat = mySeat;
    ChargeEffects::Detonate(ctx, twin, 0);
    SupportResolver::Resolve(ctx, 0);
    // Measured after the support pass, so harm done there counts along with the blast.
    return HarmScore(after, *clone, mySeat);
}

}  // namespace tarvik::AiFuture
