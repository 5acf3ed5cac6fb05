// Where the special recipes put their pieces and what their lite builds keep.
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

TEST(SpecialRecipes, KeelWedgeRidgeFollowsTheWedgesTopEdge) {
    ShapeKit kit;
    for (bool lite : {false, true}) {
        BuildShape(kit, "keel_wedge", lite);
        const ShapeBuilder& body = kit.Body();
        // The ridge comes after the wedge (20 vertices); its front face is the box's third quad.
        constexpr int Ridge = 20;
        ExpectNear(Centre(body, Ridge + 8, 4), {0.0f, 0.17f, 0.6935f});
        // The top face's first two corners lie across the ridge.
        EXPECT_NEAR(glm::distance(body.Vertices()[Ridge], body.Vertices()[Ridge + 1]), lite ? 0.072f : 0.06f, 1e-5f);
        EXPECT_EQ(body.VertexCount(), lite ? Ridge + BoxVertices : Ridge + 6 * BoxVertices);
    }
}

TEST(SpecialRecipes, HexShieldFacesXWithACornerUp) {
    ShapeKit kit;
    BuildShape(kit, "hex_shield", false);
    const ShapeBuilder& body = kit.Body();
    // The wedge's second corner (60 i + 30 degrees, i = 1) at the back face, turned to face +X.
    ExpectNear(body.Vertices()[1], {-0.12f, 0.5f, 0.0f});
    // Trims come after the prism (38) and the boss (34).
    ExpectNear(Centre(body, 72, BoxVertices), {0.135f, 0.33f, -0.1905f});
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(Centre(body, 72 + BoxVertices * i, BoxVertices).x, 0.135f, 1e-5f) << i;
    }
    EXPECT_EQ(body.Colors()[72], SP::Light);
    // The glow rim lies in the shield's plane, x = 0.
    for (glm::vec3 p : kit.Glow().Vertices()) {
        EXPECT_LE(std::abs(p.x), 0.025f + 1e-5f);
    }
    BuildShape(kit, "hex_shield", true);
    EXPECT_EQ(kit.Body().VertexCount(), 38 + 20);
    // The lite boss swells by the kit's widening: its front tip at 0.12 + 0.084 on +X.
    float front = 0.0f;
    for (int v = 38; v < 58; ++v) {
        front = std::max(front, kit.Body().Vertices()[v].x);
    }
    EXPECT_NEAR(front, 0.204f, 1e-4f);
}

TEST(SpecialRecipes, CoilDumbbellLiteIsARodAndTwoBiggerBalls) {
    ShapeKit kit;
    BuildShape(kit, "coil_dumbbell", true);
    const ShapeBuilder& lite = kit.Body();
    ASSERT_EQ(lite.VertexCount(), 22 + 20 + 20);
    ExpectNear(lite.Vertices()[22], {0.0f, 0.36f, 0.6f});
    ExpectNear(lite.Vertices()[42], {0.0f, 0.36f, -0.6f});
    BuildShape(kit, "coil_dumbbell", false);
    // After the rod (18) and the coil (76): the front ball's top pole.
    ExpectNear(kit.Body().Vertices()[94], {0.0f, 0.28f, 0.62f});
    EXPECT_EQ(kit.Body().Colors()[18], SP::Copper);
    // The coil's steps are Seg(6, 4) a turn times three turns, rounded: 15 at detail 0.8.
    BuildShape(kit, "coil_dumbbell", false, 0.8f);
    EXPECT_EQ(kit.Body().VertexCount(), 14 + 4 * 16 + 2 * 32 + 16);
}

TEST(SpecialRecipes, DropsFlasksAndBundlesPaintTheirPoints) {
    ShapeKit kit;
    // The droplet's tail point is Dark and every other point Blue, whatever the profile length.
    for (bool lite : {false, true}) {
        BuildShape(kit, "droplet", lite);
        const ShapeBuilder& body = kit.Body();
        int lathe = lite ? 14 : 62;
        EXPECT_EQ(body.Colors()[0], SP::Dark);
        for (int v = 1; v < lathe; ++v) {
            EXPECT_EQ(body.Colors()[v], SP::Blue) << v;
        }
        EXPECT_EQ(body.VertexCount(), lite ? lathe : lathe + 48);
    }
    // The lite flask is one lathe whose dark neck stands for the stopper.
    BuildShape(kit, "flask", true);
    EXPECT_EQ(kit.Body().VertexCount(), 26);
    EXPECT_TRUE(kit.Glow().IsEmpty());
    EXPECT_EQ(kit.Body().Colors()[25], SP::Dark);
    EXPECT_EQ(kit.Body().Colors()[1], SP::Orange);
    // The bundle's clock face sits on its right side, facing +X.
    for (bool lite : {false, true}) {
        BuildShape(kit, "stick_bundle", lite);
        int face = 3 * (lite ? 26 : 34);
        ExpectNear(kit.Body().Vertices()[face], {0.392f, -0.1f, 0.0f});
        ExpectNear(kit.Body().Normals()[face], {1.0f, 0.0f, 0.0f});
        EXPECT_EQ(kit.Body().Colors()[face], SP::Light);
    }
    // Only the fire drop and the shield glow.
    for (const char* id : {"keel_wedge", "coil_dumbbell", "flask", "stick_bundle", "droplet"}) {
        BuildShape(kit, id, false);
        EXPECT_TRUE(kit.Glow().IsEmpty()) << id;
    }
    BuildShape(kit, "fire_drop", false);
    EXPECT_EQ(kit.Glow().VertexCount(), 34);
    ExpectNear(Centre(kit.Glow(), 0, 34), glm::vec3(0.0f));
}

}  // namespace
}  // namespace tarvik
