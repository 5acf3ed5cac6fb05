// The front-end screens drawn as the player sees them, in English and Korean, on a wide monitor, a laptop and a
// phone held sideways; the pictures go to build/test-pictures/screens/ for a person to look at. The checks catch
// controls that leave the screen.
#include "client/app/screens/title_screen.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "client/app/diagnostics/client_diagnostics.h"
#include "client/app/display/display_settings.h"
#include "client/app/game_app.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/display_options_screen.h"
#include "client/app/screens/online/update_banner.h"
#include "client/app/screens/title_art.h"
#include "client/app/screens/title_layout.h"
#include "client/app/screens/title_opening.h"
#include "client/match/maps/game_launch_options.h"
#include "client/ui/input/game_input.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/kit/web_page_bridge.h"
#include "client/ui/loc/app_text.h"
#include "client/ui/loc/language_settings.h"
#include "client/ui/loc/loc.h"
#include "host/app/launch_options.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/gui/gui_render_fixture.h"
#include "host/system/folders.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"
#include "host/system/resources.h"
#include "support/key_words.h"
#include "support/ui_picture_fixture.h"
#include "support/ui_screen_pictures.h"

namespace tarvik {
namespace {

using Size = test::PictureSize;
constexpr const auto& Sizes = test::PictureSizes;

class ScreenPictures : public test::UiScreenPictureTest {
protected:
    void SetUp() override {
        GuiRenderFixture::SetUp();
        _data = test::BeginUiLanguage("tarvik-screens-", GetParam());
        GameLaunchOptions::Reset();
        GameLaunchOptions::SetSuppressGuide(true);
        TitleOpening::SetMotionForTests(1);
        AppText::SetLookup([](std::string_view key) { return Loc::T(key); });
    }
    void TearDown() override {
        GameLaunchOptions::Reset();
        test::EndUiLanguage();
        TitleOpening::ResetForTests();
        TitleArt::ResetForTests();
        GuiRenderFixture::TearDown();
    }

