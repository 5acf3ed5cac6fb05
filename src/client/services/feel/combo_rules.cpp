/*
 * Finds the callouts earned by one resolved action. Evaluate walks its effects once, in order:
 * SourceCursor names the seat behind each effect, Scan::Take reacts to it, and Scan::Finish adds
 * what can be judged only at the end, such as multi-kills and the long shot. Tags from TrickShots
 * hold back some plain callouts and bring callouts of their own. Hits are given pointers to the
 * effects that triggered them, so the action has to outlive the hits.
 */
#include "client/services/feel/combo_rules.h"

#include <algorithm>
#include <optional>

#include "core/battle/state/battle_state.h"
#include "core/battle/stats/trick_shots.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/effect_kinds.h"
#include "core/hex/hex_coord.h"
#include "core/rules/weapon_ids_v3.h"

namespace tarvik {

namespace {

// A missing text equals nothing, not even an empty value.
bool Is(const std::optional<std::string>& text, std::string_view value) {
    return text.has_value() && *text == value;
}

// The view points into the optional's string, so it must not outlive the effect; a missing text
// reads as empty.
std::string_view Text(const std::optional<std::string>& text) {
    return text.has_value() ? std::string_view(*text) : std::string_view();
}

/// The per-action values of one evaluation.
struct Scan {
    const ActionResolved& Ev;
    // May be null: then no burial or long shot is found, and no two seats count as allies.
    const BattleState* Before;
    // Indexed by seat; may be null or shorter than the number of seats.
    const std::vector<int>* LastDamagedBy;
    const std::vector<TrickTag>* Tricks;
    std::vector<CalloutHit>& Hits;
    int Actor;

    Scan(const ActionResolved& ev, const BattleState* before, const std::vector<int>* lastDamagedBy,
         const std::vector<TrickTag>* tricks, std::vector<CalloutHit>& hits, bool firstKillDone)
        : Ev(ev),
          Before(before),
          LastDamagedBy(lastDamagedBy),
          Tricks(tricks),
          Hits(hits),
          Actor(ev.Seat),
          FirstKillDone(firstKillDone) {}

    // Counts the actor's own kills of non-allies; kills credited to other seats stay out.
    int Kills = 0;
    const EffectEvent* LastKill = nullptr;
    bool FirstKillDone = false;
    int BestDistance = 0;
    const EffectEvent* LongShot = nullptr;
    std::optional<std::string> LastWeapon;
    // Once one such weapon has been fired, it stays set for the whole action and blocks the long
    // shot.
    bool Exotic = false;
    // Shared by SelfHit and SelfOut: a later self-elimination replaces the damage effect kept
    // before it.
    const EffectEvent* SelfTrigger = nullptr;
    bool SelfHit = false;
    bool SelfOut = false;
    int Collapsed = 0;
    bool Buried = false;
    bool DrillEscaped = false;

    [[nodiscard]] bool HasTrick(TrickKind kind) const {
        return Tricks != nullptr &&
               std::any_of(Tricks->begin(), Tricks->end(), [kind](const TrickTag& t) { return t.Kind == kind; });
    }
    [[nodiscard]] bool HasTrickFor(TrickKind kind, int seat) const {
        return Tricks != nullptr && std::any_of(Tricks->begin(), Tricks->end(), [kind, seat](const TrickTag& t) {
                   return t.Kind == kind && t.Seat == seat;
               });
    }
    [[nodiscard]] bool Allies(int a, int b) const { return Before != nullptr && Before->AreAllies(a, b); }
    void Add(CalloutKind kind, int seat, int step, const EffectEvent* trigger) {
        ComboRules::Add(Hits, kind, seat, step, trigger);
    }

