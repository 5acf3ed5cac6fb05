/*
 * Checks how sky, wetness, fog, wind and flash settings turn into sun light and shader globals.
 * Each test makes a view without rig, particles or terrain, gives it settings that apply at once
 * or ease in, and calls Advance with a chosen time step, so the expected values follow from
 * arithmetic and not from frame timing. The views share one sun and one set of globals, which is
 * why the later tests check what a view leaves behind and how an old view gives way to a new one.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "client/world/env/sky_look.h"
#include "client/world/env/weather_view.h"
#include "client/world/fx/fx_quality.h"
#include "host/render/shading/light.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

class WeatherViewTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ShaderGlobals::Reset();
        FxQuality::Reset();
        // The sun is in the scene before a test creates a view, which takes these values as the
        // original look. Expected intensities are therefore factors of 1.1, and expected colours
        // are factors of these channels.
        SceneObject& sun = Scene::Create("Sun");
        _sun = &sun.Add<Light>();
        _sun->Color = {1.0f, 0.96f, 0.88f, 1.0f};
        _sun->Intensity = 1.1f;
    }
    void TearDown() override {
        FxQuality::Reset();
        HostTest::TearDown();
    }
    WeatherView& NewView() {
        auto& view = Scene::Create("Weather").Add<WeatherView>();
        view.Init(nullptr, nullptr, nullptr);
        return view;
    }
    // The fallback of -1 lies outside the values the tests expect, so a global that was never
    // written cannot pass for one that was set to zero.
    static float Global(const char* name) { return ShaderGlobals::GetFloat(name).value_or(-1.0f); }
    static glm::vec4 Vector(const char* name) { return ShaderGlobals::GetVector(name).value_or(glm::vec4(-1.0f)); }

    Light* _sun = nullptr;
};

TEST_F(WeatherViewTest, FogTargetFollowsTheSkyAndTheForcedSwitch) {
    struct Case {
        Sky Kind;
        bool Forced;
        float Target;
    };
    const Case cases[] = {
        {Sky::Fog, false, 1.0f},  {Sky::Fog, true, 1.0f},    {Sky::Clear, true, 1.0f},
        {Sky::Storm, true, 1.0f}, {Sky::Clear, false, 0.0f}, {Sky::Rain, false, 0.0f},
    };
    for (const Case& c : cases) {
        // A new view for each case keeps the forced switch of one case out of the next. The target
        // is read without Advance, so it has to be right as soon as the calls return, even though
        // the sky itself is told to ease.
        WeatherView& view = NewView();
        view.SetSky(c.Kind, true);
        view.SetFog(c.Forced);
        EXPECT_EQ(view.FogTarget(), c.Target) << static_cast<int>(c.Kind) << " forced " << c.Forced;
        // The order of the two calls does not matter.
        view.SetFog(c.Forced);
        view.SetSky(c.Kind, true);
        EXPECT_EQ(view.FogTarget(), c.Target) << static_cast<int>(c.Kind) << " forced " << c.Forced;
    }
}

TEST_F(WeatherViewTest, SkyChangesAtOnceOrEasesWithinASecond) {
    WeatherView& view = NewView();
    view.SetWet(0.4f, false);
    view.Flash(0.5f);
    view.SetSky(Sky::Storm, false);
    SkyLook::Look storm = SkyLook::Get(Sky::Storm, view.OriginalBackground());
    EXPECT_FLOAT_EQ(view.Background().R, storm.Background.R);
    EXPECT_FLOAT_EQ(view.SunStrength(), 0.45f);
    EXPECT_FLOAT_EQ(view.Rain(), 0.85f);
    EXPECT_FLOAT_EQ(view.Gust(), 0.3f);
    // Wetness and the flash are not part of the sky.
    EXPECT_FLOAT_EQ(view.Wet(), 0.4f);
    EXPECT_FLOAT_EQ(view.FlashLevel(), 0.5f);

    view.SetSky(Sky::Clear, true);
    // Asking for an eased change moves nothing by itself; the old storm value stays until Advance
    // runs.
    EXPECT_FLOAT_EQ(view.SunStrength(), 0.45f);
    for (int i = 0; i < 60; ++i) {
        view.Advance(1.0f / 60.0f);
    }
    // e^-4 of the change is left after one second.
    float left = (1.0f - view.SunStrength()) / (1.0f - 0.45f);
    // About 0.018 of the way is left: the sun, rising from 0.45 to 1, has reached roughly 0.99,
    // and the rain has dropped from 0.85 to about 0.016.
    EXPECT_NEAR(left, std::exp(-4.0f), 0.002f);
    EXPECT_NEAR(view.Rain() / 0.85f, std::exp(-4.0f), 0.002f);
}

TEST_F(WeatherViewTest, WetnessIsClampedAndDriesAtAConstantRate) {
    WeatherView& view = NewView();
    view.SetWet(1.7f, false);
    EXPECT_EQ(view.Wet(), 1.0f);
    view.SetWet(-0.2f, true);
    EXPECT_EQ(view.WetTarget(), 0.0f);
    // Drying takes off 0.5 per second. The first second leaves 0.5, and the next 1.5 seconds would
    // take 0.75, so the level must stop at zero and not go below it.
    view.Advance(1.0f);
    EXPECT_FLOAT_EQ(view.Wet(), 0.5f);
    view.Advance(1.5f);
    EXPECT_EQ(view.Wet(), 0.0f);
}

TEST_F(WeatherViewTest, FlashesKeepTheBrightestAndFadeToZero) {
    WeatherView& view = NewView();
    view.Flash(0.5f);
    view.Flash(0.3f);
    EXPECT_FLOAT_EQ(view.FlashLevel(), 0.5f);
    // A tenth of a second takes 0.4 off the flash, whatever its level. The second step would reach
    // -0.3 and is held at zero.
    view.Advance(0.1f);
    EXPECT_FLOAT_EQ(view.FlashLevel(), 0.1f);
    view.Advance(0.1f);
    EXPECT_EQ(view.FlashLevel(), 0.0f);

    FxQuality::ReduceFlashes = true;
    view.Flash(0.9f);
    // Reduced flashes keep three tenths of the strength: 0.9 * 0.3 = 0.27. The flag is static, so
    // it is switched back afterwards.
    EXPECT_FLOAT_EQ(view.FlashLevel(), 0.27f);
    FxQuality::ReduceFlashes = false;
}

TEST_F(WeatherViewTest, WritesTheSunAndTheGlobalsEveryFrame) {
    WeatherView& view = NewView();
    view.SetSky(Sky::DryStorm, false);
    view.SetFog(true);
    view.Snap();
    view.SetWet(0.6f, false);
    view.SetWind({10.0f, 3.0f, -5.0f});
    // A step of zero seconds writes the sun and the globals without easing or fading anything, so
    // the values below are exactly the ones set above.
    view.Advance(0.0f);

    EXPECT_FLOAT_EQ(_sun->Intensity, 0.6f * 1.1f);
    EXPECT_FLOAT_EQ(_sun->Color.G, 0.96f * 0.85f);
    EXPECT_FLOAT_EQ(_sun->Color.B, 0.88f * 0.70f);
    EXPECT_FLOAT_EQ(Global("_TarvikWet"), 0.6f);
    EXPECT_FLOAT_EQ(Global("_TarvikFlash"), 0.0f);
    glm::vec4 wind = Vector("_TarvikWind");
    // The wind is divided by 50 and its vertical part dropped: (10, 3, -5) becomes (0.2, 0, -0.1).
    EXPECT_FLOAT_EQ(wind.x, 0.2f);
    EXPECT_EQ(wind.y, 0.0f);
    EXPECT_FLOAT_EQ(wind.z, -0.1f);
    // Full fog: blend 0.7 toward the haze, maximum alpha; without a rig the orbit distance counts as 20.
    glm::vec4 fog = Vector("_TarvikFogColor");
    // Worked out, 0.45 + 0.33 * 0.7 = 0.681; the range below runs from 7 to 25.
    EXPECT_FLOAT_EQ(fog.x, 0.45f + (0.78f - 0.45f) * 0.7f);
    EXPECT_FLOAT_EQ(fog.w, 1.0f);
    glm::vec4 range = Vector("_TarvikFogRange");
    EXPECT_FLOAT_EQ(range.x, 0.35f * 20.0f);
    EXPECT_FLOAT_EQ(range.y, 1.25f * 20.0f);

    // A view that was never started writes the globals too.
    Scene::Create("Idle").Add<WeatherView>().Advance(0.0f);
    // The idle view has no fog, so its alpha of 0.45 in place of the 1.0 checked above shows that
    // its write took effect.
    EXPECT_FLOAT_EQ(Vector("_TarvikFogColor").w, 0.45f);
}

TEST_F(WeatherViewTest, DestroyingPutsTheSunAndGlobalsBack) {
    WeatherView& view = NewView();
    view.SetSky(Sky::Storm, false);
    view.SetWet(1.0f, false);
    view.SetWind({4.0f, 0.0f, 4.0f});
    view.Flash(0.6f);
    view.Advance(0.0f);
    ASSERT_LT(_sun->Intensity, 1.0f);
    // Read before the view goes, because the range is expected to stay as it was while the other
    // globals return to zero.
    glm::vec4 range = Vector("_TarvikFogRange");

    view.Object().Destroy();
    Scene::RemoveDestroyed();
    EXPECT_FLOAT_EQ(_sun->Intensity, 1.1f);
    EXPECT_FLOAT_EQ(_sun->Color.B, 0.88f);
    EXPECT_EQ(Global("_TarvikWet"), 0.0f);
    EXPECT_EQ(Global("_TarvikFlash"), 0.0f);
    EXPECT_EQ(Vector("_TarvikWind"), glm::vec4(0.0f));
    EXPECT_EQ(Vector("_TarvikFogColor"), glm::vec4(0.0f));
    EXPECT_EQ(Vector("_TarvikFogRange"), range);
}

TEST_F(WeatherViewTest, ARematchStartsFromTheSceneAsItWasBeforeTheOldStorm) {
    WeatherView& old = NewView();
    old.SetSky(Sky::Storm, false);
    old.SetWet(1.0f, false);
    old.Advance(0.0f);
    ASSERT_FLOAT_EQ(_sun->Intensity, 0.45f * 1.1f);

    // The new world comes first; the old one is destroyed afterwards.
    WeatherView& fresh = NewView();
    // Creating the new view must already undo the storm on the sun. Otherwise it would record 0.45
    // * 1.1 = 0.495 as the original intensity, and each later sky would be scaled from that darker
    // value.
    EXPECT_FLOAT_EQ(_sun->Intensity, 1.1f);
    fresh.SetSky(Sky::Clear, false);
    fresh.SetWet(0.5f, false);
    old.Advance(0.0f);
    fresh.Advance(0.0f);
    // The old view's last frame and its teardown leave the new view's sun and globals alone.
    old.Advance(0.0f);
    old.Object().Destroy();
    Scene::RemoveDestroyed();
    EXPECT_FLOAT_EQ(_sun->Intensity, 1.1f);
    EXPECT_FLOAT_EQ(_sun->Color.G, 0.96f);
    EXPECT_FLOAT_EQ(Global("_TarvikWet"), 0.5f);

    fresh.SetSky(Sky::HeatWave, false);
    fresh.Advance(0.0f);
    // 1.232 proves that the new view scales from 1.1; from the storm's 0.495 it would be about
    // 0.55.
    EXPECT_FLOAT_EQ(_sun->Intensity, 1.12f * 1.1f);
}

TEST_F(WeatherViewTest, NothingFallsWithoutParticlesOrRig) {
    WeatherView& view = NewView();
    view.SetSky(Sky::Downpour, false);
    view.SetSky(Sky::Windstorm, false);
    // A whole second of the heaviest emission must give a count of zero and not reach through the
    // null particles and rig that NewView passes.
    EXPECT_EQ(view.EmitRain(1.0f), 0);
    EXPECT_EQ(view.EmitGusts(1.0f), 0);
    EXPECT_FALSE(view.Splash({0.0f, 0.0f, 0.0f}));
}

}  // namespace
}  // namespace tarvik
