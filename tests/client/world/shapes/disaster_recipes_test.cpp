// Where the disaster recipes put their pieces, which layers they fill and how those move.
#include <cmath>
#include <span>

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

TEST(DisasterRecipes, SpikedCoreBristlesOnTheCubeDiagonalsWithGlowingCracks) {
    ShapeKit kit;
    // Spike 0's apex, after the lump (47 vertices full, 14 lite), runs out along (1, 1, 1).
    BuildShape(kit, "spiked_core", false);
    ExpectNear(kit.Body().Vertices()[47], glm::vec3(0.3349f));
    ASSERT_EQ(kit.Glow().VertexCount(), 3 * BoxVertices);
    ExpectNear(Centre(kit.Glow(), 0, BoxVertices), {0.0f, -0.1368f, 0.3759f});
    ExpectNear(Centre(kit.Glow(), BoxVertices, BoxVertices), {0.1185f, -0.3759f, -0.0684f});
    ExpectNear(Centre(kit.Glow(), 2 * BoxVertices, BoxVertices), {0.1732f, -0.3464f, 0.1f});
    // The last spike points along (-1, -1, -1).
    int lastApex = 47 + 7 * 6;
    EXPECT_GT(glm::dot(kit.Body().Vertices()[lastApex], glm::vec3(-1.0f)), 0.0f);

    BuildShape(kit, "spiked_core", true);
    ExpectNear(kit.Body().Vertices()[14], glm::vec3(0.3603f));
    EXPECT_TRUE(kit.Glow().IsEmpty());
    // One hoop, hoop 0, ringing the flight axis in the XY plane.
    ASSERT_EQ(kit.Layers[2].VertexCount(), 24);
    for (glm::vec3 p : kit.Layers[2].Vertices()) {
        EXPECT_LE(std::abs(p.z), 0.045f + 1e-5f);
    }
}

TEST(DisasterRecipes, SealHoopsSpinOnPartLayerZeroAndSpreadByTheFullCount) {
    ShapeKit kit;
    for (const char* id : {"spiked_core", "crackle_crystal", "crowned_orb"}) {
        for (bool lite : {false, true}) {
            BuildShape(kit, id, lite);
            EXPECT_EQ(kit.Anims[2], (LayerAnim{PartMotion::SpinY, -0.5f, 0.0f})) << id;
            EXPECT_TRUE(kit.Emissive[2]) << id;
            EXPECT_TRUE(kit.Emissive[1]) << id;
            EXPECT_EQ(kit.Anims[1], LayerAnim{}) << id;
            EXPECT_TRUE(kit.Layers[3].IsEmpty()) << id;
            EXPECT_EQ(kit.Layers[2].Colors().front(), SP::Gold) << id;
        }
    }
    // Two hoops on the orb, 90 degrees apart: the second stands in the YZ plane.
    BuildShape(kit, "crowned_orb", false);
    const ShapeBuilder& hoops = kit.Layers[2];
    ASSERT_EQ(hoops.VertexCount(), 72);
    for (int i = 0; i < 36; ++i) {
        EXPECT_LE(std::abs(hoops.Vertices()[i].z), 0.03f + 1e-5f);
        EXPECT_LE(std::abs(hoops.Vertices()[36 + i].x), 0.03f + 1e-5f);
    }
    // The other disaster shapes move nothing.
    for (const char* id : {"vane_funnel", "rain_cloud", "vented_can"}) {
        BuildShape(kit, id, false);
        for (const LayerAnim& anim : kit.Anims) {
            EXPECT_EQ(anim, LayerAnim{}) << id;
        }
        EXPECT_TRUE(kit.Layers[2].IsEmpty()) << id;
    }
}

