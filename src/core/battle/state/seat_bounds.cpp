/*
 * Rejects a battle state whose seat or team numbers could not be used as indexes. Check goes
 * through the tanks first, then the team map, then the team cursor, since the cursor's required
 * length comes from the checked map. The first failure throws and ends the check.
 */
#include "core/battle/state/seat_bounds.h"

#include <algorithm>
#include <string>

#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/errors.h"

namespace tarvik {
namespace {

[[noreturn]] void OutOfRange(const std::string& what) {
    throw FormatError("Battle state " + what + " out of range");
}

void CheckTanks(const BattleState& s) {
    if (s.Tanks.size() > static_cast<size_t>(BattleSetup::MaxPlayers)) {
        OutOfRange("tank count");
    }
    for (size_t i = 0; i < s.Tanks.size(); ++i) {
        if (s.Tanks[i].Seat != static_cast<int32_t>(i)) {
            OutOfRange("tank seat");
        }
    }
    const int32_t count = s.PlayerCount();
    // With four players seats 0 to 3 pass; with none, just 0 does.
    if (count == 0 ? s.CurrentSeat != 0 : s.CurrentSeat < 0 || s.CurrentSeat >= count) {
        OutOfRange("current seat");
    }
}

/// One more than the largest team TeamOf names; 0 without a team map.
int32_t CheckTeamOf(const BattleState& s) {
    if (s.TeamOf == nullptr) {
        return 0;
    }
    const int32_t count = s.PlayerCount();
    if (s.TeamOf->size() != static_cast<size_t>(count)) {
        OutOfRange("team map");
    }
    // Counts up to the highest team number, not the distinct ones: a map of 0, 2, 2 gives 3, so
    // the cursor must also have an entry for the unused team 1.
    int32_t teams = 0;
    for (const int32_t team : *s.TeamOf) {
        if (team < 0 || team >= count) {
            OutOfRange("team");
        }
        teams = std::max(teams, team + 1);
    }
    return teams;
}

void CheckCursor(const BattleState& s, int32_t teams) {
    if (!s.TeamCursor.has_value()) {
        return;
    }
    const int32_t count = s.PlayerCount();
    const std::vector<int32_t>& cursor = *s.TeamCursor;
    if (cursor.size() > static_cast<size_t>(count)) {
        OutOfRange("team cursor");
    }
    // The turn order looks up the cursor entry of every team a seat belongs to.
    const int32_t needed = s.Mode != MatchMode::Teams ? 0 : s.TeamOf != nullptr ? teams : count;
    // A teams match without a team map needs exactly one entry per seat, as count is then both the
    // least and the most allowed.
    if (cursor.size() < static_cast<size_t>(needed)) {
        OutOfRange("team cursor");
    }
    for (const int32_t seat : cursor) {
        if (seat < -1 || seat >= count) {
            OutOfRange("team cursor seat");
        }
    }
}

}  // namespace

void SeatBounds::Check(const BattleState& s) {
    CheckTanks(s);
    CheckCursor(s, CheckTeamOf(s));
}

}  // namespace tarvik
