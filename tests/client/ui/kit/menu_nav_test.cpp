/*
 * Runs menu navigation through real GUI frames: keys are handled before the GUI, then the controls
 * are declared between Begin and End. Navigation learns the number of controls and their enabled
 * state from that drawing, so tests draw a frame after changing the rows and before moving the
 * focus. One fixture draws a column of buttons, the other a stepper above a button. The tests read
 * back the focus, the presses, the summed steps and the drawn focus frame.
 */
#include <gtest/gtest.h>

#include "client/ui/kit/kit_fixture.h"
#include "client/ui/kit/menu_nav.h"
#include "host/gui/gui_draw_list.h"

namespace tarvik {
namespace {

class MenuNavTest : public test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        BeforeGui = [this] {
            Nav.HandleKeys();
            // Cleared once per frame, not in the draw callback: that callback runs for every GUI
            // pass, and a later pass would wipe a press reported by an earlier one.
            Pressed.assign(static_cast<size_t>(Count), false);
        };
        Draw([this] {
            Nav.Begin();
            for (int i = 0; i < Count; ++i) {
                Gui::SetEnabled(!AllDisabled && Disabled != i);
                if (Nav.Button(Row(i), "row", *UiSkin::Styles().Button)) {
                    Pressed[static_cast<size_t>(i)] = true;
                }
            }
            Gui::SetEnabled(true);
            Nav.End();
        });
        // One frame up front lets Nav see its three rows before a test sets the focus.
        Frame();
    }
    static Rect Row(int i) { return Rect{10, 10 + 40.0f * static_cast<float>(i), 200, 30}; }
    // Uses two frames so that the key is up again and the next Press of the same key counts as
    // new.
    void Press(Key key) {
        Frame({}, {key});
        Frame({}, {}, {key});
    }

    MenuNav Nav;
    int Count = 3;
    int Disabled = -1;
    bool AllDisabled = false;
    std::vector<bool> Pressed;
};

TEST_F(MenuNavTest, FocusWrapsAndSkipsDisabledControls) {
    Nav.SetFocus(2);
    Press(Key::Down);
    EXPECT_EQ(Nav.Focus(), 0);
    Press(Key::Up);
    EXPECT_EQ(Nav.Focus(), 2);
    Disabled = 1;
    // Nav needs this frame to learn that row 1 is disabled; S then goes from 0 straight to 2.
    Frame();
    Nav.SetFocus(0);
    Press(Key::S);
    EXPECT_EQ(Nav.Focus(), 2);
}

// Quick taps between two frames each move the focus, arrows and letters alike; a held key moves it once.
TEST_F(MenuNavTest, EveryQuickTapBetweenTwoFramesMovesTheFocus) {
    Count = 5;
    Frame();
    Nav.SetFocus(0);
    Taps(Key::Down, 2);
    Taps(Key::S, 1);
    Frame();
    // Two taps of Down and one of S add up: 0 + 2 + 1 = 3. Up, held over the next three frames,
    // takes only one step back to 2.
    EXPECT_EQ(Nav.Focus(), 3);
    Frame({}, {Key::Up});
    Frame();
    Frame();
    EXPECT_EQ(Nav.Focus(), 2);
    Frame({}, {}, {Key::Up});
}

TEST_F(MenuNavTest, AllDisabledLeavesTheFocusAndShrinkingClampsIt) {
    Count = 5;
    Frame();
    Nav.SetFocus(4);
    Count = 2;
    Frame();
    // Focus 4 no longer exists among two rows, so it falls to the last one, 1.
    EXPECT_EQ(Nav.Focus(), 1);
    AllDisabled = true;
    Frame();
    Press(Key::Down);
    EXPECT_EQ(Nav.Focus(), 1);
    Press(Key::Up);
    EXPECT_EQ(Nav.Focus(), 1);
    // A navigator that has drawn no controls must survive a move: the focus stays at 0, though it
    // is now shown.
    MenuNav empty;
    empty.Move(1);
    EXPECT_TRUE(empty.ShowFocus());
    EXPECT_EQ(empty.Focus(), 0);
}

TEST_F(MenuNavTest, EnterActivatesOnlyTheFocusedButtonInThatFrame) {
    Nav.SetFocus(1);
    Frame({}, {Key::Return});
    EXPECT_EQ(Pressed, (std::vector<bool>{false, true, false}));
    Frame({}, {}, {Key::Return});
    EXPECT_EQ(Pressed, (std::vector<bool>{false, false, false}));
    // An activation nobody takes does not survive the frame.
    Count = 0;
    Frame({}, {Key::Space});
    Count = 3;
    Frame({}, {}, {Key::Space});
    EXPECT_EQ(Pressed, (std::vector<bool>{false, false, false}));
}

