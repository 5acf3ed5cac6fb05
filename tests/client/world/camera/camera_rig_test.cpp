/*
 * Drives the rig that places a perspective camera from a focus, yaw, pitch, distance, zoom, shake
 * and screen shift. Most calls set targets, and the frames that follow ease towards them, so the
 * tests read the target getters for decisions and the camera's transform for the result. An
 * overview fits the whole island, gameplay fits the island or the surroundings of a tank, a plain
 * focus is free, and a projectile view takes over the camera until it is ended. Insets and corner
 * panels reduce the part of the screen that a fit may use. Time advances in fixed steps of 1/60 s,
 * so waits are counted in frames.
 */
#include "client/world/camera/camera_rig.h"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "client/world/camera/camera_framing.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/terrain/tank_attachments.h"
#include "client/world/terrain/tank_view.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/render_texture.h"
#include "host/scene/scene.h"
#include "host/system/allocation_counter.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

// The pixel size of the camera's target; insets and panels below are given in these pixels.
constexpr int Width = 1280;
constexpr int Height = 720;

class CameraRigTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        FxQuality::Reset();
        Time::SetCaptureStep(1.0f / 60.0f);
        SceneObject& eye = Scene::Create("Main Camera");
        _camera = &eye.Add<Camera>();
        _camera->Target = std::make_shared<RenderTexture>(Width, Height);
        _camera->FieldOfView = 40.0f;
        _rig = &CameraRig::Attach(*_camera);
    }
    void TearDown() override {
        // The shake test switches the static CameraShake off, which would otherwise disable shakes
        // in later tests.
        FxQuality::Reset();
        HostTest::TearDown();
    }

    /// The NDC position of a world point through the camera.
    [[nodiscard]] glm::vec2 Ndc(glm::vec3 p) const {
        glm::vec3 v = _camera->WorldToViewportPoint(p);
        return {2.0f * v.x - 1.0f, 2.0f * v.y - 1.0f};
    }

    /// A round island of the radius: two rings of outline points, at 1.4 and 0.
    static std::vector<glm::vec3> Island(float radius, glm::vec3 centre = glm::vec3(0.0f)) {
        std::vector<glm::vec3> points;
        // Same order as the real outline, top before bottom for each heading, but without the two
        // extra points for the highest and lowest cell.
        for (int h = 0; h < 16; ++h) {
            glm::vec3 d = CameraFraming::Heading(h) * radius;
            points.push_back(centre + d + glm::vec3(0, 1.4f, 0));
            points.push_back(centre + d);
        }
        return points;
    }

    Camera* _camera = nullptr;
    CameraRig* _rig = nullptr;
};

TEST_F(CameraRigTest, OrientationFollowsTheSceneConvention) {
    for (glm::vec2 pose : {glm::vec2(38, 20), glm::vec2(-10, 200), glm::vec2(68, -35)}) {
        float pitch = glm::radians(pose.x);
        float yaw = glm::radians(pose.y);
        glm::quat q = CameraRig::Orientation(pose.x, pose.y);
        glm::vec3 forward = q * glm::vec3(0, 0, 1);
        glm::vec3 right = q * glm::vec3(1, 0, 0);
        glm::vec3 up = q * glm::vec3(0, 1, 0);
        // Pitch is applied first, about X, then yaw about Y. A positive pitch looks down: at 38
        // degrees forward.y is -sin 38, about -0.62. The right vector has no y part, so the camera
        // never rolls.
        EXPECT_NEAR(glm::distance(forward, glm::vec3(std::sin(yaw) * std::cos(pitch), -std::sin(pitch),
                                                     std::cos(yaw) * std::cos(pitch))),
                    0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(right, glm::vec3(std::cos(yaw), 0, -std::sin(yaw))), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(up, glm::vec3(std::sin(yaw) * std::sin(pitch), std::cos(pitch),
                                                std::cos(yaw) * std::sin(pitch))),
                    0.0f, 1e-5f);
    }
    EXPECT_EQ(&CameraRig::Attach(*_camera), _rig) << "one rig a camera";
}

