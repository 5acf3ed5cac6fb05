#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/battle/economy/seat_inventory.h"
#include "core/battle/setup/environment_config.h"
#include "core/battle/setup/spawn_mode.h"
#include "core/battle/setup/spawn_plan.h"
#include "core/battle/state/match_mode.h"
#include "core/rules/disaster_balance.h"

namespace tarvik {

/// A battle before it exists: seats, mode, first seat, seed, inventories, environment, disaster balance and spawn
/// mode. The battle factory turns a map, a ruleset and a set-up into the first battle state and writes
/// SpawnResult back, so it takes the set-up by reference.
class BattleSetup {
public:
    static constexpr int32_t MinPlayers = 2;
    static constexpr int32_t MaxPlayers = 8;

    int32_t PlayerCount = 2;
    MatchMode Mode = MatchMode::FreeForAll;
    /// Team of each seat (teams).
    std::optional<std::vector<int32_t>> TeamOf;
    int32_t FirstSeat = 0;
    uint64_t Seed = 0;
    /// Starting inventory per seat; seats without an entry use the ruleset's loadout.
    std::optional<std::vector<SeatInventory>> Inventories;
    std::optional<EnvironmentConfig> Environment;
    /// Overrides the ruleset's disaster balance.
    std::optional<tarvik::DisasterBalance> DisasterBalance;
    tarvik::SpawnMode SpawnMode = tarvik::SpawnMode::MapSpawns;
    /// The spawn plan the factory used.
    std::optional<SpawnPlan> SpawnResult;

    BattleSetup() = default;

    [[nodiscard]] static BattleSetup FreeForAll(int32_t playerCount, uint64_t seed, int32_t firstSeat);
    /// Player count = teamOf's length. Throws ArgumentError naming "teamOf" for none.
    [[nodiscard]] static BattleSetup Teams(const std::optional<std::vector<int32_t>>& teamOf, uint64_t seed,
                                           int32_t firstSeat);
    /// Seat i in team i mod teamCount (every seat in team 0 for teamCount <= 0), remembering the team count asked
    /// for so that Validate can tell when a team would stay empty.
    [[nodiscard]] static BattleSetup AlternatingTeams(int32_t playerCount, int32_t teamCount, uint64_t seed,
                                                      int32_t firstSeat);

    /// Teams with TeamOf: its largest entry + 1; otherwise PlayerCount.
    [[nodiscard]] int32_t TeamCount() const;
    /// The team count AlternatingTeams was asked for; 0 when not given.
    [[nodiscard]] int32_t RequestedTeams() const { return _requestedTeams; }
    /// The first problem of the set-up on a map with spawnCount spawns, as a text; none when it is sound.
    [[nodiscard]] std::optional<std::string> Validate(int32_t spawnCount) const;

private:
    int32_t _requestedTeams = 0;
};

}  // namespace tarvik
