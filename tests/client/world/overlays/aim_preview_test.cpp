/*
 * Tests the aiming line and the wind marks laid along it. The first fixture goes through
 * AimPreview, which simulates a flight, cuts it by its length on screen and passes it on to its
 * own AimWindOverlay. The second drives AimWindOverlay directly with a hand-made straight path, so
 * that the expected crossings can be worked out from hex geometry. In both, the tornadoes, the
 * environment and the wind rule have to be in place before the first draw that should show marks.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/overlays/aim_preview.h"
#include "client/world/overlays/aim_wind_overlay.h"
#include "core/env/local_weather/local_weather.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/renderers/line_renderer.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"
#include "support/small_island.h"

namespace tarvik {
namespace {

// Needs state.Env to exist, so AddEnv comes first. The entry goes straight into the list and the
// helper does not raise the state's Version; callers add tornadoes before their first draw.
void AddTornado(BattleState& state, CellKey centre, int32_t radius) {
    auto tornado = std::make_shared<LocalWeather>();
    tornado->Kind = std::string(LocalWeatherKinds::Tornado);
    tornado->Center = centre;
    tornado->Radius = radius;
    state.Env->Local.push_back(tornado);
}

/// Screen length (x and y) of a polyline.
float ScreenLength(const Camera& camera, const std::vector<glm::vec3>& points) {
    float sum = 0.0f;
    // Starting at the second point makes an empty or one-point path 0 long. The cast to vec2 drops
    // the depth, which would otherwise count towards the length.
    for (std::size_t i = 1; i < points.size(); ++i) {
        sum += glm::length(glm::vec2(camera.WorldToScreenPoint(points[i])) -
                           glm::vec2(camera.WorldToScreenPoint(points[i - 1])));
    }
    return sum;
}

class AimPreviewTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Graphics::SetScreenSize(960, 540);
        _island.AddTank(0, 0, 0);
        _island.AddTank(0, 3, 0);
        SceneObject& eye = Scene::Create("Eye");
        _camera = &eye.Add<Camera>();
        Look({-9.0f, 10.0f, -4.0f});
        _preview = &Scene::Create("AimPreview").Add<AimPreview>();
    }

    // Moves the eye but keeps the same target, so two calls give two different projections of an
    // unchanged flight.
    void Look(glm::vec3 from) {
        _camera->Transform().SetPosition(from);
        _camera->Transform().LookAt({0.0f, 0.5f, 3.0f});
    }

    // A null camera here means the fixture's own, so a test for a missing camera must call the
    // preview directly. The terrain pointer is taken from State at each call, because a test may
    // replace State.
    void Show(int yaw10 = 0, const Camera* camera = nullptr) {
        _preview->Show(_island.State, _island.Rules, &_island.State->Terrain, 0, "standard", yaw10, 450, 60,
                       camera != nullptr ? camera : _camera);
    }

    test::SmallIsland _island;
    Camera* _camera = nullptr;
    AimPreview* _preview = nullptr;
};

TEST_F(AimPreviewTest, StartsHiddenAndHidesForAMissingOrDeadTank) {
    EXPECT_FALSE(_preview->Line()->Enabled());
    EXPECT_FALSE(_preview->Outline()->Enabled());
    EXPECT_EQ(_preview->Object().Find("AimOutline")->Get<LineRenderer>(), _preview->Outline());
    EXPECT_NE(_preview->Object().Find("AimWind/WindRun1"), nullptr);

    Show();
    ASSERT_TRUE(_preview->Line()->Enabled());
    ASSERT_TRUE(_preview->EndPoint.has_value());
    // The end point belongs to the cut line, not to the whole flight.
    EXPECT_EQ(*_preview->EndPoint, _preview->Shown().back());

    _island.State->Tanks[0].Alive = false;
    Show();
    EXPECT_FALSE(_preview->Line()->Enabled());
    EXPECT_FALSE(_preview->EndPoint.has_value());
    // Seat 9 has no tank on this island, and the grid is null as well; the call must still end
    // hidden.
    _preview->Show(_island.State, _island.Rules, nullptr, 9, "standard", 0, 450, 60, _camera);
    EXPECT_FALSE(_preview->Outline()->Enabled());
}

TEST_F(AimPreviewTest, SimulatesOnlyWhenAnInputChangesAndRecutsWhenTheCameraTurns) {
    Show();
    ASSERT_EQ(_preview->Rebuilds(), 1);
    ASSERT_GE(_preview->Preview().size(), 3u);
    // A copy, since later calls change what Shown returns.
    const std::vector<glm::vec3> first = _preview->Shown();
    // The cut keeps at most 70 % of the whole flight's length on screen.
    EXPECT_LE(ScreenLength(*_camera, first), 0.7f * ScreenLength(*_camera, _preview->Full()) + 0.01f);
    EXPECT_LT(first.size(), _preview->Preview().size() + 1);

    Show();
    EXPECT_EQ(_preview->Rebuilds(), 1);
    EXPECT_EQ(_preview->Shown(), first);

    Look({9.0f, 6.0f, -2.0f});
    Show();
    EXPECT_EQ(_preview->Rebuilds(), 1) << "turning the camera does not simulate again";
    EXPECT_NE(_preview->Shown(), first);
    EXPECT_LE(ScreenLength(*_camera, _preview->Shown()), 0.7f * ScreenLength(*_camera, _preview->Full()) + 0.01f);

    // From here each step changes one input and expects exactly one more simulation: the yaw, the
    // version, the terrain, then the state object itself.
    Show(100);
    EXPECT_EQ(_preview->Rebuilds(), 2);
    _island.State->Version += 1;
    Show(100);
    EXPECT_EQ(_preview->Rebuilds(), 3);
    // Version stays as it was, so the grid's own change has to be noticed.
    _island.State->Terrain.Set({5, 5, 5}, TerrainCell("soil", 30));
    Show(100);
    EXPECT_EQ(_preview->Rebuilds(), 4) << "the displayed grid changed";

    // A new state equal in every key is another object: it is simulated again.
    _island.State = _island.State->Clone();
    Show(100);
    EXPECT_EQ(_preview->Rebuilds(), 5);
}

TEST_F(AimPreviewTest, WithoutACameraThePathIsDrawnUncutAtTheDefaultWidth) {
    // The null grid does not stop the path from being drawn. Without a camera there is no screen
    // length to cut by, so the shown points equal the simulated ones.
    _preview->Show(_island.State, _island.Rules, nullptr, 0, "standard", 0, 450, 60, nullptr);
    EXPECT_EQ(_preview->Shown(), _preview->Preview());
    EXPECT_FLOAT_EQ(_preview->Line()->WidthMultiplier, 0.1f);
    EXPECT_FLOAT_EQ(_preview->Outline()->WidthMultiplier, 0.18f);
}

TEST_F(AimPreviewTest, AShowAfterHideBringsTheWindMarksBack) {
    _island.Rules->ProjectileWindZones = true;
    _island.AddEnv();
    AddTornado(*_island.State, {0, 0, 0}, 2);
    Show();
    AimWindOverlay& wind = *_preview->Wind();
    ASSERT_TRUE(wind.Run(0)->Enabled()) << "the shot starts inside the tornado";
    ASSERT_TRUE(wind.Swirl(0)->Enabled());

    _preview->Hide();
    EXPECT_FALSE(wind.Run(0)->Enabled());
    EXPECT_FALSE(_preview->EndPoint.has_value());

    // The inputs are the same as before Hide, so this catches a Show that skips its drawing
    // because nothing changed.
    Show();
    EXPECT_TRUE(_preview->Line()->Enabled());
    EXPECT_TRUE(wind.Run(0)->Enabled());
    EXPECT_TRUE(wind.Swirl(0)->Enabled());
}

class AimWindOverlayTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Graphics::SetScreenSize(960, 540);
        _island.Rules->ProjectileWindZones = true;
        _island.AddEnv();
        SceneObject& eye = Scene::Create("Eye");
        _camera = &eye.Add<Camera>();
        _camera->Transform().SetPosition({0.0f, 8.0f, -8.0f});
        _camera->Transform().LookAt({0.0f, 1.0f, 0.0f});
        _wind = &AimWindOverlay::Create(Scene::Create("Aim"));
        // A level line 100 units up from x = -400 to 400 in steps of 50.
        for (int x = -400; x <= 400; x += 50) {
            // Both lists describe one path, index by index: (-400, 100, 0) in world units is (-4,
            // 1, 0) in scene units. The loop yields 17 points.
            _points.emplace_back(x, 100, 0);
            _scene.emplace_back(x * 0.01f, 1.0f, 0.0f);
        }
    }

    // Recompute decides where each segment enters wind, and Draw turns that into runs and spirals,
    // so the order matters. The whole path serves as both path arguments.
    void Draw() {
        _wind->Recompute(*_island.State, _island.Rules.get(), nullptr, _points);
        _wind->Draw(_scene, _scene, _camera, 0.1f);
    }

    test::SmallIsland _island;
    Camera* _camera = nullptr;
    AimWindOverlay* _wind = nullptr;
    std::vector<Vec3> _points;
    std::vector<glm::vec3> _scene;
};

TEST_F(AimWindOverlayTest, ThreeZonesShowOnlyTheFirstTwoRunsEachWithOneSpiralAtItsStart) {
    // Radius 0 makes each tornado one column wide. The centres lie at x -3.464, 0 and 3.464, with
    // gaps between them, so the line crosses three separate zones.
    for (int q : {-2, 0, 2}) {
        AddTornado(*_island.State, {q, 0, 0}, 0);
    }
    Draw();
    // One entry per segment: 17 points give 16. Segment 4 runs from x -2.0 to -1.5, between the
    // first two columns, and so holds -1.
    ASSERT_EQ(_wind->Enter().size(), _points.size() - 1);
    EXPECT_FLOAT_EQ(_wind->Enter()[0], 0.0f) << "the line starts inside the first column";
    EXPECT_EQ(_wind->Enter()[4], -1.0f);

    // The first column (centre -2 sqrt 3, radius one apothem) reaches from x -4.33 to -2.598 (scene units) over
    // three segments: one run.
    LineRenderer& first = *_wind->Run(0);
    ASSERT_TRUE(first.Enabled());
    ASSERT_GE(first.Positions().size(), 3u);
    // The column begins at -4.33, but the path itself starts at -4, so the run does too.
    EXPECT_NEAR(first.Positions().front().x, -4.0f, 1e-4f);
    EXPECT_NEAR(first.Positions().back().x, -2.598f, 1e-3f);
    // The dash value is the run's length divided by 0.32: 1.402 / 0.32 is about 4.38.
    EXPECT_NEAR(*first.GetPropertyBlock().GetFloat("_Dash"), (4.0f - 2.598f) / 0.32f, 1e-3f);
    EXPECT_FLOAT_EQ(first.WidthMultiplier, 0.115f);

    LineRenderer& second = *_wind->Run(1);
    ASSERT_TRUE(second.Enabled());
    EXPECT_NEAR(second.Positions().front().x, -0.866f, 1e-3f);
    EXPECT_NEAR(second.Positions().back().x, 0.866f, 1e-3f);

    LineRenderer& swirl = *_wind->Swirl(0);
    ASSERT_TRUE(swirl.Enabled());
    ASSERT_EQ(swirl.Positions().size(), 22u);
    EXPECT_EQ(*swirl.GetPropertyBlock().GetFloat("_Dash"), 0.0f);
    // Subtracting the forward vector moves the spiral's centre 0.05 towards the camera. Its radius
    // grows from 0.064 to 0.32 around that point.
    const glm::vec3 start = first.Positions().front() - 0.05f * _camera->Transform().Forward();
    EXPECT_NEAR(glm::distance(swirl.Positions().front(), start), 0.2f * 0.32f, 1e-4f);
    EXPECT_NEAR(glm::distance(swirl.Positions().back(), start), 0.32f, 1e-4f);
    EXPECT_TRUE(_wind->Swirl(1)->Enabled());
}

TEST_F(AimWindOverlayTest, NoMarksWithoutZonesInTheRulesOrWithoutATornado) {
    AddTornado(*_island.State, {0, 0, 0}, 1);
    Draw();
    ASSERT_TRUE(_wind->Run(0)->Enabled());
    EXPECT_FALSE(_wind->Run(1)->Enabled());
    EXPECT_FALSE(_wind->Swirl(1)->Enabled());

    // The tornado stays in place; the rule alone must clear the entries left by the previous draw.
    _island.Rules->ProjectileWindZones = false;
    Draw();
    for (float enter : _wind->Enter()) {
        EXPECT_EQ(enter, -1.0f);
    }
    EXPECT_FALSE(_wind->Run(0)->Enabled());
    EXPECT_FALSE(_wind->Swirl(0)->Enabled());

    // Above the column's top (4.8 hex radii over its foot) a path passes untouched.
    _island.Rules->ProjectileWindZones = true;
    // World points alone are raised, not the scene points, so the marks must vanish because of
    // what Recompute finds. The top is 4.8 x 100 = 480 units over the foot, well under 600.
    for (Vec3& p : _points) {
        p.Y = 600;
    }
    Draw();
    EXPECT_FALSE(_wind->Run(0)->Enabled());
}

}  // namespace
}  // namespace tarvik