    std::filesystem::path _data;
};

TEST_P(ScreenPictures, TitleGuideAndDisplayOptions) {
    GameApp app;
    const std::optional<std::string> map = Resources::ReadText("Maps/three-islands", ".json");
    ASSERT_TRUE(map.has_value());
    ASSERT_TRUE(app.LoadMapJson(*map));
    TitleScreen title(app);
    ASSERT_FALSE(title.IntroActive());
    ControlsGuide guide;
    DisplayOptionsScreen display;
    ClientDiagnostics::SetHistory(
        "2026-12-28 21:40 Error: the map twin-plateaus-m could not be read\n"
        "2026-12-28 21:38 Warning: no sound card, playing silently");
    for (const Size& size : Sizes) {
        Picture("title", size, [&] { title.Draw(); });
        guide.Show();
        // Every action and every key reads whole, on every page.
        for (int page = 0; page < guide.Pages(); ++page) {
            Picture(page == 0 ? "guide" : "guide_page" + std::to_string(page + 1), size, [&] {
                title.Draw();
                guide.Draw();
            });
            EXPECT_EQ(guide.ShortenedCells(), 0) << size.W << "x" << size.H << " page " << page + 1;
            guide.NextPage();
        }
        guide.ShowTab(true);
        Picture("guide_touch", size, [&] { guide.Draw(); });
        EXPECT_EQ(guide.ShortenedCells(), 0) << size.W << "x" << size.H << " touch";
        guide.Hide();
        display.Show();
        Picture("display", size, [&] { display.Draw(); });
        display.OpenIssues();
        Picture("diagnostics", size, [&] { display.Draw(); });
        display.Hide();
    }
    TitleIntro intro(false);
    Picture("intro", Sizes[0], [&] { intro.Draw(UiSkin::Width(), UiSkin::Height()); });
}

TEST_P(ScreenPictures, OnACompactScreenRightAndLeftJumpBetweenPracticeAndTutorial) {
    GameApp app;
    const std::optional<std::string> map = Resources::ReadText("Maps/three-islands", ".json");
    ASSERT_TRUE(map.has_value());
    ASSERT_TRUE(app.LoadMapJson(*map));
    TitleScreen title(app);
    SyntheticKeys keys;
    GameInput::SetSynthetic(&keys);
    Platform::SetSafe({0, 0, 1280, 720});
    UiSkin::SetUserScale(1.44f);
    auto frame = [&](std::optional<Key> key) {
        if (key.has_value()) {
            keys.Tap(*key);
        }
        Time::BeginFrame();
        title.HandleKeys();
        Subscription callback = Gui::AddCallback(0, [&] {
            UiSkin::Begin();
            title.Draw();
            UiSkin::End();
        });
        (void)Render(1280, 720);
    };
    frame(std::nullopt);
    ASSERT_LT(UiSkin::Height(), 605);
    ASSERT_EQ(title.Focus(), TitleScreen::PracticeFocus);
    frame(Key::Right);
    EXPECT_EQ(title.Focus(), TitleScreen::TutorialFocus);
    frame(Key::Left);
    EXPECT_EQ(title.Focus(), TitleScreen::PracticeFocus);
    // Down walks the menu in its order, online play included, so four presses reach the daily challenge.
    frame(Key::Down);
    EXPECT_EQ(title.Focus(), TitleScreen::SetupFocus);
    frame(Key::Down);
    EXPECT_EQ(title.Focus(), TitleScreen::OnlineFocus);
    frame(Key::Down);
    EXPECT_EQ(title.Focus(), TitleScreen::TutorialFocus);
    frame(Key::Down);
    EXPECT_EQ(title.Focus(), TitleScreen::DailyFocus);
    GameInput::SetSynthetic(nullptr);
    UiSkin::SetUserScale(1);
}

TEST_P(ScreenPictures, WithoutAMapPracticeAndTheTutorialAreInactiveAndTheFooterTellsWhy) {
    GameApp app;
    ASSERT_FALSE(app.LoadMapJson("{ not a map"));
    ASSERT_FALSE(app.MapReady());
    ASSERT_FALSE(app.MapError.empty());
    TitleScreen title(app);
    SyntheticKeys keys;
    GameInput::SetSynthetic(&keys);
    auto frame = [&](std::optional<Key> key) {
        if (key.has_value()) {
            keys.Tap(*key);
        }
        Time::BeginFrame();
        title.HandleKeys();
        Subscription callback = Gui::AddCallback(0, [&] {
            UiSkin::Begin();
            title.Draw();
            UiSkin::End();
        });
        (void)Render(1280, 720);
    };
    Platform::SetSafe({0, 0, 1280, 720});
    frame(std::nullopt);
    // The focus walks past quick practice and the tutorial.
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        frame(Key::Down);
        seen.push_back(title.Focus());
    }
    for (int focus : seen) {
        EXPECT_NE(focus, TitleScreen::PracticeFocus);
        EXPECT_NE(focus, TitleScreen::TutorialFocus);
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), TitleScreen::DailyFocus), seen.end());
    // Enter on a dead button starts nothing.
    title.SetFocus(TitleScreen::PracticeFocus);
    frame(Key::Return);
    frame(std::nullopt);
    EXPECT_EQ(app.Battle(), nullptr);
    GameInput::SetSynthetic(nullptr);
    Picture("title_no_map", Sizes[2], [&] { title.Draw(); });
}

TEST_P(ScreenPictures, EnterSkipsTheIntroWithoutPressingAButton) {
    GameLaunchOptions::SetSuppressGuide(false);
    GameApp app;
    TitleScreen title(app);
    ASSERT_TRUE(title.IntroActive());
    SyntheticKeys keys;
    GameInput::SetSynthetic(&keys);
    keys.Tap(Key::Return);
    Time::BeginFrame();
    title.HandleKeys();
    EXPECT_FALSE(title.IntroActive());
    // The same press reached the intro alone: the menu's focus did not move and nothing was started.
    EXPECT_EQ(title.Focus(), TitleScreen::PracticeFocus);
    EXPECT_EQ(app.Battle(), nullptr);
    GameInput::SetSynthetic(nullptr);
}

