#include "core/battle/stats/archive_accumulator.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/battle/state/battle_state.h"
#include "core/battle/stats/trick_shots.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/award_rules.h"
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
constexpr int32_t KillMomentWeight = 25;

bool IsKind(const EffectEvent& e, std::string_view kind) {
    return e.Kind.has_value() && *e.Kind == kind;
}

bool DetailIs(const std::optional<std::string>& detail, std::string_view text) {
    return detail.has_value() && *detail == text;
}

bool IsCliffDetail(const std::optional<std::string>& detail) {
    return DetailIs(detail, "fell_out") || DetailIs(detail, "no_landing");
}

std::optional<std::string_view> ViewOf(const std::optional<std::string>& detail) {
    if (!detail.has_value()) {
        return std::nullopt;
    }
    return std::string_view(*detail);
}

bool Holds(std::span<const std::string_view> codes, std::string_view code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

void AddSeatDistinct(std::vector<int32_t>& seats, int32_t seat) {
    if (std::find(seats.begin(), seats.end(), seat) == seats.end()) {
        seats.push_back(seat);
    }
}

/// A disaster code as an optional view, for the branches that may give none; the literals live for the program.
std::optional<std::string_view> Code(std::string_view code) {
    return code;
}

}  // namespace

struct ArchiveAccumulator::ActionWork {
    /// The actor's summary of the weapon fired; null when the action fired none.
    ShellSummary* Shell = nullptr;
    std::set<int32_t> Hit;
    std::set<int32_t> Fell;
    std::set<int32_t> Moved;
    /// In the order the seats entered.
    std::vector<int32_t> Status;
    /// The detail of the last "TankDamaged" on each seat.
    std::map<int32_t, std::optional<std::string>> LastDamage;
    std::set<int32_t> ChargeOwners;
    /// Each seat's hit points as the action's hits bring them down.
    std::map<int32_t, int32_t> CurrentHp;
    int32_t Damage = 0;
    int32_t Kills = 0;
    int32_t Fall = 0;
    int32_t Cells = 0;
    int32_t Changed = 0;
    int32_t Penetrated = 0;
};

ArchiveAccumulator::ArchiveAccumulator(int32_t playerCount)
    : _hpBefore(static_cast<size_t>(std::max(playerCount, 0)), -1) {
    _nearHits.reserve(NearHitRoom);
    for (int32_t seat = 0; seat < playerCount; ++seat) {
        Summary.SeatFor(seat);
    }
}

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

void ArchiveAccumulator::TrackHp(const TankState* tank) {
    if (tank != nullptr && tank->Seat >= 0 && static_cast<size_t>(tank->Seat) < _hpBefore.size()) {
        _hpBefore[static_cast<size_t>(tank->Seat)] = tank->Hp;
    }
}

int32_t ArchiveAccumulator::HpBefore(int32_t seat) const {
    if (seat < 0 || static_cast<size_t>(seat) >= _hpBefore.size()) {
        return -1;
    }
    return _hpBefore[static_cast<size_t>(seat)];
}

