/*
 * Keeps a bounty on the tank that leads a round in damage to enemies. Feed walks an action's
 * effects, adds damage to RoundDamage and settles the bounty when its target falls; if the action
 * ended a lap, Evaluate then reads those sums to place, move or grow it. ResetForRound starts a
 * round by emptying the sums and the target. Calls must follow the order of play, because sums and
 * target carry over from one action to the next.
 */
#include "core/battle/stats/bounty_tracker.h"

#include <algorithm>
#include <string_view>

#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_kinds.h"

namespace tarvik {

namespace {

bool IsKind(const EffectEvent& e, std::string_view kind) {
    return e.Kind.has_value() && *e.Kind == kind;
}

/// Damage of a seat; 0 for a seat outside the list.
int32_t DamageOf(const std::vector<int32_t>& damage, int32_t seat) {
    if (seat < 0 || static_cast<size_t>(seat) >= damage.size()) {
        return 0;
    }
    return damage[static_cast<size_t>(seat)];
}

/// Odd rounds grant a fuel cell, even ones a shield.
std::string ClaimItem(int32_t roundNo) {
    return roundNo % 2 == 1 ? "fuelcell" : "hexshield";
}

}  // namespace

void BountyTracker::ResetForRound(int32_t playerCount, bool enabled) {
    Enabled = enabled;
    TargetSeat = -1;
    Amount = 0;
    RoundDamage.assign(static_cast<size_t>(std::max(playerCount, 0)), 0);
    PendingItems.clear();
}

std::vector<BountyEvent> BountyTracker::Feed(const BattleState* before, const ActionResolved* ev,
                                             const BattleState* after) {
    std::vector<BountyEvent> events;
    if (!Enabled || before == nullptr || ev == nullptr || after == nullptr) {
        return events;
    }
    EnsureSize(after->PlayerCount());
    for (const EffectEvent& e : ev->OrderedEffects) {
        // The world phase's damage and kills belong to nobody.
        if (e.Stage.has_value()) {
            continue;
        }
        const int32_t credited = e.SourceSeat.value_or(ev->Seat);
        const int32_t target = e.Seat;
        if (IsKind(e, EffectKinds::TankDamaged) && credited >= 0 && target >= 0 && credited != target &&
            !before->AreAllies(credited, target)) {
            // The credited seat may lie beyond the player count ensured above, so the list grows
            // before the reference is taken.
            EnsureSize(credited + 1);
            int32_t& dealt = RoundDamage[static_cast<size_t>(credited)];
            // Added as unsigned because signed overflow is undefined; an extreme sum wraps
            // instead.
            dealt = static_cast<int32_t>(static_cast<uint32_t>(dealt) + static_cast<uint32_t>(e.Amount));
            continue;
        }
        if (!IsKind(e, EffectKinds::TankEliminated) || TargetSeat < 0 || TargetSeat != target) {
            continue;
        }
        if (credited < 0 || credited == target || before->AreAllies(credited, target)) {
            events.push_back(BountyEvent{
                .Type = "cleared", .Seat = target, .TargetSeat = target, .Amount = 0, .Item = std::nullopt});
        } else {
            std::string item = ClaimItem(after->RoundNo);
            // The grant copies the item before the event below moves the string away.
            PendingItems.push_back(BountyGrant{.Seat = credited, .Item = item});
            events.push_back(BountyEvent{
                .Type = "claimed", .Seat = credited, .TargetSeat = target, .Amount = Amount, .Item = std::move(item)});
        }
        // With the target gone, a second elimination event for the same seat in this action pays
        // nothing.
        TargetSeat = -1;
        Amount = 0;
    }
    if (before->LapNo < after->LapNo && !after->IsEnded()) {
        Evaluate(*after, events);
    }
    return events;
}

void BountyTracker::EnsureSize(int32_t size) {
    if (size > 0 && RoundDamage.size() < static_cast<size_t>(size)) {
        RoundDamage.resize(static_cast<size_t>(size), 0);
    }
}

void BountyTracker::Evaluate(const BattleState& after, std::vector<BountyEvent>& events) {
    int32_t best = 0;
    int32_t second = 0;
    int32_t leader = -1;
    for (const TankState& tank : after.Tanks) {
        if (!tank.Alive) {
            continue;
        }
        const int32_t damage = DamageOf(RoundDamage, tank.Seat);
        // Strict comparison lets the earlier tank keep the lead on a tie: 60 and 60 give best 60,
        // second 60 and a gap of 0.
        if (damage > best) {
            second = best;
            best = damage;
            leader = tank.Seat;
        } else if (damage > second) {
            second = damage;
        }
    }
    if (leader < 0) {
        return;
    }
    // World-phase kills skip the claim in Feed, so the stored target may already be dead; the
    // bounty then counts as vacant and falls to the placing rule at the end.
    const TankState* target = TargetSeat >= 0 ? after.Tank(TargetSeat) : nullptr;
    if (target != nullptr && target->Alive) {
        const int32_t targetDamage = DamageOf(RoundDamage, TargetSeat);
        // Moving compares the leader with the target, not with the runner-up: 80 against the
        // target's 50 is just enough. The moved bounty starts again at StartAmount.
        if (leader != TargetSeat && int64_t{best} - targetDamage >= MoveMargin) {
            Place(leader, StartAmount, events);
        } else {
            // From 150 the amount reaches 400 after five laps; later laps stay there and still
            // report "increased".
            Amount = std::min(MaxAmount, Amount + LapBonus);
            events.push_back(BountyEvent{.Type = "increased",
                                         .Seat = TargetSeat,
                                         .TargetSeat = TargetSeat,
                                         .Amount = Amount,
                                         .Item = std::nullopt});
        }
        return;
    }
    // A lone damage dealer has second 0, so 30 damage is enough to draw a bounty.
    if (int64_t{best} - second >= MoveMargin) {
        Place(leader, StartAmount, events);
    }
}

void BountyTracker::Place(int32_t seat, int32_t amount, std::vector<BountyEvent>& events) {
    TargetSeat = seat;
    Amount = amount;
    events.push_back(
        BountyEvent{.Type = "placed", .Seat = seat, .TargetSeat = seat, .Amount = amount, .Item = std::nullopt});
}

}  // namespace tarvik
