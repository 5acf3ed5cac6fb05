// Where the tactical recipes put their pieces and which levels keep them.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_palette.h"
#include "recipe_probes.h"

namespace tarvik {
namespace {

using test::BuildShape;
using test::Centre;
using test::ExpectNear;

constexpr int FinVertices = 20;

TEST(TacticalRecipes, SwallowDartWingsLieFlatAndItsTailFinsFormAV) {
    ShapeKit kit;
    for (bool lite : {false, true}) {
        BuildShape(kit, "swallow_dart", lite);
        const ShapeBuilder& body = kit.Body();
        int fins = lite ? 14 : 32 + 24;
        ASSERT_EQ(body.VertexCount(), fins + 4 * FinVertices);
        // Per side the wing, then the tail fin; side -1 first, with its wing on +X.
        float reach = 0.0f;
        for (int v = fins; v < fins + FinVertices; ++v) {
            EXPECT_NEAR(body.Vertices()[v].y, 0.0f, 0.02f + 1e-5f);
            reach = std::max(reach, body.Vertices()[v].x);
        }
        EXPECT_NEAR(reach, lite ? 0.6f : 0.5f, 1e-5f);
        // The tail fin's root leading edge sits at (0, 0.08, -0.5) and its span leans to +X.
        int tail = fins + FinVertices;
        ExpectNear(0.5f * (body.Vertices()[tail] + body.Vertices()[tail + 4]), {0.0f, 0.08f, -0.5f});
        glm::vec3 span = body.Vertices()[tail + 1] - body.Vertices()[tail];
        ExpectNear(glm::vec3(glm::normalize(glm::vec2(span)), 0.0f), {0.5736f, 0.8192f, 0.0f});
        EXPECT_EQ(body.Colors()[tail], SP::Dark);
        EXPECT_EQ(body.Colors()[tail + 1], SP::Light);
    }
}

TEST(TacticalRecipes, MolePaddlesTiltTheirLeadingEdgesUp) {
    ShapeKit kit;
    BuildShape(kit, "mole_paddles", false);
    const ShapeBuilder& body = kit.Body();
    for (int side = 0; side < 2; ++side) {
        int paddle = 52 + 24 * side;
        glm::vec3 centre = Centre(body, paddle, 24);
        ExpectNear(centre, {side == 0 ? -0.48f : 0.48f, 0.0f, 0.1f});
        ExpectNear(Centre(body, paddle + 8, 4) - centre, {0.0f, 0.125f, 0.2165f});
        EXPECT_EQ(body.Colors()[paddle], SP::Cream);
    }
    // A dark snout, and the tail spike pointing back to z -0.9.
    EXPECT_EQ(body.Colors()[51], SP::Dark);
    ExpectNear(body.Vertices()[100], {0.0f, 0.0f, -0.9f});
}

TEST(TacticalRecipes, LightSpearIsAllGlowFromTailToPoint) {
    ShapeKit kit;
    for (bool lite : {false, true}) {
        BuildShape(kit, "light_spear", lite);
        const ShapeBuilder& glow = kit.Glow();
        ASSERT_EQ(glow.VertexCount(), 24);
        EXPECT_EQ(glow.TriangleCount(), 8);
        // Facets alternate Cyan and White; the first apex is the point.
        ExpectNear(glow.Vertices()[0], {0.0f, 0.0f, 1.3f});
        ExpectNear(glow.Vertices()[3], {0.0f, 0.0f, -0.9f});
        EXPECT_EQ(glow.Colors()[0], SP::Cyan);
        EXPECT_EQ(glow.Colors()[6], SP::White);
        EXPECT_NEAR(glm::length(glow.Vertices()[1] - glow.Vertices()[0] + glm::vec3(0.0f, 0.0f, 1.2f)),
                    lite ? 0.3f : 0.25f, 1e-5f);
        EXPECT_EQ(kit.Body().IsEmpty(), lite);
    }
}

TEST(TacticalRecipes, FixedCountsHoldAtEveryDetailStep) {
    ShapeKit kit;
    // The saw keeps its 12 teeth (146 vertices); only the hub thins.
    BuildShape(kit, "saw_disc", false, 0.5f);
    EXPECT_EQ(kit.VertexCount(), 146 + 22);
    for (const char* id : {"light_spear", "brick_wall"}) {
        for (bool lite : {false, true}) {
            BuildShape(kit, id, lite, 1.0f);
            int vertices = kit.VertexCount();
            int triangles = kit.TriangleCount();
            BuildShape(kit, id, lite, 0.5f);
            EXPECT_EQ(kit.VertexCount(), vertices) << id;
            EXPECT_EQ(kit.TriangleCount(), triangles) << id;
        }
    }
    // The mushroom's stalk hangs from the cap's underside at y 0.05 down to -0.4.
    BuildShape(kit, "hex_mushroom", false);
    ExpectNear(kit.Body().Vertices()[76], {0.0f, -0.4f, 0.0f});
    EXPECT_NEAR(kit.Body().Vertices()[77].y, 0.05f, 1e-6f);
    EXPECT_EQ(kit.Body().Colors()[7], SP::Brown);
    // No tactical recipe moves a layer, and only the spear glows.
    for (std::string id : {"saw_disc", "pinwheel", "hex_mushroom", "skip_lens", "light_spear", "swallow_dart",
                           "mole_paddles", "brick_wall"}) {
        BuildShape(kit, id, false);
        for (const LayerAnim& anim : kit.Anims) {
            EXPECT_EQ(anim, LayerAnim{}) << id;
        }
        EXPECT_TRUE(kit.Layers[2].IsEmpty() && kit.Layers[3].IsEmpty()) << id;
        EXPECT_EQ(kit.Glow().IsEmpty(), id != "light_spear") << id;
    }
}

}  // namespace
}  // namespace tarvik
