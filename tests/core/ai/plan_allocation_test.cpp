#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ai/ai_planner.h"
#include "core/ai/ai_profile.h"
#include "core/battle/codec/state_hasher.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/resolver/resolve_options.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/setup/battle_factory.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/setup/environment_config.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/game_command.h"
#include "core/hex/cell_key.h"
#include "core/maps/compiled_map.h"
#include "core/maps/validation/map_load_result.h"
#include "core/maps/validation/map_validator.h"
#include "core/rules/ruleset.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<int64_t> allocations{0};
std::atomic<int64_t> allocatedBytes{0};

}  // namespace

// The replacements below pair malloc with free themselves; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts every allocation of this test program while `counting` is set. The whole family of plain and array forms
// is replaced, so that no block of the library's own forms is handed to these (a sanitizer refuses the mismatch);
// the aligned forms stay the library's, in pairs of their own.
void* CountedAllocation(std::size_t size) noexcept {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        allocatedBytes.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed);
    }
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size) {
    if (void* memory = CountedAllocation(size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* memory = CountedAllocation(size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocation(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

namespace tarvik {
namespace {

/// The opening of an eight-seat free-for-all in chaos weather on the large wild fortress.
std::shared_ptr<BattleState> EightSeatChaos(const Ruleset& rules) {
    std::ifstream file("resources/Maps/cloud-fortress-wild-l.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    MapLoadResult loaded = MapValidator::ValidateJson(text.str());
    EXPECT_TRUE(loaded.IsPlayable());
    if (!loaded.IsPlayable()) {
        return nullptr;
    }
    BattleSetup setup = BattleSetup::FreeForAll(8, 0x5EED, 0);
    setup.Environment = EnvironmentConfig::With(WeatherMode::Chaos, false);
    return BattleFactory::Create(std::shared_ptr<const CompiledMap>(std::move(loaded.Map)), &rules, &setup);
}

// An AI turn tries tens of candidate shots on copies of the state. Those trials reuse one working state and build no
// record, so a turn allocates a few thousand times: were each trial a fresh clone with its record, as it once was,
// a turn would allocate some thirty thousand times and this bound would fail.
TEST(PlanAllocationTest, AnAiTurnOfEightSeatsAllocatesAFewThousandTimes) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    std::shared_ptr<BattleState> state = EightSeatChaos(*rules);
    ASSERT_NE(state, nullptr);
    constexpr int32_t Actions = 16;
    int64_t total = 0;
    int64_t most = 0;
    for (int32_t action = 0; action < Actions; ++action) {
        ASSERT_FALSE(state->IsEnded());
        const int64_t before = allocations.load();
        counting = true;
        std::unique_ptr<GameCommand> command = AiPlanner::Plan(state, *rules, AiProfile::Normal(), 0x5EED + action, -1);
        ResolveResult result = BattleResolver::Resolve(state, command.get(), *rules);
        counting = false;
        const int64_t count = allocations.load() - before;
        total += count;
        most = std::max(most, count);
        ASSERT_TRUE(result.Accepted) << action;
        state = result.State;
    }
    std::cout << "allocations of an AI turn: " << total / Actions << " on average, " << most << " at most\n";
    EXPECT_LE(total / Actions, 6000);
    EXPECT_LE(most, 12000);
}

/// A command's type, seat and every field the computer chooses for a shot or a drive.
std::string Describe(const GameCommand& command) {
    std::string text = std::to_string(static_cast<int>(command.Type())) + " seat " + std::to_string(command.Seat);
    if (const auto* fire = dynamic_cast<const FireCommand*>(&command)) {
        text += " " + fire->WeaponId.value_or("-") + " " + std::to_string(fire->Yaw10) + " " +
                std::to_string(fire->Pitch10) + " " + std::to_string(fire->Power);
    } else if (const auto* move = dynamic_cast<const MoveCommand*>(&command)) {
        for (const CellKey& cell : move->Path) {
            text += " " + std::to_string(cell.Q) + "," + std::to_string(cell.R) + "," + std::to_string(cell.Layer);
        }
        text += " " + move->UseItem.value_or("-");
    }
    return text;
}

// A battle plans in a working state it keeps and carries out each command in the memory of a state it replaced:
// turn after turn it gives the commands and states of the planner and the resolver working on fresh copies, while a
// viewer still holds the states of the last two commands and never sees one of them change, and a turn asks the
// heap for at most three quarters of the bytes (seven tenths here).
TEST(PlanAllocationTest, ABattleReusesTheMemoryOfItsStatesAndPlaysTheSameMatch) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<BattleState> start = EightSeatChaos(*rules);
    ASSERT_NE(start, nullptr);
    LocalBattle battle(start, rules);
    std::shared_ptr<BattleState> fresh = start;
    std::deque<std::shared_ptr<BattleState>> viewer;
    std::deque<std::shared_ptr<BattleState>> lingering;
    std::vector<std::pair<std::weak_ptr<BattleState>, std::string>> seen;
    constexpr int32_t Actions = 16;
    int64_t freshBytes = 0;
    int64_t battleBytes = 0;
    for (int32_t action = 0; action < Actions; ++action) {
        ASSERT_FALSE(fresh->IsEnded());
        const uint64_t seed = 0x5EED + static_cast<uint64_t>(action);
        int64_t before = allocatedBytes.load();
        counting = true;
        std::unique_ptr<GameCommand> expected = AiPlanner::Plan(fresh, *rules, AiProfile::Normal(), seed, -1);
        ResolveResult reference = BattleResolver::Resolve(fresh, expected.get(), *rules);
        counting = false;
        freshBytes += allocatedBytes.load() - before;

        before = allocatedBytes.load();
        counting = true;
        std::unique_ptr<GameCommand> command = battle.PlanAi(AiProfile::Normal(), seed, -1);
        ResolveResult result = battle.Submit(*command);
        counting = false;
        battleBytes += allocatedBytes.load() - before;

        ASSERT_TRUE(reference.Accepted) << action;
        ASSERT_TRUE(result.Accepted) << action;
        EXPECT_EQ(Describe(*command), Describe(*expected)) << action;
        ASSERT_EQ(result.Event->StateHash, reference.Event->StateHash) << action;
        EXPECT_EQ(StateHasher::Compute(*battle.State()), *reference.Event->StateHash) << action;
        fresh = reference.State;
        viewer.push_back(battle.State());
        if (viewer.size() > 2) {
            viewer.pop_front();
        }
        // Every third state is looked at longer, so that the oldest state the battle replaced is sometimes still held.
        if (action % 3 == 0) {
            lingering.push_back(battle.State());
        }
        if (lingering.size() > 2) {
            lingering.pop_front();
        }
        seen.emplace_back(battle.State(), *result.Event->StateHash);
    }
    for (const auto& [state, hash] : seen) {
        if (const std::shared_ptr<BattleState> alive = state.lock()) {
            EXPECT_EQ(StateHasher::Compute(*alive), hash) << "a state changed after it was handed out";
        }
    }
    std::cout << "bytes of an AI turn: " << freshBytes / Actions << " on fresh copies, " << battleBytes / Actions
              << " in the battle's own memory\n";
    EXPECT_LT(battleBytes * 4, freshBytes * 3);
}

/// The opening of a duel on the small archipelago, with no weather.
std::shared_ptr<BattleState> SmallDuel(const Ruleset& rules) {
    std::ifstream file("resources/Maps/sky-archipelago-s.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    MapLoadResult loaded = MapValidator::ValidateJson(text.str());
    EXPECT_TRUE(loaded.IsPlayable());
    if (!loaded.IsPlayable()) {
        return nullptr;
    }
    BattleSetup setup = BattleSetup::FreeForAll(2, 0x5EED, 0);
    return BattleFactory::Create(std::shared_ptr<const CompiledMap>(std::move(loaded.Map)), &rules, &setup);
}

// Scores the same candidates on a fresh copy and in `scratch`, which is never reset in between; returns how many the
// rules accepted.
int32_t CompareTrials(const std::shared_ptr<BattleState>& state, const Ruleset& rules,
                      const std::shared_ptr<BattleState>& scratch) {
    const TankState& me = *state->Tank(state->CurrentSeat);
    const std::vector<std::string> specials = AiPlanner::Specials(me, rules, AiProfile::Normal());
    const auto seats = static_cast<int32_t>(state->Tanks.size());
    int32_t scored = 0;
    for (int32_t i = 0; i < 24; ++i) {
        const TankState& target = *state->Tank((state->CurrentSeat + 1 + i % (seats - 1)) % seats);
        const std::string weapon =
            i % 3 == 2 && !specials.empty() ? specials[static_cast<size_t>(i) % specials.size()] : "standard";
        const FireCommand cmd(me.Seat, weapon, (i * 157) % 3600, 100 + (i * 37) % 600, 30 + (i * 13) % 70);
        const ResolveResult fresh = BattleResolver::Resolve(state, &cmd, rules, ResolveOptions::Trial());
        const ResolveResult reused = BattleResolver::Resolve(state, &cmd, rules, ResolveOptions::Trial(), scratch);
        EXPECT_EQ(fresh.Accepted, reused.Accepted) << i;
        if (fresh.Accepted && reused.Accepted) {
            EXPECT_EQ(StateHasher::Compute(*fresh.State), StateHasher::Compute(*reused.State)) << i;
            EXPECT_EQ(fresh.Trajectories.size(), reused.Trajectories.size()) << i;
            ++scored;
        }
        EXPECT_EQ(AiPlanner::Evaluate(state, rules, cmd, me, target),
                  AiPlanner::Evaluate(state, rules, cmd, me, target, scratch))
            << i;
    }
    // The working state, once copied into, is the state a clone gives.
    state->CopyInto(*scratch);
    EXPECT_EQ(StateHasher::Compute(*scratch), StateHasher::Compute(*state->Clone()));
    return scored;
}

// The trials' shared working state gives every candidate the result a fresh copy gives, whatever the trials before
// it left there: at the opening, in the middle of a match under chaos weather, and then in a small battle with no
// weather at all.
TEST(PlanAllocationTest, ATrialInTheReusedStateScoresAsOnAFreshCopy) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    std::shared_ptr<BattleState> state = EightSeatChaos(*rules);
    ASSERT_NE(state, nullptr);
    const auto scratch = std::make_shared<BattleState>();
    EXPECT_GT(CompareTrials(state, *rules, scratch), 0);
    for (int32_t action = 0; action < 12 && !state->IsEnded(); ++action) {
        std::unique_ptr<GameCommand> command = AiPlanner::Plan(state, *rules, AiProfile::Normal(), 0x5EED + action, -1);
        ResolveResult result = BattleResolver::Resolve(state, command.get(), *rules);
        ASSERT_TRUE(result.Accepted) << action;
        state = result.State;
    }
    ASSERT_FALSE(state->IsEnded());
    EXPECT_GT(CompareTrials(state, *rules, scratch), 0);
    const std::shared_ptr<BattleState> duel = SmallDuel(*rules);
    ASSERT_NE(duel, nullptr);
    EXPECT_GT(CompareTrials(duel, *rules, scratch), 0);
}

// A working state that is the given state itself is refused: copying it into itself would empty it.
TEST(PlanAllocationTest, TheGivenStateCannotBeItsOwnWorkingState) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<BattleState> state = SmallDuel(*rules);
    ASSERT_NE(state, nullptr);
    const FireCommand cmd(state->CurrentSeat, "standard", 0, 300, 50);
    const int32_t cells = state->Terrain.Count();
    ASSERT_GT(cells, 0);
    EXPECT_THROW((void)BattleResolver::Resolve(state, &cmd, *rules, ResolveOptions::Trial(), state), std::logic_error);
    EXPECT_EQ(state->Terrain.Count(), cells) << "the state is untouched";
}

}  // namespace
}  // namespace tarvik
