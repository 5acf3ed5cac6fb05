/*
 * Checks the water meshes that are built per chunk from wet overlay cells and the solid terrain
 * around them. Tests fill the two grids, hand them to Init and inspect the chunk meshes by vertex
 * count, height and normal. A later change to a grid isn't noticed by itself: the cell has to be
 * marked, and the rebuild then follows in a frame. Chunks that lose their water are kept, hidden,
 * for later use.
 */
#include <algorithm>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/env/water_view.h"
#include "client/world/scene/world_space.h"
#include "core/hex/hex_coord.h"
#include "core/terrain/overlay_grid.h"
#include "core/terrain/terrain_grid.h"
#include "host/render/gpu/mesh.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

const HexLayout Layout{100.0, 30.0};

class WaterViewTest : public test::HostTest {
protected:
    WaterView& View() {
        if (_view == nullptr) {
            _view = &Scene::Create("Water").Add<WaterView>();
        }
        return *_view;
    }
    // Changes the overlay only. After Init the view must also be told through Mark.
    void Wet(const CellKey& k) { Overlay.Set(k, OverlayCell::WaterUnit()); }
    void Solid(const CellKey& k) { Grid.Set(k, TerrainCell("rock", 5)); }
    // Throws if the cell's chunk was never created, so a missing chunk fails the test instead of
    // adding an empty one.
    const Mesh& MeshOf(const CellKey& k) { return *View().Chunks().at(ChunkKey::FromCell(k)).Mesh; }
    /// Heights of the mesh's vertices above the cell's floor, in layers.
    static std::vector<float> Heights(const Mesh& mesh, const CellKey& k) {
        std::vector<float> out;
        float floor = static_cast<float>(Layout.CellBottomY(k.Layer)) * WorldSpace::Scale;
        for (const glm::vec3& v : mesh.Vertices()) {
            // Dividing by the layer height makes values independent of the layout: 0 is the cell's
            // floor, 1 its top, and 1.85 lies in the cell above.
            out.push_back((v.y - floor) / WorldSpace::LayerHeight(Layout));
        }
        return out;
    }
    static int Count(const std::vector<float>& values, float value) {
        return static_cast<int>(
            std::count_if(values.begin(), values.end(), [value](float v) { return std::abs(v - value) < 1e-4f; }));
    }

    OverlayGrid Overlay;
    TerrainGrid Grid;

private:
    WaterView* _view = nullptr;
};

TEST_F(WaterViewTest, ALoneCellHasACapAndSixWalls) {
    Wet({0, 0, 0});
    View().Init(Overlay, Grid, Layout);
    const Mesh& mesh = MeshOf({0, 0, 0});
    // The cap has a centre and six corners, and each wall has four vertices of its own, giving 7 +
    // 24 = 31.
    ASSERT_EQ(mesh.VertexCount(), 7 + 6 * 4);
    EXPECT_EQ(mesh.Triangles().size(), (6u + 6u * 2u) * 3u);
    std::vector<float> heights = Heights(mesh, {0, 0, 0});
    // Besides the 7 cap vertices, the two upper corners of each of the six walls stand at the
    // water surface; the two lower ones rest on the floor.
    EXPECT_EQ(Count(heights, 0.85f), 7 + 12);
    EXPECT_EQ(Count(heights, 0.0f), 12);
    EXPECT_EQ(mesh.Colors()[0], WaterView::SurfaceColor);
    EXPECT_EQ(mesh.Colors()[7], WaterView::WallColor);
    // Walls face outward: each normal points away from the cell's axis.
    for (size_t i = 7; i < mesh.Vertices().size(); ++i) {
        glm::vec3 v = mesh.Vertices()[i];
        // The cell sits at the origin, so a vertex's own x and z already point away from the axis.
        EXPECT_GT(glm::dot(mesh.Normals()[i], glm::vec3(v.x, 0.0f, v.z)), 0.0f);
    }
    // The walls come in direction order, each on the edge that faces its neighbour.
    glm::vec3 centre = WorldSpace::CellCenter(Layout, {0, 0, 0});
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        HexCoord n = HexCoord(0, 0).Neighbor(d);
        glm::vec3 toward = WorldSpace::CellCenter(Layout, {n.Q, n.R, 0}) - centre;
        // Walls start after the 7 cap vertices and take 4 each, so direction 5 begins at index 27.
        glm::vec3 normal = mesh.Normals()[7 + 4 * static_cast<size_t>(d)];
        EXPECT_GT(glm::dot(normal, glm::normalize(toward)), 0.99f) << d;
    }
}