TEST_F(CameraRigTest, FrameShowsTheWholeDiscAtOnce) {
    _rig->Frame({2, 0, -1}, 8.0f);
    EXPECT_TRUE(_rig->InOverview());
    EXPECT_EQ(_rig->Pitch(), CameraRig::LandscapePitch);
    EXPECT_EQ(_rig->Yaw(), 20.0f);
    // No frame has run yet: Frame jumps to its target instead of easing, so the camera can be
    // checked at once.
    EXPECT_EQ(_rig->Distance(), _rig->DistanceTarget());
    glm::vec3 forward = CameraRig::Orientation(_rig->Pitch(), _rig->Yaw()) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(_camera->Transform().Position(), _rig->Focus() - forward * _rig->Distance()), 0.0f,
                1e-4f);
    std::vector<glm::vec3> disc;
    CameraFraming::Disc({2, 0, -1}, 8.0f, disc);
    float widest = 0.0f;
    for (const glm::vec3& p : disc) {
        glm::vec2 ndc = Ndc(p);
        widest = std::max({widest, std::abs(ndc.x), std::abs(ndc.y)});
    }
    EXPECT_LE(widest, CameraRig::OverviewFill + 0.01f);
    EXPECT_GT(widest, CameraRig::OverviewFill - 0.05f) << "fitted snugly, not from afar";
    // The zoom-out limit grows with the fit, leaving at least 30 percent beyond the fitted
    // distance on a large map.
    EXPECT_GE(_rig->MaxDistance, 1.3f * _rig->FitDistance() - 1e-3f);
}

TEST_F(CameraRigTest, OverviewRefitsOnlyForTurnsAboveAQuarterDegree) {
    _rig->SetMapPoints(Island(6.0f, {10, 0, 0}), 1.7320508f);
    _rig->ShowOverview(true);
    Frames(1);
    glm::vec3 before = _rig->FocusTarget();
    // A turn of 0.2 degrees is under the 0.25 that triggers a refit, so the focus target must stay
    // exactly equal. The later 40 degrees are far above it.
    _rig->Orbit(0.2f, 0.0f);
    Frames(1);
    EXPECT_EQ(_rig->FocusTarget(), before);
    _rig->Orbit(40.0f, 0.0f);
    Frames(1);
    EXPECT_GT(glm::distance(_rig->FocusTarget(), before), 0.1f) << "the island framing follows the new yaw";
    // Pitch targets are clamped, so an oversized drag stops at MaxPitch.
    _rig->Orbit(0.0f, 200.0f);
    EXPECT_EQ(_rig->PitchTarget(), _rig->MaxPitch);
}

TEST_F(CameraRigTest, GameplayOnASmallIslandSwitchesFramingAcrossTheZoomThreshold) {
    _rig->SetMapPoints(Island(4.0f), 1.7320508f);
    glm::vec3 tank{2.5f, 0.5f, 0.0f};
    _rig->FocusGameplay(tank, true, true);
    EXPECT_TRUE(_rig->GameplayWhole());
    EXPECT_GT(glm::distance(_rig->FocusTarget(), tank), 0.5f) << "whole island: centred on the island";
    // Factors multiply up: 0.8 crosses the threshold and the focus jumps to the tank, then 0.8 x
    // 1.5 = 1.2 brings the whole island back.
    _rig->Zoom(0.8f);
    Frames(1);
    EXPECT_FALSE(_rig->GameplayWhole());
    EXPECT_EQ(_rig->FocusTarget(), tank);
    _rig->Zoom(1.5f);
    Frames(1);
    EXPECT_TRUE(_rig->GameplayWhole());
    _rig->Zoom(0.0f);
    _rig->Zoom(-2.0f);
    EXPECT_TRUE(_rig->GameplayWhole()) << "zoom factors of 0 or less are ignored";
}

