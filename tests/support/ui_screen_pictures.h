#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "client/ui/kit/ui_skin.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/gui/gui_render_fixture.h"
#include "host/render/gpu/texture.h"
#include "host/render/shading/color.h"
#include "host/system/platform.h"
#include "support/ui_picture_fixture.h"

namespace tarvik::test {

/// GUI frames and pictures of screens in the language of the test's parameter, drawn offscreen.
class UiScreenPictureTest : public GuiRenderFixture, public ::testing::WithParamInterface<const char*> {
protected:
    /// One GUI frame of `draw` on a screen of `size` (the safe area the whole screen), read back.
    std::unique_ptr<Texture> Frame(const std::function<void()>& draw, PictureSize size = {1280, 720}) {
        Platform::SetSafe({0, 0, static_cast<float>(size.W), static_cast<float>(size.H)});
        Subscription callback = Gui::AddCallback(0, [&] {
            UiSkin::Begin();
            draw();
            UiSkin::End();
        });
        if (TicksEachFrame) {
            Time::BeginFrame();
        }
        return Render(size.W, size.H, PictureBackground);
    }

    /// Two frames of `draw` at the size from a fresh skin (the second sees the first's rectangles); the second is
    /// written to build/test-pictures/`PictureArea`/.
    void Picture(const std::string& name, PictureSize size, const std::function<void()>& draw) {
        UiSkin::ResetForTests();
        (void)Frame(draw, size);
        std::unique_ptr<Texture> pixels = Frame(draw, size);
        SaveUiPicture(PictureArea, name, GetParam(), size, *pixels);
    }

    /// Whether the clock moves a frame before each GUI frame; a test that steps the clock itself clears it.
    bool TicksEachFrame = true;
    std::string PictureArea = "screens";
    Color PictureBackground = Color::Black();
};

}  // namespace tarvik::test
