// A shader keyword picks a second variant of the program for the draws whose values meet every condition.
#include <memory>
#include <stdexcept>

#include "host/render/shading/shader_description.h"
#include "render_fixture.h"

namespace tarvik::test {
namespace {

class ShaderKeyword : public RenderTest {
protected:
    RenderTexture _target{64, 64};

    Color32 Centre() {
        RenderPipeline::Render(View(_target));
        Graphics::EndFrame();
        return At(Read(_target), 64, 32, 32);
    }
};

const Color32 Plain{0, 255, 0, 255};
const Color32 Keyed{255, 0, 0, 255};

TEST_F(ShaderKeyword, TheVariantDrawsOnlyWhileEveryConditionHolds) {
    auto shader = Shader::FromSource("Keyed", R"(
keyword PAINT_RED _Switch _Params.w
property _Switch float 0
@vertex
void main() { gl_Position = tv_ObjectToClip(tv_Position); }
@fragment
void main() {
#ifdef PAINT_RED
    tv_FragColor = vec4(1.0, 0.0, 0.0, 1.0);
#else
    tv_FragColor = vec4(0.0, 1.0, 0.0, 1.0);
#endif
}
)");
    ASSERT_TRUE(shader->IsSupported()) << shader->Error();
    auto material = std::make_shared<Material>(shader.get());
    auto mesh = Square();
    auto draw = [&](const PropertyBlock* block = nullptr) {
        Graphics::DrawMesh(mesh, glm::mat4(1.0f), material, 0, block);
        return Centre();
    };
    EXPECT_EQ(draw(), Plain);  // the default is off and the global unset
    material->SetFloat("_Switch", 1.0f);
    EXPECT_EQ(draw(), Plain);
    ShaderGlobals::SetVector("_Params", {1, 1, 1, 0.4f});
    EXPECT_EQ(draw(), Plain);  // only the w component counts, and 0.4 is not above a half
    ShaderGlobals::SetVector("_Params", {0, 0, 0, 3});
    EXPECT_EQ(draw(), Keyed);
    PropertyBlock off;
    off.SetFloat("_Switch", 0.0f);
    EXPECT_EQ(draw(&off), Plain);  // the renderer's value comes first
    material->SetFloat("_Switch", 0.0f);
    ShaderGlobals::SetFloat("_Switch", 1.0f);
    EXPECT_EQ(draw(), Plain);  // and the material's before the global one
}

TEST(ShaderKeywordFile, NamesOneKeywordWithPropertiesOrComponents) {
    ShaderDescription d = ParseShader("keyword SEE_2 _A _B.z\n@vertex\nx\n@fragment\ny\n");
    EXPECT_EQ(d.Keyword, "SEE_2");
    ASSERT_EQ(d.KeywordConditions.size(), 2u);
    EXPECT_EQ(d.KeywordConditions[0].Property, PropertyId("_A"));
    EXPECT_EQ(d.KeywordConditions[0].Component, 0);
    EXPECT_EQ(d.KeywordConditions[1].Property, PropertyId("_B"));
    EXPECT_EQ(d.KeywordConditions[1].Component, 2);
    for (const char* bad : {"keyword A _X\nkeyword B _Y\n", "keyword A\n", "keyword a _X\n", "keyword A X\n",
                            "keyword A _X.q\n", "keyword A _X.xy\n", "keyword A .x\n"}) {
        std::string text(bad);
        text.append("@vertex\nx\n@fragment\ny\n");
        EXPECT_THROW((void)ParseShader(text), std::invalid_argument) << bad;
    }
}

}  // namespace
}  // namespace tarvik::test