TEST_F(CameraRigTest, GameplayOnALargeIslandFramesFiveHexesRoundTheTank) {
    _rig->SetMapPoints(Island(40.0f), 1.7320508f);
    glm::vec3 tank{8.0f, 0.9f, 3.0f};
    _rig->FocusGameplay(tank, true, true);
    EXPECT_FALSE(_rig->GameplayWhole());
    EXPECT_EQ(_rig->Focus(), tank);
    Frames(1);
    // Neighbouring hex centres are sqrt 3 apart at a hex radius of 1, so five hexes are about 8.66
    // units. Twelve points on that ring must be in view and reach most of the way to the edge.
    float ringRadius = 5.0f * 1.7320508f;
    float widest = 0.0f;
    for (int k = 0; k < 12; ++k) {
        float a = glm::radians(30.0f * static_cast<float>(k));
        glm::vec3 p = tank + glm::vec3(ringRadius * std::cos(a), 0.0f, ringRadius * std::sin(a));
        glm::vec2 ndc = Ndc(p);
        widest = std::max({widest, std::abs(ndc.x), std::abs(ndc.y)});
    }
    EXPECT_LE(widest, 0.93f);
    EXPECT_GT(widest, 0.7f);

    // Insets alone wait for the next refit in Gameplay.
    float distance = _rig->DistanceTarget();
    // The order is top, bottom, left, right. These leave 320 of 720 pixels in height, yet the
    // distance holds until a change of pitch asks for a refit.
    _rig->SetViewInsets(200, 200, 0, 0);
    Frames(2);
    EXPECT_EQ(_rig->DistanceTarget(), distance);
    _rig->Orbit(0.0f, 5.0f);
    Frames(1);
    EXPECT_GT(_rig->DistanceTarget(), distance) << "the pitch change refits, taking up the smaller view";
}

TEST_F(CameraRigTest, FocusMovesLeaveTheOverviewResumably) {
    _rig->SetMapPoints(Island(6.0f), 1.7320508f);
    _rig->ShowOverview(true);
    _rig->Zoom(0.8f);
    float zoom = _rig->ZoomMultiplier();
    _rig->Orbit(0.0f, 10.0f);
    // A plain focus move leaves the overview but remembers it, so ShowOverview(false) brings back
    // the zoom and the extra 10 degrees of pitch.
    _rig->SetFocus({1, 0, 1}, false);
    EXPECT_EQ(_rig->Mode(), FitMode::Free);
    _rig->ShowOverview(false);
    EXPECT_TRUE(_rig->InOverview());
    EXPECT_EQ(_rig->ZoomMultiplier(), zoom) << "a resumed overview keeps the user's zoom";
    EXPECT_EQ(_rig->PitchTarget(), CameraRig::LandscapePitch + 10.0f);
    // Entering gameplay drops the remembered overview, so the next one starts again from zoom 1
    // and the default pitch.
    _rig->FocusGameplay({0, 0, 0}, false, false);
    _rig->ShowOverview(false);
    EXPECT_EQ(_rig->ZoomMultiplier(), 1.0f);
    EXPECT_EQ(_rig->PitchTarget(), CameraRig::LandscapePitch);

    _rig->LookAlong(-170.0f);
    // The yaw target takes the short way round and may leave the -180 to 180 range: from a yaw of
    // 20, looking along -170 turns by +170 to 190 and not by -190.
    EXPECT_EQ(_rig->YawTarget(), _rig->Yaw() + Math::DeltaAngle(_rig->Yaw(), -170.0f));
    EXPECT_LT(std::abs(_rig->YawTarget() - _rig->Yaw()), 180.0f);
}

TEST_F(CameraRigTest, FocusTargetsAreClampedToTheBounds) {
    struct Case {
        glm::vec3 In;
        glm::vec3 Out;
    };
    // The radius is limited on the ground plane to 1.1 x 10 = 11 and the height separately to -2
    // to 40. (5, 5) is about 7.07 out and stays as it is.
    const Case cases[] = {
        {{20, 3, 0}, {11, 3, 0}},    // two radii out: back to 1.1 radii, height kept
        {{0, 3, -20}, {0, 3, -11}},  //
        {{5, 3, 5}, {5, 3, 5}},      // inside
        {{0, 90, 0}, {0, 40, 0}},    // above the ceiling
        {{20, -9, 0}, {11, -2, 0}},  // both at once
    };
    _rig->SetBounds({0, 0, 0}, 10.0f, -2.0f, 40.0f);
    for (const Case& c : cases) {
        glm::vec3 got = _rig->Clamp(c.In);
        EXPECT_NEAR(glm::distance(got, c.Out), 0.0f, 1e-4f) << c.In.x << "," << c.In.y << "," << c.In.z;
    }
    _rig->SetFocus({20, 3, 0}, true);
    EXPECT_NEAR(_rig->Focus().x, 11.0f, 1e-4f);
    // A negative radius switches off the height limits as well as the radius.
    _rig->SetBounds({0, 0, 0}, -1.0f, -2.0f, 40.0f);
    EXPECT_EQ(_rig->Clamp({500, -900, 0}), glm::vec3(500, -900, 0)) << "no bounds, no limits";
}

