// Where the heavy recipes put their pieces and which layers they fill.
#include <algorithm>
#include <cmath>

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

constexpr int BoxVertices = 24;

float Radial(glm::vec3 p) {
    return std::hypot(p.x, p.y);
}

TEST(HeavyRecipes, HotRockCracksTurnAboutTheRock) {
    ShapeKit kit;
    BuildShape(kit, "hot_rock", false);
    const ShapeBuilder& glow = kit.Glow();
    ASSERT_EQ(glow.VertexCount(), 3 * BoxVertices);
    ExpectNear(Centre(glow, 0, BoxVertices), {-0.1129f, 0.3101f, 0.0f});
    ExpectNear(Centre(glow, BoxVertices, BoxVertices), {0.2249f, 0.1352f, 0.2002f});
    ExpectNear(Centre(glow, 2 * BoxVertices, BoxVertices), {0.2091f, -0.0196f, -0.2545f});
    EXPECT_EQ(glow.Colors().front(), SP::Orange);
    // The lite rock keeps crack 0 alone, widened to 0.06.
    BuildShape(kit, "hot_rock", true);
    ASSERT_EQ(kit.Glow().VertexCount(), BoxVertices);
    ExpectNear(Centre(kit.Glow(), 0, BoxVertices), {-0.1129f, 0.3101f, 0.0f});
    EXPECT_NEAR(glm::distance(kit.Glow().Vertices()[0], kit.Glow().Vertices()[1]), 0.06f, 1e-5f);
}

TEST(HeavyRecipes, StrataStackSlabsLightenUpwards) {
    ShapeKit kit;
    BuildShape(kit, "strata_stack", false);
    const ShapeBuilder& body = kit.Body();
    constexpr int Slab = 38;
    // A slab: top centre and corners, underside centre and corners, then the six sides.
    ExpectNear(body.Vertices()[2 * static_cast<std::size_t>(Slab)], {0.12f, 0.3f, 0.0f});
    EXPECT_EQ(body.Colors()[2 * static_cast<std::size_t>(Slab)], SP::Light);
    EXPECT_EQ(body.Colors()[2 * static_cast<std::size_t>(Slab) + 14], SP::Brown);
    ExpectNear(body.Vertices()[7], {-0.12f, -0.3f, 0.0f});
    EXPECT_EQ(body.Colors()[7], SP::Dark);
    EXPECT_EQ(body.Colors()[0], SP::DarkBrown);
    // The band, turned upright, rings the stack about Y at height -0.05.
    for (int v = 3 * Slab; v < 3 * Slab + 48; ++v) {
        glm::vec3 p = body.Vertices()[v];
        EXPECT_NEAR(std::hypot(p.x, p.z), 0.46f, 1e-5f);
        EXPECT_NEAR(p.y, -0.05f, 0.04f + 1e-5f);
    }
    // Pebbles at heights -0.3, -0.1, 0.1, -0.3.
    const float heights[] = {-0.3f, -0.1f, 0.1f, -0.3f};
    for (int i = 0; i < 4; ++i) {
        // A lump's top pole stays straight above its centre, moved up or down by at most amp.
        EXPECT_NEAR(body.Vertices()[3 * Slab + 48 + 12 * i].x, 0.45f * std::cos(glm::radians(90.0f * i + 45.0f)),
                    1e-5f);
        EXPECT_NEAR(body.Vertices()[3 * Slab + 48 + 12 * i].y, heights[i] + 0.08f, 0.02f + 1e-5f);
    }
}

TEST(HeavyRecipes, VoidPipeKeepsItsBoreOpenWithOneGlowingLip) {
    ShapeKit kit;
    BuildShape(kit, "void_pipe", false);
    EXPECT_EQ(kit.Glow().VertexCount(), 2 * 12);
    for (glm::vec3 p : kit.Glow().Vertices()) {
        EXPECT_NEAR(p.z, 0.355f, 1e-6f);
        EXPECT_GE(Radial(p), 0.3f - 1e-5f);
    }
    // The struts reach from inside the axle out to the bore's wall.
    const ShapeBuilder& body = kit.Body();
    int struts = 96 + 48;
    for (int i = 0; i < 3; ++i) {
        float nearest = 1.0f;
        float farthest = 0.0f;
        for (int v = struts + BoxVertices * i; v < struts + BoxVertices * (i + 1); ++v) {
            nearest = std::min(nearest, Radial(body.Vertices()[v]));
            farthest = std::max(farthest, Radial(body.Vertices()[v]));
        }
        EXPECT_LT(nearest, 0.07f);
        EXPECT_GE(farthest, 0.3f);
    }
    BuildShape(kit, "void_pipe", true);
    EXPECT_EQ(kit.Glow().VertexCount(), 2 * 8);
    EXPECT_EQ(kit.Body().VertexCount(), 8 * 8);
}

TEST(HeavyRecipes, LiteBuildsKeepTheirMainPieces) {
    ShapeKit kit;
    // The lite drill: drum, nose and a rear ring of three-sided cord at radius 0.5775.
    BuildShape(kit, "armored_drill", true);
    EXPECT_TRUE(kit.Glow().IsEmpty());
    const ShapeBuilder& body = kit.Body();
    ASSERT_EQ(body.VertexCount(), 26 + 7 + 24);
    float outer = 0.0f;
    for (int v = 33; v < body.VertexCount(); ++v) {
        outer = std::max(outer, Radial(body.Vertices()[v]));
        EXPECT_NEAR(body.Vertices()[v].z, -0.95f, 0.084f + 1e-5f);
    }
    EXPECT_NEAR(outer, 0.5775f + 0.084f, 1e-5f);
    // The noses point along +Z out of the front cap, one a quarter turn on from the last.
    BuildShape(kit, "rack_pod", false);
    const glm::vec2 noses[] = {{0.0f, 0.25f}, {-0.25f, 0.0f}, {0.0f, -0.25f}, {0.25f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        ExpectNear(kit.Body().Vertices()[50 + 7 * i], {noses[i].x, noses[i].y, 0.88f});
    }
}

TEST(HeavyRecipes, SlitEggSlitsGlowAndBreathe) {
    ShapeKit kit;
    for (bool lite : {false, true}) {
        BuildShape(kit, "slit_egg", lite);
        EXPECT_EQ(kit.Anims[1], (LayerAnim{PartMotion::Pulse, 2.0f, 0.04f}));
        const ShapeBuilder& glow = kit.Glow();
        int slits = lite ? 2 : 4;
        ASSERT_EQ(glow.VertexCount(), 16 * slits);
        for (int i = 0; i < slits; ++i) {
            float angle = glm::radians(45.0f + 360.0f * static_cast<float>(i) / static_cast<float>(slits));
            const std::size_t slit = 16 * static_cast<std::size_t>(i);
            ExpectNear(glow.Normals()[slit], {std::cos(angle), std::sin(angle), 0.0f});
            EXPECT_EQ(glow.Colors()[slit], SP::Cream);
        }
    }
    // No other heavy recipe moves a layer.
    for (const char* id : {"armored_drill", "void_pipe", "strata_stack", "rack_pod", "hot_rock"}) {
        BuildShape(kit, id, false);
        for (const LayerAnim& anim : kit.Anims) {
            EXPECT_EQ(anim, LayerAnim{}) << id;
        }
        EXPECT_TRUE(kit.Layers[2].IsEmpty() && kit.Layers[3].IsEmpty()) << id;
    }
}

}  // namespace
}  // namespace tarvik
