/*
 * Draws small scenes offscreen through one camera and checks the pixels read back, the camera's
 * coordinate conversions and the main thread's allocations. A shared fixture empties the scene and
 * resets the clock around each test, then supplies a 64 x 64 target and a camera that tests mostly
 * trigger by hand. Trails and particles change only when a test steps a frame or simulates, so
 * time is moved first and drawing follows. The scene and the clock are global state, which is why
 * both setup and teardown clear them.
 */
#include <glm/ext/matrix_transform.hpp>

#include "host/app/frame.h"
#include "host/app/time.h"
#include "host/render/cameras/camera.h"
#include "host/render/cameras/rendering.h"
#include "host/render/renderers/line_renderer.h"
#include "host/render/renderers/particle_system.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene.h"
#include "host/system/allocation_counter.h"
#include "render_fixture.h"

namespace tarvik::test {
namespace {

const Color32 Black{0, 0, 0, 255};

/// A scene with a disabled camera at (0, 0, -5) looking along +Z that renders into a 64 x 64 target.
class SceneDrawing : public RenderTest {
protected:
    // The base fixture is set up first and torn down last, so the scene is emptied while the
    // rendering set up by the base still exists. Clearing here as well as in TearDown keeps
    // objects and clock settings left by earlier code out of the test.
    void SetUp() override {
        RenderTest::SetUp();
        Scene::Clear();
        Time::Reset();
        _target = std::make_shared<RenderTexture>(64, 64);
        SceneObject& eye = Scene::Create("Camera");
        eye.Transform().SetPosition({0, 0, -5});
        _camera = &eye.Add<Camera>();
        // Off by default, so a picture comes from an explicit Render call; the test that goes
        // through Rendering::RenderFrame switches it on.
        _camera->SetEnabled(false);
        _camera->Target = _target;
        _camera->Clear = CameraClear::SolidColor;
        _camera->Background = {0, 0, 0, 1};
    }
    void TearDown() override {
        Scene::Clear();
        Time::Reset();
        RenderTest::TearDown();
    }
    // Draws the scene as it stands and reads the target back. No frame is stepped here, so moving
    // objects must be brought to the wanted moment beforehand.
    std::vector<Color32> Render() {
        _camera->Render();
        return Read(*_target);
    }
    // The default position is straight ahead of the camera, so the quad covers the centre pixel
    // (32, 32). The material stays shared with whoever else holds it, which lets two quads use the
    // same one.
    MeshRenderer& Quad(const char* name, std::shared_ptr<Material> material, glm::vec3 at = {0, 0, 0}) {
        SceneObject& object = Scene::Create(name);
        object.Transform().SetPosition(at);
        auto& renderer = object.Add<MeshRenderer>();
        renderer.Mesh = Square();
        renderer.SetMaterial(std::move(material));
        return renderer;
    }

    std::shared_ptr<RenderTexture> _target;
    // Not owned: it points at a component of the scene, and SetUp assigns it again after clearing
    // the scene.
    Camera* _camera = nullptr;
};

TEST_F(SceneDrawing, ScreenAndViewportPointsHaveYUpAndViewDepthInZ) {
    glm::vec3 screen = _camera->WorldToScreenPoint({0, 1, 0});
    EXPECT_NEAR(screen.x, 32.0f, 1e-3f);
    EXPECT_GT(screen.y, 32.0f);
    EXPECT_NEAR(screen.z, 5.0f, 1e-4f);
    glm::vec3 back = _camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.y, 1.0f, 1e-4f);
    EXPECT_NEAR(back.z, 0.0f, 1e-4f);
    Ray ray = _camera->ScreenPointToRay({screen.x, screen.y});
    // Solves for the distance at which the ray crosses the plane z = 0. The ray must not run
    // parallel to that plane, or the division has no finite result.
    glm::vec3 hit = ray.GetPoint((0.0f - ray.Origin.z) / ray.Direction.z);
    EXPECT_NEAR(hit.y, 1.0f, 1e-4f);

