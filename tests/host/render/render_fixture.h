/*
 * Base for tests that draw: it opens a shared headless GL context and offers helpers for
 * materials, a test square, a camera and reading pixels back. The renderer's queue and shader
 * globals are static and outlive a test, so each test starts by clearing both. A typical test
 * queues draws, renders with the setup from View, and looks up single pixels in what Read returns.
 */
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/mat4x4.hpp>

#include "support/host_gl_fixture.h"

#include "host/app/window.h"
#include "host/render/cameras/render_pipeline.h"
#include "host/render/cameras/view_math.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/mesh.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/png.h"
#include "host/render/shading/material.h"
#include "host/render/shading/shader.h"
#include "host/render/shading/shader_globals.h"

namespace tarvik::test {

/// The shared headless window's GL ES 3 context, attached to the renderer.
inline bool OpenRenderContext(std::string& error) {
    Window* window = HeadlessGlWindow(&error);
    if (window == nullptr) {
        return false;
    }
    // The context is attached once per process; later tests find it in place and skip this.
    if (!Graphics::HasContext()) {
        glm::ivec2 size = window->Size();
        Graphics::AttachContext(size.x, size.y);
    }
    return true;
}

/// Tests that draw: a context, a clean frame and clean globals in every test.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, so nothing is drawn without a
        // context.
        ASSERT_TRUE(OpenRenderContext(error)) << "no GL ES context: " << error;
        ShaderGlobals::Reset();
        Graphics::EndFrame();
    }
    void TearDown() override { Graphics::EndFrame(); }

    static std::shared_ptr<Material> MaterialOf(std::string_view shader, Color color = Color::White()) {
        const Shader* found = Shader::Find(shader);
        // ASSERT needs a function returning void, so a missing shader is only recorded here, with
        // the loader's message.
        EXPECT_NE(found, nullptr) << Shader::LastError();
        auto material = std::make_shared<Material>(found);
        material->SetMainColor(color);
        return material;
    }

    /// A square of side 2 around the origin in the XY plane, facing -Z (towards a camera at -Z).
    static std::shared_ptr<Mesh> Square(bool clockwise = true) {
        auto mesh = std::make_shared<Mesh>();
        const glm::vec3 corners[] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
        mesh->SetVertices(corners);
        std::vector<std::uint32_t> front = {0, 1, 2, 0, 2, 3};
        // Swapping the last two corners of each triangle reverses the winding while the shape
        // stays the same.
        std::vector<std::uint32_t> back = {0, 2, 1, 0, 3, 2};
        mesh->SetTriangles(clockwise ? front : back);
        return mesh;
    }

    /// A camera at (0, 0, -5) looking along +Z.
    static RenderSetup View(RenderTexture& target, Color background = Color::Black()) {
        RenderSetup setup;
        setup.Position = {0, 0, -5};
        setup.WorldToView = glm::mat4(1.0f);
        // The fourth column is the translation. It must be the opposite of Position: the origin
        // ends up 5 units in front of the camera.
        setup.WorldToView[3] = glm::vec4(0, 0, 5, 1);
        // The cast keeps the aspect ratio from being an integer division, which would turn 16 / 32
        // into 0.
        setup.ViewToClip =
            ViewMath::Perspective(60.0f, static_cast<float>(target.Width()) / target.Height(), 0.1f, 100.0f);
        // The setup only points at the target, so the target must outlive it.
        setup.Target = &target;
        setup.ViewportWidth = target.Width();
        setup.ViewportHeight = target.Height();
        setup.Clear = CameraClear::SolidColor;
        setup.Background = background;
        return setup;
    }

    static std::vector<Color32> Read(RenderTexture& target) {
        Texture picture(target.Width(), target.Height());
        // ReadPixels takes its pixels from the active target, so the previous one is put back
        // afterwards and later drawing is unaffected.
        RenderTexture* previous = RenderTexture::Active();
        RenderTexture::SetActive(&target);
        picture.ReadPixels(0, 0, target.Width(), target.Height(), 0, 0);
        RenderTexture::SetActive(previous);
        return {picture.Pixels().begin(), picture.Pixels().end()};
    }

    // Row 0 is the bottom. In a picture 64 wide, (32, 32) is element 32 * 64 + 32 = 2080; nothing
    // checks the range.
    static Color32 At(const std::vector<Color32>& pixels, int width, int x, int y) {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }

    /// Writes a picture for a person to look at, under build/test-pictures.
    static void Save(const std::string& name, int width, int height, const std::vector<Color32>& pixels) {
        std::filesystem::create_directories("build/test-pictures");
        auto bytes = Png::Encode(width, height, pixels);
        std::ofstream("build/test-pictures/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

}  // namespace tarvik::test
