#include "client/app/hud/hud_panels.h"

#include <gtest/gtest.h>

#include "client/app/hud/wind_indicator.h"
#include "core/battle/turns/turn_flow.h"
#include "core/contracts/action_resolved.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

struct BarCase {
    float Width;
    bool Compact;
    bool Environment;
    Rect Expected;
};

TEST(HudPanelsTest, TopBarCentresOrSqueezesBetweenTheWeatherPanelAndTheSeatList) {
    const BarCase cases[] = {
        {1280.0f, false, true, {490.0f, 8.0f, 300.0f, 56.0f}},
        // left 66 + 256 + 6 = 328, right 684: the centred 300 fits.
        {960.0f, true, true, {330.0f, 8.0f, 300.0f, 56.0f}},
        // left 288, right 604: 316 clamps to 300 and the bar moves right of its centre to 290.
        {880.0f, true, true, {290.0f, 8.0f, 300.0f, 56.0f}},
        // Without weather the bar only keeps right of the pause button.
        {880.0f, true, false, {290.0f, 8.0f, 300.0f, 56.0f}},
        // Narrow: the bar fills the gap between the two panels.
        {700.0f, true, true, {222.0f, 8.0f, 202.0f, 56.0f}},
        // Narrower than the bar's least width: it keeps 150 and starts at the weather panel's edge.
        {600.0f, true, true, {222.0f, 8.0f, 150.0f, 56.0f}},
    };
    for (const BarCase& c : cases) {
        EXPECT_EQ(HudPanels::TopBarBounds(c.Width, c.Compact, c.Environment), c.Expected) << c.Width;
    }
}

TEST(HudPanelsTest, WindArrowsTurnWithTheCamera) {
    EXPECT_EQ(HudPanels::ArrowIndex(0, 0, 45.0f), 0);
    EXPECT_EQ(HudPanels::ArrowIndex(0, 5, 0.0f), 0);
    EXPECT_EQ(HudPanels::ArrowIndex(5, 0, 0.0f), 2);
    EXPECT_EQ(HudPanels::ArrowIndex(5, 0, 90.0f), 0);
    EXPECT_EQ(HudPanels::ArrowIndex(0, -5, 0.0f), 4);
    EXPECT_EQ(HudPanels::ArrowIndex(-5, 0, 0.0f), 6);
    // Within 22.5 degrees of the camera's heading is still straight up, past it the next arrow.
    EXPECT_EQ(HudPanels::ArrowIndex(5, 0, 70.0f), 0);
    EXPECT_EQ(HudPanels::ArrowIndex(5, 0, 67.0f), 1);
    EXPECT_EQ(HudPanels::ArrowIndex(5, 0, -300.0f), 1);
    EXPECT_EQ(HudPanels::ArrowIndex(-5, -5, 0.0f), 5);
}

class HudPanelsBattleTest : public test::HudTest {};

TEST_F(HudPanelsBattleTest, WindTextNamesTheArrowAndTheRoundedStrength) {
    EXPECT_EQ(HudPanels::WindText(3, 4, 0.0f), "↗ 5");
    EXPECT_EQ(HudPanels::WindText(1, 1, 0.0f), "↗ 1");
    EXPECT_EQ(HudPanels::WindText(0, 0, 0.0f), Loc::T("hud.wind_none"));
}

TEST_F(HudPanelsBattleTest, TurnLineCapsTheTurnAtTheLimitAndFollowsTheLanguage) {
    StartBattle();
    HudPanels::ResetCaches();
    BattleState& state = *Controller->State();
    const int limit = TurnFlow::TurnLimit(state, Controller->Rules());
    state.TurnNo = limit + 1;
    const std::string& line = HudPanels::TurnText(*Controller, state);
    EXPECT_EQ(line, Loc::F("ui.b.hud.turn_line", limit, limit, Controller->SeatName(0)));

    Loc::SetLanguage(GameLanguage::Ko, false);
    EXPECT_EQ(HudPanels::TurnText(*Controller, state),
              Loc::F("ui.b.hud.turn_line", limit, limit, Controller->SeatName(0)));

    // The seat named like oneself reads as one's own turn.
    Controller->SeatNames.at(0) = Loc::T("chat.ui.me");
    state.TurnNo = 2;
    EXPECT_EQ(HudPanels::TurnText(*Controller, state), Loc::F("ui.b.hud.turn_line_me", 2, limit));

    state.Phase = std::string(PhaseNames::Ended);
    EXPECT_EQ(HudPanels::TurnText(*Controller, state), Loc::T("hud.match_over"));
}

// A change of language renames the seats in the controller's next update, after the line may have been made again
// in the new language with the old names: within the same turn, seat and language, the line follows the new name.
TEST_F(HudPanelsBattleTest, TheLineFollowsTheSeatsNameWithinATurn) {
    StartBattle();
    BattleState& state = *Controller->State();
    const int limit = TurnFlow::TurnLimit(state, Controller->Rules());
    Controller->SeatNames.at(0) = "Me";
    Loc::SetLanguage(GameLanguage::Ko, false);
    EXPECT_EQ(HudPanels::TurnText(*Controller, state), Loc::F("ui.b.hud.turn_line", state.TurnNo, limit, "Me"));
    Controller->SeatNames.at(0) = Loc::T("chat.ui.me");
    EXPECT_EQ(HudPanels::TurnText(*Controller, state), Loc::F("ui.b.hud.turn_line_me", state.TurnNo, limit));
    Controller->SeatNames.at(0) = "Renamed";
    EXPECT_NE(HudPanels::TurnText(*Controller, state).find("Renamed"), std::string::npos);
    HudPanels::ResetCaches();
    EXPECT_NE(HudPanels::TurnText(*Controller, state).find("Renamed"), std::string::npos);
}

}  // namespace
}  // namespace tarvik
