/*
 * Pins down how AiPlanner::Plan picks a turn: when it passes, digs out or flees, how it searches
 * for a shot, how one candidate is scored and what error is added to the winner. Each test builds
 * an AiWorld, changes the state or rules in question and compares the returned command, often as
 * text from Describe. The search test repeats the planner's algorithm with the same seed, so a
 * change to the order or number of its random draws has to be made there as well.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "ai_fixture.h"
#include "core/ai/ai_env_items.h"
#include "core/ai/ai_planner.h"
#include "core/ai/ai_profile.h"
#include "core/ai/ai_targeting.h"
#include "core/battle/moves/move_rules.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/resolver/resolve_options.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/game_command.h"
#include "core/contracts/match_result.h"
#include "core/env/state/sky.h"
#include "core/hex/hex_layout.h"
#include "core/projectiles/launch_math.h"
#include "core/projectiles/projectile_trace.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"
#include "core/terrain/overlay_cell.h"

namespace tarvik {
namespace {

using testing::AiWorld;

/// Two tanks across a plateau, seat 0 to play.
AiWorld Duel() {
    AiWorld world;
    world.Plateau();
    // The tanks stand six hexes apart on level ground with nothing between them, so a direct hit
    // is possible.
    world.AddTank({-3, 0, 0});
    world.AddTank({3, 0, 0});
    return world;
}

// Makes commands comparable and readable in failure messages. Shots show weapon, yaw, pitch and
// power, with angles in tenths of a degree, so "Fire seat 0 standard 0 450 50" is yaw 0, pitch 45
// degrees, power 50. Moves list their path; other types show only type and seat, so equal text
// proves no more than that for them.
std::string Describe(const GameCommand& command) {
    std::string text(CommandTypeName(command.Type()));
    text += " seat " + std::to_string(command.Seat);
    if (const auto* fire = dynamic_cast<const FireCommand*>(&command)) {
        text += " " + fire->WeaponId.value_or("?") + " " + std::to_string(fire->Yaw10) + " " +
                std::to_string(fire->Pitch10) + " " + std::to_string(fire->Power);
    }
    if (const auto* move = dynamic_cast<const MoveCommand*>(&command)) {
        for (const CellKey& cell : move->Path) {
            text += " " + cell.ToString();
        }
    }
    return text;
}

TEST(AiPlannerTest, SameInputsSamePlanAndTheVersionChangesTheStream) {
    AiWorld world = Duel();
    const AiProfile profile = AiProfile::Normal();
    const std::string first = Describe(*AiPlanner::Plan(world.state, *world.rules, profile, 7, -1));
    EXPECT_EQ(Describe(*AiPlanner::Plan(world.state, *world.rules, profile, 7, -1)), first);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(first.rfind("Fire seat 0 standard", 0), 0u) << first;

    bool changed = false;
    // A different version may still lead to the same command by chance, so up to four versions are
    // tried and one change is enough.
    for (int64_t version = 2; version <= 5 && !changed; ++version) {
        world.state->Version = version;
        changed = Describe(*AiPlanner::Plan(world.state, *world.rules, profile, 7, -1)) != first;
    }
    EXPECT_TRUE(changed);
}

// Replays the search by hand, draw for draw. Candidates and aim error share one random stream, so
// an extra, missing or reordered draw shifts everything after it and the final commands differ.
TEST(AiPlannerTest, SearchDrawsEachCandidateInOrderAndKeepsTheFirstBest) {
    // Two targets (seat 2 is nearer, so ranked first), every weapon in stock and a bush beside the first target, so
    // the search meets specials on every fourth candidate, the favoured firespill on every eighth and the second
    // target on i mod 4 = 2.
    AiWorld world;
    world.Plateau();
    world.AddTank({-3, 0, 0});
    world.AddTank({3, 0, 0});
    world.AddTank({-3, 3, 0});
    world.WithEnvironment();
    world.state->Env->Overlay.Set({-2, 3, 1}, {OverlayKind::Bush, 1, 0});
    world.state->Version = 9;
    for (const auto& weapon : world.rules->Weapons->All()) {
        world.state->Tanks[0].Ammo[*weapon->WeaponId] = 9;
    }
    AiProfile profile = AiProfile::Normal();
    profile.CandidateCount = 16;
    constexpr uint64_t Seed = 0x5EED;
    const BattleState& s = *world.state;
    const Ruleset& rules = *world.rules;
    const TankState& me = s.Tanks[0];

    const std::vector<const TankState*> targets = AiTargeting::RankTargets(s, me, -1);
    ASSERT_EQ(targets.size(), 2u);
    ASSERT_EQ(targets[0]->Seat, 2);
    const std::vector<std::string> specials = AiPlanner::Specials(me, rules, profile);
    ASSERT_GE(specials.size(), 2u);
    std::optional<std::string> favoured[2];
    int32_t baseYaw[2];
    for (size_t t = 0; t < 2; ++t) {
        favoured[t] = AiEnvItems::Favoured(s, rules, specials, targets[t]);
        baseYaw[t] = LaunchMath::YawTowards(s.Layout(), me.Support.Q, me.Support.R, targets[t]->Support.Q,
                                            targets[t]->Support.R);
    }
    // The bush at (-2, 3) is one hex from seat 2 but five from seat 1, so only the first target
    // has a favoured weapon.
    ASSERT_EQ(favoured[0], "firespill");
    ASSERT_EQ(favoured[1], std::nullopt);

    // The 9 is the Version set above; the stream starts at counter 0.
    DeterministicRng rng(Seed ^ DeterministicRng::Mix(9), 0);
    std::optional<FireCommand> best;
    double bestScore = -std::numeric_limits<double>::infinity();
    std::set<std::string> tried;
    for (int32_t i = 0; i < 16; ++i) {
        const size_t k = i % 4 == 2 ? 1 : 0;
        std::string weapon = "standard";
        if (i % 4 == 3) {
            weapon = specials[static_cast<size_t>(rng.NextInt(0, static_cast<int32_t>(specials.size()) - 1))];
        }
        // At i = 7 and 15 the special has already been drawn and is now replaced. That draw must
        // still happen, or all later numbers would shift.
        if (i % 8 == 7 && favoured[k].has_value()) {
            weapon = *favoured[k];
        }
        // Yaw, pitch and power are drawn in this order: up to 15 degrees either side of the
        // target, 5 to 80 degrees up, and 30 to PowerMax.
        const int32_t offset = rng.NextInt(-150, 150);
        const int32_t pitch = rng.NextInt(50, 800);
        const int32_t power = rng.NextInt(30, rules.PowerMax);
        // The sum can leave the circle, for example 0 - 150, which has to become 3450.
        const FireCommand cmd(0, weapon, AiPlanner::Wrap(baseYaw[k] + offset), pitch, power);
        const double score = AiPlanner::Evaluate(world.state, rules, cmd, me, *targets[k]) -
                             AiTargeting::ShotCost(&rules.Weapons->Get(weapon));
        // The strict comparison keeps the earlier of two equal scores. A rejected candidate scores
        // minus infinity and cannot beat the starting value, so best stays empty if none is
        // accepted.
        if (score > bestScore) {
            best = cmd;
            bestScore = score;
        }
        tried.insert(weapon);
    }
    ASSERT_TRUE(best.has_value());
    EXPECT_TRUE(tried.contains("firespill"));
    // Guards the test itself: standard, firespill and at least one other special must have been
    // tried, or the branches above were not exercised.
    EXPECT_GE(tried.size(), 3u);
    // Uses the stream where the search left it, so it must come after all 16 candidates.
    AiPlanner::ApplyAimError(s, *best, rules, profile, rng);

    EXPECT_EQ(Describe(*AiPlanner::Plan(world.state, rules, profile, Seed, -1)), Describe(*best));
}

TEST(AiPlannerTest, PlannedShotIsAcceptedAndHurtsTheEnemy) {
    AiWorld world = Duel();
    std::unique_ptr<GameCommand> plan = AiPlanner::Plan(world.state, *world.rules, AiProfile::Hard(), 11, -1);
    ASSERT_EQ(plan->Type(), CommandType::Fire) << Describe(*plan);
    // A good score alone would not prove that the command is legal, so it goes through the real
    // resolver. The result is a new state; world.state still holds the hit points from before the
    // shot.
    const ResolveResult result = BattleResolver::Resolve(world.state, plan.get(), *world.rules);
    ASSERT_TRUE(result.Accepted);
    EXPECT_LT(result.State->Tanks[1].Hp, world.state->Tanks[1].Hp) << Describe(*plan);
    EXPECT_EQ(result.State->Tanks[0].Hp, world.state->Tanks[0].Hp);
}

TEST(AiPlannerTest, PassesWhenEveryCandidateIsRejected) {
    AiWorld world = Duel();
    // Every candidate pitch is drawn from 50 to 800: a ruleset that allows none of them rejects them all.
    world.rules->Pitch10Max = 40;
    const std::unique_ptr<GameCommand> plan = AiPlanner::Plan(world.state, *world.rules, AiProfile::Hard(), 3, -1);
    EXPECT_EQ(plan->Type(), CommandType::Pass);
    EXPECT_EQ(plan->Seat, 0);
    // Pitch 450 is over the limit of 40. A refused shot gets minus infinity and not a large
    // penalty, so even the worst legal shot ranks above it.
    const FireCommand rejected(0, std::string("standard"), 900, 450, 50);
    EXPECT_EQ(AiPlanner::Evaluate(world.state, *world.rules, rejected, world.state->Tanks[0], world.state->Tanks[1]),
              -std::numeric_limits<double>::infinity());
}

// Each block starts from a fresh duel, so its one change is the sole reason to pass: the enemy is
// dead, the enemy is an ally, my own tank is dead, or the match is over.
TEST(AiPlannerTest, PassesWithNothingToDo) {
    {
        AiWorld world = Duel();
        world.state->Tanks[1].Alive = false;
        EXPECT_EQ(AiPlanner::Plan(world.state, *world.rules, AiProfile::Hard(), 1, -1)->Type(), CommandType::Pass);
    }
    {
        AiWorld world = Duel();
        world.Teams({0, 0});
        EXPECT_EQ(AiPlanner::Plan(world.state, *world.rules, AiProfile::Hard(), 1, -1)->Type(), CommandType::Pass);
    }
    {
        AiWorld world = Duel();
        world.state->Tanks[0].Alive = false;
        EXPECT_EQ(AiPlanner::Plan(world.state, *world.rules, AiProfile::Hard(), 1, -1)->Type(), CommandType::Pass);
    }
    {
        AiWorld world = Duel();
        world.state->Result = std::make_shared<MatchResult>();
        world.state->Phase = "Ended";
        EXPECT_EQ(AiPlanner::Plan(world.state, *world.rules, AiProfile::Hard(), 1, -1)->Type(), CommandType::Pass);
    }
}

TEST(AiPlannerTest, BuriedTankDrivesOutFiresOutOrWaits) {
    AiWorld world = Duel();
    world.rules->BuriedFireDamage = 20;
    TankState& me = world.state->Tanks[0];
    me.BuriedSupport = me.Support;
    // The support is layer 0 and the body fills layers 1 and 2, so soil at layer 3 lies right on
    // top of the tank.
    world.Cell(me.Support.Up(3), "soil");

    std::unique_ptr<GameCommand> plan = AiPlanner::Plan(world.state, *world.rules, AiProfile::Hard(), 1, -1);
    const std::vector<MoveOption> options = MoveRules::Reachable(*world.state, *world.rules, 0);
    ASSERT_FALSE(options.empty());
    ASSERT_EQ(plan->Type(), CommandType::Move);
    // The expected way out is the first one MoveRules lists, so the order of Reachable is part of
    // the planner's result.
    EXPECT_EQ(dynamic_cast<const MoveCommand&>(*plan).Path, options.front().Path);

    // Walled in: fire straight out while the tank survives it.
    for (int32_t d = 0; d < HexCoord::DirectionCount; ++d) {
        // Columns up to layer 4 on all six sides stand higher than the body at layers 1 and 2,
        // which leaves no cell to drive to.
        world.Column(me.Support.Q + HexCoord::DirQ[d], me.Support.R + HexCoord::DirR[d], 4);
    }
    ASSERT_TRUE(MoveRules::Reachable(*world.state, *world.rules, 0).empty());
    plan = AiPlanner::Plan(world.state, *world.rules, AiProfile::Hard(), 1, -1);
    EXPECT_EQ(Describe(*plan), "Fire seat 0 standard 0 450 50");
    // Firing while buried costs 20: with 100 hit points the tank is left with 80, with exactly 20
    // it would die, so it waits.
    world.state->Tanks[0].Hp = 20;
    EXPECT_EQ(AiPlanner::Plan(world.state, *world.rules, AiProfile::Hard(), 1, -1)->Type(), CommandType::Pass);
}

// Every weapon is in stock, so only the profile can keep specials out. Several seeds are used
// because standard may also win a search by chance.
TEST(AiPlannerTest, EasyProfileFiresOnlyStandardShells) {
    AiWorld world = Duel();
    for (const auto& weapon : world.rules->Weapons->All()) {
        world.state->Tanks[0].Ammo[*weapon->WeaponId] = 9;
    }
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        const std::unique_ptr<GameCommand> plan =
            AiPlanner::Plan(world.state, *world.rules, AiProfile::Easy(), seed, -1);
        ASSERT_EQ(plan->Type(), CommandType::Fire);
        EXPECT_EQ(dynamic_cast<const FireCommand&>(*plan).WeaponId, "standard");
    }
}

TEST(AiPlannerTest, ThreatenedTankFleesBeforeShooting) {
    AiWorld world = Duel();
    world.WithEnvironment();
    world.Announce("strikeZone", {-3, 0, 0}, 1);
    const std::unique_ptr<GameCommand> plan = AiPlanner::Plan(world.state, *world.rules, AiProfile::Easy(), 1, -1);
    ASSERT_EQ(plan->Type(), CommandType::Move) << Describe(*plan);
    const CellKey end = dynamic_cast<const MoveCommand&>(*plan).Path.back();
    // The zone covers distance 0 and 1 around the tank's own hex, so the path has to end at least
    // two hexes away.
    EXPECT_GT(HexCoord::Distance(end.Q, end.R, -3, 0), 1);
}

TEST(AiPlannerTest, AimErrorDrawsTwoDoublesAndAPowerError) {
    AiWorld world = Duel();
    world.WithEnvironment();
    // Pitch and power are set high on purpose: below, upward errors are checked against the
    // ruleset's caps and downward ones against the width of the error.
    const FireCommand aimed(0, std::string("standard"), 900, 840, 98);

    FireCommand hard = aimed;
    DeterministicRng hardRng(5, 0);
    AiPlanner::ApplyAimError(*world.state, hard, *world.rules, AiProfile::Hard(), hardRng);
    EXPECT_EQ(hardRng.Counter(), 2u);  // a power error of 0 draws nothing
    // The two draws are made although the shot comes out unchanged, so the stream advances even
    // for a perfect aim.
    EXPECT_EQ(Describe(hard), Describe(aimed));

    int32_t widest = 0;
    for (const bool fog : {false, true}) {
        world.state->Env->Sky = fog ? Sky::Fog : Sky::Clear;
        // In tenths of a degree: up to 2.5 degrees either way under a clear sky and 3.8 in fog.
        const int32_t limit = fog ? 38 : 25;
        for (uint64_t seed = 0; seed < 200; ++seed) {
            FireCommand normal = aimed;
            DeterministicRng rng(seed, 0);
            AiPlanner::ApplyAimError(*world.state, normal, *world.rules, AiProfile::Normal(), rng);
            ASSERT_EQ(rng.Counter(), 3u);
            const int32_t yawError = normal.Yaw10 - aimed.Yaw10;
            EXPECT_LE(std::abs(yawError), limit);
            EXPECT_LE(normal.Pitch10, world.rules->Pitch10Max);
            EXPECT_GE(normal.Pitch10, aimed.Pitch10 - limit);
            EXPECT_LE(normal.Power, world.rules->PowerMax);
            EXPECT_GE(normal.Power, aimed.Power - 4);
            widest = std::max(widest, std::abs(yawError));
        }
    }
    // Clear-sky errors stop at 25, so a wider one can only come from the fog runs.
    EXPECT_GT(widest, 25);  // the fog widened the error

    // The yaw wraps past north.
    FireCommand north(0, std::string("standard"), 3595, 400, 50);
    DeterministicRng rng(1, 0);
    AiProfile wild = AiProfile::Normal();
    // An error this wide easily carries 3595 over the end of the circle: 5 more is already 3600,
    // which must come out as 0.
    wild.AimErrorDeg = 90.0;
    AiPlanner::ApplyAimError(*world.state, north, *world.rules, wild, rng);
    EXPECT_GE(north.Yaw10, 0);
    EXPECT_LT(north.Yaw10, 3600);
}

TEST(AiPlannerTest, EvaluateLosesATenthPerHexRadiusOfMiss) {
    AiWorld world = Duel();
    const TankState& me = world.state->Tanks[0];
    const FireCommand shot(0, std::string("standard"), 900, 450, 40);
    // Resolving the same shot here yields the point where the flight ends, from which both misses
    // are measured.
    const ResolveResult result =
        BattleResolver::Resolve(world.state, &shot, *world.rules, ResolveOptions::Simulation());
    ASSERT_TRUE(result.Accepted);
    ASSERT_EQ(result.Trajectories.size(), 1u);
    const Vec3 end = result.Trajectories[0].Last().Position();
    const HexLayout& layout = world.state->Layout();

    // Two stand-in targets far from the blast, whose top faces lie at known distances from the end of the flight.
    TankState near = world.state->Tanks[1];
    // Both targets are copies that never enter the state, so the shot cannot hurt them. All other
    // parts of the score are then equal and cancel out in the difference.
    near.Support = {-5, 5, 0};
    TankState far = near;
    far.Support = {5, -5, 0};
    const double nearMiss = (end - layout.TopFaceCenter(near.Support)).Length();
    const double farMiss = (end - layout.TopFaceCenter(far.Support)).Length();
    const double nearScore = AiPlanner::Evaluate(world.state, *world.rules, shot, me, near);
    const double farScore = AiPlanner::Evaluate(world.state, *world.rules, shot, me, far);
    // With a hex radius of 100 the divisor is 1000, so a target 100 units farther from the impact
    // scores 0.1 less.
    EXPECT_NEAR(nearScore - farScore, (farMiss - nearMiss) / (layout.Radius() * 10.0), 1e-9);
    EXPECT_LT(farScore, nearScore);
}

}  // namespace
}  // namespace tarvik
