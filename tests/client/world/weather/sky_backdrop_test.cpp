/*
 * Checks the cloud sky that a weather view puts behind the camera. The first test looks at the
 * noise texture on its own, the second at how the backdrop takes over a camera and hands it back,
 * and the third renders several skies and compares samples of the pictures. A backdrop belongs to
 * one owner at a time, and it remembers the camera's clear mode and sky box from before the first
 * attach so that it can restore them on release.
 */
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/env/sky_backdrop.h"
#include "client/world/env/sky_look.h"
#include "client/world/env/weather_view.h"
#include "host/app/window.h"
#include "host/render/cameras/camera.h"
#include "host/render/cameras/sky_box.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/shading/material.h"
#include "host/scene/scene.h"
#include "picture_samples.h"
#include "support/host_gl_fixture.h"
#include "support/picture_fixture.h"

namespace tarvik {
namespace {

// Size of the render texture. Sampling must use the same numbers, because a pixel is found at y *
// width + x.
constexpr int Width = 480;
constexpr int Height = 270;
const Color ClearSky{0.52f, 0.74f, 0.93f, 1.0f};

// Gives each test an empty scene with a camera that draws into a texture, and a weather view to
// act as the backdrop's owner. The scene owns both, so the pointers are good only until
// Scene::Clear.
class SkyBackdropTest : public test::HostGlTest {
protected:
    void SetUp() override {
        HostGlTest::SetUp();
        // An earlier test may have attached the context already, so it is attached only when there
        // is none.
        if (!Graphics::HasContext()) {
            Graphics::AttachContext(GlWindow().Size().x, GlWindow().Size().y);
        }
        Scene::Clear();
        _camera = &test::AddPictureCamera(std::make_shared<RenderTexture>(Width, Height), ClearSky);
        _camera->Transform().SetLocalEulerAngles({38.0f, 20.0f, 0.0f});
        _owner = &Scene::Create("Weather").Add<WeatherView>();
    }
    void TearDown() override {
        // Scene objects go first, while the graphics context is still there for what they hold;
        // then the frame is closed.
        Scene::Clear();
        Graphics::EndFrame();
    }

    // Renders the sky alone, saves it for a person to look at and returns the pixels.
    std::vector<Color32> Render(const std::string& name) {
        return test::RenderPicture(*_camera, "weather", "sky-" + name);
    }

    Camera* _camera = nullptr;
    WeatherView* _owner = nullptr;
};

using Samples = test::PictureSamples;

// At 480 x 270 the thirty samples lie on a grid with x from 40 to 440 in steps of 80 and y from 27
// to 243 in steps of 54.
Samples Sample(const std::vector<Color32>& pixels) {
    return test::SamplePicture(pixels, Width, Height);
}

TEST_F(SkyBackdropTest, CloudNoiseTilesAcrossBothEdges) {
    std::vector<Color32> pixels(static_cast<std::size_t>(SkyBackdrop::NoiseSize) * SkyBackdrop::NoiseSize);
    SkyBackdrop::CloudNoisePixels(pixels);
    const int n = SkyBackdrop::NoiseSize;
    int worstAcross = 0;
    int worstInside = 0;
    std::set<int> values;
    for (int i = 0; i < n; ++i) {
        // Red stands for the noise value; the loop checks along the first row that green equals it
        // and that alpha is full.
        auto at = [&](int x, int y) {
            return static_cast<int>(pixels[static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x)].R);
        };
        // Compares the last column with the first and the last row with the first, the pixels that
        // meet when the texture repeats.
        worstAcross = std::max({worstAcross, std::abs(at(n - 1, i) - at(0, i)), std::abs(at(i, n - 1) - at(i, 0))});
        worstInside = std::max(worstInside, std::abs(at(n / 2, i) - at(n / 2 - 1, i)));
        // Walks the diagonal, which crosses the whole texture, to show that the noise is not
        // nearly flat.
        values.insert(at(i, i));
        EXPECT_EQ(pixels[static_cast<std::size_t>(i)].A, 255);
        EXPECT_EQ(pixels[static_cast<std::size_t>(i)].G, pixels[static_cast<std::size_t>(i)].R);
    }
    // Crossing an edge changes a pixel no more than a step inside the texture does.
    EXPECT_LE(worstAcross, std::max(3, worstInside + 1));
    EXPECT_GT(values.size(), 40u);

