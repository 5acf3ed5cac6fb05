#pragma once

#include <functional>
#include <vector>

#include "client/support/loc_fixture.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/kit/web_page_bridge.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/gui/gui_runner.h"
#include "host/input/input_feed.h"
#include "host/system/platform.h"

namespace tarvik::test {

/// GUI frames of the kit with no window: a screen size, one callback bracketed by the skin, keys fed per frame.
class KitTest : public LocTest {
protected:
    void SetUp() override {
        LocTest::SetUp();
        GuiRunner::Reset();
        Platform::Reset();
        Platform::SetDpi(0);
        UiSkin::ResetForTests();
        TextFit::ResetForTests();
        TextWrap::ResetForTests();
        WebPageBridge::ResetForTests();
    }
    void TearDown() override {
        _callback.Reset();
        GuiRunner::Reset();
        Platform::Reset();
        UiSkin::ResetForTests();
        LocTest::TearDown();
    }
    /// Draws `draw` between Begin and End in every pass from now on.
    void Draw(std::function<void()> draw) {
        _callback = Gui::AddCallback(10, [draw = std::move(draw)] {
            UiSkin::Begin();
            draw();
            UiSkin::End();
        });
    }
    /// One frame: the keys pressed and released, the GUI events, one repaint.
    void Frame(std::vector<InputEvent> events = {}, std::initializer_list<Key> press = {},
               std::initializer_list<Key> release = {}) {
        for (Key key : press) {
            InputFeed::KeyChanged(key, true);
        }
        for (Key key : release) {
            InputFeed::KeyChanged(key, false);
        }
        Time::BeginFrame();
        InputFeed::Publish();
        if (BeforeGui) {
            BeforeGui();
        }
        GuiRunner::RunFrame(events, Pointer, ScreenSize);
    }
    /// Taps a key `count` times before the next frame, as a slow frame receives a player's quick taps.
    static void Taps(Key key, int count) {
        for (int tap = 0; tap < count; ++tap) {
            InputFeed::KeyChanged(key, true);
            InputFeed::KeyChanged(key, false);
        }
    }
    static InputEvent Mouse(InputEventKind kind, glm::vec2 at) {
        InputEvent e;
        e.Kind = kind;
        e.Position = at;
        return e;
    }
    void Click(glm::vec2 at) {
        Pointer = at;
        Frame({Mouse(InputEventKind::MouseDown, at), Mouse(InputEventKind::MouseUp, at)});
    }

    glm::vec2 ScreenSize{1280, 720};
    glm::vec2 Pointer{0, 0};
    /// Runs after the frame's input, before its GUI: the frame callback's key handling.
    std::function<void()> BeforeGui;

private:
    Subscription _callback;
};

}  // namespace tarvik::test
