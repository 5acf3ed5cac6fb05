// Renders an island under each kind of weather (clear, storm, fog, rain clouds, a tornado, a flood) with the weather
// and local weather views driving the camera, sun, globals and particles, into build/test-pictures/weather/ for a
// person to look at, and checks that the skies read apart.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/camera/camera_rig.h"
#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/env/stream_view.h"
#include "client/world/env/weather_view.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/state/battle_state.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/state/env_state.h"
#include "core/env/water/stream_system.h"
#include "core/maps/compiled_map.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/overlay_cell.h"
#include "host/app/frame.h"
#include "host/app/time.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/shading/light.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"
#include "picture_samples.h"
#include "support/picture_fixture.h"

namespace tarvik {
namespace {

constexpr int Width = 960;
constexpr int Height = 540;
const Color ClearSky{0.52f, 0.74f, 0.93f, 1.0f};

using Samples = test::PictureSamples;

// One terrain, camera, sun and particle system serve a whole test, while each Picture call builds
// its own weather views and destroys them afterwards. Whatever a picture changes on the shared
// objects must be put back before the next one, or its look leaks into later images.
class WeatherPictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_NE(test::HeadlessGraphics(&failure), nullptr) << failure;
        Scene::Clear();
        ShaderGlobals::Reset();
        FxQuality::Reset();
        // Game time moves a thirtieth of a second per frame however long a frame really takes, so
        // the warm-up in Picture covers the same weather on a slow machine as on a fast one.
        Time::SetCaptureStep(1.0f / 30.0f);
        test::AddBattleSun();
        _camera = &test::AddPictureCamera(std::make_shared<RenderTexture>(Width, Height), ClearSky);
        _camera->Aspect = static_cast<float>(Width) / static_cast<float>(Height);
        _camera->FarClip = 400.0f;
        _rig = &CameraRig::Attach(*_camera);

        _map = test::CompileResourceMap("twin-plateaus-m");
        ASSERT_NE(_map, nullptr);
        _layout = _map->CreateLayout();
        _terrain = &Scene::Create("Terrain").Add<TerrainView>();
        // Midpoint of the map's layer bounds, halved in floating point so an odd sum keeps its
        // half: layers 0 to 7 give 3.5, where integer division would give 3.
        float middle = 0.5f * static_cast<float>(_map->Bounds.MinLayer + _map->Bounds.MaxLayer);
        _terrain->Init(_map->Terrain, _layout, MaterialCatalog::CreateV2(), false, middle);
        const test::TerrainBox box = test::DrawnTerrainBox(*_terrain);
        _centre = (box.Low + box.High) * 0.5f;
        // The framing radius is half the diagonal of the island's footprint, with height left out.
        // A box 6 wide and 8 deep gives 0.5 * 10 = 5, which reaches the corners from the centre.
        _rig->Frame(_centre, 0.5f * glm::length(glm::vec2(box.High.x - box.Low.x, box.High.z - box.Low.z)));
        _particles = &Scene::Create("Particles").Add<ParticleFx>();
    }
    // The scene goes first, because views write to the sun and the globals as they are torn down;
    // resetting the globals last wipes those writes too. The capture step and the quality settings
    // are static and would otherwise carry over into the next test.
    void TearDown() override {
        Scene::Clear();
        Graphics::EndFrame();
        Time::SetCaptureStep(std::nullopt);
        FxQuality::Reset();
        ShaderGlobals::Reset();
    }

