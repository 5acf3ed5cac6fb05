// A real window on a virtual X display, driven by real key and mouse events. It runs in a program of
// its own: the other window tests keep an offscreen video driver for their whole process.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/app/key_times.h"
#include "host/app/window.h"
#include "host/input/input.h"
#include "host/input/input_feed.h"
#include "host/system/child_process.h"
#include "support/virtual_display.h"

namespace tarvik {
namespace {

using namespace std::chrono_literals;

TEST(RealWindowTest, WithNoDisplayOpeningSaysSoInOneLine) {
    ScopedVariable display("DISPLAY", nullptr);
    ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
    WindowOptions options;
    WindowFailure failure = WindowFailure::None;
    std::string error;
    EXPECT_EQ(Window::Open(options, failure, error), nullptr);
    EXPECT_EQ(failure, WindowFailure::NoDisplay);
    EXPECT_TRUE(error.starts_with("no display")) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Runs xdotool to its end while the window's events are pumped, and on until the button's release that it sends
// last has arrived (bounded); its exit code, or none when it could not be started.
std::optional<int> RunPumping(Window& window, const std::vector<std::string>& args, std::vector<InputEvent>& events,
                              bool& sawA) {
    std::string error;
    std::unique_ptr<ChildProcess> tool = ChildProcess::Start("xdotool", args, {}, error);
    if (!tool) {
        return std::nullopt;
    }
    auto deadline = std::chrono::steady_clock::now() + 30s;
    std::optional<int> exit;
    bool released = false;
    // The tool's last events may still be on their way when it ends; once they are in, a little longer shows that
    // nothing follows them.
    auto settled = std::chrono::steady_clock::time_point::max();
    while (std::chrono::steady_clock::now() < std::min(deadline, settled)) {
        window.PumpEvents();
        InputFeed::Publish();
        sawA = sawA || Input::Down(Key::A);
        for (const InputEvent& event : Input::Events()) {
            events.push_back(event);
            released = released || event.Kind == InputEventKind::MouseUp;
        }
        if (!exit) {
            exit = tool->Wait(0ms);
        }
        if (exit && released && settled == std::chrono::steady_clock::time_point::max()) {
            settled = std::chrono::steady_clock::now() + 300ms;
        }
        std::this_thread::sleep_for(5ms);
    }
    return exit.value_or(-1);
}

// A real 320 x 240 window on a virtual display of its own.
class RealWindow : public ::testing::Test {
protected:
    // The window, or none: then `Started` tells whether there was a display at all, `Error` what failed.
    std::unique_ptr<Window> Open(const std::string& title, bool fullScreen, const std::string& screen = "800x600") {
        if (!_display.Start(Error, screen)) {
            return nullptr;
        }
        Started = true;
        _variable.emplace("DISPLAY", _display.Name().c_str());
        // The test runner asks for offscreen windows; this one must be real.
        _driver.emplace("SDL_VIDEODRIVER", "x11");
        WindowOptions options;
        options.Title = title;
        options.Width = 320;
        options.Height = 240;
        options.FullScreen = fullScreen;
        WindowFailure failure = WindowFailure::None;
        std::unique_ptr<Window> window = Window::Open(options, failure, Error);
        InputFeed::Reset();
        return window;
    }

    bool Started = false;
    std::string Error;

private:
    VirtualDisplay _display;
    std::optional<ScopedVariable> _variable;
    std::optional<ScopedVariable> _driver;
};

TEST_F(RealWindow, TakesRealKeysAndMouseButtons) {
    const std::string title = "Tarvik real window test";
    std::unique_ptr<Window> window = Open(title, false);
    if (!Started) {
        GTEST_SKIP() << "no virtual X server: " << Error;
    }
    ASSERT_NE(window, nullptr) << Error;
    EXPECT_FALSE(window->Headless());
    ASSERT_EQ(window->Size(), glm::ivec2(320, 240));

    std::vector<InputEvent> events;
    bool sawA = false;
    std::optional<int> exit = RunPumping(*window,
                                         {"search", "--sync", "--name", title, "windowfocus", "--sync", "%1",
                                          "mousemove", "--window", "%1", "40", "30", "key", "a", "click", "1"},
                                         events, sawA);
    if (!exit) {
        GTEST_SKIP() << "no xdotool to send the events";
    }
    EXPECT_EQ(*exit, 0);
    EXPECT_TRUE(sawA);
    std::vector<InputEventKind> kinds;
    for (const InputEvent& event : events) {
        if (event.Kind == InputEventKind::MouseDown || event.Kind == InputEventKind::MouseUp) {
            kinds.push_back(event.Kind);
            EXPECT_EQ(event.Button, PointerButton::Left);
            EXPECT_EQ(event.Position, glm::vec2(40.0f, 30.0f));  // GUI events keep y down
        }
    }
    EXPECT_EQ(kinds, (std::vector<InputEventKind>{InputEventKind::MouseDown, InputEventKind::MouseUp}));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(40.0f, 240.0f - 30.0f));  // the pointer has y up
}

// Taps and a hold of D from xdotool while the window's frames come about 0.29 s apart, as on a busy machine: each
// counts for the time the X server says it was held, the first one after start-up too, not for the frames that
// happened to read it (which would make a tap 0 s or a whole frame, and the hold a multiple of the frame).
TEST_F(RealWindow, AKeyCountsTheTimeTheServerSaysItWasHeld) {
    const std::string title = "Tarvik real window key times test";
    std::unique_ptr<Window> window = Open(title, false);
    if (!Started) {
        GTEST_SKIP() << "no virtual X server: " << Error;
    }
    ASSERT_NE(window, nullptr) << Error;
    KeyTimes::Reset();
    std::string error;
    std::unique_ptr<ChildProcess> focus =
        ChildProcess::Start("xdotool", {"search", "--sync", "--name", title, "windowfocus", "--sync", "%1"}, {}, error);
    if (!focus) {
        GTEST_SKIP() << "no xdotool to send the events";
    }
    for (auto waited = 0ms; !focus->Wait(0ms) && waited < 10s; waited += 10ms) {
        window->PumpEvents();
        InputFeed::Publish();
        std::this_thread::sleep_for(10ms);
    }
    constexpr auto SlowFrame = 290ms;
    // xdotool's own steps take a few milliseconds more than it sleeps.
    constexpr double Slack = 0.06;
    for (const double hold : {0.08, 0.08, 0.4}) {
        std::unique_ptr<ChildProcess> tool = ChildProcess::Start(
            "xdotool", {"sleep", "0.1", "keydown", "d", "sleep", std::to_string(hold), "keyup", "d"}, {}, error);
        ASSERT_NE(tool, nullptr) << error;
        double held = 0.0;
        std::optional<int> exit;
        // Frames until the tool has ended and two more have read what it sent last.
        for (int frame = 0, after = 0; after < 2 && frame < 40; ++frame) {
            std::this_thread::sleep_for(SlowFrame);
            window->PumpEvents();
            InputFeed::Publish();
            held += Input::HeldSeconds(Key::D);
            after += exit ? 1 : 0;
            exit = exit ? exit : tool->Wait(0ms);
        }
        EXPECT_EQ(exit, 0);
        EXPECT_GE(held, hold - 0.005) << "a hold of " << hold << " s";
        EXPECT_LE(held, hold + Slack) << "a hold of " << hold << " s";
    }
}

// Pumps the window's events until the desktop's refusal of full screen is reported, or a few seconds pass; the
// time it took, or none.
std::optional<std::chrono::milliseconds> AwaitRefusal(Window& window) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < 5s) {
        window.PumpEvents();
        InputFeed::Publish();
        if (window.TakeFullScreenRefusal()) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        }
        std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
}