TEST_F(CameraRigTest, AWeakerShakeKeepsTheStrongerAmplitudeAndRestartsTheClock) {
    _rig->Frame({0, 0, 0}, 5.0f);
    _rig->Shake(0.3f, 1.0f);
    Frames(30);
    EXPECT_NEAR(_rig->ShakeTime(), 0.5f, 1e-4f);
    _rig->Shake(0.1f, 0.4f);
    // After 0.5 of 1 second half of the 0.3 is left, which is 0.15. That beats the new 0.1 and is
    // kept, while clock and duration come from the new call.
    EXPECT_NEAR(_rig->ShakeAmplitude(), 0.15f, 1e-4f);
    EXPECT_EQ(_rig->ShakeTime(), 0.0f);
    EXPECT_EQ(_rig->ShakeDuration(), 0.4f);
    _rig->Shake(0.5f, 0.0f);
    EXPECT_EQ(_rig->ShakeDuration(), 0.4f) << "no shake of 0 seconds";

    // The unshaken camera position. It stays valid for the frames below because Frame left nothing
    // to ease.
    glm::vec3 rest =
        _rig->Focus() - CameraRig::Orientation(_rig->Pitch(), _rig->Yaw()) * glm::vec3(0, 0, 1) * _rig->Distance();
    Frames(1);
    EXPECT_GT(glm::distance(_camera->Transform().Position(), rest), 1e-4f) << "the camera shakes";
    // With the frame before, 31 frames or about 0.52 s have passed, more than the 0.4 s of the
    // shake.
    Frames(30);
    EXPECT_NEAR(glm::distance(_camera->Transform().Position(), rest), 0.0f, 1e-4f) << "and settles";

    FxQuality::CameraShake = false;
    _rig->Shake(0.3f, 1.0f);
    EXPECT_EQ(_rig->ShakeDuration(), 0.4f) << "switched off";
}

TEST_F(CameraRigTest, InsetsAndPanelsBecomeNormalisedRectangles) {
    // Top and bottom ask for 0.7 + 0.5 = 1.2 of the height and are scaled together to 0.5. The
    // bottom gets 0.5 x 0.5 / 1.2 of the height, which is 1 / 2.4 in units where the screen is 2
    // high. The negative left inset counts as 0, and a quarter of the width on the right ends the
    // view at 0.5.
    _rig->SetViewInsets(0.7f * Height, 0.5f * Height, -5.0f, 0.25f * Width);
    const NdcRect& view = _rig->ViewNdc();
    EXPECT_NEAR(view.Height, 1.0f, 1e-5f) << "top and bottom scaled to half the screen together";
    EXPECT_NEAR(view.YMin, -1.0f + 1.0f / 2.4f, 1e-5f);
    EXPECT_NEAR(view.XMin, -1.0f, 1e-6f);
    EXPECT_NEAR(view.XMax(), 0.5f, 1e-5f);

    // Panel rectangles are in pixels with y running down from the top, while NDC y runs up. So 180
    // of 720 pixels at y = 0 become 0.5 to 1, and the last 320 of 1280 become 0.5 to 1 in x.
    _rig->SetCornerPanels({0, 0, 0, 100}, {Width - 320.0f, 0, 320, 180});
    ASSERT_EQ(_rig->Panels().size(), 1u) << "an empty rectangle is no panel; the valid one takes the first slot";
    const NdcRect& panel = _rig->Panels()[0];
    EXPECT_NEAR(panel.XMin, 0.5f, 1e-5f);
    EXPECT_NEAR(panel.XMax(), 1.0f, 1e-5f);
    EXPECT_NEAR(panel.YMin, 0.5f, 1e-5f);
    EXPECT_NEAR(panel.YMax(), 1.0f, 1e-5f);
}

