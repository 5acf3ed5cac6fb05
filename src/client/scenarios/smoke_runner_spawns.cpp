// The spawns scenario: random start cells are valid, far enough apart, repeatable by seed and different between
// seeds, and a team match places its teams as the rules in force say.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <sstream>
#include <string>

#include "client/app/battle/battle_controller.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/setup/battle_factory.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/setup/spawn_planner.h"
#include "core/battle/state/battle_state.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"

namespace tarvik {

Routine SmokeRunner::SpawnsScenario() {
    // Equal layouts collapse into one entry, so the set reaches FfaSeeds only if every seed placed
    // the tanks differently.
    std::set<std::string> layouts;
    for (int k = 0; k < FfaSeeds; ++k) {
        std::shared_ptr<MatchConfig> cfg = ConfigFor("cloud-fortress-l");
        if (!cfg) {
            co_return;
        }
        cfg->SpawnMode = SpawnMode::Random;
        // Round k gets its own fixed seed: 20261203 for k = 0, 20269122 for k = 1. A repeated run
        // therefore asks for the same seeds.
        cfg->FixedSeed = 20261203ULL + 7919ULL * static_cast<std::uint64_t>(k);
        cfg->PlayerCount = 8;
        for (int seat = 0; seat < 8; ++seat) {
            cfg->Seats[seat] = SeatKind::AiEasy;
        }
        co_await Begin(cfg);
        BattleController* c = Controller();
        if (c == nullptr) {
            co_return;
        }
        c->Session().AiSuspended = true;
        const std::string label = "ffa8 seed " + std::to_string(k + 1);
        SpawnChecks(label, nullptr);
        layouts.insert(LayoutKey());

        // The same inputs build the same start cells.
        BattleSession& session = c->Session();
        // The seed is read back from the running session, so the rebuild uses the one this battle
        // was really set up with.
        BattleSetup setup = cfg->CreateSetup(session.Setup()->Seed, 0);
        const std::shared_ptr<BattleState> again = BattleFactory::Create(cfg->Map, &session.Battle().Rules(), &setup);
        bool same = again != nullptr;
        // Starts false when the rebuild gave no state, which keeps the loop from touching it, and
        // stops at the first seat that differs. Only the start cells are compared.
        for (int seat = 0; same && seat < 8; ++seat) {
            const TankState* a = again->Tank(seat);
            const TankState* b = session.State()->Tank(seat);
            same = a != nullptr && b != nullptr && a->Support == b->Support;
        }
        Check(same, label + ": same seed, same start cells");

        co_await OverviewStart("spawns-ffa8-" + std::to_string(k + 1));
        // Seat 0 is left alone, which finishes this round before the next seed begins.
        co_await SurrenderAllBut([](int seat) { return seat == 0; });
    }
    Check(layouts.size() == FfaSeeds,
          "ffa8: " + std::to_string(layouts.size()) + "/" + std::to_string(FfaSeeds) + " seeds give distinct layouts");

    std::shared_ptr<MatchConfig> cfg = ConfigFor("twin-plateaus-m");
    if (!cfg) {
        co_return;
    }
    cfg->SpawnMode = SpawnMode::Random;
    cfg->PlayerCount = 4;
    cfg->Mode = MatchMode::Teams;
    cfg->TeamCount = 2;
    // Takes no arguments, so the player and team counts have to be in the config before this call.
    cfg->AlternateTeams();
    for (int seat = 0; seat < 4; ++seat) {
        cfg->Seats[seat] = SeatKind::AiEasy;
    }
    co_await Begin(cfg);
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    c->Session().AiSuspended = true;
    // Passing the team table turns on the teammate checks; the free-for-all rounds pass null and
    // skip them.
    SpawnChecks("teams", c->State()->TeamOf);
    co_await OverviewStart("spawns-teams");
    // Seats 1 and 3 give up, which under alternating teams is one whole team, so the match is
    // decided.
    co_await SurrenderAllBut([](int seat) { return seat % 2 == 0; });
    co_await Shot("result");
}

// The name is taken by value, so the routine has its own copy across its waits.
Routine SmokeRunner::OverviewStart(std::string name) {
    co_await Wait(1.0f);
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    // ToggleOverview flips the view, so it is called only when the overview is off here, and only
    // when it is on at the end.
    if (!c->InOverview()) {
        c->ToggleOverview();
    }
    co_await Wait(1.2f);
    c = Controller();
    Check(c != nullptr && c->InOverview(), name + ": overview at turn 1");
    co_await Shot(name);
    c = Controller();
    if (c != nullptr && c->InOverview()) {
        c->ToggleOverview();
    }
}

// Writes the start cells in seat order, for example "3,-2;0,4;" for two tanks. Two tanks that swap
// cells give a different key, and without a battle the key is empty.
std::string SmokeRunner::LayoutKey() const {
    BattleController* c = Controller();
    if (c == nullptr) {
        return {};
    }
    std::string key;
    for (const TankState& tank : c->State()->Tanks) {
        key += std::to_string(tank.Support.Q) + "," + std::to_string(tank.Support.R) + ";";
    }
    return key;
}

// Walks over every tank for validity and every pair for distance, sorting the pairs into teammates
// and rivals. Without a team table each pair counts as rivals.
void SmokeRunner::SpawnChecks(std::string_view label, const std::shared_ptr<const std::vector<int32_t>>& teamOf) {
    BattleController* c = Controller();
    if (c == nullptr) {
        return;
    }
    const std::string name(label);
    const BattleSession& session = c->Session();
    const std::optional<SpawnPlan>& plan = session.Setup()->SpawnResult;
    std::string used = name + ": random start cells used";
    // The fallback reason only enriches the label; the check itself depends on the mode the plan
    // really used.
    if (plan && plan->FellBack()) {
        used += " (fell back: " + plan->FallbackReason.value_or("") + ")";
    }
    Check(plan && plan->Used == SpawnMode::Random, used);
    if (!plan) {
        return;
    }
    const CompiledMap& map = *session.Map();
    const Ruleset& rules = session.Battle().Rules();
    const BattleState& state = *c->State();
    const int n = state.PlayerCount();
    int valid = 0;
    int moved = 0;
    std::int64_t mateCount = 0;
    std::int64_t mateSum = 0;
    std::int64_t rivalCount = 0;
    std::int64_t rivalSum = 0;
    // Both minimums start at the largest int so that the first pair replaces them; with no pair of
    // that sort the value stays there.
    int mateMin = std::numeric_limits<int>::max();
    int rivalMin = std::numeric_limits<int>::max();
    for (int a = 0; a < n; ++a) {
        const CellKey cell = state.Tanks[a].Support;
        if (SpawnCandidates::IsCandidate(map, rules, cell)) {
            ++valid;
        }
        // A seat for which the map has no spawn counts as moved. The check below asks for only one
        // moved tank, because a random start may also land on a map spawn.
        const MapSpawn* own = map.SpawnForSeat(a);
        if (own == nullptr || !(own->Support == cell)) {
            ++moved;
        }
        // Starting at a + 1 takes each pair once: eight tanks give 28 pairs, and two teams of two
        // give 2 teammate pairs and 4 rival pairs.
        for (int b = a + 1; b < n; ++b) {
            const int d = SpawnGeometry::Distance(cell, state.Tanks[b].Support);
            // The size tests come before the lookups, so a seat beyond the table is treated as a
            // rival instead of being read out of range.
            const bool mates = teamOf && a < static_cast<int>(teamOf->size()) && b < static_cast<int>(teamOf->size()) &&
                               (*teamOf)[a] == (*teamOf)[b];
            if (mates) {
                ++mateCount;
                mateSum += d;
                mateMin = std::min(mateMin, d);
            } else {
                ++rivalCount;
                rivalSum += d;
                rivalMin = std::min(rivalMin, d);
            }
        }
    }
    const std::string count = "/" + std::to_string(n);
    Check(valid == n, name + ": " + std::to_string(valid) + count + " starts are valid cells");
    Check(moved > 0, name + ": " + std::to_string(moved) + count + " tanks off the map spawns");
    // The required distance depends on the map's radius and the number of tanks, so it is worked
    // out for each match and not fixed here.
    const int minimum = SpawnGeometry::MinDistance(map.Bounds.Radius, n);
    Check(plan->MinDistance >= minimum, name + ": rivals " + std::to_string(plan->MinDistance) + " hexes apart (min " +
                                            std::to_string(minimum) + ")");
    if (!teamOf) {
        return;
    }
    std::ostringstream means;
    // Dividing by at least 1 prints a mean of 0 when there are no such pairs, since their sum is 0
    // too.
    means << static_cast<float>(mateSum) / static_cast<float>(std::max<std::int64_t>(1, mateCount)) << " vs "
          << static_cast<float>(rivalSum) / static_cast<float>(std::max<std::int64_t>(1, rivalCount));
    if (rules.DisasterBalance) {
        // Under a disaster balance teams are not clustered: every tank is spread over the island like a rival, so
        // teammates stand as far apart as the rules keep rivals, and only rival pairs decide the layout's distance.
        Check(plan->MinDistance == rivalMin, name + ": the layout's distance is its closest rivals' (" +
                                                 std::to_string(plan->MinDistance) + " vs " + std::to_string(rivalMin) +
                                                 ")");
        // The count is tested first because without teammates mateMin is still the largest int and
        // would pass; the label then shows 0 for it.
        Check(mateCount > 0 && mateMin >= minimum, name + ": teammates scattered like rivals (closest " +
                                                       std::to_string(mateCount > 0 ? mateMin : 0) + ", min " +
                                                       std::to_string(minimum) + ", mean " + means.str() + ")");
        return;
    }
    // Compares the two means by cross-multiplying in whole numbers, without dividing or rounding.
    // Teammate distances of 10 over 2 pairs and rival distances of 40 over 4 give 10 * 4 = 40 < 2
    // * 40 = 80, a mean of 5 against 10. With no rival pairs both sides are 0 and the check fails.
    Check(mateCount > 0 && mateSum * rivalCount < mateCount * rivalSum,
          name + ": teammates start together (mean " + means.str() + ")");
}

}  // namespace tarvik
