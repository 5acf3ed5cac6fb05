/*
 * Steps an occlusion fader through frames at a fixed 1/60 s and checks the see-through windows it
 * opens over tanks and over a followed shell. Results are read from three places that have to
 * agree: the fader's own queries, the global shader vectors, and two floats on each tank's
 * occluded material. The fixture builds terrain, camera, rig and parent objects; a test then adds
 * tanks, makes the fader and runs frames, since windows change strength during a frame. FxQuality
 * and ShaderGlobals are static state, so they are reset before and after each test.
 */
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/camera/camera_rig.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/scene/occlusion_fader.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/terrain/material_catalog.h"
#include "host/app/time.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/shading/material.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"
#include "host/system/allocation_counter.h"
#include "support/host_fixture.h"
#include "support/small_island.h"

namespace tarvik {
namespace {

glm::vec4 Params() {
    // The tests expect no -9, so a vector that was never published cannot pass for the all-zero
    // one.
    return ShaderGlobals::GetVector("_TarvikSeeParams").value_or(glm::vec4(-9.0f));
}

/// A terrain view, the rig's camera over the origin and a tank pool; frames step 1/60 s.
class OcclusionFaderTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        FxQuality::Reset();
        ShaderGlobals::Reset();
        Graphics::SetScreenSize(960, 540);
        Time::SetCaptureStep(1.0f / 60.0f);
        _terrain = &Scene::Create("Terrain").Add<TerrainView>();
        _terrain->Init(_island.State->Terrain, _island.State->Layout(), MaterialCatalog::CreateV2(), false, 0.0f);
        SceneObject& eye = Scene::Create("Main Camera");
        _camera = &eye.Add<Camera>();
        _rig = &CameraRig::Attach(*_camera);
        _root = &Scene::Create("Tanks");
        _world = &Scene::Create("BattleWorld");
    }
    void TearDown() override {
        FxQuality::Reset();
        ShaderGlobals::Reset();
        HostTest::TearDown();
    }

    TankView& AddTank(glm::vec3 at) {
        // The pool size before the push is the seat number, so seat i is _tanks[i], the same index
        // that Strength and Window take.
        TankView& tank = TankView::Create(*_root, static_cast<int>(_tanks.size()));
        tank.Place(at);
        _tanks.push_back(&tank);
        return tank;
    }

    OcclusionFader& MakeFader() {
        auto& fader = _world->Add<OcclusionFader>();
        // The fader is handed the address of the vector itself, which stays valid when a later
        // push_back moves the elements.
        fader.Init(_terrain, _rig, &_tanks);
        return fader;
    }

    static float Mask(const TankView& tank) { return tank.OccludedMaterial()->GetFloat("_OccluderMask"); }
    static float SeeIndex(const TankView& tank) { return tank.OccludedMaterial()->GetFloat("_SeeIndex"); }

    test::SmallIsland _island;
    TerrainView* _terrain = nullptr;
    Camera* _camera = nullptr;
    CameraRig* _rig = nullptr;
    SceneObject* _root = nullptr;
    SceneObject* _world = nullptr;
    std::vector<TankView*> _tanks;
};