// A desktop without a window manager grants no full screen: the window keeps its size, and the game must lay out,
// draw and hit-test at that size, not at the display's that it asked for.
TEST_F(RealWindow, FullScreenThatTheDesktopRefusesLeavesTheWindowAsItIs) {
    const std::string title = "Tarvik refused full screen test";
    std::unique_ptr<Window> window = Open(title, true);
    if (!Started) {
        GTEST_SKIP() << "no virtual X server: " << Error;
    }
    ASSERT_NE(window, nullptr) << Error;
    EXPECT_EQ(window->Size(), glm::ivec2(320, 240));

    std::optional<std::chrono::milliseconds> waited = AwaitRefusal(*window);
    ASSERT_TRUE(waited) << "the refusal was never reported";
    EXPECT_GE(*waited, 500ms) << "a desktop is given time to answer";
    EXPECT_FALSE(window->FullScreen());
    EXPECT_EQ(window->Size(), glm::ivec2(320, 240));
    EXPECT_FALSE(window->TakeFullScreenRefusal()) << "said once";

    // Asked again from a window: refused again, and the window is still the same.
    window->SetFullScreen();
    window->PumpEvents();
    EXPECT_EQ(window->Size(), glm::ivec2(320, 240));
    ASSERT_TRUE(AwaitRefusal(*window));
    EXPECT_EQ(window->Size(), glm::ivec2(320, 240));

    std::vector<InputEvent> events;
    bool sawA = false;
    std::optional<int> exit = RunPumping(
        *window, {"search", "--sync", "--name", title, "mousemove", "--window", "%1", "300", "220", "click", "1"},
        events, sawA);
    if (!exit) {
        GTEST_SKIP() << "no xdotool to send the events";
    }
    bool pressed = false;
    for (const InputEvent& event : events) {
        if (event.Kind == InputEventKind::MouseDown) {
            pressed = true;
            EXPECT_EQ(event.Position, glm::vec2(300.0f, 220.0f));
        }
    }
    EXPECT_TRUE(pressed);
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(300.0f, 240.0f - 220.0f));
}

// A window larger than a small display, and full screen asked for: the window hangs over the display's edges, which
// is not full screen either.
TEST_F(RealWindow, AWindowLargerThanItsDisplayIsNotFullScreen) {
    std::unique_ptr<Window> window = Open("Tarvik oversized full screen test", true, "200x150");
    if (!Started) {
        GTEST_SKIP() << "no virtual X server: " << Error;
    }
    ASSERT_NE(window, nullptr) << Error;
    ASSERT_TRUE(AwaitRefusal(*window)) << "the refusal was never reported";
    EXPECT_FALSE(window->FullScreen());
}

// Full screen that the desktop grants stays: here the window already covers a display of its own size.
TEST_F(RealWindow, FullScreenThatCoversTheDisplayIsKept) {
    std::unique_ptr<Window> window = Open("Tarvik granted full screen test", true, "320x240");
    if (!Started) {
        GTEST_SKIP() << "no virtual X server: " << Error;
    }
    ASSERT_NE(window, nullptr) << Error;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < 2s) {
        window->PumpEvents();
        InputFeed::Publish();
        ASSERT_FALSE(window->TakeFullScreenRefusal());
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(window->FullScreen());
    EXPECT_EQ(window->Size(), glm::ivec2(320, 240));
}

}  // namespace
}  // namespace tarvik
