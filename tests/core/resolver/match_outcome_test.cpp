/*
 * Checks how MatchOutcome::Build ranks a finished battle and turns places into points, a winner
 * and a reason. The states are made by hand from hit points, elimination versions, teams and a
 * ruleset id, so no map or command is involved. Build's second argument says whether the turn
 * limit ended the match, and an optional third one names a forced winner. Two small helpers pull
 * places and points out of the result by seat, so a test can compare whole lists.
 */
#include "core/battle/turns/match_outcome.h"

#include <gtest/gtest.h>

#include "core/battle/state/battle_state.h"
#include "core/contracts/match_result.h"
#include "core/rules/ruleset.h"

namespace tarvik {
namespace {

/// Tanks with the given hit points (0 = eliminated at the given version) in free-for-all or teams.
BattleState Ranked(const std::vector<int32_t>& hp, const std::vector<int64_t>& eliminatedAt,
                   std::optional<std::vector<int32_t>> teamOf = std::nullopt, std::string rulesetId = "rules-v1") {
    // Both lists are indexed by seat, so eliminatedAt needs at least as many entries as hp;
    // survivors get 0 there. Without teamOf the state keeps its default mode.
    BattleState s;
    s.RulesetId = std::move(rulesetId);
    for (size_t i = 0; i < hp.size(); ++i) {
        TankState tank;
        tank.Seat = static_cast<int32_t>(i);
        tank.Hp = hp[i];
        tank.Alive = hp[i] > 0;
        tank.EliminatedAtVersion = eliminatedAt[i];
        s.Tanks.push_back(tank);
    }
    if (teamOf.has_value()) {
        s.Mode = MatchMode::Teams;
        s.TeamOf = std::make_shared<const std::vector<int32_t>>(*teamOf);
    }
    return s;
}

// Keeps the order of the result, in which entry i belongs to seat i.
std::vector<double> Points(const MatchResult& result) {
    std::vector<double> points;
    for (const SeatPlacement& p : result.Placements) {
        points.push_back(p.Points);
    }
    return points;
}

std::vector<int32_t> Placements(const MatchResult& result) {
    std::vector<int32_t> placements;
    for (const SeatPlacement& p : result.Placements) {
        placements.push_back(p.Placement);
    }
    return placements;
}

TEST(MatchOutcome, FreeForAllPointsShareTiedPlaces) {
    struct Case {
        int32_t placement;
        int32_t tied;
        int32_t n;
        double points;
    };
    // Place k of n is worth (n - k) / (n - 1), and tied seats share the average of the places they
    // fill. Two seats tied for first of four get (1 + 0.6667) / 2 = 0.8333. Results are rounded to
    // four decimals, and a lone seat gets 1.0, where the formula would divide by zero.
    const Case cases[] = {{1, 1, 4, 1.0},    {2, 1, 4, 0.6667}, {3, 1, 4, 0.3333}, {4, 1, 4, 0.0},
                          {1, 2, 4, 0.8333}, {3, 2, 4, 0.1667}, {1, 2, 2, 0.5},    {1, 1, 1, 1.0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(MatchOutcome::FreeForAllPoints(c.placement, c.tied, c.n), c.points)
            << c.placement << "/" << c.tied << "/" << c.n;
    }
}

TEST(MatchOutcome, EliminationPlacesTheFallenLatestFirstAndSharesSameVersion) {
    // Seat 2 survives; seats 0 and 3 fell in the same command (version 7), seat 1 earlier (version 4).
    const BattleState s = Ranked({0, 0, 50, 0}, {7, 4, 0, 7});
    const MatchResult result = MatchOutcome::Build(s, false);
    EXPECT_EQ(result.WinnerSeat, 2);
    EXPECT_EQ(result.WinnerTeam, -1);
    EXPECT_EQ(result.Reason, "elimination");
    // The two seats tied for second also use up third place, so seat 1 is fourth. Their points are
    // the average of both places, (0.6667 + 0.3333) / 2 = 0.5.
    EXPECT_EQ(Placements(result), (std::vector<int32_t>{2, 4, 1, 2}));
    EXPECT_EQ(Points(result), (std::vector<double>{0.5, 0.0, 1.0, 0.5}));
}

TEST(MatchOutcome, EveryoneFallingTogetherIsASimultaneousEliminationWithoutWinner) {
    const MatchResult result = MatchOutcome::Build(Ranked({0, 0, 0}, {5, 5, 5}), false);
    // A winner of -1 means that there is none, although all three seats hold place 1.
    EXPECT_EQ(result.WinnerSeat, -1);
    EXPECT_EQ(result.Reason, "simultaneous_elimination");
    EXPECT_EQ(Placements(result), (std::vector<int32_t>{1, 1, 1}));
}

TEST(MatchOutcome, TurnLimitRanksByHitPointsAndTiesAreDraws) {
    const MatchResult draw = MatchOutcome::Build(Ranked({40, 40}, {0, 0}), true);
    EXPECT_EQ(draw.Reason, "turn_limit_draw");
    EXPECT_EQ(draw.WinnerSeat, -1);
    EXPECT_EQ(Points(draw), (std::vector<double>{0.5, 0.5}));

    // A lead of a single hit point is enough to win at the turn limit.
    const MatchResult won = MatchOutcome::Build(Ranked({40, 41}, {0, 0}), true);
    EXPECT_EQ(won.Reason, "turn_limit_hp");
    EXPECT_EQ(won.WinnerSeat, 1);
    EXPECT_EQ(Points(won), (std::vector<double>{0.0, 1.0}));
}

TEST(MatchOutcome, TeamsCompareAverageHitPointsCountingTheDead) {
    // Team 0: 60 and a dead member; team 1: 40 and 40.
    const MatchResult result = MatchOutcome::Build(Ranked({60, 0, 40, 40}, {0, 3, 0, 0}, {{0, 0, 1, 1}}), true);
    EXPECT_EQ(result.WinnerTeam, 1);
    EXPECT_EQ(result.WinnerSeat, -1);
    // Members share their team's place, and places are counted in teams, so the losers are second
    // and not third.
    EXPECT_EQ(Placements(result), (std::vector<int32_t>{2, 2, 1, 1}));
    EXPECT_EQ(result.Placements[2].Team, 1);
}

TEST(MatchOutcome, TeamSurvivalBonusDependsOnTheBaseRuleset) {
    const std::vector<int32_t> teams{0, 0, 1, 1};
    // The mutator suffix must not hide the base version. The bonus adds 0.5 to the winners' 1.0,
    // and the wiped-out team gets nothing.
    const BattleState v12 = Ranked({50, 50, 0, 0}, {0, 0, 3, 3}, teams, "rules-v12+mut:strong_wind");
    EXPECT_EQ(Points(MatchOutcome::Build(v12, false)), (std::vector<double>{1.5, 1.5, 0.0, 0.0}));
    const BattleState v10 = Ranked({50, 50, 0, 0}, {0, 0, 3, 3}, teams, "rules-v10");
    EXPECT_EQ(Points(MatchOutcome::Build(v10, false)), (std::vector<double>{1.0, 1.0, 0.0, 0.0}));
    // A losing team at the turn limit with no dead still earns the bonus.
    const BattleState limit = Ranked({50, 50, 10, 10}, {0, 0, 0, 0}, teams, "rules-v13");
    EXPECT_EQ(Points(MatchOutcome::Build(limit, true)), (std::vector<double>{1.5, 1.5, 0.5, 0.5}));
}

// Every version of either chain from the eleventh generation on gives the bonus, behind a mutator suffix too.
TEST(MatchOutcome, TeamSurvivalBonusFollowsTheGenerationOfEveryVersion) {
    // Walks the whole chain, so a version added later is tested without a change here.
    for (const RulesetVersion& version : Ruleset::Chain()) {
        const double winner = version.Generation >= 11 ? 1.5 : 1.0;
        for (const std::string& id : {std::string(version.Id), std::string(version.Id) + "+mut:one_shot"}) {
            const BattleState s = Ranked({50, 50, 0, 0}, {0, 0, 3, 3}, std::vector<int32_t>{0, 0, 1, 1}, id);
            EXPECT_EQ(Points(MatchOutcome::Build(s, false)), (std::vector<double>{winner, winner, 0.0, 0.0})) << id;
        }
    }
    // An id outside the chain is accepted and gives no bonus.
    const BattleState unknown = Ranked({50, 50, 0, 0}, {0, 0, 3, 3}, std::vector<int32_t>{0, 0, 1, 1}, "rules-v99");
    EXPECT_EQ(Points(MatchOutcome::Build(unknown, false)), (std::vector<double>{1.0, 1.0, 0.0, 0.0}));
}

TEST(MatchOutcome, ForcedWinnerRanksFirstAloneEvenWhenDead) {
    const BattleState s = Ranked({0, 30, 20}, {4, 0, 0});
    // The third argument puts seat 0 first although it died at version 4. The survivors share
    // second place despite 30 and 20 hit points, since hit points do not separate them without the
    // turn limit.
    const MatchResult result = MatchOutcome::Build(s, false, 0);
    EXPECT_EQ(result.WinnerSeat, 0);
    EXPECT_EQ(Placements(result), (std::vector<int32_t>{1, 2, 2}));
}

}  // namespace
}  // namespace tarvik
