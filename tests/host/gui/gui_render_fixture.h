/*
 * Adds real drawing to the GUI fixture: a frame is run, its draw list is rendered into an
 * offscreen target, and the pixels come back as a texture that a test can probe or save as a PNG.
 * It needs a GL ES context, which the set-up obtains from a headless window.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "host/gui/gui_draw_list.h"
#include "host/gui/gui_fixture.h"
#include "host/gui/gui_renderer.h"
#include "host/gui/gui_runner.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "support/host_gl_fixture.h"

namespace tarvik {

/// GUI frames drawn into an offscreen target and read back.
class GuiRenderFixture : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        std::string error;
        ASSERT_NE(test::HeadlessGlWindow(&error), nullptr) << "no GL ES context: " << error;
        // The context can outlive a test, so it is attached just once.
        if (!Graphics::HasContext()) {
            Graphics::AttachContext(256, 256);
        }
    }
    void TearDown() override {
        RenderTexture::SetActive(nullptr);
        Graphics::EndFrame();
        GuiFixture::TearDown();
    }

    /// Runs a frame and draws its GUI over `background` into a target of the given size; returns the pixels.
    std::unique_ptr<Texture> Render(int width, int height, Color background = Color::Black()) {
        RenderTexture target(width, height);
        RenderTexture::SetActive(&target);
        Graphics::Clear(true, true, background);
        // The target's size is also the GUI's screen size, so one GUI unit is one pixel.
        GuiRunner::RunFrame({}, Pointer, glm::vec2(width, height), Composition);
        EXPECT_TRUE(GuiRenderer::Draw(GuiRunner::DrawList(), glm::vec2(width, height))) << GuiRenderer::LastError();
        auto pixels = std::make_unique<Texture>(width, height);
        // Reads from the active target, so it must come before the target is deactivated.
        pixels->ReadPixels(0, 0, width, height, 0, 0);
        RenderTexture::SetActive(nullptr);
        return pixels;
    }

public:
    /// The pixel at GUI coordinates (y down).
    static Color32 At(const Texture& pixels, int x, int y) { return pixels.GetPixel(x, pixels.Height() - 1 - y); }

protected:
    static void WritePng(const Texture& pixels, const std::string& name) {
        std::filesystem::create_directories("build/test-output");
        std::vector<std::uint8_t> png = pixels.EncodeToPng();
        std::ofstream("build/test-output/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
};

}  // namespace tarvik