    // Handles two cases of "buried": the actor burying an enemy when it is applied, and the actor
    // digging itself out with the drill when it expires. Each is announced at most once per
    // action.
    void Status(const EffectEvent& e, bool fromActor, bool applied) {
        if (applied) {
            if (Buried) {
                return;
            }
            if (Is(e.Detail, "buried") && fromActor && e.Seat >= 0 && e.Seat != Actor && Before != nullptr &&
                !Allies(Actor, e.Seat)) {
                Add(CalloutKind::Burial, Actor, 1, &e);
                Buried = true;
            }
            return;
        }
        // An actor already out by its own doing gets no escape callout.
        if (DrillEscaped || SelfOut) {
            return;
        }
        if (Is(e.Detail, "buried") && fromActor && e.Seat == Actor && Is(LastWeapon, "drill")) {
            Add(CalloutKind::DrillEscape, Actor, 1, &e);
            DrillEscaped = true;
        }
    }

    void Damaged(const EffectEvent& e, bool fromActor) {
        if (!fromActor) {
            return;
        }
        if (e.Seat == Actor) {
            // Just the first damage to the actor is kept, so the SelfHit step is that effect's
            // Amount and not a sum.
            if (!SelfHit) {
                SelfTrigger = &e;
                SelfHit = true;
            }
            return;
        }
        // Fall, crush and fire damage, as well as hits on allies, do not count towards the long
        // shot.
        if (e.Seat < 0 || SourceCursor::IsPositionDamage(Text(e.Detail)) || Before == nullptr ||
            Allies(Actor, e.Seat)) {
            return;
        }
        int d = ComboRules::Distance(*Before, Actor, e.Seat);
        // Of equal distances the first hit stays the trigger.
        if (d >= ComboRules::LongShotHexes && d > BestDistance) {
            BestDistance = d;
            LongShot = &e;
        }
    }

    // The checks run from nature to self to ally, and each one returns, so such eliminations
    // neither count as kills nor use up the first kill. What is left may add FirstKill, FallKill
    // and Revenge together for a single victim.
    void Eliminated(const EffectEvent& e, int src) {
        int victim = e.Seat;
        if (src == SourceCursor::Nature) {
            Add(CalloutKind::NatureKill, victim, 1, &e);
            return;
        }
        if (src == victim) {
            // Giving up, or forfeiting for running out of time, is no own goal.
            if (src == Actor && !SourceCursor::IsSurrender(Text(e.Detail))) {
                SelfTrigger = &e;
                SelfOut = true;
            }
            return;
        }
        if (Before != nullptr && src >= 0 && Allies(src, victim)) {
            return;
        }
        if (!FirstKillDone) {
            Add(CalloutKind::FirstKill, src, 1, &e);
        }
        if (SourceCursor::IsFallKill(Text(e.Detail))) {
            Add(CalloutKind::FallKill, src, 1, &e);
        }
        // Revenge means that the killer was last damaged by this victim. The bounds are checked
        // because the list may not cover the seat, and a Revenge tag for the same seat takes the
        // place of this callout.
        if (LastDamagedBy != nullptr && src >= 0 && static_cast<size_t>(src) < LastDamagedBy->size() &&
            (*LastDamagedBy)[static_cast<size_t>(src)] == victim && !HasTrickFor(TrickKind::Revenge, src)) {
            Add(CalloutKind::Revenge, src, 1, &e);
        }
        if (src == Actor) {
            ++Kills;
            LastKill = &e;
        }
        FirstKillDone = true;
    }

    void Take(const EffectEvent& e, int index, int src) {
        bool fromActor = src == Actor;
        std::string_view kind = Text(e.Kind);
        if (kind == EffectKinds::Fired) {
            LastWeapon = e.Detail;
            Exotic = Exotic || WeaponIdsV3::IsV3(e.Detail);
        } else if (kind == EffectKinds::StatusApplied) {
            Status(e, fromActor, true);
        } else if (kind == EffectKinds::StatusExpired) {
            Status(e, fromActor, false);
        } else if (kind == EffectKinds::Glided) {
            // The drop is the difference in layers: from layer 9 to layer 4 is 5, which also
            // becomes the step.
            if (e.Cell.has_value() && e.ToCell.has_value()) {
                int drop = e.Cell->Layer - e.ToCell->Layer;
                if (drop >= ComboRules::CloseLandingLayers) {
                    Add(CalloutKind::CloseLanding, e.Seat, drop, &e);
                }
            }
        } else if (kind == EffectKinds::TankFell) {
            // A plain fall counts when it has a landing cell, is deep enough and was cut short by
            // an airbrake.
            if (e.ToCell.has_value() && e.Amount >= ComboRules::CloseLandingLayers &&
                ComboRules::SavedByAirbrake(Ev.OrderedEffects, index)) {
                Add(CalloutKind::CloseLanding, e.Seat, e.Amount, &e);
            }
        } else if (kind == EffectKinds::CellRemoved || kind == EffectKinds::CellMoved) {
            // World-stage effects are sorted out before the increment. Testing for equality adds
            // the callout exactly once, at the cell that reaches the threshold; later cells only
            // raise the count.
            if (!Is(e.Stage, EffectStages::World) && ++Collapsed == ComboRules::CollapseCells) {
                Add(CalloutKind::GroundCollapse, Actor, ComboRules::CollapseCells, &e);
            }
        } else if (kind == EffectKinds::TankDamaged) {
            Damaged(e, fromActor);
        } else if (kind == EffectKinds::TankEliminated) {
            Eliminated(e, src);
        }
    }

