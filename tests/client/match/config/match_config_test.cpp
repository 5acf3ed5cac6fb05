/*
 * Checks how a match configuration bounds its players and teams by the chosen map, says why a
 * match is not ready, keeps choices in Preferences and turns into a BattleSetup. SetMap leads the
 * flow: it sets the range that Validate tests, and the map also decides whether CreateSetup fills
 * in an environment. The saved choices are state shared through static MatchConfig calls, and the
 * presets copy them, so a value must be stored before the configuration that relies on it is
 * built.
 */
#include "client/match/match_config.h"

#include <string>

#include "client/support/app_test_fixture.h"
#include "core/battle/setup/battle_setup.h"

namespace tarvik {
namespace {

class MatchConfigTest : public test::AppTest {};

// The upper bound is the smallest of the declared maximum, the spawn count and eight, and neither
// bound goes below two: 2..8 with 6 spawns gives 2..6, and 1..1 gives 2..2.
TEST_F(MatchConfigTest, PlayerRangeFollowsTheMapItsSpawnsAndTheSeatLimit) {
    struct Case {
        int Min, Max, Spawns;
        int ExpectMin, ExpectMax;
    };
    const Case cases[] = {
        {2, 8, 6, 2, 6},                      // fewer spawns than declared
        {2, 12, 12, 2, 8},                    // more than eight seats declared
        {1, 1, 4, 2, 2},                      // fewer than two declared
        {3, 4, 4, 3, 4},   {-1, 0, 5, 2, 5},  // no players section: the spawns decide
    };
    for (const Case& c : cases) {
        MatchConfig config;
        config.SetMap("m", "M", MapWith(c.Min, c.Max, c.Spawns));
        EXPECT_EQ(config.MinPlayers(), c.ExpectMin) << c.Min << ".." << c.Max << " spawns " << c.Spawns;
        EXPECT_EQ(config.MaxPlayers(), c.ExpectMax) << c.Min << ".." << c.Max << " spawns " << c.Spawns;
    }
    MatchConfig none;
    EXPECT_EQ(none.MinPlayers(), 2);
    EXPECT_EQ(none.MaxPlayers(), 2);
    EXPECT_FALSE(none.IsFormat2());
}

TEST_F(MatchConfigTest, SetMapBringsPlayersAndTeamsIntoTheMapsRange) {
    MatchConfig config;
    config.Mode = MatchMode::Teams;
    config.TeamCount = 4;
    config.PlayerCount = 4;
    config.RandomizeMap = true;
    // SetMap clamps the counts chosen earlier: a map for 2..2 pulls four players and four teams
    // down to two.
    config.SetMap("duel", "Duel", MapWith(2, 2, 2));
    EXPECT_EQ(config.PlayerCount, 2);
    EXPECT_EQ(config.TeamCount, 2);
    EXPECT_FALSE(config.RandomizeMap);

    config.PlayerCount = 1;
    // The clamp works upwards too: one player becomes three, the new map's minimum.
    config.SetMap("big", "Big", MapWith(3, 8, 8));
    EXPECT_EQ(config.PlayerCount, 3);
}

TEST_F(MatchConfigTest, ValidateNamesTheFirstProblem) {
    // Two keys get templates and the others come back unchanged, so the checks show both which
    // message was picked and what was filled into it.
    AppText::SetLookup([](std::string_view key) {
        if (key == "app.setup.player_range") {
            return std::string("between {0} and {1}");
        }
        if (key == "app.setup.team_empty") {
            return std::string("{0} is empty");
        }
        return std::string(key);
    });
    AppText::SetTeamNames([](int team) { return "Team#" + std::to_string(team); });

    // Validate stops at the first problem, so the steps below mend one and set up the next;
    // nullopt means that none was found.
    MatchConfig config;
    EXPECT_EQ(config.Validate(), "app.setup.pick_map");

    config.SetMap("m", "M", MapWith(2, 4, 4));
    EXPECT_EQ(config.Validate(), std::nullopt);
    config.PlayerCount = 5;
    EXPECT_EQ(config.Validate(), "between 2 and 4");

    config.PlayerCount = 4;
    config.Mode = MatchMode::Teams;
    // The team count is checked before its fit to the players: three teams are refused for four
    // players, whereas four teams pass that check and fail on having just three players.
    config.TeamCount = 3;
    EXPECT_EQ(config.Validate(), "app.setup.team_count");

    config.TeamCount = 4;
    config.PlayerCount = 3;
    EXPECT_EQ(config.Validate(), "app.setup.teams_vs_players");

    config.PlayerCount = 4;
    // Seats 0 to 3 fill teams 0 and 1, so teams 2 and 3 are both empty and the lower one is named.
    config.Teams = {0, 0, 1, 1, 2, 3, 0, 0};  // seats 4 and 5 are out of play
    EXPECT_EQ(config.Validate(), "Team#2 is empty");

    // Deals the teams out as seat modulo TeamCount over all eight entries, even those beyond
    // PlayerCount.
    config.AlternateTeams();
    EXPECT_EQ(config.Teams, (std::array<int, 8>{0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(config.Validate(), std::nullopt);
}

TEST_F(MatchConfigTest, SavedSettingsReadBackWithTheirRules) {
    // These are the defaults, so the reads must stay ahead of the writes below.
    EXPECT_EQ(MatchConfig::SavedEconomyMode(), "payroll");
    EXPECT_EQ(MatchConfig::SavedSpawnMode(), SpawnMode::Random);
    EXPECT_TRUE(MatchConfig::SavedTestArsenal());
    EXPECT_EQ(MatchConfig::SavedTurnSeconds(), 30);

    // An unknown word depends on the direction: read from storage it gives payroll, but the setter
    // stores it as flat.
    Preferences::SetString(MatchConfig::EconomyModePrefKey, "bonus");
    EXPECT_EQ(MatchConfig::SavedEconomyMode(), "payroll");
    MatchConfig::SetSavedEconomyMode("bonus");
    EXPECT_EQ(Preferences::GetString(MatchConfig::EconomyModePrefKey), "flat");
    MatchConfig::SetSavedEconomyMode("payroll");

    // Pairs of stored and read seconds. Zero is kept as a value of its own, while 25 and -15 fall
    // back to the default of 30.
    const std::pair<int, int> turnTimes[] = {{25, 30}, {0, 0}, {45, 45}, {90, 90}, {-15, 30}};
    for (auto [stored, read] : turnTimes) {
        Preferences::SetInt(MatchConfig::TurnSecondsPrefKey, stored);
        EXPECT_EQ(MatchConfig::SavedTurnSeconds(), read) << stored;
    }

    Preferences::SetInt(MatchConfig::SpawnModePrefKey, 7);
    EXPECT_EQ(MatchConfig::SavedSpawnMode(), SpawnMode::Random);
    // These three values differ from the defaults, so after Reload a lost write cannot pass for a
    // saved one.
    MatchConfig::SetSavedSpawnMode(SpawnMode::MapSpawns);
    MatchConfig::SetSavedTestArsenal(false);
    MatchConfig::SetSavedTurnSeconds(60);

    // Every setter saved at once: the values survive a fresh read of the file.
    Preferences::Reload();
    EXPECT_EQ(MatchConfig::SavedEconomyMode(), "payroll");
    EXPECT_EQ(MatchConfig::SavedSpawnMode(), SpawnMode::MapSpawns);
    EXPECT_FALSE(MatchConfig::SavedTestArsenal());
    EXPECT_EQ(MatchConfig::SavedTurnSeconds(), 60);
}

TEST_F(MatchConfigTest, TestArsenalIsNeverOfferedWhenItsDefaultIsOff) {
    MatchConfig::SetSavedTestArsenal(true);
    // The static default is a gate over the saved value, which stays true underneath and shows
    // again once the gate reopens. Being static, it outlives the configurations here and has to be
    // put back.
    MatchConfig::TestArsenalDefault = false;
    EXPECT_FALSE(MatchConfig::SavedTestArsenal());
    EXPECT_FALSE(MatchConfig().TestArsenal);
    MatchConfig::TestArsenalDefault = true;
    EXPECT_TRUE(MatchConfig::SavedTestArsenal());
}

TEST_F(MatchConfigTest, PresetsPlayADuelWithTheSavedChoices) {
    MatchConfig::SetSavedTurnSeconds(45);
    MatchConfig::SetSavedSpawnMode(SpawnMode::MapSpawns);
    MatchConfig::SetSavedEconomyMode("payroll");
    MatchConfig::SetSavedTestArsenal(false);
    // The map asks for at least three players, yet the practice preset keeps its two.
    auto map = MapWith(3, 6, 6);

    MatchConfig practice = MatchConfig::QuickPractice("m", "M", map);
    EXPECT_EQ(practice.PlayerCount, 2);
    EXPECT_EQ(practice.Seats[0], SeatKind::Human);
    EXPECT_EQ(practice.Seats[1], SeatKind::AiNormal);
    EXPECT_EQ(practice.TurnSeconds, 45);
    EXPECT_EQ(practice.SpawnMode, SpawnMode::MapSpawns);
    EXPECT_EQ(practice.EconomyMode, "payroll");
    EXPECT_FALSE(practice.TestArsenal);
    EXPECT_EQ(practice.HumanCount(), 1);
    EXPECT_TRUE(practice.IsAi(1));
    EXPECT_FALSE(practice.IsAi(8));

    MatchConfig hotSeat = MatchConfig::HotSeat("m", "M", map);
    EXPECT_EQ(hotSeat.Seats[1], SeatKind::Human);
    EXPECT_EQ(hotSeat.HumanCount(), 2);
}

TEST_F(MatchConfigTest, EachComputerSeatPlaysWithItsKindsProfile) {
    MatchConfig config;
    config.Seats[1] = SeatKind::AiEasy;
    config.Seats[2] = SeatKind::AiHard;
    // AiFor gives a profile for whatever index it gets: human seats and the out-of-range -1 and 8
    // fall back to Normal.
    EXPECT_EQ(config.AiFor(0).Name, AiProfile::Normal().Name);  // a human seat
    EXPECT_EQ(config.AiFor(1).Name, AiProfile::Easy().Name);
    EXPECT_EQ(config.AiFor(2).Name, AiProfile::Hard().Name);
    EXPECT_EQ(config.AiFor(3).Name, AiProfile::Normal().Name);
    EXPECT_EQ(config.AiFor(-1).Name, AiProfile::Normal().Name);
    EXPECT_EQ(config.AiFor(8).Name, AiProfile::Normal().Name);
    // Guards the comparisons above, which would prove little if the profiles shared a name.
    EXPECT_NE(AiProfile::Easy().Name, AiProfile::Hard().Name);
}

TEST_F(MatchConfigTest, CloneOwnsItsSeatAndTeamArrays) {
    MatchConfig original;
    original.SetMap("m", "M", MapWith(2, 4, 4));
    MatchConfig copy = original.Clone();
    copy.Seats[0] = SeatKind::AiHard;
    copy.Teams[1] = 3;
    EXPECT_EQ(original.Seats[0], SeatKind::Human);
    EXPECT_EQ(original.Teams[1], 1);
    EXPECT_EQ(copy.Map, original.Map);
}

TEST_F(MatchConfigTest, CreateSetupCarriesSeatsTeamsEnvironmentAndSpawns) {
    MatchConfig config;
    config.SetMap("wild", "Wild", MapWith(2, 4, 4, 2));
    config.PlayerCount = 4;
    config.Weather = WeatherMode::Chaos;

    // The second argument is taken modulo PlayerCount: 4 with four players gives first seat 0, and
    // 6 further down gives 2.
    BattleSetup setup = config.CreateSetup(77, 4);
    EXPECT_EQ(setup.FirstSeat, 0);
    EXPECT_EQ(setup.PlayerCount, 4);
    EXPECT_EQ(setup.Seed, 77u);
    EXPECT_EQ(setup.Mode, MatchMode::FreeForAll);
    ASSERT_TRUE(setup.Environment.has_value());
    EXPECT_EQ(setup.Environment->Mode, WeatherMode::Chaos);
    EXPECT_FALSE(setup.Environment->SuddenDeathFlood);
    EXPECT_EQ(setup.SpawnMode, SpawnMode::Random);

    config.Mode = MatchMode::Teams;
    // TeamOf takes the first four entries, one for each seat in play. EnvOverride wins over
    // Weather, still Chaos from above, and RandomizeMap switches the spawn mode to MapSpawns.
    config.Teams = {1, 0, 1, 0, 1, 1, 1, 1};
    config.EnvOverride = EnvironmentConfig::With(WeatherMode::Off, true);
    config.RandomizeMap = true;
    setup = config.CreateSetup(5, 6);
    EXPECT_EQ(setup.FirstSeat, 2);
    EXPECT_EQ(setup.Mode, MatchMode::Teams);
    EXPECT_EQ(setup.TeamOf, (std::vector<std::int32_t>{1, 0, 1, 0}));
    EXPECT_EQ(setup.Environment->Mode, WeatherMode::Off);
    EXPECT_TRUE(setup.Environment->SuddenDeathFlood);
    EXPECT_EQ(setup.SpawnMode, SpawnMode::MapSpawns);

    // EnvOverride is still set, but this map takes no environment, so the override cannot add one.
    config.SetMap("classic", "Classic", MapWith(2, 4, 4, 1));
    EXPECT_FALSE(config.CreateSetup(5, 0).Environment.has_value());
}

}  // namespace
}  // namespace tarvik
