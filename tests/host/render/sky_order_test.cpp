// The sky is drawn after the opaque queues, only where they left the far plane, and before the transparent ones.
#include <memory>

#include <glm/ext/matrix_transform.hpp>

#include "render_fixture.h"

namespace tarvik::test {
namespace {

class SkyOrder : public RenderTest {
protected:
    RenderTexture _target{64, 64};

    std::shared_ptr<Material> BlueSky() {
        auto sky = MaterialOf("Sky");
        for (const char* band : {"_SkyTop", "_SkyHorizon", "_SkyBottom"}) {
            sky->SetColor(band, {0, 0, 1, 1});
        }
        return sky;
    }

    std::vector<Color32> RenderWithSky(const Material& sky) {
        RenderSetup setup = View(_target, {0, 1, 0, 1});
        setup.Clear = CameraClear::Sky;
        setup.Sky = &sky;
        RenderPipeline::Render(setup);
        Graphics::EndFrame();
        return Read(_target);
    }
};

TEST_F(SkyOrder, OpaqueDepthKeepsTheSkyOffAndTransparentDrawsBlendOverIt) {
    // An opaque surface that writes depth but no colour: where it stands the sky is not drawn, so the clear colour
    // stays. A sky drawn first over the whole screen would show there.
    auto depthOnly = Shader::FromSource("DepthOnly", R"(
queue geometry
color-write off
@vertex
void main() { gl_Position = tv_ObjectToClip(tv_Position); }
@fragment
void main() { tv_FragColor = vec4(1.0); }
)");
    auto hole = std::make_shared<Material>(depthOnly.get());
    Graphics::DrawMesh(
        Square(), glm::translate(glm::mat4(1.0f), {-1.2f, 0.0f, 0.0f}) * glm::scale(glm::mat4(1.0f), glm::vec3(0.3f)),
        hole);
    // Half-transparent red in front of the sky on the other side.
    Graphics::DrawMesh(
        Square(), glm::translate(glm::mat4(1.0f), {1.2f, 0.0f, 0.0f}) * glm::scale(glm::mat4(1.0f), glm::vec3(0.3f)),
        MaterialOf("Transparent", {1, 0, 0, 0.5f}));
    auto sky = BlueSky();
    std::vector<Color32> pixels = RenderWithSky(*sky);
    EXPECT_EQ(At(pixels, 64, 2, 2), (Color32{0, 0, 255, 255}));         // open sky
    EXPECT_EQ(At(pixels, 64, 32 - 13, 32), (Color32{0, 255, 0, 255}));  // behind the opaque surface
    Color32 blended = At(pixels, 64, 32 + 13, 32);
    EXPECT_NEAR(blended.R, 128, 2);
    EXPECT_EQ(blended.G, 0);
    EXPECT_NEAR(blended.B, 127, 2);
}

}  // namespace
}  // namespace tarvik::test
