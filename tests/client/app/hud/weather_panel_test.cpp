/*
 * Checks the texts a WeatherPanel builds and how it places labels. The fixture queues hazards in
 * Env.Pending, and Telegraphs turns them, a turn count and a battle-ended flag into one coloured
 * line. Expected strings are mostly built through Loc and Texts at run time, so they follow the
 * language that is set. PlaceLabel remembers earlier placements in its panel, so the order of
 * those calls matters.
 */
#include "client/app/hud/weather_panel.h"

#include <memory>

#include <gtest/gtest.h>

#include "client/services/texts/texts.h"
#include "client/support/loc_fixture.h"
#include "client/ui/loc/loc.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/state/env_state.h"

namespace tarvik {
namespace {

class WeatherPanelTest : public test::LocTest {
protected:
    // The base fixture is set up first, then English is chosen, so each test starts in English and
    // the Korean one switches by itself.
    void SetUp() override {
        LocTest::SetUp();
        Loc::SetLanguage(GameLanguage::En, false);
    }

    // Appends in call order, which lets a test queue hazards in a different order from the one it
    // expects on screen.
    void Pending(std::string_view kind, int value = 0) {
        auto item = std::make_shared<ForecastItem>();
        item->Kind = std::string(kind);
        item->Value = value;
        Env.Pending.push_back(item);
    }

    // Counts matches that do not overlap, since each search resumes behind the last match. The
    // part must not be empty, or the search would never advance.
    [[nodiscard]] static int Count(const std::string& text, std::string_view part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
            ++n;
        }
        return n;
    }

