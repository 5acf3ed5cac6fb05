/*
 * Draws archive art through real GUI frames and checks what ended up in the caches or on the page.
 * Each test registers a GUI callback, runs frames while its subscription is in scope, and then
 * looks at the outcome. The caches are shared by the whole process, so tests reset them to count
 * from a known state and leave nothing behind. The last test also renders to a texture and saves
 * pictures.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/archive/art/archive_reveal.h"
#include "client/app/archive/art/postcard_art.h"
#include "client/services/archive/archive_catalog.h"
#include "client/services/archive/archive_discovery.h"
#include "client/ui/loc/loc.h"
#include "host/app/time.h"
#include "host/gui/gui_renderer.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/system/platform.h"

#include "client/app/archive/art/archive_art.h"
#include "client/app/archive/art/archive_icons.h"
#include "client/app/screens/icons.h"
#include "client/ui/kit/ui_skin.h"
#include "host/app/event.h"
#include "host/gui/gui.h"
#include "host/gui/gui_runner.h"
#include "support/host_gl_fixture.h"

namespace tarvik {
namespace {

class ArchiveArtDrawTest : public test::HostGlTest {
protected:
    // The art and skin caches are emptied before the base class takes its own setup down, so what
    // they hold is released while the fixture still stands.
    void TearDown() override {
        ArchiveArt::ResetForTests();
        UiSkin::ResetForTests();
        HostGlTest::TearDown();
    }
    /// One GUI frame that draws the insignia into a rect of that height in unscaled pixels.
    static void DrawAt(float unscaledHeight, const char* code) {
        // The callback captures locals by reference, and the subscription is local as well, so the
        // callback must not be run after this function returns.
        Subscription callback = Gui::AddCallback(0, [&] {
            UiSkin::Begin();
            // Multiplying by the skin's scale cancels it out, so the height under test stays in
            // unscaled pixels whatever the window size. A scale of zero counts as 1.
            const float scale = UiSkin::Scale() > 0 ? UiSkin::Scale() : 1.0f;
            ArchiveArt::Draw({10, 10, unscaledHeight * scale, unscaledHeight * scale}, code);
            UiSkin::End();
        });
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(1280.0f, 720.0f), {});
    }
};

// Checks both sides of the limit: 39 must cache the small form and 40 the full one. Two different
// codes are used, so neither draw can satisfy the other's expectations.
TEST_F(ArchiveArtDrawTest, UnderFortyUnscaledPixelsTheSmallInsigniaIsDrawn) {
    ArchiveArt::ResetForTests();
    DrawAt(39.0f, "captain");
    EXPECT_TRUE(ArchiveArt::IsCached("captain", true));
    EXPECT_FALSE(ArchiveArt::IsCached("captain", false));
    DrawAt(40.0f, "colonel");
    EXPECT_TRUE(ArchiveArt::IsCached("colonel", false));
    EXPECT_FALSE(ArchiveArt::IsCached("colonel", true));
}

TEST_F(ArchiveArtDrawTest, ADiscoveredShellIsTheGamesIconTile) {
    // The counts below are absolute, so the icon cache has to start empty.
    Icons::ResetForTests();
    Subscription callback = Gui::AddCallback(0, [] {
        UiSkin::Begin();
        ArchiveIcons::DrawEntry({10, 10, 48, 48}, "shell", "spark", "Spark", true);
        ArchiveIcons::DrawEntry({70, 10, 48, 48}, "shell", "drill", "Drill", false);
        UiSkin::End();
    });
    GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(1280.0f, 720.0f), {});
    // Only the discovered one asks the tile kit; the undiscovered one is a silhouette and a "?".
    EXPECT_EQ(Icons::CacheSize(), 1u);
    // Asking for the tile by its expected key must hit the entry made by the draw. Had the draw
    // used another name or label, this lookup would add a second entry and the size check after it
    // would fail.
    EXPECT_EQ(&Icons::Get(std::string_view("icon_spark"), std::nullopt, std::string_view("Spark")),
              &Icons::Get(std::string_view("icon_spark"), std::nullopt, std::string_view("Spark")));
    EXPECT_EQ(Icons::CacheSize(), 1u) << "the tile drawn was the one of icon_spark with its name";
    Icons::ResetForTests();
    ArchiveIcons::ResetForTests();
}

/// The result screen's reveal block, its chips fully in, written into build/test-pictures/archive/ for a person to
/// look at: a match with a postcard, a medal and two stamps, and one with a level up, a shell stamp and a page.
TEST_F(ArchiveArtDrawTest, RevealPictures) {
    ArchiveDiscovery rich;
    rich.MatchId = "m1";
    rich.Xp = 145;
    rich.PostcardId = "p9";
    rich.PostcardRarity = "epic";
    // Codes come from the catalog, so they stay valid when it changes; it needs at least one medal
    // here and two shells below.
    rich.MedalTiers = {{.Code = ArchiveCatalog::Medals().front().Code, .Tier = 2}};
    rich.NewStamps = {{.Kind = "disaster", .Code = "quake", .Bits = 1}, {.Kind = "persona", .Code = "doc", .Bits = 1}};
    ArchiveDiscovery levelUp;
    levelUp.MatchId = "m2";
    levelUp.Xp = 60;
    levelUp.LevelsGained = 1;
    levelUp.NewStamps = {{.Kind = "shell", .Code = ArchiveCatalog::Shells()[1].Id, .Bits = 1}};
    levelUp.Pages = {std::string(ArchiveCatalog::Pages::Basic)};
    constexpr int W = 1280;
    constexpr int H = 720;
    if (!Graphics::HasContext()) {
        Graphics::AttachContext(256, 256);
    }
    // The safe area and DPI are process-wide, so they are fixed here to make the pictures
    // independent of the machine, and reset at the end.
    Platform::SetSafe({0, 0, static_cast<float>(W), static_cast<float>(H)});
    Platform::SetDpi(0);
    const std::pair<const char*, const ArchiveDiscovery*> blocks[] = {{"match", &rich}, {"levelup", &levelUp}};
    // Two languages times two discoveries give four files, from reveal_match_en.png to
    // reveal_levelup_ko.png.
    for (const char* lang : {"en", "ko"}) {
        Loc::SetLanguage(std::string_view(lang) == "ko" ? GameLanguage::Ko : GameLanguage::En, false);
        for (const auto& [name, discovery] : blocks) {
            // Starts the reveal afresh for every picture, so that no entrance progress carries
            // over from the one before.
            ArchiveReveal::ResetForTests();
            auto target = std::make_shared<RenderTexture>(W, H);
            float bottom = 0;
            Subscription callback = Gui::AddCallback(0, [&, discovery = discovery] {
                UiSkin::Begin();
                // The background is painted on the repaint event alone, whereas the reveal block
                // is called for every event of the frame.
                if (Gui::IsRepaint()) {
                    Gui::DrawTexture({0, 0, static_cast<float>(W), static_cast<float>(H)},
                                     *UiSkin::Tex({0.05f, 0.08f, 0.14f, 1}));
                }
                float y = 12;
                // Draw moves y down past what it drew; the value from the last call is kept for
                // the check at the end.
                ArchiveReveal::Draw(12, y, 592, 190, discovery);
                bottom = y;
                UiSkin::End();
            });
            // A second a frame: every chip's entrance is over by the third.
            Time::SetCaptureStep(1.0f);
            for (int frame = 0; frame < 3; ++frame) {
                Time::BeginFrame();
                RenderTexture::SetActive(target.get());
                GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(W, H), {});
            }
            // Cleared before the assertion, which leaves the test at once on failure and would
            // otherwise let the fixed step leak into later tests.
            Time::SetCaptureStep(std::nullopt);
            // The frames above only fill the draw list; the last one's list is rendered here,
            // once, into the target that is still active.
            ASSERT_TRUE(GuiRenderer::Draw(GuiRunner::DrawList(), glm::vec2(W, H))) << GuiRenderer::LastError();
            Texture pixels(W, H);
            // Reads from the active render texture, so it has to come before the target is unset.
            pixels.ReadPixels(0, 0, W, H, 0, 0);
            RenderTexture::SetActive(nullptr);
            std::filesystem::create_directories("build/test-pictures/archive");
            const std::vector<std::uint8_t> png = pixels.EncodeToPng();
            std::ofstream("build/test-pictures/archive/reveal_" + std::string(name) + "_" + lang + ".png",
                          std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            // The block starts at 12, so a bottom above 40 means that more than 28 pixels of
            // content were laid out. How the picture looks is left to the person viewing it.
            EXPECT_GT(bottom, 12 + 28) << name << " " << lang << ": the chips were drawn";
        }
    }
    Graphics::EndFrame();
    Platform::Reset();
    ArchiveReveal::ResetForTests();
    PostcardArt::ResetForTests();
    ArchiveIcons::ResetForTests();
    Icons::ResetForTests();
}

}  // namespace
}  // namespace tarvik
