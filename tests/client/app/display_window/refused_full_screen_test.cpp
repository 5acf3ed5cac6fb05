// The game's display settings on a real window of a virtual X display, in a program of its own: the other client
// tests never open a window.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/display/display_controller.h"
#include "client/app/display/display_notice.h"
#include "client/app/display/display_settings.h"
#include "client/support/app_test_fixture.h"
#include "host/app/window.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"
#include "host/system/display.h"
#include "support/virtual_display.h"

namespace tarvik {
namespace {

using namespace std::chrono_literals;

class RefusedFullScreenTest : public test::AppTest {
protected:
    void TearDown() override {
        Scene::Clear();
        _window.reset();
        DisplaySettings::Reset();
        DisplayNotice::Reset();
        AppTest::TearDown();
    }

    /// A 1280 x 720 window that asks for full screen on a display of this size with no window manager, which never
    /// grants it; none when there is no virtual X server.
    Window* Open(const std::string& screen) {
        if (!_display.Start(Error, screen)) {
            return nullptr;
        }
        _variable.emplace("DISPLAY", _display.Name().c_str());
        // The test runner asks for offscreen windows; this one must be real.
        _driver.emplace("SDL_VIDEODRIVER", "x11");
        WindowOptions options;
        options.Title = "Tarvik refused full screen";
        options.Width = 1280;
        options.Height = 720;
        options.FullScreen = true;
        options.Resizable = true;
        WindowFailure failure = WindowFailure::None;
        _window = Window::Open(options, failure, Error);
        return _window.get();
    }

    /// Frames until the settings have had their say on the refusal (a second to wait for the desktop's answer, then
    /// the new size and the centring a few frames later), bounded.
    void PlayUntilSettled(Window& window) {
        const auto start = std::chrono::steady_clock::now();
        bool refused = false;
        int after = 0;
        while (std::chrono::steady_clock::now() - start < 8s && after < 30) {
            window.PumpEvents();
            Frames(1);
            refused = refused || !DisplayNotice::Current().empty();
            after += refused ? 1 : 0;
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(refused) << "the refusal was never told";
    }

    std::string Error;

private:
    VirtualDisplay _display;
    std::optional<ScopedVariable> _variable;
    std::optional<ScopedVariable> _driver;
    std::unique_ptr<Window> _window;
};

// "-screen-fullscreen 1" on a 1024 x 600 desktop that grants no full screen: the 1280 x 720 window that it opened
// would hang over every edge; the window it goes on in lies within the screen's work area, title bar included, and
// is centred there. Nothing is stored: the command line owns the window.
TEST_F(RefusedFullScreenTest, TheWindowItGoesOnInFitsItsScreen) {
    Window* window = Open("1024x600");
    if (window == nullptr) {
        GTEST_SKIP() << "no virtual X server or window: " << Error;
    }
    const std::vector<std::string> args{"-screen-fullscreen", "1"};
    DisplaySettings::Initialize(args);
    Scene::Create("App").Add<DisplayController>();
    PlayUntilSettled(*window);

    const DisplayRect area = Display::WorkArea();
    ASSERT_GT(area.Width, 0);
    const glm::ivec2 size = Display::WindowSize();
    const glm::ivec2 at = Display::WindowPosition();
    EXPECT_FALSE(Display::FullScreen());
    EXPECT_EQ(size, glm::ivec2(1024, 560)) << "as wide as the screen, and its height less the title bar's";
    EXPECT_GE(at.x, area.X);
    EXPECT_GE(at.y, area.Y);
    EXPECT_LE(at.x + size.x, area.X + area.Width);
    EXPECT_LE(at.y + size.y, area.Y + area.Height);
    EXPECT_EQ(DisplaySettings::PrefsSnapshot(), "-1/0x0/-1");
}

}  // namespace
}  // namespace tarvik
