/*
 * Drives a second, orthographic camera that draws the battlefield into its own small texture, and
 * checks its setup, framing, yaw tracking and render rate. Points given to Frame set the view,
 * RenderOnce draws at once, and Frame::Step draws on a timer as long as MarkVisible keeps being
 * called. The main camera supplies the culling mask and the yaw. The graphics context belongs to
 * the whole process and stays attached from one test to the next, so the test without a device
 * depends on the order in which tests run.
 */
#include "client/world/camera/battlefield_pip.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec4.hpp>

#include "client/world/camera/camera_framing.h"
#include "host/app/frame.h"
#include "host/app/time.h"
#include "host/app/window.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"
#include "support/host_gl_fixture.h"

namespace tarvik {
namespace {

class BattlefieldPipTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ShaderGlobals::Reset();
        SceneObject& eye = Scene::Create("Main Camera");
        _main = &eye.Add<Camera>();
        _main->Target = std::make_shared<RenderTexture>(64, 36);
        // Pitch 38 and yaw 30: the pip is expected to copy the yaw but to keep its own steeper
        // pitch of 68.
        eye.Transform().SetLocalEulerAngles({38.0f, 30.0f, 0.0f});
    }
    void TearDown() override {
        Scene::Clear();
        ShaderGlobals::Reset();
        HostTest::TearDown();
    }

    /// A pip with a texture; needs the GL context.
    BattlefieldPip& Pip() {
        std::string failure;
        Window* window = test::HeadlessGlWindow(&failure);
        EXPECT_NE(window, nullptr) << failure;
        // Attached once per process; later tests find the context and skip this. It must happen
        // before Init, because the pip gets its texture only when a context exists. EXPECT_NE does
        // not stop the test, hence the null check before Size.
        if (window != nullptr && !Graphics::HasContext()) {
            Graphics::AttachContext(window->Size().x, window->Size().y);
        }
        auto& pip = Scene::Create("BattlefieldPip").Add<BattlefieldPip>();
        pip.Init(_main);
        return pip;
    }

    static std::vector<glm::vec3> Disc(float radius) {
        std::vector<glm::vec3> points;
        CameraFraming::Disc({0, 0, 0}, radius, points);
        return points;
    }

    Camera* _main = nullptr;
};

// Framing is plain arithmetic and works without a device; only the texture and the rendering are
// absent. With no main camera to follow, the yaw is 0.
TEST_F(BattlefieldPipTest, WithoutAGraphicsDeviceNothingRenders) {
    if (Graphics::HasContext()) {
        GTEST_SKIP() << "an earlier test in this process attached the graphics context";
    }
    auto& pip = Scene::Create("BattlefieldPip").Add<BattlefieldPip>();
    pip.Init(nullptr);
    ASSERT_NE(pip.Camera(), nullptr);
    EXPECT_EQ(pip.Camera()->CullingMask, 0xffffffffu) << "no main camera: everything";
    EXPECT_FALSE(pip.Texture());
    pip.Frame(Disc(6.0f));
    EXPECT_TRUE(pip.Framed());
    EXPECT_EQ(pip.FrameYaw(), 0.0f);
    EXPECT_FALSE(pip.RenderOnce());
}

TEST_F(BattlefieldPipTest, SetsUpAQuietOrthographicCamera) {
    _main->CullingMask = 0x5u;
    BattlefieldPip& pip = Pip();
    Camera* camera = pip.Camera();
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->Enabled()) << "renders only when asked";
    EXPECT_EQ(camera->Projection, Projection::Orthographic);
    EXPECT_EQ(camera->Clear, CameraClear::SolidColor);
    EXPECT_EQ(camera->Background, (Color{0.09f, 0.15f, 0.21f, 1.0f}));
    EXPECT_EQ(camera->CullingMask, 0x5u);
    // The aspect is that of the texture: 384 / 256 = 1.5.
    EXPECT_EQ(camera->Aspect, 1.5f);
    ASSERT_TRUE(pip.Texture());
    EXPECT_EQ(pip.Texture()->Width(), 384);
    EXPECT_EQ(pip.Texture()->Height(), 256);
    EXPECT_EQ(camera->Target, pip.Texture());

    EXPECT_FALSE(pip.RenderOnce()) << "not framed yet";
    pip.Frame({});
    EXPECT_FALSE(pip.Framed()) << "an empty list is ignored";
    pip.Frame(Disc(6.0f));
    EXPECT_TRUE(pip.Framed()) << "the first points frame at once";
    EXPECT_NEAR(pip.FrameYaw(), 30.0f, 1e-4f);
    EXPECT_NEAR(camera->Transform().EulerAngles().x, 68.0f, 1e-3f);
}