TEST_F(OcclusionFaderTest, WindowsFadeInOverASixthOfASecondAndArePublished) {
    TankView& near = AddTank({0.5f, 0.3f, 0.0f});
    TankView& far = AddTank({-2.0f, 0.3f, 3.0f});
    OcclusionFader& fader = MakeFader();
    EXPECT_EQ(ShaderGlobals::GetFloat("_TarvikFadeEnabled"), 1.0f);
    // The array has ten entries although two tanks exist; entries past the used ones hold zero, as
    // checked for index 2 below.
    EXPECT_EQ(ShaderGlobals::GetVectorArray("_TarvikSeeTargets").size(), 10u);

    Frames(1);
    // A full fade in 1/6 s is a rate of 6 per second, and 6 / 60 = 0.1 per frame.
    EXPECT_NEAR(fader.Strength(0), 0.1f, 1e-4f);
    EXPECT_EQ(fader.ActiveTargets(), 2);
    Frames(10);
    // Eleven steps of 0.1 would make 1.1, so an exact 1 also shows that the strength stops at
    // full.
    EXPECT_EQ(fader.Strength(0), 1.0f);
    // A seat beyond the pool reads as strength zero.
    EXPECT_EQ(fader.Strength(9), 0.0f);
    EXPECT_EQ(Params(), glm::vec4(0.62f, 0.0f, 0.0f, 2.0f));

    glm::vec3 point{0.0f};
    float horizontal = 0.0f;
    float vertical = 0.0f;
    ASSERT_TRUE(fader.Window(0, point, horizontal, vertical));
    EXPECT_EQ(point, near.Center());
    // The window holds the tank's reach across the view with room to spare: a full fade over the tank itself.
    const glm::vec3 toTank = glm::normalize(near.Center() - _camera->Transform().Position());
    // Swapping x and z with one sign turned gives a level vector at right angles to the view: z *
    // x - x * z = 0.
    const glm::vec3 right = glm::normalize(glm::vec3(toTank.z, 0.0f, -toTank.x));
    EXPECT_GT(horizontal * OcclusionFader::FullFadeShare, near.HalfExtent(right, near.Center()));
    EXPECT_GT(vertical, 0.0f);
    const std::span<const glm::vec4> targets = ShaderGlobals::GetVectorArray("_TarvikSeeTargets");
    const std::span<const glm::vec4> shapes = ShaderGlobals::GetVectorArray("_TarvikSeeShapes");
    // Slots need not follow seat order, so the slot is read from the material. The check below
    // must precede the casts, because -1 would turn into a huge index.
    const int slot = static_cast<int>(SeeIndex(near));
    ASSERT_GE(slot, 0);
    EXPECT_EQ(targets[static_cast<std::size_t>(slot)], glm::vec4(near.Center(), horizontal));
    EXPECT_EQ(shapes[static_cast<std::size_t>(slot)], glm::vec4(vertical, near.Transform().Position().y, 0.0f, 0.0f));
    EXPECT_EQ(targets[2], glm::vec4(0.0f));
    EXPECT_EQ(Mask(near), 192.0f);
    // Two tanks share slots 0 and 1, so the far one holds whichever the near one does not.
    EXPECT_EQ(SeeIndex(far), static_cast<float>(1 - slot));

    // A steady scene sends nothing, and allocates nothing: a value written behind the fader's back stays.
    ShaderGlobals::SetVector("_TarvikSeeParams", glm::vec4(5.0f));
    // Read after SetVector, so that whatever that call allocates stays out of the measured span.
    const auto before = AllocationCounter::MainThreadBytes();
    Frames(3);
    EXPECT_EQ(AllocationCounter::MainThreadBytes(), before);
    EXPECT_EQ(Params(), glm::vec4(5.0f));
}

TEST_F(OcclusionFaderTest, WithTheSeeThroughOffThereAreNoWindowsAndEveryTankShowsItsSilhouette) {
    FxQuality::SeeThrough = SeeThroughLevel::Off;
    TankView& tank = AddTank({0.0f, 0.3f, 0.0f});
    OcclusionFader& fader = MakeFader();
    // A followed point would open a window of its own; with the see-through off the count of zero
    // covers that one too.
    _rig->Follow({0.0f, 1.0f, 0.0f});
    Frames(3);
    EXPECT_EQ(fader.ActiveTargets(), 0);
    EXPECT_EQ(Params(), glm::vec4(0.0f));
    EXPECT_EQ(Mask(tank), 64.0f);
    EXPECT_EQ(SeeIndex(tank), -1.0f);
}

TEST_F(OcclusionFaderTest, TanksOffScreenDeadOrHiddenLoseTheirWindowAtOnce) {
    TankView& moving = AddTank({0.0f, 0.3f, 0.0f});
    TankView& dead = AddTank({1.0f, 0.3f, 0.0f});
    TankView& hidden = AddTank({-1.0f, 0.3f, 0.0f});
    TankView& shrunk = AddTank({0.0f, 0.3f, 1.0f});
    OcclusionFader& fader = MakeFader();
    dead.SetAlive(false);
    hidden.SetVisible(false);
    // The tank is still alive and visible here; its tiny scale alone must deny it a window.
    shrunk.Transform().SetLocalScale(glm::vec3(0.001f));
    Frames(12);
    EXPECT_EQ(fader.Strength(0), 1.0f);
    EXPECT_EQ(fader.Strength(1), 0.0f);
    EXPECT_EQ(fader.Strength(2), 0.0f);
    EXPECT_EQ(fader.Strength(3), 0.0f);
    EXPECT_EQ(fader.ActiveTargets(), 1);

    moving.Place({0.0f, 0.3f, -400.0f});
    Frames(1);
    // One frame takes the strength from 1 to 0. A fade at the opening rate would still stand at
    // 0.9.
    EXPECT_EQ(fader.Strength(0), 0.0f);
    EXPECT_EQ(fader.ActiveTargets(), 0);
    EXPECT_EQ(SeeIndex(moving), -1.0f);
    moving.Place({0.0f, 0.3f, 0.0f});
    Frames(1);
    EXPECT_NEAR(fader.Strength(0), 0.1f, 1e-4f) << "back on screen it fades in again from nothing";
}

