// Draws with the overlay and particle shaders and reads the pixels back: what each per-renderer value and global
// does to the picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>

#include "client/world/fx/hex_mark_builder.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/scene/tarvik_materials.h"
#include "host/app/time.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/mesh.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/shader.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"
#include "support/host_gl_fixture.h"

namespace tarvik {
namespace {

constexpr int Size = 128;
constexpr float CameraHeight = 10.0f;

class EffectShadersTest : public test::HostGlTest {
protected:
    void SetUp() override {
        HostGlTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        if (!Graphics::HasContext()) {
            Graphics::AttachContext(GlWindow().Size().x, GlWindow().Size().y);
        }
        Scene::Clear();
        Time::Reset();
        ShaderGlobals::Reset();
        _target = std::make_shared<RenderTexture>(Size, Size);
        SceneObject& eye = Scene::Create("Camera");
        // Straight down from above the origin.
        eye.Transform().SetPosition({0.0f, CameraHeight, 0.0f});
        eye.Transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        _camera = &eye.Add<Camera>();
        _camera->SetEnabled(false);
        _camera->Target = _target;
        _camera->Clear = CameraClear::SolidColor;
        _camera->Background = Color::Black();
        _camera->FieldOfView = 40.0f;
    }
    void TearDown() override {
        ShaderGlobals::Reset();
        Graphics::SetFrameTime(0.0f, 0.0f, 0.0f);
        Scene::Clear();
        Time::Reset();
        Graphics::EndFrame();
    }

    // One mark mesh drawn by the overlay material (or another), built by the given shapes.
    MeshRenderer& Marks(const std::function<void(HexMarkBuilder&)>& shapes,
                        const std::shared_ptr<Material>& material = TarvikMaterials::Unlit()) {
        HexMarkBuilder builder;
        shapes(builder);
        std::shared_ptr<Mesh> mesh;
        SceneObject& parent = Scene::Create("Marks");
        MeshRenderer& renderer = HexMarkBuilder::CreateRenderer(parent, "Mark", mesh);
        renderer.SetMaterial(material);
        builder.BuildInto(*mesh);
        return renderer;
    }

    std::vector<Color32> Render() {
        _camera->Render();
        Texture picture(Size, Size);
        RenderTexture::SetActive(_target.get());
        picture.ReadPixels(0, 0, Size, Size, 0, 0);
        RenderTexture::SetActive(nullptr);
        return {picture.Pixels().begin(), picture.Pixels().end()};
    }

    static Color32 At(const std::vector<Color32>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y) * Size + static_cast<std::size_t>(x)];
    }

    // Pixels in the square of the given half-side around (cx, cy) that are not black.
    static int Lit(const std::vector<Color32>& pixels, int cx, int cy, int half) {
        int n = 0;
        for (int y = cy - half; y <= cy + half; ++y) {
            for (int x = cx - half; x <= cx + half; ++x) {
                Color32 c = At(pixels, x, y);
                n += c.R + c.G + c.B > 30 ? 1 : 0;
            }
        }
        return n;
    }
    static int Lit(const std::vector<Color32>& pixels) { return Lit(pixels, Size / 2, Size / 2, Size / 2 - 1); }

    std::shared_ptr<RenderTexture> _target;
    Camera* _camera = nullptr;
};

constexpr Color32 White{255, 255, 255, 255};

TEST_F(EffectShadersTest, BothShadersCompileInEveryVariant) {
    for (const char* name : {"TarvikUnlit", "TarvikParticle"}) {
        const Shader* shader = Shader::Find(name);
        ASSERT_NE(shader, nullptr) << Shader::LastError();
        EXPECT_TRUE(shader->IsSupported()) << name;
    }
}

TEST_F(EffectShadersTest, BandsFacingDownShowFromAboveInTheRendererColour) {
    MeshRenderer& renderer = Marks([](HexMarkBuilder& b) { b.Outline({0, 0, 0}, 3.0f, 0.8f, White); });
    PropertyBlock block;
    block.SetColor(Material::MainColorId(), {0.0f, 1.0f, 0.0f, 1.0f});
    renderer.SetPropertyBlock(block);
    std::vector<Color32> pixels = Render();
    EXPECT_GT(Lit(pixels), 400);
    // The band lies at its outer corner (+X side): green, nothing else.
    Color32 band = At(pixels, Size / 2 + 36, Size / 2);
    EXPECT_LT(band.R, 10);
    EXPECT_GT(band.G, 240);
    EXPECT_LT(band.B, 10);
    // The middle of an outline stays open.
    EXPECT_EQ(Lit(pixels, Size / 2, Size / 2, 8), 0);
}

