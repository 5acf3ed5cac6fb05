#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "host/gui/gui_draw_list.h"
#include "host/gui/gui_fixture.h"
#include "host/gui/gui_renderer.h"
#include "host/gui/gui_runner.h"
#include "host/render/graphics.h"
#include "host/render/render_texture.h"
#include "host/render/texture.h"

namespace tarvik {

/// GUI frames drawn into an offscreen target and read back.
class GuiRenderFixture : public GuiFixture {
protected:
    static bool OpenContext(std::string& error) {
        static std::string failure;
        static const bool open = [] {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (SDL_Init(SDL_INIT_VIDEO) != 0) {
                failure = SDL_GetError();
                return false;
            }
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            SDL_Window* window = SDL_CreateWindow("gui test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (window == nullptr || SDL_GL_CreateContext(window) == nullptr) {
                failure = SDL_GetError();
                return false;
            }
            Graphics::AttachContext(64, 64);
            return true;
        }();
        error = failure;
        return open;
    }

    void SetUp() override {
        GuiFixture::SetUp();
        std::string error;
        ASSERT_TRUE(OpenContext(error)) << "no GL ES context: " << error;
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
        GuiRunner::RunFrame({}, Pointer, glm::vec2(width, height), Composition);
        EXPECT_TRUE(GuiRenderer::Draw(GuiRunner::DrawList(), glm::vec2(width, height))) << GuiRenderer::LastError();
        auto pixels = std::make_unique<Texture>(width, height);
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