TEST_F(OcclusionFaderTest, LowQualityOpensThreeWindowsNearestTheFocusAndAKeptWindowNeedsAClearWinner) {
    FxQuality::SetLevel(FxQualityLevel::Low);
    FxQuality::SeeThrough = SeeThroughLevel::Low;
    // Seats 0 to 4 stand at growing distance from the focus, so seats 0, 1 and 2 win the three
    // windows.
    for (float x : {0.0f, 0.5f, 1.0f, 2.0f, 3.0f}) {
        AddTank({x, 0.3f, 0.0f});
    }
    _rig->SetFocus({0.0f, 0.69f, 0.0f}, true);
    OcclusionFader& fader = MakeFader();
    Frames(12);
    EXPECT_EQ(fader.ActiveTargets(), 3);
    glm::vec3 point{0.0f};
    float h = 0.0f;
    float v = 0.0f;
    EXPECT_TRUE(fader.Window(2, point, h, v));
    EXPECT_FALSE(fader.Window(3, point, h, v));
    EXPECT_FLOAT_EQ(Params().x, 0.45f);
    // A tank left without a window keeps its silhouette through all cover.
    EXPECT_EQ(Mask(*_tanks[2]), 192.0f);
    EXPECT_EQ(Mask(*_tanks[3]), 64.0f);
    EXPECT_EQ(SeeIndex(*_tanks[3]), -1.0f);

    // Seat 3 comes nearer than seat 2, but not by enough to take its window...
    _tanks[3]->Place({0.95f, 0.3f, 0.0f});
    // Counting x alone, 0.95 squared is 0.9025, above 0.7 * 1.0, so seat 2 keeps its window.
    Frames(1);
    EXPECT_TRUE(fader.Window(2, point, h, v));
    EXPECT_FALSE(fader.Window(3, point, h, v));
    // ... until its squared distance is below 0.7 times seat 2's.
    _tanks[3]->Place({0.8f, 0.3f, 0.0f});
    // 0.8 squared is 0.64, below 0.7, and the window changes hands within this one frame.
    Frames(1);
    EXPECT_TRUE(fader.Window(3, point, h, v));
    EXPECT_FALSE(fader.Window(2, point, h, v));
}

TEST_F(OcclusionFaderTest, AFollowedShellOpensARoundWindow) {
    AddTank({0.0f, 0.3f, 0.0f});
    OcclusionFader& fader = MakeFader();
    _rig->Follow({1.0f, 1.0f, 1.0f});
    Frames(1);
    ASSERT_EQ(fader.ActiveTargets(), 2);
    const glm::vec4 shell = ShaderGlobals::GetVectorArray("_TarvikSeeTargets")[1];
    const glm::vec4 shape = ShaderGlobals::GetVectorArray("_TarvikSeeShapes")[1];
    EXPECT_EQ(glm::vec3(shell), glm::vec3(1.0f));
    // The radius is a twentieth of the distance to the camera but at least 0.8: up to 16 units
    // away it stays 0.8, at 30 it would be 1.5.
    const float r = std::max(0.8f, 0.05f * glm::distance(glm::vec3(1.0f), _camera->Transform().Position()));
    // The negative sign tells a round window from a tank's, whose width is published as a positive
    // number.
    EXPECT_NEAR(shell.w, -r, 1e-5f);
    EXPECT_NEAR(shape.x, r, 1e-5f);
    EXPECT_NEAR(shape.z, 0.3f, 1e-6f);
    // Follow is not called again, so the window has to close by itself within half a second,
    // leaving the tank's.
    Frames(30);
    EXPECT_EQ(fader.ActiveTargets(), 1) << "the follow window closed";
}

TEST_F(OcclusionFaderTest, TheLastInitialisedFaderOwnsTheGlobalsUntilItIsDestroyed) {
    AddTank({0.0f, 0.3f, 0.0f});
    OcclusionFader& first = MakeFader();
    Frames(2);
    SceneObject& other = Scene::Create("BattleWorld");
    auto& second = other.Add<OcclusionFader>();
    second.Init(_terrain, _rig, &_tanks);
    EXPECT_EQ(OcclusionFader::Owner(), &second);
    // The first fader no longer owns the globals, so its end must not clear what the second has
    // published.
    first.Destroy();
    Frames(2);
    EXPECT_EQ(ShaderGlobals::GetFloat("_TarvikFadeEnabled"), 1.0f) << "the old fader leaves the globals alone";
    EXPECT_EQ(second.ActiveTargets(), 1);

    other.Destroy();
    Frames(1);
    EXPECT_EQ(OcclusionFader::Owner(), nullptr);
    // When the owner goes, fading is switched off and the vectors are zeroed, so no stale window
    // stays in the shaders.
    EXPECT_EQ(ShaderGlobals::GetFloat("_TarvikFadeEnabled"), 0.0f);
    EXPECT_EQ(Params(), glm::vec4(0.0f));
    EXPECT_EQ(ShaderGlobals::GetVectorArray("_TarvikSeeTargets")[0], glm::vec4(0.0f));
}

}  // namespace
}  // namespace tarvik
