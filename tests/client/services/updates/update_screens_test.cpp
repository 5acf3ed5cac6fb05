// The update banner and screen as the player sees them, in English and Korean, on a laptop and a phone held sideways
// (pictures in build/test-pictures/updates/), and the banner taking the presses that land on it, so that the buttons
// it lies over never see them.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "client/app/screens/online/update_banner.h"
#include "client/app/screens/online/update_screen.h"
#include "client/app/updates/update_controller.h"
#include "client/net/api_error.h"
#include "client/net/build_info.h"
#include "client/services/updates/apk_download.h"
#include "client/services/updates/update_flow.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/app/launch_options.h"
#include "host/gui/gui.h"
#include "host/gui/gui_render_fixture.h"
#include "host/render/gpu/texture.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"
#include "host/system/folders.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"
#include "support/ui_picture_fixture.h"

namespace tarvik {
namespace {

using Size = test::PictureSize;
// The press test takes the first entry, so keep the laptop size in front.
constexpr Size Sizes[] = {{1280, 720}, {844, 390}};

// Every test runs once per language, the parameter being the language code. The controller is
// real, but its flow is set by hand through Offer, so no server is involved in reaching a stage.
class UpdateScreensTest : public GuiRenderFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The current build is saved and replaced before the controller is created, so the controller
    // sees build 57 on android from its start.
    void SetUp() override {
        GuiRenderFixture::SetUp();
        _data = test::BeginUiLanguage("tarvik-updates-", GetParam());
        _saved = BuildInfo::Current();
        BuildInfo build;
        build.Version = "0.1.0";
        build.BuildNumber = 57;
        build.Platform = "android";
        BuildInfo::SetCurrent(build);
        _controller = &Scene::Create("updates").Add<UpdateController>();
    }
    // The scene is cleared while the test's build and language still stand, and the data folder
    // goes last, once nothing set up over it remains.
    void TearDown() override {
        Scene::Clear();
        BuildInfo::SetCurrent(_saved);
        test::EndUiLanguage();
        GuiRenderFixture::TearDown();
        std::filesystem::remove_all(_data);
    }

    UpdateFlow& Flow() { return _controller->Flow(); }
    // Puts the flow straight into a kind and stage. It also clears the message and the server gate
    // mark, because one flow serves several pictures and would otherwise carry them over from the
    // step before.
    void Offer(UpdateKind kind, UpdateStage stage) {
        UpdateInfo info;
        info.LatestBuild = 58;
        info.LatestVersion = "0.1.1";
        // Exactly 48 MB, which the button label test expects to read as "48.0 MB".
        info.SizeBytes = std::int64_t{48} * 1024 * 1024;
        info.Notes = std::string(
            "Sturdier bridges over the river islands, clearer weather forecasts before every lap, a calmer tornado "
            "that no longer lifts tanks off the map's edge, and many smaller fixes to the shop and the results. "
            "Thanks to everyone who reported them; the next release brings new islands.");
        Flow().Info = info;
        Flow().FromServerGate = false;
        Flow().Message.clear();
        Flow().Kind = kind;
        Flow().Stage = stage;
    }

    // Renders two frames and returns the second, so the picture shows the interface after it has
    // already been through a full frame. The subscription stays in a local to keep the callback
    // alive for both.
    std::unique_ptr<Texture> Draw(Size size, const std::function<void()>& draw) {
        Platform::SetSafe({0, 0, static_cast<float>(size.W), static_cast<float>(size.H)});
        Subscription callback = Gui::AddCallback(0, [&] {
            UiSkin::Begin();
            draw();
            UiSkin::End();
        });
        (void)Render(size.W, size.H);
        return Render(size.W, size.H);
    }
    // The skin is reset first so that a picture doesn't depend on which ones were drawn before it.
    void Picture(const std::string& name, Size size, const std::function<void()>& draw) {
        UiSkin::ResetForTests();
        std::unique_ptr<Texture> pixels = Draw(size, draw);
        test::SaveUiPicture("updates", name, GetParam(), size, *pixels);
    }

