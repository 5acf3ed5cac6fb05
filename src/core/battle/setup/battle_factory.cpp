/*
 * Builds the first battle state from a map, a ruleset and a set-up. The seed overloads make a
 * two-seat free-for-all and pass it to the set-up overload, which checks its arguments before it
 * allocates the state. It then places the tanks from the spawn plan, records the teams, creates
 * the environment and rolls the wind. The plan is stored in the set-up before the tanks and the
 * environment are made, as both steps are given that set-up.
 */
#include "core/battle/setup/battle_factory.h"

#include <string>

#include "core/battle/economy/seat_inventory.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/setup/spawn_planner.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/turns/turn_flow.h"
#include "core/contracts/errors.h"
#include "core/env/state/env_setup.h"
#include "core/env/state/env_state.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/rules/ruleset_limits.h"

namespace tarvik::BattleFactory {
namespace {

constexpr int32_t TwoSeats = 2;

// Null means that the seat has no entry: with two inventories, seat 2 gets null and PlaceTanks
// falls back to the loadout. The pointer refers into the set-up's own list, so it must not outlive
// it.
const SeatInventory* SetupInventory(const BattleSetup& setup, int32_t seat) {
    if (!setup.Inventories.has_value() || static_cast<size_t>(seat) >= setup.Inventories->size()) {
        return nullptr;
    }
    return &(*setup.Inventories)[static_cast<size_t>(seat)];
}

void PlaceTanks(BattleState& state, const Ruleset& rules, const BattleSetup& setup, const SpawnPlan& plan) {
    const SeatInventory defaultInventory = SeatInventory::FromLoadout(rules);
    // Seats are visited in ascending order and each adds one tank, so on a fresh state a tank's
    // index in Tanks equals its seat.
    for (int32_t seat = 0; seat < setup.PlayerCount; ++seat) {
        const MapSpawn* spawn = plan.ForSeat(seat);
        if (spawn == nullptr) {
            throw ArgumentError("Missing spawn for seat " + std::to_string(seat));
        }
        TankState tank;
        tank.Seat = seat;
        tank.Support = spawn->Support;
        tank.Hp = rules.MaxHp;
        tank.Fuel = rules.StartFuel;
        tank.YawDeg = spawn->YawDeg;
        const SeatInventory* inventory = SetupInventory(setup, seat);
        (inventory != nullptr ? *inventory : defaultInventory).ApplyTo(tank, rules);
        state.Tanks.push_back(std::move(tank));
    }
}

void SetUpTeams(BattleState& state, const BattleSetup& setup) {
    state.Mode = MatchMode::Teams;
    state.TeamOf = std::make_shared<const std::vector<int32_t>>(setup.TeamOf.value_or(std::vector<int32_t>{}));
    // The cursor has one entry per team, -1 except for the team that starts. With teams 0,1,0,1
    // and first seat 1 it becomes -1,1. Clamping at 0 keeps a negative count from turning into a
    // huge size.
    std::vector<int32_t> cursor(static_cast<size_t>(std::max(0, setup.TeamCount())), -1);
    const int32_t firstTeam = state.TeamOfSeat(setup.FirstSeat);
    if (firstTeam >= 0 && static_cast<size_t>(firstTeam) < cursor.size()) {
        cursor[static_cast<size_t>(firstTeam)] = setup.FirstSeat;
    }
    state.TeamCursor = std::move(cursor);
}

}  // namespace

std::shared_ptr<BattleState> Create(const std::shared_ptr<const CompiledMap>& map, const Ruleset* rules,
                                    uint64_t seed) {
    return Create(map, rules, seed, 0);
}

std::shared_ptr<BattleState> Create(const std::shared_ptr<const CompiledMap>& map, const Ruleset* rules, uint64_t seed,
                                    int32_t firstSeat) {
    if (map == nullptr) {
        throw ArgumentError("map is missing");
    }
    // Tested ahead of the set-up's own validation, so a short map gets this message and not the
    // one Validate would give.
    if (map->Spawns.size() < static_cast<size_t>(TwoSeats)) {
        throw ArgumentError("Map needs at least two spawns");
    }
    if (firstSeat != 0 && firstSeat != 1) {
        throw ArgumentError("firstSeat is out of range");
    }
    BattleSetup setup = BattleSetup::FreeForAll(TwoSeats, seed, firstSeat);
    return Create(map, rules, &setup);
}

std::shared_ptr<BattleState> Create(const std::shared_ptr<const CompiledMap>& map, const Ruleset* rules,
                                    BattleSetup* setup) {
    if (map == nullptr) {
        throw ArgumentError("map is missing");
    }
    if (rules == nullptr) {
        throw ArgumentError("rules is missing");
    }
    if (setup == nullptr) {
        throw ArgumentError("setup is missing");
    }
    if (std::optional<std::string> problem = setup->Validate(static_cast<int32_t>(map->Spawns.size()))) {
        throw ArgumentError(*problem);
    }
    RulesetLimits::EnsureValid(rules);
    if (map->IsFormat2() && !rules->HasEnvironment()) {
        throw ArgumentError("MAP_RULESET_MISMATCH: format 2 map needs a ruleset with an environment");
    }

    auto state = std::make_shared<BattleState>();
    state->Map = map;
    // The map is shared as const, so the battle gets its own terrain to work on.
    state->Terrain = map->Terrain.Clone();
    state->RulesetId = rules->RulesetId;
    state->Seed = setup->Seed;
    state->CurrentSeat = setup->FirstSeat;

    setup->SpawnResult = SpawnPlanner::Plan(*map, *rules, *setup);
    PlaceTanks(*state, *rules, *setup, *setup->SpawnResult);
    if (setup->Mode == MatchMode::Teams) {
        SetUpTeams(*state, *setup);
    }
    if (rules->HasEnvironment()) {
        state->Env = std::make_shared<EnvState>(EnvSetup::Create(*map, *rules, *setup));
    }
    // The first wind comes from counter 0 of the battle stream; no turn start runs for the first seat.
    TurnFlow::RollWind(*state, *rules);
    return state;
}

}  // namespace tarvik::BattleFactory
