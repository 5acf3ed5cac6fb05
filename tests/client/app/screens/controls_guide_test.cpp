#include "client/app/screens/controls_guide.h"

#include <gtest/gtest.h>

#include "client/app/display/display_settings.h"
#include "client/app/screens/controls_guide_layout.h"
#include "client/support/loc_fixture.h"
#include "client/ui/input/game_input.h"
#include "client/ui/input/key_bindings.h"
#include "host/app/time.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"

namespace tarvik {
namespace {

class ControlsGuideTest : public test::LocTest {
protected:
    void TearDown() override {
        Platform::Reset();
        DisplaySettings::Reset();
        test::LocTest::TearDown();
    }
};

TEST(ControlsGuideLayoutTest, ThePageButtonShortensOnNarrowPanels) {
    const GuideHeader narrow = ControlsGuideLayout::Header(700, true);
    EXPECT_NEAR(narrow.Page.Width, 110.5f, 0.01f);
    EXPECT_FLOAT_EQ(narrow.Title.Width, 130);
    EXPECT_FLOAT_EQ(narrow.Close.X, narrow.Page.X + narrow.Page.Width + 6);
    EXPECT_NEAR(ControlsGuideLayout::Header(820, true).Page.Width, 140.5f, 0.01f);
    // A single page leaves no page rect, and the close button follows the second tab.
    const GuideHeader single = ControlsGuideLayout::Header(820, false);
    EXPECT_EQ(single.Page, Rect{});
    EXPECT_FLOAT_EQ(single.Close.X, single.SecondTab.X + single.SecondTab.Width + 6);
    EXPECT_FLOAT_EQ(single.Close.X + single.Close.Width, 820 - 8);
}

TEST_F(ControlsGuideTest, PagesWrapBothWays) {
    ControlsGuide guide;
    ASSERT_EQ(guide.ListedRows(), 41);
    guide.Paginate(200);  // 9 rows a column, 18 a page
    EXPECT_EQ(guide.Pages(), 3);
    guide.NextPage();
    guide.NextPage();
    EXPECT_EQ(guide.Page(), 2);
    guide.NextPage();
    EXPECT_EQ(guide.Page(), 0);
    guide.Paginate(41);  // one row a column: two a page
    EXPECT_EQ(guide.Pages(), 21);
    guide.Paginate(2000);
    EXPECT_EQ(guide.Pages(), 1);
    guide.NextPage();
    EXPECT_EQ(guide.Page(), 0);
}

TEST_F(ControlsGuideTest, ThePhoneListsTouchRowsFirstAndNoFullScreen) {
    ControlsGuide guide;
    guide.Show();
    EXPECT_FALSE(guide.TouchTab());
    const KeyBinding* fullScreen = KeyBindings::Get(KeyAction::ToggleFullScreen);
    ASSERT_NE(fullScreen, nullptr);
    EXPECT_TRUE(guide.Show(*fullScreen));

    Platform::SetKind(PlatformKind::Android);
    DisplaySettings::Reset();
    EXPECT_TRUE(ControlsGuide::PreferTouch());
    guide.Show();
    EXPECT_TRUE(guide.TouchTab());
    EXPECT_FALSE(guide.Show(*fullScreen));
    for (KeyAction mouseOnly : {KeyAction::Fine, KeyAction::MouseAim, KeyAction::MouseOrbit}) {
        EXPECT_FALSE(guide.Show(*KeyBindings::Get(mouseOnly))) << static_cast<int>(mouseOnly);
    }
    guide.ShowTab(false);
    EXPECT_TRUE(guide.Show(*KeyBindings::Get(KeyAction::MouseAim)));
    EXPECT_FALSE(guide.Show(*fullScreen));
}

// A browser on a phone reports a touch screen and no mouse: the guide opens on its touch tab there. A page types no
// chat message, so neither tab offers the keys or the tap that would open the typing; quick chat and the team
// button stay.
TEST_F(ControlsGuideTest, APhonesBrowserOpensOnTouchAndListsNoChatTyping) {
    const KeyBinding& chat = *KeyBindings::Get(KeyAction::ChatAll);
    const KeyBinding& team = *KeyBindings::Get(KeyAction::ChatTeam);
    const KeyBinding& quick = *KeyBindings::Get(KeyAction::QuickChat);
    ControlsGuide guide;
    guide.Show();
    EXPECT_TRUE(guide.Show(chat) && guide.Show(team) && guide.Show(quick));
    Platform::SetHasTouch(true);
    EXPECT_FALSE(ControlsGuide::PreferTouch()) << "a desktop counts a mouse";

    Platform::SetKind(PlatformKind::Web);
    DisplaySettings::Reset();
    Platform::SetHasMouse(false);
    ASSERT_TRUE(ControlsGuide::PreferTouch());
    guide.Show();
    EXPECT_TRUE(guide.TouchTab());
    EXPECT_FALSE(guide.Show(chat));
    EXPECT_TRUE(guide.Show(team));
    EXPECT_TRUE(guide.Show(quick));
    guide.ShowTab(false);
    EXPECT_FALSE(guide.Show(chat));
    EXPECT_FALSE(guide.Show(team));
    EXPECT_TRUE(guide.Show(quick));
    EXPECT_EQ(guide.ListedRows(), 39);

    // A touch laptop's browser has a mouse too: the keyboard comes first.
    Platform::SetHasMouse(true);
    EXPECT_FALSE(ControlsGuide::PreferTouch());
    guide.Show();
    EXPECT_FALSE(guide.TouchTab());
}

// Confirm takes the item's Use button while an item picks its cell, and the move panel's button while driving: the
// touch tab names both, as their buttons read, in either language.
TEST_F(ControlsGuideTest, TheTouchTabNamesBothConfirmButtons) {
    Platform::SetKind(PlatformKind::Android);
    DisplaySettings::Reset();
    ControlsGuide guide;
    guide.Show();
    ASSERT_TRUE(guide.TouchTab());
    const KeyBinding& confirm = *KeyBindings::Get(KeyAction::Confirm);
    ASSERT_TRUE(guide.Show(confirm));
    for (const GameLanguage language : {GameLanguage::En, GameLanguage::Ko}) {
        Loc::SetLanguage(language, false);
        const std::string text = confirm.TouchText();
        for (const std::string_view button : {"hud.use", "ui.b.move.confirm"}) {
            EXPECT_NE(text.find(Loc::T(button)), std::string::npos) << text << " names no " << Loc::T(button);
        }
    }
}

TEST_F(ControlsGuideTest, DontShowAgainIsSavedAtOnce) {
    ControlsGuide guide;
    ControlsGuide::SetHiddenByPlayer(true);
    EXPECT_EQ(Preferences::GetInt(ControlsGuide::HidePrefKey), 1);
    Preferences::Reload();
    EXPECT_TRUE(ControlsGuide::HiddenByPlayer());
    guide.ShowIfFirstTime();
    EXPECT_FALSE(guide.Visible());
    ControlsGuide::SetHiddenByPlayer(false);
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt(ControlsGuide::HidePrefKey, -1), 0);
    guide.ShowIfFirstTime();
    EXPECT_TRUE(guide.Visible());
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

TEST_F(ControlsGuideTest, PageKeysWrapAndTheGuideKeyCloses) {
    ControlsGuide guide;
    guide.Show();
    guide.Paginate(200);
    ASSERT_EQ(guide.Pages(), 3);
    SyntheticKeys keys;
    GameInput::SetSynthetic(&keys);
    auto press = [&](Key key) {
        keys.Tap(key);
        Time::BeginFrame();
        guide.HandleKeys();
    };
    press(Key::PageUp);
    EXPECT_EQ(guide.Page(), 2);
    press(Key::PageDown);
    EXPECT_EQ(guide.Page(), 0);
    press(Key::F1);
    EXPECT_FALSE(guide.Visible());
    GameInput::SetSynthetic(nullptr);
}

}  // namespace
}  // namespace tarvik