    // Must run once, after the last effect, since it reads totals gathered over the whole action.
    void Finish() {
        if (Kills >= 2 && !HasTrick(TrickKind::MultiKill)) {
            // Two kills give DoubleKill, three TripleKill, four or more Sweep; the step carries
            // the real count.
            CalloutKind kind = Kills == 2   ? CalloutKind::DoubleKill
                               : Kills == 3 ? CalloutKind::TripleKill
                                            : CalloutKind::Sweep;
            Add(kind, Actor, Kills, LastKill);
        }
        if (LongShot != nullptr && !Exotic && !HasTrick(TrickKind::LongShot)) {
            Add(CalloutKind::LongShot, Actor, BestDistance, LongShot);
        }
        // Being out hides the self-hit. With an OwnGoal tag for the actor neither is added, as the
        // TrickShot callout below can stand for it.
        if (SelfOut) {
            if (!HasTrickFor(TrickKind::OwnGoal, Actor)) {
                Add(CalloutKind::SelfOut, Actor, 1, SelfTrigger);
            }
        } else if (SelfHit) {
            Add(CalloutKind::SelfHit, Actor, SelfTrigger->Amount, SelfTrigger);
        }
        if (Tricks != nullptr) {
            for (const TrickTag& tag : *Tricks) {
                if (tag.Trigger != nullptr) {
                    Add(CalloutKind::TrickShot, tag.Seat, tag.Value, tag.Trigger);
                }
            }
        }
    }
};

}  // namespace

// Names the seat behind an effect, or Nature for the world stage. An effect without a source
// belongs to the actor until a charge or hazard of the same tick hands the blame to its own seat.
// With actor 0: damage at tick 5 gives 0, a detonation of seat 2 at tick 5 gives 2, later damage
// at tick 5 still 2, and damage at tick 6 gives 0 again.
int SourceCursor::Step(const EffectEvent& e) {
    if (Is(e.Stage, EffectStages::World)) {
        _started = false;
        return Nature;
    }
    if (e.SourceSeat.has_value()) {
        // An explicit source holds for this effect alone: clearing the flag makes the next one
        // without a source start from the actor again.
        _started = false;
        _src = *e.SourceSeat;
        return _src;
    }
    if (!_started || e.Tick != _tick) {
        _started = true;
        _tick = e.Tick;
        _src = _actor;
    }
    std::string_view kind = Text(e.Kind);
    if (kind == EffectKinds::ChargeDetonated || kind == EffectKinds::HazardTicked) {
        _src = e.Seat;
    }
    return _src;
}

bool SourceCursor::IsPositionDamage(std::string_view detail) {
    return detail == "fall" || detail == "crush" || detail == "fire";
}

// These are the same two words as CalloutTexts::FallReasons, so a new fall reason has to be added
// in both places.
bool SourceCursor::IsFallKill(std::string_view detail) {
    return detail == "fell_out" || detail == "no_landing";
}

bool SourceCursor::IsSurrender(std::string_view detail) {
    return detail == "surrender";
}

namespace ComboRules {

void Evaluate(const ActionResolved* ev, const BattleState* before, bool firstKillDone,
              const std::vector<int>* lastDamagedBy, std::vector<CalloutHit>& hits) {
    // Cleared before the null check, so a missing action leaves an empty list and not the hits of
    // the previous one.
    hits.clear();
    if (ev == nullptr) {
        return;
    }
    int actor = ev->Seat;
    std::optional<std::vector<TrickTag>> tricks;
    if (before != nullptr) {
        tricks = TrickShots::Tag(before, ev, actor);
    }
    // Scan keeps a pointer into tricks, which therefore has to live until Finish is done.
    Scan scan(*ev, before, lastDamagedBy, tricks ? &*tricks : nullptr, hits, firstKillDone);
    SourceCursor cursor(actor);
    int index = 0;
    for (const EffectEvent& e : ev->OrderedEffects) {
        // The cursor carries state from one effect to the next, so it must see each of them in
        // order, even those Take ignores.
        int src = cursor.Step(e);
        scan.Take(e, index, src);
        ++index;
    }
    scan.Finish();
}

void Add(std::vector<CalloutHit>& hits, CalloutKind kind, int seat, int step, const EffectEvent* trigger) {
    hits.push_back({kind, seat, step, trigger});
}

// Looks at no more than the four effects after the fall. Effects of other seats are skipped but
// use up the window, and damage to the fallen seat before its airbrake means it was not saved.
bool SavedByAirbrake(const std::deque<EffectEvent>& list, int fellIndex) {
    if (fellIndex < 0 || static_cast<size_t>(fellIndex) >= list.size()) {
        return false;
    }
    int seat = list[static_cast<size_t>(fellIndex)].Seat;
    // The check above rules out an empty list, so size() - 1 cannot wrap around. A fall at index
    // 10 in a list of 13 gives min(12, 14), so 11 and 12 are read.
    size_t last = std::min(list.size() - 1, static_cast<size_t>(fellIndex) + 4);
    for (size_t i = static_cast<size_t>(fellIndex) + 1; i <= last; ++i) {
        const EffectEvent& e = list[i];
        if (e.Seat != seat) {
            continue;
        }
        if (Is(e.Kind, EffectKinds::ItemConsumed) && Is(e.Detail, "airbrake")) {
            return true;
        }
        if (Is(e.Kind, EffectKinds::TankDamaged)) {
            return false;
        }
    }
    return false;
}

int Distance(const BattleState& s, int a, int b) {
    const TankState* ta = s.Tank(a);
    const TankState* tb = s.Tank(b);
    if (ta == nullptr || tb == nullptr) {
        // Zero never exceeds the starting BestDistance, so a missing tank cannot yield a long
        // shot.
        return 0;
    }
    // Measured between the supporting cells by Q and R alone; a difference in layers adds nothing.
    return HexCoord::Distance(ta->Support.Q, ta->Support.R, tb->Support.Q, tb->Support.R);
}

// Ranks run from 1 to 9, with Finale on top. A larger multi-kill outranks a smaller one, and
// several kinds share a rank, such as FallKill, NatureKill, SelfOut and Revenge at 5.
int Priority(CalloutKind kind) {
    switch (kind) {
        case CalloutKind::GroundCollapse:
            return 4;
        case CalloutKind::FallKill:
            return 5;
        case CalloutKind::DoubleKill:
            return 6;
        case CalloutKind::TripleKill:
            return 7;
        case CalloutKind::Sweep:
            return 8;
        case CalloutKind::NatureKill:
        case CalloutKind::SelfOut:
            return 5;
        case CalloutKind::CloseLanding:
            return 3;
        case CalloutKind::Revenge:
            return 5;
        case CalloutKind::FirstKill:
            return 3;
        case CalloutKind::LongShot:
            return 4;
        case CalloutKind::NearMiss:
            return 1;
        case CalloutKind::SelfHit:
            return 2;
        case CalloutKind::Finale:
            return 9;
        case CalloutKind::Burial:
        case CalloutKind::DrillEscape:
            return 3;
        case CalloutKind::DisasterCombo:
            return 4;
        case CalloutKind::TrickShot:
            return 6;
        default:
            return 1;
    }
}

}  // namespace ComboRules
}  // namespace tarvik
