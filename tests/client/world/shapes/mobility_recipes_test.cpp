// The mobility family's shared capsule and the devices each recipe adds to it.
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

/// The farthest vertex from an axis along Z through (x, y).
float Reach(const ShapeBuilder& b, int first, int count, glm::vec2 axis) {
    // The result starts at zero, so an empty range gives 0.
    float reach = 0.0f;
    for (int v = first; v < first + count; ++v) {
        glm::vec3 p = b.Vertices()[v];
        // Converting to vec2 drops z, so the distance is taken in the XY plane. For a ring about
        // the axis it comes to the ring radius plus the cord radius, such as 0.27 + 0.065 = 0.335.
        reach = std::max(reach, glm::distance(glm::vec2(p), axis));
    }
    return reach;
}

TEST(MobilityRecipes, CapsuleProfilesScaleLengthAndGirthApart) {
    // Each point is a position along the axis paired with a radius. The first factor scales the
    // position and the second the radius: the tip at 0.8 becomes 0.8 x 0.625 = 0.5, and the full
    // girth 0.42 becomes 0.42 x 0.6 = 0.252.
    const auto full = ShapeRecipes::CapsuleProfile(0.625f, 0.6f);
    const glm::vec2 expected[] = {{-0.5f, 0.0f},      {-0.4375f, 0.18f}, {-0.28125f, 0.252f},
                                  {0.28125f, 0.252f}, {0.4375f, 0.18f},  {0.5f, 0.0f}};
    for (std::size_t i = 0; i < full.size(); ++i) {
        EXPECT_NEAR(full[i].x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR(full[i].y, expected[i].y, 1e-6f) << i;
    }
    const auto lite = ShapeRecipes::CapsuleLiteProfile(1.0f, 1.0f);
    EXPECT_EQ(lite[1], glm::vec2(-0.5f, 0.42f));
    EXPECT_EQ(lite[3], glm::vec2(0.8f, 0.0f));
}

TEST(MobilityRecipes, RingCapsuleSlidesItsRingOnPartLayerZero) {
    ShapeKit kit;
    // One kit serves both levels, because BuildShape resets it before each build.
    for (bool lite : {false, true}) {
        BuildShape(kit, "ring_capsule", lite);
        EXPECT_TRUE(kit.Glow().IsEmpty());
        EXPECT_TRUE(kit.Emissive[1]);
        EXPECT_EQ(kit.Anims[2], (LayerAnim{PartMotion::SlideZ, 1.0f, 0.25f}));
        EXPECT_TRUE(kit.Emissive[2]);
        const ShapeBuilder& ring = kit.Layers[2];
        EXPECT_EQ(ring.VertexCount(), lite ? 24 : 42);
        // The lite cord is thicker than the full one, so the lite ring reaches 0.53 and the full
        // ring 0.52.
        EXPECT_NEAR(Reach(ring, 0, ring.VertexCount(), {0.0f, 0.0f}), 0.47f + (lite ? 0.06f : 0.05f), 1e-5f);
        EXPECT_EQ(ring.Colors().front(), SP::Cyan);
        // The capsule's ends take the accent colour.
        EXPECT_EQ(kit.Body().Colors().front(), SP::Purple);
    }
    // Every other mobility recipe stays still, on Body and Glow only.
    for (const char* id :
         {"piston_capsule", "twin_capsule", "magnet_capsule", "pedestal_capsule", "petal_capsule", "scope_capsule"}) {
        BuildShape(kit, id, false);
        // The kit held ring_capsule just before this loop, so these checks also catch a slide
        // animation or ring geometry that survives a reset.
        for (const LayerAnim& anim : kit.Anims) {
            EXPECT_EQ(anim, LayerAnim{}) << id;
        }
        EXPECT_TRUE(kit.Layers[2].IsEmpty() && kit.Layers[3].IsEmpty()) << id;
    }
}

TEST(MobilityRecipes, TwinCapsuleRingsDifferAndTheLiteRightTwinHasNone) {
    ShapeKit kit;
    BuildShape(kit, "twin_capsule", false);
    const ShapeBuilder& glow = kit.Glow();
    // The count is asserted because the ranges below split the layer into two rings of 30
    // vertices, left ring first, and would read past the end of a shorter array.
    ASSERT_EQ(glow.VertexCount(), 60);
    ExpectNear(Centre(glow, 0, 30), {-0.32f, 0.0f, 0.0f});
    EXPECT_NEAR(Reach(glow, 0, 30, {-0.32f, 0.0f}), 0.27f + 0.065f, 1e-5f);
    ExpectNear(Centre(glow, 30, 30), {0.32f, 0.0f, 0.0f});
    EXPECT_NEAR(Reach(glow, 30, 30, {0.32f, 0.0f}), 0.27f + 0.025f, 1e-5f);
    EXPECT_EQ(kit.Body().Colors()[0], SP::DeepPurple);
    EXPECT_EQ(kit.Body().Colors()[42], SP::Orange);

    // Only the left ring remains in the lite build, with the same 0.065 cord radius but 18
    // vertices instead of 30.
    BuildShape(kit, "twin_capsule", true);
    ASSERT_EQ(kit.Glow().VertexCount(), 18);
    ExpectNear(Centre(kit.Glow(), 0, 18), {-0.32f, 0.0f, 0.0f});
    EXPECT_NEAR(Reach(kit.Glow(), 0, 18, {-0.32f, 0.0f}), 0.27f + 0.065f, 1e-5f);
    // Both lite twins and the bar between them.
    EXPECT_EQ(kit.Body().VertexCount(), 14 + 14 + 24);
}

TEST(MobilityRecipes, MagnetHorseshoeBendsInsideTheNoseAndOpensForwards) {
    ShapeKit kit;
    BuildShape(kit, "magnet_capsule", false);
    const ShapeBuilder& body = kit.Body();
    // After the capsule (98 vertices): nine rings of four round the half circle.
    constexpr int Horseshoe = 98;
    // Ring k starts at offset 4k, so offsets 0, 16 and 32 are the first, middle and last of the
    // nine. The half circle is centred at z 0.75 with radius 0.35, which puts its deepest point at
    // 0.75 - 0.35 = 0.4.
    ExpectNear(Centre(body, Horseshoe, 4), {0.35f, 0.0f, 0.75f});
    ExpectNear(Centre(body, Horseshoe + 16, 4), {0.0f, 0.0f, 0.4f});
    ExpectNear(Centre(body, Horseshoe + 32, 4), {-0.35f, 0.0f, 0.75f});
    // The pole tips, left then right, start 0.01 behind the ends.
    ExpectNear(body.Vertices()[Horseshoe + 36], {-0.35f, 0.0f, 0.74f});
    // The nine rings take 36 vertices and the left tip 26 more, so the right tip starts at offset
    // 62.
    ExpectNear(body.Vertices()[Horseshoe + 36 + 26], {0.35f, 0.0f, 0.74f});
    EXPECT_FALSE(kit.Glow().IsEmpty());
    for (const char* id : {"magnet_capsule", "piston_capsule"}) {
        BuildShape(kit, id, true);
        EXPECT_TRUE(kit.Glow().IsEmpty()) << id;
    }
}

TEST(MobilityRecipes, PedestalCapsuleStandsSquashedOnItsPedestal) {
    ShapeKit kit;
    for (bool lite : {false, true}) {
        BuildShape(kit, "pedestal_capsule", lite);
        const ShapeBuilder& body = kit.Body();
        // The capsule's vertices come first, running from its lower tip to its upper tip, so this
        // count is also the index where the pedestal begins.
        int lathe = lite ? 14 : 50;
        // Only the length shrinks, to 1.12, from y -0.46 to 0.66; the girth stays 0.42.
        ExpectNear(body.Vertices()[0], {0.0f, -0.46f, 0.0f});
        ExpectNear(body.Vertices()[lathe - 1], {0.0f, 0.66f, 0.0f});
        float girth = 0.0f;
        for (int v = 0; v < lathe; ++v) {
            // This capsule stands along Y, so its girth is measured in XZ, where Reach would
            // measure in XY.
            girth = std::max(girth, std::hypot(body.Vertices()[v].x, body.Vertices()[v].z));
        }
        EXPECT_NEAR(girth, 0.42f, 1e-5f);
        // The pedestal's top centre.
        ExpectNear(body.Vertices()[lathe], {0.0f, -0.47f, 0.0f});
        EXPECT_EQ(body.Colors()[lathe], SP::Rock);
        EXPECT_EQ(kit.Glow().VertexCount(), lite ? 24 : 42 + 36);
    }
}

}  // namespace
}  // namespace tarvik