TEST_F(WaterViewTest, WallsAndCapsYieldToWaterAndGround) {
    Wet({0, 0, 0});
    Wet({0, 0, 1});
    Wet({3, 0, 0});
    Solid({3, 0, 1});
    Solid({4, 0, 0});
    View().Init(Overlay, Grid, Layout);
    // The stacked pair: the lower cell fills its layer, without a cap; the upper has a cap at 0.85 of its own.
    const Mesh& pair = MeshOf({0, 0, 0});
    std::vector<float> heights;
    std::vector<float> all = Heights(pair, {0, 0, 0});
    for (size_t i = 0; i < all.size(); ++i) {
        glm::vec3 v = pair.Vertices()[i];
        // The cell at Q = 3 shares this chunk's mesh, and the radius keeps its vertices out of the
        // pair's count.
        if (glm::length(glm::vec2(v.x, v.z)) < 2.1f) {
            heights.push_back(all[i]);
        }
    }
    EXPECT_EQ(heights.size(), 24u + 31u);
    EXPECT_EQ(Count(heights, 0.85f), 0);
    EXPECT_EQ(Count(heights, 0.0f), 12);
    // Twelve are the tops of the lower cell's walls and twelve the feet of the upper cell's, so
    // the two meet without a gap. The upper cell adds its 7 cap vertices and 12 wall tops at 1.85.
    EXPECT_EQ(Count(heights, 1.0f), 24);
    EXPECT_EQ(Count(heights, 1.85f), 19);
    // Under solid ground: no cap, and no wall toward the ground beside it: five walls in the same chunk.
    EXPECT_EQ(pair.VertexCount(), 24 + 31 + 5 * 4);
}

TEST_F(WaterViewTest, MarkingRebuildsLateAndEmptiedChunksHide) {
    Wet({0, 0, 0});
    View().Init(Overlay, Grid, Layout);
    Overlay.Remove({0, 0, 0});
    View().Mark({0, 0, 0}, false);
    EXPECT_GT(View().DirtyCount(), 0);
    Frames(1);
    EXPECT_EQ(View().DirtyCount(), 0);
    // This reference is used again after the rebuild and the second Init, so the chunk entry must
    // stay in place throughout.
    const WaterView::Chunk& chunk = View().Chunks().at(ChunkKey::FromCell({0, 0, 0}));
    EXPECT_EQ(chunk.Mesh->VertexCount(), 0);
    EXPECT_FALSE(chunk.Go->ActiveSelf());

    Wet({0, 0, 0});
    View().Mark({0, 0, 0}, true);
    Frames(1);
    EXPECT_TRUE(chunk.Go->ActiveSelf());
    OverlayGrid dry;
    View().Init(dry, Grid, Layout);
    EXPECT_FALSE(chunk.Go->ActiveSelf()) << "an Init without water empties every chunk";
}

TEST_F(WaterViewTest, ChunkNamesKeepTheirSigns) {
    Wet({-1, 0, -1});
    Wet({0, -9, 8});
    View().Init(Overlay, Grid, Layout);
    std::vector<std::string> names;
    for (SceneObject* child : View().Object().Children()) {
        names.push_back(child->Name());
    }
    std::sort(names.begin(), names.end());
    // Chunk indices round down, so cell -1 belongs to chunk -1 and R = -9 to chunk -2. Rounding
    // toward zero would merge cells on both sides of the origin.
    EXPECT_EQ(names, (std::vector<std::string>{"Water(-1,0,-1)", "Water(0,-2,2)"}));
    EXPECT_FALSE(View().Wet({5, 5, 5}));
    EXPECT_TRUE(View().Wet({-1, 0, -1}));
}

TEST_F(WaterViewTest, WithoutALayoutTheMarksWait) {
    View().Mark({0, 0, 0}, true);
    // Even a direct rebuild does nothing before Init: the mark must stay pending, and no chunk may
    // be created.
    View().Rebuild();
    EXPECT_GT(View().DirtyCount(), 0);
    EXPECT_TRUE(View().Chunks().empty());
    EXPECT_FALSE(View().Wet({0, 0, 0}));
}

}  // namespace
}  // namespace tarvik
