/*
 * Checks the conversions and colour tables that the scene code shares. The first tests cover the
 * step between core and scene coordinates and the corner order of a hexagon; the others cover
 * material and team colours and the shared materials. The team palette is state for the whole
 * process, so its test resets it before and after. The material test relies on the shared
 * instances staying the same from call to call.
 */
#include <gtest/gtest.h>

#include "client/world/scene/material_palette.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/team_palette.h"
#include "client/world/scene/world_space.h"
#include "core/contracts/errors.h"
#include "core/hex/hex_layout.h"
#include "host/render/shading/material.h"
#include "host/render/shading/shader.h"
#include "host/render/shading/shader_globals.h"

namespace tarvik {
namespace {

TEST(WorldSpaceTest, ConvertsBothWaysAndFindsTheCellOfEveryCentre) {
    HexLayout layout(100.0, 30.0);
    EXPECT_FLOAT_EQ(WorldSpace::HexRadius(layout), 1.0f);
    EXPECT_FLOAT_EQ(WorldSpace::LayerHeight(layout), 0.3f);
    // The scene uses one unit for 100 core units on all three axes: 150 becomes 1.5 and a layer of
    // 30 becomes 0.3.
    glm::vec3 scene = WorldSpace::ToScene(Vec3(150.0, -30.0, 7.0));
    EXPECT_FLOAT_EQ(scene.x, 1.5f);
    EXPECT_FLOAT_EQ(scene.y, -0.3f);
    EXPECT_FLOAT_EQ(scene.z, 0.07f);
    Vec3 back = WorldSpace::ToCore({1.5f, 0.3f, -2.0f});
    // The tolerance is wide because scene positions are floats, and their rounding error grows a
    // hundredfold on the way back.
    EXPECT_NEAR(back.X, 150.0, 1e-3);
    EXPECT_NEAR(back.Z, -200.0, 1e-3);
    for (int q = -3; q <= 3; ++q) {
        for (int r = -3; r <= 3; ++r) {
            // Negative coordinates and layers are included because rounding towards zero instead
            // of down goes wrong only there.
            for (int layer : {-2, 0, 5}) {
                CellKey k(q, r, layer);
                EXPECT_EQ(WorldSpace::CellAt(layout, WorldSpace::CellCenter(layout, k)), k) << k.ToString();
            }
        }
    }
    glm::vec3 top = WorldSpace::TopFace(layout, {0, 0, 2});
    // Layer 2 spans 0.6 to 0.9, since layer 0 rests on height 0.
    EXPECT_NEAR(top.y, 0.9f, 1e-6f);
}

TEST(WorldSpaceTest, CornersStartAtThirtyDegreesAndStepBySixty) {
    glm::vec3 c0 = WorldSpace::Corner(0, 1.0f);
    glm::vec3 c1 = WorldSpace::Corner(1, 1.0f);
    // Corner 0 is at 30 degrees, so x is the cosine 0.866 and z the sine 0.5.
    EXPECT_NEAR(c0.x, 0.866f, 1e-3f);
    EXPECT_NEAR(c0.z, 0.5f, 1e-6f);
    EXPECT_NEAR(c1.x, 0.0f, 1e-6f);
    EXPECT_NEAR(c1.z, 1.0f, 1e-6f);
    // The edge facing direction 0 (+X) runs between corners 5 and 0: both lie on the +X side.
    EXPECT_GT(WorldSpace::Corner(5, 1.0f).x, 0.8f);
}

TEST(MaterialPaletteTest, LooksUpEntriesAndFallsBackToMagenta) {
    EXPECT_EQ(MaterialPalette::TopColor("rock"), MaterialPalette::C(154, 157, 173));
    EXPECT_EQ(MaterialPalette::SideColor("turf"), MaterialPalette::C(156, 105, 74));
    EXPECT_EQ(MaterialPalette::Slice("brick"), 13);
    // A missing material and an unknown name share the fallback colours, and both have slice -1,
    // which the terrain mesh turns into 0.
    EXPECT_EQ(MaterialPalette::TopColor(std::nullopt), (Color32{200, 60, 200, 255}));
    EXPECT_EQ(MaterialPalette::SideColor("rod"), (Color32{160, 40, 160, 255}));
    EXPECT_EQ(MaterialPalette::Slice("rod"), -1);
    EXPECT_EQ(MaterialPalette::Slice(std::nullopt), -1);
    EXPECT_FALSE(MaterialPalette::Emissive("ice"));
    EXPECT_TRUE(MaterialPalette::Emissive("crystal"));
    EXPECT_FLOAT_EQ(MaterialPalette::Mud()[1], 1.0f);
    EXPECT_FLOAT_EQ(MaterialPalette::Mud()[0], 0.0f);
    EXPECT_FLOAT_EQ(MaterialPalette::Gloss()[11], 0.9f);
    EXPECT_FLOAT_EQ(MaterialPalette::Gloss()[15], 0.0f);
    // The per-material arrays hold 16 entries, 0 to 15, so an entry at 16 is refused with an
    // error.
    EXPECT_THROW(MaterialPalette::Add("glass", 16, {}, {}, 0, 0, false), ArgumentError);
}

TEST(TeamPaletteTest, WrapsSeatsAndMergesOverrides) {
    TeamPalette::Set({});
    // Seats wrap in both directions: with 8 colours, -1 is seat 7 and 9 is seat 1. The remainder
    // operator alone would leave -1 negative.
    EXPECT_EQ(TeamPalette::Seat(-1).R, TeamPalette::Default()[7].R);
    EXPECT_EQ(TeamPalette::Seat(9).G, TeamPalette::Default()[1].G);
    const Color two[] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    // A short list replaces only the first seats, and the rest keep their defaults, so the palette
    // does not shrink below 8.
    TeamPalette::Set(two);
    ASSERT_EQ(TeamPalette::Active().size(), 8u);
    EXPECT_EQ(TeamPalette::Seat(1).G, 1.0f);
    EXPECT_EQ(TeamPalette::Seat(2).B, TeamPalette::Default()[2].B);
    std::vector<Color> ten(10, Color{0.5f, 0.5f, 0.5f, 1});
    TeamPalette::Set(ten);
    EXPECT_EQ(TeamPalette::Active().size(), 10u);
    // Wrapping follows the active size: with ten colours, -1 means seat 9.
    EXPECT_EQ(TeamPalette::Seat(-1).R, 0.5f);
    // One colour comes back per entry, in order and with repeats kept.
    const int teams[] = {1, 1, -1};
    std::vector<Color> byTeam = TeamPalette::ForTeams(std::span<const int>(teams));
    ASSERT_EQ(byTeam.size(), 3u);
    EXPECT_EQ(byTeam[0].R, TeamPalette::Default()[1].R);  // the defaults, not the active colours
    EXPECT_EQ(byTeam[2].R, TeamPalette::Default()[7].R);
    EXPECT_EQ(TeamPalette::ForTeams(std::nullopt).size(), 8u);
    // Leaves the defaults in place for tests that run later in the same process.
    TeamPalette::Set({});
    EXPECT_EQ(TeamPalette::Active().size(), 8u);
}

TEST(TarvikMaterialsTest, ScalesBytesHalfToEvenAndKeepsAlpha) {
    // 2.5 goes to 2 and 3.5 goes to 4. Rounding halves up would give 3 for the first, so this pair
    // tells the two rules apart.
    EXPECT_EQ(TarvikMaterials::ScaleByte(5, 0.5f), 2);
    EXPECT_EQ(TarvikMaterials::ScaleByte(7, 0.5f), 4);
    EXPECT_EQ(TarvikMaterials::ScaleByte(200, 1.5f), 255);
    EXPECT_EQ(TarvikMaterials::Scale({10, 20, 30, 77}, 2.0f), (Color32{20, 40, 60, 77}));
}

TEST(TarvikMaterialsTest, SharedMaterialsComeFromTheGameShaders) {
    const auto& lit = TarvikMaterials::Lit();
    ASSERT_NE(lit->Shader(), nullptr) << Shader::LastError();
    EXPECT_EQ(lit->Name, "TarvikLit");
    EXPECT_EQ(ShaderGlobals::GetFloatArray("_TarvikMatGloss").size(), 16u);
    const auto& terrain = TarvikMaterials::TerrainLit();
    EXPECT_EQ(terrain->Name, "TarvikTerrain");
    // The two materials share one shader but keep their own properties, which is why the terrain
    // values must not show up on the plain material.
    EXPECT_EQ(terrain->Shader(), lit->Shader());
    EXPECT_FLOAT_EQ(terrain->GetFloat("_TerrainOcclusion"), 1.0f);
    EXPECT_FLOAT_EQ(terrain->GetFloat("_SeeStencil"), 128.0f);
    EXPECT_FALSE(lit->Has("_TerrainOcclusion"));
    // Comparing addresses proves that a second call hands out the same instance.
    EXPECT_EQ(&TarvikMaterials::TerrainLit(), &terrain);
    auto tinted = TarvikMaterials::NewLit({1, 0, 0, 1});
    EXPECT_NE(tinted, lit);
    EXPECT_EQ(tinted->MainColor().G, 0.0f);
    // Tinting the new material must not reach the shared one, or everything drawn with it would
    // change colour.
    EXPECT_EQ(lit->MainColor().G, 1.0f);
}

}  // namespace
}  // namespace tarvik
