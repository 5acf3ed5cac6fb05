/*
 * Checks how a playtest payload in JSON turns into a match configuration. Parse accepts or refuses
 * the envelope as a whole, and ToConfig then reads the setup leniently against a given map,
 * clamping numbers and falling back to defaults where a value does not fit. Most tests go through
 * the fixture's Config, which runs both steps on a setup fragment. The last test covers the launch
 * options, which offer no playtest here.
 */
#include "client/match/maps/playtest_payload_reader.h"

#include <string>

#include "client/match/maps/game_launch_options.h"
#include "client/support/app_test_fixture.h"
#include "core/json/mini_json.h"

namespace tarvik {
namespace {

class PlaytestPayloadTest : public test::AppTest {
protected:
    // Wraps a setup fragment in an otherwise complete payload. The fragment must be a JSON object,
    // since Parse refuses other setups and the result is dereferenced. Schema picks the map
    // format, which decides whether an environment is read.
    MatchConfig Config(const std::string& setup, int schema = 2) {
        std::string text = R"({"payloadVersion": 1, "mapJson": "{}", "setup": )" + setup + "}";
        std::optional<PlaytestPayloadReader::Payload> payload = PlaytestPayloadReader::Parse(text);
        EXPECT_TRUE(payload.has_value()) << text;
        return PlaytestPayloadReader::ToConfig(*payload, MapWith(2, 8, 8, schema), "play-test");
    }
};

TEST_F(PlaytestPayloadTest, OnlyACompletePayloadOfVersionOneIsRead) {
    // In order: no text, malformed JSON, a root that is not an object, another version, no
    // version, an empty map and a setup that is not an object.
    const char* refused[] = {
        "",
        "{not json",
        "[1, 2]",
        R"({"payloadVersion": 2, "mapJson": "{}", "setup": {}})",
        R"({"mapJson": "{}", "setup": {}})",
        R"({"payloadVersion": 1, "mapJson": "", "setup": {}})",
        R"({"payloadVersion": 1, "mapJson": "{}", "setup": 3})",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(PlaytestPayloadReader::Parse(text).has_value()) << text;
    }
    auto payload = PlaytestPayloadReader::Parse(R"({"payloadVersion": 1, "mapJson": "{}", "mapSlug": "isle",
                                                    "setup": {"players": 3}})");
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(payload->MapJson, "{}");
    EXPECT_EQ(payload->MapSlug, "isle");
    MatchConfig config = PlaytestPayloadReader::ToConfig(*payload, MapWith(2, 8, 8), "Label");
    EXPECT_EQ(config.MapSlug, "isle");
    EXPECT_EQ(config.MapLabel, "Label");
}

TEST_F(PlaytestPayloadTest, SetupNumbersAreClampedAndTheSeedKeepsItsLowBits) {
    MatchConfig defaults = Config("{}");
    // The payload names no mapSlug, and the slug comes out as the text that Config passes for the
    // label.
    EXPECT_EQ(defaults.MapSlug, "play-test");
    EXPECT_EQ(defaults.PlayerCount, 2);
    EXPECT_EQ(defaults.FirstSeat, 0);
    EXPECT_EQ(defaults.FixedSeed, 20261203u);
    EXPECT_FALSE(defaults.PassDevicePrompt);
    EXPECT_EQ(defaults.SpawnMode, SpawnMode::MapSpawns);
    EXPECT_EQ(defaults.Mode, MatchMode::FreeForAll);

    // Twelve players are cut to 8, and seat 9 to 7, the last of eight counted from 0. The seed is
    // 2^32 + 1, whose low 32 bits are 1; the -1 below wraps to 2^32 - 1.
    MatchConfig clamped = Config(R"({"players": 12, "firstSeat": 9, "seed": 4294967297})");
    EXPECT_EQ(clamped.PlayerCount, 8);
    EXPECT_EQ(clamped.FirstSeat, 7);
    EXPECT_EQ(clamped.FixedSeed, 1u);
    EXPECT_EQ(Config(R"({"players": 1, "firstSeat": -3, "seed": -1})").FixedSeed, 4294967295u);
}

TEST_F(PlaytestPayloadTest, TeamsAndSeatsAreRead) {
    MatchConfig three = Config(R"({"players": 3, "mode": "teams", "teamOf": [0, 1, 3]})");
    EXPECT_EQ(three.Mode, MatchMode::Teams);
    // The count is the highest team index plus one, so teams 0, 1 and 3 make four although team 2
    // is empty.
    EXPECT_EQ(three.TeamCount, 4);
    EXPECT_EQ((std::array<int, 3>{three.Teams[0], three.Teams[1], three.Teams[2]}), (std::array<int, 3>{0, 1, 3}));

    // Team 5 is cut to 3 and -2 raised to 0, while the text entry counts as 0. The fourth entry
    // has no player among the three.
    MatchConfig odd = Config(R"({"players": 3, "mode": "teams", "teamOf": [5, -2, "x", 1]})");
    EXPECT_EQ((std::array<int, 3>{odd.Teams[0], odd.Teams[1], odd.Teams[2]}), (std::array<int, 3>{3, 0, 0}));
    EXPECT_EQ(Config(R"({"mode": "teams", "teamOf": [1, 0]})").TeamCount, 2);
    EXPECT_EQ(Config(R"({"mode": "ffa", "teamOf": [1, 0]})").Mode, MatchMode::FreeForAll);

    // Seats not listed as human get the AI profile, even seat 7, which lies beyond the default two
    // players. Seat 9 and the text entry are passed over, and 3.0 counts as seat 3.
    MatchConfig seats = Config(R"({"aiProfile": "hard", "humanSeats": [0, 9, "x", 3.0]})");
    EXPECT_EQ(seats.Seats[0], SeatKind::Human);
    EXPECT_EQ(seats.Seats[1], SeatKind::AiHard);
    EXPECT_EQ(seats.Seats[3], SeatKind::Human);
    EXPECT_EQ(seats.Seats[7], SeatKind::AiHard);
    EXPECT_EQ(Config(R"({"aiProfile": "easy"})").Seats[0], SeatKind::AiEasy);
    // An unknown profile name falls back to normal.
    EXPECT_EQ(Config(R"({"aiProfile": "brutal"})").Seats[0], SeatKind::AiNormal);
}

TEST_F(PlaytestPayloadTest, TheEnvironmentIsReadForFormatTwoMapsOnly) {
    MatchConfig wild = Config(R"({"environment": {"weather": "chaos", "disabledHazards": ["rain", "fog", 4, "hail"],
                                                   "suddenDeathFlood": true}})");
    ASSERT_TRUE(wild.EnvOverride.has_value());
    EXPECT_EQ(wild.EnvOverride->Mode, WeatherMode::Chaos);
    EXPECT_EQ(wild.EnvOverride->Toggles, static_cast<EnvToggles>(62));
    EXPECT_TRUE(wild.EnvOverride->SuddenDeathFlood);

    MatchConfig loose =
        Config(R"({"environment": {"weather": "stormy", "disabledHazards": [], "suddenDeathFlood": 1}})");
    ASSERT_TRUE(loose.EnvOverride.has_value());
    // An unknown weather name and an empty hazard list leave their overrides unset, and the number
    // 1 does not count as true.
    EXPECT_FALSE(loose.EnvOverride->Mode.has_value());
    EXPECT_FALSE(loose.EnvOverride->Toggles.has_value());
    EXPECT_FALSE(loose.EnvOverride->SuddenDeathFlood);

    // The map format decides alone: a format 2 map gets an override even without an environment
    // block, and a format 1 map gets none even with one.
    EXPECT_TRUE(Config("{}").EnvOverride.has_value());
    EXPECT_FALSE(Config(R"({"environment": {"weather": "chaos"}})", 1).EnvOverride.has_value());
}

TEST_F(PlaytestPayloadTest, ThisBuildHasNoPlaytestToOffer) {
    // Both outputs start with values other than the expected ones, so the checks show that a
    // refusal resets them.
    std::string mapJson = "left over";
    BattleMode mode = BattleMode::VsAi;
    EXPECT_FALSE(GameLaunchOptions::TryGetPlaytest(mapJson, mode));
    EXPECT_TRUE(mapJson.empty());
    EXPECT_EQ(mode, BattleMode::HotSeat);
}

}  // namespace
}  // namespace tarvik
