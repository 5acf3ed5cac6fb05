/*
 * Picks a round's headline by testing the statistics in a fixed order of precedence: fall kills,
 * nature kills, self-outs, a strong best moment and last the battle's result; the first match
 * returns. Round finds its seats through MostBy and VictimOf, turns them into words with Name and
 * Josa, and lets Loc fill the template. Set and Grudge use the same chronicle counters for the
 * champion's totals and the fiercest pair.
 */
#include "client/services/archive/headline_writer.h"

#include <string>

#include "client/services/archive/chronicle_data.h"
#include "client/services/archive/josa.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/loc/loc.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/match_result.h"

namespace tarvik {

namespace {

// A round's best moment makes the headline only for a seat with this many kills.
constexpr int32_t MomentKills = 2;
// Lets one kill outweigh up to 99 points of damage in Grudge: a kill with 30 damage scores 130 and
// beats 120 damage without a kill.
constexpr int32_t KillWeight = 100;

std::string Variant(std::string_view key, int v) {
    std::string out(key);
    out += v == 0 ? ".0" : ".1";
    return out;
}

}  // namespace

namespace HeadlineWriter {

std::string Ab(std::string_view key, std::string_view a, std::string_view b) {
    return Loc::FNamed(key, {{"a", LocArg(a)}, {"b", LocArg(b)}});
}

int MostBy(const ChronicleData& d, int mode) {
    int best = -1;
    int32_t bestCount = 0;
    for (int seat = 0; seat < d.SeatCount; ++seat) {
        const SeatStats& s = d.Seats[static_cast<size_t>(seat)];
        const int32_t count = mode == 0 ? s.FallKills() : s.SelfOuts;
        if (count > bestCount) {
            best = seat;
            bestCount = count;
        }
    }
    return best;
}

int VictimOf(const ChronicleData& d, int killer) {
    // An out-of-range killer comes back unchanged, so the kill table is not indexed with it.
    if (killer < 0 || killer >= d.SeatCount) {
        return killer;
    }
    for (int seat = 0; seat < d.SeatCount; ++seat) {
        if (d.KillsOf[static_cast<size_t>(killer)][static_cast<size_t>(seat)] > 0) {
            return seat;
        }
    }
    return killer;
}

std::string Name(const std::vector<std::string>& names, int seat) {
    if (seat < 0) {
        return Loc::T("award.ui.the_sky");
    }
    if (static_cast<size_t>(seat) < names.size() && !names[static_cast<size_t>(seat)].empty()) {
        return names[static_cast<size_t>(seat)];
    }
    return Texts::SeatName(seat, false);
}

std::string Round(const ChronicleData& d, const BattleState* final, const std::vector<std::string>& names, int seed) {
    // The mask gives 0 or 1 for a negative seed as well, where % 2 could give -1; the seed from
    // MatchChronicle can be negative.
    const int v = seed & 1;
    if (int k = MostBy(d, 0); k >= 0) {
        const int victim = VictimOf(d, k);
        std::string key = Variant(d.PushFalls > 0 ? "headline.push_off" : "headline.sinkhole", v);
        // Which wording needs the subject particle depends on the template: variant 1 here and for
        // self-outs, variant 0 for the free-for-all win.
        std::string a = v == 1 ? Josa::IGa(Name(names, k)) : Name(names, k);
        return Ab(key, a, Josa::EulReul(Name(names, victim)));
    }
    if (d.NatureKills > 0) {
        return v == 1 ? Loc::T("headline.sky_wins_alt") : Loc::Plural("headline.sky_wins", d.NatureKills);
    }
    if (int s = MostBy(d, 1); s >= 0) {
        std::string a = v == 1 ? Josa::IGa(Name(names, s)) : Name(names, s);
        return Ab(Variant("headline.self_out", v), a, "");
    }
    if (const SeatStats* best = d.Of(d.BestMomentSeat); best != nullptr && best->Kills >= MomentKills) {
        return Ab("headline.moment", Name(names, d.BestMomentSeat), "");
    }
    const MatchResult* result = final != nullptr ? final->Result.get() : nullptr;
    // A missing state, a missing result and a draw share one text; past this point there is a
    // winner.
    if (result == nullptr || result->IsDraw()) {
        return Loc::T(Variant("headline.draw", v));
    }
    // A negative winner seat means that the win belongs to a team.
    if (result->WinnerSeat < 0) {
        return Ab("headline.team_win", SeatColors::TeamName(result->WinnerTeam), "");
    }
    std::string a = v == 0 ? Josa::IGa(Name(names, result->WinnerSeat)) : Name(names, result->WinnerSeat);
    return Ab(Variant("headline.ffa_win", v), a, "");
}

std::string Set(const ChronicleData& set, int champion, const std::vector<std::string>& names) {
    const SeatStats* s = set.Of(champion);
    if (champion < 0) {
        return Loc::T("headline.series_draw");
    }
    // A champion without statistics still gets a front page, with zeros.
    const int32_t damage = s != nullptr ? s->DamageDealt : 0;
    const int32_t kills = s != nullptr ? s->Kills : 0;
    return Loc::FNamed("headline.series_champ",
                       {{"a", LocArg(Name(names, champion))}, {"d", LocArg(damage)}, {"k", LocArg(kills)}});
}

std::optional<std::string> Grudge(const ChronicleData& d, const std::vector<std::string>& names) {
    int nemesis = -1;
    int victim = -1;
    int32_t bestScore = 0;
    for (int v = 0; v < d.SeatCount; ++v) {
        const int n = d.Nemesis(v);
        if (n < 0) {
            continue;
        }
        const int32_t score = d.Damage[static_cast<size_t>(n)][static_cast<size_t>(v)] +
                              KillWeight * d.KillsOf[static_cast<size_t>(n)][static_cast<size_t>(v)];
        // Strictly greater, so on equal scores the pair with the lower victim seat stays, and a
        // score of 0 names nobody.
        if (score > bestScore) {
            nemesis = n;
            victim = v;
            bestScore = score;
        }
    }
    if (nemesis < 0) {
        return std::nullopt;
    }
    const int32_t damage = d.Damage[static_cast<size_t>(nemesis)][static_cast<size_t>(victim)];
    // A pair without damage can only have scored by kills, so the knockout text replaces the
    // number.
    std::string detail = damage <= 0 ? Loc::T("award.ui.nemesis_ko") : Loc::F("award.ui.nemesis_damage", damage);
    return Loc::F("award.ui.nemesis", Name(names, nemesis), Name(names, victim), detail);
}

}  // namespace HeadlineWriter
}  // namespace tarvik
