/*
 * Pins down how an EnvState answers questions about itself, copies itself and resets itself, and
 * how weather names and LocalWeather records turn into text and back. The state tests start from a
 * default EnvState, change its fields directly, then read a predicate, the serialized text or the
 * fields again. No fixture is shared, so the tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/contracts/errors.h"
#include "core/env/state/env_name_tables.h"
#include "core/env/state/env_state.h"
#include "core/maps/map_environment.h"
#include "core/maps/map_water.h"

namespace tarvik {
namespace {

// Settles which fields count as a trace of play. Toggles, phase number, forecast and sky expiry
// may leave their defaults and the state still counts as pristine.
TEST(EnvStateTest, PristineOnlyUntilSomethingHappens) {
    struct Case {
        const char* Name;
        std::function<void(EnvState&)> Change;
        bool Pristine;
    };
    // Some values look harmless but count: a wind bias of 0 is a set value, a DisasterBalance
    // counts by being present even with default contents, and a SeaBase counts although HasSea
    // stays false without a level.
    const Case cases[] = {
        {"untouched", [](EnvState&) {}, true},
        {"toggles off", [](EnvState& e) { e.Toggles = EnvToggles::None; }, true},
        {"phase number", [](EnvState& e) { e.PhaseNo = 5; }, true},
        {"forecast sky", [](EnvState& e) { e.Forecast[1] = Sky::Storm; }, true},
        {"expiry turns", [](EnvState& e) { e.SkyExpiresTurn = 4; }, true},
        {"wet ground", [](EnvState& e) { e.WetLevel = 1; }, false},
        {"pending item", [](EnvState& e) { e.Pending.push_back(std::make_shared<ForecastItem>()); }, false},
        {"local weather", [](EnvState& e) { e.Local.push_back(std::make_shared<LocalWeather>()); }, false},
        {"sea base only", [](EnvState& e) { e.SeaBase = 2; }, false},
        {"wind below base", [](EnvState& e) { e.BaseWindMax = 10; }, false},
        {"wind bias", [](EnvState& e) { e.WindBiasDir = 0; }, false},
        {"status", [](EnvState& e) { e.Status[1]["blind"] = StatusEntry(2, 1); }, false},
        {"disaster balance", [](EnvState& e) { e.DisasterBalance = DisasterBalance(); }, false},
        {"foliage",
         [](EnvState& e) {
             e.Overlay.Set({0, 0, 1}, {OverlayKind::Foliage, 3, 0});
         },
         false},
        {"next local id", [](EnvState& e) { e.NextLocalId = 2; }, false},
    };
    for (const Case& c : cases) {
        // A new state per case keeps one change from deciding the result of the next.
        EnvState env;
        c.Change(env);
        EXPECT_EQ(env.IsPristine(), c.Pristine) << c.Name;
    }
}

TEST(EnvStateTest, SeaBaseWithoutLevelHasNoSea) {
    EnvState env;
    env.SeaBase = 3;
    EXPECT_FALSE(env.HasSea());
    env.SeaLevel = 3;
    EXPECT_TRUE(env.HasSea());
}

// On asks whether all bits of the mask are set, so with Rain alone the mask Rain | Flood fails.
// The empty mask asks for nothing and is therefore on even when no toggle is set.
TEST(EnvStateTest, TogglesNeedEveryBit) {
    EnvState env;
    env.Toggles = EnvToggles::Rain;
    EXPECT_TRUE(env.On(EnvToggles::Rain));
    EXPECT_FALSE(env.On(EnvToggles::Rain | EnvToggles::Flood));
    env.Toggles = EnvToggles::None;
    EXPECT_TRUE(env.On(EnvToggles::None));
}

TEST(EnvStateTest, ColumnKeysRoundTripAndSortPositiveRowsFirst) {
    const int64_t key = EnvState::ColumnKey(-1, -2);
    EXPECT_EQ(EnvState::ColumnQ(key), -1);
    EXPECT_EQ(EnvState::ColumnR(key), -2);
    EnvState env;
    // The insertion order differs from the expected one, so the loop below shows that the order
    // comes from the keys.
    env.Erosion[EnvState::ColumnKey(0, -1)] = 1;
    env.Erosion[EnvState::ColumnKey(0, 5)] = 2;
    env.Erosion[EnvState::ColumnKey(0, -3)] = 3;
    env.Erosion[EnvState::ColumnKey(-1, 7)] = 4;
    std::vector<std::pair<int32_t, int32_t>> order;
    for (const auto& [column, amount] : env.Erosion) {
        order.emplace_back(EnvState::ColumnQ(column), EnvState::ColumnR(column));
    }
    // Q sorts first as a signed number, then R as if it were unsigned 32-bit: 5 comes before -3,
    // which reads as 4294967293, and -3 before -1, which reads as 4294967295. A different key
    // layout would change the order in which Erosion is walked.
    const std::vector<std::pair<int32_t, int32_t>> expected{{-1, 7}, {0, 5}, {0, -3}, {0, -1}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(env.ErosionAt(0, 5), 2);
    // A column without an entry reads as zero erosion.
    EXPECT_EQ(env.ErosionAt(3, 3), 0);
}

// Pending and Local hold pointers, so copying just the vectors would leave both states writing to
// the same items; Clone has to copy the items as well. The test edits the copy in every container
// it filled and then expects the first values in the original.
TEST(EnvStateTest, CloneOwnsWhatRulesChangeAndSharesTheMapParts) {
    EnvState env;
    env.MapEnv = std::make_shared<const MapEnvironment>();
    env.Sources = std::make_shared<const std::vector<MapWaterSource>>(1);
    env.Pending.push_back(std::make_shared<ForecastItem>(ForecastItem{"quake", {1, 2, 3}, 2, 0}));
    auto cloud = std::make_shared<LocalWeather>();
    cloud->Kind = "cloud";
    env.Local.push_back(cloud);
    env.Status[0]["smoke"] = StatusEntry(2, 1);
    env.Seen[1][0] = CellKey(1, 1, 1);
    env.FireTimes[{0, 0, 1}] = FireTiming(1, 4);
    env.DisasterBalance = DisasterBalance();
    env.SourcePoured = {3};
    env.Overlay.Set({0, 0, 2}, OverlayCell::WaterUnit());
    env.Fire.Set({0, 0, 1}, FireCell(2, FireKind::Material, 0));
    MapObject tree;
    tree.Id = 1;
    tree.Type = "tree.s";
    env.Objects.Add(tree);

    EnvState copy = env.Clone();
    // Compared before the edits, to show that the copy starts out with the same content.
    EXPECT_EQ(copy.Serialize(), env.Serialize());
    copy.Pending[0]->Radius = 9;
    copy.Local[0]->Radius = 9;
    copy.Status[0]["smoke"].Turns = 9;
    copy.Seen[1][0] = CellKey(9, 9, 9);
    copy.FireTimes.clear();
    copy.DisasterBalance->MinTurns = 5;
    copy.SourcePoured[0] = 9;
    copy.Overlay.Remove({0, 0, 2});
    copy.Fire.Remove({0, 0, 1});
    copy.Objects.Get(1)->State = "felled";

    EXPECT_EQ(env.Pending[0]->Radius, 2);
    EXPECT_EQ(env.Local[0]->Radius, 0);
    EXPECT_EQ(env.Status[0]["smoke"].Turns, 2);
    EXPECT_EQ(env.Seen[1][0], CellKey(1, 1, 1));
    EXPECT_EQ(env.FireTimes.size(), 1u);
    EXPECT_EQ(env.DisasterBalance->MinTurns, 3);
    EXPECT_EQ(env.SourcePoured[0], 3);
    EXPECT_EQ(env.Overlay.Count(), 1);
    EXPECT_EQ(env.Fire.Count(), 1);
    EXPECT_EQ(env.Objects.Get(1)->State, "ok");
    // Comparing shared pointers compares addresses, so these checks prove sharing and not just
    // equal content. Both point to const data, which neither state can change through them.
    EXPECT_EQ(copy.MapEnv, env.MapEnv);
    EXPECT_EQ(copy.Sources, env.Sources);
}

// V3Pristine does not look at WetLevel: it answers true after the reset although WetLevel is still
// 2.
TEST(EnvStateTest, ResetLeavesTheOlderPartAlone) {
    EnvState env;
    env.WetLevel = 2;
    env.DryStreak = 3;
    env.NextLocalId = 4;
    env.FloodExpiresTurn = 6;
    env.Erosion[1] = 1;
    env.ResetV3();
    EXPECT_TRUE(env.V3Pristine());
    // Read directly, so the reset of this field is proved whether or not V3Pristine looks at it.
    EXPECT_EQ(env.FloodExpiresTurn, 0);
    EXPECT_EQ(env.WetLevel, 2);
}

// Numbers outside a table fall back to a default name: sky 8 is the last one known, so 9 and -1
// both give "clear". Names are matched with their case. An unknown toggle name gives None, for
// which EnvState::On answers true, so callers must tell None apart first.
TEST(EnvNamesTest, TablesAndLookups) {
    EXPECT_EQ(EnvNames::SkyName(8), "fog");
    EXPECT_EQ(EnvNames::SkyName(9), "clear");
    EXPECT_EQ(EnvNames::SkyName(-1), "clear");
    EXPECT_EQ(EnvNames::ModeName(3), "chaos");
    EXPECT_EQ(EnvNames::ModeName(4), "off");
    EXPECT_EQ(EnvNames::ParseMode("chaos"), WeatherMode::Chaos);
    EXPECT_EQ(EnvNames::ParseMode("Chaos"), std::nullopt);
    EXPECT_EQ(EnvNames::Toggle("quake"), EnvToggles::Quake);
    EXPECT_EQ(EnvNames::Toggle("Rain"), EnvToggles::None);
}

// The text has nine fields, and three turn fields follow only when ExpiresTurn is set. A
// StartedTurn of 7 without an expiry is therefore lost on the way through the text and reads back
// as 0.
TEST(LocalWeatherTest, TextKeepsTheTurnFieldsOnlyWithAnExpiry) {
    LocalWeather cloud;
    cloud.Id = 3;
    cloud.Kind = "cloud";
    cloud.Center = {2, -1, 4};
    cloud.Radius = 2;
    cloud.PhasesLeft = 3;
    cloud.StartedTurn = 7;
    EXPECT_EQ(cloud.ToString(), "3:cloud:2:-1:4:2:3:-1:-1");
    EXPECT_EQ(LocalWeather::Parse(cloud.ToString()).StartedTurn, 0);

    // The tenth field is StartedTurn; turn fields that the text leaves out read as 0.
    const LocalWeather ten = LocalWeather::Parse("1:fog:0:0:0:1:1:-1:-1:5");
    EXPECT_EQ(ten.StartedTurn, 5);
    EXPECT_EQ(ten.ExpiresTurn, 0);
    EXPECT_EQ(ten.LastTriggeredTurn, 0);

    cloud.ExpiresTurn = 9;
    cloud.LastTriggeredTurn = 8;
    // With an expiry the text has twelve fields, and a thirteenth is ignored.
    const LocalWeather back = LocalWeather::Parse(cloud.ToString() + ":99");
    EXPECT_EQ(back.ToString(), cloud.ToString());

    // Nine fields are the minimum, so eight are refused, as is a letter where a number belongs.
    EXPECT_THROW((void)LocalWeather::Parse("1:fog:0:0:0:1:1:-1"), FormatError);
    EXPECT_THROW((void)LocalWeather::Parse("1:fog:0:0:x:1:1:-1:-1"), FormatError);
}

// The layer of 50 plays no part. In axial coordinates (1, -1) is one step from the centre, within
// the radius, while (1, 1) is two steps away.
TEST(LocalWeatherTest, CoversByColumnDistanceOnly) {
    LocalWeather fog;
    fog.Center = {0, 0, 50};
    fog.Radius = 1;
    EXPECT_TRUE(fog.Covers(1, -1));
    EXPECT_FALSE(fog.Covers(1, 1));
}

TEST(ForecastItemTest, KindsWithACentre) {
    EXPECT_TRUE(ForecastKinds::HasCenter("mudslideRisk"));
    EXPECT_FALSE(ForecastKinds::HasCenter("seaLevel"));
    EXPECT_FALSE(ForecastKinds::HasCenter(std::nullopt));
    EXPECT_TRUE(LocalWeatherKinds::IsKnown("dirtcloud"));
    EXPECT_FALSE(LocalWeatherKinds::IsKnown("Fog"));
}

}  // namespace
}  // namespace tarvik
