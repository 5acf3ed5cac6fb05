/*
 * Turns a battle state into a match result. BuildUnits folds the tanks into one unit per seat or
 * per team, Build places the units by comparing each with the others, and the points follow from
 * placement and tie size. Each tank then takes the numbers of its unit. Points need finished
 * placements, and the lookup at the end relies on a unit's position in the vector being its Id.
 */
#include "core/battle/turns/match_outcome.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/math/rounding.h"
#include "core/rules/ruleset.h"

namespace tarvik::MatchOutcome {
namespace {

// Rulesets from this generation on, of either chain, reward a team for bringing every member home.
constexpr int TeamBonusGeneration = 11;
constexpr double TeamSurvivalBonus = 0.5;

// Without a team entry for the seat, the seat number itself serves as the index, in team play too.
int32_t UnitIndexOf(const BattleState& s, int32_t seat, bool teams) {
    if (teams && s.TeamOf != nullptr && seat >= 0 && static_cast<size_t>(seat) < s.TeamOf->size()) {
        return (*s.TeamOf)[static_cast<size_t>(seat)];
    }
    return seat;
}

bool HasTeamBonus(const BattleState& s) {
    const RulesetVersion* version = Ruleset::VersionOf(s.RulesetId);
    return version != nullptr && version->Generation >= TeamBonusGeneration;
}

bool TeamLostNobody(const BattleState& s, int32_t team) {
    for (const TankState& tank : s.Tanks) {
        if (!tank.Alive && UnitIndexOf(s, tank.Seat, true) == team) {
            return false;
        }
    }
    return true;
}

}  // namespace

MatchResult Build(const BattleState& s, bool byTurnLimit) {
    return Build(s, byTurnLimit, -1);
}

MatchResult Build(const BattleState& s, bool byTurnLimit, int32_t forcedWinnerSeat) {
    const bool teams = s.Mode == MatchMode::Teams;
    std::vector<Unit> units = BuildUnits(s, teams);
    const auto n = static_cast<int32_t>(units.size());
    // Unit Ids start at 0, so -1 matches no unit and leaves the ranking to Compare.
    const int32_t forced = forcedWinnerSeat < 0 ? -1 : UnitIndexOf(s, forcedWinnerSeat, teams);

    for (Unit& u : units) {
        if (u.Id == forced) {
            u.Placement = 1;
            continue;
        }
        // Counts the units strictly ahead, so tied units share a place and leave a gap after it:
        // two units tied behind the first of four give 1, 2, 2, 4.
        int32_t before = 0;
        for (const Unit& v : units) {
            if (v.Id == u.Id) {
                continue;
            }
            if (v.Id == forced || Compare(v, u, byTurnLimit) < 0) {
                ++before;
            }
        }
        u.Placement = 1 + before;
    }
    for (Unit& u : units) {
        // This is a second pass because the size of a tie is known only once every unit has its
        // placement.
        const auto tied = static_cast<int32_t>(
            std::count_if(units.begin(), units.end(), [&](const Unit& v) { return v.Placement == u.Placement; }));
        u.Points = teams ? TeamPoints(u.Placement, tied) : FreeForAllPoints(u.Placement, tied, n);
    }

    MatchResult result;
    int32_t firsts = 0;
    int32_t firstId = -1;
    bool anyAlive = false;
    for (const Unit& u : units) {
        if (u.Placement == 1) {
            ++firsts;
            firstId = u.Id;
        }
        anyAlive = anyAlive || u.Alive;
    }
    // Several firsts leave no winner. With nobody alive there can still be one: the unit
    // eliminated last, if it is alone in that.
    const int32_t winner = firsts == 1 ? firstId : -1;
    if (teams) {
        result.WinnerTeam = winner;
    } else {
        result.WinnerSeat = winner;
    }
    if (byTurnLimit) {
        result.Reason = std::string(firsts == 1 ? TurnLimitHp : TurnLimitDraw);
    } else {
        result.Reason = std::string(anyAlive ? Elimination : SimultaneousElimination);
    }

    const bool bonusRuleset = teams && HasTeamBonus(s);
    for (const TankState& tank : s.Tanks) {
        SeatPlacement placement;
        placement.Seat = tank.Seat;
        const int32_t index = UnitIndexOf(s, tank.Seat, teams);
        placement.Team = index;
        if (index >= 0 && index < n) {
            const Unit& unit = units[static_cast<size_t>(index)];
            placement.Placement = unit.Placement;
            placement.Points = unit.Points;
            // The bonus does not depend on placement: an intact team that is sole first gets 1.5,
            // an intact losing team 0.5.
            if (bonusRuleset && unit.Size > 1 && TeamLostNobody(s, index)) {
                placement.Points += TeamSurvivalBonus;
            }
        }
        result.Placements.push_back(placement);
    }
    return result;
}

std::vector<Unit> BuildUnits(const BattleState& s, bool teams) {
    const int32_t count = teams ? s.TeamCount() : s.PlayerCount();
    std::vector<Unit> units(static_cast<size_t>(std::max(0, count)));
    for (size_t i = 0; i < units.size(); ++i) {
        units[i].Id = static_cast<int32_t>(i);
    }
    for (const TankState& tank : s.Tanks) {
        const int32_t index = UnitIndexOf(s, tank.Seat, teams);
        if (index < 0 || index >= count) {
            continue;
        }
        Unit& unit = units[static_cast<size_t>(index)];
        ++unit.Size;
        if (tank.Alive) {
            unit.Alive = true;
            unit.Hp += tank.Hp;
        }
        // A team falls with its last member, so the latest version counts.
        unit.EliminatedAt = std::max(unit.EliminatedAt, tank.EliminatedAtVersion);
    }
    return units;
}

int Compare(const Unit& a, const Unit& b, bool byHp) {
    if (a.Alive != b.Alive) {
        return a.Alive ? -1 : 1;
    }
    if (!a.Alive) {
        if (a.EliminatedAt == b.EliminatedAt) {
            return 0;
        }
        return a.EliminatedAt > b.EliminatedAt ? -1 : 1;
    }
    if (!byHp) {
        return 0;
    }
    // Cross-multiplying compares the averages without dividing: 90 hit points over 2 members
    // against 50 over 1 gives 90 to 100, so b ranks first. The products are 64-bit so that they
    // cannot overflow.
    const int64_t left = int64_t{a.Hp} * int64_t{b.Size};
    const int64_t right = int64_t{b.Hp} * int64_t{a.Size};
    if (left == right) {
        return 0;
    }
    return left > right ? -1 : 1;
}

double FreeForAllPoints(int32_t placement, int32_t tied, int32_t n) {
    if (n < 2) {
        return 1.0;
    }
    double sum = 0.0;
    // Averages the places a tie covers: two units tied second out of four take 2/3 and 1/3, so
    // each gets 0.5.
    for (int32_t p = placement; p <= placement + tied - 1; ++p) {
        sum += static_cast<double>(n - p) / static_cast<double>(n - 1);
    }
    return RoundHalfEven(sum / tied * 10000.0) / 10000.0;
}

double TeamPoints(int32_t placement, int32_t tied) {
    if (placement != 1) {
        return 0.0;
    }
    return tied == 1 ? 1.0 : 0.5;
}

}  // namespace tarvik::MatchOutcome