    EnvState Env;
    WeatherPanel Panel;
};

TEST_F(WeatherPanelTest, NoPendingHazardsSaysSo) {
    EXPECT_EQ(Panel.Telegraphs(Env, 3, false), "<color=#9fb3c8>" + Loc::T("ui.a.weather.no_hazards") + "</color>");
}

// The dry wind is queued first yet is the one left out, so priority decides and not arrival: four
// queued, three shown, one counted.
TEST_F(WeatherPanelTest, AtMostThreeItemsInPriorityOrderThenTheRestCounted) {
    Pending(ForecastKinds::DryWind);
    Pending(ForecastKinds::Quake);
    Pending(ForecastKinds::SuddenDeath);
    Pending(ForecastKinds::FloodWarning);
    const std::string text = Panel.Telegraphs(Env, 2, false);
    // Searching backwards from position 0 can only match at the start, so this is a prefix check.
    EXPECT_EQ(text.rfind("<color=#ffb27a>" + Loc::Plural("ui.a.weather.in_turns", 2), 0), 0u) << text;
    const size_t death = text.find(Texts::ForecastName(ForecastKinds::SuddenDeath));
    const size_t quake = text.find(Texts::ForecastName(ForecastKinds::Quake) + Loc::T("ui.a.weather.ring"));
    const size_t flood = text.find(Texts::ForecastName(ForecastKinds::FloodWarning));
    ASSERT_NE(death, std::string::npos) << text;
    ASSERT_NE(quake, std::string::npos) << text;
    ASSERT_NE(flood, std::string::npos) << text;
    EXPECT_LT(death, quake);
    EXPECT_LT(quake, flood);
    EXPECT_EQ(text.find(Texts::ForecastName(ForecastKinds::DryWind)), std::string::npos);
    // Two separators mean three names; the count of the rest is not set off by another one.
    EXPECT_EQ(Count(text, " · "), 2);
    EXPECT_NE(text.find(Loc::F("ui.a.weather.more", 1) + "</color>"), std::string::npos) << text;
}

TEST_F(WeatherPanelTest, KoreanBudgetStopsTheListAtTheFirstItemThatDoesNotFit) {
    Loc::SetLanguage(GameLanguage::Ko, false);
    for (int i = 0; i < 3; ++i) {
        Pending(ForecastKinds::StrikeZone);
    }
    Pending(ForecastKinds::MudslideRisk);
    Pending(ForecastKinds::Ignition);
    Pending(ForecastKinds::GullyRisk);
    const std::string text = Panel.Telegraphs(Env, 1, false);
    // The first item always shows; what no longer fits 40 units is counted instead.
    EXPECT_NE(text.find(Texts::ForecastName(ForecastKinds::StrikeZone)), std::string::npos) << text;
    EXPECT_EQ(text.find(Texts::ForecastName(ForecastKinds::GullyRisk)), std::string::npos) << text;
    // This is the Korean wording of the remaining count, so the check depends on the language set
    // above.
    EXPECT_NE(text.find(" 외 "), std::string::npos) << text;
}

TEST_F(WeatherPanelTest, EndedBattleDropsTheCountdownAndSeaLevelIsSigned) {
    Pending(ForecastKinds::SeaLevel, 7);
    Pending(ForecastKinds::SeaLevel, 9);
    const std::string noSea = Panel.Telegraphs(Env, 4, true);
    // Comparing the whole string also shows that the second sea level item adds neither an entry
    // nor a count, and that no countdown is left.
    EXPECT_EQ(noSea, "<color=#ffb27a>" + Loc::F("ui.a.weather.sea_level", "+0") + "</color>");
    // The sign comes from the first item's value minus the current level: 7 - 8 gives -1, and
    // below 7 - 5 gives +2.
    Env.SeaLevel = 8;
    EXPECT_NE(Panel.Telegraphs(Env, 4, true).find(Loc::F("ui.a.weather.sea_level", "-1")), std::string::npos);
    Env.SeaLevel = 5;
    EXPECT_NE(Panel.Telegraphs(Env, 4, true).find(Loc::F("ui.a.weather.sea_level", "+2")), std::string::npos);
}

TEST_F(WeatherPanelTest, WorldLabelsAndStrikeRisks) {
    EXPECT_EQ(WeatherPanel::WorldLabel("quake"), Loc::T("ui.a.weather.world_quake"));
    EXPECT_FALSE(WeatherPanel::WorldLabel("dryWind").has_value());
    EXPECT_EQ(WeatherPanel::RiskName(5), Loc::T("ui.a.weather.risk_high"));
    EXPECT_EQ(WeatherPanel::RiskName(2), Loc::T("ui.a.weather.risk_medium"));
    EXPECT_EQ(WeatherPanel::RiskName(0), Loc::T("ui.a.weather.risk_low"));
    const std::string& high = Panel.StrikeLabel("Bolt", 9);
    EXPECT_EQ(high, "Bolt · " + Loc::F("ui.a.weather.fire_short", Loc::T("ui.a.weather.risk_high")));
    // Compares addresses, not text: strengths 9 and 3 must hand back the same string object.
    EXPECT_EQ(&Panel.StrikeLabel("Bolt", 3), &high);
    EXPECT_EQ(Panel.StrikeLabel("Bolt", -2),
              "Bolt · " + Loc::F("ui.a.weather.fire_short", Loc::T("ui.a.weather.risk_low")));
}

TEST_F(WeatherPanelTest, CrowdedLabelsStackUpwards) {
    EXPECT_FLOAT_EQ(Panel.PlaceLabel({100.0f, 100.0f}), 100.0f);
    // Only 10 across and 5 down from the first label, so it goes 28 above it: 100 - 28 = 72.
    // Smaller y is higher.
    EXPECT_FLOAT_EQ(Panel.PlaceLabel({110.0f, 105.0f}), 72.0f);
    // Far enough to the side: no lift.
    EXPECT_FLOAT_EQ(Panel.PlaceLabel({400.0f, 100.0f}), 100.0f);
    EXPECT_EQ(Panel.PlacedLabels(), 3);
    // Lifted above the second label onto the first, which was checked before: lifted again, above both.
    WeatherPanel other;
    EXPECT_FLOAT_EQ(other.PlaceLabel({0.0f, 72.0f}), 72.0f);
    EXPECT_FLOAT_EQ(other.PlaceLabel({0.0f, 110.0f}), 110.0f);
    // 105 is clear of 72 but too close to 110, so it moves to 82; that is too close to 72, so it
    // ends at 72 - 28 = 44.
    EXPECT_FLOAT_EQ(other.PlaceLabel({0.0f, 105.0f}), 44.0f);
    // The labels are 300 apart, so none is lifted; the three already placed plus these 40 must
    // stop at the limit.
    for (int i = 0; i < 40; ++i) {
        (void)Panel.PlaceLabel({1000.0f + 300.0f * static_cast<float>(i), 0.0f});
    }
    EXPECT_EQ(Panel.PlacedLabels(), WeatherPanel::MaxLabels);
}

}  // namespace
}  // namespace tarvik