void ArchiveAccumulator::Apply(const BattleState* before, const ActionResolved* ev) {
    if (before == nullptr || ev == nullptr || ev->Seat < 0) {
        return;
    }
    const int32_t actor = ev->Seat;
    SeatSummary& actorSummary = Summary.SeatFor(actor);
    for (const TankState& tank : before->Tanks) {
        if (tank.ShieldHp >= 1 && tank.ShieldSourceSeat >= 0) {
            _shieldRaiser.insert_or_assign(tank.Seat, tank.ShieldSourceSeat);
        }
    }

    ActionWork work;
    const auto fired = std::find_if(ev->OrderedEffects.begin(), ev->OrderedEffects.end(), [](const EffectEvent& e) {
        return IsKind(e, EffectKinds::Fired) && !e.Stage.has_value();
    });
    if (fired != ev->OrderedEffects.end() && fired->Detail.has_value()) {
        work.Shell = &actorSummary.ShellFor(*fired->Detail);
        ++work.Shell->Fired;
    }

    TrackDisasters(*before, *ev);
    for (const TrickTag& tag : TrickShots::Tag(before, ev, actor)) {
        if (tag.Seat >= 0) {
            Summary.SeatFor(tag.Seat).RoundTrickBonus += tag.Bounty();
        }
    }

    for (const EffectEvent& e : ev->OrderedEffects) {
        const bool damaged = IsKind(e, EffectKinds::TankDamaged);
        if (damaged && e.Seat >= 0) {
            SeatSummary& target = Summary.SeatFor(e.Seat);
            target.DamageTaken += e.Amount;
            target.RoundDamageTaken += e.Amount;
        }
        if (IsKind(e, EffectKinds::ShieldAbsorbed) && e.Seat >= 0) {
            Summary.SeatFor(e.Seat).RoundShieldAbsorbedTaken += e.Amount;
        }
        int32_t hpAtHit = -1;
        if (damaged && e.Seat >= 0) {
            hpAtHit = HpNow(*before, work, e.Seat);
            if (hpAtHit >= 0) {
                work.CurrentHp.insert_or_assign(e.Seat, std::max(0, hpAtHit - e.Amount));
            }
        }
        if (e.Stage.has_value()) {
            continue;
        }

        const int32_t credited = e.SourceSeat.value_or(actor);
        const bool own = credited == actor;
        if (IsKind(e, EffectKinds::Fired)) {
            if (e.Seat == actor) {
                ++actorSummary.Shots;
                ++actorSummary.RoundShots;
            }
        } else if (damaged) {
            work.LastDamage.insert_or_assign(e.Seat, e.Detail);
            if (own) {
                work.Damage += e.Amount;
            }
            ApplyDamage(*before, actor, e, work, hpAtHit);
        } else if (IsKind(e, EffectKinds::TankEliminated)) {
            work.Kills += ApplyEliminated(*before, actor, e, work);
        } else if (IsKind(e, EffectKinds::TankPushed) || IsKind(e, EffectKinds::TankRelocated)) {
            if (own && work.Shell != nullptr && IsEnemy(*before, actor, e.Seat)) {
                work.Moved.insert(e.Seat);
            }
        } else if (IsKind(e, EffectKinds::TankFell)) {
            if (own && e.Seat != actor) {
                work.Fall += std::max(0, e.Amount);
            }
            ApplyFell(*before, actor, e, work);
        } else if (IsKind(e, EffectKinds::StatusApplied)) {
            if (own && work.Shell != nullptr && IsEnemy(*before, actor, e.Seat)) {
                AddSeatDistinct(work.Status, e.Seat);
            }
        } else if (IsKind(e, EffectKinds::Glided) ||
                   (IsKind(e, EffectKinds::ItemConsumed) && DetailIs(e.Detail, "airbrake"))) {
            if (e.Seat >= 0) {
                ++Summary.SeatFor(e.Seat).RoundParachuteSaves;
            }
        } else if (IsKind(e, EffectKinds::CellRemoved)) {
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
        } else if (IsKind(e, EffectKinds::ShieldAbsorbed)) {
            ApplyShieldAbsorbed(e);
        } else if (IsKind(e, EffectKinds::ShieldRaised)) {
            if (own && DetailIs(e.Detail, WeaponCatalogSupport)) {
                _shieldRaiser.insert_or_assign(e.Seat, actor);
                AddSeatDistinct(actorSummary.ShellFor(WeaponCatalogSupport).ShieldProtectedSeats, e.Seat);
            }
        } else if (IsKind(e, EffectKinds::ChargeDetonated)) {
            if (e.Seat >= 0) {
                work.ChargeOwners.insert(e.Seat);
            }
        }
    }

    if (work.Shell != nullptr) {
        ShellSummary& shell = *work.Shell;
        shell.Hits += static_cast<int32_t>(work.Hit.size());
        shell.EnemyMoved += static_cast<int32_t>(work.Moved.size());
        shell.EnemyFell += static_cast<int32_t>(work.Fell.size());
        shell.Penetrated += work.Penetrated;
        shell.CellsChanged += work.Changed;
        for (const int32_t seat : work.Status) {
            AddSeatDistinct(shell.StatusSeats, seat);
        }
        shell.StatusTargets = std::max(shell.StatusTargets, static_cast<int32_t>(shell.StatusSeats.size()));
        shell.SupportRemoved += CountSupportRemoved(*before, actor, *ev);
    }

    NearMissFinder::Find(ev, before, _nearHits);
    for (const NearMissFinder::Hit& hit : _nearHits) {
        if (hit.Seat >= 0) {
            ++Summary.SeatFor(hit.Seat).RoundNearMisses;
        }
    }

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
    if (work.Kills >= 2) {
        ++actorSummary.MultiKills;
    }
    if (work.Kills >= 3) {
        ++actorSummary.Triples;
    }

    for (const TankSnapshot& tank : ev->TanksAfter) {
        if (tank.Seat >= 0 && static_cast<size_t>(tank.Seat) < _hpBefore.size()) {
            _hpBefore[static_cast<size_t>(tank.Seat)] = tank.Hp;
        }
        Summary.SeatFor(tank.Seat).FinalHp = tank.Hp;
        if (tank.ShieldSourceSeat >= 0) {
            _shieldRaiser.try_emplace(tank.Seat, tank.ShieldSourceSeat);
        }
    }
}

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

