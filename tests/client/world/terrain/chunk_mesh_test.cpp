/*
 * Builds meshes from small hand-made grids and checks vertex counts, colours, heights and index
 * format. The fixture holds one grid, one builder and one mesh: a test puts cells into the grid,
 * names the cells to mesh, and reads the result back from the shared mesh. Many checks index
 * vertices directly, so they depend on the order in which the builder emits the parts of a cell.
 * The last test leaves meshes aside and checks how cells are grouped into chunks and which chunks
 * a changed cell marks.
 */
#include <algorithm>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/scene/material_palette.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/terrain/chunk_index.h"
#include "client/world/terrain/chunk_mesh_builder.h"
#include "core/hex/hex_coord.h"
#include "core/hex/hex_layout.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/terrain_grid.h"
#include "host/render/gpu/mesh.h"

namespace tarvik {
namespace {

const HexLayout Layout(100.0, 30.0);

class ChunkMesh : public ::testing::Test {
protected:
    // Returns the fixture's own mesh, which the next call overwrites. Copy colours or positions
    // out before building again if two results are to be compared. The cells listed are the ones
    // meshed; the rest of the grid only decides which faces are hidden and how corners are shaded.
    Mesh& Build(std::vector<CellKey> cells, const MaterialCatalog* materials = nullptr) {
        _builder.Build(_mesh, std::span<const CellKey>(cells), _grid, Layout, materials);
        return _mesh;
    }
    void Put(CellKey k, const char* material = "rock", int durability = 30, int object = 0) {
        _grid.Set(k, TerrainCell(material, durability, object));
    }
    /// The top centre vertex of a lone cell: the first vertex of its mesh.
    Color32 TopCentre(CellKey k, const char* material) {
        // Starts from an empty grid so that cells left by an earlier call cannot hide faces or
        // shade the top.
        _grid = TerrainGrid();
        Put(k, material);
        return Build({k}).Colors()[0];
    }

