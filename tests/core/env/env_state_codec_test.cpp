/*
 * Pins the text form of EnvState, which Serialize and SerializePublic write, Deserialize reads and
 * AppendHash feeds to the state hash. The text is a row of key=value tokens in a fixed order. A
 * core set is written even for a new state, while later tokens show up only when they hold
 * something. The public form leaves out the tail and rc tokens. Reading applies tokens from left
 * to right to the existing object, so tests start from both fresh and filled states.
 */
#include <gtest/gtest.h>

#include "core/contracts/errors.h"
#include "core/env/state/env_state.h"
#include "core/terrain/map_object.h"

namespace tarvik {
namespace {

// Public text of a new state. The first three sea values are the lowest 32-bit integer until they
// are set. It serves as expected output, as input for reading and as the body of the hash's env
// line.
constexpr const char* NewPublic =
    "mode=0 tg=127 sd=0 bw=0 ph=0 sky=0 left=0 q=0,0,0 qb=-1,-1,-1 wet=0,0 "
    "sea=-2147483648,-2147483648,-2147483648,0,0,0,0 wind=0,-1 ls=0 big=0,0 rain=0 oid=1 src=";

/// The worked example: a random-weather island with a sea, a strike zone, a timed fire, a cloud and a blind seat.
EnvState Example() {
    EnvState env;
    env.Mode = WeatherMode::Random;
    env.BaseWindMax = 12;
    env.PhaseNo = 3;
    env.Sky = Sky::Rain;
    env.SkyPhasesLeft = 1;
    env.Forecast = {Sky::Rain, Sky::Overcast, Sky::Clear};
    env.TailSky = Sky::Overcast;
    env.TailLeft = 2;
    env.WetLevel = 2;
    env.SeaLevel = 2;
    env.SeaBase = 2;
    env.FloodMax = 5;
    env.WindMaxNow = 12;
    env.WeatherCounter = 17;
    env.NextObjectId = 4;
    env.Pending.push_back(std::make_shared<ForecastItem>(ForecastItem{"strikeZone", {1, -2, 3}, 2, 0}));
    env.FireTimes[{0, 0, 5}] = FireTiming(4, 7);
    auto cloud = std::make_shared<LocalWeather>();
    cloud->Id = 3;
    cloud->Kind = "cloud";
    cloud->Center = {2, -1, 4};
    cloud->Radius = 2;
    cloud->PhasesLeft = 3;
    env.Local.push_back(cloud);
    env.NextLocalId = 4;
    env.Status[1]["blind"] = StatusEntry(2, 5);
    return env;
}

TEST(EnvStateCodecTest, NewStateForms) {
    const EnvState env;
    EXPECT_EQ(env.SerializePublic(), NewPublic);
    // The full form differs from the public one by tail=0,0 and rc=0.
    EXPECT_EQ(env.Serialize(),
              "mode=0 tg=127 sd=0 bw=0 ph=0 sky=0 left=0 q=0,0,0 qb=-1,-1,-1 tail=0,0 wet=0,0 "
              "sea=-2147483648,-2147483648,-2147483648,0,0,0,0 wind=0,-1 ls=0 big=0,0 rc=0 rain=0 oid=1 src=");
}

TEST(EnvStateCodecTest, WorkedExample) {
    const EnvState env = Example();
    // Skies are written as numbers, so Rain, Overcast, Clear becomes q=2,1,0. The tokens after
    // src= are there only because the example fills them; the fire at (0, 0, 5) with times 4 and 7
    // gives ft=0:0:5:4:7.
    const std::string hidden =
        "mode=2 tg=127 sd=0 bw=12 ph=3 sky=2 left=1 q=2,1,0 qb=-1,-1,-1 tail=1,2 wet=2,0 "
        "sea=2,2,-2147483648,0,0,5,0 wind=12,-1 ls=0 big=0,0 rc=17 rain=0 oid=4 src= p=strikeZone:1:-2:3:2:0 "
        "ft=0:0:5:4:7 lw=3:cloud:2:-1:4:2:3:-1:-1 lid=4 st=1:blind:2:5";
    EXPECT_EQ(env.Serialize(), hidden);
    std::string expectedPublic = hidden;
    // The erased lengths include the leading space: 9 characters for the tail token and 6 for rc.
    expectedPublic.erase(expectedPublic.find(" tail=1,2"), 9);
    expectedPublic.erase(expectedPublic.find(" rc=17"), 6);
    EXPECT_EQ(env.SerializePublic(), expectedPublic);

    EnvState back;
    back.Deserialize(hidden);
    // Writing the text again and comparing it covers every serialized field at once.
    EXPECT_EQ(back.Serialize(), hidden);
}

TEST(EnvStateCodecTest, LaterGenerationTokensInOrder) {
    EnvState env;
    env.Pending.push_back(std::make_shared<ForecastItem>(ForecastItem{"seaLevel", {}, 0, 3}));
    env.Pending.push_back(std::make_shared<ForecastItem>(ForecastItem{"quake", {0, 1, 2}, 1, 0}));
    env.DisasterBalance = DisasterBalance();
    env.SkyExpiresTurn = 6;
    env.FloodExpiresTurn = 7;
    env.DryStreak = 2;
    env.Erosion[EnvState::ColumnKey(1, -1)] = 3;
    // Added second but written first: under ColumnKey a negative R sorts after a positive one,
    // hence 1:2:5 before 1:-1:3.
    env.Erosion[EnvState::ColumnKey(1, 2)] = 5;
    env.Local.push_back(std::make_shared<LocalWeather>(LocalWeather::Parse("1:fog:0:0:0:1:1:-1:-1:2:5:3")));
    env.Seen[2][0] = CellKey(1, -1, 3);
    env.Status[0]["smoke"] = StatusEntry(1, 2);
    // Statuses of a seat are written by name, so blind comes before smoke. Pending items keep the
    // order in which they were added.
    env.Status[0]["blind"] = StatusEntry(3, 2);
    env.SourcePoured = {4, 0};
    const std::string text = env.Serialize();
    const std::string tail = text.substr(text.find(" src="));
    EXPECT_EQ(tail,
              " src=4,0 p=seaLevel:0:0:0:0:3 p=quake:0:1:2:1:0 bal=3:10:60:200:8:50:4:8:25 skyend=6 floodend=7 "
              "dry=2 ero=1:2:5,1:-1:3 lw=1:fog:0:0:0:1:1:-1:-1:2:5:3 st=0:blind:3:2 st=0:smoke:1:2 gh=2:0:1:-1:3");

    EnvState back;
    back.Deserialize(text);
    EXPECT_EQ(back.Serialize(), text);
}

TEST(EnvStateCodecTest, ReadingKeepsWhatTheTextLacksAndResetsTheRest) {
    EnvState env = Example();
    env.TailSky = Sky::Downpour;
    env.Erosion[5] = 1;
    env.Seen[0][1] = CellKey();
    env.DisasterBalance = DisasterBalance();
    // The public text has no tail or rc, so those two keep their old values. Lists and later
    // tokens that it lacks are cleared instead.
    env.Deserialize(NewPublic);
    EXPECT_EQ(env.TailSky, Sky::Downpour);
    EXPECT_EQ(env.WeatherCounter, 17u);
    EXPECT_TRUE(env.Pending.empty());
    EXPECT_TRUE(env.V3Pristine());
    EXPECT_EQ(env.SkyExpiresTurn, 0);

    EnvState untouched = Example();
    untouched.Deserialize("");
    EXPECT_EQ(untouched.Sky, Sky::Rain);
}

TEST(EnvStateCodecTest, SkippedAndIgnoredPieces) {
    EnvState env;
    // Unknown keys with a number, double spaces and tokens without a key or an equals sign are
    // passed over. Entries of st, gh, ft and ero with too few parts are dropped one by one, so
    // 3:4:5 survives beside 1:2. A surplus part after a forecast item's value is ignored.
    env.Deserialize("x=1  nokey =5 sky=3 st=2:blind:3 gh=1:2:3:4 ft=1:2 ero=1:2,3:4:5 sky=4 p=dryWind:0:0:0:0:1:extra");
    EXPECT_EQ(env.Sky, Sky::Storm);
    EXPECT_TRUE(env.Status.empty());
    EXPECT_TRUE(env.Seen.empty());
    EXPECT_TRUE(env.FireTimes.empty());
    EXPECT_EQ(env.ErosionAt(3, 4), 5);
    ASSERT_EQ(env.Pending.size(), 1u);
    EXPECT_EQ(env.Pending[0]->Value, 1);
}

TEST(EnvStateCodecTest, NumbersOutside32BitsReadAsZero) {
    EnvState env;
    // 4294967296 is 2 to the power of 32 and reads as 0, while the lowest 32-bit value still fits.
    // In a list only the number out of range is zeroed.
    env.Deserialize("bw=4294967296 ph=-2147483648 wind=9999999999,2");
    EXPECT_EQ(env.BaseWindMax, 0);
    EXPECT_EQ(env.PhaseNo, -2147483648);
    EXPECT_EQ(env.WindMaxNow, 0);
    EXPECT_EQ(env.WindBiasDir, 2);
}

TEST(EnvStateCodecTest, UnsignedCountersTakeTheFullSignedRangeOnly) {
    EnvState env;
    env.Deserialize("ls=9223372036854775807 rc=+5");
    EXPECT_EQ(env.LastStrikeSeats, 9223372036854775807u);
    EXPECT_EQ(env.WeatherCounter, 5u);
    // The value is read as a signed 64-bit number although the field is unsigned, so one more than
    // 9223372036854775807 is refused, not wrapped.
    EXPECT_THROW(env.Deserialize("ls=9223372036854775808"), FormatError);
}

TEST(EnvStateCodecTest, BadTextIsAFormatError) {
    // An unknown key still needs a numeric value: x=1 is ignored but x=abc is refused. A status
    // entry with all its parts but a bad number fails, unlike one that is too short. The oversized
    // lid is an error too, where bw would read 0.
    const char* bad[] = {
        "x=abc",
        "mode=",
        "q=1,2",
        "qb=-1",
        "sea=1,2,3,4,5,6",
        "tail=1",
        "wet=1",
        "wind=1",
        "big=0",
        "src=1,,2",
        "p=quake:1:2",
        "lw=1:fog:0:0:0:1:1:-1",
        "lid=99999999999",
        "ft=0:0:x:1:2",
        "st=0:blind:x:1",
        "bal=1:2:3",
        "ls=-1",
        "ls=1,2",
        "rc=",
        "sky=++1",
        // Modes and skies index tables later on: values outside their enumerations are refused.
        "mode=4",
        "mode=-1",
        "sky=9",
        "q=0,9,0",
        "tail=-1,2",
    };
    for (const char* text : bad) {
        EnvState env;
        EXPECT_THROW(env.Deserialize(text), FormatError) << text;
    }
    EnvState env;
    // These are the highest accepted values, one below the refused mode=4 and sky=9.
    EXPECT_NO_THROW(env.Deserialize("mode=3 sky=8 q=8,0,1 tail=8,1"));
    EXPECT_EQ(env.Mode, WeatherMode::Chaos);
}

TEST(EnvStateCodecTest, FailedReadKeepsWhatCameBefore) {
    EnvState env;
    // Tokens take effect as they are read: bw is stored, sky=99 throws, and ph is never reached.
    // Nothing is rolled back, so a caller that catches the error holds a partly read state.
    EXPECT_THROW(env.Deserialize("bw=7 sky=99 ph=3"), FormatError);
    EXPECT_EQ(env.BaseWindMax, 7);
    EXPECT_EQ(env.PhaseNo, 0);
}

TEST(EnvStateCodecTest, HashLines) {
    EnvState env;
    env.Overlay.Set({1, 0, 2}, {OverlayKind::Foliage, 3, 7});
    // The state hasher appends after lines of its own.
    std::string text = "turn 1\n";
    // AppendHash adds to the text and must not clear it. Its env line is the public form, so the
    // hidden tail and counter don't enter the hash.
    env.AppendHash(text);
    std::string expected = "turn 1\nenv ";
    expected += NewPublic;
    expected += "\novl 1,0,2,2,3,7\n";
    EXPECT_EQ(text, expected);

    env.Overlay.Set({0, 5, 1}, OverlayCell::WaterUnit());
    env.Fire.Set({2, 0, 1}, FireCell(3, FireKind::Surface, 1));
    env.Fire.Set({-1, 0, 1}, FireCell(1, FireKind::Material, -1));
    MapObject rod;
    rod.Id = 2;
    rod.Type = "rod";
    rod.Base = {1, -1, 3};
    rod.Height = 2;
    MapObject tree;
    tree.Id = 1;
    tree.Type = "tree.m";
    tree.Base = {0, 0, 4};
    tree.Height = 3;
    tree.Variant = "birch";
    // The rod goes in first but has the higher Id. Objects are written by Id and overlay and fire
    // cells by position, so insertion order can't alter the hash.
    env.Objects.Add(rod);
    env.Objects.Add(tree);
    text.clear();
    env.AppendHash(text);
    // Drops the env line, which was compared above, and keeps the overlay, fire and object lines.
    // The tree's variant doesn't appear in its line.
    const std::string lines = text.substr(text.find('\n') + 1);
    EXPECT_EQ(lines,
              "ovl 0,5,1,1,0,0\novl 1,0,2,2,3,7\nfire -1,0,1,0,1,-1\nfire 2,0,1,1,3,1\n"
              "obj 1 tree.m (0,0,4) 3 ok\nobj 2 rod (1,-1,3) 2 ok\n");
}

}  // namespace
}  // namespace tarvik