void ArchiveAccumulator::ApplyDamage(const BattleState& before, int32_t actor, const EffectEvent& e, ActionWork& work,
                                     int32_t hpAtHit) {
    const int32_t target = e.Seat;
    const int32_t credited = e.SourceSeat.value_or(actor);
    if (target == credited) {
        if (target >= 0) {
            Summary.SeatFor(target).RoundSelfDamage += e.Amount;
        }
        return;
    }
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
    Summary.SeatFor(target).LastDamagedBy = credited;
    if (hpAtHit >= 0) {
        dealer.RoundOverkillSum += std::max(0, e.Amount - hpAtHit);
    }
    const TankState* creditedTank = before.Tank(credited);
    const TankState* targetTank = before.Tank(target);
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

int32_t ArchiveAccumulator::ApplyEliminated(const BattleState& before, int32_t actor, const EffectEvent& e,
                                            ActionWork& work) {
    const int32_t target = e.Seat;
    const int32_t credited = e.SourceSeat.value_or(actor);
    const bool environmentKill = IsEnvironmentKill(e, credited, actor, work);
    Summary.FinalKillWasEnvironment = environmentKill;
    if (credited < 0) {
        return 0;
    }
    if (target == credited) {
        SeatSummary& self = Summary.SeatFor(credited);
        const bool surrender = DetailIs(e.Detail, "surrender");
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

void ArchiveAccumulator::TrackDisasters(const BattleState& before, const ActionResolved& ev) {
    std::vector<std::string_view> codes;
    for (const EffectEvent& e : ev.OrderedEffects) {
        const std::optional<std::string_view> code = DisasterCodeOf(e);
        if (code.has_value() && !Holds(codes, *code)) {
            codes.push_back(*code);
        }
    }
    for (const TankState& tank : before.Tanks) {
        if (!tank.Alive) {
            continue;
        }
        SeatSummary& seen = Summary.SeatFor(tank.Seat);
        for (const std::string_view code : codes) {
            AddDistinct(seen.DisastersSeen, code);
        }
    }

    for (const EffectEvent& e : ev.OrderedEffects) {
        const bool world = e.Stage.has_value();
        std::optional<std::string_view> affected;
        if (IsKind(e, EffectKinds::TankDamaged)) {
            affected = DisasterCodeOfDamage(e.Detail);
            if (!affected.has_value() && world) {
                affected = AnyCode(codes);
            }
        } else if (IsKind(e, EffectKinds::StatusApplied)) {
            if (DetailIs(e.Detail, "blind")) {
                affected = Code("fog");
            } else if (DetailIs(e.Detail, "smoke")) {
                affected = Code("smoke");
            }
        } else if (world && (IsKind(e, EffectKinds::TankPushed) || IsKind(e, EffectKinds::TankRelocated) ||
                             IsKind(e, EffectKinds::TankFell))) {
            affected = AnyCode(codes);
        }
        if (affected.has_value() && e.Seat >= 0) {
            AddDistinct(Summary.SeatFor(e.Seat).DisastersAffected, *affected);
        }

        if (world) {
            continue;
        }
        const std::optional<std::string_view> reused = ReuseCodeOf(e, codes);
        const int32_t credited = e.SourceSeat.value_or(ev.Seat);
        if (reused.has_value() && e.Seat >= 0 && credited >= 0 && IsEnemy(before, credited, e.Seat)) {
            AddDistinct(Summary.SeatFor(credited).DisastersReused, *reused);
        }
    }
}

std::optional<std::string_view> ArchiveAccumulator::DisasterCodeOf(const EffectEvent& e) {
    if (IsKind(e, EffectKinds::WeatherChanged)) {
        if (DetailIs(e.Detail, "rain") || DetailIs(e.Detail, "downpour")) {
            return Code("rain");
        }
        if (DetailIs(e.Detail, "fog")) {
            return Code("fog");
        }
        if (DetailIs(e.Detail, "heatwave")) {
            return Code("wildfire");
        }
        if (DetailIs(e.Detail, "storm") || DetailIs(e.Detail, "drystorm")) {
            return Code("lightning");
        }
        if (DetailIs(e.Detail, "windstorm")) {
            return Code("tornado");
        }
        return std::nullopt;
    }
    if (IsKind(e, EffectKinds::HazardTicked)) {
        return DetailIs(e.Detail, "fire") ? Code("wildfire") : std::nullopt;
    }
    if (IsKind(e, EffectKinds::Mudslide)) {
        return Code("landslide");
    }
    if (IsKind(e, EffectKinds::LightningStruck) || IsKind(e, EffectKinds::LightningChained)) {
        return Code("lightning");
    }
    if (IsKind(e, EffectKinds::SeaLevelChanged) || IsKind(e, EffectKinds::WaterPoured) ||
        IsKind(e, EffectKinds::WaterSpilled)) {
        return Code("flood");
    }
    if (IsKind(e, EffectKinds::TidalWave)) {
        return Code("tide");
    }
    if (IsKind(e, EffectKinds::FireIgnited) || IsKind(e, EffectKinds::FireSpread)) {
        return Code("wildfire");
    }
    if (IsKind(e, EffectKinds::QuakeStruck)) {
        return Code("quake");
    }
    if (!IsKind(e, EffectKinds::LocalWeatherAdded) || !e.Detail.has_value()) {
        return std::nullopt;
    }
    // The detail is "id:kind", or the bare kind.
    std::string_view kind = *e.Detail;
    if (const size_t colon = kind.find(':'); colon != std::string_view::npos) {
        kind = kind.substr(colon + 1);
    }
    if (kind == "cloud") {
        return Code("rain");
    }
    static constexpr std::array<std::string_view, 7> SameWord = {"quake", "smoke",     "tornado",  "fog",
                                                                 "flood", "dirtcloud", "lightning"};
    for (const std::string_view word : SameWord) {
        if (kind == word) {
            return word;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> ArchiveAccumulator::DisasterCodeOfDamage(const std::optional<std::string>& detail) {
    if (!detail.has_value()) {
        return std::nullopt;
    }
    struct Entry {
        std::string_view Detail;
        std::string_view Code;
    };
    static constexpr std::array<Entry, 11> Codes = {{
        {.Detail = "drown", .Code = "flood"},
        {.Detail = "arc", .Code = "lightning"},
        {.Detail = "shock", .Code = "lightning"},
        {.Detail = "lightning", .Code = "lightning"},
        {.Detail = "quake", .Code = "quake"},
        {.Detail = "burn", .Code = "wildfire"},
        {.Detail = "fire", .Code = "wildfire"},
        {.Detail = "tornado", .Code = "tornado"},
        {.Detail = "crush", .Code = "landslide"},
        {.Detail = "rockfall", .Code = "landslide"},
        {.Detail = "buried", .Code = "dirtcloud"},
    }};
    for (const Entry& entry : Codes) {
        if (*detail == entry.Detail) {
            return entry.Code;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> ArchiveAccumulator::ReuseCodeOf(const EffectEvent& e,
                                                                std::span<const std::string_view> codes) {
    if (IsKind(e, EffectKinds::TankDamaged)) {
        if (DetailIs(e.Detail, "crush")) {
            return Holds(codes, "landslide") ? Code("landslide") : std::nullopt;
        }
        if (DetailIs(e.Detail, "buried")) {
            return Holds(codes, "dirtcloud") ? Code("dirtcloud") : std::nullopt;
        }
        if (DetailIs(e.Detail, "fall")) {
            return FirstReuseCode(codes);
        }
        return DisasterCodeOfDamage(e.Detail);
    }
    if (IsKind(e, EffectKinds::TankPushed) || IsKind(e, EffectKinds::TankRelocated) ||
        IsKind(e, EffectKinds::TankFell) || (IsKind(e, EffectKinds::TankEliminated) && IsCliffDetail(e.Detail))) {
        return FirstReuseCode(codes);
    }
    return std::nullopt;
}

std::optional<std::string_view> ArchiveAccumulator::FirstReuseCode(std::span<const std::string_view> codes) {
    for (const std::string_view code : ReusePriority) {
        if (Holds(codes, code)) {
            return code;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> ArchiveAccumulator::AnyCode(std::span<const std::string_view> codes) {
    if (codes.empty()) {
        return std::nullopt;
    }
    return codes.front();
}

void ArchiveAccumulator::AddDistinct(std::vector<std::string>& list, std::string_view code) {
    if (std::find(list.begin(), list.end(), code) == list.end()) {
        list.emplace_back(code);
    }
}

bool ArchiveAccumulator::IsEnemy(const BattleState& before, int32_t a, int32_t b) {
    return b >= 0 && b != a && !before.AreAllies(a, b);
}

bool ArchiveAccumulator::IsEnemyTank(const BattleState& before, int32_t actor, const TankState& tank) {
    return tank.Seat != actor && !before.AreAllies(actor, tank.Seat);
}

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
    return DamageKinds::IsPositionDamage(ViewOf(detail)) || DisasterCodeOfDamage(detail).has_value();
}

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
            for (const std::string& code : seat.DisastersSeen) {
                AddDistinct(seat.DisastersSurvived, code);
            }
        }
        seat.FinalHp = tank.Hp;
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
        const bool anyAlive = std::any_of(shell->ShieldProtectedSeats.begin(), shell->ShieldProtectedSeats.end(),
                                          [&](int32_t protectedSeat) {
                                              const TankState* tank = finalState->Tank(protectedSeat);
                                              return tank != nullptr && tank->Alive;
                                          });
        if (anyAlive) {
            shell->SurvivedWithProtected = true;
        }
        shell->ShieldProtectedSeats.clear();
    }
    AwardRound(*finalState);
}

void ArchiveAccumulator::AwardRound(const BattleState& finalState) {
    int32_t count = 0;
    for (const TankState& tank : finalState.Tanks) {
        count = std::max(count, tank.Seat + 1);
    }
    for (const SeatSummary& seat : Summary.Seats) {
        count = std::max(count, seat.Seat + 1);
    }
    if (count == 0) {
        return;
    }
    std::vector<AwardStats> stats(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const SeatSummary& seat = Summary.SeatFor(i);
        const TankState* tank = finalState.Tank(i);
        stats[static_cast<size_t>(i)] = AwardStats{
            .DamageDealt = seat.RoundDamageDealt,
            .DamageTaken = seat.RoundDamageTaken,
            .SelfDamage = seat.RoundSelfDamage,
            .Overkill = seat.RoundOverkillSum,
            .Kills = seat.RoundKills,
            .FallKills = seat.RoundFallKills,
            .SelfOuts = seat.RoundSelfOuts,
            .Revenges = seat.RoundRevenges,
            .CellsDestroyed = seat.RoundCellsDestroyed,
            .ShieldAbsorbed = seat.RoundShieldAbsorbedTaken,
            .ParachuteSaves = seat.RoundParachuteSaves,
            .NearMisses = seat.RoundNearMisses,
            .EnvUse = seat.RoundEnvUse,
            .ShotsFired = seat.RoundShots,
            .LongestHit = seat.RoundLongestHit,
            .BestMoment = seat.RoundBestMoment,
            .FinalHp = tank != nullptr && tank->Alive ? tank->Hp : 0,
            .Alive = tank != nullptr && tank->Alive,
        };
    }
    const int32_t mvp = AwardRules::Mvp(stats);
    std::vector<AwardPick> picks;
    AwardRules::Pick(stats, mvp, picks);
    for (const AwardPick& pick : picks) {
        Summary.SeatFor(pick.Seat).TrophiesWon.emplace_back(AwardRules::Codes[static_cast<size_t>(pick.DefIndex)]);
    }
    for (SeatSummary& seat : Summary.Seats) {
        seat.RoundDamageDealt = 0;
        seat.RoundDamageTaken = 0;
        seat.RoundSelfDamage = 0;
        seat.RoundOverkillSum = 0;
        seat.RoundKills = 0;
        seat.RoundFallKills = 0;
        seat.RoundSelfOuts = 0;
        seat.RoundRevenges = 0;
        seat.RoundEnvironmentKills = 0;
        seat.RoundAllyDamage = 0;
        seat.RoundTrickBonus = 0;
        seat.RoundCellsDestroyed = 0;
        seat.RoundShieldAbsorbedTaken = 0;
        seat.RoundParachuteSaves = 0;
        seat.RoundNearMisses = 0;
        seat.RoundEnvUse = 0;
        seat.RoundShots = 0;
        seat.RoundLongestHit = 0;
        seat.RoundBestMoment = 0;
        seat.LastDamagedBy = -1;
    }
}

}  // namespace tarvik
