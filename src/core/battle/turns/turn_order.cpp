// Seat order, the turn limit, the wind and shield expiry: the parts of the turn flow that need no other rules.
#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/battle/turns/turn_flow.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/env/state/env_state.h"
#include "core/env/weather/wind_roll.h"
#include "core/rules/ruleset.h"

namespace tarvik::TurnFlow {
namespace {

bool IsTeams(const BattleState& s) {
    return s.Mode == MatchMode::Teams;
}

// Depends on CurrentSeat, so expiry has to run after AdvanceTo has made the new seat current. A
// missing or dead source ends the shield at whichever turn start comes next.
bool ShieldEnds(const BattleState& s, const TankState& tank) {
    if (tank.ShieldSourceSeat == s.CurrentSeat) {
        return true;
    }
    const TankState* source = s.Tank(tank.ShieldSourceSeat);
    return source == nullptr || !source->Alive;
}

}  // namespace

int32_t TurnLimit(const BattleState& s, const Ruleset& rules) {
    const int32_t limit = rules.TurnLimitFor(s.PlayerCount());
    int32_t n = 0;
    if (IsTeams(s)) {
        n = s.TeamCount();
    } else if (s.PlayerCount() >= 3) {
        // With fewer than three seats outside team play the limit is used as it stands.
        n = s.PlayerCount();
    } else {
        return limit;
    }
    if (n <= 1 || limit % n == 0) {
        return limit;
    }
    // Rounds up to the next multiple of n: a limit of 50 with 4 seats gives (12 + 1) * 4 = 52.
    // Exact multiples have already returned above.
    return (limit / n + 1) * n;
}

void RollWind(BattleState& s, const Ruleset& rules) {
    DeterministicRng rng = s.CreateRng();
    // The biased roll needs a bias direction of 0 or more and environment rules; otherwise both
    // components are drawn evenly from -max to max.
    if (s.Env != nullptr && s.Env->WindBiasDir >= 0 && rules.Environment != nullptr) {
        WindRoll::Biased(s, *rules.Environment, rng);
        s.RngCounter = rng.Counter();
        return;
    }
    const int32_t max = s.Env != nullptr ? s.Env->WindMaxNow : rules.WindMax;
    // The order of the two draws matters: swapping them would give different wind from the same
    // stream.
    s.WindX = rng.NextInt(-max, max);
    s.WindZ = rng.NextInt(-max, max);
    s.RngCounter = rng.Counter();
}

std::vector<int32_t> NewTeamCursor(const BattleState& s) {
    // An entry of -1 makes NextAliveMember begin its search at seat 0.
    std::vector<int32_t> cursor(static_cast<size_t>(std::max(0, s.TeamCount())), -1);
    const int32_t team = s.TeamOfSeat(s.CurrentSeat);
    if (team >= 0 && static_cast<size_t>(team) < cursor.size()) {
        cursor[static_cast<size_t>(team)] = s.CurrentSeat;
    }
    return cursor;
}

void EnsureTeamCursor(BattleState& s) {
    if (IsTeams(s) && s.TeamOf != nullptr && !s.TeamCursor.has_value()) {
        s.TeamCursor = NewTeamCursor(s);
    }
}

int32_t NextTurnSeat(const BattleState& s, int32_t from) {
    return NextTurnSeat(s, from, s.TeamCursor);
}

int32_t NextTurnSeat(const BattleState& s, int32_t from, const std::optional<std::vector<int32_t>>& teamCursor) {
    if (!IsTeams(s) || s.TeamOf == nullptr) {
        return NextAliveSeat(s, from);
    }
    const int32_t n = s.TeamCount();
    const std::vector<int32_t> cursor = teamCursor.has_value() ? *teamCursor : NewTeamCursor(s);
    const int32_t t = s.TeamOfSeat(from);
    // With three teams and `from` in team 1 the order tried is 2, 0, 1. Each team resumes after
    // its own last player: with teams 0, 1, 0, 1 by seat and a cursor of 2 and 1, seat 1 is
    // followed by seat 0, as the search for team 0 starts after seat 2.
    for (int32_t i = 1; i <= n; ++i) {
        // The team of `from` comes last, so a team plays twice running only when no other team can.
        const int32_t team = (t + i) % n;
        const bool listed = team >= 0 && static_cast<size_t>(team) < cursor.size();
        const int32_t last = listed ? cursor[static_cast<size_t>(team)] : -1;
        const int32_t seat = NextAliveMember(s, team, last);
        if (seat >= 0) {
            return seat;
        }
    }
    return from;
}

int32_t NextAliveSeat(const BattleState& s, int32_t from) {
    const int32_t n = s.PlayerCount();
    for (int32_t i = 1; i <= n; ++i) {
        // The second modulo keeps the index in range for a negative `from`: -1 leads to seat 0
        // first. At i == n the search is back at `from`.
        const int32_t seat = ((from + i) % n + n) % n;
        if (s.Tanks[static_cast<size_t>(seat)].Alive) {
            return seat;
        }
    }
    return from;
}

int32_t NextAliveMember(const BattleState& s, int32_t team, int32_t last) {
    const int32_t n = s.PlayerCount();
    // Starting from n - 1 makes the first candidate seat 0. For a real `last`, that seat is tried
    // at the very end, so a sole surviving member plays again.
    const int32_t start = last < 0 ? n - 1 : last;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t seat = ((start + i) % n + n) % n;
        if (s.Tanks[static_cast<size_t>(seat)].Alive && s.TeamOfSeat(seat) == team) {
            return seat;
        }
    }
    return -1;
}

void AdvanceTo(BattleState& s, int32_t seat) {
    s.CurrentSeat = seat;
    // Without a cursor nothing is recorded, which is why EndTurn creates one first.
    if (IsTeams(s) && s.TeamCursor.has_value()) {
        const int32_t team = s.TeamOfSeat(seat);
        if (team >= 0 && static_cast<size_t>(team) < s.TeamCursor->size()) {
            (*s.TeamCursor)[static_cast<size_t>(team)] = seat;
        }
    }
}

void ExpireShields(EffectContext& ctx, int32_t tick) {
    BattleState& s = ctx.State;
    for (TankState& tank : s.Tanks) {
        // A shield with no points left but a source still set goes on, so that its source is
        // cleared too, without an event.
        if (tank.ShieldHp <= 0 && tank.ShieldSourceSeat < 0) {
            continue;
        }
        if (!ShieldEnds(s, tank)) {
            continue;
        }
        if (tank.ShieldHp > 0) {
            // The event has to take the remaining points before they are reset below.
            EffectEvent& e = ctx.Emit(EffectKinds::ShieldExpired, tick, -1, tank.Seat);
            e.Amount = tank.ShieldHp;
            e.Cell = tank.Support;
        }
        tank.ShieldHp = 0;
        tank.ShieldSourceSeat = -1;
    }
}

// Uses the same conditions as the overload with a context, so the two must change together.
void ExpireShields(BattleState& s) {
    for (TankState& tank : s.Tanks) {
        if ((tank.ShieldHp > 0 || tank.ShieldSourceSeat >= 0) && ShieldEnds(s, tank)) {
            tank.ShieldHp = 0;
            tank.ShieldSourceSeat = -1;
        }
    }
}

}  // namespace tarvik::TurnFlow
