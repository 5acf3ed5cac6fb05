/*
 * Builds battle set-ups and checks them before a battle is made from them. The factories store
 * what they are given, and range checks are left to Validate, which stops at the first problem.
 * Its order matters: the player count and first seat come first, then the length of the team list,
 * and only then the team count, which is derived from the list's largest entry.
 */
#include "core/battle/setup/battle_setup.h"

#include <algorithm>
#include <set>

#include "core/contracts/errors.h"

namespace tarvik {

BattleSetup BattleSetup::FreeForAll(int32_t playerCount, uint64_t seed, int32_t firstSeat) {
    BattleSetup setup;
    setup.PlayerCount = playerCount;
    setup.Mode = MatchMode::FreeForAll;
    setup.Seed = seed;
    setup.FirstSeat = firstSeat;
    return setup;
}

BattleSetup BattleSetup::Teams(const std::optional<std::vector<int32_t>>& teamOf, uint64_t seed, int32_t firstSeat) {
    if (!teamOf.has_value()) {
        throw ArgumentError("teamOf is missing");
    }
    BattleSetup setup;
    setup.PlayerCount = static_cast<int32_t>(teamOf->size());
    setup.Mode = MatchMode::Teams;
    setup.TeamOf = *teamOf;
    setup.Seed = seed;
    setup.FirstSeat = firstSeat;
    return setup;
}

BattleSetup BattleSetup::AlternatingTeams(int32_t playerCount, int32_t teamCount, uint64_t seed, int32_t firstSeat) {
    // A negative player count gives an empty list instead of a huge size. Teams takes PlayerCount
    // from the list's length, so -3 ends as 0, which Validate refuses.
    std::vector<int32_t> teamOf(static_cast<size_t>(std::max(0, playerCount)));
    for (size_t i = 0; i < teamOf.size(); ++i) {
        // Five seats in two teams become 0,1,0,1,0.
        teamOf[i] = teamCount > 0 ? static_cast<int32_t>(i % static_cast<size_t>(teamCount)) : 0;
    }
    BattleSetup setup = Teams(teamOf, seed, firstSeat);
    setup._requestedTeams = teamCount;
    return setup;
}

int32_t BattleSetup::TeamCount() const {
    if (Mode == MatchMode::Teams && TeamOf.has_value()) {
        // An empty list counts no team: the largest entry of nothing taken as -1. The + 1 wraps in 32 bits as a
        // peer's does, so an entry of 2147483647 is refused by the team count check instead of overflowing.
        int32_t largest = -1;
        for (const int32_t team : *TeamOf) {
            largest = std::max(largest, team);
        }
        return static_cast<int32_t>(static_cast<uint32_t>(largest) + 1u);
    }
    return PlayerCount;
}

std::optional<std::string> BattleSetup::Validate(int32_t spawnCount) const {
    if (PlayerCount < MinPlayers || PlayerCount > MaxPlayers) {
        return "Player count must be " + std::to_string(MinPlayers) + ".." + std::to_string(MaxPlayers);
    }
    if (spawnCount < PlayerCount) {
        return "Map has only " + std::to_string(spawnCount) + " spawn(s) for " + std::to_string(PlayerCount) +
               " players";
    }
    if (FirstSeat < 0 || FirstSeat >= PlayerCount) {
        return "First seat out of range";
    }
    if (Mode != MatchMode::Teams) {
        return std::nullopt;
    }
    if (!TeamOf.has_value() || static_cast<int32_t>(TeamOf->size()) != PlayerCount) {
        return "TeamOf must list a team for every seat";
    }
    const int32_t teams = TeamCount();
    // Three players for four teams give the list 0,1,2, which counts three teams and not the four
    // asked for. Without the remembered number the shortage would surface only as a wrong team
    // count.
    if (_requestedTeams != 0 && _requestedTeams != teams) {
        return "Every team needs at least one seat (" + std::to_string(PlayerCount) + " players for " +
               std::to_string(_requestedTeams) + " teams)";
    }
    if (teams != 2 && teams != 4) {
        return "Team mode needs 2 or 4 teams";
    }
    std::set<int32_t> distinct;
    for (const int32_t team : *TeamOf) {
        // The upper bound follows from the largest entry, so the negative test does the work here:
        // 0,1,-1 counts two teams and fails on its last seat.
        if (team < 0 || team >= teams) {
            return "Team index out of range";
        }
        distinct.insert(team);
    }
    // Catches gaps in the numbering: 0,3,0,3 counts four teams but holds only two distinct ones.
    if (static_cast<int32_t>(distinct.size()) != teams) {
        return "Every team needs at least one seat";
    }
    return std::nullopt;
}

}  // namespace tarvik
