/*
 * Loads the game's shaders in a real graphics context and checks that they compile and that both
 * ways of finding them lead to the same object.
 */
#include <string>

#include <gtest/gtest.h>

#include "client/world/scene/tarvik_materials.h"
#include "host/render/gpu/graphics.h"
#include "host/render/shading/shader.h"
#include "support/host_gl_fixture.h"

namespace tarvik {
namespace {

class GameShaders : public test::HostGlTest {
protected:
    void SetUp() override {
        test::HostGlTest::SetUp();
        // A context that is already attached is kept; attaching is needed just when there is none.
        if (!Graphics::HasContext()) {
            Graphics::AttachContext(GlWindow().Size().x, GlWindow().Size().y);
        }
    }
};

TEST_F(GameShaders, EachIsFoundByResourceAndByItsReadableNameAndIsSupported) {
    for (const char* look :
         {"VertexLit", "TankMask", "TankOccluded", "Unlit", "Water", "Prop", "Particle", "CloudSky"}) {
        // One look gives both names: "Water" becomes the resource "TarvikWater" and the shader
        // "Tarvik/Water".
        const std::string resource = std::string("Tarvik") + look;
        const std::string name = std::string("Tarvik/") + look;
        const Shader* shader = TarvikMaterials::LoadShader(resource, name);
        ASSERT_NE(shader, nullptr) << resource;
        EXPECT_EQ(shader->Name(), name);
        EXPECT_TRUE(shader->IsSupported()) << name << ": " << shader->Error();
        EXPECT_EQ(Shader::Find(name), shader) << name;
        // Without its resource the shader name alone still finds it.
        EXPECT_EQ(TarvikMaterials::LoadShader("NoSuchResource", name), shader) << name;
    }
}

}  // namespace
}  // namespace tarvik