    std::shared_ptr<Texture> texture = SkyBackdrop::MakeCloudNoise();
    EXPECT_EQ(texture->Name, "TarvikCloudNoise");
    EXPECT_EQ(texture->Wrap(), TextureWrap::Repeat);
    EXPECT_TRUE(texture->HasMipmaps());
}

TEST_F(SkyBackdropTest, AttachingTwiceKeepsTheFirstCameraStateAndReleaseRestoresIt) {
    // Only the identity of this material matters: the same pointer has to be back in the box after
    // the release.
    auto previous = std::make_shared<Material>(nullptr);
    SkyBox& box = _camera->Object().Add<SkyBox>();
    box.Material = previous;
    // The box starts disabled so that the test can tell a restored flag from one that was merely
    // left on.
    box.SetEnabled(false);

    SkyBackdrop* first = SkyBackdrop::Attach(_camera, _owner);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Active());
    EXPECT_EQ(_camera->Clear, CameraClear::Sky);
    EXPECT_EQ(box.Material, first->Material());
    EXPECT_TRUE(box.Enabled());
    EXPECT_EQ(first->Material()->Name, "TarvikCloudSky");

    auto* second = &Scene::Create("Weather2").Add<WeatherView>();
    // The second attach changes the owner but must not save the camera again. It would record the
    // backdrop's own material and clear mode, and the release below would then restore those.
    SkyBackdrop* again = SkyBackdrop::Attach(_camera, second);
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->Owner(), second);

    // Only the owner may give the camera back.
    first->Release(_owner);
    EXPECT_TRUE(first->Active());
    first->Release(second);
    EXPECT_FALSE(first->Active());
    EXPECT_EQ(_camera->Clear, CameraClear::SolidColor);
    EXPECT_EQ(box.Material, previous);
    EXPECT_FALSE(box.Enabled());

    // An inactive backdrop ignores looks; the material survives for the next start.
    first->SetLook({1.0f, 0.0f, 0.0f, 1.0f}, 0.5f, 0.5f, glm::vec3(1.0f));
    EXPECT_NE(first->Material()->GetFloat(SkyBackdrop::SunId()), 0.5f);
    std::shared_ptr<Material> kept = first->Material();
    EXPECT_EQ(SkyBackdrop::Attach(_camera, _owner), first);
    EXPECT_EQ(first->Material(), kept);
    // Without a camera or an owner there is nothing to attach, and the result is null.
    EXPECT_EQ(SkyBackdrop::Attach(nullptr, _owner), nullptr);
    EXPECT_EQ(SkyBackdrop::Attach(_camera, nullptr), nullptr);
}

TEST_F(SkyBackdropTest, ClearStormAndFogSkiesReadApart) {
    SkyBackdrop* backdrop = SkyBackdrop::Attach(_camera, _owner);
    ASSERT_NE(backdrop, nullptr);
    // Sets one sky with a fog amount, renders it and returns its samples.
    auto look = [&](Sky sky, float fog, const std::string& name) {
        SkyLook::Look row = SkyLook::Get(sky, ClearSky);
        // The fogged colour as the weather view hands it on.
        float k = std::min(1.0f, fog * 0.7f);
        Color shown{row.Background.R + (0.78f - row.Background.R) * k,
                    row.Background.G + (0.80f - row.Background.G) * k,
                    row.Background.B + (0.82f - row.Background.B) * k, 1.6f};
        backdrop->SetLook(shown, row.Sun, fog, {3.0f, 0.0f, -2.0f});
        return Sample(Render(name));
    };
    Samples clear = look(Sky::Clear, 0.0f, "clear");
    Samples storm = look(Sky::Storm, 0.0f, "storm");
    Samples fog = look(Sky::Fog, 1.0f, "fog");
    // A flat fill would give a single colour, so more than three show that the sky has some
    // structure.
    EXPECT_GT(clear.Colours, 3);
    EXPECT_GT(storm.Colours, 3);
    EXPECT_GT(fog.Colours, 3);
    // Brightness runs from 0 to 1; the margin of 0.05 asks for a difference that is more than
    // rounding.
    EXPECT_LT(storm.Brightness, clear.Brightness - 0.05f);
    EXPECT_GT(fog.Brightness, storm.Brightness + 0.05f);
    for (Sky sky : {Sky::Overcast, Sky::Rain, Sky::Downpour, Sky::DryStorm, Sky::HeatWave, Sky::Windstorm}) {
        EXPECT_GT(look(sky, 0.0f, "kind-" + std::to_string(static_cast<int>(sky))).Colours, 3);
    }
}

}  // namespace
}  // namespace tarvik