// A phone's browser held sideways: 844 x 390 at a pixel ratio of 2, a touch screen and no mouse. The page's own
// full-screen button goes in the corner the title keeps free (outlined here where the page puts it), beside the
// language button and never over it, and gives way to the language picker. A page cannot close its own tab: the
// utility row offers no Quit. The controls guide opens on its touch tab.
TEST_P(ScreenPictures, InAPhonesBrowserThePageButtonKeepsToItsCornerAndTheGuideOpensOnTouch) {
    Platform::SetKind(PlatformKind::Web);
    Platform::SetHasTouch(true);
    Platform::SetHasMouse(false);
    DisplaySettings::Reset();
    WebPageBridge::SetPixelRatio(2);
    GameApp app;
    const std::optional<std::string> map = Resources::ReadText("Maps/three-islands", ".json");
    ASSERT_TRUE(map.has_value());
    ASSERT_TRUE(app.LoadMapJson(*map));
    TitleScreen title(app);
    constexpr Size Phone{1688, 780};
    std::optional<Rect> corner;
    Rect language;
    Picture("web_phone_title", Phone, [&] {
        title.Draw();
        const TitleLayout layout = TitleLayout::For(UiSkin::Width(), UiSkin::Height());
        language = UiSkin::R(layout.Language.X, layout.Language.Y, layout.Language.Width, layout.Language.Height);
        corner = title.PageButtonSlot();
        if (corner.has_value() && Gui::IsRepaint()) {
            Gui::DrawRoundedRect(*corner, Color{1, 0.3f, 0.8f, 1}, 8, 2);
        }
    });
    EXPECT_TRUE(TitleLayout::For(UiSkin::Width(), UiSkin::Height()).LanguageAtTop);
    EXPECT_FALSE(app.CanQuit());
    ASSERT_TRUE(corner.has_value());
    EXPECT_FALSE(corner->Overlaps(language));
    EXPECT_LE(corner->X + corner->Width, static_cast<float>(Phone.W));
    EXPECT_GT(corner->X, language.X + language.Width);
    title.Language().Open();
    Picture("web_phone_language", Phone, [&] {
        title.Draw();
        corner = title.PageButtonSlot();
    });
    EXPECT_FALSE(corner.has_value()) << "the page's button shows over the language picker";
    title.Language().Close();
    // The update banner's strip spans a window 700 units wide, its close button in the corner.
    constexpr Size Narrow{1200, 780};
    UpdateBanner::TopStrip = Rect{8, 6, 684, 46};
    Picture("web_narrow_update", Narrow, [&] {
        title.Draw();
        corner = title.PageButtonSlot();
    });
    EXPECT_FALSE(corner.has_value()) << "the page's button shows over the update banner";
    UpdateBanner::TopStrip = Rect{};

    ControlsGuide guide;
    guide.Show();
    EXPECT_TRUE(guide.TouchTab());
    Picture("web_phone_guide", Phone, [&] {
        title.Draw();
        guide.Draw();
    });
    EXPECT_EQ(guide.ShortenedCells(), 0);
    WebPageBridge::ResetForTests();
    DisplaySettings::Reset();
    Platform::Reset();
    EXPECT_TRUE(app.CanQuit()) << "a desktop quits";
}

// The language picker opened from the display options, on a small desktop window: its hint fits and sends the
// player to no other screen.
TEST_P(ScreenPictures, TheLanguagePickerOfTheDisplayOptionsSendsThePlayerNowhereElse) {
    DisplayOptionsScreen display;
    display.Show();
    display.Language().Open();
    Picture("display_language", Size{1024, 560}, [&] { display.Draw(); });
    const std::string hint = Loc::T(display.Language().HintKey());
    EXPECT_EQ(hint.find(Loc::T("ui.title.display")), std::string::npos) << hint;
    EXPECT_LE(UiSkin::Styles().SmallCenter->CalcSize(hint).x, UiSkin::V(0, 0, 460 - 36, 0).Width) << hint;
}

