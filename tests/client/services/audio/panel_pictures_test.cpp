// Pictures of the sound panel and the sound corner button in English and Korean (build/test-pictures/audio/).
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "client/app/audio/sound_corner.h"
#include "client/app/audio/sound_panel.h"
#include "client/services/audio/audio_prefs.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/gui/gui_render_fixture.h"
#include "host/gui/gui_style.h"
#include "host/render/gpu/texture.h"
#include "host/system/platform.h"
#include "support/ui_picture_fixture.h"
#include "support/ui_screen_pictures.h"

namespace tarvik {
namespace {

using Size = test::PictureSize;
constexpr const auto& Sizes = test::PictureSizes;

// Runs once per language, with a data folder of its own that is removed afterwards.
class SoundPanelPicturesTest : public test::UiScreenPictureTest {
protected:
    void SetUp() override {
        GuiRenderFixture::SetUp();
        _data = test::BeginUiLanguage("tarvik-sound-panel-", GetParam());
        TextFit::ResetForTests();
        // The preferences are static, and the test changes volume and mute, so they are reset
        // before and after it.
        AudioPrefs::Reset();
        PictureArea = "audio";
        PictureBackground = {0.18f, 0.32f, 0.42f, 1.0f};
    }
    void TearDown() override {
        AudioPrefs::Reset();
        test::EndUiLanguage();
        std::filesystem::remove_all(_data);
        GuiRenderFixture::TearDown();
    }

private:
    std::filesystem::path _data;
};

TEST_P(SoundPanelPicturesTest, ThePanelAndTheCornerFitEveryScreen) {
    // A music volume away from its default of 0.55 shows in the picture that the row follows the
    // setting.
    AudioPrefs::Set(AudioPrefs::Channel::Music, 0.35f);
    SoundPanel panel;
    for (const Size& size : Sizes) {
        // With no battle given there is nothing to pause.
        panel.Open(nullptr);
        Picture("sound_panel", size, [&] {
            panel.Draw();
            // The title stays inside its row, 400 by 36 units.
            const std::string& title = SoundPanel::TitleText();
            // Px depends on the screen being drawn, so the text is measured inside the picture's
            // callback.
            const glm::vec2 drawn = SoundPanel::TitleStyle(title, UiSkin::Px(400.0f))->CalcSize(title);
            // Half a pixel of slack absorbs rounding in the measured size.
            EXPECT_LE(drawn.x, static_cast<float>(UiSkin::Px(400.0f)) + 0.5f) << title << " at " << size.W;
            EXPECT_LE(drawn.y, static_cast<float>(UiSkin::Px(36.0f)) + 0.5f) << title << " at " << size.W;
        });
        panel.Visible = false;
        // The screen 844 wide shows the muted label, the other sizes the unmuted one.
        AudioPrefs::SetMuted(size.W == 844);
        Picture("sound_corner", size, [&] {
            // Both labels keep clear of the button's rounded border.
            const Rect r = UiSkin::R(0.0f, 0.0f, SoundCorner::W, SoundCorner::H);
            // The inset is taken off both sides of the button.
            const float inside = r.Width - 2.0f * static_cast<float>(UiSkin::Px(SoundPanel::CornerTextInset));
            // Both labels are measured on every size, whichever one the picture shows.
            for (const bool muted : {false, true}) {
                AudioPrefs::SetMuted(muted);
                const std::string& text = SoundPanel::CornerText();
                EXPECT_LE(SoundPanel::CornerStyle(text, r.Width)->CalcSize(text).x, inside + 0.5f)
                    << text << " at " << size.W << "x" << size.H;
            }
            // The loop above ends muted, so the state meant for this picture is set again before
            // drawing.
            AudioPrefs::SetMuted(size.W == 844);
            // One picture holds two positions: the title's slot at the top left and the paused
            // battle's near the bottom left.
            panel.DrawCorner(nullptr, SoundCorner::Slot(CornerScreen::Title, UiSkin::Width(), UiSkin::Height()));
            panel.DrawCorner(nullptr, SoundCorner::Slot(CornerScreen::PausedBattle, UiSkin::Width(), UiSkin::Height()));
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SoundPanelPicturesTest, ::testing::Values("en", "ko"));

}  // namespace
}  // namespace tarvik
