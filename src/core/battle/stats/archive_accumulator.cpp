/*
 * Folds resolved actions one by one into per-seat statistics of the match and the current round.
 * Apply first takes the steps that look at the whole action, then walks its ordered effects,
 * gathering totals in an ActionWork that CloseShell and ScoreAction turn into shell figures and
 * the actor's best moment. Hit points and shield raisers are carried from one action to the next,
 * so actions must be applied in the order they were resolved. EndRound closes a round after its
 * last action and hands the summary to the awards.
 */
#include "core/battle/stats/archive_accumulator.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "core/battle/state/battle_state.h"
#include "core/battle/stats/disaster_log.h"
#include "core/battle/stats/effect_reading.h"
#include "core/battle/stats/round_awards.h"
#include "core/battle/stats/trick_shots.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/damage_kinds.h"
#include "core/hex/hex_coord.h"

namespace tarvik {

namespace {

/// Room for the near misses of one action, so that a usual action allocates nothing.
constexpr size_t NearHitRoom = 8;
/// The excess damage from which an own hit counts as overkill.
constexpr int32_t OverkillHitMin = 40;
/// Hit points at or below which surviving a round counts as a narrow escape.
constexpr int32_t LowHp = 5;
/// The environment use of knocking an enemy off the island.
constexpr int32_t FallKillEnvUse = 30;
// Moment points for each enemy the actor eliminates.
constexpr int32_t KillMomentWeight = 25;

using EffectReading::DetailIs;
using EffectReading::IsCliffDetail;
using EffectReading::IsKind;

// The view points into the caller's string, so that string must outlive every use of the result.
std::optional<std::string_view> ViewOf(const std::optional<std::string>& detail) {
    if (!detail.has_value()) {
        return std::nullopt;
    }
    return std::string_view(*detail);
}

// Keeps the order in which seats were first added.
void AddSeatDistinct(std::vector<int32_t>& seats, int32_t seat) {
    if (std::find(seats.begin(), seats.end(), seat) == seats.end()) {
        seats.push_back(seat);
    }
}

}  // namespace

// The working totals of a single Apply call, filled effect by effect and dropped at its end.
struct ArchiveAccumulator::ActionWork {
    /// The actor's summary of the weapon fired; null when the action fired none.
    ShellSummary* Shell = nullptr;
    // Hit, Fell and Moved hold enemy seats and are filled just when a shell was fired. Being sets,
    // they make CloseShell count an enemy once per action, however many effects touched it.
    std::set<int32_t> Hit;
    std::set<int32_t> Fell;
    std::set<int32_t> Moved;
    /// In the order the seats entered.
    std::vector<int32_t> Status;
    /// The detail of the last "TankDamaged" on each seat.
    std::map<int32_t, std::optional<std::string>> LastDamage;
    // Seats whose charges have gone off so far in this action. IsEnvironmentKill reads it, so a
    // detonation has to come before the eliminations it explains.
    std::set<int32_t> ChargeOwners;
    /// Each seat's hit points as the action's hits bring them down.
    std::map<int32_t, int32_t> CurrentHp;
    // Damage, Kills, Fall and Cells are the four inputs of ScoreAction.
    int32_t Damage = 0;
    int32_t Kills = 0;
    int32_t Fall = 0;
    int32_t Cells = 0;
    // Changed and Penetrated go to the shell alone and play no part in the moment.
    int32_t Changed = 0;
    int32_t Penetrated = 0;
};

// Hit points start at -1, meaning not known yet. A negative playerCount is treated as 0 for the
// size, and the loop below then adds no seats.
ArchiveAccumulator::ArchiveAccumulator(int32_t playerCount)
    : _hpBefore(static_cast<size_t>(std::max(playerCount, 0)), -1) {
    _nearHits.reserve(NearHitRoom);
    for (int32_t seat = 0; seat < playerCount; ++seat) {
        Summary.SeatFor(seat);
    }
}

// The clone replaces the seats the delegated constructor has just made. It brings no hit points
// along: _hpBefore still holds -1 until SeedFrom, TrackHp or an applied action fills it.
ArchiveAccumulator::ArchiveAccumulator(const ArchiveSummary* summary, int32_t playerCount)
    : ArchiveAccumulator(playerCount) {
    if (summary != nullptr) {
        Summary = summary->Clone();
    }
}

void ArchiveAccumulator::SeedFrom(const BattleState* state) {
    if (state == nullptr) {
        return;
    }
    for (const TankState& tank : state->Tanks) {
        TrackHp(&tank);
    }
}

// A seat outside the range given at construction is ignored, so _hpBefore never grows.
void ArchiveAccumulator::TrackHp(const TankState* tank) {
    if (tank != nullptr && tank->Seat >= 0 && static_cast<size_t>(tank->Seat) < _hpBefore.size()) {
        _hpBefore[static_cast<size_t>(tank->Seat)] = tank->Hp;
    }
}

// The hit points after the last applied action, or as seeded. They do not move while an action is
// being folded; HpNow gives the running value.
int32_t ArchiveAccumulator::HpBefore(int32_t seat) const {
    if (seat < 0 || static_cast<size_t>(seat) >= _hpBefore.size()) {
        return -1;
    }
    return _hpBefore[static_cast<size_t>(seat)];
}

// The order matters. Shield raisers must be known before an absorbed hit is credited, the fired
// shell before effects are folded, because several of them count just when work.Shell is set, and
// the totals must be complete before CloseShell and ScoreAction read them. RememberAfter comes
// last because ApplyDamage still needs the hit points from before the action.
void ArchiveAccumulator::Apply(const BattleState* before, const ActionResolved* ev) {
    if (before == nullptr || ev == nullptr || ev->Seat < 0) {
        return;
    }
    const int32_t actor = ev->Seat;
    SeatSummary& actorSummary = Summary.SeatFor(actor);
    NoteShieldRaisers(*before);
    ActionWork work;
    work.Shell = FiredShell(actorSummary, *ev);
    DisasterLog::TrackDisasters(Summary, *before, *ev);
    CreditTricks(*before, *ev);
    for (const EffectEvent& e : ev->OrderedEffects) {
        const int32_t hpAtHit = TakeHit(*before, e, work);
        // For an effect with a Stage, this loop counts nothing beyond what TakeHit has just
        // recorded: damage taken, damage absorbed and the running hit points.
        if (e.Stage.has_value()) {
            continue;
        }
        if (!FoldTankEffect(*before, actor, e, work, hpAtHit)) {
            FoldTerrainEffect(actor, e, work);
        }
    }
    if (work.Shell != nullptr) {
        CloseShell(*before, *ev, work);
    }
    CountNearMisses(*before, *ev);
    ScoreAction(actorSummary, work);
    RememberAfter(*ev);
}

// The state before the action is decisive here and overwrites an older raiser. An entry is not
// removed when its shield runs out, so the last known raiser stays on record.
void ArchiveAccumulator::NoteShieldRaisers(const BattleState& before) {
    for (const TankState& tank : before.Tanks) {
        if (tank.ShieldHp >= 1 && tank.ShieldSourceSeat >= 0) {
            _shieldRaiser.insert_or_assign(tank.Seat, tank.ShieldSourceSeat);
        }
    }
}

// Takes the first Fired effect without a Stage; its Detail is the key of the shell summary. The
// shot is counted at once, so it stands even if nothing is hit. Without such an effect or without
// a Detail the action counts as having fired no shell.
ShellSummary* ArchiveAccumulator::FiredShell(SeatSummary& actorSummary, const ActionResolved& ev) {
    const auto fired = std::find_if(ev.OrderedEffects.begin(), ev.OrderedEffects.end(), [](const EffectEvent& e) {
        return IsKind(e, EffectKinds::Fired) && !e.Stage.has_value();
    });
    if (fired == ev.OrderedEffects.end() || !fired->Detail.has_value()) {
        return nullptr;
    }
    ShellSummary& shell = actorSummary.ShellFor(*fired->Detail);
    ++shell.Fired;
    return &shell;
}

// A bounty goes to the seat named by the tag, which need not be the actor.
void ArchiveAccumulator::CreditTricks(const BattleState& before, const ActionResolved& ev) {
    for (const TrickTag& tag : TrickShots::Tag(&before, &ev, ev.Seat)) {
        if (tag.Seat >= 0) {
            Summary.SeatFor(tag.Seat).RoundTrickBonus += tag.Bounty();
        }
    }
}

// Returns the target's hit points just before this hit, or -1 when the effect is no damage to a
// seat or the hit points are unknown. A target at 20 hit for 15 and then 12 yields 20 and then 5,
// and is left at 0.
int32_t ArchiveAccumulator::TakeHit(const BattleState& before, const EffectEvent& e, ActionWork& work) {
    const bool damaged = IsKind(e, EffectKinds::TankDamaged);
    if (damaged && e.Seat >= 0) {
        SeatSummary& target = Summary.SeatFor(e.Seat);
        target.DamageTaken += e.Amount;
        target.RoundDamageTaken += e.Amount;
    }
    if (IsKind(e, EffectKinds::ShieldAbsorbed) && e.Seat >= 0) {
        Summary.SeatFor(e.Seat).RoundShieldAbsorbedTaken += e.Amount;
    }
    if (!damaged || e.Seat < 0) {
        return -1;
    }
    const int32_t hpAtHit = HpNow(before, work, e.Seat);
    if (hpAtHit >= 0) {
        work.CurrentHp.insert_or_assign(e.Seat, std::max(0, hpAtHit - e.Amount));
    }
    return hpAtHit;
}

// True means the kind belongs here, even if its conditions let nothing be counted; false passes
// the effect on to FoldTerrainEffect.
bool ArchiveAccumulator::FoldTankEffect(const BattleState& before, int32_t actor, const EffectEvent& e,
                                        ActionWork& work, int32_t hpAtHit) {
    SeatSummary& actorSummary = Summary.SeatFor(actor);
    // An effect without a source belongs to the actor. One with another seat as source, or a
    // negative one, is not the actor's own.
    const bool own = e.SourceSeat.value_or(actor) == actor;
    if (IsKind(e, EffectKinds::Fired)) {
        if (e.Seat == actor) {
            ++actorSummary.Shots;
            ++actorSummary.RoundShots;
        }
    } else if (IsKind(e, EffectKinds::TankDamaged)) {
        // Stored whoever caused it, since a later elimination in this action is classed by the
        // last damage its victim took.
        work.LastDamage.insert_or_assign(e.Seat, e.Detail);
        if (own) {
            work.Damage += e.Amount;
        }
        ApplyDamage(before, actor, e, work, hpAtHit);
    } else if (IsKind(e, EffectKinds::TankEliminated)) {
        work.Kills += ApplyEliminated(before, actor, e, work);
    } else if (IsKind(e, EffectKinds::TankPushed) || IsKind(e, EffectKinds::TankRelocated)) {
        if (own && work.Shell != nullptr && IsEnemy(before, actor, e.Seat)) {
            work.Moved.insert(e.Seat);
        }
    } else if (IsKind(e, EffectKinds::TankFell)) {
        // The actor's own falls earn nothing towards the moment.
        if (own && e.Seat != actor) {
            work.Fall += std::max(0, e.Amount);
        }
        ApplyFell(before, actor, e, work);
    } else if (IsKind(e, EffectKinds::StatusApplied)) {
        if (own && work.Shell != nullptr && IsEnemy(before, actor, e.Seat)) {
            AddSeatDistinct(work.Status, e.Seat);
        }
    } else if (IsKind(e, EffectKinds::Glided) ||
               (IsKind(e, EffectKinds::ItemConsumed) && DetailIs(e.Detail, "airbrake"))) {
        if (e.Seat >= 0) {
            ++Summary.SeatFor(e.Seat).RoundParachuteSaves;
        }
    } else if (IsKind(e, EffectKinds::ShieldAbsorbed)) {
        ApplyShieldAbsorbed(e);
    } else if (IsKind(e, EffectKinds::ShieldRaised)) {
        // Support shields alone are tracked per protected seat; EndRound later checks whether one
        // of those seats survived.
        if (own && DetailIs(e.Detail, WeaponCatalogSupport)) {
            _shieldRaiser.insert_or_assign(e.Seat, actor);
            AddSeatDistinct(actorSummary.ShellFor(WeaponCatalogSupport).ShieldProtectedSeats, e.Seat);
        }
    } else if (IsKind(e, EffectKinds::ChargeDetonated)) {
        if (e.Seat >= 0) {
            work.ChargeOwners.insert(e.Seat);
        }
    } else {
        return false;
    }
    return true;
}

void ArchiveAccumulator::FoldTerrainEffect(int32_t actor, const EffectEvent& e, ActionWork& work) {
    SeatSummary& actorSummary = Summary.SeatFor(actor);
    const int32_t credited = e.SourceSeat.value_or(actor);
    const bool own = credited == actor;
    // The round's count of destroyed cells goes to the credited seat even when another seat acted.
    // The remaining figures here are kept for the actor alone.
    if (IsKind(e, EffectKinds::CellRemoved)) {
        if (credited >= 0) {
            ++Summary.SeatFor(credited).RoundCellsDestroyed;
        }
        if (own) {
            ++work.Cells;
            ++actorSummary.CellsDestroyed;
            ++work.Changed;
            if (DetailIs(e.Detail, "drilled") || DetailIs(e.Detail, "tunneled") || DetailIs(e.Detail, "pierced")) {
                ++work.Penetrated;
            }
        }
    } else if (IsKind(e, EffectKinds::CellAdded)) {
        if (own) {
            ++actorSummary.CellsCreated;
            ++work.Changed;
        }
    } else if (IsKind(e, EffectKinds::CellMoved)) {
        // A moved cell weighs two changes but one cell of the moment. One drilled cell and one
        // moved cell together give Cells 2, Changed 3 and Penetrated 1.
        if (own) {
            ++actorSummary.CollapseCells;
            work.Changed += 2;
            ++work.Cells;
        }
    } else if (IsKind(e, EffectKinds::CellDamaged) || IsKind(e, EffectKinds::CellTransformed) ||
               IsKind(e, EffectKinds::CellTransmuted)) {
        if (own) {
            ++work.Changed;
        }
    } else if (IsKind(e, EffectKinds::GranularMoved) || IsKind(e, EffectKinds::BoulderRolled)) {
        if (own) {
            work.Changed += 2;
        }
    } else if (IsKind(e, EffectKinds::WaterPoured)) {
        if (own) {
            actorSummary.WaterCells += e.Amount;
            if (work.Shell != nullptr) {
                work.Shell->WaterCells += e.Amount;
            }
        }
    }
}

// Call only with work.Shell set. Hits, EnemyMoved and EnemyFell grow by the number of different
// enemies, not by the number of effects.
void ArchiveAccumulator::CloseShell(const BattleState& before, const ActionResolved& ev, const ActionWork& work) {
    ShellSummary& shell = *work.Shell;
    shell.Hits += static_cast<int32_t>(work.Hit.size());
    shell.EnemyMoved += static_cast<int32_t>(work.Moved.size());
    shell.EnemyFell += static_cast<int32_t>(work.Fell.size());
    shell.Penetrated += work.Penetrated;
    shell.CellsChanged += work.Changed;
    for (const int32_t seat : work.Status) {
        AddSeatDistinct(shell.StatusSeats, seat);
    }
    // StatusSeats gathers seats over several actions, so an enemy affected by two shots counts
    // once; the maximum keeps StatusTargets from ever falling.
    shell.StatusTargets = std::max(shell.StatusTargets, static_cast<int32_t>(shell.StatusSeats.size()));
    shell.SupportRemoved += CountSupportRemoved(before, ev.Seat, ev);
}

void ArchiveAccumulator::CountNearMisses(const BattleState& before, const ActionResolved& ev) {
    // The buffer is a member, reused from action to action to keep its capacity.
    NearMissFinder::Find(&ev, &before, _nearHits);
    for (const NearMissFinder::Hit& hit : _nearHits) {
        if (hit.Seat >= 0) {
            ++Summary.SeatFor(hit.Seat).RoundNearMisses;
        }
    }
}

// With 45 damage, 3 cells, a fall of 4 and one kill the sum runs 4.5, 7.5, 9.5, 34.5, and the cast
// cuts it to 34. Just the round's best action is kept.
void ArchiveAccumulator::ScoreAction(SeatSummary& actorSummary, const ActionWork& work) {
    // Single precision in this order: the moment must score as the archive has always scored it.
    float moment = static_cast<float>(work.Damage) / 10.0f;
    moment = moment + static_cast<float>(work.Cells);
    moment = static_cast<float>(work.Fall) / 2.0f + moment;
    moment = static_cast<float>(KillMomentWeight * work.Kills) + moment;
    const auto momentScore = static_cast<int32_t>(moment);
    if (momentScore > actorSummary.RoundBestMoment) {
        actorSummary.RoundBestMoment = momentScore;
    }
    actorSummary.MultiKillBest = std::max(actorSummary.MultiKillBest, work.Kills);
    // An action with three kills raises both MultiKills and Triples.
    if (work.Kills >= 2) {
        ++actorSummary.MultiKills;
    }
    if (work.Kills >= 3) {
        ++actorSummary.Triples;
    }
}

void ArchiveAccumulator::RememberAfter(const ActionResolved& ev) {
    for (const TankSnapshot& tank : ev.TanksAfter) {
        if (tank.Seat >= 0 && static_cast<size_t>(tank.Seat) < _hpBefore.size()) {
            _hpBefore[static_cast<size_t>(tank.Seat)] = tank.Hp;
        }
        Summary.SeatFor(tank.Seat).FinalHp = tank.Hp;
        // An already known raiser is kept here; if the shield has changed hands, NoteShieldRaisers
        // corrects it from the next action's starting state.
        if (tank.ShieldSourceSeat >= 0) {
            _shieldRaiser.try_emplace(tank.Seat, tank.ShieldSourceSeat);
        }
    }
}

// Looks first at the value this action has already brought down, then at the tank before the
// action, then at the remembered hit points. An unknown result is not stored, so CurrentHp never
// holds a negative number.
int32_t ArchiveAccumulator::HpNow(const BattleState& before, ActionWork& work, int32_t seat) const {
    if (const auto current = work.CurrentHp.find(seat); current != work.CurrentHp.end()) {
        return current->second;
    }
    const TankState* tank = before.Tank(seat);
    const int32_t hp = tank != nullptr ? tank->Hp : HpBefore(seat);
    if (hp >= 0) {
        work.CurrentHp.insert_or_assign(seat, hp);
    }
    return hp;
}

// Sorts damage by who is credited and who is hit: own damage, ally damage and enemy damage go to
// separate totals, and the first two end here. Credited damage counts for its source even on
// another seat's turn, but shell hits, LongestHit and the overkill records need the source to be
// the actor.
void ArchiveAccumulator::ApplyDamage(const BattleState& before, int32_t actor, const EffectEvent& e, ActionWork& work,
                                     int32_t hpAtHit) {
    const int32_t target = e.Seat;
    const int32_t credited = e.SourceSeat.value_or(actor);
    // Both seats can be negative and equal, hence the extra check before a summary is looked up.
    if (target == credited) {
        if (target >= 0) {
            Summary.SeatFor(target).RoundSelfDamage += e.Amount;
        }
        return;
    }
    // A negative source means nobody is credited; it must leave before the alliance and seat
    // lookups below.
    if (credited < 0) {
        return;
    }
    if (!IsEnemy(before, credited, target)) {
        if (target >= 0 && before.AreAllies(credited, target)) {
            Summary.SeatFor(credited).RoundAllyDamage += e.Amount;
        }
        return;
    }

    SeatSummary& dealer = Summary.SeatFor(credited);
    dealer.DamageDealt += e.Amount;
    dealer.RoundDamageDealt += e.Amount;
    if (DetailIs(e.Detail, "fire")) {
        dealer.FireDamage += e.Amount;
    }
    const bool positionDamage = DamageKinds::IsPositionDamage(ViewOf(e.Detail));
    if (positionDamage) {
        dealer.RoundEnvUse += e.Amount;
    }
    // ApplyEliminated compares this with the victim to recognise a revenge. It is set for enemy
    // damage only, so self and ally damage do not disturb it.
    Summary.SeatFor(target).LastDamagedBy = credited;
    // Measured against the running hit points: a target at 50 hit for 30 and then 45 adds 0 and
    // then 25.
    if (hpAtHit >= 0) {
        dealer.RoundOverkillSum += std::max(0, e.Amount - hpAtHit);
    }
    const TankState* creditedTank = before.Tank(credited);
    const TankState* targetTank = before.Tank(target);
    // Counts columns only, from where both tanks stood before the action. LongestHit further down
    // uses DistanceTo, which adds the height difference.
    if (!positionDamage && creditedTank != nullptr && targetTank != nullptr) {
        const int32_t distance = HexCoord::Distance(creditedTank->Support.Q, creditedTank->Support.R,
                                                    targetTank->Support.Q, targetTank->Support.R);
        dealer.RoundLongestHit = std::max(dealer.RoundLongestHit, distance);
    }
    if (credited != actor) {
        return;
    }
    if (work.Shell != nullptr) {
        work.Hit.insert(target);
    }
    if (creditedTank != nullptr && targetTank != nullptr) {
        const int32_t reach = creditedTank->DistanceTo(targetTank->Support, before.TankHeight());
        dealer.LongestHit = std::max(dealer.LongestHit, reach);
    }
    // Unlike the round's sum, this compares a single hit with the hit points before the whole
    // action. A target at 50 hit for 95 has an excess of 45 and reaches OverkillHitMin; hits of 30
    // and 45 count for nothing here.
    int32_t hp = HpBefore(target);
    if (hp < 0) {
        hp = targetTank != nullptr ? targetTank->Hp : -1;
    }
    if (hp < 0 || e.Amount < hp) {
        return;
    }
    const int32_t excess = e.Amount - hp;
    dealer.OverkillBest = std::max(dealer.OverkillBest, excess);
    if (excess >= OverkillHitMin) {
        ++dealer.OverkillHits;
    }
}

// Returns 1 just when the actor eliminated an enemy, which is what the moment and the multi-kill
// figures add up. A kill credited to another seat still enters that seat's own totals but returns
// 0.
int32_t ArchiveAccumulator::ApplyEliminated(const BattleState& before, int32_t actor, const EffectEvent& e,
                                            ActionWork& work) {
    const int32_t target = e.Seat;
    const int32_t credited = e.SourceSeat.value_or(actor);
    const bool environmentKill = IsEnvironmentKill(e, credited, actor, work);
    // Overwritten by each elimination, including self-outs and those nobody is credited for, so
    // the last one stands.
    Summary.FinalKillWasEnvironment = environmentKill;
    if (credited < 0) {
        return 0;
    }
    if (target == credited) {
        SeatSummary& self = Summary.SeatFor(credited);
        const bool surrender = DetailIs(e.Detail, "surrender");
        // Surrendering counts among the round's self-outs but not in the overall SelfOuts.
        if (!surrender) {
            ++self.SelfOuts;
        }
        ++self.RoundSelfOuts;
        if (surrender) {
            self.Surrendered = true;
        }
        return 0;
    }
    if (!IsEnemy(before, credited, target)) {
        return 0;
    }
    SeatSummary& killer = Summary.SeatFor(credited);
    ++killer.Kills;
    ++killer.RoundKills;
    // The victim was the last enemy to damage the killer: seat 2 hits seat 0, and seat 0 later
    // eliminates seat 2.
    if (target == killer.LastDamagedBy) {
        ++killer.RoundRevenges;
    }
    if (environmentKill) {
        ++killer.EnvironmentKills;
        ++killer.RoundEnvironmentKills;
    }
    if (work.Shell != nullptr && credited == actor) {
        ++work.Shell->Kills;
    }
    if (IsCliffDetail(e.Detail)) {
        ++killer.FallKills;
        ++killer.RoundFallKills;
        killer.RoundEnvUse += FallKillEnvUse;
    }
    return credited == actor ? 1 : 0;
}

void ArchiveAccumulator::ApplyFell(const BattleState& before, int32_t actor, const EffectEvent& e, ActionWork& work) {
    const bool byActor = !e.SourceSeat.has_value() || *e.SourceSeat == actor;
    if (work.Shell != nullptr && byActor && IsEnemy(before, actor, e.Seat)) {
        work.Fell.insert(e.Seat);
    }
}

// The absorbed amount is added to the shielded seat's overall figure here, while TakeHit keeps the
// round's. The raiser earns credit only if its summary already has a support shell; FindShell is
// used so that none is created.
void ArchiveAccumulator::ApplyShieldAbsorbed(const EffectEvent& e) {
    Summary.SeatFor(e.Seat).ShieldAbsorbedTaken += e.Amount;
    const auto raiser = _shieldRaiser.find(e.Seat);
    if (raiser == _shieldRaiser.end() || raiser->second < 0) {
        return;
    }
    if (ShellSummary* shell = Summary.SeatFor(raiser->second).FindShell(WeaponCatalogSupport)) {
        shell->ShieldAbsorbed += e.Amount;
    }
}

// Compares removed cells with the supports from before the action, so an enemy counts by where it
// stood then, even if it was moved meanwhile.
int32_t ArchiveAccumulator::CountSupportRemoved(const BattleState& before, int32_t actor, const ActionResolved& ev) {
    int32_t count = 0;
    for (const EffectEvent& e : ev.OrderedEffects) {
        const bool byActor = !e.SourceSeat.has_value() || *e.SourceSeat == actor;
        if (!IsKind(e, EffectKinds::CellRemoved) || e.Stage.has_value() || !e.Cell.has_value() || !byActor) {
            continue;
        }
        for (const TankState& tank : before.Tanks) {
            if (tank.Support == *e.Cell && IsEnemyTank(before, actor, tank)) {
                ++count;
            }
        }
    }
    return count;
}

// A negative b is never an enemy, and this is tested before the alliance lookup.
bool ArchiveAccumulator::IsEnemy(const BattleState& before, int32_t a, int32_t b) {
    return b >= 0 && b != a && !before.AreAllies(a, b);
}

bool ArchiveAccumulator::IsEnemyTank(const BattleState& before, int32_t actor, const TankState& tank) {
    return tank.Seat != actor && !before.AreAllies(actor, tank.Seat);
}

// The tests go from the elimination's own detail to the charges that went off and the victim's
// last damage. If none applies, a kill still counts as environmental when the credited seat is not
// the one acting, which includes nobody being credited.
bool ArchiveAccumulator::IsEnvironmentKill(const EffectEvent& e, int32_t credited, int32_t actor,
                                           const ActionWork& work) {
    if (IsCliffDetail(e.Detail)) {
        return true;
    }
    if (credited >= 0 && work.ChargeOwners.contains(credited)) {
        return true;
    }
    if (const auto last = work.LastDamage.find(e.Seat);
        last != work.LastDamage.end() && IsEnvironmentDamage(last->second)) {
        return true;
    }
    return credited != actor;
}

bool ArchiveAccumulator::IsEnvironmentDamage(const std::optional<std::string>& detail) {
    return DamageKinds::IsPositionDamage(ViewOf(detail)) || DisasterLog::DisasterCodeOfDamage(detail).has_value();
}

// Call once per round, since each call adds to RoundsPlayed and RoundsWon.
void ArchiveAccumulator::EndRound(const BattleState* finalState, int32_t winnerSeat, int32_t winnerTeam, bool isTeams) {
    if (finalState == nullptr) {
        return;
    }
    for (const TankState& tank : finalState->Tanks) {
        SeatSummary& seat = Summary.SeatFor(tank.Seat);
        ++seat.RoundsPlayed;
        if (tank.Alive) {
            if (tank.Hp <= LowHp) {
                ++seat.LowHpSurvived;
            }
            DisasterLog::Survive(seat);
        }
        seat.FinalHp = tank.Hp;
        // A negative winner means no one won, so no seat's RoundsWon rises. In teams mode
        // winnerSeat is ignored and every tank of the winning team gets the win, alive or not.
        const bool won = isTeams ? winnerTeam >= 0 && winnerTeam == finalState->TeamOfSeat(tank.Seat)
                                 : winnerSeat >= 0 && winnerSeat == tank.Seat;
        if (won) {
            ++seat.RoundsWon;
        }
    }
    for (SeatSummary& seat : Summary.Seats) {
        ShellSummary* shell = seat.FindShell(WeaponCatalogSupport);
        if (shell == nullptr) {
            continue;
        }
        // One surviving protected seat is enough.
        const bool anyAlive = std::any_of(shell->ShieldProtectedSeats.begin(), shell->ShieldProtectedSeats.end(),
                                          [&](int32_t protectedSeat) {
                                              const TankState* tank = finalState->Tank(protectedSeat);
                                              return tank != nullptr && tank->Alive;
                                          });
        if (anyAlive) {
            shell->SurvivedWithProtected = true;
        }
        // Cleared so that the next round judges only shields raised in it.
        shell->ShieldProtectedSeats.clear();
    }
    // Comes last, when the round's wins and survivals are already in the summary.
    RoundAwards::AwardRound(Summary, *finalState);
}

}  // namespace tarvik
