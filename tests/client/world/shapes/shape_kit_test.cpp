/*
 * Pins down how ShapeKit holds the layers a recipe writes to, and how its sizes follow the level
 * of detail. Reset takes the two inputs, the lite flag and the detail factor, and clears what an
 * earlier build left; Seg and Ex then answer from them. The glow is layer 1, and the two animated
 * parts are layers 2 and 3.
 */
#include <gtest/gtest.h>

#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_palette.h"

namespace tarvik {
namespace {

TEST(ShapeKit, ResetEmptiesEveryLayerAndLeavesOnlyGlowEmissive) {
    ShapeKit kit;
    kit.Body().Box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, SP::Dark);
    kit.Part(0, PartMotion::SpinY, 2.0f, 0.5f, true).Box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, SP::Dark);
    // Leaves a transform and an animation but no vertices, so the checks below also catch a Reset
    // that clears geometry alone.
    kit.Part(1, PartMotion::Pulse, 1.0f, 0.1f, false).Xf({1.0f, 2.0f, 3.0f});
    kit.Reset(true, 0.5f);
    EXPECT_TRUE(kit.Lite);
    EXPECT_EQ(kit.Detail, 0.5f);
    for (int layer = 0; layer < ShapeKit::LayerCount; ++layer) {
        EXPECT_TRUE(kit.Layers[layer].IsEmpty()) << layer;
        EXPECT_EQ(kit.Layers[layer].M(), glm::mat4(1.0f)) << layer;
        EXPECT_EQ(kit.Anims[layer], LayerAnim{}) << layer;
    }
    EXPECT_EQ(kit.Emissive, (std::array<bool, 4>{false, true, false, false}));
}

TEST(ShapeKit, ConstructionMatchesAFullBuildAtFullDetail) {
    ShapeKit kit;
    EXPECT_FALSE(kit.Lite);
    EXPECT_EQ(kit.Detail, 1.0f);
    EXPECT_EQ(kit.Ex(), 1.0f);
    kit.Reset(true, 1.0f);
    EXPECT_EQ(kit.Ex(), 1.2f);
}

// Seg takes the full or the lite count, multiplies it by the detail and rounds. For 12/8 in a lite
// build at 0.65 that is 8 x 0.65 = 5.2, so 5; a full build's 12 would give 8.
TEST(ShapeKit, SegScalesRoundsHalvesToEvenAndKeepsThree) {
    struct Case {
        int Full;
        int Lite;
        bool LiteBuild;
        float Detail;
        int Expected;
    };
    const Case cases[] = {
        {14, 8, false, 1.0f, 14}, {14, 8, false, 0.65f, 9}, {14, 8, true, 1.0f, 8},
        {6, 6, false, 0.5f, 3},   {10, 6, false, 0.65f, 6},  // 6.5 rounds down to even
        {7, 7, false, 0.5f, 4},                              // 3.5 rounds up to even
        {5, 4, false, 0.8f, 4},   {8, 4, false, 0.65f, 5},  {12, 6, false, 0.8f, 10},
        {14, 6, false, 0.8f, 11}, {4, 4, false, 0.8f, 3},   {12, 8, true, 0.65f, 5},
    };
    ShapeKit kit;
    for (const Case& c : cases) {
        kit.Reset(c.LiteBuild, c.Detail);
        EXPECT_EQ(kit.Seg(c.Full, c.Lite), c.Expected) << c.Full << "/" << c.Lite << " at " << c.Detail;
    }
}

// Here 0 and -3 lead to layer 2, 1 and 7 to layer 3, so a stray index neither leaves the array nor
// touches the glow.
TEST(ShapeKit, PartPicksOneOfTheTwoPartLayersWhateverTheIndex) {
    ShapeKit kit;
    EXPECT_EQ(&kit.Part(0, PartMotion::SpinY, 1.0f, 0.0f, false), &kit.Layers[2]);
    EXPECT_EQ(&kit.Part(-3, PartMotion::SpinZ, -0.5f, 0.0f, true), &kit.Layers[2]);
    EXPECT_EQ(&kit.Part(1, PartMotion::SlideZ, 1.0f, 0.25f, true), &kit.Layers[3]);
    EXPECT_EQ(&kit.Part(7, PartMotion::Pulse, 2.0f, 0.1f, false), &kit.Layers[3]);
    // The later call for a layer wins.
    EXPECT_EQ(kit.Anims[2], (LayerAnim{PartMotion::SpinZ, -0.5f, 0.0f}));
    EXPECT_TRUE(kit.Emissive[2]);
    EXPECT_EQ(kit.Anims[3], (LayerAnim{PartMotion::Pulse, 2.0f, 0.1f}));
    EXPECT_FALSE(kit.Emissive[3]);
    EXPECT_EQ(kit.Anims[0], LayerAnim{});
}

TEST(ShapeKit, AnimateGlowKeepsTheGlowLayerEmissive) {
    ShapeKit kit;
    kit.Reset(false, 1.0f);
    kit.AnimateGlow(PartMotion::Pulse, 1.5f, 0.2f);
    EXPECT_EQ(kit.Anims[ShapeKit::GlowLayer], (LayerAnim{PartMotion::Pulse, 1.5f, 0.2f}));
    EXPECT_TRUE(kit.Emissive[ShapeKit::GlowLayer]);
}

TEST(ShapeKit, CountsSumOverAllLayers) {
    ShapeKit kit;
    kit.Reset(false, 1.0f);
    for (int i = 0; i < 20; ++i) {
        kit.Glow().V({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, SP::Gold);
    }
    EXPECT_EQ(kit.VertexCount(), 20);
    kit.Body().Box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, SP::Dark);
    kit.Part(1, PartMotion::None, 0.0f, 0.0f, false).Box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, SP::Dark);
    // 20 loose vertices and two boxes of 24 give 68. The loose ones form no triangle, so the
    // boxes' 12 each make 24.
    EXPECT_EQ(kit.VertexCount(), 68);
    EXPECT_EQ(kit.TriangleCount(), 24);
}

}  // namespace
}  // namespace tarvik