    // A fresh weather and local weather view, set up by the caller, run long enough for the rain to fill the view;
    // then rendered and saved.
    Samples Picture(const std::string& name, const std::function<void(WeatherView&, LocalWeatherView&)>& setUp,
                    const std::function<void(WeatherView&)>& last = nullptr) {
        // Returns the shared rig to the overview, since an earlier close-up may have left it
        // focused and zoomed on one cell. It has to come before setUp, which may then move the
        // camera for this picture.
        _rig->ShowOverview(true);
        SceneObject& root = Scene::Create("World");
        auto& weather = Scene::Create("Weather", &root).Add<WeatherView>();
        weather.Init(_rig, _particles, _terrain);
        auto& locals = Scene::Create("LocalWeather", &root).Add<LocalWeatherView>();
        locals.Init(_terrain, _particles);
        setUp(weather, locals);
        // 45 frames of 1/30 second make 1.5 seconds of weather.
        for (int i = 0; i < 45; ++i) {
            Frame::Step();
        }
        // Short-lived effects belong here and not in setUp: a lightning flash fades within a
        // fraction of a second and would be gone after the warm-up. The single extra frame carries
        // the change into the sun and globals before rendering.
        if (last) {
            last(weather);
            Frame::Step();
        }
        std::vector<Color32> pixels = test::RenderPicture(*_camera, "weather", name);
        root.Destroy();
        // The step lets the destroyed views leave the scene before the next picture creates new
        // ones. The particle system is not a child of root, so its drops outlive the views and are
        // cleared separately.
        Frame::Step();
        _particles->ClearAll();

        return test::SamplePicture(pixels, Width, Height);
    }

    // Searches the column from the highest layer down, so with an overhang or a cave the result is
    // the upper surface. A column with no solid cell falls back to layer 0, which means the
    // returned cell isn't guaranteed to be solid.
    [[nodiscard]] CellKey Ground(int q, int r) const {
        for (int layer = _map->Bounds.MaxLayer; layer >= _map->Bounds.MinLayer; --layer) {
            if (_terrain->Grid().IsSolid(q, r, layer)) {
                return {q, r, layer};
            }
        }
        return {q, r, 0};
    }

    Camera* _camera = nullptr;
    CameraRig* _rig = nullptr;
    std::shared_ptr<CompiledMap> _map;
    HexLayout _layout{100.0, 30.0};
    TerrainView* _terrain = nullptr;
    ParticleFx* _particles = nullptr;
    glm::vec3 _centre{0.0f};
};

TEST_F(WeatherPictures, EveryWeatherLooksItsPart) {
    // A level wind of (2.1, 0, -1.4) after scaling, shared by the pictures that need slanted rain
    // or gusts.
    const glm::vec3 wind{6.0f * 0.35f, 0.0f, -4.0f * 0.35f};
    Samples clear = Picture("clear", [](WeatherView& w, LocalWeatherView&) { w.SetSky(Sky::Clear, false); });
    Samples storm = Picture("storm", [&](WeatherView& w, LocalWeatherView&) {
        w.SetSky(Sky::Storm, false);
        w.SetWet(1.0f, false);
        w.SetWind(wind);
    });
    Samples fog = Picture("fog", [](WeatherView& w, LocalWeatherView&) {
        w.SetSky(Sky::Fog, false);
        w.SetFog(true);
        // Takes the haze to its full level at once, so the picture does not depend on how far it
        // would have eased in during the warm-up.
        w.Snap();
    });
    EXPECT_GT(clear.Colours, 3);
    EXPECT_GT(storm.Colours, 3);
    EXPECT_GT(fog.Colours, 3);
    // The margin of 0.05 makes the skies differ visibly and not just by rounding: a clear picture
    // of brightness 0.60 needs a storm below 0.55. Fog is compared with the storm alone, as its
    // pale haze may come out lighter or darker than a clear sky.
    EXPECT_LT(storm.Brightness, clear.Brightness - 0.05f);
    EXPECT_GT(fog.Brightness, storm.Brightness + 0.05f);

    Picture(
        "lightning",
        [&](WeatherView& w, LocalWeatherView&) {
            w.SetSky(Sky::Storm, false);
            w.SetWet(1.0f, false);
            w.SetWind(wind);
        },
        [](WeatherView& w) { w.Flash(0.6f); });
    for (Sky sky : {Sky::Overcast, Sky::Downpour, Sky::DryStorm, Sky::HeatWave}) {
        // The enum's number goes into the file name, so reordering Sky changes which picture a
        // name stands for.
        Samples kind = Picture("sky-" + std::to_string(static_cast<int>(sky)), [&](WeatherView& w, LocalWeatherView&) {
            w.SetSky(sky, false);
            w.SetWind(wind);
        });
        EXPECT_GT(kind.Colours, 3) << static_cast<int>(sky);
    }
    Picture("rain-clouds", [&](WeatherView& w, LocalWeatherView& l) {
        w.SetSky(Sky::Overcast, false);
        w.SetWet(0.5f, false);
        l.Add(1, "cloud", Ground(0, 0), 2, -1, false);
        l.Add(2, "cloud", Ground(-4, 3), 1, -1, false);
    });
    Picture("tornado", [&](WeatherView& w, LocalWeatherView& l) {
        w.SetSky(Sky::Windstorm, false);
        w.SetWind(wind);
        l.Add(3, "tornado", Ground(1, -1), 1, 1, false);
    });
    // Close up, as a player zooms in on a hazard.
    Picture("tornado-close", [&](WeatherView& w, LocalWeatherView& l) {
        w.SetSky(Sky::Windstorm, false);
        w.SetWind(wind);
        l.Add(5, "tornado", Ground(1, -1), 1, 1, false);
        // Aims 1.5 units above the ground cell so that the body of the funnel, not its foot, is in
        // the middle of the view. The focus comes from the same Ground lookup as the tornado,
        // which keeps the two together if the map changes.
        _rig->SetFocus(WorldSpace::TopFace(_layout, Ground(1, -1)) + glm::vec3(0.0f, 1.5f, 0.0f), true);
        _rig->Zoom(0.4f);
    });
    Picture("rain-cloud-close", [&](WeatherView& w, LocalWeatherView& l) {
        w.SetSky(Sky::Overcast, false);
        w.SetWet(0.5f, false);
        l.Add(6, "cloud", Ground(-4, 2), 1, -1, false);
        _rig->SetFocus(WorldSpace::TopFace(_layout, Ground(-4, 2)) + glm::vec3(0.0f, 2.0f, 0.0f), true);
        _rig->Zoom(0.45f);
    });
    Picture("flood", [&](WeatherView& w, LocalWeatherView& l) {
        w.SetSky(Sky::Rain, false);
        w.SetWet(1.0f, false);
        // The flood reaches the view through a battle state and SnapTo, whereas the clouds and
        // tornadoes are handed over with Add, so this picture also exercises building the local
        // weather from a state.
        BattleState state;
        state.Map = _map;
        state.Terrain = _map->Terrain.Clone();
        state.Env = std::make_shared<EnvState>();
        auto flood = std::make_shared<LocalWeather>();
        flood->Id = 4;
        flood->Kind = "flood";
        flood->Center = Ground(-5, 1);
        flood->Radius = 2;
        state.Env->Local.push_back(flood);
        l.SnapTo(state);
    });
}

