/*
 * Checks how the environment damage expected at each spawn is simulated, judged for balance and
 * reported. The tests build a small rock island, put water on one spawn where damage is wanted,
 * and enter at three levels: Run fills raw totals per seat, Analyze returns a result with means,
 * and Check also adds a warning to a report if one is given. The balance verdict and the HP
 * formatting are tested separately with plain numbers.
 */
#include "core/maps/hazard_exposure.h"

#include <gtest/gtest.h>

#include "core/contracts/errors.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_issue.h"
#include "core/rules/ruleset.h"
#include "core/terrain/overlay_cell.h"

namespace tarvik {
namespace {

/// A rock disc of radius 5 on layer 0 with a spawn per seat around its centre, tanks of height 2.
std::shared_ptr<CompiledMap> MakeMap(int32_t spawns) {
    auto map = std::make_shared<CompiledMap>();
    map->SchemaVersion = 2;
    map->Environment = MapEnvironment();
    map->Bounds.Radius = 5;
    map->Bounds.MinLayer = 0;
    map->Bounds.MaxLayer = 10;
    map->Geometry.TankHeightLayers = 2;
    for (int32_t q = -5; q <= 5; ++q) {
        for (int32_t r = -5; r <= 5; ++r) {
            // The loops cover a rhombus larger than the disc: (5, 5), for example, is 10 hexes
            // from the centre and is left out.
            if (HexCoord::Distance(0, 0, q, r) <= 5) {
                map->Terrain.Set({q, r, 0}, TerrainCell("rock", 60));
            }
        }
    }
    // The first six places lie four hexes from the centre and the last six lie two hexes from it.
    // Twelve is therefore the largest spawn count MakeMap can take; more would read past the list.
    const std::vector<HexCoord> places = {{-4, 0}, {4, 0}, {0, -4}, {0, 4}, {-4, 4}, {4, -4},
                                          {-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-2, 2}, {2, -2}};
    for (int32_t seat = 0; seat < spawns; ++seat) {
        const HexCoord at = places[static_cast<size_t>(seat)];
        map->Spawns.push_back(MapSpawn{.Seat = seat, .Support = {at.Q, at.R, 0}, .YawDeg = 0});
    }
    return map;
}

/// Water standing in the tank's cells over the seat's spawn.
void Flood(CompiledMap& map, int32_t seat) {
    const CellKey support = map.Spawns[static_cast<size_t>(seat)].Support;
    // The support is on layer 0 and a tank is two layers high, so its body fills layers 1 and 2.
    for (int32_t layer = 1; layer <= 2; ++layer) {
        map.Overlay.Set({support.Q, support.R, layer}, OverlayCell(OverlayKind::Water, 0, 0));
    }
}

class HazardExposureTest : public ::testing::Test {
protected:
    std::shared_ptr<Ruleset> rules = Ruleset::CreateV2();
};

TEST_F(HazardExposureTest, RefusesAMissingMapOrRulesWithoutEnvironment) {
    EXPECT_THROW((void)HazardExposure::Analyze(nullptr, rules.get(), WeatherMode::Off, 1, 1), ArgumentError);
    // The map has too few spawns for any battle: the ruleset is refused first.
    const auto map = MakeMap(1);
    try {
        (void)HazardExposure::Analyze(map, Ruleset::CreateDefault().get(), WeatherMode::Off, 1, 1);
        FAIL();
    } catch (const ArgumentError& error) {
        // The text tells which check fired, since the unsuitable map would raise the same
        // exception type.
        EXPECT_STREQ(error.what(), "Hazard exposure needs a rules-v2 ruleset");
    }
    EXPECT_THROW((void)HazardExposure::Analyze(map, nullptr, WeatherMode::Off, 1, 1), ArgumentError);
    // With a good ruleset the battle factory refuses the map itself.
    EXPECT_THROW((void)HazardExposure::Analyze(map, rules.get(), WeatherMode::Off, 1, 1), ArgumentError);
}

TEST_F(HazardExposureTest, SeatsSeedsAndPhasesAreClamped) {
    // Zero seeds and -3 phases both rise to 1, and the result reports the counts really used, not
    // those asked for.
    const HazardExposureResult result = HazardExposure::Analyze(MakeMap(3), rules.get(), WeatherMode::Calm, 0, -3);
    EXPECT_EQ(result.Mode, WeatherMode::Calm);
    EXPECT_EQ(result.Seeds, 1);
    EXPECT_EQ(result.Phases, 1);
    ASSERT_EQ(result.Spawns.size(), 3u);
    EXPECT_EQ(result.Spawns[2], CellKey(0, -4, 0));
    EXPECT_EQ(result.MeanDamage.size(), 3u);

    // The map offers twelve spawns, yet the analysis stops at eight seats.
    auto crowded = MakeMap(12);
    crowded->Players = MapPlayers(2, 12);
    EXPECT_EQ(HazardExposure::Analyze(crowded, rules.get(), WeatherMode::Off, 1, 1).Spawns.size(), 8u);
}

TEST_F(HazardExposureTest, QuietIslandIsBalancedAndCheckAddsNothing) {
    MapValidationReport report;
    const HazardExposureResult result = HazardExposure::Check(MakeMap(4), rules.get(), &report, WeatherMode::Off, 2, 3);
    EXPECT_EQ(result.MeanDamage, std::vector<double>(4, 0.0));
    EXPECT_EQ(result.Min, 0.0);
    EXPECT_EQ(result.Max, 0.0);
    // With four equal means the first seat is named as the worst.
    EXPECT_EQ(result.MaxSeat, 0);
    EXPECT_FALSE(result.Imbalanced);
    EXPECT_TRUE(report.Warnings.empty());
    EXPECT_TRUE(report.Errors.empty());
}

TEST_F(HazardExposureTest, AFloodedSpawnIsReported) {
    auto map = MakeMap(3);
    Flood(*map, 1);
    MapValidationReport report;
    const HazardExposureResult result = HazardExposure::Check(map, rules.get(), &report, WeatherMode::Off, 2, 4);
    EXPECT_GT(result.MeanDamage[1], 0.0);
    EXPECT_EQ(result.MeanDamage[0], 0.0);
    EXPECT_EQ(result.MaxSeat, 1);
    EXPECT_EQ(result.Max, result.MeanDamage[1]);
    ASSERT_TRUE(result.Imbalanced) << result.Max;
    ASSERT_EQ(report.Warnings.size(), 1u);
    const MapIssue& warning = report.Warnings[0];
    EXPECT_EQ(warning.Code, "HAZARD_EXPOSURE_IMBALANCE");
    // The warning points at the support cell of the worst spawn, which is seat 1 here.
    EXPECT_EQ(warning.Cell, map->Spawns[1].Support);
    // The maximum goes through Hp, as in the expected message, so the test does not depend on the
    // exact damage the water does.
    EXPECT_EQ(warning.Message, "Expected environment damage per spawn ranges 0.." + HazardExposure::Hp(result.Max) +
                                   " HP over 4 phases (seat 1 worst)");

    // Without a report the result is the same, and nothing is written anywhere.
    const HazardExposureResult again = HazardExposure::Check(map, rules.get(), nullptr, WeatherMode::Off, 2, 4);
    EXPECT_EQ(again.MeanDamage, result.MeanDamage);
}

TEST_F(HazardExposureTest, EachPhaseStartsFromFullHealth) {
    auto map = MakeMap(2);
    Flood(*map, 0);
    // One total per seat, sized before the call because Run writes into it.
    std::vector<int64_t> totals(2, 0);
    HazardExposure::Run(map, *rules, WeatherMode::Off, 2, 77, 1, totals);
    const int64_t onePhase = totals[0];
    ASSERT_GT(onePhase, 0);
    // One phase has to hurt without killing. A death would cap the damage, and the totals could no
    // longer show whether health was restored.
    ASSERT_LT(onePhase, rules->MaxHp);
    // Cleared so that the second total cannot include damage from the first run.
    std::fill(totals.begin(), totals.end(), 0);
    HazardExposure::Run(map, *rules, WeatherMode::Off, 2, 77, 3, totals);
    // If health carried over, damage could stop at MaxHp; exactly three times one phase means that
    // each phase did the same harm to a full tank.
    EXPECT_EQ(totals[0], 3 * onePhase);
    EXPECT_EQ(totals[1], 0);
}

TEST(HazardExposureRulesTest, ImbalanceNeedsAWideGap) {
    struct Case {
        double min;
        double max;
        bool imbalanced;
    };
    // The gap is weighed against the level of damage: 30..44 passes with a gap of 14, while 10..16
    // fails with only 6. Small gaps pass even from zero, as 0..4.9 shows, where a ratio alone
    // would be unbounded.
    const std::vector<Case> cases = {{10, 14, false}, {10, 16, true},  {30, 44, false},
                                     {0, 21, true},   {0, 4.9, false}, {40, 60.5, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(HazardExposure::IsImbalanced(c.min, c.max), c.imbalanced) << c.min << ".." << c.max;
    }
}

TEST(HazardExposureRulesTest, HpHasOneDecimalRoundedToEven) {
    // 0.25 and 0.75 are exact in binary, so they are true ties and go to the even digit: 0.2 and
    // 0.8. A zero decimal is dropped, so 7.04 gives 7, and 99.96 carries over to 100.
    const std::vector<std::pair<double, std::string>> cases = {{12.5, "12.5"}, {3.0, "3"},      {0.0, "0"},
                                                               {0.25, "0.2"},  {0.75, "0.8"},   {7.04, "7"},
                                                               {99.96, "100"}, {1.0 / 3, "0.3"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(HazardExposure::Hp(value), text) << value;
    }
}

}  // namespace
}  // namespace tarvik
