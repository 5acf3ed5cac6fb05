/*
 * Builds, checks and converts the description of a local match. The factories fill a configuration
 * from the saved preferences, and callers then edit its public fields freely, so nothing holds the
 * fields consistent between calls. SetMap brings the counts into the map's range, Validate reports
 * the first problem in words for the player, and CreateSetup turns the result into the set-up of
 * one round. MinPlayers and MaxPlayers are worked out from the current map each time, so they
 * follow a change of map at once.
 */
#include "client/match/match_config.h"

#include <algorithm>
#include <string>
#include <utility>

#include "client/ui/loc/app_text.h"
#include "core/battle/economy/economy_modes.h"
#include "core/battle/setup/battle_setup.h"
#include "core/contracts/errors.h"
#include "core/maps/compiled_map.h"
#include "core/rules/turn_time_options.h"
#include "host/system/preferences.h"

namespace tarvik {

// Read whenever a configuration is built and by SavedTestArsenal, so setting it to false overrules
// a stored preference of 1.
bool MatchConfig::TestArsenalDefault = true;

namespace {

constexpr int MinSeats = 2;
constexpr int TurnSecondsWhenUnset = 30;

}  // namespace

MatchConfig MatchConfig::QuickPractice(std::optional<std::string> slug, std::optional<std::string> label,
                                       std::shared_ptr<const CompiledMap> map) {
    MatchConfig config;
    config.SetMap(std::move(slug), std::move(label), std::move(map));
    // Two seats whatever the map allows: a practice duel.
    config.PlayerCount = 2;
    config.Seats[0] = SeatKind::Human;
    config.Seats[1] = SeatKind::AiNormal;
    // From here on the saved choices replace the member defaults.
    config.TestArsenal = SavedTestArsenal();
    config.TurnSeconds = SavedTurnSeconds();
    config.SpawnMode = SavedSpawnMode();
    config.EconomyMode = SavedEconomyMode();
    return config;
}

MatchConfig MatchConfig::HotSeat(std::optional<std::string> slug, std::optional<std::string> label,
                                 std::shared_ptr<const CompiledMap> map) {
    MatchConfig config = QuickPractice(std::move(slug), std::move(label), std::move(map));
    // Everything else, including the saved choices, comes from QuickPractice.
    config.Seats[1] = SeatKind::Human;
    return config;
}

// The upper bound is applied last, so it wins if a map asks for more players than it has spawns.
// For a range of 3 to 6, a count of 2 becomes 3 and a count of 8 becomes 6.
void MatchConfig::SetMap(std::optional<std::string> slug, std::optional<std::string> label,
                         std::shared_ptr<const CompiledMap> map) {
    MapSlug = std::move(slug);
    MapLabel = std::move(label);
    Map = std::move(map);
    RandomizeMap = false;
    if (PlayerCount < MinPlayers()) {
        PlayerCount = MinPlayers();
    }
    if (PlayerCount > MaxPlayers()) {
        PlayerCount = MaxPlayers();
    }
    // Four teams cannot all be filled by three players, so the set-up falls back to two teams.
    if (Mode == MatchMode::Teams && PlayerCount < TeamCount) {
        TeamCount = 2;
    }
}

void MatchConfig::AlternateTeams() {
    // At least one team, because a remainder by zero is undefined.
    int teams = std::max(1, TeamCount);
    for (int seat = 0; seat < MaxSeats; ++seat) {
        Teams[static_cast<std::size_t>(seat)] = seat % teams;
    }
}

bool MatchConfig::IsAi(int seat) const {
    return seat >= 0 && seat < MaxSeats && Seats[static_cast<std::size_t>(seat)] != SeatKind::Human;
}

AiProfile MatchConfig::AiFor(int seat) const {
    if (seat < 0 || seat >= MaxSeats) {
        return AiProfile::Normal();
    }
    switch (Seats[static_cast<std::size_t>(seat)]) {
        case SeatKind::AiHard:
            return AiProfile::Hard();
        case SeatKind::AiEasy:
            return AiProfile::Easy();
        case SeatKind::Human:
        case SeatKind::AiNormal:
            // Both kinds leave the switch for the normal profile below. With no default label, a
            // compiler can warn when a new SeatKind is not handled here.
            break;
    }
    return AiProfile::Normal();
}

// The checks run from general to specific and stop at the first failure. The map comes first
// because the player range depends on it.
std::optional<std::string> MatchConfig::Validate() const {
    if (Map == nullptr) {
        return AppText::T("app.setup.pick_map");
    }
    if (PlayerCount < MinPlayers() || PlayerCount > MaxPlayers()) {
        return AppText::F("app.setup.player_range", {static_cast<long long>(MinPlayers()), MaxPlayers()});
    }
    if (Mode != MatchMode::Teams) {
        return std::nullopt;
    }
    if (TeamCount != 2 && TeamCount != 4) {
        return AppText::T("app.setup.team_count");
    }
    // Fewer players than teams would always leave a team empty; this gives the clearer message
    // before the search below.
    if (PlayerCount < TeamCount) {
        return AppText::T("app.setup.teams_vs_players");
    }
    // Only seats in play count: with 4 teams and seats 0, 1, 2, 2, 0 in play, team 3 is reported
    // empty even if a later seat names it.
    int seatsInPlay = std::min(PlayerCount, MaxSeats);
    for (int team = 0; team < TeamCount; ++team) {
        bool anySeat = false;
        for (int seat = 0; seat < seatsInPlay; ++seat) {
            anySeat = anySeat || Teams[static_cast<std::size_t>(seat)] == team;
        }
        if (!anySeat) {
            std::string name = AppText::TeamName(team);
            return AppText::F("app.setup.team_empty", {std::string_view(name)});
        }
    }
    return std::nullopt;
}

BattleSetup MatchConfig::CreateSetup(std::uint64_t seed, int firstSeat) const {
    // Guards the remainders below, which are undefined for zero.
    if (PlayerCount <= 0) {
        throw ArgumentError("PlayerCount must be positive, was " + std::to_string(PlayerCount));
    }
    // Euclidean, so that a negative seat still names a seat in play.
    int first = ((firstSeat % PlayerCount) + PlayerCount) % PlayerCount;
    BattleSetup setup;
    if (Mode == MatchMode::Teams) {
        int seatsInPlay = std::min(PlayerCount, MaxSeats);
        std::vector<std::int32_t> teamOf(Teams.begin(), Teams.begin() + seatsInPlay);
        setup = BattleSetup::Teams(std::move(teamOf), seed, first);
    } else {
        setup = BattleSetup::FreeForAll(PlayerCount, seed, first);
    }
    if (IsFormat2()) {
        // An explicit environment replaces the weather choice entirely; other map formats keep the
        // set-up's own environment.
        setup.Environment = EnvOverride.has_value() ? *EnvOverride : EnvironmentConfig::With(Weather, false);
    }
    // The member SpawnMode hides the enum of the same name, hence the qualified tarvik::SpawnMode.
    setup.SpawnMode = RandomizeMap ? tarvik::SpawnMode::MapSpawns : SpawnMode;
    return setup;
}

bool MatchConfig::IsFormat2() const {
    return Map != nullptr && Map->IsFormat2();
}

int MatchConfig::MinPlayers() const {
    return Map != nullptr ? std::max(MinSeats, Map->MinPlayers()) : MinSeats;
}

int MatchConfig::MaxPlayers() const {
    if (Map == nullptr) {
        return MinSeats;
    }
    // The smaller value is taken before the cast, so the spawn count always fits an int.
    int spawns = static_cast<int>(std::min<std::size_t>(Map->Spawns.size(), MaxSeats));
    // A map for 6 players with 4 spawns gives 4; with a single spawn the result is still 2.
    return std::max(MinSeats, std::min({MaxSeats, Map->MaxPlayers(), spawns}));
}

int MatchConfig::HumanCount() const {
    int count = 0;
    int seatsInPlay = std::min(PlayerCount, MaxSeats);
    for (int seat = 0; seat < seatsInPlay; ++seat) {
        count += IsAi(seat) ? 0 : 1;
    }
    return count;
}

std::string MatchConfig::SavedEconomyMode() {
    std::optional<std::string_view> known;
    // Declared outside the block so that a view into it stays valid until the return copies the
    // mode.
    std::string stored;
    if (Preferences::Has(EconomyModePrefKey)) {
        stored = Preferences::GetString(EconomyModePrefKey);
        known = EconomyModes::Parse(std::string_view(stored));
    }
    return std::string(known.value_or(EconomyModes::Payroll));
}

void MatchConfig::SetSavedEconomyMode(std::optional<std::string_view> mode) {
    std::optional<std::string_view> known = EconomyModes::Parse(mode);
    // A mode that Parse does not know is stored as flat, not as the text given.
    Preferences::SetString(EconomyModePrefKey, known.value_or(EconomyModes::Flat));
    Preferences::Flush();
}

SpawnMode MatchConfig::SavedSpawnMode() {
    // Only a stored 0 means map spawns; any other number, or no entry, means random.
    return Preferences::GetInt(SpawnModePrefKey, 1) == 0 ? tarvik::SpawnMode::MapSpawns : tarvik::SpawnMode::Random;
}

void MatchConfig::SetSavedSpawnMode(tarvik::SpawnMode mode) {
    Preferences::SetInt(SpawnModePrefKey, static_cast<int>(mode));
    Preferences::Flush();
}

bool MatchConfig::SavedTestArsenal() {
    return TestArsenalDefault && Preferences::GetInt(TestArsenalPrefKey, 1) == 1;
}

void MatchConfig::SetSavedTestArsenal(bool on) {
    Preferences::SetInt(TestArsenalPrefKey, on ? 1 : 0);
    Preferences::Flush();
}

int MatchConfig::SavedTurnSeconds() {
    int stored = Preferences::GetInt(TurnSecondsPrefKey, TurnSecondsWhenUnset);
    // The check is made on reading, since the setter stores any number: a value the options refuse
    // is replaced by 30.
    return TurnTimeOptions::IsValidLocal(stored) ? stored : TurnSecondsWhenUnset;
}

void MatchConfig::SetSavedTurnSeconds(int seconds) {
    Preferences::SetInt(TurnSecondsPrefKey, seconds);
    Preferences::Flush();
}

}  // namespace tarvik
