/*
 * Checks the display settings from policy to key press. DisplayPolicy holds the rules,
 * DisplaySettings reads the command line and the preferences once and passes the results on to the
 * interface skin and the battle view, and DisplayController turns keys into full-screen toggles.
 * This state is static, so the fixture resets it around each test, and a test that starts up a
 * second time has to call Reset first. No real window is opened; a fake page stands in where full
 * screen must be observed.
 */
#include <string>
#include <vector>

#include "client/app/display/display_controller.h"
#include "client/app/display/display_notice.h"
#include "client/app/display/display_policy.h"
#include "client/app/display/display_policy_cases.h"
#include "client/app/display/display_settings.h"
#include "client/support/app_test_fixture.h"
#include "client/ui/input/game_input.h"
#include "client/ui/kit/ui_skin.h"
#include "client/world/fx/fx_quality.h"
#include "host/input/input_feed.h"
#include "host/system/phone_services.h"

namespace tarvik {
namespace {

class DisplayTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        DisplaySettings::Reset();
        DisplayController::ResetTogglePresses();
    }
    void TearDown() override {
        DisplaySettings::Reset();
        // Start-up hands the user's scale to the skin, which holds it separately from the
        // settings, so it is put back here.
        UiSkin::SetUserScale(1.0f);
        AppTest::TearDown();
    }
};

// Full screen is the one thing this page remembers. The remaining calls do nothing, which lets a
// test read from On whether a toggle got through.
class FakePage : public WebPage {
public:
    [[nodiscard]] bool FullScreen() const override { return On; }
    void SetFullScreen(bool on) override { On = on; }
    void ShowPageButton(const std::optional<Rect>&) override {}
    void SetLanguage(std::string_view) override {}
    void Open(std::string_view) override {}
    void Navigate(std::string_view) override {}
    [[nodiscard]] std::string Address() const override { return {}; }
    void PromptText(const PageTextRequest&, PageTextAnswer) override {}
    bool On = false;
};

TEST_F(DisplayTest, TheBuiltInCasesAllPass) {
    // With no rule given, the scale cases run on the skin's own rule.
    EXPECT_EQ(DisplayPolicyCases::Run(), std::vector<std::string>{});
    EXPECT_EQ(DisplayPolicyCases::Run(&UiSkin::ComputeScale), std::vector<std::string>{});
}

TEST_F(DisplayTest, FailingScaleCasesCarryTheValueObtained) {
    // A rule that ignores everything but the user multiplier.
    auto userOnly = [](float, float, float, float, float user, float) { return user; };
    std::vector<std::string> failures = DisplayPolicyCases::Run(userOnly);
    // Both cases must fail under this rule. At 1920x1080 the right scale is 1080 / 720 = 1.5, but
    // the rule returns the multiplier 1, and the name of the failure carries that value in
    // brackets.
    EXPECT_NE(std::find(failures.begin(), failures.end(), "phone scale unchanged by the user multiplier code"),
              failures.end());
    EXPECT_NE(std::find(failures.begin(), failures.end(), "web desktop 1920x1080 at ratio 1 keeps height / 720 (1)"),
              failures.end());
    // Here the rule is right by coincidence, as 720 / 720 is also 1, so the case must not be
    // listed.
    EXPECT_EQ(std::find(failures.begin(), failures.end(), "1280x720 Normal: scale 1 (1)"), failures.end());
}

TEST_F(DisplayTest, PolicyHelpersCoverTheirEdges) {
    EXPECT_EQ(DisplayPolicy::Multiplier(UiSize::Auto), 1.0f);
    // A value outside the enum counts as no scaling instead of failing.
    EXPECT_EQ(DisplayPolicy::Multiplier(static_cast<UiSize>(7)), 1.0f);
    EXPECT_EQ(DisplayPolicy::Slug(UiSize::Large), "large");
    EXPECT_EQ(DisplayPolicy::Slug(UiSize::Auto), "auto");
    EXPECT_EQ(DisplayPolicy::Name(UiSize::Auto), "app.display.ui_size.auto");
    // Stepping back from the smallest size wraps round to the largest and does not stop at the
    // end.
    EXPECT_EQ(DisplayPolicy::Step(UiSize::Small, -7), UiSize::XLarge);
    EXPECT_FALSE(DisplayPolicy::IsCommandLineLocked({}));
    DisplayDecision web = DisplayPolicy::Decide({}, {}, {.Platform = DisplayPlatform::Web, .DisplayWidth = 800});
    EXPECT_EQ(web.Reason, "platform Web");
}

