/*
 * Draws an insignia in a single GUI frame and asks the art cache which of its two sizes was used.
 * The switch lies at 40 unscaled pixels: 39 takes the small one, 40 the large one.
 */
#include <gtest/gtest.h>

#include "client/archive/art/archive_art.h"
#include "client/ui/kit/ui_skin.h"
#include "host/app/event.h"
#include "host/gui/gui.h"
#include "host/gui/gui_runner.h"
#include "support/host_gl_fixture.h"

namespace tarvik {
namespace {

class ArchiveArtDrawTest : public test::HostGlTest {
protected:
    void TearDown() override {
        ArchiveArt::ResetForTests();
        UiSkin::ResetForTests();
        HostGlTest::TearDown();
    }
    /// One GUI frame that draws the insignia into a rect of that height in unscaled pixels.
    static void DrawAt(float unscaledHeight, const char* code) {
        // The subscription is local, so the callback draws in this one frame and is gone when the
        // function returns.
        Subscription callback = Gui::AddCallback(0, [&] {
            UiSkin::Begin();
            // The rect is given in scaled pixels: at a scale of 1.5, 39 becomes 58.5. A scale of
            // zero counts as 1.
            const float scale = UiSkin::Scale() > 0 ? UiSkin::Scale() : 1.0f;
            ArchiveArt::Draw({10, 10, unscaledHeight * scale, unscaledHeight * scale}, code);
            UiSkin::End();
        });
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(1280.0f, 720.0f), {});
    }
};

TEST_F(ArchiveArtDrawTest, UnderFortyUnscaledPixelsTheSmallInsigniaIsDrawn) {
    ArchiveArt::ResetForTests();
    DrawAt(39.0f, "captain");
    EXPECT_TRUE(ArchiveArt::IsCached("captain", true));
    EXPECT_FALSE(ArchiveArt::IsCached("captain", false));
    // Another code, so nothing cached by the first draw can affect these checks.
    DrawAt(40.0f, "colonel");
    EXPECT_TRUE(ArchiveArt::IsCached("colonel", false));
    EXPECT_FALSE(ArchiveArt::IsCached("colonel", true));
}

}  // namespace
}  // namespace tarvik