    // Shifted off centre in one element, projection and rays move together; reset restores them.
    glm::mat4 shifted = _camera->ProjectionMatrix();
    // glm indexes by column first, so this is the share of view z added to clip y. At depth 5 it
    // adds -0.4 x 5 = -2, the divide by w = 5 gives -0.4, and the viewport height becomes 0.5 -
    // 0.2 = 0.3.
    shifted[2][1] = -0.4f;
    _camera->SetProjectionMatrix(shifted);
    glm::vec3 moved = _camera->WorldToViewportPoint({0, 0, 0});
    EXPECT_NEAR(moved.y, 0.3f, 1e-4f);
    Ray through = _camera->ViewportPointToRay({moved.x, moved.y});
    glm::vec3 origin = through.GetPoint((0.0f - through.Origin.z) / through.Direction.z);
    EXPECT_NEAR(origin.y, 0.0f, 1e-4f);
    _camera->ResetProjectionMatrix();
    EXPECT_NEAR(_camera->WorldToViewportPoint({0, 0, 0}).y, 0.5f, 1e-5f);

    _camera->Projection = Projection::Orthographic;
    _camera->OrthographicSize = 2.0f;
    // The orthographic size is half the visible height, so y = 1 of 2 lies at 0.5 + 0.25 = 0.75
    // whatever the depth. The depth is 3 - (-5) = 8.
    EXPECT_NEAR(_camera->WorldToViewportPoint({0, 1, 3}).y, 0.75f, 1e-5f);
    EXPECT_NEAR(_camera->WorldToViewportPoint({0, 1, 3}).z, 8.0f, 1e-5f);
}

TEST_F(SceneDrawing, CamerasDrawingIntoPartsOfATargetLeaveTheRest) {
    _camera->Viewport = {0.0f, 0.0f, 0.5f, 1.0f};
    _camera->Background = {1, 0, 0, 1};
    SceneObject& eye = Scene::Create("Right eye");
    eye.Transform().SetPosition({0, 0, -5});
    Camera& right = eye.Add<Camera>();
    right.SetEnabled(false);
    right.Target = _target;
    right.Clear = CameraClear::SolidColor;
    right.Background = {0, 0, 1, 1};
    right.Viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    _camera->Render();
    // The second clear must stay inside its own half: if it covered the whole target, the red
    // pixel at column 10 would turn blue.
    right.Render();
    std::vector<Color32> pixels = Read(*_target);
    EXPECT_EQ(At(pixels, 64, 10, 32), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(pixels, 64, 54, 32), (Color32{0, 0, 255, 255}));

    // Screen points count from the target's corner, viewport points from the camera's part.
    glm::vec3 ahead = right.WorldToScreenPoint({0, 0, 0});
    // The right half starts at column 32 and is 32 wide, so its middle is 32 + 16 = 48, while the
    // viewport point stays 0.5.
    EXPECT_NEAR(ahead.x, 48.0f, 1e-3f);
    EXPECT_NEAR(right.WorldToViewportPoint({0, 0, 0}).x, 0.5f, 1e-5f);
    glm::vec3 back = right.ScreenToWorldPoint(ahead);
    EXPECT_NEAR(back.x, 0.0f, 1e-4f);
    Ray ray = right.ScreenPointToRay({48.0f, 32.0f});
    EXPECT_NEAR(ray.Direction.x, 0.0f, 1e-5f);
}

TEST_F(SceneDrawing, ASteadyFrameAllocatesNothing) {
    Time::SetFixedStep(true);
    _camera->SetEnabled(true);
    auto two = Square();
    MeshRenderer& quad = Quad("Quad", MaterialOf("Lit"));
    quad.SetMaterials({MaterialOf("Lit"), MaterialOf("Transparent", {1, 1, 1, 0.5f})});
    PropertyBlock tint;
    tint.SetColor(Material::MainColorId(), {0, 1, 0, 1});
    quad.SetPropertyBlock(tint);
    auto& line = Scene::Create("Line").Add<LineRenderer>();
    const glm::vec3 points[] = {{-1.5f, 1, 0}, {0, 1.5f, 0}, {1.5f, 1, 0}};
    line.SetPositions(points);
    line.SetMaterial(MaterialOf("Line"));
    SceneObject& shell = Scene::Create("Shell");
    auto& trail = shell.Add<TrailRenderer>();
    trail.TrailTime = 0.25f;
    trail.SetMaterial(MaterialOf("Line"));
    auto& sparks = Scene::Create("Sparks").Add<ParticleSystem>();
    // A step is 1/60 s, so a rate of 120 adds 2 particles a frame, and a lifetime of 0.3 s keeps
    // about 36 alive. That is below the cap and above the 20 checked at the end.
    sparks.SetMaxParticles(100);
    sparks.EmissionRate = 120.0f;
    sparks.StartLifetime = 0.3f;
    sparks.SizeOverLifetimeEnabled = true;
    sparks.SizeOverLifetime = Curve::EaseInOut(1.0f, 0.25f);
    sparks.SetMaterial(MaterialOf("Particle"));
    auto props = MaterialOf("Unlit");
    props->EnableInstancing = true;
    // Built once outside the frame function, so that the test's own storage does not count as an
    // allocation of the frame.
    std::vector<glm::mat4> matrices(40, glm::scale(glm::mat4(1.0f), glm::vec3(0.1f)));
    auto frame = [&](int i) {
        shell.Transform().SetPosition({std::sin(static_cast<float>(i) * 0.3f), -1.0f, 0.0f});
        Graphics::DrawMeshInstanced(two, 0, props, matrices, {{0, 0, 0}, {2, 2, 2}});
        Frame::Step();
        Rendering::RenderFrame();
        Graphics::EndFrame();
    };
    for (int i = 0; i < 60; ++i) {  // shaders compiled, buffers grown, the trail and the sparks at their length
        frame(i);
    }
    // Read only after the 60 warm-up frames, one second of fixed steps, which outlasts both the
    // 0.25 s trail and the 0.3 s particles.
    std::uint64_t before = AllocationCounter::MainThreadBytes();
    for (int i = 60; i < 120; ++i) {
        frame(i);
    }
    EXPECT_EQ(AllocationCounter::MainThreadBytes() - before, 0u);
    // These two checks keep the zero above meaningful: a frame that drew nothing would also
    // allocate nothing.
    EXPECT_GT(sparks.ParticleCount(), 20);
    EXPECT_GT(RenderPipeline::LastDrawCount(), 4);
}

TEST_F(SceneDrawing, RenderersDrawOnlyWhileEnabledOnActiveObjects) {
    MeshRenderer& quad = Quad("Quad", MaterialOf("Unlit", {1, 0, 0, 1}));
    EXPECT_EQ(At(Render(), 64, 32, 32), (Color32{255, 0, 0, 255}));
    quad.SetEnabled(false);
    EXPECT_EQ(At(Render(), 64, 32, 32), Black);
    // Enabled again first, so that the inactive object is the only reason left for the quad to be
    // missing.
    quad.SetEnabled(true);
    quad.Object().SetActive(false);
    EXPECT_EQ(At(Render(), 64, 32, 32), Black);
}

TEST_F(SceneDrawing, PropertyBlocksTintOneRendererOfASharedMaterial) {
    auto shared = MaterialOf("Unlit", {1, 1, 1, 1});
    MeshRenderer& left = Quad("Left", shared, {-1.5f, 0, 0});
    Quad("Right", shared, {1.5f, 0, 0});
    PropertyBlock block;
    block.SetColor(Material::MainColorId(), {0, 1, 0, 1});
    left.SetPropertyBlock(block);
    std::vector<Color32> pixels = Render();
    int leftX = static_cast<int>(_camera->WorldToScreenPoint({-1.5f, 0, 0}).x);
    int rightX = static_cast<int>(_camera->WorldToScreenPoint({1.5f, 0, 0}).x);
    EXPECT_EQ(At(pixels, 64, leftX, 32), (Color32{0, 255, 0, 255}));
    // White on the right shows that the block's green stayed with the left renderer and did not
    // reach the shared material.
    EXPECT_EQ(At(pixels, 64, rightX, 32), (Color32{255, 255, 255, 255}));
}

TEST_F(SceneDrawing, LinesFaceTheCameraWithWidthCurveGradientAndUAlongTheLength) {
    _camera->Projection = Projection::Orthographic;
    _camera->OrthographicSize = 2.0f;  // 16 pixels a unit
    auto& line = Scene::Create("Line").Add<LineRenderer>();
    const glm::vec3 points[] = {{-1.5f, 0, 0}, {0, 0, 0}, {1.5f, 0, 0}};
    line.SetPositions(points);
    line.Width = Curve::Linear(0.25f, 1.0f);
    line.Colors = Gradient::Between({1, 0, 0, 1}, {0, 0, 1, 1});
    line.SetMaterial(MaterialOf("Line"));
    std::vector<Color32> pixels = Render();
    Save("line", 64, 64, pixels);
    auto thickness = [&](int x) {
        int rows = 0;
        for (int y = 0; y < 64; ++y) {
            rows += At(pixels, 64, x, y) != Black ? 1 : 0;
        }
        return rows;
    };
    // Whole rows from 4 to 6 pass here, and from 14 to 16 at the other end; the tolerance absorbs
    // rasterised edges.
    EXPECT_NEAR(thickness(10), 16 * 0.34f, 1.5f);
    EXPECT_NEAR(thickness(54), 16 * 0.91f, 1.5f);
    EXPECT_GT(At(pixels, 64, 10, 32).R, 200);
    EXPECT_GT(At(pixels, 64, 54, 32).B, 200);

    // u runs along the whole length: a texture dark on its left half, light on its right.
    auto texture = std::make_shared<Texture>(2, 1);
    texture->SetPixel(0, 0, {0, 0, 0, 255});
    texture->SetPixel(1, 0, {255, 255, 255, 255});
    texture->SetFilter(TextureFilter::Point);
    texture->Apply();
    // Plain white leaves the texture's colours untinted. The line spans columns 8 to 56, so column
    // 20 has u of about 0.26 and column 44 about 0.76, one in each texel.
    line.Colors = Gradient::Solid(Color::White());
    line.Material()->SetMainTexture(texture);
    pixels = Render();
    EXPECT_EQ(At(pixels, 64, 20, 32), Black);
    EXPECT_EQ(At(pixels, 64, 44, 32), (Color32{255, 255, 255, 255}));
}

TEST_F(SceneDrawing, TrailsFollowTheObjectAndForgetOldPoints) {
    Time::SetFixedStep(true);
    _camera->Projection = Projection::Orthographic;
    _camera->OrthographicSize = 2.0f;
    SceneObject& mover = Scene::Create("Shell");
    mover.Transform().SetPosition({-1.5f, 0, 0});
    auto& trail = mover.Add<TrailRenderer>();
    trail.TrailTime = 0.5f;
    trail.Width = Curve::Constant(0.5f);
    trail.SetMaterial(MaterialOf("Line", {0, 1, 0, 1}));
    for (int frame = 0; frame < 18; ++frame) {  // 0.3 s to the right
        // The last step leaves the object at x = 0.2, near column 35. The oldest point is then
        // about 0.3 s old, within the trail time of 0.5 s, so column 12 is still covered.
        mover.Transform().SetPosition({-1.5f + 0.1f * frame, 0, 0});
        Frame::Step();
    }
    EXPECT_GT(trail.PointCount(), 10);
    std::vector<Color32> pixels = Render();
    Save("trail", 64, 64, pixels);
    EXPECT_EQ(At(pixels, 64, 12, 32), (Color32{0, 255, 0, 255}));  // behind, at the start
    EXPECT_EQ(At(pixels, 64, 50, 32), Black);                      // ahead of the head
    // 40 steps are about 0.67 s, longer than the trail time, so the points laid while moving all
    // expire.
    for (int frame = 0; frame < 40; ++frame) {
        Frame::Step();
    }
    EXPECT_EQ(trail.PointCount(), 1);  // only where it stands now
}

TEST_F(SceneDrawing, ATrailGrowsToItsFullLengthWithoutAllocating) {
    Time::SetFixedStep(true);
    SceneObject& mover = Scene::Create("Shell");
    auto& trail = mover.Add<TrailRenderer>();
    trail.TrailTime = 0.6f;
    // Each frame moves 0.05, well beyond this distance, so no frame is skipped for being too close
    // to the last point.
    trail.MinVertexDistance = 0.01f;
    trail.SetMaterial(MaterialOf("Line", {0, 1, 0, 1}));
    auto move = [&](int frame) {
        mover.Transform().SetPosition({0.05f * static_cast<float>(frame), 0, 0});
        Frame::Step();
        (void)trail.WorldBounds();  // gathers the strip as a draw does
    };
    move(0);
    // Only the first move may allocate. The count covers the growth itself, so room for the full
    // length has to be taken before the trail needs it.
    std::uint64_t before = AllocationCounter::MainThreadAllocations();
    for (int frame = 1; frame < 90; ++frame) {  // 1.5 s: past its full length
        move(frame);
    }
    EXPECT_EQ(AllocationCounter::MainThreadAllocations() - before, 0u);
    EXPECT_GE(trail.PointCount(), 36);  // a point every frame of the last 0.6 s
}

class Particles : public SceneDrawing {
protected:
    // The cap of 3 is deliberately easy to reach; a test that needs more raises it before
    // emitting.
    ParticleSystem& System() {
        auto& system = Scene::Create("Particles").Add<ParticleSystem>();
        system.SetMaxParticles(3);
        system.SetMaterial(MaterialOf("Transparent"));
        return system;
    }
};

TEST_F(Particles, ManualEmissionStopsAtTheCapAndTheCountIsReadable) {
    ParticleSystem& system = System();
    ParticleEmission p;
    p.StartLifetime = 1.0f;
    for (int i = 0; i < 5; ++i) {
        system.Emit(p);
    }
    EXPECT_EQ(system.ParticleCount(), 3);
    system.Simulate(1.1f);
    EXPECT_EQ(system.ParticleCount(), 0);
    // Emitting after the others expired shows that dead particles give their places back to the
    // cap.
    system.Emit(p);
    EXPECT_EQ(system.ParticleCount(), 1);
}

TEST_F(Particles, FillingUpToTheCapDrawsWithoutAllocating) {
    ParticleSystem& system = System();
    system.SetMaxParticles(2000);
    ParticleEmission p;
    p.StartLifetime = 10.0f;
    system.Emit(p);
    _camera->Render();  // shaders compiled, the room for the few particles there are taken
    for (int i = 1; i < 2000; ++i) {
        p.Position = {0.001f * static_cast<float>(i), 0, 0};
        system.Emit(p);
    }
    // Taken after the emission loop, so only the second draw is measured. It passes when the first
    // draw, with a single particle, already made room for the cap of 2000.
    std::uint64_t before = AllocationCounter::MainThreadAllocations();
    _camera->Render();
    EXPECT_EQ(AllocationCounter::MainThreadAllocations() - before, 0u);
    EXPECT_EQ(system.ParticleCount(), 2000);
}

TEST_F(Particles, FallInWorldSpaceWithScaledGravityOnScaledTime) {
    ParticleSystem& system = System();
    system.GravityModifier = 1.3f;
    ParticleEmission p;
    p.Position = {1, 2, 3};
    p.StartLifetime = 10.0f;
    system.Emit(p);
    system.Object().Transform().SetPosition({50, 0, 0});  // the live particle stays where it is
    system.Simulate(0.5f);
    const ParticleSystem::Particle& live = system.Particles()[0];
    EXPECT_FLOAT_EQ(live.Velocity.y, -9.81f * 1.3f * 0.5f);
    EXPECT_FLOAT_EQ(live.Position.x, 1.0f);

    Time::SetFixedStep(true);
    Time::SetScale(0.0f);
    // A copy, because live refers into the system's own storage and would follow the particle. The
    // particle is already falling, so any step with time in it must change the position.
    glm::vec3 before = live.Position;
    Frame::Step();
    Frame::Step();
    EXPECT_EQ(system.Particles()[0].Position, before);
    Time::SetScale(1.0f);
    Frame::Step();
    EXPECT_NE(system.Particles()[0].Position, before);
}

TEST_F(Particles, SizeIsTheFullWidthAndStretchedOnesLieAlongTheirVelocity) {
    _camera->Projection = Projection::Orthographic;
    _camera->OrthographicSize = 2.0f;  // 16 pixels a unit
    ParticleSystem& system = System();
    ParticleEmission p;
    p.StartSize = 1.0f;
    p.StartLifetime = 10.0f;
    system.Emit(p);
    // Counts the lit pixels along one row, or down column 32 when across is false; the row
    // argument matters only for the first.
    auto extent = [](const std::vector<Color32>& pixels, bool across, int row = 32) {
        int count = 0;
        for (int i = 0; i < 64; ++i) {
            count += At(pixels, 64, across ? i : 32, across ? row : i) != Black ? 1 : 0;
        }
        return count;
    };
    std::vector<Color32> square = Render();
    EXPECT_EQ(extent(square, true), 16);
    EXPECT_EQ(extent(square, false), 16);

    // Removes the square particle, which would otherwise add its own pixels to the counts below.
    system.Clear();
    p.Velocity = {0, 2, 0};
    system.Emit(p);
    system.RenderMode = ParticleRenderMode::StretchedBillboard;
    system.LengthScale = 1.0f;
    system.VelocityScale = 0.5f;  // length 1 + 2 x 0.5 = 2 units, behind the particle
    std::vector<Color32> stretched = Render();
    Save("stretched-particle", 64, 64, stretched);
    // Moving up, the particle trails downwards from the centre and fills rows 0 to 31. Row 20
    // therefore cuts through it, while the default row 32 would lie just past its head.
    EXPECT_EQ(extent(stretched, true, 20), 16);
    EXPECT_EQ(extent(stretched, false), 32);
    EXPECT_EQ(At(stretched, 64, 32, 20), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(At(stretched, 64, 32, 40), Black);
}

}  // namespace
}  // namespace tarvik::test