TEST_F(EffectShadersTest, DashesCutOutlinesButLeaveArrowsWhole) {
    MeshRenderer& outline = Marks([](HexMarkBuilder& b) { b.Outline({0, 0, 0}, 3.0f, 0.6f, White); });
    int solid = Lit(Render());
    PropertyBlock dashed;
    dashed.SetFloat("_Dash", 0.5f);
    outline.SetPropertyBlock(dashed);
    int cut = Lit(Render());
    // Every other side of the hex shows.
    EXPECT_GT(cut, solid * 35 / 100);
    EXPECT_LT(cut, solid * 65 / 100);

    outline.Object().SetActive(false);
    MeshRenderer& arrow = Marks([](HexMarkBuilder& b) { b.Arrow({-2, 0, 0}, {1, 0, 0}, 4.0f, 0.5f, White); });
    int whole = Lit(Render());
    ASSERT_GT(whole, 200);
    arrow.SetPropertyBlock(dashed);
    EXPECT_EQ(Lit(Render()), whole);
}

TEST_F(EffectShadersTest, APulseThrobsWithoutFadingOut) {
    MeshRenderer& fill = Marks([](HexMarkBuilder& b) { b.Fill({0, 0, 0}, 3.0f, White); });
    PropertyBlock block;
    block.SetFloat("_Pulse", 9.0f);
    fill.SetPropertyBlock(block);
    int low = 255;
    int high = 0;
    // Unscaled time over more than a full cycle of the throb.
    for (int step = 0; step <= 24; ++step) {
        Graphics::SetFrameTime(0.0f, 0.0f, 0.03f * static_cast<float>(step));
        int g = At(Render(), Size / 2, Size / 2).G;
        low = std::min(low, g);
        high = std::max(high, g);
    }
    EXPECT_GT(low, 60);
    EXPECT_GT(high, 240);
    EXPECT_GT(high - low, 80);
}