TEST_F(CameraRigTest, OverviewFramesTheIslandInsideTheFreeRectangle) {
    std::vector<glm::vec3> island = Island(7.0f, {3, 0, -4});
    _rig->SetMapPoints(island, 1.7320508f);
    // Leaves x from -1 to 0.5 and y from -0.6 to 0.5, so the island's centre should land near
    // (-0.25, -0.05) and not in the middle of the screen.
    _rig->SetViewInsets(180, 144, 0, 320);
    _rig->ShowOverview(true);
    Frames(1);
    const NdcRect& free = _rig->ViewNdc();
    // Low starts above and high below any expected value, so the first point sets both.
    glm::vec2 low(10.0f);
    glm::vec2 high(-10.0f);
    for (const glm::vec3& p : island) {
        glm::vec2 q = Ndc(p);
        low = glm::min(low, q);
        high = glm::max(high, q);
    }
    EXPECT_GE(low.x, free.XMin - 1e-3f);
    EXPECT_LE(high.x, free.XMax() + 1e-3f);
    EXPECT_GE(low.y, free.YMin - 1e-3f);
    EXPECT_LE(high.y, free.YMax() + 1e-3f);
    glm::vec2 centre = (low + high) * 0.5f;
    EXPECT_NEAR(centre.x, free.XMin + free.Width / 2, 0.03f) << "centred in the free part";
    EXPECT_NEAR(centre.y, free.YMin + free.Height / 2, 0.03f);
    // Only the tighter axis has to be filled, because the island and the free rectangle differ in
    // shape.
    EXPECT_GT(std::max((high.x - low.x) / free.Width, (high.y - low.y) / free.Height), 0.85f) << "and filling it";
}

TEST_F(CameraRigTest, OverviewKeepsTheIslandOffACornerPanel) {
    _rig->SetMapPoints(Island(6.0f), 1.7320508f);
    _rig->ShowOverview(true);
    float open = _rig->DistanceTarget();
    Rect panel{Width - 480.0f, 0, 480, 300};
    _rig->SetCornerPanels(panel, {});
    Frames(1);
    // Asks for the overview again so that the refit round the panel is in place, and not partly
    // eased, when the points are projected.
    _rig->ShowOverview(true);
    Frames(1);
    EXPECT_GT(_rig->DistanceTarget(), open) << "the island steps back or aside to clear the panel";
    NdcRect ndc = _rig->Panels()[0];
    int inside = 0;
    for (const glm::vec3& p : Island(6.0f)) {
        glm::vec2 q = Ndc(p);
        // The panel reaches the top right corner of the screen, from about 0.25 in x and 0.17 in
        // y, so only its left and lower edges need checking. The 0.01 lets a point touch an edge.
        inside += q.x > ndc.XMin + 0.01f && q.y > ndc.YMin + 0.01f ? 1 : 0;
    }
    EXPECT_EQ(inside, 0);
}

TEST_F(CameraRigTest, ScreenShiftMovesThePictureUp) {
    _rig->Frame({0, 0, 0}, 5.0f);
    Frames(1);
    glm::vec2 before = Ndc(_rig->Focus());
    _rig->ScreenShift = 0.2f;
    // More than 3 seconds, and the comparison is exact: the easing has to end on the target and
    // not just come close to it. The shift is in NDC, so 0.2 is a tenth of the screen height.
    Frames(200);
    EXPECT_EQ(_rig->CurrentShift(), 0.2f) << "the eased shift lands on the target";
    glm::vec2 after = Ndc(_rig->Focus());
    EXPECT_NEAR(after.y - before.y, 0.2f, 2e-3f);
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    _rig->ScreenShift = 0.0f;
    Frames(200);
    EXPECT_NEAR(Ndc(_rig->Focus()).y, before.y, 1e-4f);
}