// On a touch screen the first run's language banner asks for a tap, with no click or key in it, on both phones'
// browsers.
TEST_P(ScreenPictures, OnATouchScreenTheLanguageBannerAsksForATap) {
    Platform::SetKind(PlatformKind::Web);
    Platform::SetHasTouch(true);
    Platform::SetHasMouse(false);
    DisplaySettings::Reset();
    WebPageBridge::SetPixelRatio(2);
    CommandLine::SetArgs({"-tarvik-lang", GetParam(), std::string(LanguageSettings::ForceToastFlag)});
    GameApp app;
    for (const Size phone : {Size{1688, 780}, Size{1480, 720}}) {
        TitleScreen title(app);
        Picture("web_phone_language_banner", phone, [&] { title.Draw(); });
        EXPECT_FALSE(title.Toast().Hint().empty()) << "no banner at " << phone.W << "x" << phone.H;
        EXPECT_FALSE(test::SpeaksOfKeys(title.Toast().Hint())) << title.Toast().Hint();
    }
}

// A data folder that cannot be written (here its place is taken by a file) keeps nothing the player does; the title
// says so on its first showing, beside the menu, and not again once the player has left it.
TEST_P(ScreenPictures, WithADataFolderThatCannotBeWrittenTheTitleSaysNothingWillBeSaved) {
    std::filesystem::create_directories(_data);
    std::ofstream(_data / "taken") << "a file where the folder should be";
    const std::filesystem::path blocked = _data / "taken" / "tarvik";
    Folders::Override(blocked, _data / "cache");
    Preferences::Reload();
    GameApp app;
    const std::optional<std::string> map = Resources::ReadText("Maps/three-islands", ".json");
    ASSERT_TRUE(map.has_value());
    ASSERT_TRUE(app.LoadMapJson(*map));
    TitleScreen title(app);
    constexpr Size Small{1024, 600};
    for (const Size& size : {Sizes[0], Sizes[1], Small, Sizes[2]}) {
        Picture("title_save_blocked", size, [&] { title.Draw(); });
        std::optional<Rect> card = title.Warning().Shown();
        ASSERT_TRUE(card.has_value()) << size.W << "x" << size.H;
        const float w = UiSkin::Width();
        const float h = UiSkin::Height();
        EXPECT_GE(card->X, 0.0f);
        EXPECT_LE(card->X + card->Width, w);
        EXPECT_LE(card->Y + card->Height, h);
        // It covers none of the menu's buttons.
        const TitleLayout layout = TitleLayout::For(w, h);
        for (const Rect& button : {layout.Practice, layout.Setup, layout.Online, layout.Tutorial, layout.Daily,
                                   layout.Utilities, layout.Language, layout.PageButton}) {
            const bool apart = card->X + card->Width <= button.X || button.X + button.Width <= card->X ||
                               card->Y + card->Height <= button.Y || button.Y + button.Height <= card->Y;
            EXPECT_TRUE(apart) << size.W << "x" << size.H << ": the card covers a button at " << button.X << ","
                               << button.Y;
        }
    }
    // It names the folder, and follows a change of language made on the title.
    EXPECT_NE(title.Warning().Text().find(Loc::T("ui.title.save_blocked")), std::string::npos);
    EXPECT_NE(title.Warning().Text().find("taken"), std::string::npos) << title.Warning().Text();
    const GameLanguage other = Loc::Current() == GameLanguage::Ko ? GameLanguage::En : GameLanguage::Ko;
    Loc::SetLanguage(other, false);
    Picture("title_save_blocked_language", Sizes[0], [&] { title.Draw(); });
    EXPECT_NE(title.Warning().Text().find(Loc::T("ui.title.save_blocked")), std::string::npos)
        << title.Warning().Text();
    // The words of the line around the folder's name, in the new language.
    const std::string where = Loc::T("ui.title.save_blocked_where");
    const std::size_t slot = where.find("{0}");
    ASSERT_NE(slot, std::string::npos);
    const std::string words = slot > where.size() - slot - 3 ? where.substr(0, slot) : where.substr(slot + 3);
    EXPECT_NE(title.Warning().Text().find(words), std::string::npos) << title.Warning().Text();
    // A frame without the title: the player went on, and is not told again.
    Time::BeginFrame();
    Time::BeginFrame();
    Picture("title_save_blocked_after", Sizes[0], [&] { title.Draw(); });
    EXPECT_FALSE(title.Warning().Shown().has_value());
    EXPECT_FALSE(Folders::CanWrite(blocked));
    EXPECT_TRUE(Folders::CanWrite(_data));
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenPictures, ::testing::Values("en", "ko"));

}  // namespace
}  // namespace tarvik
