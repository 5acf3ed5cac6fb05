#include "client/app/screens/display_options_screen.h"

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/diagnostics/client_diagnostics.h"
#include "client/app/display/display_notice.h"
#include "client/app/display/display_settings.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/language/language_selector.h"
#include "client/ui/loc/app_text.h"
#include "client/ui/loc/loc.h"
#include "client/world/fx/fx_quality.h"
#include "host/app/launch_options.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/gui/gui_render_fixture.h"
#include "host/gui/gui_runner.h"
#include "host/input/input.h"
#include "host/system/folders.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"
#include "support/fake_web_page.h"

namespace tarvik {
namespace {

class DisplayOptionsTest : public GuiRenderFixture {
protected:
    void SetUp() override {
        GuiRenderFixture::SetUp();
        _data =
            std::filesystem::temp_directory_path() /
            ("tarvik-display-options-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(_data);
        Folders::Override(_data, _data / "cache");
        Preferences::Reload();
        CommandLine::SetArgs({"-tarvik-lang", "en"});
        Loc::ResetForTests();
        UiSkin::ResetForTests();
        DisplaySettings::Reset();
        FxQuality::Reset();
        AppText::SetLookup([](std::string_view key) { return Loc::T(key); });
        Platform::SetSafe({0, 0, 1280, 720});
    }
    void TearDown() override {
        CommandLine::SetArgs({});
        DisplaySettings::Reset();
        FxQuality::Reset();
        Platform::Reset();
        Loc::ResetForTests();
        UiSkin::ResetForTests();
        Folders::Override(std::nullopt, std::nullopt);
        Preferences::Reload();
        GuiRenderFixture::TearDown();
    }

    void Frame(DisplayOptionsScreen& screen) {
        Subscription callback = Gui::AddCallback(0, [&] {
            UiSkin::Begin();
            screen.Draw();
            UiSkin::End();
        });
        Time::BeginFrame();
        (void)Render(1280, 720);
    }

    std::filesystem::path _data;
};

TEST_F(DisplayOptionsTest, SeeThroughStepsWrapAtBothEnds) {
    ASSERT_EQ(DisplaySettings::Platform(), DisplayPlatform::Desktop);
    DisplayOptionsScreen screen;
    screen.Show();
    Frame(screen);
    // Display mode, interface size, then see-through. The stepper starts from the level the battle view uses.
    FxQuality::SeeThrough = SeeThroughLevel::High;
    screen.Nav().SetFocus(2);
    screen.Nav().Step(+1);
    Frame(screen);
    EXPECT_EQ(DisplaySettings::SeeThrough(), DisplaySettings::SeeThroughOff);
    EXPECT_EQ(FxQuality::SeeThrough, SeeThroughLevel::Off);
    screen.Nav().Step(-1);
    Frame(screen);
    EXPECT_EQ(DisplaySettings::SeeThrough(), DisplaySettings::SeeThroughHigh);
    EXPECT_EQ(FxQuality::SeeThrough, SeeThroughLevel::High);
    EXPECT_EQ(Preferences::GetInt("Tarvik.Display.SeeThrough"), DisplaySettings::SeeThroughHigh);
}

TEST_F(DisplayOptionsTest, VibrationFlipsAndIsKept) {
    DisplayOptionsScreen screen;
    screen.Show();
    Frame(screen);
    ASSERT_TRUE(DisplayOptionsScreen::Haptics());
    screen.Nav().SetFocus(3);
    screen.Nav().Step(-1);
    Frame(screen);
    Preferences::Reload();
    EXPECT_FALSE(DisplayOptionsScreen::Haptics());
}

TEST_F(DisplayOptionsTest, TheDiagnosticsPageWalksTheEntriesNewestFirst) {
    DisplayOptionsScreen screen;
    ClientDiagnostics::SetHistory("third\nsecond\nfirst");
    screen.Show();
    screen.OpenIssues();
    ASSERT_TRUE(screen.Issues().has_value());
    EXPECT_EQ(*screen.Issues(), (std::vector<std::string>{"third", "second", "first"}));
    Frame(screen);
    // Close, copy, back, forward: forward is the fourth control.
    screen.LogNav().SetFocus(3);
    screen.LogNav().Activate();
    Frame(screen);
    EXPECT_EQ(screen.Issue(), 1);

    ClientDiagnostics::SetHistory("");
    screen.OpenIssues();
    EXPECT_TRUE(screen.Issues()->empty());
    Frame(screen);
    EXPECT_EQ(screen.Issue(), 0);
}

// In a browser the button asks for full screen at the press, where a mouse's press is a gesture that the browser
// grants it for. A touch's press is none, and the browser refuses: the release, which is one, asks again, and only
// then. A press released off the button leaves the keys' next press of it its own request.
TEST_F(DisplayOptionsTest, TheBrowsersFullScreenButtonAsksAgainWhereThePressWasRefused) {
    struct Case {
        const char* What;
        int Refused;
        bool ReleaseOn;
        bool Keys;
        std::vector<bool> Asks;
        bool Full;
    };
    const Case cases[] = {
        {.What = "a mouse's click", .Refused = 0, .ReleaseOn = true, .Keys = false, .Asks = {true}, .Full = true},
        {.What = "a tap", .Refused = 1, .ReleaseOn = true, .Keys = false, .Asks = {true, true}, .Full = true},
        {.What = "a tap refused twice",
         .Refused = 2,
         .ReleaseOn = true,
         .Keys = false,
         .Asks = {true, true},
         .Full = false},
        {.What = "a tap slid off, then Enter",
         .Refused = 1,
         .ReleaseOn = false,
         .Keys = true,
         .Asks = {true, true},
         .Full = true},
    };
    for (const Case& c : cases) {
        test::FakeWebPage page;
        page.RefuseFullScreen = c.Refused;
        Platform::SetKind(PlatformKind::Web);
        Platform::SetPage(&page);
        DisplaySettings::Reset();
        ASSERT_EQ(DisplaySettings::Platform(), DisplayPlatform::Web);
        DisplayOptionsScreen screen;
        screen.Show();
        // One callback for the whole click: the press and the release must meet the same button.
        Subscription callback = Gui::AddCallback(0, [&] {
            UiSkin::Begin();
            screen.Draw();
            UiSkin::End();
        });
        auto frame = [&](std::vector<InputEvent> events) {
            Time::BeginFrame();
            GuiRunner::RunFrame(events, Pointer, glm::vec2(1280, 720));
        };
        frame({});
        // The button is the first row of the panel: 600 wide and five rows high, centred on the 1280 x 720 screen.
        const glm::vec2 button{640, 122 + 56 + 26};
        const glm::vec2 off{640, 40};
        auto pointer = [&](InputEventKind kind, glm::vec2 at) {
            InputEvent e;
            e.Kind = kind;
            e.Position = at;
            Pointer = at;
            frame({e});
        };
        pointer(InputEventKind::MouseDown, button);
        pointer(InputEventKind::MouseUp, c.ReleaseOn ? button : off);
        if (c.Keys) {
            screen.Nav().SetFocus(0);
            screen.Nav().Activate();
            frame({});
        }
        EXPECT_EQ(page.FullScreenAsks, c.Asks) << c.What;
        EXPECT_EQ(page.Full, c.Full) << c.What;
        Platform::SetPage(nullptr);
    }
}

// Opened from the display options, the language selector does not tell the player to change the language later in
// the display options: its hint names no screen to go to.
TEST_F(DisplayOptionsTest, TheLanguageHintHereSendsThePlayerNowhereElse) {
    DisplayOptionsScreen screen;
    for (GameLanguage language : {GameLanguage::En, GameLanguage::Ko}) {
        Loc::SetLanguage(language, false);
        const std::string hint = Loc::T(screen.Language().HintKey());
        EXPECT_EQ(hint.find(Loc::T("ui.title.display")), std::string::npos) << hint;
        EXPECT_EQ(hint.find(Loc::T("ui.a.touch.display_menu")), std::string::npos) << hint;
        EXPECT_NE(hint, Loc::T("ui.language.hint"));
    }
}

// The size is the window's out of full screen: the line never calls it the screen's.
TEST_F(DisplayOptionsTest, TheInfoLineNamesTheModeOnlyOnDesktop) {
    DisplayOptionsScreen screen;
    Frame(screen);
    Subscription callback = Gui::AddCallback(0, [&] {
        if (Loc::Current() == GameLanguage::En) {
            EXPECT_EQ(screen.Info(true, false), "Size 1280 × 720 · Window (F11 or Alt+Enter switches)");
            EXPECT_EQ(screen.Info(true, true), "Size 1280 × 720 · Full screen (F11 or Alt+Enter switches)");
            EXPECT_EQ(screen.Info(false, false), "Size 1280 × 720");
        } else {
            EXPECT_EQ(screen.Info(true, false),
                      "크기 1280 × 720 · " + Loc::T("ui.a.display.windowed") + Loc::T("ui.a.display.toggle_hint"));
            EXPECT_EQ(screen.Info(false, false), "크기 1280 × 720");
        }
    });
    for (GameLanguage language : {GameLanguage::En, GameLanguage::Ko}) {
        Loc::SetLanguage(language, false);
        Time::BeginFrame();
        (void)Render(1280, 720);
    }
}

// The notice that full screen was refused stands in the panel on the info line, clear of the title row and of every
// control, at every interface size that fits the panel to the window.
TEST_F(DisplayOptionsTest, TheRefusedFullScreenNoticeKeepsClearOfTheTitleAndTheControls) {
    DisplayNotice::Show("Full screen was refused; the game goes on in a window");
    for (GameLanguage language : {GameLanguage::En, GameLanguage::Ko}) {
        Loc::SetLanguage(language, false);
        for (float scale : {1.0f, 1.2f, 1.4f}) {
            UiSkin::SetUserScale(scale);
            DisplayOptionsScreen screen;
            screen.Show();
            Frame(screen);
            Frame(screen);
            const std::optional<Rect> slot = screen.NoticeSlot();
            ASSERT_TRUE(slot.has_value());
            const std::span<const Rect> published = UiSkin::PublishedRects();
            ASSERT_FALSE(published.empty());
            const Rect notice = UiSkin::V(slot->X, slot->Y, slot->Width, slot->Height);
            // The panel comes first; its title row is the top 50 units.
            const Rect& panel = published[0];
            const Rect title{panel.X, panel.Y, panel.Width, 50.0f * UiSkin::Scale()};
            EXPECT_FALSE(notice.Overlaps(title)) << "scale " << scale;
            EXPECT_TRUE(notice.Y >= panel.Y && notice.YMax() <= panel.YMax()) << "scale " << scale;
            for (size_t i = 1; i < published.size(); ++i) {
                EXPECT_FALSE(notice.Overlaps(published[i])) << "scale " << scale << ": control " << i;
            }
        }
    }
    UiSkin::SetUserScale(1.0f);
    DisplayNotice::Reset();
}

}  // namespace
}  // namespace tarvik
