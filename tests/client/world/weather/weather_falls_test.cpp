/*
 * Checks what the weather view lets fall or blow past the camera, and what it does to the camera
 * itself. Rain, gusts and splashes are emitted by direct calls with a chosen time or place, then
 * counted among the live particles. The last test follows the camera's background and clear mode
 * through two views that overlap, as each view changes the camera while it lives and has to leave
 * it as it was.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/camera/camera_rig.h"
#include "client/world/env/sky_backdrop.h"
#include "client/world/env/weather_view.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "support/host_gl_fixture.h"
#include "support/picture_fixture.h"
#include "world_fixture.h"

namespace tarvik {
namespace {

const Color StartSky{0.3f, 0.6f, 0.9f, 1.0f};

class WeatherFallsTest : public test::WeatherWorldTest {
protected:
    void SetUp() override {
        WeatherWorldTest::SetUp();
        // The cloud sky asks the device whether it can run its shader.
        std::string failure;
        ASSERT_NE(test::HeadlessGraphics(&failure), nullptr) << failure;
        SceneObject& eye = Scene::Create("Camera");
        Eye = &eye.Add<Camera>();
        Eye->Background = StartSky;
        // A known clear mode, so that the last test can see it change to the sky and back.
        Eye->Clear = CameraClear::SolidColor;
        Rig = &CameraRig::Attach(*Eye);
    }
    // Makes another view on the same camera at each call; earlier ones stay alive until they are
    // destroyed.
    WeatherView& NewView() {
        auto& view = Scene::Create("Weather").Add<WeatherView>();
        view.Init(Rig, Particles, Terrain);
        return view;
    }

    Camera* Eye = nullptr;
    CameraRig* Rig = nullptr;
};

TEST_F(WeatherFallsTest, RainKeepsItsRateAtUnevenFrameTimes) {
    FxQuality::SetLevel(FxQualityLevel::Medium);
    WeatherView& view = NewView();
    view.SetSky(Sky::Downpour, false);
    // The five steps add up to 0.0901 s, so 500 frames last 9.01 s and call for about 5149 drops.
    // The view has to carry fractions over: a 0.013 s frame is due 7.43 drops, and cutting off the
    // 0.43 would lose 43 over its hundred frames.
    const float steps[] = {0.013f, 0.021f, 0.0071f, 0.033f, 0.016f};
    int drops = 0;
    float elapsed = 0.0f;
    for (int i = 0; i < 500; ++i) {
        float dt = steps[i % 5];
        drops += view.EmitRain(dt);
        elapsed += dt;
    }
    // 400 rain particles at full rain: about 571 streaks a second.
    EXPECT_NEAR(static_cast<float>(drops), 400.0f / 0.7f * elapsed, 1.5f);

    view.SetSky(Sky::Clear, false);
    EXPECT_EQ(view.EmitRain(1.0f), 0);
}

TEST_F(WeatherFallsTest, GustsBlowWithTheWindOrAlongXInACalm) {
    WeatherView& view = NewView();
    view.SetSky(Sky::Windstorm, false);
    // A quarter of a second yields ten streaks, or forty a second.
    ASSERT_EQ(view.EmitGusts(0.25f), 10);
    for (const ParticleSystem::Particle& p : Particles->System(ParticleStyle::Streak)->Particles()) {
        EXPECT_EQ(p.Velocity, glm::vec3(18.0f, 0.0f, 0.0f));
    }
    // The first ten streaks blow along x and would fail the next check.
    ClearParticles();
    view.SetWind({0.0f, 0.0f, -2.0f});
    ASSERT_EQ(view.EmitGusts(0.25f), 10);
    for (const ParticleSystem::Particle& p : Particles->System(ParticleStyle::Streak)->Particles()) {
        // The wind gives only the direction: its strength of 2 still makes streaks of speed 18.
        EXPECT_EQ(p.Velocity, glm::vec3(0.0f, 0.0f, -18.0f));
    }
}

TEST_F(WeatherFallsTest, SplashesLandOnTheGroundAndNotInTheVoid) {
    WeatherView& view = NewView();
    Rig->SetFocus({0.0f, 0.9f, 0.0f}, true);
    // The point is 6 up, but the splash appears on the ground below it, just above 0.9. Where no
    // column lies below, the call returns false and emits nothing.
    ASSERT_TRUE(view.Splash({0.2f, 6.0f, 0.1f}));
    ASSERT_EQ(Live(ParticleStyle::Heavy), 2);
    for (const ParticleSystem::Particle& p : Particles->System(ParticleStyle::Heavy)->Particles()) {
        EXPECT_NEAR(p.Position.y, 0.92f, 0.05f * 2.0f);
    }
    ClearParticles();
    EXPECT_FALSE(view.Splash({40.0f, 6.0f, 40.0f}));
    EXPECT_EQ(Live(ParticleStyle::Heavy), 0);
}

TEST_F(WeatherFallsTest, TheCameraShowsTheSkyAndGetsItsOwnColourBack) {
    WeatherView& old = NewView();
    EXPECT_EQ(old.OriginalBackground().B, StartSky.B);
    old.SetSky(Sky::Storm, false);
    old.Flash(0.5f);
    old.Advance(0.0f);
    // The storm's own red is 0.27, and a flash of 0.5 adds 0.3 to it.
    EXPECT_FLOAT_EQ(Eye->Background.R, 0.27f + 0.3f);
    EXPECT_FLOAT_EQ(Eye->Background.A, 1.6f);

    // A rematch: the new view starts from the camera's own colour, not the old storm.
    WeatherView& fresh = NewView();
    EXPECT_EQ(Eye->Background.R, StartSky.R);
    EXPECT_EQ(fresh.OriginalBackground().R, StartSky.R);
    // The old view goes while the new one already has the camera, so its end must not touch the
    // colour or the backdrop.
    old.Object().Destroy();
    // Destroy is followed by this call to have the object gone before the camera is checked.
    Scene::RemoveDestroyed();
    fresh.SetSky(Sky::Clear, false);
    fresh.Advance(0.0f);
    EXPECT_FLOAT_EQ(Eye->Background.G, StartSky.G);
    ASSERT_NE(fresh.Backdrop(), nullptr);
    EXPECT_EQ(fresh.Backdrop()->Owner(), &fresh);
    EXPECT_EQ(Eye->Clear, CameraClear::Sky);

    fresh.Object().Destroy();
    Scene::RemoveDestroyed();
    EXPECT_EQ(Eye->Background.A, StartSky.A);
    EXPECT_EQ(Eye->Background.R, StartSky.R);
    EXPECT_EQ(Eye->Clear, CameraClear::SolidColor);
}

}  // namespace
}  // namespace tarvik