    std::filesystem::path _data;
    BuildInfo _saved;
    // Points at a component the scene owns; it is no longer valid after Scene::Clear and must be
    // set again before Flow() is used.
    UpdateController* _controller = nullptr;
};

// There are no expectations here: the result is the saved pictures. The steps build on one
// another, since each changes only part of the flow left by the one before.
TEST_P(UpdateScreensTest, Pictures) {
    for (const Size& size : Sizes) {
        Offer(UpdateKind::Optional, UpdateStage::Available);
        Picture("banner_optional", size, [&] { _controller->DrawBanner(); });
        Picture("screen_optional", size, [&] { _controller->DrawModal(); });
        Flow().Message = Loc::F("update.dl.write_failed", "No space left on device");
        Flow().Stage = UpdateStage::Failed;
        Picture("screen_failed", size, [&] { _controller->DrawModal(); });
        Flow().Stage = UpdateStage::NeedPermission;
        Picture("screen_permission", size, [&] { _controller->DrawModal(); });
        Flow().Message.clear();
        Flow().Stage = UpdateStage::Downloading;
        Picture("screen_downloading", size, [&] { _controller->DrawModal(); });
        Flow().Stage = UpdateStage::Available;
        // The forced step comes last because it changes the kind of the update; the Offer at the
        // top of the loop makes it optional again for the next size.
        Flow().OnUpgradeRequired(ApiError{});
        Picture("screen_forced", size, [&] { _controller->DrawModal(); });
    }
}

TEST_P(UpdateScreensTest, TheScreenShowsTheStagesTextsAndClipsLongNotes) {
    Offer(UpdateKind::Optional, UpdateStage::Available);
    // The notes are plain ASCII, so 120 characters are 120 bytes, and the added 3 are the UTF-8
    // bytes of the single "…" character.
    EXPECT_EQ(UpdateScreen::Clip(Flow().Info->Notes, 120).size(), std::string(Flow().Info->Notes, 0, 120).size() + 3);
    EXPECT_EQ(UpdateScreen::Clip("short", 120), "short");
    // The limit counts characters, not bytes: each Korean syllable takes three bytes, so a byte
    // limit of 2 would cut inside the first one.
    EXPECT_EQ(UpdateScreen::Clip("한국어", 2), "한국…") << "a cut never splits a character";
    EXPECT_EQ(UpdateScreen::MainLabel(Flow()), Loc::F("ui.b.update.get_sized", "48.0 MB"));
    EXPECT_EQ(UpdateScreen::Body(Flow()), Loc::T("update.optional_note"));
    EXPECT_EQ(UpdateScreen::Progress(nullptr), Loc::T("ui.b.update.preparing"));
    ApkDownload none;
    // A download that hasn't started shows "0 B" and passes an empty text, not a second zero size,
    // for the next value.
    EXPECT_EQ(UpdateScreen::Progress(&none), Loc::F("ui.b.update.downloading", "0 B", "", 0));
    EXPECT_EQ(UpdateScreen::Versions(Flow()),
              Loc::F("ui.b.update.versions", Flow().Build().Label(), Flow().Info->Label()));
}

TEST_P(UpdateScreensTest, InTheBrowserTheScreenOffersAReloadAndSaysThereIsNothingToDownload) {
    BuildInfo build = BuildInfo::Current();
    build.Platform = "webgl";
    BuildInfo::SetCurrent(build);
    // Changing the platform isn't enough for a controller that already exists, so it is replaced
    // by one created under the webgl build. TearDown restores the saved build afterwards.
    Scene::Clear();
    _controller = &Scene::Create("updates").Add<UpdateController>();
    ASSERT_TRUE(Flow().IsWeb());
    Offer(UpdateKind::Optional, UpdateStage::Available);
    EXPECT_EQ(UpdateScreen::MainLabel(Flow()), Loc::T("online.refresh"));
    EXPECT_EQ(UpdateScreen::Body(Flow()), Loc::T("update.optional_note") + "\n" + Loc::T("ui.b.update.web_note"));
    Flow().OnUpgradeRequired(ApiError{});
    // Only the ending is checked, because the text before the browser note differs from the
    // optional one once the update is forced.
    EXPECT_TRUE(UpdateScreen::Body(Flow()).ends_with("\n" + Loc::T("ui.b.update.web_note")));
    for (const Size& size : Sizes) {
        Offer(UpdateKind::Optional, UpdateStage::Available);
        Picture("screen_web", size, [&] { _controller->DrawModal(); });
        Flow().OnUpgradeRequired(ApiError{});
        Picture("screen_web_forced", size, [&] { _controller->DrawModal(); });
    }
}

// Two GUI passes are stacked and pressed at three points. The counter tells whether a press got
// through to the lower pass, and IsOpen tells whether the banner acted on it.
TEST_P(UpdateScreensTest, APressOnTheBannerNeverReachesTheButtonsBelowIt) {
    Offer(UpdateKind::Optional, UpdateStage::Available);
    const Size size = Sizes[0];
    Platform::SetSafe({0, 0, static_cast<float>(size.W), static_cast<float>(size.H)});
    int below = 0;
    // A screen's button where the strip lies, drawn in the application's pass; the banner's pass is above it.
    Subscription screen = Gui::AddCallback(0, [&] {
        UiSkin::Begin();
        if (Gui::Button(UiSkin::V(0, 0, UiSkin::Width(), 60), "below")) {
            ++below;
        }
        UiSkin::End();
    });
    // These are filled in while the banner's pass draws, so a frame must be rendered before the
    // first Click; until then they hold no usable positions.
    Rect message;
    Rect action;
    Rect outside;
    Subscription banner = Gui::AddCallback(-1, [&] {
        UiSkin::Begin();
        _controller->DrawBanner();
        // Screen points of the strip's text, its action button and a place beside it, in this pass's scale.
        const Rect strip = UpdateBanner::TopStrip;
        message = UiSkin::V(strip.X + 20, strip.Y + 10, 40, 20);
        // Measured from the strip's right edge, where the action button sits. If the banner's
        // layout changes, this offset has to follow, or the press lands on the text instead.
        action = UiSkin::V(strip.X + strip.Width - 224 + 20, strip.Y + 15, 10, 10);
        // Left of the strip but still within the 60-unit height of the button below, so only that
        // button can take the press.
        outside = UiSkin::V(strip.X - 100, 20, 10, 10);
        UiSkin::End();
    });
    (void)Render(size.W, size.H);
    // Proves that the banner was really drawn; with an empty strip the presses below would test
    // nothing.
    ASSERT_GT(UpdateBanner::TopStrip.Width, 0.0f);
    Click({message.X + 5, message.Y + 5});
    EXPECT_EQ(below, 0) << "the strip's text";
    EXPECT_FALSE(_controller->IsOpen());
    Click({action.X, action.Y});
    EXPECT_EQ(below, 0) << "the strip's button";
    EXPECT_TRUE(_controller->IsOpen()) << "the banner's own button acted";
    // The update screen is open by now, but this test never draws it, so it can't swallow the
    // press. The count of 1 also shows that the lower button does react, which gives the two
    // earlier zeros their meaning.
    Click({outside.X, outside.Y});
    EXPECT_EQ(below, 1) << "beside the strip the button works";
}

// Supplies the values GetParam() returns; a further language needs only another entry here.
INSTANTIATE_TEST_SUITE_P(Languages, UpdateScreensTest, ::testing::Values("en", "ko"));

}  // namespace
}  // namespace tarvik
