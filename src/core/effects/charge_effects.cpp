/*
 * Handles charges from planting to blast or dud, with the battle state's Charges list as the
 * shared record of what is pending. Plant adds a charge once PlantProblem finds no objection. It
 * leaves again through DetonateDue when its turn comes, through TriggerNearby when an impact lands
 * close, or through OnHostLost when its cell goes. In each case it is taken off the list before
 * its event or blast, so that effects of the blast cannot find it there again. DetonateArmed and
 * Dud rely on their callers for that removal.
 */
#include "core/effects/charge_effects.h"

#include <algorithm>
#include <limits>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/pending_charge.h"
#include "core/battle/turns/lap_tracker.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/effect_shapes.h"
#include "core/effects/terrain_effects.h"
#include "core/effects/trigger_site.h"
#include "core/rules/effect_def.h"
#include "core/rules/ruleset.h"

namespace tarvik::ChargeEffects {
namespace {

using ChargeList = std::vector<std::shared_ptr<PendingCharge>>;

// Matches by pointer, not by content; a charge already gone is ignored.
void Erase(ChargeList& charges, const std::shared_ptr<PendingCharge>& charge) {
    const auto found = std::find(charges.begin(), charges.end(), charge);
    if (found != charges.end()) {
        charges.erase(found);
    }
}

bool Contains(const ChargeList& charges, const std::shared_ptr<PendingCharge>& charge) {
    return std::find(charges.begin(), charges.end(), charge) != charges.end();
}

/// Turn numbers wrap like a peer's rather than overflow.
int32_t WrappingAdd(int32_t a, int32_t b) {
    // Unsigned addition wraps by definition, where signed overflow would be undefined: 2147483647
    // plus 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

bool Plant(EffectContext& ctx, const TriggerSite& site, const EffectDef& def, int32_t tick, int32_t projectileId) {
    const int32_t owner = site.OwnerSeat >= 0 ? site.OwnerSeat : ctx.ActorSeat;
    // Must come before anything is built: it also guarantees that the payload read further down is
    // not null.
    if (PlantProblem(ctx, site, def, owner).has_value()) {
        if (def.Fallback != nullptr) {
            TerrainEffects::Explode(ctx, site.Impact, *def.Fallback, site.DirectSeat, tick, projectileId);
        }
        return false;
    }
    BattleState& state = ctx.State;
    auto charge = std::make_shared<PendingCharge>();
    charge->Id = state.NextChargeId;
    state.NextChargeId = WrappingAdd(state.NextChargeId, 1);
    charge->OwnerSeat = owner;
    charge->HostCell = site.Impact;
    charge->PlantedTurn = state.TurnNo;
    // Proximity charges carry a marker instead of a turn, and TriggerNearby picks them out by it.
    // Otherwise the fuse is the owner's next turn: planted on turn 7 with 3 turns to go, it is due
    // on turn 10.
    charge->FuseTurn = Ruleset::HasProximityCharges(ctx.Rules.RulesetId)
                           ? PendingCharge::ProximityFuseTurn
                           : WrappingAdd(state.TurnNo, LapTracker::TurnsUntilSeat(state, owner));
    charge->Radius = def.Payload->Radius;
    charge->CellDamage = def.Payload->CellDamage;
    charge->TankDamage = def.Payload->TankDamage;
    state.Charges.push_back(charge);

    EffectEvent& event = ctx.Emit(EffectKinds::ChargePlanted, tick, projectileId, owner);
    event.Cell = charge->HostCell;
    event.Amount = charge->FuseTurn;
    return true;
}

std::optional<std::string> PlantProblem(const EffectContext& ctx, const TriggerSite& site, const EffectDef& def,
                                        int32_t ownerSeat) {
    // The checks run in a fixed order and the first that fails names the reason, so a direct hit
    // on a full list reports "direct hit".
    if (def.Payload == nullptr) {
        return "no payload";
    }
    if (site.DirectSeat >= 0) {
        return "direct hit";
    }
    const std::optional<TerrainCell> host = ctx.Terrain().TryGet(site.Impact);
    if (!host.has_value()) {
        return "no host";
    }
    if (host->MaterialId == ctx.Rules.ChargeBlockMaterial) {
        return "metal host";
    }
    const ChargeList& charges = ctx.State.Charges;
    const bool taken = std::any_of(charges.begin(), charges.end(), [&site](const std::shared_ptr<PendingCharge>& c) {
        return c->HostCell == site.Impact;
    });
    if (taken) {
        return "host taken";
    }
    const auto owned =
        std::count_if(charges.begin(), charges.end(),
                      [ownerSeat](const std::shared_ptr<PendingCharge>& c) { return c->OwnerSeat == ownerSeat; });
    // The new charge is not counted yet, so reaching the cap already refuses it: with a cap of 2,
    // a seat owning 2 is turned down.
    if (owned >= ctx.Rules.MaxChargesPerSeat) {
        return "seat cap";
    }
    if (static_cast<int64_t>(charges.size()) >= ctx.Rules.MaxChargesTotal) {
        return "total cap";
    }
    return std::nullopt;
}

void DetonateDue(EffectContext& ctx, int32_t tick) {
    // Collected first because the blasts below change the state's list, which must not happen
    // while it is being walked.
    ChargeList due;
    for (const std::shared_ptr<PendingCharge>& charge : ctx.State.Charges) {
        if (ctx.State.TurnNo >= charge->FuseTurn) {
            due.push_back(charge);
        }
    }
    // The id settles the last ties, so the blast order does not depend on the order of the list.
    // On turn 10 a fuse of 9 goes before a fuse of 10, whoever owns them.
    std::sort(due.begin(), due.end(),
              [](const std::shared_ptr<PendingCharge>& a, const std::shared_ptr<PendingCharge>& b) {
                  if (a->FuseTurn != b->FuseTurn) {
                      return a->FuseTurn < b->FuseTurn;
                  }
                  if (a->OwnerSeat != b->OwnerSeat) {
                      return a->OwnerSeat < b->OwnerSeat;
                  }
                  return a->Id < b->Id;
              });
    for (const std::shared_ptr<PendingCharge>& charge : due) {
        // An earlier blast of this turn start may have dudded it.
        if (Contains(ctx.State.Charges, charge)) {
            Detonate(ctx, charge, tick);
        }
    }
}

void Detonate(EffectContext& ctx, const std::shared_ptr<PendingCharge>& charge, int32_t tick) {
    // The list may hold the last reference.
    const std::shared_ptr<PendingCharge> held = charge;  // NOLINT(performance-unnecessary-copy-initialization)
    // Off the list before the blast: if the blast destroys the host, OnHostLost no longer finds
    // this charge and cannot dud it as well.
    Erase(ctx.State.Charges, held);
    if (ctx.Terrain().IsSolid(held->HostCell)) {
        DetonateArmed(ctx, *held, tick);
    } else {
        Dud(ctx, *held, tick, -1);
    }
}

void DetonateArmed(EffectContext& ctx, const PendingCharge& charge, int32_t tick) {
    // Both scopes last until the function returns, so they cover the event and the whole blast.
    EffectContext::AttackerOverrideScope attacker(ctx, charge.OwnerSeat);
    EffectContext::SourceSeatScope source(ctx, charge.OwnerSeat);
    EffectEvent& event = ctx.Emit(EffectKinds::ChargeDetonated, tick, -1, charge.OwnerSeat);
    event.Cell = charge.HostCell;
    event.Amount = charge.Radius;
    TerrainEffects::Explode(ctx, charge.HostCell,
                            EffectDef::Explode(charge.Radius, charge.CellDamage, charge.TankDamage), -1, tick, -1);
}

void Dud(EffectContext& ctx, const PendingCharge& charge, int32_t tick, int32_t projectileId) {
    EffectEvent& event = ctx.Emit(EffectKinds::ChargeDudded, tick, projectileId, charge.OwnerSeat);
    event.Cell = charge.HostCell;
}

void TriggerNearby(EffectContext& ctx, const CellKey& impact, int32_t radius, int32_t tick) {
    ChargeList remaining;
    for (const std::shared_ptr<PendingCharge>& charge : ctx.State.Charges) {
        // A proximity charge whose host is no longer solid is passed over here: it neither goes
        // off nor carries the chain on, and it stays on the list.
        if (charge->FuseTurn == PendingCharge::ProximityFuseTurn && ctx.Terrain().IsSolid(charge->HostCell)) {
            remaining.push_back(charge);
        }
    }
    // EnqueueNear keeps this order, so charges caught by the same centre go off by id.
    std::sort(
        remaining.begin(), remaining.end(),
        [](const std::shared_ptr<PendingCharge>& a, const std::shared_ptr<PendingCharge>& b) { return a->Id < b->Id; });
    ChargeList chain;
    // The caller's radius counts only around the impact; links between charges use
    // ProximityRadius. With radius 1 and charges in a row at distances 1, 3 and 5, the first is
    // caught directly and each of the others lies 2 from the one before, so all three go off.
    EnqueueNear(remaining, chain, impact, radius);
    // The chain grows while it is walked: by index, copying the centre out first.
    for (size_t index = 0; index < chain.size(); ++index) {
        const CellKey center = chain[index]->HostCell;
        // A charge leaves remaining as it joins the chain, so none joins twice and the walk ends.
        EnqueueNear(remaining, chain, center, ProximityRadius);
    }
    // All leave the list before the first blast, so a blast that takes another chain charge's host does not dud it.
    for (const std::shared_ptr<PendingCharge>& charge : chain) {
        Erase(ctx.State.Charges, charge);
    }
    // Blasts follow the order of joining, from the impact outward link by link.
    for (const std::shared_ptr<PendingCharge>& charge : chain) {
        DetonateArmed(ctx, *charge, tick);
    }
}

void EnqueueNear(ChargeList& remaining, ChargeList& chain, const CellKey& center, int32_t radius) {
    // Compacts in place: kept marks where the next charge that stays is written, never ahead of
    // the read position. From A, B, C with only B near, the chain gains B, remaining becomes A, C,
    // and the leftover tail is erased.
    auto kept = remaining.begin();
    for (auto it = remaining.begin(); it != remaining.end(); ++it) {
        if (EffectShapes::Distance((*it)->HostCell, center) <= radius) {
            chain.push_back(*it);
        } else {
            *kept++ = *it;
        }
    }
    remaining.erase(kept, remaining.end());
}

void OnHostLost(EffectContext& ctx, const CellKey& cell, int32_t tick, int32_t projectileId) {
    // Walks a copy, because Erase on the list being walked would invalidate the loop's iterators.
    // The copy also keeps each charge alive for the Dud call after its removal.
    const ChargeList charges = ctx.State.Charges;
    for (const std::shared_ptr<PendingCharge>& charge : charges) {
        if (charge->HostCell == cell) {
            Erase(ctx.State.Charges, charge);
            Dud(ctx, *charge, tick, projectileId);
        }
    }
}

}  // namespace tarvik::ChargeEffects
