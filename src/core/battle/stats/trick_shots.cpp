/*
 * Reads the ordered effects of one resolved action and derives the tags for notable shots. Tag
 * walks the events once, remembering bounced projectiles, pushed tanks and who last hit whom, so a
 * tag depends only on what happened earlier in the same action. Tags tied to an elimination are
 * pushed during the walk, while those that need a total, a maximum or the final hit points are
 * added after it. A last sort puts them all in event order. Each tag points into the action's own
 * event list and so must not outlive it.
 */
#include "core/battle/stats/trick_shots.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/damage_kinds.h"
#include "core/hex/hex_coord.h"

namespace tarvik {

namespace {

// Indexed by the number of the TrickKind, so the order must follow the enum: Revenge is 5 and
// yields 100, OwnGoal is 7 and yields 50.
constexpr std::array<int32_t, 9> BountyByKind = {100, 75, 150, 125, 150, 100, 100, 50, 75};

bool IsKind(const EffectEvent& e, std::string_view kind) {
    return e.Kind.has_value() && *e.Kind == kind;
}

bool DetailIs(const EffectEvent& e, std::string_view detail) {
    return e.Detail.has_value() && *e.Detail == detail;
}

bool IsCliffDetail(const EffectEvent& e) {
    return DetailIs(e, "fell_out") || DetailIs(e, "no_landing");
}

// The view points into the event's own string, so it is usable only while the event exists.
std::optional<std::string_view> DetailOf(const EffectEvent& e) {
    if (!e.Detail.has_value()) {
        return std::nullopt;
    }
    return std::string_view(*e.Detail);
}

// Keeps the address of the trigger, so callers must pass the element of the action's list and not
// a local copy.
TrickTag Make(TrickKind kind, int32_t seat, int32_t value, const EffectEvent& trigger, int32_t index) {
    return TrickTag{.Kind = kind, .Seat = seat, .Value = value, .Trigger = &trigger, .TriggerIndex = index};
}

// Measures from where both tanks stood before the action, whatever pushes happened since. A
// missing tank gives 0, which is below LongShotHexes and so yields no long shot.
int32_t SupportDistance(const BattleState& before, int32_t a, int32_t b) {
    const TankState* first = before.Tank(a);
    const TankState* second = before.Tank(b);
    if (first == nullptr || second == nullptr) {
        return 0;
    }
    return HexCoord::Distance(first->Support.Q, first->Support.R, second->Support.Q, second->Support.R);
}

/// The event of a tag to come, with its index.
struct Marked {
    const EffectEvent* Event = nullptr;
    int32_t Index = 0;
};

}  // namespace

int32_t TrickTag::Bounty() const {
    const auto kind = static_cast<int32_t>(Kind);
    if (kind < 0 || kind >= static_cast<int32_t>(BountyByKind.size())) {
        return 0;
    }
    return BountyByKind[static_cast<size_t>(kind)];
}

std::vector<TrickTag> TrickShots::Tag(const BattleState* before, const ActionResolved* ev, int32_t actorSeat) {
    std::vector<TrickTag> tags;
    if (before == nullptr || ev == nullptr || actorSeat < 0) {
        return tags;
    }
    std::set<int32_t> bounced;
    std::set<int32_t> moved;
    // Maps a damaged seat to the seat credited with its latest hit, within this action only.
    std::map<int32_t, int32_t> lastHitBy;
    std::optional<TrickTag> bounceTag;
    std::optional<TrickTag> longShotTag;
    int32_t bestDistance = 0;
    int32_t kills = 0;
    Marked lastKill;
    int32_t cells = 0;
    Marked lastCell;
    Marked firstSelfDamage;
    bool selfHit = false;

    const std::deque<EffectEvent>& events = ev->OrderedEffects;
    for (size_t position = 0; position < events.size(); ++position) {
        const EffectEvent& e = events[position];
        // Events that carry a stage are left out of all tags but still take up an index, so
        // TriggerIndex remains a position in the full list.
        if (e.Stage.has_value()) {
            continue;
        }
        const auto i = static_cast<int32_t>(position);
        // Only an absent source falls back to the actor; a negative source stays negative and
        // means that nobody is credited.
        const int32_t credited = e.SourceSeat.value_or(actorSeat);
        const bool byActor = credited == actorSeat;
        if (IsKind(e, EffectKinds::Bounced)) {
            if (e.ProjectileId >= 0) {
                bounced.insert(e.ProjectileId);
            }
        } else if (IsKind(e, EffectKinds::TankPushed) || IsKind(e, EffectKinds::TankRelocated)) {
            if (byActor && e.Seat >= 0) {
                moved.insert(e.Seat);
            }
        } else if (IsKind(e, EffectKinds::CellRemoved) || IsKind(e, EffectKinds::CellMoved)) {
            if (byActor) {
                ++cells;
                lastCell = Marked{.Event = &e, .Index = i};
            }
        } else if (IsKind(e, EffectKinds::TankDamaged)) {
            const int32_t target = e.Seat;
            // A blast that hurts its own shooter counts towards a close survival whoever is credited with it.
            if (target == actorSeat) {
                if (!selfHit) {
                    firstSelfDamage = Marked{.Event = &e, .Index = i};
                }
                selfHit = true;
            }
            // Uncredited, self-inflicted and allied damage stops here, so it can neither set up a
            // revenge nor count as a bounce hit or long shot.
            if (credited < 0 || target < 0 || credited == target || before->AreAllies(credited, target)) {
                continue;
            }
            lastHitBy.insert_or_assign(target, credited);
            // Only the first qualifying hit is tagged, and the bounce must come before the damage
            // in the list.
            if (byActor && !bounceTag.has_value() && e.ProjectileId >= 0 && bounced.contains(e.ProjectileId)) {
                bounceTag = Make(TrickKind::BounceHit, actorSeat, 1, e, i);
            }
            if (byActor && !DamageKinds::IsPositionDamage(DetailOf(e))) {
                const int32_t distance = SupportDistance(*before, actorSeat, target);
                // The comparison with the best is strict, so ties keep the earlier hit: distances
                // 9, 12 and 12 give one tag of value 12 on the second hit.
                if (distance >= LongShotHexes && distance > bestDistance) {
                    longShotTag = Make(TrickKind::LongShot, actorSeat, distance, e, i);
                    bestDistance = distance;
                }
            }
        } else if (IsKind(e, EffectKinds::TankEliminated) && e.Seat >= 0) {
            const int32_t target = e.Seat;
            if (credited == target) {
                if (!DetailIs(e, "surrender")) {
                    tags.push_back(Make(TrickKind::OwnGoal, credited, 1, e, i));
                }
            } else if (credited < 0) {
                // Nobody to credit.
            } else if (before->AreAllies(credited, target)) {
                tags.push_back(Make(TrickKind::OwnGoal, credited, 1, e, i));
            } else {
                // Looks up who last hit the killer. If seat 2 damages seat 1 and seat 1 then
                // eliminates seat 2, the entry for 1 holds 2, which is the target, and seat 1 gets
                // the revenge.
                const auto hitter = lastHitBy.find(credited);
                if (hitter != lastHitBy.end() && hitter->second == target) {
                    tags.push_back(Make(TrickKind::Revenge, credited, 1, e, i));
                }
                if (credited == actorSeat) {
                    ++kills;
                    // A fall counts as a cliff push only if the actor pushed or relocated this
                    // tank earlier in the action.
                    if (IsCliffDetail(e) && moved.contains(target)) {
                        tags.push_back(Make(TrickKind::CliffPush, actorSeat, 1, e, i));
                    }
                    lastKill = Marked{.Event = &e, .Index = i};
                } else {
                    // The credit belongs to a seat other than the actor, so the tag goes to that
                    // seat and the actor's kill count stays as it is.
                    tags.push_back(Make(TrickKind::DelayedExecution, credited, 1, e, i));
                }
            }
        }
    }

    if (bounceTag.has_value()) {
        tags.push_back(*bounceTag);
    }
    if (longShotTag.has_value()) {
        tags.push_back(*longShotTag);
    }
    // Two kills imply that lastKill was set, so its event can be dereferenced; the same holds for
    // lastCell below.
    if (kills >= 2) {
        tags.push_back(Make(TrickKind::MultiKill, actorSeat, kills, *lastKill.Event, lastKill.Index));
    }
    if (cells >= TowerCells) {
        tags.push_back(Make(TrickKind::Tower, actorSeat, cells, *lastCell.Event, lastCell.Index));
    }
    if (selfHit) {
        for (const TankSnapshot& tank : ev->TanksAfter) {
            // Uses the hit points after the whole action, so 1 to 5 left qualifies even if the
            // self-inflicted hit was small.
            if (tank.Seat == actorSeat && tank.Alive && tank.Hp >= 1 && tank.Hp <= 5) {
                tags.push_back(
                    Make(TrickKind::CloseSurvival, actorSeat, tank.Hp, *firstSelfDamage.Event, firstSelfDamage.Index));
                break;
            }
        }
    }
    // The tags added after the walk move back to their triggers. Tags sharing an event keep the
    // order in which they were pushed, such as Revenge before CliffPush.
    std::stable_sort(tags.begin(), tags.end(),
                     [](const TrickTag& a, const TrickTag& b) { return a.TriggerIndex < b.TriggerIndex; });
    return tags;
}

}  // namespace tarvik