TEST_F(DisplayTest, StartUpReadsTheStoredChoicesOnce) {
    Preferences::SetInt("Tarvik.Display.UiSize", 2);
    // 9 is above the highest level and is read as 3, High, below.
    Preferences::SetInt("Tarvik.Display.SeeThrough", 9);
    Preferences::SetInt("Tarvik.Display.Mode", 1);
    const std::vector<std::string> none;
    DisplaySettings::Initialize(none);
    EXPECT_EQ(DisplaySettings::UiSizeChoice(), UiSize::Large);
    EXPECT_EQ(DisplaySettings::AppliedUiSize(), UiSize::Large);
    EXPECT_FLOAT_EQ(DisplaySettings::UserScale(), 1.2f);
    EXPECT_FLOAT_EQ(UiSkin::UserScale(), 1.2f);  // the interface is drawn at the chosen size
    EXPECT_EQ(DisplaySettings::SeeThrough(), 3);
    EXPECT_EQ(FxQuality::SeeThrough, SeeThroughLevel::High);  // the battle view sees the stored level
    EXPECT_EQ(DisplaySettings::Prefs().Mode, DisplayPrefs::Windowed);
    // No window in a unit test: the display reports no size.
    EXPECT_FALSE(DisplaySettings::Startup().Apply);
    EXPECT_TRUE(LoggedLine(LogLevel::Info,
                           "[Display] start-up: display size unknown (window left as opened), UI "
                           "app.display.ui_size.large"));

    const std::vector<std::string> smoke{"-tarvik-smoke"};
    // Start-up has already run, so this call changes nothing: the scenario switch is ignored and
    // the window stays free. The other tests call Reset before they initialize again.
    DisplaySettings::Initialize(smoke);
    EXPECT_FALSE(DisplaySettings::Automation());
    EXPECT_TRUE(DisplaySettings::CanPickWindowSize());
    EXPECT_TRUE(DisplaySettings::CanToggleFullScreen());
}

TEST_F(DisplayTest, ChoicesAreStoredAtOnceUnlessAScenarioRunsOrTheCommandLineOwnsTheWindow) {
    const std::vector<std::string> none;
    DisplaySettings::Initialize(none);
    DisplaySettings::SetUiSize(UiSize::XLarge);
    DisplaySettings::SetSeeThrough(1);
    EXPECT_EQ(FxQuality::SeeThrough, SeeThroughLevel::Low);
    DisplaySettings::RememberWindowSize(1600, 900);
    // Rereading the stored preferences shows that each choice was saved at once and not merely
    // held in memory.
    Preferences::Reload();
    // The snapshot reads mode/width x height/interface size, and -1 stands for a choice never
    // made. Here the mode is unset and 3 is XLarge.
    EXPECT_EQ(DisplaySettings::PrefsSnapshot(), "-1/1600x900/3");
    EXPECT_EQ(Preferences::GetInt("Tarvik.Display.SeeThrough"), 1);

    DisplaySettings::Reset();
    const std::vector<std::string> smoke{"Tarvik.exe", "-tarvik-smoke"};
    DisplaySettings::Initialize(smoke);
    EXPECT_TRUE(DisplaySettings::Locked());
    EXPECT_TRUE(DisplaySettings::Automation());
    // A scenario runs on fixed values, Normal and 2, and not on the stored XLarge and 1. What is
    // set during the run is not stored either, so the snapshot stays as it was.
    EXPECT_EQ(DisplaySettings::UiSizeChoice(), UiSize::Normal);
    EXPECT_EQ(DisplaySettings::SeeThrough(), 2);
    DisplaySettings::SetUiSize(UiSize::Small);
    DisplaySettings::RememberWindowSize(1280, 720);
    EXPECT_EQ(DisplaySettings::PrefsSnapshot(), "-1/1600x900/3");

    DisplaySettings::Reset();
    const std::vector<std::string> screen{"-screen-width", "1280"};
    DisplaySettings::Initialize(screen);
    // A size on the command line takes over the window but not the interface. 1280x720 is
    // therefore not remembered, while Small is stored as 0.
    DisplaySettings::RememberWindowSize(1280, 720);
    DisplaySettings::SetUiSize(UiSize::Small);
    EXPECT_EQ(DisplaySettings::PrefsSnapshot(), "-1/1600x900/0");
}