TEST_F(BattlefieldPipTest, FramingFitsTheIslandAndStandsBackAtLeastThirty) {
    BattlefieldPip& pip = Pip();
    std::vector<glm::vec3> flat;
    // Flattened to height 0 and moved to (3, -2), so the camera has to centre on the points and
    // not on the origin.
    for (glm::vec3 p : Disc(8.0f)) {
        flat.emplace_back(p.x + 3.0f, 0.0f, p.z - 2.0f);
    }
    pip.Frame(flat);
    EXPECT_EQ(pip.Depth(), 30.0f);
    Camera& camera = *pip.Camera();
    EXPECT_EQ(camera.FarClip, 160.0f);
    float widest = 0.0f;
    for (const glm::vec3& p : flat) {
        glm::vec3 v = camera.WorldToViewportPoint(p);
        // At a pitch of 68 degrees, a ground point 8 units from the centre is at most 8 x cos 68,
        // about 3 units, nearer or farther than the centre, well within the 10 allowed.
        EXPECT_NEAR(v.z, 30.0f, 10.0f);
        // Maps the viewport's 0 to 1 onto -1 to 1 and keeps the largest distance from the middle
        // on either axis. The bounds below ask for a margin at the edge but also for a view that
        // is mostly filled.
        widest = std::max({widest, std::abs(2.0f * v.x - 1.0f), std::abs(2.0f * v.y - 1.0f)});
    }
    EXPECT_LT(widest, 0.95f);
    EXPECT_GT(widest, 0.8f);
}

TEST_F(BattlefieldPipTest, RefitsWhenTheMainCameraTurnsMoreThanAHundredthOfADegree) {
    BattlefieldPip& pip = Pip();
    pip.Frame(Disc(6.0f));
    // A turn of 0.005 degrees stays under the threshold of 0.01, so the old yaw is kept; the
    // tolerance of 1e-4 is fine enough to tell 30 from 30.005. The later turn to 30.02 is over the
    // threshold and refits.
    _main->Transform().SetLocalEulerAngles({38.0f, 30.005f, 0.0f});
    ASSERT_TRUE(pip.RenderOnce());
    EXPECT_NEAR(pip.FrameYaw(), 30.0f, 1e-4f);
    _main->Transform().SetLocalEulerAngles({38.0f, 30.02f, 0.0f});
    ASSERT_TRUE(pip.RenderOnce());
    EXPECT_NEAR(pip.FrameYaw(), 30.02f, 1e-3f);
}

TEST_F(BattlefieldPipTest, RenderingLeavesTheGlobalsAsTheyWere) {
    BattlefieldPip& pip = Pip();
    pip.Frame(Disc(6.0f));
    // The main view reads the same globals, so a render of the pip has to put back whatever it
    // changes. Distinctive values make a missed restore show up.
    ShaderGlobals::SetVector(BattlefieldPip::FogRange(), {12.0f, 30.0f, 0.5f, 0.25f});
    ShaderGlobals::SetFloat(BattlefieldPip::FadeEnabled(), 1.0f);
    ASSERT_TRUE(pip.RenderOnce());
    EXPECT_EQ(ShaderGlobals::GetVector(BattlefieldPip::FogRange()), glm::vec4(12.0f, 30.0f, 0.5f, 0.25f));
    EXPECT_EQ(ShaderGlobals::GetFloat(BattlefieldPip::FadeEnabled()), 1.0f);
}

TEST_F(BattlefieldPipTest, RendersFifteenTimesASecondWhileShown) {
    BattlefieldPip& pip = Pip();
    pip.Frame(Disc(6.0f));
    // Each pass simulates one second. At 144 frames a second a render is due about every 9.6
    // frames, and the phase left by the previous rate carries over, so the count may be one off
    // from 15.
    for (float rate : {60.0f, 144.0f, 30.0f}) {
        Time::SetCaptureStep(1.0f / rate);
        int before = pip.RenderCount();
        for (int i = 0; i < static_cast<int>(rate); ++i) {
            Frame::Step();
            pip.MarkVisible();
        }
        EXPECT_GE(pip.RenderCount() - before, 14) << rate;
        EXPECT_LE(pip.RenderCount() - before, 16) << rate;
    }
}

TEST_F(BattlefieldPipTest, AMarkAllowsItsFrameAndTheNextOnly) {
    BattlefieldPip& pip = Pip();
    pip.Frame(Disc(6.0f));
    // A step of 0.1 s is longer than the 1/15 s between renders, so time never holds a render back
    // here and only the visibility mark decides.
    Time::SetCaptureStep(0.1f);
    Frame::Step();
    EXPECT_EQ(pip.RenderCount(), 0) << "never shown";
    pip.MarkVisible();  // the HUD draws it late in this frame
    Frame::Step();
    EXPECT_EQ(pip.RenderCount(), 1);
    Frame::Step();
    Frame::Step();
    EXPECT_EQ(pip.RenderCount(), 1) << "stopped until marked again";
    pip.MarkVisible();
    Frame::Step();
    EXPECT_EQ(pip.RenderCount(), 2);
}

}  // namespace
}  // namespace tarvik
