/*
 * Copies chronicle records into the shared rules' AwardStats, lets AwardRules judge them, and maps
 * the answers back to catalogue definitions and seats. The copies keep the seat order, so a seat
 * number means the same on both sides. Nothing is cached: each query converts the data afresh.
 */
#include "client/services/archive/award_picker.h"

#include "client/services/archive/award_catalog.h"
#include "client/services/archive/chronicle_data.h"

namespace tarvik {

namespace AwardPicker {

// A statistic that the rules are to see must be copied here; one left out keeps its AwardStats
// default.
AwardStats ToAwardStats(const SeatStats* s) {
    AwardStats a;
    if (s == nullptr) {
        return a;
    }
    a.DamageDealt = s->DamageDealt;
    a.DamageTaken = s->DamageTaken;
    a.SelfDamage = s->SelfDamage;
    a.Overkill = s->Overkill;
    a.Kills = s->Kills;
    a.FallKills = s->FallKills();
    a.SelfOuts = s->SelfOuts;
    a.Revenges = s->Revenges;
    a.CellsDestroyed = s->CellsDestroyed;
    a.ShieldAbsorbed = s->ShieldAbsorbed;
    a.ParachuteSaves = s->ParachuteSaves;
    a.NearMisses = s->NearMisses;
    a.EnvUse = s->EnvUse;
    a.ShotsFired = s->ShotsFired;
    a.LongestHit = s->LongestHit;
    a.BestMoment = s->BestMoment;
    a.FinalHp = s->FinalHp;
    a.Alive = s->Alive;
    return a;
}

std::vector<AwardStats> ToAwardStats(const ChronicleData& d) {
    std::vector<AwardStats> out;
    out.reserve(d.Seats.size());
    for (const SeatStats& s : d.Seats) {
        out.push_back(ToAwardStats(&s));
    }
    return out;
}

int32_t MvpScore(const SeatStats* s) {
    return s != nullptr ? AwardRules::MvpScore(ToAwardStats(s)) : 0;
}

int Mvp(const ChronicleData* d) {
    if (d == nullptr) {
        return -1;
    }
    std::vector<AwardStats> seats = ToAwardStats(*d);
    return AwardRules::Mvp(seats);
}

void Pick(const ChronicleData* d, int mvp, std::vector<AwardResult>& output) {
    output.clear();
    if (d == nullptr) {
        return;
    }
    std::vector<AwardStats> seats = ToAwardStats(*d);
    std::vector<AwardPick> picks;
    AwardRules::Pick(seats, mvp, picks);
    const std::vector<AwardDef>& all = AwardCatalog::All();
    for (const AwardPick& pick : picks) {
        // A pick whose index is outside the catalogue, or whose seat is outside the data, is
        // dropped, so the output can be shorter than the picks.
        if (pick.DefIndex < 0 || static_cast<size_t>(pick.DefIndex) >= all.size()) {
            continue;
        }
        const SeatStats* winner = d->Of(pick.Seat);
        if (winner == nullptr) {
            continue;
        }
        const AwardDef& def = all[static_cast<size_t>(pick.DefIndex)];
        // Def points into the catalogue's own vector and stays valid after this call. Line is
        // called without a test, so every catalogue entry needs one.
        output.push_back({.Def = &def, .Seat = pick.Seat, .Value = pick.Value, .Line = def.Line(*winner, pick.Value)});
    }
}

int Leader(const ChronicleData* d, const AwardDef* def, int32_t& value) {
    // Set before the checks, so that a result of -1 comes with a value of 0.
    value = 0;
    const int index = AwardCatalog::IndexOf(def);
    if (d == nullptr || index < 0) {
        return -1;
    }
    std::vector<AwardStats> seats = ToAwardStats(*d);
    return AwardRules::Leader(seats, index, value);
}

}  // namespace AwardPicker
}  // namespace tarvik