TEST_F(MenuNavTest, AClickMovesTheFocusWithoutShowingIt) {
    // Row 2 starts at y = 10 + 2 * 40 = 90, so y 95 is five pixels inside it.
    Click({20, 10 + 80 + 5});
    EXPECT_EQ(Nav.Focus(), 2);
    EXPECT_TRUE(Pressed[2]);
    EXPECT_FALSE(Nav.ShowFocus());
}

TEST_F(MenuNavTest, GrowsItsFlagsPastThirtyTwoControls) {
    Count = 40;
    Disabled = 35;
    Frame();
    Frame();
    EXPECT_FALSE(Nav.Enabled(35));
    EXPECT_TRUE(Nav.Enabled(36));
    Nav.SetFocus(34);
    Press(Key::Down);
    // From 34 the focus skips the disabled 35 and lands on 36, so flags beyond the first 32 are
    // really consulted.
    EXPECT_EQ(Nav.Focus(), 36);
}

class StepperTest : public test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        BeforeGui = [this] { Nav.HandleKeys(); };
        Draw([this] {
            Nav.Begin();
            // Adds the signed result of every pass, so a step reported in two passes of one frame
            // would show up as a double count.
            Steps += Nav.Stepper(Rect{10, 10, 300, 40}, "value", *UiSkin::Styles().Center);
            (void)Nav.Button(Rect{10, 60, 300, 40}, "next", *UiSkin::Styles().Button);
            Nav.End();
        });
        Frame();
    }
    MenuNav Nav;
    int Steps = 0;
};

TEST_F(StepperTest, ArrowsStepOrMoveTheFocus) {
    Frame({}, {Key::Right});
    EXPECT_EQ(Steps, 1);
    EXPECT_EQ(Nav.Focus(), 0);
    Frame({}, {Key::Return}, {Key::Right});
    // Return steps forward like Right, and Left takes one off again. With LeftRightMoves set,
    // Right moves the focus to the button and leaves the value alone.
    EXPECT_EQ(Steps, 2);
    Frame({}, {Key::Left}, {Key::Return});
    EXPECT_EQ(Steps, 1);
    Nav.LeftRightMoves = true;
    Frame({}, {Key::Right}, {Key::Left});
    EXPECT_EQ(Steps, 1);
    EXPECT_EQ(Nav.Focus(), 1);
}

TEST_F(StepperTest, EveryQuickTapOfAnArrowIsAStep) {
    Taps(Key::Right, 3);
    Frame();
    EXPECT_EQ(Steps, 3);
    Taps(Key::Left, 1);
    Taps(Key::D, 1);
    Taps(Key::A, 1);
    Frame();
    // From 3, Left takes one off, D adds one and A takes one off: 3 - 1 + 1 - 1 = 2.
    EXPECT_EQ(Steps, 2);
}

// Whether the last repaint drew a quad spanning these rows.
bool DrewBar(float top, float bottom) {
    const auto vertices = GuiRunner::DrawList().Vertices();
    // Each quad is four consecutive vertices in any corner order, so its top and bottom are found
    // as the minimum and maximum Y. The match is exact and ignores X.
    for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
        float lo = vertices[i].Y;
        float hi = vertices[i].Y;
        for (size_t k = 1; k < 4; ++k) {
            lo = std::min(lo, vertices[i + k].Y);
            hi = std::max(hi, vertices[i + k].Y);
        }
        if (lo == top && hi == bottom) {
            return true;
        }
    }
    return false;
}

TEST_F(StepperTest, FrameThicknessFollowsTheScale) {
    // Twice the 1280 by 720 reference gives scale 2. The rectangles are given in pixels and do not
    // scale, so the button stays at y 60 and only the frame's thickness changes.
    ScreenSize = {2560, 1440};
    Frame({}, {Key::Down});
    ASSERT_FLOAT_EQ(UiSkin::Scale(), 2.0f);
    EXPECT_TRUE(DrewBar(55, 60));  // 2.5 x 2 pixels above the focused button at y 60
    ScreenSize = {1280, 720};
    Frame({}, {}, {Key::Down});
    ASSERT_FLOAT_EQ(UiSkin::Scale(), 1.0f);
    EXPECT_TRUE(DrewBar(57.5f, 60));
    ScreenSize = {640, 432};  // 0.6, held at the smallest scale of 0.75: the frame stays 2 pixels
    Frame();
    // 2.5 * 0.75 = 1.875, which is raised to the minimum of 2, so the bar starts at 58.
    EXPECT_TRUE(DrewBar(58, 60));
}

}  // namespace
}  // namespace tarvik
