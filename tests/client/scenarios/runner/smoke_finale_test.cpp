/*
 * Covers three static helpers of SmokeRunner for the finale: the test whether a point lies well
 * inside the camera's picture, the pair that switches renderers and puts them back, and the
 * horizontal length of a vector.
 */
#include <vector>

#include <gtest/gtest.h>

#include "client/scenarios/smoke_runner.h"
#include "host/render/cameras/camera.h"
#include "host/render/renderers/line_renderer.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik::test {
namespace {

using SmokeFinaleTest = HostTest;

TEST_F(SmokeFinaleTest, TheFinaleFrameIsTheMiddleOfThePictureInFrontOfTheCamera) {
    // An orthographic square view of half-height 5 at the origin: viewport x = (world x + 5) / 10.
    Camera& camera = Scene::Create("Camera").Add<Camera>();
    camera.Projection = Projection::Orthographic;
    camera.Aspect = 1.0f;
    camera.NearClip = 0.3f;
    struct Case {
        glm::vec3 point;
        bool inside;
    };
    // At 4.5 the viewport coordinate is 0.05 or 0.95 and still counts as inside; at 4.7 it is 0.03
    // or 0.97 and does not. The last two points are centred but lie before the near plane at 0.3
    // and behind the camera.
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, 10.0f}, true},  {{-4.5f, 4.5f, 10.0f}, true},  {{-4.7f, 0.0f, 10.0f}, false},
        {{4.7f, 0.0f, 10.0f}, false}, {{0.0f, -4.7f, 10.0f}, false}, {{0.0f, 4.7f, 10.0f}, false},
        {{0.0f, 0.0f, 0.2f}, false},  {{0.0f, 0.0f, -10.0f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SmokeRunner::InFinaleFrame(camera, c.point), c.inside)
            << c.point.x << ", " << c.point.y << ", " << c.point.z;
    }
}

TEST_F(SmokeFinaleTest, RenderersSwitchedForAProbeFrameGetTheirOwnFlagsBack) {
    SceneObject& root = Scene::Create("Shell");
    std::vector<Renderer*> renderers = {&root.Add<LineRenderer>(), &Scene::Create("Trail", &root).Add<LineRenderer>()};
    renderers[1]->SetEnabled(false);
    // The returned flags are those from before the switch, in the order of the list, so the
    // restore needs the same list unchanged.
    const std::vector<bool> state = SmokeRunner::SetFinaleRenderers(renderers, false);
    EXPECT_EQ(state, (std::vector<bool>{true, false}));
    EXPECT_FALSE(renderers[0]->Enabled());
    SmokeRunner::RestoreFinaleRenderers(renderers, state);
    EXPECT_TRUE(renderers[0]->Enabled());
    EXPECT_FALSE(renderers[1]->Enabled()) << "a renderer that was off stays off";
}

TEST_F(SmokeFinaleTest, NearnessToATankIsHorizontal) {
    // The height of 100 is ignored: the root of 9 + 16 is 5.
    EXPECT_FLOAT_EQ(SmokeRunner::Flat({3.0f, 100.0f, 4.0f}), 5.0f);
}

}  // namespace
}  // namespace tarvik::test
