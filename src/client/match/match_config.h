#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/match/seat_kind.h"
#include "core/ai/ai_profile.h"
#include "core/battle/economy/seat_inventory.h"
#include "core/battle/setup/environment_config.h"
#include "core/battle/setup/spawn_mode.h"
#include "core/battle/state/match_mode.h"
#include "core/env/state/weather_mode.h"

namespace tarvik {

class BattleSetup;
struct CompiledMap;

/// The editable description of a local match before it starts: map, seats, teams, rounds, weather, economy,
/// spawns, turn time and seed. A value: copies share only the map, which is never changed.
struct MatchConfig {
    static constexpr int MaxSeats = 8;
    static constexpr std::string_view EconomyModePrefKey = "Tarvik.EconomyMode";
    static constexpr std::string_view SpawnModePrefKey = "Tarvik.SpawnMode";
    static constexpr std::string_view TestArsenalPrefKey = "Tarvik.TestArsenal";
    static constexpr std::string_view TurnSecondsPrefKey = "Tarvik.TurnSeconds";

    /// Whether the test arsenal is offered at all.
    static bool TestArsenalDefault;

    /// Catalogue slug of the map, or a label ("online", "play-test").
    std::optional<std::string> MapSlug;
    std::optional<std::string> MapLabel;
    std::shared_ptr<const CompiledMap> Map;
    /// Generate a new random island at launch.
    bool RandomizeMap = false;
    /// Day number of a daily challenge; 0 for an ordinary match.
    int ChallengeDay = 0;
    /// Seats in play, 2 to 8.
    int PlayerCount = 2;
    std::array<SeatKind, MaxSeats> Seats{SeatKind::Human,    SeatKind::AiNormal, SeatKind::AiNormal,
                                         SeatKind::AiNormal, SeatKind::AiNormal, SeatKind::AiNormal,
                                         SeatKind::AiNormal, SeatKind::AiNormal};
    MatchMode Mode = MatchMode::FreeForAll;
    /// 2 or 4 in team mode.
    int TeamCount = 2;
    /// Team of each seat; seat i starts in team i mod 2.
    std::array<int, MaxSeats> Teams{0, 1, 0, 1, 0, 1, 0, 1};
    bool FriendlyFire = true;
    /// Rounds of the set; 2 or more makes a set with an economy.
    int Rounds = 1;
    WeatherMode Weather = WeatherMode::Calm;
    /// Prompt to hand the device over between human seats.
    bool PassDevicePrompt = true;
    /// The between-rounds shop runs a per-seat timer.
    bool ShopTimer = false;
    /// "flat" or "payroll".
    std::string EconomyMode = "flat";
    /// Rounds of a set may carry a mutator.
    bool MutatorsEnabled = true;
    /// Turn time in seconds; 0 means no turn clock.
    int TurnSeconds = 0;
    /// Seat that moves first in round 1.
    int FirstSeat = 0;
    tarvik::SpawnMode SpawnMode = tarvik::SpawnMode::Random;
    /// Explicit environment for format-2 maps.
    std::optional<EnvironmentConfig> EnvOverride;
    /// Seed of round 1; later rounds add their index.
    std::optional<std::uint64_t> FixedSeed;
    /// Inventories of round 1 instead of the normal ones.
    std::optional<std::vector<SeatInventory>> StartInventories;
    /// Every seat starts each round with the full test arsenal.
    bool TestArsenal = TestArsenalDefault;

    MatchConfig() = default;

    [[nodiscard]] static MatchConfig QuickPractice(std::optional<std::string> slug, std::optional<std::string> label,
                                                   std::shared_ptr<const CompiledMap> map);
    /// Quick practice with seat 1 played by a second human.
    [[nodiscard]] static MatchConfig HotSeat(std::optional<std::string> slug, std::optional<std::string> label,
                                             std::shared_ptr<const CompiledMap> map);

    /// Sets the map and brings the player count (and, in teams, the team count) within the map's range.
    void SetMap(std::optional<std::string> slug, std::optional<std::string> label,
                std::shared_ptr<const CompiledMap> map);
    /// Team of every seat = seat mod TeamCount.
    void AlternateTeams();

    /// Seat 0 to 7 played by the computer.
    [[nodiscard]] bool IsAi(int seat) const;
    /// How the computer plays the seat: the normal profile for a human seat or a seat outside 0 to 7.
    [[nodiscard]] AiProfile AiFor(int seat) const;
    /// None when the configuration can start, else the localised reason.
    [[nodiscard]] std::optional<std::string> Validate() const;
    /// The battle set-up of one round.
    [[nodiscard]] BattleSetup CreateSetup(std::uint64_t seed, int firstSeat) const;
    [[nodiscard]] MatchConfig Clone() const { return *this; }

    [[nodiscard]] bool IsFormat2() const;
    /// The larger of 2 and the map's minimum.
    [[nodiscard]] int MinPlayers() const;
    /// At least 2 and at most 8, the map's maximum and its spawn count.
    [[nodiscard]] int MaxPlayers() const;
    /// Seats in play that a person plays.
    [[nodiscard]] int HumanCount() const;

    // The player's choices for quick matches, kept in the preferences; each setter saves at once.
    [[nodiscard]] static std::string SavedEconomyMode();
    static void SetSavedEconomyMode(std::optional<std::string_view> mode);
    [[nodiscard]] static tarvik::SpawnMode SavedSpawnMode();
    static void SetSavedSpawnMode(tarvik::SpawnMode mode);
    [[nodiscard]] static bool SavedTestArsenal();
    static void SetSavedTestArsenal(bool on);
    [[nodiscard]] static int SavedTurnSeconds();
    static void SetSavedTurnSeconds(int seconds);
};

}  // namespace tarvik
