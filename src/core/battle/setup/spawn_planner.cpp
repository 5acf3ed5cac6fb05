/*
 * Decides where each tank starts and which way it faces. Plan either copies the map's spawns
 * through FromMap or hands the candidate cells to PlanRandom, which tries many layouts, scores
 * each by its closest pair of rivals and keeps the best. Spread makes a layout of separate tanks,
 * while Teams uses Spread for one anchor per team and Mate for the rest. Layouts travel as indices
 * into the candidate list and become cells once one has won. All draws come from one seeded
 * generator, so the order of draws is part of the result.
 */
#include "core/battle/setup/spawn_planner.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/hex/hex_layout.h"
#include "core/maps/compiled_map.h"
#include "core/projectiles/launch_math.h"
#include "core/rules/ruleset.h"

namespace tarvik::SpawnPlanner {
namespace {

// Stands for "no distance measured yet"; any real distance replaces it in a std::min.
constexpr int32_t NoLimit = std::numeric_limits<int32_t>::max();
// YawDeg receives the result of YawTowards divided by this.
constexpr int32_t YawTenths = 10;

// Without a team list every pair counts as rivals. With one, i and j must both be valid seats in
// it, as there is no bounds check.
bool Rivals(const std::optional<std::vector<int32_t>>& teamOf, size_t i, size_t j) {
    return !teamOf.has_value() || (*teamOf)[i] != (*teamOf)[j];
}

}  // namespace

SpawnPlan Plan(const CompiledMap& map, const Ruleset& rules, const BattleSetup& setup) {
    if (setup.SpawnMode != SpawnMode::Random) {
        return FromMap(map, setup.PlayerCount, setup.SpawnMode, std::nullopt);
    }
    // A ruleset with a DisasterBalance scatters teams: teammates are then placed like separate
    // tanks instead of in clusters.
    return PlanRandom(map, setup, SpawnCandidates::Collect(map, rules), rules.DisasterBalance != nullptr);
}

SpawnPlan FromMap(const CompiledMap& map, int32_t players, SpawnMode requested, std::optional<std::string> reason) {
    SpawnPlan plan;
    plan.Requested = requested;
    plan.Used = SpawnMode::MapSpawns;
    plan.FallbackReason = std::move(reason);
    // A plan lists seats in order and cannot hold an empty entry: the first seat the map has no spawn for ends the
    // list, and the factory reports it. The distance still counts every seat that has a spawn.
    std::vector<std::optional<CellKey>> cells;
    // A negative player count would turn into a huge size_t and make reserve throw.
    cells.reserve(static_cast<size_t>(std::max(0, players)));
    bool complete = true;
    for (int32_t seat = 0; seat < players; ++seat) {
        const MapSpawn* spawn = map.SpawnForSeat(seat);
        // Once false this stays false, so Seats remains a gapless run from seat 0. With four
        // players and no spawn for seat 2, Seats holds seats 0 and 1, while seat 3 still enters
        // cells.
        complete = complete && spawn != nullptr;
        if (spawn == nullptr) {
            cells.emplace_back();
            continue;
        }
        cells.emplace_back(spawn->Support);
        if (complete) {
            plan.Seats.push_back(*spawn);
        }
    }
    // No team list is passed, so teammates count as a pair here, unlike in PlanRandom, whose
    // distance covers rivals only.
    plan.MinDistance = SpawnGeometry::MinRivalDistance(cells, std::nullopt);
    return plan;
}

// Requested stays Random while FromMap sets Used to MapSpawns; that difference is what FellBack
// reports.
SpawnPlan Fallback(const CompiledMap& map, int32_t players, std::string_view reason) {
    return FromMap(map, players, SpawnMode::Random,
                   "random spawns fell back to the map spawns: " + std::string(reason));
}

SpawnPlan PlanRandom(const CompiledMap& map, const BattleSetup& setup, const std::vector<CellKey>& cands,
                     bool scatterTeams) {
    const int32_t units = setup.PlayerCount;
    std::optional<std::vector<int32_t>> teamOf;
    if (setup.Mode == MatchMode::Teams) {
        teamOf = setup.TeamOf;
    }
    const int32_t radius = map.Bounds.Radius;
    const int32_t need = SpawnGeometry::MinDistance(radius, units);
    // Each tank needs its own cell, so too few candidates end the search before any draw is made.
    if (cands.size() < static_cast<size_t>(units)) {
        return Fallback(
            map, units,
            "only " + std::to_string(cands.size()) + " start cell(s) for " + std::to_string(units) + " tanks");
    }

    // The generator is local and runs on through all attempts, so a failed attempt still shifts
    // the draws of the next one. Adding, removing or reordering a draw anywhere below changes the
    // layouts that a given seed produces.
    DeterministicRng rng(DeterministicRng::Mix(setup.Seed ^ StreamSalt), 0);
    std::optional<std::vector<int32_t>> best;
    int32_t bestScore = -1;
    // The first 12 attempts run even after a good layout is found, to look for a better one.
    // Attempts 13 to 48 run only while no layout at all exists; one that scores below need also
    // stops them.
    for (int32_t i = 0; i < SpawnGeometry::Attempts || (i < SpawnGeometry::MaxAttempts && !best.has_value()); ++i) {
        std::optional<std::vector<int32_t>> picks;
        // Scattered teams skip the clustering, but Score still receives teamOf, so teammates who
        // land close together do not lower the score.
        if (!teamOf.has_value() || scatterTeams) {
            std::vector<int32_t> pool;
            picks = Spread(cands, units, need, rng, pool);
        } else {
            picks = Teams(cands, *teamOf, setup.TeamCount(), radius, rng);
        }
        if (!picks.has_value()) {
            continue;
        }
        const int32_t score = Score(cands, *picks, teamOf);
        // The strict comparison keeps the earliest of equal layouts, and starting from -1 lets the
        // first complete layout win whatever its distance.
        if (score > bestScore) {
            best = std::move(picks);
            bestScore = score;
        }
    }
    if (!best.has_value()) {
        return Fallback(map, units, "no layout of " + std::to_string(units) + " tanks fits a height band");
    }
    // With a single tank, or a single team, no pair counts and the score is the largest int32_t,
    // which passes this test.
    if (bestScore < need) {
        return Fallback(map, units,
                        "best rival distance " + std::to_string(bestScore) + " is below " + std::to_string(need));
    }

    SpawnPlan plan;
    plan.Requested = SpawnMode::Random;
    plan.Used = SpawnMode::Random;
    plan.MinDistance = bestScore;
    std::vector<CellKey> supports;
    for (int32_t seat = 0; seat < units; ++seat) {
        MapSpawn spawn;
        spawn.Seat = seat;
        // Two lookups: best maps the seat to a candidate index, and cands maps that index to the
        // cell.
        spawn.Support = cands[static_cast<size_t>((*best)[static_cast<size_t>(seat)])];
        supports.push_back(spawn.Support);
        plan.Seats.push_back(spawn);
    }
    const HexLayout layout = map.CreateLayout();
    // Facing needs a second pass because the nearest rival may sit in a later seat, whose support
    // must already be known.
    for (int32_t seat = 0; seat < units; ++seat) {
        const CellKey own = supports[static_cast<size_t>(seat)];
        const CellKey rival = NearestRival(supports, seat, teamOf);
        plan.Seats[static_cast<size_t>(seat)].YawDeg =
            LaunchMath::YawTowards(layout, own.Q, own.R, rival.Q, rival.R) / YawTenths;
    }
    return plan;
}

// Farthest-point picking with some chance in it. The caller gets the height band back in pool,
// which Teams reuses for teammates; indices in both pool and the result refer to cands.
std::optional<std::vector<int32_t>> Spread(const std::vector<CellKey>& cands, int32_t count, int32_t need,
                                           DeterministicRng& rng, std::vector<int32_t>& pool) {
    const auto n = static_cast<int32_t>(cands.size());
    pool.clear();
    if (n == 0) {
        return std::nullopt;
    }
    const int32_t first = rng.NextInt(0, n - 1);
    const int32_t firstLayer = cands[static_cast<size_t>(first)].Layer;
    for (int32_t k = 0; k < n; ++k) {
        // The first pick fixes the band: if it lies on layer 7, layers 5 to 9 are allowed.
        // Subtracting in 64 bits avoids overflow for extreme layers.
        if (std::abs(int64_t{cands[static_cast<size_t>(k)].Layer} - firstLayer) <= SpawnGeometry::HeightHalfBand) {
            pool.push_back(k);
        }
    }
    if (pool.size() < static_cast<size_t>(count)) {
        return std::nullopt;
    }
    // Entry k is the distance from cell pool[k] to its nearest pick, so dmin is indexed by pool
    // position and not by candidate index.
    std::vector<int32_t> dmin(pool.size(), NoLimit);
    std::vector<int32_t> picks{first};
    while (true) {
        // Only the newest pick has to be measured, since dmin already covers the earlier ones. The
        // pick's own entry drops to 0, which keeps it from being chosen again while the threshold
        // is at least 1.
        Narrow(cands, pool, dmin, picks.back());
        if (picks.size() >= static_cast<size_t>(count)) {
            return picks;
        }
        const int32_t m = std::max(0, *std::max_element(dmin.begin(), dmin.end()));
        // Every cell in the band is now at distance 0 from a pick, so another tank would have to
        // share a column.
        if (m <= 0) {
            return std::nullopt;
        }
        // Cells within about a quarter of the best distance qualify, but not below need. With need
        // 8, m = 12 gives 12 - 3 = 9, and m = 9 gives max(8, 7) = 8. If m is only 5, need is out
        // of reach and just the farthest cells qualify.
        const int32_t threshold = m >= need ? std::max(need, m - std::max(1, m / 4)) : m;
        const auto c =
            static_cast<int32_t>(std::count_if(dmin.begin(), dmin.end(), [&](int32_t d) { return d >= threshold; }));
        // At least one entry equals m and so qualifies, which keeps this range valid. The draw is
        // a rank among qualifying entries: with threshold 9, dmin 4, 10, 3, 11 and j = 1, the loop
        // picks position 3.
        const int32_t j = rng.NextInt(0, c - 1);
        int32_t seen = 0;
        for (size_t k = 0; k < pool.size(); ++k) {
            if (dmin[k] < threshold) {
                continue;
            }
            if (seen == j) {
                picks.push_back(pool[k]);
                break;
            }
            ++seen;
        }
    }
}

void Narrow(const std::vector<CellKey>& cands, const std::vector<int32_t>& pool, std::vector<int32_t>& dmin,
            int32_t lastPick) {
    const CellKey& last = cands[static_cast<size_t>(lastPick)];
    for (size_t k = 0; k < pool.size(); ++k) {
        dmin[k] = std::min(dmin[k], SpawnGeometry::Distance(cands[static_cast<size_t>(pool[k])], last));
    }
}

// Requires entries of teamOf in 0 to teamCount - 1 and at least one seat in each team, because
// team numbers index members and front() is taken from each list.
std::optional<std::vector<int32_t>> Teams(const std::vector<CellKey>& cands, const std::vector<int32_t>& teamOf,
                                          int32_t teamCount, int32_t radius, DeterministicRng& rng) {
    std::vector<int32_t> pool;
    const std::optional<std::vector<int32_t>> anchors =
        Spread(cands, teamCount, SpawnGeometry::MinDistance(radius, teamCount), rng, pool);
    if (!anchors.has_value()) {
        return std::nullopt;
    }
    std::vector<std::vector<int32_t>> members(static_cast<size_t>(teamCount));
    // Seats go in ascending order, so the anchor falls to a team's lowest seat. For teamOf 0, 1,
    // 0, 1 the lists are 0, 2 and 1, 3: anchors take seats 0 and 1, and round k = 1 places seats 2
    // and 3.
    for (size_t seat = 0; seat < teamOf.size(); ++seat) {
        members[static_cast<size_t>(teamOf[seat])].push_back(static_cast<int32_t>(seat));
    }
    std::vector<int32_t> picks(teamOf.size(), -1);
    std::vector<int32_t> chosen;
    for (int32_t t = 0; t < teamCount; ++t) {
        const int32_t anchor = (*anchors)[static_cast<size_t>(t)];
        picks[static_cast<size_t>(members[static_cast<size_t>(t)].front())] = anchor;
        chosen.push_back(anchor);
    }
    const int32_t cluster = SpawnGeometry::ClusterRadius(radius);
    // Teams take turns, one member each per round, so no team fills its whole cluster before the
    // others; smaller teams drop out early.
    for (size_t k = 1; k < teamOf.size(); ++k) {
        for (int32_t t = 0; t < teamCount; ++t) {
            const std::vector<int32_t>& team = members[static_cast<size_t>(t)];
            if (team.size() <= k) {
                continue;
            }
            const int32_t m = Mate(cands, pool, *anchors, t, chosen, cluster, rng);
            // One member without a cell discards the whole layout, and PlanRandom goes on to its
            // next attempt.
            if (m < 0) {
                return std::nullopt;
            }
            picks[static_cast<size_t>(team[k])] = m;
            chosen.push_back(m);
        }
    }
    return picks;
}

int32_t Mate(const std::vector<CellKey>& cands, const std::vector<int32_t>& pool, const std::vector<int32_t>& anchors,
             int32_t t, const std::vector<int32_t>& chosen, int32_t cluster, DeterministicRng& rng) {
    // The search ring widens by one hex only when nothing fits, so mates stay as close as they
    // can: cluster 4 tries reaches 4 to 10. A reach without a fit uses no draw.
    for (int32_t reach = cluster; reach <= 2 * cluster + 2; ++reach) {
        std::vector<int32_t> fits;
        for (const int32_t i : pool) {
            if (MateOk(cands, i, anchors, t, chosen, reach)) {
                fits.push_back(i);
            }
        }
        if (!fits.empty()) {
            const int32_t j = rng.NextInt(0, static_cast<int32_t>(fits.size()) - 1);
            return fits[static_cast<size_t>(j)];
        }
    }
    return -1;
}

bool MateOk(const std::vector<CellKey>& cands, int32_t i, const std::vector<int32_t>& anchors, int32_t t,
            const std::vector<int32_t>& chosen, int32_t reach) {
    const CellKey& cell = cands[static_cast<size_t>(i)];
    const int32_t d = SpawnGeometry::Distance(cell, cands[static_cast<size_t>(anchors[static_cast<size_t>(t)])]);
    if (d > reach) {
        return false;
    }
    for (size_t other = 0; other < anchors.size(); ++other) {
        // A cell must be strictly nearer to its own anchor than to every other; a tie, such as 3
        // and 3, is refused.
        if (static_cast<int32_t>(other) != t &&
            SpawnGeometry::Distance(cell, cands[static_cast<size_t>(anchors[other])]) <= d) {
            return false;
        }
    }
    // The chosen list holds the anchors and mates of all teams, so this spacing also applies
    // between rivals and rules out a column that is already taken.
    for (const int32_t c : chosen) {
        if (SpawnGeometry::Distance(cell, cands[static_cast<size_t>(c)]) < SpawnGeometry::MateMinDistance) {
            return false;
        }
    }
    return true;
}

int32_t Score(const std::vector<CellKey>& cands, const std::vector<int32_t>& picks,
              const std::optional<std::vector<int32_t>>& teamOf) {
    int32_t best = NoLimit;
    for (size_t i = 0; i < picks.size(); ++i) {
        for (size_t j = i + 1; j < picks.size(); ++j) {
            // Pairs within a team are skipped: with teams 0, 0, 1 only seats 0-2 and 1-2 are
            // measured.
            if (Rivals(teamOf, i, j)) {
                best = std::min(best, SpawnGeometry::Distance(cands[static_cast<size_t>(picks[i])],
                                                              cands[static_cast<size_t>(picks[j])]));
            }
        }
    }
    return best;
}

CellKey NearestRival(const std::vector<CellKey>& seats, int32_t seat,
                     const std::optional<std::vector<int32_t>>& teamOf) {
    const CellKey& own = seats[static_cast<size_t>(seat)];
    std::optional<CellKey> nearest;
    int32_t nearestDistance = NoLimit;
    for (size_t other = 0; other < seats.size(); ++other) {
        if (static_cast<int32_t>(other) == seat || !Rivals(teamOf, other, static_cast<size_t>(seat))) {
            continue;
        }
        const int32_t d = SpawnGeometry::Distance(own, seats[other]);
        // Strictly less keeps the lower seat on a tie, so the facing does not depend on anything
        // but seat order.
        if (!nearest.has_value() || d < nearestDistance) {
            nearest = seats[other];
            nearestDistance = d;
        }
    }
    return nearest.value_or(own);
}

}  // namespace tarvik::SpawnPlanner