TEST_F(DisplayTest, FullScreenThatTheDesktopRefusesIsToldAndTheRememberedWindowStays) {
    const std::vector<std::string> none;
    DisplaySettings::Initialize(none);
    DisplaySettings::RememberWindowSize(1600, 900);
    DisplaySettings::SetFullScreen(true);
    // Mode 0 is full screen. The remembered 1600x900 stays next to it for the return to a window.
    EXPECT_EQ(DisplaySettings::PrefsSnapshot(), "0/1600x900/-1");
    // Clearing the notice first makes sure that the one found below comes from the refusal.
    DisplayNotice::Reset();
    DisplaySettings::OnFullScreenRefused();
    EXPECT_FALSE(DisplayNotice::Current().empty());
    // A window is what the player has: the mode says so, and the remembered size is kept.
    Preferences::Reload();
    EXPECT_EQ(DisplaySettings::PrefsSnapshot(), "1/1600x900/-1");

    // The command line's window: told as well, and nothing stored.
    DisplaySettings::Reset();
    DisplayNotice::Reset();
    const std::vector<std::string> screen{"-screen-fullscreen", "1"};
    DisplaySettings::Initialize(screen);
    DisplaySettings::OnFullScreenRefused();
    EXPECT_FALSE(DisplayNotice::Current().empty());
    EXPECT_EQ(DisplaySettings::PrefsSnapshot(), "1/1600x900/-1");
    DisplayNotice::Reset();
}

TEST_F(DisplayTest, TheWebPageOwnsFullScreenAndPhonesHaveNone) {
    FakePage page;
    Platform::SetKind(PlatformKind::Web);
    Platform::SetPage(&page);
    const std::vector<std::string> none;
    DisplaySettings::Initialize(none);
    EXPECT_EQ(DisplaySettings::Startup().Reason, "platform Web");
    EXPECT_FALSE(DisplaySettings::CanPickWindowSize());
    // On the web the toggle goes to the page, and the settings report the page's state as their
    // own.
    DisplaySettings::ToggleFullScreen();
    EXPECT_TRUE(page.On);
    EXPECT_TRUE(DisplaySettings::IsFullScreen());
    DisplaySettings::ToggleFullScreen();
    EXPECT_FALSE(page.On);
    // The page is a local object, so the platform must let go of it before the test ends.
    Platform::SetPage(nullptr);

    // Without this, the settings would still hold what they took from the web start-up.
    DisplaySettings::Reset();
    Platform::SetKind(PlatformKind::Android);
    EXPECT_EQ(DisplaySettings::Platform(), DisplayPlatform::Mobile);
    EXPECT_FALSE(DisplaySettings::CanToggleFullScreen());
}

TEST_F(DisplayTest, TheToggleIsCountedButDoesNothingDuringAScenario) {
    FakePage page;
    Platform::SetKind(PlatformKind::Web);
    Platform::SetPage(&page);
    const std::vector<std::string> smoke{"-tarvik-smoke"};
    DisplaySettings::Initialize(smoke);
    SceneObject& app = Scene::Create("App");
    app.Add<DisplayController>();

    // Left Alt with Return is the toggle. During a scenario the press is counted, yet the page
    // must stay as it is.
    InputFeed::KeyChanged(Key::LeftAlt, true);
    InputFeed::KeyChanged(Key::Return, true);
    Frames(1);
    EXPECT_EQ(DisplayController::TogglePresses(), 1);
    EXPECT_FALSE(page.On);

    // The release gets a frame of its own so that the next key is seen as a new press. Alt stays
    // down throughout, and the keypad's Enter completes the pair as Return does.
    InputFeed::KeyChanged(Key::Return, false);
    Frames(1);
    InputFeed::KeyChanged(Key::KeypadEnter, true);
    Frames(1);
    EXPECT_EQ(DisplayController::TogglePresses(), 2);

    // The full-screen key binding counts too.
    InputFeed::KeyChanged(Key::KeypadEnter, false);
    // Alt is released too, so that F11 is tested on its own.
    InputFeed::KeyChanged(Key::LeftAlt, false);
    Frames(1);
    InputFeed::KeyChanged(Key::F11, true);
    Frames(1);
    EXPECT_EQ(DisplayController::TogglePresses(), 3);
    EXPECT_FALSE(page.On);

    // Scripted keys reach the toggle the same way as the keyboard.
    InputFeed::KeyChanged(Key::F11, false);
    SyntheticKeys keys;
    GameInput::SetSynthetic(&keys);
    // Alt is held while Return is tapped, forming the same pair as on the keyboard, and the count
    // goes from 3 to 4.
    keys.Hold(Key::LeftAlt, 10.0f);
    keys.Tap(Key::Return);
    Frames(2);
    // The input must drop its pointer to the local keys before they go out of scope.
    GameInput::SetSynthetic(nullptr);
    EXPECT_EQ(DisplayController::TogglePresses(), 4);
    Platform::SetPage(nullptr);
}

}  // namespace
}  // namespace tarvik
