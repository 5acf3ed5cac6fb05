#include <malloc.h>

#include <algorithm>
#include <cstdlib>

#include <glm/ext/matrix_transform.hpp>

#include "host/render/gpu/gpu_state.h"
#include "render_fixture.h"

namespace tarvik::test {
namespace {

const Color32 Black{0, 0, 0, 255};

class Drawing : public RenderTest {
protected:
    RenderTexture _target{64, 64};

    std::vector<Color32> Render(const RenderSetup& setup) {
        RenderPipeline::Render(setup);
        return Read(setup.Target != nullptr ? *setup.Target : _target);
    }
    std::vector<Color32> Render() { return Render(View(_target)); }
};

TEST_F(Drawing, ClockwiseFacesAreFrontAndTheWorldIsLeftHanded) {
    auto red = MaterialOf("Unlit", {1, 0, 0, 1});
    // A square seen from the front is drawn; the same square wound the other way is culled.
    Graphics::DrawMesh(Square(true), glm::mat4(1.0f), red);
    EXPECT_EQ(At(Render(), 64, 32, 32), (Color32{255, 0, 0, 255}));
    Graphics::EndFrame();
    Graphics::DrawMesh(Square(false), glm::mat4(1.0f), red);
    EXPECT_EQ(At(Render(), 64, 32, 32), Black);
    Graphics::EndFrame();

    // +X is to the right and +Y up for a camera looking along +Z; row 0 is the bottom.
    auto mesh = Square();
    Graphics::DrawMesh(
        mesh, glm::translate(glm::mat4(1.0f), {1.5f, 0, 0}) * glm::scale(glm::mat4(1.0f), glm::vec3(0.3f)), red);
    Graphics::DrawMesh(mesh,
                       glm::translate(glm::mat4(1.0f), {0, 1.5f, 0}) * glm::scale(glm::mat4(1.0f), glm::vec3(0.3f)),
                       MaterialOf("Unlit", {0, 1, 0, 1}));
    std::vector<Color32> pixels = Render();
    Save("handedness", 64, 64, pixels);
    glm::vec3 right = ViewMath::WorldToViewport(View(_target).WorldToView, View(_target).ViewToClip, {1.5f, 0, 0});
    glm::vec3 up = ViewMath::WorldToViewport(View(_target).WorldToView, View(_target).ViewToClip, {0, 1.5f, 0});
    EXPECT_GT(right.x, 0.5f);
    EXPECT_GT(up.y, 0.5f);
    EXPECT_EQ(At(pixels, 64, static_cast<int>(right.x * 64), 32), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(pixels, 64, 32, static_cast<int>(up.y * 64)), (Color32{0, 255, 0, 255}));
}

TEST_F(Drawing, NearerSurfacesHideFartherOnesWhateverTheOrder) {
    auto mesh = Square();
    glm::mat4 nearer = glm::translate(glm::mat4(1.0f), {0, 0, -1});
    glm::mat4 farther = glm::translate(glm::mat4(1.0f), {0, 0, 1});
    Graphics::DrawMesh(mesh, nearer, MaterialOf("Unlit", {0, 0, 1, 1}));
    Graphics::DrawMesh(mesh, farther, MaterialOf("Unlit", {1, 0, 0, 1}));
    EXPECT_EQ(At(Render(), 64, 32, 32), (Color32{0, 0, 255, 255}));
}

TEST_F(Drawing, StencilWrittenByOneMaterialMasksAnother) {
    // The mask writes 7 into the stencil without colour; the second pass draws only where it equals 7.
    auto mask = Shader::FromSource("Mask", R"(
queue 1900
color-write off
depth-write off
stencil 7 always replace
@vertex
void main() { gl_Position = tv_ObjectToClip(tv_Position); }
@fragment
void main() { tv_FragColor = vec4(1.0); }
)");
    auto masked = Shader::FromSource("Masked", R"(
stencil _Ref equal keep
property _Color color 1 1 1 1
@vertex
void main() { gl_Position = tv_ObjectToClip(tv_Position); }
@fragment
uniform vec4 _Color;
void main() { tv_FragColor = _Color; }
)");
    auto maskMaterial = std::make_shared<Material>(mask.get());
    auto maskedMaterial = std::make_shared<Material>(masked.get());
    maskedMaterial->SetFloat("_Ref", 7.0f);
    maskedMaterial->SetMainColor({0, 1, 0, 1});
    auto mesh = Square();
    // The mask covers the left half only; the masked square covers everything.
    Graphics::DrawMesh(mesh, glm::translate(glm::mat4(1.0f), {-1, 0, 0}), maskMaterial);
    Graphics::DrawMesh(mesh, glm::scale(glm::mat4(1.0f), glm::vec3(3.0f)), maskedMaterial);
    std::vector<Color32> pixels = Render();
    EXPECT_EQ(At(pixels, 64, 16, 32), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(pixels, 64, 48, 32), Black);
}

TEST_F(Drawing, StencilReadMaskCanComeFromTheMaterial) {
    // The mask writes 6 over the left half; the second pass draws where the masked bits are clear.
    auto mask = Shader::FromSource("Mask", R"(
queue 1900
color-write off
depth-write off
stencil 6 always replace
@vertex
void main() { gl_Position = tv_ObjectToClip(tv_Position); }
@fragment
void main() { tv_FragColor = vec4(1.0); }
)");
    auto masked = Shader::FromSource("ReadMasked", R"(
stencil 0 equal keep _Bits 0
property _Bits float 255
@vertex
void main() { gl_Position = tv_ObjectToClip(tv_Position); }
@fragment
void main() { tv_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }
)");
    auto maskMaterial = std::make_shared<Material>(mask.get());
    auto mesh = Square();
    const Color32 green{0, 255, 0, 255};
    struct Case {
        float Bits;
        bool LeftDrawn;
    };
    // No bits read: the test always passes; bit 4 is among those written; bit 1 is not; the default reads all.
    const Case cases[] = {{0.0f, true}, {4.0f, false}, {1.0f, true}, {-1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Bits);
        auto maskedMaterial = std::make_shared<Material>(masked.get());
        if (c.Bits >= 0.0f) {
            maskedMaterial->SetFloat("_Bits", c.Bits);
        }
        Graphics::DrawMesh(mesh, glm::translate(glm::mat4(1.0f), {-1, 0, 0}), maskMaterial);
        Graphics::DrawMesh(mesh, glm::scale(glm::mat4(1.0f), glm::vec3(3.0f)), maskedMaterial);
        std::vector<Color32> pixels = Render();
        Graphics::EndFrame();
        EXPECT_EQ(At(pixels, 64, 16, 32) == green, c.LeftDrawn);
        EXPECT_EQ(At(pixels, 64, 48, 32), green);
    }
}

TEST_F(Drawing, TransparentOrderIsQueueThenSortingOrderThenDistanceThenSubmission) {
    // Each case draws two overlapping half-transparent squares; the one drawn last tints the middle most.
    struct Case {
        const char* Name;
        int QueueA, QueueB;
        float DepthA, DepthB;
        bool ALast;
    };
    const Case cases[] = {
        {"farther first", 3000, 3000, 1.0f, -1.0f, false},
        {"queue before distance", 3100, 3000, 1.0f, -1.0f, true},
        {"equal keys keep submission order", 3000, 3000, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto a = MaterialOf("Transparent", {1, 0, 0, 0.5f});
        auto b = MaterialOf("Transparent", {0, 0, 1, 0.5f});
        a->SetRenderQueue(c.QueueA);
        b->SetRenderQueue(c.QueueB);
        auto mesh = Square();
        Graphics::DrawMesh(mesh, glm::translate(glm::mat4(1.0f), {0, 0, c.DepthA}), a);
        Graphics::DrawMesh(mesh, glm::translate(glm::mat4(1.0f), {0, 0, c.DepthB}), b);
        Color32 middle = At(Render(), 64, 32, 32);
        Graphics::EndFrame();
        if (c.ALast) {
            EXPECT_GT(middle.R, middle.B);
        } else {
            EXPECT_GT(middle.B, middle.R);
        }
    }
}

TEST_F(Drawing, SortingOrderComesBeforeDistanceWithinAQueue) {
    // The nearer square has the lower sorting order, so it is drawn first and the farther one covers it.
    struct Ordered final : Drawable {
        std::shared_ptr<Mesh> Geometry;
        std::shared_ptr<Material> Near, Far;
        void CollectDraws(DrawCollector& c) override {
            glm::mat4 nearer = glm::translate(glm::mat4(1.0f), {0, 0, -1});
            glm::mat4 farther = glm::translate(glm::mat4(1.0f), {0, 0, 1});
            c.AddMesh(*Geometry, 0, *Near, nearer, nullptr, Geometry->Bounds().Transformed(nearer), -1);
            c.AddMesh(*Geometry, 0, *Far, farther, nullptr, Geometry->Bounds().Transformed(farther), 0);
        }
    } ordered;
    ordered.Geometry = Square();
    ordered.Near = MaterialOf("Transparent", {1, 0, 0, 0.5f});
    ordered.Far = MaterialOf("Transparent", {0, 0, 1, 0.5f});
    DrawRegistry::Add(&ordered);
    Color32 middle = At(Render(), 64, 32, 32);
    DrawRegistry::Remove(&ordered);
    EXPECT_GT(middle.B, middle.R);
}

TEST_F(Drawing, SeveralMaterialsDrawTheMeshOnceEachInTheirOwnQueues) {
    // Through a draw collector, as a renderer with two materials would add them: the transparent one
    // is added first but drawn after the opaque one.
    struct TwoPasses final : Drawable {
        std::shared_ptr<Mesh> Geometry;
        std::shared_ptr<Material> First, Second;
        void CollectDraws(DrawCollector& c) override {
            c.AddMesh(*Geometry, 0, *First, glm::mat4(1.0f), nullptr, Geometry->Bounds(), 0);
            c.AddMesh(*Geometry, 0, *Second, glm::mat4(1.0f), nullptr, Geometry->Bounds(), 0);
        }
    } passes;
    passes.Geometry = Square();
    passes.First = MaterialOf("Transparent", {0, 0, 1, 0.5f});
    passes.Second = MaterialOf("Unlit", {1, 0, 0, 1});
    DrawRegistry::Add(&passes);
    Color32 middle = At(Render(), 64, 32, 32);
    DrawRegistry::Remove(&passes);
    EXPECT_EQ(RenderPipeline::LastDrawCount(), 2);
    EXPECT_NEAR(middle.R, 128, 2);
    EXPECT_NEAR(middle.B, 128, 2);
}

TEST_F(Drawing, InstancedDrawsAppearInEveryRenderOfTheFrameAndOnlyThatFrame) {
    auto material = MaterialOf("Unlit", {1, 1, 0, 1});
    material->EnableInstancing = true;
    std::vector<glm::mat4> matrices;
    for (int i = 0; i < 1500; ++i) {  // more than one GL call holds
        float x = -2.0f + 4.0f * static_cast<float>(i % 2);
        matrices.push_back(glm::translate(glm::mat4(1.0f), {x, 0, 0}) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)));
    }
    Bounds everywhere{{0, 0, 0}, {2000, 2000, 2000}};
    Graphics::DrawMeshInstanced(Square(), 0, material, matrices, everywhere);
    std::vector<Color32> first = Render();
    // An on-demand render into another, smaller target in the same frame sees them too.
    RenderTexture small(32, 16);
    std::vector<Color32> second = Render(View(small));
    Graphics::EndFrame();
    std::vector<Color32> after = Render();