TEST_F(CameraRigTest, ProjectileViewChasesTheShell) {
    _rig->Frame({0, 0, 0}, 5.0f);
    // Straight up: the side falls back to +X and the up hint to world forward.
    _rig->SetProjectileView({0, 5, 0}, {0, 3, 0}, 1.0f, std::nullopt);
    ASSERT_TRUE(_rig->InProjectileView());
    EXPECT_NEAR(glm::distance(_camera->Transform().Position(), glm::vec3(1.0f, 5.0f - 8.2f + 1.15f, 0.0f)), 0.0f,
                1e-4f);
    glm::vec3 look = Math::Normalized(glm::vec3(0, 7, 0) - _camera->Transform().Position());
    EXPECT_NEAR(glm::distance(_camera->Transform().Forward(), look), 0.0f, 1e-4f);

    // A target behind the shell is ignored: the camera looks two hex radii ahead.
    _rig->SetProjectileView({0, 2, 0}, {0, 0, 1}, 1.0f, glm::vec3(0, 2, -10));
    glm::vec3 eye{1.0f, 2.0f + 1.15f, -8.2f};
    EXPECT_NEAR(glm::distance(_camera->Transform().Position(), eye), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(_camera->Transform().Forward(), Math::Normalized(glm::vec3(0, 2, 2) - eye)), 0.0f, 1e-4f);
    glm::vec3 shell;
    glm::vec3 target;
    bool hasTarget = true;
    EXPECT_TRUE(_rig->FollowedShell(shell, target, hasTarget));
    EXPECT_FALSE(hasTarget);

    // A target ahead turns the chase towards it.
    _rig->SetProjectileView({0, 2, 0}, {0, 0, 1}, 1.0f, glm::vec3(10, 2, 10));
    EXPECT_TRUE(_rig->FollowedShell(shell, target, hasTarget));
    EXPECT_TRUE(hasTarget);
    EXPECT_EQ(target, glm::vec3(10, 2, 10));
    // The shell still flies along +Z, so a clear x part in the view direction can only come from
    // the target.
    EXPECT_GT(_camera->Transform().Forward().x, 0.3f);

    _rig->SetProjectileView({0, 2, 0}, {0, 0, 0}, 1.0f, std::nullopt);
    EXPECT_EQ(shell, glm::vec3(0, 2, 0)) << "a zero direction is ignored";

    _rig->EndProjectileView();
    Frames(1);
    EXPECT_FALSE(_rig->FollowedShell(shell, target, hasTarget));
    _rig->Follow({1, 1, 1});
    // Six frames are 0.1 s, inside the follow window; the 12 after them bring it to 0.3 s, past
    // its end. Follow passes a position alone, so no target is reported.
    Frames(6);
    EXPECT_TRUE(_rig->FollowedShell(shell, target, hasTarget));
    EXPECT_EQ(shell, glm::vec3(1, 1, 1));
    EXPECT_FALSE(hasTarget);
    Frames(12);
    EXPECT_FALSE(_rig->FollowedShell(shell, target, hasTarget)) << "the follow window closes after 0.2 s";
}

TEST_F(CameraRigTest, SteadyFramesOfTheRigAndTanksAllocateNothing) {
    SceneObject& tanks = Scene::Create("Tanks");
    TankView& first = TankView::Create(tanks, 0);
    TankView& second = TankView::Create(tanks, 1);
    // Drone, shield and shakes are kept running, the timed ones for 100 s, so that their update
    // code is part of every measured frame.
    first.Attachments()->ShowDrone(100.0f);
    second.Attachments()->SetShield(true);
    second.Shake(100.0f);
    _rig->SetMapPoints(Island(6.0f), 1.7320508f);
    _rig->SetViewInsets(100, 80, 0, 0);
    _rig->ShowOverview(false);
    _rig->ScreenShift = 0.1f;
    _rig->Shake(0.2f, 100.0f);
    // The first frames may still allocate while buffers grow; only the frames after them are
    // measured.
    Frames(5);
    std::uint64_t before = AllocationCounter::MainThreadBytes();
    for (int i = 0; i < 10; ++i) {
        // Called in each frame to keep the follow path busy as well. The counter covers the main
        // thread only, and a single byte allocated in these ten frames fails the test.
        _rig->Follow({1, 0, 1});
        Frames(1);
    }
    EXPECT_EQ(AllocationCounter::MainThreadBytes(), before);
}

}  // namespace
}  // namespace tarvik
