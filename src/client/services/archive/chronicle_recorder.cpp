/*
 * Walks through one resolved action's effects in order and books them into a ChronicleData, each
 * under the source seat that SourceCursor gives. Record passes damage to Damaged and eliminations
 * to Eliminated, and gathers the actor's own share in an ActionTally that is scored at the end.
 * The order matters: _hp starts from the state before the action and falls with each hit, and the
 * last damager noted by earlier hits decides what counts as a revenge. Record is meant to be
 * called once per action, as every call adds to the totals.
 */
#include "client/services/archive/chronicle_recorder.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "client/services/archive/chronicle_data.h"
#include "client/services/feel/combo_rules.h"
#include "client/services/feel/impact_grader.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"

namespace tarvik {

namespace {

constexpr size_t InitialSeats = 8;
constexpr size_t NearCapacity = 8;
// One bit per seat of a uint64_t; a shift by 64 or more is undefined, so seats are checked against
// this before each shift.
constexpr int MaskSeats = 64;
// A fall kill adds as much to EnvUse as 30 points of position damage.
constexpr int32_t FallKillEnvScore = 30;

// The view points into the event and is valid only as long as the event is; an event without a
// detail gives an empty one.
std::string_view DetailOf(const EffectEvent& e) {
    return e.Detail.has_value() ? std::string_view(*e.Detail) : std::string_view();
}

bool IsKind(const EffectEvent& e, std::string_view kind) {
    return e.Kind.has_value() && *e.Kind == kind;
}

bool InMask(uint64_t mask, int seat) {
    return seat >= 0 && seat < MaskSeats && (mask & (1ull << seat)) != 0;
}

}  // namespace

// What the actor did in this one action, except Pushed, which marks tanks moved by any source.
struct ChronicleRecorder::ActionTally {
    int32_t Cells = 0;
    int32_t Damage = 0;
    int32_t FallLayers = 0;
    int32_t Kills = 0;
    uint64_t Pushed = 0;

