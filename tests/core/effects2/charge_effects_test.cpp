/*
 * Follows charges from planting to their end as a blast or a dud. Plant either stores a
 * PendingCharge in the match state or sets off the fallback effect; from then on DetonateDue,
 * TriggerNearby or the loss of the host cell takes the charge out of the list again. That shared
 * list is the centre of most tests, since blasts can remove the hosts of other charges while
 * several are being worked through. A charge carries its own owner and blast values, and the blast
 * is credited to that owner whoever is acting at the time.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "core/battle/state/pending_charge.h"
#include "core/contracts/effect_kinds.h"
#include "core/contracts/errors.h"
#include "core/effects/charge_effects.h"
#include "core/rules/effect_def.h"
#include "core/terrain/overlay_cell.h"
#include "effects2_fixture.h"

namespace tarvik {
namespace {

// Adds a charge shell and ready-made pending charges to the shared effects fixture, whose state,
// rules and context the tests use directly.
class ChargeTest : public Effects2Test {
protected:
    /// A charge shell whose payload blasts radius 1 and whose fallback, when asked for, blasts radius 0.
    static EffectDef ChargeShell(bool withFallback) {
        EffectDef def = EffectDef::Charge(EffectDef::Explode(1, 100, 40), EffectDef::Explode(0, 100, 7));
        if (!withFallback) {
            def.Fallback = nullptr;
        }
        return def;
    }

    // Puts a charge straight into the state, bypassing the checks and the event of Plant. Ids rise
    // in call order. The state holds the same pointer that is returned, so a test can change the
    // charge afterwards and compare it by identity.
    std::shared_ptr<PendingCharge> Pending(int32_t owner, const CellKey& host, int32_t fuse) {
        auto charge = std::make_shared<PendingCharge>();
        charge->Id = state->NextChargeId++;
        charge->OwnerSeat = owner;
        charge->HostCell = host;
        charge->FuseTurn = fuse;
        // A blast this small stays on the host cell and does it little harm, so charges disturb
        // each other only where a test raises these values.
        charge->Radius = 0;
        charge->CellDamage = 1;
        charge->TankDamage = 10;
        state->Charges.push_back(charge);
        return charge;
    }
};

TEST_F(ChargeTest, ReasonsNotToPlantInTheirOrder) {
    Put({0, 0, 1}, "metal");
    // Seat 1 now holds one charge, so with both caps at 1 it has reached its own cap and the match
    // has reached the total.
    Pending(1, {2, 0, 0}, 99);
    rules->MaxChargesPerSeat = 1;
    rules->MaxChargesTotal = 1;
    EffectDef noPayload = ChargeShell(true);
    noPayload.Payload = nullptr;
    struct Case {
        const char* Name;
        CellKey Impact;
        int32_t Direct;
        int32_t Owner;
        const EffectDef* Def;
        std::optional<std::string> Reason;
    };
    const EffectDef shell = ChargeShell(true);
    // Most rows break several rules at once, and the reason returned shows which is checked first.
    // The first row has no payload, a direct hit and a metal host, and reports the payload. Seat 1
    // on (1,0,0) breaks both caps and reports its own; seat 0 holds no charge, so it is the total
    // that stops it.
    const Case cases[] = {
        {"payload first", {0, 0, 1}, 1, 0, &noPayload, "no payload"},
        {"direct before host", {5, 5, 5}, 1, 0, &shell, "direct hit"},
        {"air", {0, 0, 3}, -1, 0, &shell, "no host"},
        {"block material", {0, 0, 1}, -1, 0, &shell, "metal host"},
        {"taken before caps", {2, 0, 0}, -1, 1, &shell, "host taken"},
        {"seat cap", {1, 0, 0}, -1, 1, &shell, "seat cap"},
        {"total cap", {1, 0, 0}, -1, 0, &shell, "total cap"},
    };
    EffectContext& c = Context();
    for (const Case& test : cases) {
        EXPECT_EQ(ChargeEffects::PlantProblem(c, Site(test.Impact, test.Owner, test.Direct), *test.Def, test.Owner),
                  test.Reason)
            << test.Name;
    }
    // The rules are read at each call, so raising the cap affects the context created earlier and
    // seat 0 may plant.
    rules->MaxChargesTotal = 2;
    EXPECT_EQ(ChargeEffects::PlantProblem(c, Site({1, 0, 0}, 0), shell, 0), std::nullopt);
}

TEST_F(ChargeTest, AFailedPlantExplodesTheFallbackSilentlyAtTheImpactWithTheDirectSeat) {
    state->Tanks[1].Support = {0, 0, 0};
    EffectContext& c = Context();
    // The direct hit on seat 1 prevents planting, and the fallback goes off at the impact cell.
    // The 7 damage below is the fallback's, not the payload's 40.
    EXPECT_FALSE(ChargeEffects::Plant(c, Site({0, 0, 0}, 0, 1), ChargeShell(true), 3, 7));
    EXPECT_TRUE(state->Charges.empty());
    EXPECT_TRUE(OfKind(EffectKinds::ChargePlanted).empty());
    ASSERT_FALSE(OfKind(EffectKinds::Exploded).empty());
    EXPECT_EQ(OfKind(EffectKinds::Exploded)[0]->Cell, (CellKey{0, 0, 0}));
    ASSERT_EQ(OfKind(EffectKinds::TankDamaged).size(), 1U);
    EXPECT_EQ(OfKind(EffectKinds::TankDamaged)[0]->Amount, 7);

    const size_t before = ctx->Events.size();
    // Without a fallback a failed plant returns false and leaves no event at all.
    EXPECT_FALSE(ChargeEffects::Plant(c, Site({0, 0, 0}, 0, 1), ChargeShell(false), 3, 7));
    EXPECT_EQ(ctx->Events.size(), before);
}

TEST_F(ChargeTest, ATimedChargeIsDueAtItsOwnersNextTurnAndTheOwnerComesFromTheActorWhenUnknown) {
    state->TurnNo = 5;
    state->CurrentSeat = 0;
    EffectContext& c = Context();
    // The site gives -1 as the owner, so the charge goes to the acting seat, 1, even though seat 0
    // has the turn.
    c.ActorSeat = 1;
    ASSERT_TRUE(ChargeEffects::Plant(c, Site({1, 0, 0}, -1), ChargeShell(true), 4, 2));
    ASSERT_EQ(state->Charges.size(), 1U);
    const PendingCharge& charge = *state->Charges[0];
    EXPECT_EQ(charge.OwnerSeat, 1);
    EXPECT_EQ(charge.HostCell, (CellKey{1, 0, 0}));
    EXPECT_EQ(charge.PlantedTurn, 5);
    // Seat 0 plays turn 5 and seat 1 plays turn 6, so the charge is due on turn 6. The planting
    // event repeats this turn as its Amount.
    EXPECT_EQ(charge.FuseTurn, 6);
    EXPECT_EQ(charge.Radius, 1);
    EXPECT_EQ(charge.CellDamage, 100);
    EXPECT_EQ(charge.TankDamage, 40);
    // The id counter has moved on from 1, so the next charge gets a different id.
    EXPECT_EQ(state->NextChargeId, 2);
    const auto planted = OfKind(EffectKinds::ChargePlanted);
    ASSERT_EQ(planted.size(), 1U);
    EXPECT_EQ(planted[0]->Seat, 1);
    EXPECT_EQ(planted[0]->Amount, 6);
    EXPECT_EQ(planted[0]->ProjectileId, 2);
}

TEST_F(ChargeTest, ProximityChargesNeverFuseByTime) {
    // This ruleset makes planted charges react to proximity, where the previous test got a timed
    // fuse.
    rules->RulesetId = "rules-v12";
    // The fuse is stored as the largest int32, and this is the turn just below it, the last one on
    // which the charge is still not due.
    state->TurnNo = std::numeric_limits<int32_t>::max() - 1;
    EffectContext& c = Context();
    ASSERT_TRUE(ChargeEffects::Plant(c, Site({1, 0, 0}, 0), ChargeShell(true), 0, 0));
    EXPECT_EQ(state->Charges[0]->FuseTurn, std::numeric_limits<int32_t>::max());
    ChargeEffects::DetonateDue(c, 10);
    EXPECT_EQ(state->Charges.size(), 1U);
    EXPECT_TRUE(OfKind(EffectKinds::ChargeDetonated).empty());
}

TEST_F(ChargeTest, DueChargesGoOffByFuseOwnerAndIdAndAnEmptyHostDuds) {
    // Fuses up to and including turn 8 are due, so the charge with fuse 9 stays behind.
    state->TurnNo = 8;
    const auto late = Pending(0, {1, 0, 0}, 8);
    const auto byOwnerOne = Pending(1, {-1, 0, 0}, 7);
    // Has a higher id than the charge of seat 1 but goes off before it: with equal fuses the owner
    // is compared before the id.
    const auto byOwnerZero = Pending(0, {0, 1, 0}, 7);
    // Layer 4 is empty air, so this charge duds when its turn comes. It has the lowest fuse, so
    // its dud is the first event.
    const auto hostless = Pending(1, {0, 0, 4}, 6);
    const auto notYet = Pending(0, {0, -1, 0}, 9);
    EffectContext& c = Context();
    ChargeEffects::DetonateDue(c, 20);
    std::vector<std::pair<std::string, CellKey>> order;
    for (const EffectEvent& event : c.Events) {
        if (event.Kind == EffectKinds::ChargeDetonated || event.Kind == EffectKinds::ChargeDudded) {
            order.emplace_back(*event.Kind, *event.Cell);
        }
    }
    const std::vector<std::pair<std::string, CellKey>> expected{
        {"ChargeDudded", hostless->HostCell},
        {"ChargeDetonated", byOwnerZero->HostCell},
        {"ChargeDetonated", byOwnerOne->HostCell},
        {"ChargeDetonated", late->HostCell},
    };
    EXPECT_EQ(order, expected);
    // No shot took the host away, so the event carries no projectile.
    EXPECT_EQ(OfKind(EffectKinds::ChargeDudded)[0]->ProjectileId, -1);
    ASSERT_EQ(state->Charges.size(), 1U);
    EXPECT_EQ(state->Charges[0], notYet);
}

TEST_F(ChargeTest, ABlastThatTakesAnotherDueChargesHostDudsItOnceAndItIsSkipped) {
    state->TurnNo = 3;
    const auto first = Pending(0, {0, 0, 0}, 3);
    // Both charges are due on turn 3 and seat 0 goes first. Its blast reaches (1,0,0) and is
    // strong enough to destroy the second charge's host.
    first->Radius = 1;
    first->CellDamage = 500;
    const auto second = Pending(1, {1, 0, 0}, 3);
    EffectContext& c = Context();
    // The second charge duds the moment its host is removed, which also takes it off the list. The
    // loop over due charges must notice that, or it would end the same charge twice.
    ChargeEffects::DetonateDue(c, 0);
    EXPECT_EQ(OfKind(EffectKinds::ChargeDetonated).size(), 1U);
    const auto dudded = OfKind(EffectKinds::ChargeDudded);
    ASSERT_EQ(dudded.size(), 1U);
    EXPECT_EQ(dudded[0]->Cell, second->HostCell);
    EXPECT_EQ(dudded[0]->ProjectileId, -1);
    EXPECT_TRUE(state->Charges.empty());
}

TEST_F(ChargeTest, LosingTheHostDudsWithTheRemovingShotsProjectile) {
    const auto charge = Pending(1, {1, 0, 0}, 50);
    const auto other = Pending(1, {2, 0, 0}, 50);
    EffectContext& c = Context();
    // The removal itself triggers the dud, right after its own event. The dud passes on projectile
    // 9 from the shot that took the cell, but names the charge's owner as the seat.
    ASSERT_TRUE(c.RemoveCell({1, 0, 0}, 4, 9, "destroyed"));
    EXPECT_EQ(Kinds(), (KindList{"CellRemoved", "ChargeDudded"}));
    EXPECT_EQ(c.Events[1].ProjectileId, 9);
    EXPECT_EQ(c.Events[1].Seat, 1);
    EXPECT_EQ(c.Events[1].Cell, charge->HostCell);
    ASSERT_EQ(state->Charges.size(), 1U);
    EXPECT_EQ(state->Charges[0], other);
}

TEST_F(ChargeTest, ABlastIsCreditedToTheOwnerWhoCountsAsTheAttackerAndBothAreRestored) {
    // Seats 0 and 2 are a team; seat 1, whose turn it is, is their enemy.
    state->Mode = MatchMode::Teams;
    state->TeamOf = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 1, 0});
    rules->FriendlyFire = false;
    // Gives seat 2 a tank four columns from the host, outside the blast radius of 2, so that the
    // other two tanks alone are at stake.
    AddTank({-4, 0, 0});
    state->Tanks[0].Support = {0, -1, 0};
    state->Tanks[1].Support = {0, 1, 0};
    const auto charge = Pending(2, {0, 0, 0}, 1);
    charge->Radius = 2;
    charge->TankDamage = 30;
    EffectContext& c = Context();
    c.ActorSeat = 1;
    c.CommandSeat = 1;
    c.SourceSeat = 1;
    // While the blast runs, the owner stands in as the attacker. If the acting seat 1 counted
    // instead, seat 0 would be its enemy and would be hurt.
    ChargeEffects::Detonate(c, charge, 5);
    const auto detonated = OfKind(EffectKinds::ChargeDetonated);
    ASSERT_EQ(detonated.size(), 1U);
    EXPECT_EQ(detonated[0]->Seat, 2);
    EXPECT_EQ(detonated[0]->SourceSeat, 2);
    EXPECT_EQ(detonated[0]->ProjectileId, -1);
    EXPECT_EQ(detonated[0]->Amount, 2);
    // The owner's ally is spared though the actor is its enemy; the actor's own tank is not.
    const auto damaged = OfKind(EffectKinds::TankDamaged);
    ASSERT_EQ(damaged.size(), 1U);
    EXPECT_EQ(damaged[0]->Seat, 1);
    EXPECT_EQ(damaged[0]->SourceSeat, 2);
    EXPECT_EQ(state->Tanks[0].Hp, 100);
    // Both values are set for the blast alone; if either were left behind, later effects would be
    // credited to the wrong seat.
    EXPECT_EQ(c.AttackerOverride, -1);
    EXPECT_EQ(c.SourceSeat, 1);
    EXPECT_TRUE(state->Charges.empty());
}

TEST_F(ChargeTest, ABlastThatFailsStillRestoresTheAttackerAndTheSource) {
    // Lighting the bush beside the host needs a fire duration, which an invalid balance cannot give.
    UseEnv(false, true);
    state->Env->DisasterBalance->MinTurns = 0;
    state->Env->Overlay.Set({0, 0, 1}, OverlayCell(OverlayKind::Bush, 5, 0));
    const auto charge = Pending(1, {0, 0, 0}, 1);
    charge->Radius = 1;
    EffectContext& c = Context();
    // The exception leaves in the middle of the blast, so the attacker and the source have to be
    // restored on the way out, not just after a normal finish.
    EXPECT_THROW(ChargeEffects::DetonateArmed(c, *charge, 5), ArgumentError);
    EXPECT_EQ(c.AttackerOverride, -1);
    EXPECT_EQ(c.SourceSeat, 0);
}

TEST_F(ChargeTest, AProximityChainTakesEveryLinkOutBeforeTheFirstBlast) {
    constexpr int32_t Proximity = PendingCharge::ProximityFuseTurn;
    // Lies at distance 2 from the impact, just within the trigger range. Its own blast has radius
    // 2 and enough damage to destroy neighbouring hosts.
    const auto nearImpact = Pending(0, {2, 0, 0}, Proximity);
    nearImpact->Radius = 2;
    nearImpact->CellDamage = 500;
    // This charge and the next are 3 and 4 columns from the impact, beyond its range of 2. They
    // join because they lie within 2 of the first charge.
    const auto linked = Pending(1, {3, -1, 0}, Proximity);
    const auto secondLink = Pending(1, {4, -2, 0}, Proximity);
    const auto tooFar = Pending(0, {-4, 0, 0}, Proximity);
    // Stands right next to the impact but has a timed fuse, so it is not triggered. It loses its
    // host to the first blast instead.
    const auto timed = Pending(0, {1, -1, 0}, 40);
    const auto hostless = Pending(0, {0, 1, 5}, Proximity);
    EffectContext& c = Context();
    // The whole chain is collected and taken off the list before anything explodes. Removing a
    // host duds the charges still listed on it, so links left there would be lost to the first
    // blast.
    ChargeEffects::TriggerNearby(c, {0, 0, 0}, 2, 6);
    std::vector<CellKey> blasts;
    for (const EffectEvent* event : OfKind(EffectKinds::ChargeDetonated)) {
        blasts.push_back(*event->Cell);
    }
    EXPECT_EQ(blasts, (std::vector<CellKey>{nearImpact->HostCell, linked->HostCell, secondLink->HostCell}));
    // The first blast removes the hosts of the other links, yet they go off rather than dud.
    EXPECT_TRUE(OfKind(EffectKinds::ChargeDudded).size() == 1U);
    EXPECT_EQ(OfKind(EffectKinds::ChargeDudded)[0]->Cell, timed->HostCell);
    EXPECT_EQ(state->Charges, (std::vector<std::shared_ptr<PendingCharge>>{tooFar, hostless}));
}

TEST_F(ChargeTest, EnqueueNearMeasuresColumnsPlusLayersAndKeepsTheRestInOrder) {
    std::vector<std::shared_ptr<PendingCharge>> remaining;
    // The distances from the origin are 2, 1 + 1 = 2, 3 and 2, so with a range of 2 the third
    // charge alone is left out.
    for (const CellKey& host : {CellKey{0, 0, 2}, CellKey{1, 0, 1}, CellKey{0, 0, 3}, CellKey{2, 0, 0}}) {
        auto charge = std::make_shared<PendingCharge>();
        charge->HostCell = host;
        remaining.push_back(charge);
    }
    // Keeps a copy of the pointers, because EnqueueNear moves charges out of remaining and the
    // indices there shift.
    const auto all = remaining;
    std::vector<std::shared_ptr<PendingCharge>> chain;
    ChargeEffects::EnqueueNear(remaining, chain, {0, 0, 0}, 2);
    EXPECT_EQ(chain, (std::vector<std::shared_ptr<PendingCharge>>{all[0], all[1], all[3]}));
    EXPECT_EQ(remaining, (std::vector<std::shared_ptr<PendingCharge>>{all[2]}));
}

}  // namespace
}  // namespace tarvik