    glm::vec3 left = ViewMath::WorldToViewport(View(_target).WorldToView, View(_target).ViewToClip, {-2, 0, 0});
    EXPECT_EQ(At(first, 64, static_cast<int>(left.x * 64), 32), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(At(first, 64, 64 - static_cast<int>(left.x * 64), 32), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(At(first, 64, 32, 32), Black);
    int yellow = 0;
    for (Color32 p : second) {
        yellow += p == Color32{255, 255, 0, 255} ? 1 : 0;
    }
    EXPECT_GT(yellow, 0);
    EXPECT_EQ(At(after, 64, static_cast<int>(left.x * 64), 32), Black);
}

TEST_F(Drawing, WithoutInstancingEnabledEachCopyIsDrawnAlone) {
    auto material = MaterialOf("Unlit", {0, 1, 1, 1});
    std::vector<glm::mat4> matrices{glm::translate(glm::mat4(1.0f), {-2, 0, 0}),
                                    glm::translate(glm::mat4(1.0f), {2, 0, 0})};
    Graphics::DrawMeshInstanced(Square(), 0, material, matrices, {{0, 0, 0}, {10, 10, 10}});
    std::vector<Color32> pixels = Render();
    glm::vec3 left = ViewMath::WorldToViewport(View(_target).WorldToView, View(_target).ViewToClip, {-2, 0, 0});
    EXPECT_EQ(At(pixels, 64, static_cast<int>(left.x * 64), 32), (Color32{0, 255, 255, 255}));
    EXPECT_EQ(At(pixels, 64, 63 - static_cast<int>(left.x * 64), 32), (Color32{0, 255, 255, 255}));
}

TEST_F(Drawing, ObjectsOutsideTheViewAreCulled) {
    auto material = MaterialOf("Unlit");
    auto mesh = Square();
    Graphics::DrawMesh(mesh, glm::mat4(1.0f), material);
    Graphics::DrawMesh(mesh, glm::translate(glm::mat4(1.0f), {0, 0, -20}), material);  // behind the camera
    Graphics::DrawMesh(mesh, glm::translate(glm::mat4(1.0f), {40, 0, 0}), material);   // far to the side
    Render();
    EXPECT_EQ(RenderPipeline::LastDrawCount(), 1);
}

TEST_F(Drawing, TwoRendersInOneFrameAreBitIdentical) {
    auto mesh = Square();
    Graphics::DrawMesh(mesh, glm::rotate(glm::mat4(1.0f), 0.5f, {0, 0, 1}), MaterialOf("Lit", {0.8f, 0.6f, 0.2f, 1}));
    Graphics::DrawMesh(mesh, glm::translate(glm::mat4(1.0f), {0.5f, 0.3f, -1}),
                       MaterialOf("Transparent", {0, 0.5f, 1, 0.4f}));
    std::vector<Color32> first = Render();
    std::vector<Color32> second = Render();
    EXPECT_EQ(first, second);
}

TEST_F(Drawing, AnOffCentreProjectionShiftsThePictureAndItsPoints) {
    RenderSetup setup = View(_target);
    setup.ViewToClip[2][0] = 0.5f;  // shift one element: the picture moves a quarter of the width
    Graphics::DrawMesh(Square(), glm::scale(glm::mat4(1.0f), glm::vec3(0.2f)), MaterialOf("Unlit", {1, 0, 1, 1}));
    std::vector<Color32> pixels = Render(setup);
    glm::vec3 point = ViewMath::WorldToViewport(setup.WorldToView, setup.ViewToClip, {0, 0, 0});
    EXPECT_NEAR(point.x, 0.75f, 1e-4f);
    EXPECT_NEAR(point.z, 5.0f, 1e-4f);
    EXPECT_EQ(At(pixels, 64, 48, 32), (Color32{255, 0, 255, 255}));
    EXPECT_EQ(At(pixels, 64, 32, 32), Black);
    // A ray through that viewport point passes through the origin.
    Ray ray = ViewMath::ViewportToRay(setup.WorldToView, setup.ViewToClip, point.x, point.y);
    glm::vec3 hit = ray.GetPoint((0.0f - ray.Origin.z) / ray.Direction.z);
    EXPECT_NEAR(hit.x, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.y, 0.0f, 1e-4f);
}

TEST_F(Drawing, RendersIntoTargetsOfAnySizeAndReadsBackBottomRowFirst) {
    RenderTexture wide(384, 256);
    RenderSetup setup = View(wide);
    setup.ViewToClip = ViewMath::Orthographic(1.0f, 1.5f, 0.1f, 100.0f);
    setup.Orthographic = true;
    // The lower half of the view is red, the upper one blue.
    auto mesh = Square();
    Graphics::DrawMesh(mesh, glm::translate(glm::mat4(1.0f), {0, -1, 0}) * glm::scale(glm::mat4(1.0f), {2, 1, 1}),
                       MaterialOf("Unlit", {1, 0, 0, 1}));
    Graphics::DrawMesh(mesh, glm::translate(glm::mat4(1.0f), {0, 1, 0}) * glm::scale(glm::mat4(1.0f), {2, 1, 1}),
                       MaterialOf("Unlit", {0, 0, 1, 1}));
    RenderPipeline::Render(setup);
    std::vector<Color32> pixels = Read(wide);
    Save("orthographic-384x256", 384, 256, pixels);
    EXPECT_EQ(At(pixels, 384, 10, 5), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(pixels, 384, 370, 250), (Color32{0, 0, 255, 255}));

    RenderTexture tiny(1, 1);
    RenderPipeline::Render(View(tiny, {0, 1, 0, 1}));
    Graphics::EndFrame();
    std::vector<Color32> dot = Read(tiny);
    EXPECT_EQ(dot.size(), 1u);
}

TEST_F(Drawing, TheSkyFillsWhatTheSceneLeaves) {
    auto sky = MaterialOf("Sky");
    sky->SetColor("_SkyTop", {0, 0, 1, 1});
    sky->SetColor("_SkyHorizon", {0, 0, 1, 1});
    sky->SetColor("_SkyBottom", {0, 0, 1, 1});
    RenderSetup setup = View(_target);
    setup.Clear = CameraClear::Sky;
    setup.Sky = sky.get();
    Graphics::DrawMesh(Square(), glm::scale(glm::mat4(1.0f), glm::vec3(0.3f)), MaterialOf("Unlit", {1, 0, 0, 1}));
    std::vector<Color32> pixels = Render(setup);
    EXPECT_EQ(At(pixels, 64, 2, 2), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(At(pixels, 64, 32, 32), (Color32{255, 0, 0, 255}));
}

TEST_F(Drawing, ValuesComeFromBlockThenMaterialThenGlobalsThenDefaults) {
    auto shader = Shader::FromSource("Layers", R"(
property _Tint color 0 1 0 1
@vertex
void main() { gl_Position = tv_ObjectToClip(tv_Position); }
@fragment
uniform vec4 _Tint;
uniform float _Gain[4];
void main() { tv_FragColor = vec4(_Tint.rgb * _Gain[2], 1.0); }
)");
    auto material = std::make_shared<Material>(shader.get());
    const float gains[] = {0, 0, 1, 0};
    ShaderGlobals::SetFloatArray("_Gain", gains);
    auto mesh = Square();
    Graphics::DrawMesh(mesh, glm::mat4(1.0f), material);
    EXPECT_EQ(At(Render(), 64, 32, 32), (Color32{0, 255, 0, 255}));  // the shader's default
    ShaderGlobals::SetColor("_Tint", {0, 0, 1, 1});
    EXPECT_EQ(At(Render(), 64, 32, 32), (Color32{0, 0, 255, 255}));  // a global
    material->SetColor("_Tint", {1, 0, 0, 1});
    EXPECT_EQ(At(Render(), 64, 32, 32), (Color32{255, 0, 0, 255}));  // the material's own
    Graphics::EndFrame();
    PropertyBlock block;
    block.SetColor("_Tint", {1, 1, 1, 1});
    Graphics::DrawMesh(mesh, glm::mat4(1.0f), material, 0, &block);
    block.SetColor("_Tint", {0, 0, 0, 1});  // copied when submitted: this change is not seen
    EXPECT_EQ(At(Render(), 64, 32, 32), (Color32{255, 255, 255, 255}));
}

TEST_F(Drawing, ATextureDestroyedAfterItWasQueuedStillDrawsThisFrame) {
    auto texture = std::make_shared<Texture>(2, 2);
    texture->Fill({0, 255, 0, 255});
    texture->Apply();
    auto material = MaterialOf("Unlit");
    material->SetMainTexture(texture);
    Graphics::DrawMesh(Square(), glm::mat4(1.0f), material);
    (void)texture->NativeHandle();  // as a GUI batch would have taken it
    material->SetMainTexture(nullptr);
    texture.reset();  // destroyed; its GL name lives until the end of the frame
    EXPECT_EQ(At(Render(), 64, 32, 32), (Color32{255, 255, 255, 255}));
}

TEST_F(Drawing, EachSamplerSeesItsOwnTexture) {
    auto shader = Shader::FromSource("TwoTextures", R"(
@vertex
void main() { gl_Position = tv_ObjectToClip(tv_Position); }
@fragment
uniform sampler2D _Red;
uniform sampler2D _Green;
void main() { tv_FragColor = vec4(texture(_Red, vec2(0.5)).r, texture(_Green, vec2(0.5)).g, 0.0, 1.0); }
)");
    auto red = std::make_shared<Texture>(1, 1);
    red->Fill({255, 0, 0, 255});
    red->Apply();
    auto green = std::make_shared<Texture>(1, 1);
    green->Fill({0, 255, 0, 255});
    green->Apply();
    auto material = std::make_shared<Material>(shader.get());
    material->SetTexture("_Red", red);
    material->SetTexture("_Green", green);
    Graphics::DrawMesh(Square(), glm::mat4(1.0f), material);
    // The first render uploads both textures while binding them, the second finds them made.
    EXPECT_EQ(At(Render(), 64, 32, 32), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(At(Render(), 64, 32, 32), (Color32{255, 255, 0, 255}));
}

TEST_F(Drawing, AMeshWhoseTrianglesOutliveItsVerticesIsRefusedAtUpload) {
    auto mesh = Square();
    const glm::vec3 fewer[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh->SetVertices(fewer);
    EXPECT_THROW(mesh->Bind(), std::logic_error);
    mesh->SetTriangles(std::vector<std::uint32_t>{0, 1, 2});
    EXPECT_NO_THROW(mesh->Bind());
}

TEST_F(Drawing, RepeatedStateIsNotSentAgain) {
    auto material = MaterialOf("Unlit");
    auto mesh = Square();
    for (int i = 0; i < 50; ++i) {
        Graphics::DrawMesh(mesh, glm::translate(glm::mat4(1.0f), {0, 0, static_cast<float>(i) * 0.01f}), material);
    }
    Render();
    std::uint64_t before = gpu::StateCalls();
    Render();
    // One render of fifty draws of one material and mesh needs a handful of binds, not fifty.
    EXPECT_LT(gpu::StateCalls() - before, 20u);
}

TEST_F(Drawing, ScreenCaptureReadsTheScreen) {
    Graphics::DrawMesh(Square(), glm::scale(glm::mat4(1.0f), glm::vec3(10.0f)), MaterialOf("Unlit", {1, 0.5f, 0, 1}));
    RenderSetup setup = View(_target);
    setup.Target = nullptr;
    setup.ViewportWidth = Graphics::ScreenWidth();
    setup.ViewportHeight = Graphics::ScreenHeight();
    RenderPipeline::Render(setup);
    std::unique_ptr<Texture> shot = Graphics::CaptureScreen();
    EXPECT_EQ(shot->Width(), Graphics::ScreenWidth());
    EXPECT_EQ(shot->GetPixel(5, 5), (Color32{255, 128, 0, 255}));
    RenderTexture copy(16, 8);
    Graphics::CopyScreen(copy);
    EXPECT_EQ(At(Read(copy), 16, 3, 3), (Color32{255, 128, 0, 255}));
}

// Drawn on demand, a frame that was not asked for leaves the screen as it was but its first pixel, refuses to be
// read, and still draws its render targets; an asked-for frame draws the screen in full, this frame or, once its
// drawing has begun, the next.
TEST_F(Drawing, OnDemandTheScreenIsDrawnOnlyInFramesThatAskForIt) {
    auto screenSetup = [this] {
        RenderSetup setup = View(_target);
        setup.Target = nullptr;
        setup.ViewportWidth = Graphics::ScreenWidth();
        setup.ViewportHeight = Graphics::ScreenHeight();
        return setup;
    };
    auto frame = [&](Color square) {
        Graphics::BeginScreenFrame();
        Graphics::DrawMesh(Square(), glm::scale(glm::mat4(1.0f), glm::vec3(10.0f)), MaterialOf("Unlit", square));
        RenderPipeline::Render(screenSetup());
        RenderPipeline::Render(View(_target));
    };
    struct Restore {
        ~Restore() { Graphics::SetScreenOnDemand(false); }
    } restore;
    Graphics::SetScreenOnDemand(true);
    Graphics::RequestScreen();
    frame({0, 0, 1, 1});
    ASSERT_TRUE(Graphics::ScreenDrawn());
    EXPECT_EQ(Graphics::CaptureScreen()->GetPixel(5, 5), (Color32{0, 0, 255, 255}));
    Graphics::EndFrame();

    frame({1, 0, 0, 1});
    EXPECT_FALSE(Graphics::ScreenDrawn());
    EXPECT_THROW((void)Graphics::CaptureScreen(), std::logic_error);
    RenderTexture copy(16, 8);
    EXPECT_THROW(Graphics::CopyScreen(copy), std::logic_error);
    EXPECT_EQ(At(Read(_target), _target.Width(), 3, 3), (Color32{255, 0, 0, 255})) << "targets are drawn as always";
    Graphics::RequestScreen();  // too late for this frame: it is for the next
    EXPECT_FALSE(Graphics::ScreenDrawn());
    Graphics::EndFrame();
    Graphics::SetScreenOnDemand(false);
    std::unique_ptr<Texture> shot = Graphics::CaptureScreen();
    EXPECT_EQ(shot->GetPixel(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(shot->GetPixel(5, 5), (Color32{0, 0, 255, 255})) << "the unasked frame left the screen alone";

    Graphics::SetScreenOnDemand(true);
    frame({0, 1, 0, 1});
    EXPECT_TRUE(Graphics::ScreenDrawn()) << "asked for in the frame before";
    EXPECT_EQ(Graphics::CaptureScreen()->GetPixel(5, 5), (Color32{0, 255, 0, 255}));
}

// A copy between targets made while the unasked-for screen is bound is whole, and the next asked-for frame draws the
// same screen as a run that draws every frame: the copy leaves the screen's mask and its scissor as they were.
TEST_F(Drawing, OnDemandACopyBetweenTargetsIsWholeAndTheScreenComesBackWhole) {
    RenderSetup screen = View(_target);
    screen.Target = nullptr;
    screen.ViewportWidth = Graphics::ScreenWidth();
    screen.ViewportHeight = Graphics::ScreenHeight();
    auto shoot = [&] {
        Graphics::BeginScreenFrame();
        Graphics::DrawMesh(Square(), glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)), MaterialOf("Unlit", {0, 0, 1, 1}));
        RenderPipeline::Render(screen);
        std::unique_ptr<Texture> shot = Graphics::CaptureScreen();
        Graphics::EndFrame();
        return std::vector<Color32>(shot->Pixels().begin(), shot->Pixels().end());
    };
    const std::vector<Color32> expected = shoot();
    struct Restore {
        ~Restore() { Graphics::SetScreenOnDemand(false); }
    } restore;
    Graphics::SetScreenOnDemand(true);
    Graphics::BeginScreenFrame();
    Graphics::DrawMesh(Square(), glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)), MaterialOf("Unlit", {1, 0, 0, 1}));
    RenderPipeline::Render(View(_target));
    RenderTexture copy(_target.Width(), _target.Height());
    (void)copy.Framebuffer();  // made now, so that the screen is still bound when the copy begins
    RenderTexture* active = RenderTexture::Active();
    RenderTexture::SetActive(nullptr);
    Graphics::Clear(true, true, Color::Black());  // the masked screen stays bound
    RenderTexture::SetActive(active);
    Graphics::Blit(_target, &copy);
    EXPECT_EQ(Read(copy), Read(_target));
    EXPECT_EQ(At(Read(copy), _target.Width(), 32, 32), (Color32{255, 0, 0, 255}));
    Graphics::EndFrame();
    Graphics::RequestScreen();
    EXPECT_EQ(shoot(), expected);
}

#if !defined(__SANITIZE_ADDRESS__)
// Frames handed to the software driver's raster threads wait for them as long as the machine keeps them waiting;
// rasterised on the calling thread, they are freed by the time the hand-over returns. The driver reads this when its
// first context is made, so it is set before any test runs.
const bool SoftwareDriverOnOneThread = [] {
    setenv("LP_NUM_THREADS", "0", 0);
    return true;
}();

// A headless window's swap does nothing, and a software driver keeps a frame's drawing queued until it is handed
// over: without that at the end of each frame, frames that nobody looks at pile up in the driver until its own cap of
// tens of MB. The address sanitizer holds freed memory back on purpose, so it measures nothing here.
TEST_F(Drawing, FramesDrawnForNobodyHoldTheDriversMemoryStill) {
    static_cast<void>(SoftwareDriverOnOneThread);
    auto heapInUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return static_cast<long long>(info.uordblks) + static_cast<long long>(info.hblkhd);
    };
    auto mesh = Square();
    const std::shared_ptr<Material> materials[] = {MaterialOf("Unlit", {1, 0, 0, 1}),
                                                   MaterialOf("Unlit", {0, 1, 0, 1})};
    RenderSetup screen = View(_target);
    screen.Target = nullptr;
    screen.ViewportWidth = Graphics::ScreenWidth();
    screen.ViewportHeight = Graphics::ScreenHeight();
    struct Restore {
        ~Restore() { Graphics::SetScreenOnDemand(false); }
    } restore;
    // As in a headless run: the screen is not asked for, so the driver has next to nothing to rasterise.
    Graphics::SetScreenOnDemand(true);
    auto frame = [&] {
        Graphics::BeginScreenFrame();
        for (int i = 0; i < 400; ++i) {
            const glm::vec3 at{static_cast<float>(i % 20) * 0.1f - 1.0f, static_cast<float>(i / 20) * 0.1f - 1.0f,
                               0.0f};
            Graphics::DrawMesh(mesh, glm::translate(glm::mat4(1.0f), at), materials[i % 2]);
        }
        RenderPipeline::Render(screen);
        Graphics::EndFrame();
    };
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    const long long warm = heapInUse();
    long long most = warm;
    constexpr int Frames = 40;
    for (int i = 0; i < Frames; ++i) {
        frame();
        most = std::max(most, heapInUse());
    }
    // Queued, these frames would hold about 8 MB.
    EXPECT_LT(most - warm, 2LL * 1024 * 1024)
        << "grew by " << (most - warm) / 1024 << " KiB over " << Frames << " frames";
}
#endif

}  // namespace
}  // namespace tarvik::test