    // The impact score of what the actor did, without a blast radius, truncated.
    [[nodiscard]] int32_t MomentScore() const {
        return static_cast<int32_t>(ImpactGrader::Score(Cells, Damage, 0, FallLayers, Kills));
    }
};

ChronicleRecorder::ChronicleRecorder() : _hp(InitialSeats) {
    _near.reserve(NearCapacity);
}

// A seat is not its own ally, so callers deal with self-inflicted effects separately.
bool ChronicleRecorder::Allies(const BattleState* state, int a, int b) {
    if (a == b || state == nullptr) {
        return false;
    }
    return state->AreAllies(a, b);
}

// Without a before state there are no alliance checks, near misses or hit distances, but the
// effects are still counted.
void ChronicleRecorder::Record(ChronicleData* d, const ActionResolved* ev, const BattleState* before,
                               const BattleState* after) {
    if (d == nullptr || ev == nullptr) {
        return;
    }
    const int actor = ev->Seat;
    d->Actions += 1;
    // Gives _hp an entry for every seat that Of accepts, so Damaged can index it once Of has
    // returned a record.
    if (_hp.size() < static_cast<size_t>(d->SeatCount)) {
        _hp.assign(static_cast<size_t>(d->SeatCount), 0);
    }
    for (size_t seat = 0; seat < _hp.size(); ++seat) {
        const TankState* tank = before != nullptr ? before->Tank(static_cast<int32_t>(seat)) : nullptr;
        _hp[seat] = tank != nullptr ? tank->Hp : 0;
    }

    ActionTally tally;
    // The cursor is handed every effect, even the kinds that are not counted below. A source below
    // 0 means that no seat caused the effect.
    SourceCursor cursor(actor);
    for (const EffectEvent& e : ev->OrderedEffects) {
        const int src = cursor.Step(e);
        const bool byActor = src == actor;
        if (IsKind(e, "TankPushed") || IsKind(e, "TankSlid")) {
            if (e.Seat >= 0 && e.Seat < MaskSeats) {
                tally.Pushed |= 1ull << e.Seat;
            }
        } else if (IsKind(e, "Glided") || (IsKind(e, "ItemConsumed") && DetailOf(e) == "airbrake")) {
            if (SeatStats* s = d->Of(e.Seat)) {
                s->ParachuteSaves += 1;
            }
        } else if (IsKind(e, "TankEliminated")) {
            // Only a push or slide listed before the elimination counts, since the mask fills as
            // the loop goes.
            if (src >= 0 && src != e.Seat && InMask(tally.Pushed, e.Seat) && SourceCursor::IsFallKill(DetailOf(e))) {
                d->PushFalls += 1;
            }
            Eliminated(*d, e, src, before);
            if (byActor && e.Seat != actor && !(before != nullptr && Allies(before, actor, e.Seat))) {
                tally.Kills += 1;
            }
        } else if (IsKind(e, "CellRemoved")) {
            if (SeatStats* s = d->Of(src)) {
                s->CellsDestroyed += 1;
            }
            if (byActor) {
                tally.Cells += 1;
            }
        } else if (IsKind(e, "CellMoved")) {
            // Moved cells raise the actor's impact score but are not added to CellsDestroyed.
            if (byActor) {
                tally.Cells += 1;
            }
        } else if (IsKind(e, "TankDamaged")) {
            Damaged(*d, e, src, before);
            // Counts whoever was hit, the actor and its allies included, unlike DamageDealt.
            if (byActor) {
                tally.Damage += e.Amount;
            }
        } else if (IsKind(e, "ShieldAbsorbed")) {
            if (SeatStats* s = d->Of(e.Seat)) {
                s->ShieldAbsorbed += e.Amount;
            }
        } else if (IsKind(e, "TankFell")) {
            // The actor's own fall adds nothing to its score.
            if (byActor && e.Seat != actor) {
                tally.FallLayers += std::max(0, e.Amount);
            }
        } else if (IsKind(e, "Fired")) {
            if (SeatStats* s = d->Of(e.Seat)) {
                s->ShotsFired += 1;
            }
        }
    }

    if (before != nullptr) {
        NearMissRule::Find(ev, before, _near);
        for (const NearMissRule::Hit& hit : _near) {
            if (SeatStats* s = d->Of(hit.Seat)) {
                s->NearMisses += 1;
            }
        }
    }

    // Scored after the loop, when the tally is complete. The comparison for the whole data is
    // strict, so the earlier of two equal moments keeps its place.
    const int32_t score = tally.MomentScore();
    if (SeatStats* s = d->Of(actor)) {
        s->BestMoment = std::max(s->BestMoment, score);
        if (score > d->BestMomentScore) {
            d->BestMomentSeat = actor;
            d->BestMomentScore = score;
        }
    }

    if (after != nullptr && after->IsEnded()) {
        Finish(*d, *after);
    }
}

// DamageTaken grows whatever the source, but only a hit on another, non-allied seat credits a
// dealer. With 30 hp left, a hit of 45 adds 45 to DamageTaken, leaves 0 hp and has an excess of
// 15; a further hit of 10 is all excess.
void ChronicleRecorder::Damaged(ChronicleData& d, const EffectEvent& e, int src, const BattleState* before) {
    const int victim = e.Seat;
    SeatStats* v = d.Of(victim);
    const int32_t amount = e.Amount;
    if (v == nullptr || amount <= 0) {
        return;
    }
    v->DamageTaken += amount;
    int32_t& hp = _hp[static_cast<size_t>(victim)];
    const int32_t excess = std::max(0, amount - hp);
    hp = std::max(0, hp - amount);
    if (src < 0) {
        d.NatureDamage += amount;
        return;
    }
    SeatStats* dealer = d.Of(src);
    if (dealer == nullptr) {
        return;
    }
    if (src == victim) {
        v->SelfDamage += amount;
        return;
    }
    // Damage from an ally stays in the victim's DamageTaken but credits nobody and does not change
    // LastDamagedBy.
    if (before != nullptr && Allies(before, src, victim)) {
        return;
    }
    dealer->DamageDealt += amount;
    dealer->Hits += 1;
    dealer->Overkill += excess;
    d.Damage[static_cast<size_t>(src)][static_cast<size_t>(victim)] += amount;
    d.LastDamagedBy[static_cast<size_t>(victim)] = src;
    // A hit counts either towards EnvUse or towards LongestHit, not both. The distance is measured
    // in the state before the action, not where pushes have since moved the tanks.
    if (SourceCursor::IsPositionDamage(DetailOf(e))) {
        dealer->EnvUse += amount;
    } else if (before != nullptr) {
        dealer->LongestHit =
            std::max(dealer->LongestHit, static_cast<int32_t>(ComboRules::Distance(*before, src, victim)));
    }
}

// Deaths grows for every source; the cases of no seat, self and ally then return before any kill
// is credited.
void ChronicleRecorder::Eliminated(ChronicleData& d, const EffectEvent& e, int src, const BattleState* before) {
    const int victim = e.Seat;
    SeatStats* v = d.Of(victim);
    if (v == nullptr) {
        return;
    }
    v->Deaths += 1;
    if (src < 0) {
        d.NatureKills += 1;
        return;
    }
    SeatStats* killer = d.Of(src);
    if (killer == nullptr) {
        return;
    }
    if (src == victim) {
        // Giving up is no own goal: it would headline the round and take the self-damage award.
        if (DetailOf(e) != "surrender") {
            v->SelfOuts += 1;
        }
        return;
    }
    if (before != nullptr && Allies(before, src, victim)) {
        return;
    }
    killer->Kills += 1;
    const std::string_view reason = DetailOf(e);
    if (reason == "fell_out") {
        killer->KillsFell += 1;
        killer->EnvUse += FallKillEnvScore;
    } else if (reason == "no_landing") {
        killer->KillsNoLanding += 1;
        killer->EnvUse += FallKillEnvScore;
    } else {
        // Takes every other reason, an elimination without a detail included.
        killer->KillsHp += 1;
    }
    // The victim was the last to damage the killer: if seat 2 hits seat 0 and seat 0 then
    // eliminates seat 2, LastDamagedBy[0] is 2 and seat 0 gains a revenge.
    if (d.LastDamagedBy[static_cast<size_t>(src)] == victim) {
        killer->Revenges += 1;
    }
    d.KillsOf[static_cast<size_t>(src)][static_cast<size_t>(victim)] += 1;
    d.TotalKills += 1;
    if (d.FirstKillSeat == -1) {
        d.FirstKillSeat = src;
    }
}

// Runs only once the battle has ended, so FinalHp and Alive are not updated by earlier actions. An
// eliminated tank gets 0 whatever its Hp holds.
void ChronicleRecorder::Finish(ChronicleData& d, const BattleState& after) {
    for (const TankState& tank : after.Tanks) {
        if (SeatStats* s = d.Of(tank.Seat)) {
            s->FinalHp = tank.Alive ? tank.Hp : 0;
            s->Alive = tank.Alive;
        }
    }
}

}  // namespace tarvik
