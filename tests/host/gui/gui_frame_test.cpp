/*
 * Checks that a GUI frame with unchanging content makes no allocation on the main thread. A
 * callback draws a broad mix of controls, a few warm-up frames run, and the allocation counter is
 * compared before and after two more.
 */
#include <gtest/gtest.h>

#include "host/gui/gui.h"
#include "host/gui/gui_fixture.h"
#include "host/gui/gui_runner.h"
#include "host/system/allocation_counter.h"

namespace tarvik {
namespace {

using GuiFrameTest = GuiFixture;

TEST_F(GuiFrameTest, ASteadyFrameAllocatesNothing) {
    std::string name = "steady 텍스트";
    std::string secret = "hunter2";
    float volume = 0.5f;
    float scroll = 0;
    GuiStyle wrap = GuiSkin::Default().Label;
    wrap.WordWrap = true;
    // Built outside the callback, so that making the strings does not count as an allocation of
    // the frame.
    const std::string labels[] = {"Play", "<b>Options</b>", "<color=#ffcc00>Quit</color>", "점수 1234"};
    Add(0, [&] {
        for (int i = 0; i < 40; ++i) {
            Gui::Label({10, 20.0f * static_cast<float>(i), 200, 20}, labels[i % 4]);
        }
        Gui::Box({300, 0, 200, 200}, "Panel");
        (void)Gui::Button({300, 210, 100, 30}, "Button");
        volume = Gui::HorizontalSlider({300, 250, 200, 20}, volume, 0, 1);
        Gui::TextField({300, 280, 200, 30}, name, "name", 40);
        Gui::PasswordField({300, 320, 200, 30}, secret, "secret");
        scroll = Gui::BeginScrollView({520, 0, 200, 100}, scroll, 400);
        Gui::Label({0, 0, 180, 400}, "A long paragraph that wraps over several lines in the scroll view.", wrap);
        Gui::EndScrollView();
        Gui::RotateAroundPivot(10, {100, 100});
        Gui::DrawRoundedRect({50, 50, 100, 40}, Color::White(), 6, 2);
    });
    Gui::FocusField("name");
    // The pointer rests on the button and the name field has focus, so both of these states are
    // part of the measurement.
    Pointer = {320, 220};
    // The first frames may still fill caches and grow buffers; counting starts after them.
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    const auto before = AllocationCounter::MainThreadAllocations();
    Frame();
    Frame();
    EXPECT_EQ(AllocationCounter::MainThreadAllocations() - before, 0u);
    EXPECT_EQ(Gui::FocusedField(), "name");
}

}  // namespace
}  // namespace tarvik
