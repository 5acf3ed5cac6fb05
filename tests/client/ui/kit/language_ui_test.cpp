/*
 * Drives the language selector and its first-run toast through whole frames, with keys, a stepped
 * clock and saved preferences. In each frame both handle keys before the GUI, then both draw
 * inside the skin. The toast is handed the selector each time, so opening the selector can end it.
 * Results are read from their visibility, the current language and the stored settings.
 */
#include <gtest/gtest.h>

#include "client/ui/kit/kit_fixture.h"
#include "client/ui/language/language_selector.h"
#include "client/ui/language/language_ui.h"

namespace tarvik {
namespace {

class LanguageUiTest : public test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        UsePairs({"language.label", "언어", "language.native", "한국어"},
                 {"language.label", "Language", "language.native", "English"});
        // The selector goes first, so the toast sees a selector opened by L in that same frame.
        BeforeGui = [this] {
            Selector.HandleKeys();
            Toast.HandleKeys(Selector);
        };
        Draw([this] {
            Selector.Draw();
            Toast.Draw(Selector, false);
        });
    }
    // Frames of a tenth of a second each (a frame's clock step is capped).
    void Wait(int tenths) {
        for (int i = 0; i < tenths; ++i) {
            _real += 0.1;
            // The clock takes an absolute time, so the sum is kept in a field and carries on
            // across several waits.
            Time::SetRealSinceStartup(_real);
            Frame();
        }
    }
    LanguageSelector Selector;
    LanguageToast Toast;

private:
    double _real = 0;
};

TEST_F(LanguageUiTest, LabelsPutTheCurrentLanguageFirstAndTheToastKoreanFirst) {
    EXPECT_EQ(LanguageUi::BilingualLabel(), "언어 · Language");
    EXPECT_EQ(LanguageUi::ButtonLabel(), "언어 · Language: 한국어");
    Loc::SetLanguage(GameLanguage::En, false);
    EXPECT_EQ(LanguageUi::BilingualLabel(), "Language · 언어");
    EXPECT_EQ(LanguageUi::ToastLine(), "언어: 한국어 · Language: English");
}

TEST_F(LanguageUiTest, ToastSlots) {
    EXPECT_EQ(LanguageToast::Slot(500), (Rect{128, 4, 316, 62}));
    EXPECT_EQ(LanguageToast::Slot(200), (Rect{128, 4, 64, 44}));
    // On a wide screen the toast stops at 560 and is centred: (1200 - 560) / 2 = 320. At 500 it
    // runs from 128 to 444.
    EXPECT_EQ(LanguageToast::Slot(1200), (Rect{320, 4, 560, 62}));
}

TEST_F(LanguageUiTest, TheToastShowsTenSecondsThenWritesTheSeenFlag) {
    ASSERT_TRUE(Toast.VisibleOrPending());
    Frame();
    EXPECT_TRUE(Toast.Visible());
    EXPECT_EQ(Preferences::GetInt(LanguageSettings::ToastSeenKey), 0);
    // 9.9 seconds in, the toast still shows; two more tenths make 10.1 and end it. Stepping past
    // the limit avoids depending on the rounding of summed tenths.
    Wait(99);
    EXPECT_TRUE(Toast.Visible());
    Wait(2);
    EXPECT_FALSE(Toast.VisibleOrPending());
    EXPECT_EQ(Preferences::GetInt(LanguageSettings::ToastSeenKey), 1);
    // A fresh toast reads the stored flag, as the next start of the game would.
    LanguageToast next;
    EXPECT_FALSE(next.VisibleOrPending());
}

TEST_F(LanguageUiTest, TheLKeyOpensTheSelectorAndEndsTheToastForGood) {
    Frame();
    Frame({}, {Key::L});
    EXPECT_TRUE(Selector.IsOpen());
    EXPECT_FALSE(Toast.VisibleOrPending());
    Frame({}, {Key::Escape}, {Key::L});
    EXPECT_FALSE(Selector.IsOpen());
    Frame({}, {}, {Key::Escape});
    EXPECT_FALSE(Toast.Visible());
}

TEST_F(LanguageUiTest, PickingALanguageSavesItAndClosesTheModal) {
    Toast.Finish();
    int changes = 0;
    Subscription sub = Loc::Changed().Subscribe([&](GameLanguage) { ++changes; });
    Selector.Open();
    Frame();
    // The current language's row has the focus: Enter saves it without a change.
    Frame({}, {Key::Return});
    EXPECT_FALSE(Selector.IsOpen());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Preferences::GetString(LanguageSettings::PrefKey), "ko");
    // Return must go up here, or the later press would not count as a new one.
    Frame({}, {}, {Key::Return});
    Selector.Open();
    Frame();
    Frame({}, {Key::Down});
    Frame({}, {Key::Return}, {Key::Down});
    EXPECT_EQ(Loc::Current(), GameLanguage::En);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Preferences::GetString(LanguageSettings::PrefKey), "en");
}

TEST_F(LanguageUiTest, TheOpenSelectorSwallowsClicksOnTheWholeScreen) {
    Toast.Finish();
    Selector.Open();
    Frame();
    Frame();
    EXPECT_TRUE(UiSkin::IsOverUi({5, 5}));
    // Both points lie five pixels inside opposite corners of the 1280 by 720 screen.
    EXPECT_TRUE(UiSkin::IsOverUi({1275, 715}));
}

}  // namespace
}  // namespace tarvik
