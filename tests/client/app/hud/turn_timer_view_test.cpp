/*
 * Checks the turn timer's colours, rounding, position and texts through static functions, without
 * a battle or a frame. The colour depends only on the seconds left, while the texts are cached per
 * second and must be renewed when the language changes. That is why only the text test needs the
 * localisation fixture.
 */
#include "client/app/hud/turn_timer_view.h"

#include <gtest/gtest.h>

#include "client/support/loc_fixture.h"
#include "client/ui/loc/loc.h"

namespace tarvik {
namespace {

// Moves each channel, alpha included, towards 1 by the pulse: 0 leaves the colour as it is and 1
// gives opaque white.
Color Toward(Color c, float pulse) {
    return {c.R + (1.0f - c.R) * pulse, c.G + (1.0f - c.G) * pulse, c.B + (1.0f - c.B) * pulse,
            c.A + (1.0f - c.A) * pulse};
}

void ExpectColour(Color actual, Color expected, float secondsLeft) {
    EXPECT_FLOAT_EQ(actual.R, expected.R) << secondsLeft;
    EXPECT_FLOAT_EQ(actual.G, expected.G) << secondsLeft;
    EXPECT_FLOAT_EQ(actual.B, expected.B) << secondsLeft;
    EXPECT_FLOAT_EQ(actual.A, expected.A) << secondsLeft;
}

TEST(TurnTimerViewTest, ColourWarmsInTheLastTenSecondsAndPulsesInTheLastFive) {
    // The pulse follows the squared fraction of the current second in eighths of 0.7. At 3.5 this
    // is 2 / 8 × 0.7 = 0.175; at 4.01 the square rounds to 0 eighths and leaves the plain warning
    // colour. 5.5 has the same fraction as 3.5 but does not pulse, being above five.
    const struct {
        float Left;
        Color Expected;
    } cases[] = {
        {30.0f, TurnTimerView::Normal},
        {10.01f, TurnTimerView::Normal},
        {10.0f, TurnTimerView::Warn},
        {5.5f, TurnTimerView::Warn},
        // 0.99² × 8 = 7.84 rounds to 8: the full 0.7 pulse right after the tick.
        {4.99f, Toward(TurnTimerView::Warn, 0.7f)},
        // 0.5² × 8 = 2 exactly.
        {3.5f, Toward(TurnTimerView::Warn, 0.175f)},
        {4.01f, TurnTimerView::Warn},
        {0.0f, TurnTimerView::Warn},
    };
    for (const auto& c : cases) {
        ExpectColour(TurnTimerView::TimerColor(c.Left), c.Expected, c.Left);
    }
}

TEST(TurnTimerViewTest, ShownSecondsRoundUpWithinTheCache) {
    // Values are held between 0 and 99, and a started second counts as whole, so 4.2 shows 5 while
    // 4.0 stays 4.
    EXPECT_EQ(TurnTimerView::ShownSeconds(150.0f), 99);
    EXPECT_EQ(TurnTimerView::ShownSeconds(-3.0f), 0);
    EXPECT_EQ(TurnTimerView::ShownSeconds(4.2f), 5);
    EXPECT_EQ(TurnTimerView::ShownSeconds(4.0f), 4);
    // The box ends 18 short of the right edge (1280 - 1062 - 200) and 156 above the bottom (720 -
    // 522 - 42).
    EXPECT_EQ(TurnTimerView::Bounds(1280.0f, 720.0f), (Rect{1062.0f, 522.0f, 200.0f, 42.0f}));
}

class TurnTimerTextTest : public test::LocTest {};

TEST_F(TurnTimerTextTest, SettingNamesAndCachedTextsFollowTheLanguage) {
    Loc::SetLanguage(GameLanguage::En, false);
    EXPECT_EQ(TurnTimerView::Label(0), Loc::T("ui.a.timer.off"));
    EXPECT_EQ(TurnTimerView::Label(-5), Loc::T("ui.a.timer.off"));
    EXPECT_EQ(TurnTimerView::Label(30), Loc::F("ui.a.timer.seconds", 30));
    const std::string& text = TurnTimerView::Text(12);
    EXPECT_EQ(text, Loc::F("ui.a.timer.left", 12));
    // Comparing addresses proves that the second call returns the stored string; equal contents
    // alone would not.
    EXPECT_EQ(&TurnTimerView::Text(12), &text);
    EXPECT_EQ(TurnTimerView::CompactText(150), Loc::F("ui.a.timer.seconds", 99));
    Loc::SetLanguage(GameLanguage::Ko, false);
    EXPECT_EQ(TurnTimerView::Text(12), Loc::F("ui.a.timer.left", 12));
}

}  // namespace
}  // namespace tarvik
