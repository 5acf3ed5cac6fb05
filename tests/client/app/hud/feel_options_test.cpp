#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/audio/sound_corner.h"
#include "client/app/audio/sound_panel.h"
#include "client/app/audio/tarvik_audio.h"
#include "client/app/hud/feel_options_panel.h"
#include "client/services/feel/feel_settings.h"
#include "client/services/feel/feel_signals.h"
#include "client/services/feel/shop_juice.h"
#include "host/gui/gui.h"
#include "host/gui/gui_runner.h"
#include "host/input/input.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

class FeelOptionsTest : public test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        FeelSettings::ResetForTests();
        FeelOptionsPanel::ResetForTests();
        ShopJuice::ResetForTests();
    }
    void TearDown() override {
        FeelSettings::ResetForTests();
        ShopJuice::ResetForTests();
        HudTest::TearDown();
    }

    /// One GUI frame of the panel with these keys pressed.
    static void Keys(const std::vector<Key>& keys) {
        std::vector<InputEvent> events;
        events.reserve(keys.size());
        for (Key key : keys) {
            events.push_back({.Kind = InputEventKind::KeyDown, .KeyCode = key});
        }
        Subscription callback = Gui::AddCallback(10, [] {
            UiSkin::Begin();
            FeelOptionsPanel::Draw();
            UiSkin::End();
        });
        GuiRunner::RunFrame(events, glm::vec2(-100.0f), glm::vec2(1280.0f, 720.0f), {});
    }
};

TEST_F(FeelOptionsTest, KeysChangeTheSettingsUnlessTheSoundPanelIsOpen) {
    const int intensity = FeelSettings::Intensity();
    const bool shake = FeelSettings::Shake();
    const QuipMode quips = FeelSettings::Quips();
    Keys({Key::F8});
    EXPECT_NE(FeelSettings::Intensity(), intensity);
    Keys({Key::F8, Key::F8});
    EXPECT_EQ(FeelSettings::Intensity(), intensity);
    Keys({Key::F9, Key::F10, Key::F1});
    EXPECT_NE(FeelSettings::Shake(), shake);
    EXPECT_EQ(FeelSettings::Quips(), FeelSettings::NextQuipMode(quips));
    EXPECT_EQ(FeelOptionsPanel::Text(1), Loc::F("ui.a.fx.shake", Loc::T(shake ? "ui.a.fx.off" : "ui.a.fx.on")));

    // The open sound panel works its rows with the same keys: the feel settings stay.
    TarvikAudio& audio = Scene::Create("Audio").Add<TarvikAudio>();
    ASSERT_EQ(TarvikAudio::Instance(), &audio);
    audio.Panel().Visible = true;
    Keys({Key::F8, Key::F9, Key::F10});
    EXPECT_EQ(FeelSettings::Intensity(), intensity);
    EXPECT_NE(FeelSettings::Shake(), shake);
    EXPECT_EQ(FeelSettings::Quips(), FeelSettings::NextQuipMode(quips));
    audio.Panel().Visible = false;
    Keys({Key::F9});
    EXPECT_EQ(FeelSettings::Shake(), shake);
}

// The pause menu is a centred panel of 360 x 392 (shorter on short screens) whose last row, main menu and quit,
// spans 332 to 376 below its top. The compact row (44 high) must never lie over that row, nor under the paused
// battle's sound corner at the bottom left, and must stay on screen.
TEST_F(FeelOptionsTest, CompactRowNeverLiesOverMainMenuQuitOrTheSoundCorner) {
    for (float width : {640.0f, 760.0f, 900.0f, 903.0f}) {
        for (int height = 499; height <= 1080; ++height) {
            const float h = static_cast<float>(height);
            const float panelTop = (h - std::min(392.0f, h - 8.0f)) / 2.0f;
            const float rowTop = panelTop + 332.0f;
            const float rowBottom = panelTop + 376.0f;
            const float y = FeelOptionsPanel::CompactTop(h);
            EXPECT_TRUE(y >= rowBottom || y + 44.0f <= rowTop) << height;
            EXPECT_LE(y + 44.0f, h) << height;
            EXPECT_GE(y, panelTop + std::min(392.0f, h - 8.0f)) << height;  // under the panel's box as well
            if (h >= 622) {
                EXPECT_EQ(y, h - 111.0f) << height;  // where there was room the row stays where it always was
            }
            const Rect corner = SoundCorner::Slot(CornerScreen::PausedBattle, width, h);
            const std::array<Rect, 3> row = FeelOptionsPanel::CompactRects(y, width, h);
            for (const Rect& r : row) {
                EXPECT_FALSE(SoundCorner::Overlap(r, corner)) << width << "x" << height;
                EXPECT_GE(r.X, 0.0f) << width << "x" << height;
                EXPECT_LE(r.X + r.Width, width) << width << "x" << height;
                EXPECT_GE(r.Width, 150.0f) << width << "x" << height;
            }
        }
    }
    // A 16:9 screen at interface scale 2: the row comes down beside the corner and starts right of it.
    const std::array<Rect, 3> row =
        FeelOptionsPanel::CompactRects(FeelOptionsPanel::CompactTop(506.0f), 900.0f, 506.0f);
    EXPECT_EQ(row[0].X, 128.0f);
    EXPECT_EQ(row[0].Width, 220.0f);
    // Where the row stays high it stays centred.
    EXPECT_EQ(FeelOptionsPanel::CompactRects(FeelOptionsPanel::CompactTop(800.0f), 900.0f, 800.0f)[0].X, 116.0f);
}

TEST_F(FeelOptionsTest, PurchaseFeedback) {
    std::vector<std::pair<int, int>> bought;
    std::vector<std::pair<int, int>> denied;
    Subscription b =
        FeelSignals::ShopBought().Subscribe([&](int seat, int price) { bought.emplace_back(seat, price); });
    Subscription d =
        FeelSignals::ShopDenied().Subscribe([&](int seat, int price) { denied.emplace_back(seat, price); });
    // Outside a GUI pass the feedback starts at the screen's centre.
    ShopJuice::OnBuy(1, 800, true);
    EXPECT_EQ(ShopJuice::Text(), "-800");
    EXPECT_EQ(ShopJuice::Tag(), Loc::T("award.ui.big_spender"));
    EXPECT_EQ(ShopJuice::Anchor(), Gui::ScreenSize() * 0.5f);
    for (int i = 0; i < ShopJuice::CoinCount; ++i) {
        EXPECT_LT(ShopJuice::CoinVelocity(i).y, 0.0f) << i;  // every coin flies upward first
    }
    ShopJuice::OnBuy(1, 799, true);
    EXPECT_TRUE(ShopJuice::Tag().empty());
    const float coins = ShopJuice::CoinsStart();
    Seconds(0.1f);
    ShopJuice::OnBuy(2, 300, false);
    EXPECT_TRUE(ShopJuice::Denied());
    EXPECT_EQ(ShopJuice::Text(), Loc::T("award.ui.denied"));
    EXPECT_EQ(ShopJuice::CoinsStart(), coins);  // a refusal throws no coins
    EXPECT_EQ(bought, (std::vector<std::pair<int, int>>{{1, 800}, {1, 799}}));
    EXPECT_EQ(denied, (std::vector<std::pair<int, int>>{{2, 300}}));
}

}  // namespace
}  // namespace tarvik