TEST(DisasterRecipes, VaneFunnelStandsOnYAndItsLiteBuildIsASolidCone) {
    ShapeKit kit;
    // After four vanes of nine stations (144 vertices), the spindle's apex.
    BuildShape(kit, "vane_funnel", false);
    ExpectNear(kit.Body().Vertices()[144], {0.0f, 0.35f, 0.0f});
    EXPECT_EQ(kit.Glow().VertexCount(), 42 + 24);

    BuildShape(kit, "vane_funnel", true);
    EXPECT_TRUE(kit.Glow().IsEmpty());
    // The lathe's two axis points close the cone at y -0.5 and 0.5.
    ExpectNear(kit.Body().Vertices()[0], {0.0f, -0.5f, 0.0f});
    ExpectNear(kit.Body().Vertices()[13], {0.0f, 0.5f, 0.0f});
    EXPECT_EQ(kit.Body().Colors()[0], SP::Dark);
    EXPECT_EQ(kit.Body().Colors()[13], SP::Light);
}

TEST(DisasterRecipes, RainCloudHasAFlatNavyFloorAndHangingDrops) {
    ShapeKit kit;
    struct Puff {
        glm::vec3 Centre;
        int Vertices;
    };
    for (bool lite : {false, true}) {
        BuildShape(kit, "rain_cloud", lite);
        const ShapeBuilder& body = kit.Body();
        const Puff full[] = {{{-0.35f, 0.0f, 0.0f}, 23},
                             {{0.35f, 0.0f, 0.0f}, 23},
                             {{0.0f, 0.1f, 0.0f}, 23},
                             {{-0.15f, 0.05f, 0.18f}, 23},
                             {{0.15f, 0.05f, -0.18f}, 23}};
        const Puff liteRow[] = {{{-0.32f, 0.0f, 0.0f}, 12}, {{0.32f, 0.0f, 0.0f}, 12}, {{0.0f, 0.1f, 0.0f}, 12}};
        std::span<const Puff> puffs = lite ? std::span<const Puff>(liteRow) : std::span<const Puff>(full);
        int v = 0;
        for (const Puff& puff : puffs) {
            for (int end = v + puff.Vertices; v < end; ++v) {
                glm::vec3 p = body.Vertices()[v];
                EXPECT_GE(p.y, -0.15f - 1e-6f);
                // Lifting to the floor only raises a vertex, so a downward direction was lower still.
                if (glm::normalize(p - puff.Centre).y < -0.15f) {
                    EXPECT_EQ(body.Colors()[v], SP::Navy) << v;
                } else if (p.y > -0.15f + 1e-5f) {
                    EXPECT_EQ(body.Colors()[v], SP::Light) << v;
                }
            }
        }
        // The first drop hangs from y -0.2; its tip is its last lathe point.
        int dropVertices = lite ? 10 : 14;
        ExpectNear(body.Vertices()[v], {lite ? -0.2f : -0.3f, -0.2f, 0.0f});
        ExpectNear(body.Vertices()[v + dropVertices - 1], {lite ? -0.2f : -0.3f, lite ? -0.5f : -0.45f, 0.0f});
        EXPECT_EQ(body.Colors()[v], SP::PaleBlue);
        EXPECT_EQ(kit.Glow().IsEmpty(), lite);
    }
}

TEST(DisasterRecipes, VentedCanVentsSitOnTheFrontFace) {
    ShapeKit kit;
    for (bool lite : {false, true}) {
        BuildShape(kit, "vented_can", lite);
        int can = lite ? 26 : 50;
        int perVent = lite ? 5 : 7;
        int vents = lite ? 3 : 6;
        for (int i = 0; i < vents; ++i) {
            float angle = glm::radians(30.0f + 360.0f * static_cast<float>(i) / static_cast<float>(vents));
            ExpectNear(kit.Body().Vertices()[can + perVent * i],
                       {0.33f * std::cos(angle), 0.33f * std::sin(angle), 0.28f});
            EXPECT_EQ(kit.Body().Colors()[can + perVent * i], SP::Dark);
        }
        EXPECT_EQ(kit.Body().VertexCount(), can + perVent * vents);
    }
}

}  // namespace
}  // namespace tarvik