TEST_F(WeatherPictures, StreamsRunDownTheSlopes) {
    BattleState state;
    state.Map = _map;
    state.Terrain = _map->Terrain.Clone();
    state.Env = std::make_shared<EnvState>();
    auto& env = Scene::Create("Environment").Add<EnvView>();
    env.Init(state, *_terrain, _particles, _rig);
    // Uses the view that Init may already have made and adds a child only when there is none, so
    // that root is never null and a second one is not laid over the first.
    EnvV3View* root = env.V3() != nullptr ? env.V3() : &env.Child<EnvV3View>("WeatherV3");
    root->Init(&env, _terrain, _particles, _rig);
    // A stream from the high ground of the left plateau down to its rim, and a pool where it ends.
    const int path[][3] = {{-6, 0, 0}, {-5, 0, 0}, {-4, 0, 0}, {-3, 0, 0}, {-2, 0, 3},
                           {-2, 1, 2}, {-3, 2, 2}, {-4, 3, 1}, {-4, 4, 1}, {-5, 5, -1}};
    for (const auto& step : path) {
        CellKey ground = Ground(step[0], step[1]);
        // The overlay belongs to the cell just above the highest solid one, so the water lies on
        // the surface and not inside the ground.
        env.SetOverlay(ground.Up(1), {OverlayKind::Stream, StreamSystem::Encode(12, step[2]), 0});
    }
    Picture("streams", [](WeatherView& w, LocalWeatherView&) {
        w.SetSky(Sky::Rain, false);
        w.SetWet(1.0f, false);
    });
    // One stream for each of the ten path cells. The environment stands outside the objects that
    // Picture destroys, so its streams are still there to count.
    EXPECT_EQ(root->Streams()->Count(), 10);
}

}  // namespace
}  // namespace tarvik
