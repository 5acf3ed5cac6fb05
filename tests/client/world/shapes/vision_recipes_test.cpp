// Where the vision recipes put their pieces and what their lite builds keep.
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

TEST(VisionRecipes, AntennaTipsLeanByTheirTilts) {
    ShapeKit kit;
    const glm::vec3 tips[] = {{0.2056f, 0.7741f, -0.382f}, {-0.1077f, 0.9072f, 0.0638f}, {-0.3249f, 0.6451f, 0.3993f}};
    for (bool lite : {false, true}) {
        BuildShape(kit, "antenna_can", lite);
        int perTip = lite ? 6 : 14;
        ASSERT_EQ(kit.Glow().VertexCount(), 3 * perTip);
        EXPECT_EQ(kit.Glow().TriangleCount(), 3 * (lite ? 8 : 24));
        for (int i = 0; i < 3; ++i) {
            ExpectNear(Centre(kit.Glow(), perTip * i, perTip), tips[i]);
        }
    }
}

TEST(VisionRecipes, NetBagTasselsCrossBehindTheKnot) {
    ShapeKit kit;
    BuildShape(kit, "net_bag", false);
    // After the lump (42), the net (180) and the knot (14): each tassel's apex.
    ExpectNear(kit.Body().Vertices()[236], {0.0532f, 0.0f, -0.6974f});
    ExpectNear(kit.Body().Vertices()[242], {-0.0532f, 0.0f, -0.6974f});
    EXPECT_EQ(kit.Body().Colors()[236], SP::Tan);
    EXPECT_EQ(kit.Body().Colors()[42], SP::Cream);
}

TEST(VisionRecipes, PuffballWartsAlternateAboveAndBelowTheEquator) {
    ShapeKit kit;
    BuildShape(kit, "puffball", false);
    const ShapeBuilder& body = kit.Body();
    // After the lump (47), the vent (9) and its rim (30).
    constexpr int Warts = 86;
    ExpectNear(Centre(body, Warts, 12), {0.4609f, 0.0922f, 0.0f});
    EXPECT_LT(Centre(body, Warts + 12, 12).y, 0.0f);
    EXPECT_EQ(body.Colors()[Warts], SP::Brown);
    // The vent faces up from the peak.
    ExpectNear(body.Vertices()[47], {0.0f, 0.562f, 0.0f});
    ExpectNear(body.Normals()[47], {0.0f, 1.0f, 0.0f});
}

TEST(VisionRecipes, LensCanPulsesAndItsLiteLensGrowsLessThanTheKit) {
    ShapeKit kit;
    for (bool lite : {false, true}) {
        BuildShape(kit, "lens_can", lite);
        EXPECT_EQ(kit.Anims[1], (LayerAnim{PartMotion::Pulse, 2.0f, 0.05f}));
        float grow = lite ? 1.08f : 1.0f;
        // The lens's top pole, and the hood's last two rings.
        ExpectNear(kit.Glow().Vertices()[0], {0.0f, 0.44f * grow, 0.36f});
        int hood = lite ? 26 : 50;
        int around = lite ? 6 : 12;
        ExpectNear(kit.Body().Vertices()[hood + around], {lite ? 0.54f : 0.5f, 0.0f, 0.4f});
        ExpectNear(kit.Body().Vertices()[hood + 2 * around], {lite ? 0.54f : 0.5f, 0.0f, 0.43f});
    }
    // The other vision shapes keep still.
    for (const char* id : {"antenna_can", "chimney_can", "net_bag", "net_shred", "puffball"}) {
        BuildShape(kit, id, false);
        for (const LayerAnim& anim : kit.Anims) {
            EXPECT_EQ(anim, LayerAnim{}) << id;
        }
        EXPECT_TRUE(kit.Layers[2].IsEmpty() && kit.Layers[3].IsEmpty()) << id;
    }
}

TEST(VisionRecipes, ChimneyPipeBendsBackAndNetShredThickensItsLiteCords) {
    ShapeKit kit;
    BuildShape(kit, "chimney_can", false);
    const ShapeBuilder& body = kit.Body();
    // Cap centres of the rising pipe, then of the bent top.
    ExpectNear(body.Vertices()[50], {0.0f, 0.3f, 0.15f});
    ExpectNear(body.Vertices()[57], {0.0f, 0.65f, 0.15f});
    ExpectNear(body.Vertices()[76], {0.0f, 0.6f, 0.2f});
    ExpectNear(body.Vertices()[83], {0.0f, 0.6f, -0.18f});

    BuildShape(kit, "net_shred", true);
    const ShapeBuilder& shred = kit.Body();
    ASSERT_EQ(shred.VertexCount(), 54);
    for (int v = 0; v < 54; ++v) {
        EXPECT_EQ(shred.Colors()[v], v < 36 ? SP::Cream : SP::Tan) << v;
    }
    // The first arc rings the X axis at 0.46 with a cord of 0.04.
    float reach = 0.0f;
    for (int v = 0; v < 18; ++v) {
        reach = std::max(reach, std::hypot(shred.Vertices()[v].y, shred.Vertices()[v].z));
    }
    EXPECT_NEAR(reach, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace tarvik
