/*
 * Holds the table of awards a seat can be measured against. Each entry joins an id and a minimum
 * with two functions over the seat's statistics: Value computes a score, and Line makes the
 * localised text from the statistics and a number passed in. The table is built on the first call
 * of All and handed out as const, which lets IndexOf turn a pointer to an entry into its position.
 */
#include "client/services/archive/award_catalog.h"

#include "client/services/archive/seat_stats.h"
#include "client/ui/loc/loc.h"

namespace tarvik {

namespace {

// Hit points at or below which a surviving tank counts as a survivor.
constexpr int32_t SurvivorHp = 25;
// One self-out weighs as much as 40 points of self-damage: 15 damage and one self-out score 55.
constexpr int32_t SelfOutWeight = 40;

std::string Line(std::string_view key, int32_t value) {
    return Loc::F(key, value);
}

// The order of the entries is what IndexOf reports, so moving one changes the index of others.
// Most values are plain statistics, but "pacifist" counts shots only while no damage was dealt:
// three shots give 3, and a single point of damage makes it 0.
std::vector<AwardDef> Build() {
    return {
        {.Id = "fall_kills",
         .Min = 1,
         .Value = [](const SeatStats& s) { return s.FallKills(); },
         .Line = [](const SeatStats&, int32_t v) { return Line("award.fall_kills.line", v); }},
        {.Id = "long_shot",
         .Min = 6,
         .Value = [](const SeatStats& s) { return s.LongestHit; },
         .Line = [](const SeatStats&, int32_t v) { return Line("award.long_shot.line", v); }},
        {.Id = "self",
         .Min = 1,
         .Value = [](const SeatStats& s) { return s.SelfDamage + SelfOutWeight * s.SelfOuts; },
         .Line =
             [](const SeatStats& s, int32_t) {
                 // The text gets the bare self-damage, not the weighted score, so a score of 55
                 // from 15 damage and one self-out is still shown with 15.
                 return Line(s.SelfOuts > 0 ? "award.self.line_out" : "award.self.line", s.SelfDamage);
             }},
        {.Id = "env",
         .Min = 10,
         .Value = [](const SeatStats& s) { return s.EnvUse; },
         .Line = [](const SeatStats&, int32_t v) { return Line("award.env.line", v); }},
        {.Id = "moment",
         .Min = 40,
         .Value = [](const SeatStats& s) { return s.BestMoment; },
         .Line = [](const SeatStats&, int32_t v) { return Line("award.moment.line", v); }},
        {.Id = "near",
         .Min = 1,
         .Value = [](const SeatStats& s) { return s.NearMisses; },
         .Line = [](const SeatStats&, int32_t v) { return Loc::Plural("award.near.line", v); }},
        {.Id = "chute",
         .Min = 1,
         .Value = [](const SeatStats& s) { return s.ParachuteSaves; },
         .Line = [](const SeatStats&, int32_t v) { return Loc::Plural("award.chute.line", v); }},
        {.Id = "damage",
         .Min = 1,
         .Value = [](const SeatStats& s) { return s.DamageDealt; },
         .Line = [](const SeatStats&, int32_t v) { return Line("award.damage.line", v); }},
        {.Id = "cells",
         .Min = 20,
         .Value = [](const SeatStats& s) { return s.CellsDestroyed; },
         .Line = [](const SeatStats&, int32_t v) { return Line("award.cells.line", v); }},
        {.Id = "overkill",
         .Min = 15,
         .Value = [](const SeatStats& s) { return s.Overkill; },
         .Line = [](const SeatStats&, int32_t v) { return Line("award.overkill.line", v); }},
        {.Id = "revenge",
         .Min = 1,
         .Value = [](const SeatStats& s) { return s.Revenges; },
         .Line = [](const SeatStats&, int32_t v) { return Loc::Plural("award.revenge.line", v); }},
        {.Id = "shield",
         .Min = 10,
         .Value = [](const SeatStats& s) { return s.ShieldAbsorbed; },
         .Line = [](const SeatStats&, int32_t v) { return Line("award.shield.line", v); }},
        {.Id = "survivor",
         .Min = 1,
         .Value =
             [](const SeatStats& s) {
                 // Fewer hit points score higher: 25 left gives 1 and 1 left gives 25, while 26 or
                 // more gives 0. The lower bound matters, as 0 hit points would otherwise score
                 // 26.
                 return s.Alive && s.FinalHp >= 1 && s.FinalHp <= SurvivorHp ? SurvivorHp + 1 - s.FinalHp : 0;
             },
         .Line = [](const SeatStats& s, int32_t) { return Line("award.survivor.line", s.FinalHp); }},
        {.Id = "tank",
         .Min = 60,
         .Value = [](const SeatStats& s) { return s.DamageTaken; },
         .Line = [](const SeatStats&, int32_t v) { return Line("award.tank.line", v); }},
        {.Id = "pacifist",
         .Min = 2,
         .Value = [](const SeatStats& s) { return s.DamageDealt == 0 ? s.ShotsFired : 0; },
         .Line = [](const SeatStats&, int32_t v) { return Line("award.pacifist.line", v); }},
        {.Id = "shots",
         .Min = 4,
         .Value = [](const SeatStats& s) { return s.ShotsFired; },
         .Line = [](const SeatStats&, int32_t v) { return Line("award.shots.line", v); }},
    };
}

}  // namespace

namespace AwardCatalog {

const std::vector<AwardDef>& All() {
    // Built once and never resized, so pointers to its entries stay valid for as long as the
    // program runs.
    static const std::vector<AwardDef> all = Build();
    return all;
}

int IndexOf(const AwardDef* def) {
    const std::vector<AwardDef>& all = All();
    // Entries are known by address, not by id: a copy of an entry gives -1 even though its
    // contents match. A pointer to the third entry gives 2.
    if (def == nullptr || def < all.data() || def >= all.data() + all.size()) {
        return -1;
    }
    return static_cast<int>(def - all.data());
}

}  // namespace AwardCatalog
}  // namespace tarvik
