/*
 * Checks what the status display derives from a battle's environment state: the number of entries
 * per seat, exposure, badge texts and the cause given for hidden wind. The fixture starts a battle
 * and makes sure an environment exists, and the tests then put status entries straight into a
 * seat's table. The functions are static and read the state passed to them, so no frame is drawn.
 */
#include "client/app/hud/status_hud.h"

#include <gtest/gtest.h>

#include "client/services/texts/catalog_texts.h"
#include "core/env/state/env_state.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

class StatusHudTest : public test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        StatusHud::ResetForTests();
        StartBattle();
        State = Controller->State().get();
        // The tests write through Env without checking it, so a battle that starts without one
        // gets an empty one here.
        if (State->Env == nullptr) {
            State->Env = std::make_shared<EnvState>();
        }
    }

    BattleState* State = nullptr;
};

TEST_F(StatusHudTest, EveryStatusEntryCountsKnownOrNot) {
    EXPECT_EQ(StatusHud::Count(State, &Controller->Rules(), 0), 0);
    State->Env->Status[0].emplace("jam", StatusEntry(2, 1));
    State->Env->Status[0].emplace("smoke", StatusEntry(1, 1));
    // An id made up for the test still counts, giving 3. Seat 1 stays at 0, as entries belong to
    // one seat.
    State->Env->Status[0].emplace("mystery", StatusEntry(1, 1));
    EXPECT_EQ(StatusHud::Count(State, &Controller->Rules(), 0), 3);
    EXPECT_EQ(StatusHud::Count(State, &Controller->Rules(), 1), 0);
    // No state: nothing but exposure, which needs a state.
    EXPECT_EQ(StatusHud::Count(nullptr, &Controller->Rules(), 0), 0);
}

TEST_F(StatusHudTest, ExposureIsZeroOutsideTheSeatTable) {
    // A seat beyond either end of the table gives 0 instead of being used as an index.
    EXPECT_EQ(StatusHud::Exposure(State, &Controller->Rules(), 16), 0);
    EXPECT_EQ(StatusHud::Exposure(State, &Controller->Rules(), -1), 0);
}

TEST_F(StatusHudTest, BadgeTextsAreTheDarkBoldGlyphs) {
    EXPECT_EQ(StatusHud::BadgeText(0), "<color=#101418><b>" + CatalogTextsV3::StatusGlyph("blind") + "</b></color>");
    EXPECT_EQ(StatusHud::HazardText(1), "<color=#101418><b>" + CatalogTextsV3::StatusGlyph("drown") + "</b></color>");
}

TEST_F(StatusHudTest, HiddenWindNamesTheCause) {
    // With no jam entry on the seat, blindness is named as the cause. The text must also start
    // with the general wind-hidden wording.
    const std::string blind = StatusHud::HiddenWind(*State, 0);
    EXPECT_NE(blind.find(Loc::T("status.blind.name")), std::string::npos);
    EXPECT_EQ(blind.rfind(Loc::T("ui.b.hud.wind_hidden"), 0), 0u);
    // Adding the entry changes the cause named for the same seat, and the status name follows the
    // language after the switch below.
    State->Env->Status[0].emplace("jam", StatusEntry(2, 1));
    EXPECT_NE(StatusHud::HiddenWind(*State, 0).find(Loc::T("status.jam.name")), std::string::npos);
    Loc::SetLanguage(GameLanguage::Ko, false);
    EXPECT_NE(StatusHud::HiddenWind(*State, 0).find(Loc::T("status.jam.name")), std::string::npos);
}

}  // namespace
}  // namespace tarvik
