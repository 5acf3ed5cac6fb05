// Pictures of the sound panel and the sound corner button in English and Korean (build/test-pictures/audio/).
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "client/audio/audio_prefs.h"
#include "client/audio/sound_corner.h"
#include "client/audio/sound_panel.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/app/launch_options.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/gui/gui_render_fixture.h"
#include "host/render/texture.h"
#include "host/system/folders.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"

namespace tarvik {
namespace {

struct Size {
    int W;
    int H;
};
// Two wide screens and one short, phone-like one, where the layout has the least height to fit in.
constexpr Size Sizes[] = {{1280, 720}, {1920, 1080}, {844, 390}};

class SoundPanelPicturesTest : public GuiRenderFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GuiRenderFixture::SetUp();
        // The name of a parameterized test ends in its index, such as "/0" for "en" and "/1" for
        // "ko", so each language gets a folder of its own.
        _data = std::filesystem::temp_directory_path() /
                ("tarvik-sound-panel-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(_data);
        Folders::Override(_data, _data / "cache");
        // Reloaded only after the folders are overridden, so that the preferences come from the
        // temporary folder. TearDown keeps the same order to return to the usual ones.
        Preferences::Reload();
        // The language goes in through the command line, and Loc is reset after it so that the
        // next text lookup sees the new argument.
        CommandLine::SetArgs({"-tarvik-lang", GetParam()});
        Platform::SetDpi(0);
        Loc::ResetForTests();
        UiSkin::ResetForTests();
        TextFit::ResetForTests();
        AudioPrefs::Reset();
    }
    void TearDown() override {
        AudioPrefs::Reset();
        CommandLine::SetArgs({});
        Platform::Reset();
        Loc::ResetForTests();
        UiSkin::ResetForTests();
        Folders::Override(std::nullopt, std::nullopt);
        Preferences::Reload();
        std::filesystem::remove_all(_data);
        GuiRenderFixture::TearDown();
    }

    // Draws one picture at the given size, saves it as a PNG and fails if the skin counted
    // anything outside the screen.
    void Picture(const std::string& name, Size size, const std::function<void()>& draw) {
        Platform::SetSafe({0, 0, static_cast<float>(size.W), static_cast<float>(size.H)});
        UiSkin::ResetForTests();
        std::unique_ptr<Texture> pixels;
        // Each pass replaces the pixels of the one before, so the saved picture is the second
        // frame, drawn after a full frame at this size.
        for (int pass = 0; pass < 2; ++pass) {
            Subscription callback = Gui::AddCallback(0, [&] {
                UiSkin::Begin();
                draw();
                UiSkin::End();
            });
            Time::BeginFrame();
            pixels = Render(size.W, size.H, Color{0.18f, 0.32f, 0.42f, 1.0f});
        }
        // For example "sound_corner_ko_844x390.png".
        const std::string file =
            name + "_" + GetParam() + "_" + std::to_string(size.W) + "x" + std::to_string(size.H) + ".png";
        std::filesystem::create_directories("build/test-pictures/audio");
        const std::vector<std::uint8_t> png = pixels->EncodeToPng();
        std::ofstream("build/test-pictures/audio/" + file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Receives the rect that the failure message reports.
        Rect first;
        EXPECT_EQ(UiSkin::CountOffscreen(1, first), 0) << file << " " << first.X << "," << first.Y;
    }

private:
    std::filesystem::path _data;
};

TEST_P(SoundPanelPicturesTest, ThePanelAndTheCornerFitEveryScreen) {
    AudioPrefs::Set(AudioPrefs::Channel::Music, 0.35f);
    SoundPanel panel;
    for (const Size& size : Sizes) {
        panel.Open(nullptr);
        Picture("sound_panel", size, [&] { panel.Draw(); });
        panel.Visible = false;
        // Only the 844 wide screen is drawn muted, so the pictures show both states of the corner
        // button without doubling their number.
        AudioPrefs::SetMuted(size.W == 844);
        Picture("sound_corner", size, [&] {
            panel.DrawCorner(nullptr, SoundCorner::Slot(CornerScreen::Title, UiSkin::Width(), UiSkin::Height()));
            panel.DrawCorner(nullptr, SoundCorner::Slot(CornerScreen::PausedBattle, UiSkin::Width(), UiSkin::Height()));
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SoundPanelPicturesTest, ::testing::Values("en", "ko"));

}  // namespace
}  // namespace tarvik