    TerrainGrid _grid;
    ChunkMeshBuilder _builder;
    Mesh _mesh;
};

TEST_F(ChunkMesh, EmitsOnlyVisibleFaces) {
    Put({0, 0, 0});
    Build({{0, 0, 0}});
    // Top cap 7 + 6 rims x 4, bottom cap 7, 6 sides x 4.
    EXPECT_EQ(_mesh.VertexCount(), 7 + 24 + 7 + 24);
    // The ring of six hides the walls, and the cells above and below hide the caps, so nothing of
    // the middle cell is left to draw.
    for (int d = 0; d < 6; ++d) {
        HexCoord n = HexCoord(0, 0).Neighbor(d);
        Put({n.Q, n.R, 0});
    }
    Put({0, 0, 1});
    Put({0, 0, -1});
    EXPECT_EQ(Build({{0, 0, 0}}).VertexCount(), 0);
    // An object cell is air for the terrain: it yields nothing, and its neighbour shows the face towards it.
    Put({0, 0, 1}, "wood", 35, 7);
    EXPECT_EQ(ChunkMeshBuilder::ExposedFaces(_grid, {0, 0, 0}), CellFaces::Top);
    EXPECT_EQ(Build({{0, 0, 1}}).VertexCount(), 0);
    EXPECT_EQ(Build({}).VertexCount(), 0);
}

TEST_F(ChunkMesh, SameCellsGiveTheSameMeshInAnyOrder) {
    std::vector<CellKey> cells;
    for (int q = -2; q <= 2; ++q) {
        for (int r = -2; r <= 2; ++r) {
            for (int l = 0; l < 3; ++l) {
                // Leaves out one layer in each column, which makes holes and so a mix of hidden
                // and exposed faces: 25 columns of 3 layers keep 50 cells.
                if ((q + r + l) % 3 != 0) {
                    Put({q, r, l}, (q + l) % 2 == 0 ? "turf" : "sand");
                    cells.push_back({q, r, l});
                }
            }
        }
    }
    Build(cells);
    // These must be copies, since the second build writes into the same mesh.
    std::vector<glm::vec3> positions = _mesh.Vertices();
    std::vector<Color32> colours = _mesh.Colors();
    std::reverse(cells.begin(), cells.end());
    cells.push_back({9, 9, 9});  // not in the grid: skipped
    Build(cells);
    EXPECT_EQ(_mesh.Vertices(), positions);
    EXPECT_EQ(_mesh.Colors(), colours);
    EXPECT_EQ(_mesh.Format(), IndexFormat::UInt16);
}

TEST_F(ChunkMesh, CarriesTheSliceAndShowsUnknownMaterialsInMagenta) {
    Put({0, 0, 0}, "brick");
    // The second texture coordinate is the palette slice plus one: brick has slice 13 and gives
    // 14. An unknown material has slice -1 and so gives 0, as checked for the next cell.
    EXPECT_EQ(Build({{0, 0, 0}}).Uvs()[0], glm::vec2(0.0f, 14.0f));
    Put({0, 0, 0}, "rod");
    Build({{0, 0, 0}});
    EXPECT_EQ(_mesh.Uvs()[0].y, 0.0f);
    Color32 centre = _mesh.Colors()[0];
    EXPECT_GT(centre.R, 150);
    EXPECT_LT(centre.G, 70);
    EXPECT_GT(centre.B, 150);
}

TEST_F(ChunkMesh, DamageDarkensOnlyMaterialsWithDurability) {
    MaterialCatalog materials = MaterialCatalog::CreateV2();
    int full = materials.Get("rock").Durability;
    // With a full durability of 0 the fresh and broken cells would be identical and the comparison
    // would prove nothing.
    ASSERT_GT(full, 0);
    Put({0, 0, 0}, "rock", full);
    Color32 fresh = Build({{0, 0, 0}}, &materials).Colors()[0];
    Put({0, 0, 0}, "rock", 0);
    Color32 broken = Build({{0, 0, 0}}, &materials).Colors()[0];
    // At durability 0 the colour is 60 % of the fresh one. Both builds use the same cell, so a
    // tint that depends on position cannot disturb the ratio.
    EXPECT_NEAR(broken.R, fresh.R * 0.6f, 1.0f);
    Put({0, 0, 0}, "bedrock", 0);
    Color32 bedrockWorn = Build({{0, 0, 0}}, &materials).Colors()[0];
    Put({0, 0, 0}, "bedrock", materials.Get("bedrock").Durability);
    EXPECT_EQ(Build({{0, 0, 0}}, &materials).Colors()[0], bedrockWorn);
}

TEST_F(ChunkMesh, HeightContrastTintsHighTurfWithoutTouchingGreenOtherwise) {
    // The reference is a layer, and the two cells tested lie three layers above and three below
    // it.
    _builder.HeightReference = 7.0f;
    _builder.HeightContrast = true;
    Color32 high = TopCentre({0, 0, 10}, "turf");
    Color32 low = TopCentre({0, 0, 4}, "turf");
    EXPECT_GT(high.G - low.G, 20);
    _builder.HeightContrast = false;
    Color32 flatHigh = TopCentre({0, 0, 10}, "turf");
    Color32 flatLow = TopCentre({0, 0, 4}, "turf");
    // Some difference between the two cells is still allowed with the contrast off, only less than
    // the tint would cause.
    EXPECT_LT(std::abs(flatHigh.G - flatLow.G), 12);
    Color32 warm = ChunkMeshBuilder::ReliefGrass({100, 100, 100, 255}, 3.0f);
    Color32 cool = ChunkMeshBuilder::ReliefGrass({100, 100, 100, 255}, -3.0f);
    EXPECT_GT(warm.R, cool.R);
    EXPECT_LT(warm.B, cool.B);
    EXPECT_EQ(warm.G, 100);
    // Red stops at 255, blue drops by 44 to 156, and green and alpha pass through unchanged.
    EXPECT_EQ(ChunkMeshBuilder::ReliefGrass({200, 0, 200, 9}, 100.0f), (Color32{255, 0, 156, 9}));
}

TEST_F(ChunkMesh, TallerNeighboursShadeTheCornersTheyStandBy) {
    Put({0, 0, 0}, "sand");
    // Vertex 0 is the centre of the top cap and vertices 1 to 6 are corners 0 to 5, so corner j is
    // found at index j + 1.
    Color32 open = Build({{0, 0, 0}}).Colors()[1];  // corner 0
    // Corner 0 lies between the sides facing directions 0 and 5.
    HexCoord east = HexCoord(0, 0).Neighbor(0);
    Put({east.Q, east.R, 1}, "sand");
    Color32 shaded = Build({{0, 0, 0}}).Colors()[1];
    // One taller terrain neighbour leaves 76 % of the light at a corner it touches. A neighbour
    // made of an object leaves 86 %, and an object directly on top leaves 70 % at all six corners.
    EXPECT_NEAR(shaded.R, open.R * 0.76f, 1.0f);
    // Corners 0 and 5 bound that side; corner 1 stays lit.
    _grid.Remove({east.Q, east.R, 1});
    std::vector<Color32> lit = Build({{0, 0, 0}}).Colors();
    Put({east.Q, east.R, 1}, "sand");
    std::vector<Color32> dark = Build({{0, 0, 0}}).Colors();
    EXPECT_NEAR(dark[6].R, lit[6].R * 0.76f, 1.0f);
    EXPECT_EQ(dark[2], lit[2]);
    // A taller neighbour that belongs to a map object shades less; an object standing on the top shades it all.
    Put({east.Q, east.R, 1}, "wood", 35, 3);
    EXPECT_NEAR(Build({{0, 0, 0}}).Colors()[1].R, open.R * 0.86f, 1.0f);
    _grid.Remove({east.Q, east.R, 1});
    // The object does not hide the top cap, because object cells count as air for the terrain.
    // That is why there are still corners to read.
    Put({0, 0, 1}, "wood", 35, 3);
    std::vector<Color32> under = Build({{0, 0, 0}}).Colors();
    for (int j = 1; j <= 6; ++j) {
        EXPECT_NEAR(under[static_cast<std::size_t>(j)].R, lit[static_cast<std::size_t>(j)].R * 0.7f, 1.0f) << j;
    }
}

TEST_F(ChunkMesh, TurfWallsCarryAGrassLipAndRimsLightenTruncated) {
    // Cell (0, 0, 0) draws no grass clump, (1, 0, 0) does.
    Put({0, 0, 0}, "turf");
    Build({{0, 0, 0}});
    // Top cap 7, rims 6 x 4, bottom cap 7, six walls of 4 plus a lip of 4.
    ASSERT_EQ(_mesh.VertexCount(), 7 + 24 + 7 + 48);
    const std::vector<Color32>& c = _mesh.Colors();
    const std::vector<glm::vec3>& v = _mesh.Vertices();
    Color32 top = c[0];
    // The final cast cuts the fraction off instead of rounding: from 110 to 247 gives 110 + 137 *
    // 0.32 = 153.84, so 153 and not 154. The exact comparison below fails if either side starts to
    // round.
    auto towards = [](std::uint8_t from, int to) {
        return static_cast<std::uint8_t>(static_cast<float>(from) + static_cast<float>(to - from) * 0.32f);
    };
    EXPECT_EQ(c[7], (Color32{towards(top.R, 247), towards(top.G, 238), towards(top.B, 173), 255}));
    EXPECT_EQ(c[9], TarvikMaterials::Scale(top, 0.98f));
    // The first wall: dark foot, lit head at 74 % of the layer, then the lip from a darker edge up to the top colour.
    constexpr std::size_t Wall = 38;
    EXPECT_EQ(c[Wall], TarvikMaterials::Scale(c[Wall + 2], 0.78f));
    // The layer is 0.3 high in the scene, so the lit head of the wall ends at 0.222 and the lip
    // reaches on to 0.3.
    EXPECT_NEAR(v[Wall + 2].y, 0.3f * 0.74f, 1e-5f);
    EXPECT_EQ(c[Wall + 4], TarvikMaterials::Scale(top, 0.61f));
    EXPECT_EQ(c[Wall + 6], top);
    EXPECT_NEAR(v[Wall + 6].y, 0.3f, 1e-5f);
    _grid = TerrainGrid();
    Put({1, 0, 0}, "turf");
    // The clump adds 9 vertices. Turning clumps off brings the count back to that of a cell
    // without one.
    EXPECT_EQ(Build({{1, 0, 0}}).VertexCount(), 7 + 24 + 9 + 7 + 48);
    _builder.GrassClumps = false;
    EXPECT_EQ(Build({{1, 0, 0}}).VertexCount(), 7 + 24 + 7 + 48);
}

TEST_F(ChunkMesh, HashIsStableAndInRange) {
    EXPECT_EQ(ChunkMeshBuilder::Hash01({3, -4, 5}, 24), ChunkMeshBuilder::Hash01({3, -4, 5}, 24));
    // Values worked out by hand in wrapping unsigned 32-bit arithmetic, negative coordinates included.
    EXPECT_NEAR(ChunkMeshBuilder::Hash01({3, -4, 5}, 24), 0.9181048f, 1e-6f);
    EXPECT_NEAR(ChunkMeshBuilder::Hash01({-7, 2, -1}, 0), 0.7498741f, 1e-6f);
    EXPECT_EQ(ChunkMeshBuilder::Hash01({0, 0, 0}, 0), 0.0f);
    float low = 1.0f;
    float high = 0.0f;
    for (int q = -20; q < 20; ++q) {
        float h = ChunkMeshBuilder::Hash01({q, -q, q * 3}, 0);
        low = std::min(low, h);
        high = std::max(high, h);
    }
    EXPECT_GE(low, 0.0f);
    EXPECT_LE(high, 1.0f);
    // A hash that returned one constant would pass the range checks, so the values must also
    // spread.
    EXPECT_GT(high - low, 0.5f);
}

TEST_F(ChunkMesh, ManyCellsSwitchTo32BitIndices) {
    std::vector<CellKey> cells;
    for (int q = 0; q < 50; ++q) {
        for (int r = 0; r < 50; ++r) {
            // A checkerboard of lone cells: every face shows.
            if ((q + r) % 2 == 0) {
                // Doubling the coordinates keeps the cells from touching. Half of the 2500
                // positions are used, and 1250 cells of 62 vertices make 77500, more than 16-bit
                // indices can address.
                Put({q * 2, r * 2, 0}, "rock");
                cells.push_back({q * 2, r * 2, 0});
            }
        }
    }
    Build(cells);
    ASSERT_GT(_mesh.VertexCount(), 65000);
    EXPECT_EQ(_mesh.Format(), IndexFormat::UInt32);
}

TEST(ChunkIndexTest, KeepsEmptiedChunksAndRefreshesNeighboursOneLayerDown) {
    ChunkIndex index;
    // Cell -1 belongs to chunk -1, so the division by the chunk size has to round down; rounding
    // towards zero would put it in chunk 0.
    index.Add({-1, 0, 0});
    EXPECT_EQ(index.CellsIn({-1, 0, 0}).size(), 1u);
    index.Remove({-1, 0, 0});
    EXPECT_EQ(index.ChunkCount(), 1);
    EXPECT_TRUE(index.CellsIn({5, 5, 5}).empty());

    std::unordered_set<ChunkKey> dirty;
    // Chunks are 8 cells wide and 4 layers high. Cell 7 is the last of its chunk, so its east
    // neighbour 8 lies in chunk 1. Layer 4 is the lowest of chunk layer 1, so the cells at layer 3
    // that it shades lie in chunk layer 0.
    ChunkRefresh::AddTo(dirty, {7, 3, 4});
    EXPECT_TRUE(dirty.contains({1, 0, 1}));  // the east neighbour's chunk
    EXPECT_TRUE(dirty.contains({1, 0, 0}));  // ... one chunk layer down: its top looks at this cell
    EXPECT_TRUE(dirty.contains({0, 0, 0}));  // below
    std::unordered_set<ChunkKey> middle;
    // One layer higher, the cells below are at layer 4 and stay in the same chunk layer, so the
    // lower east chunk needs no rebuild.
    ChunkRefresh::AddTo(middle, {7, 3, 5});
    EXPECT_FALSE(middle.contains({1, 0, 0}));
    EXPECT_TRUE(middle.contains({1, 0, 1}));
}

}  // namespace
}  // namespace tarvik