TEST_F(EffectShadersTest, SceneryOpensUpInFrontOfAHiddenTank) {
    // A sheet of scenery 2 units above ground, a tank window on the ground below the camera.
    auto sheet = [](HexMarkBuilder& b) { b.Fill({0, 2, 0}, 4.0f, White); };
    const std::array<glm::vec4, 10> targets{glm::vec4(0.0f, 0.0f, 0.0f, 1.5f)};
    const std::array<glm::vec4, 10> shapes{glm::vec4(1.5f, -1.0f, 0.3f, 0.0f)};
    ShaderGlobals::SetVectorArray("_TarvikSeeTargets", targets);
    ShaderGlobals::SetVectorArray("_TarvikSeeShapes", shapes);
    ShaderGlobals::SetVector("_TarvikSeeParams", {0.62f, 0.0f, 0.0f, 1.0f});
    ShaderGlobals::SetFloat("_TarvikFadeEnabled", 1.0f);

    MeshRenderer& plain = Marks(sheet);
    std::vector<Color32> closed = Render();
    plain.Object().SetActive(false);
    Marks(sheet, TarvikMaterials::SceneryUnlit());
    std::vector<Color32> open = Render();

    constexpr int Half = 10;
    constexpr int Square = (2 * Half + 1) * (2 * Half + 1);
    // Plain overlays never open; scenery drops about the fade's share inside the window by a fixed dither.
    EXPECT_EQ(Lit(closed, Size / 2, Size / 2, Half), Square);
    int kept = Lit(open, Size / 2, Size / 2, Half);
    EXPECT_GT(kept, Square * 30 / 100);
    EXPECT_LT(kept, Square * 45 / 100);
    // Away from the window it stays whole.
    EXPECT_EQ(Lit(open, Size / 2 + 48, Size / 2, 5), 121);

    // Without the switch, or with no window, nothing opens.
    ShaderGlobals::SetFloat("_TarvikFadeEnabled", 0.0f);
    EXPECT_EQ(Lit(Render(), Size / 2, Size / 2, Half), Square);
    ShaderGlobals::SetFloat("_TarvikFadeEnabled", 1.0f);
    ShaderGlobals::SetVector("_TarvikSeeParams", {0.62f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Lit(Render(), Size / 2, Size / 2, Half), Square);
}

TEST_F(EffectShadersTest, ParticlesAreSoftSpotsAddedOrBlended) {
    _camera->Background = {0.3f, 0.3f, 0.3f, 1.0f};
    auto& fx = Scene::Create("Particles").Add<ParticleFx>();
    const Color warm{1.0f, 0.5f, 0.1f, 1.0f};
    std::vector<Color32> empty = Render();
    Color32 ground = At(empty, 4, 4);

    // Sizes vary by particle: the spot's half width in pixels, at this distance straight below the camera.
    const float pixelsPerUnit = (Size / 2.0f) / (CameraHeight * std::tan(glm::radians(20.0f)));
    auto half = [&](ParticleStyle style) {
        const ParticleSystem& system = *fx.System(style);
        return static_cast<int>(system.SizeOf(system.Particles()[0]) * 0.5f * pixelsPerUnit);
    };

    fx.Emit(ParticleStyle::Glow, {0, 0, 0}, {0, 0, 0}, 4.0f, 10.0f, warm, 1, 0.0f);
    std::vector<Color32> glow = Render();
    int h = half(ParticleStyle::Glow);
    Color32 centre = At(glow, Size / 2, Size / 2);
    Color32 rim = At(glow, Size / 2 + h * 3 / 4, Size / 2);
    // Light is only added; brightest in the middle, soft towards the rim, nothing towards the quad's corner.
    EXPECT_GT(centre.R, ground.R + 150);
    EXPECT_GT(centre.R, rim.R + 40);
    EXPECT_GE(rim.R, ground.R);
    EXPECT_GE(centre.B, ground.B);
    EXPECT_EQ(At(glow, Size / 2 + h * 9 / 10, Size / 2 + h * 9 / 10), ground);

    fx.ClearAll();
    fx.Emit(ParticleStyle::Soft, {0, 0, 0}, {0, 0, 0}, 4.0f, 10.0f, warm, 1, 0.0f);
    std::vector<Color32> soft = Render();
    h = half(ParticleStyle::Soft);
    Color32 puff = At(soft, Size / 2, Size / 2);
    // Blended over the ground: towards the colour, blue below the ground's.
    EXPECT_GT(puff.R, ground.R + 100);
    EXPECT_LT(puff.B, ground.B);
    EXPECT_EQ(At(soft, Size / 2 + h * 9 / 10, Size / 2 + h * 9 / 10), ground);

    // A streak flying along +X trails behind its particle: even along its length, thin and soft across it.
    fx.ClearAll();
    fx.Emit(ParticleStyle::Streak, {0, 0, 0}, {20, 0, 0}, 1.5f, 10.0f, Color::White(), 1, 0.0f);
    std::vector<Color32> streak = Render();
    const ParticleSystem& streaks = *fx.System(ParticleStyle::Streak);
    const ParticleSystem::Particle& drop = streaks.Particles()[0];
    float length = streaks.SizeOf(drop) * streaks.LengthScale + 20.0f * streaks.VelocityScale;
    int middle = Size / 2 - static_cast<int>(length * 0.5f * pixelsPerUnit);
    int alongReach = static_cast<int>(length * 0.5f * pixelsPerUnit * 0.6f);
    int acrossReach = static_cast<int>(streaks.SizeOf(drop) * 0.5f * pixelsPerUnit * 0.6f);
    auto above = [&](int x, int y) { return At(streak, x, y).R - ground.R; };
    int core = above(middle, Size / 2);
    ASSERT_GT(core, 150);
    EXPECT_GT(above(middle - alongReach, Size / 2), core * 8 / 10);
    EXPECT_LT(above(middle, Size / 2 + acrossReach), core / 2);
}

}  // namespace
}  // namespace tarvik
