/*
 * Tests the marks drawn on hex cells and the picking of move destinations. CellMarkers keeps a
 * separate mesh and renderer for each highlight kind, and Set replaces the cells of one kind
 * without touching the others. CellHighlighter holds a single mesh of coloured slabs together with
 * the options it was shown with, and Pick later intersects a ray with those same options. So Show
 * has to come before Pick, and Hide drops both the slabs and the options.
 */
#include <vector>

#include <gtest/gtest.h>

#include "client/world/overlays/cell_highlighter.h"
#include "client/world/overlays/cell_markers.h"
#include "client/world/scene/world_space.h"
#include "core/hex/hex_layout.h"
#include "host/render/cameras/view_math.h"
#include "host/render/gpu/mesh.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

// Vertices per cell of each shape. The tests multiply these to find a cell's block in the mesh, so
// they must follow the mesh builders in size and order.
constexpr int FillVertices = 7;
constexpr int OutlineVertices = 24;
constexpr int SlabVertices = 31;

class CellMarkersTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        _markers = &Scene::Create("Markers").Add<CellMarkers>();
    }

    // Dereferences the mesh, so it takes valid kinds only; for an unknown kind KindMesh returns
    // null.
    const Mesh& Of(HighlightKind kind) const { return *_markers->KindMesh(kind); }

    HexLayout _layout{100.0, 30.0};
    CellMarkers* _markers = nullptr;
};

TEST_F(CellMarkersTest, EachKindHasItsRendererAndLook) {
    // The order must match the values of HighlightKind, because the loop casts its index to the
    // kind. KindCount may not exceed these eight names.
    const char* names[] = {"MarksMove",   "MarksMoveFar", "MarksSelected", "MarksItemTarget", "MarksItemTargetSelected",
                           "MarksDanger", "MarksAlly",    "MarksInfo"};
    for (int k = 0; k < CellMarkers::KindCount; ++k) {
        SceneObject* child = _markers->Object().Find(names[k]);
        ASSERT_NE(child, nullptr) << names[k];
        EXPECT_EQ(child->Get<MeshRenderer>(), _markers->KindRenderer(static_cast<HighlightKind>(k)));
    }
    auto pulse = [&](HighlightKind kind) {
        // The result is an optional, so a kind without a pulse can be told from one with a pulse
        // of 0.
        return _markers->KindRenderer(kind)->GetPropertyBlock().GetFloat("_Pulse");
    };
    auto dash = [&](HighlightKind kind) { return _markers->KindRenderer(kind)->GetPropertyBlock().GetFloat("_Dash"); };
    EXPECT_EQ(pulse(HighlightKind::ItemTarget), 5.0f);
    EXPECT_EQ(pulse(HighlightKind::Danger), 5.0f);
    EXPECT_EQ(dash(HighlightKind::Info), 0.5f);
    EXPECT_EQ(pulse(HighlightKind::Move), std::nullopt);
    EXPECT_EQ(dash(HighlightKind::Move), std::nullopt);
}

TEST_F(CellMarkersTest, FillsAtAThirdOfTheAlphaUnderAFullOutlineExceptForDangerAndInfo) {
    const std::vector<CellKey> cells{{0, 0, 0}, {2, -1, 3}};
    _markers->Set(_layout, cells, HighlightKind::Move);
    const Mesh& move = Of(HighlightKind::Move);
    ASSERT_EQ(move.VertexCount(), 2 * (FillVertices + OutlineVertices));
    // Each cell writes its fill first, then its outline, so index 7 is the first outline vertex.
    // The outline has the full alpha of 150 and the fill a third of it, 50.
    EXPECT_EQ(move.Colors()[0], (Color32{80, 220, 255, 50}));
    EXPECT_EQ(move.Colors()[FillVertices], (Color32{80, 220, 255, 150}));
    // The lift above the top face is 0.025 plus 0.004 per kind value: 0.033 for Selected (2),
    // 0.045 for Danger (5), 0.053 for Info (7). Two kinds on one cell thus never share a plane.
    EXPECT_FLOAT_EQ(move.Vertices()[0].y, 0.3f + 0.025f);
    // The outline's outer edge lies at 0.9 hex, its inner edge 0.12 hex within.
    const glm::vec3 centre = WorldSpace::TopFace(_layout, cells[0]);
    EXPECT_NEAR(glm::distance(move.Vertices()[FillVertices + 2], centre + glm::vec3(0, 0.025f, 0)), 0.9f, 1e-5f);
    EXPECT_NEAR(glm::distance(move.Vertices()[FillVertices], centre + glm::vec3(0, 0.025f, 0)), 0.78f, 1e-5f);

    _markers->Set(_layout, cells, HighlightKind::Danger);
    const Mesh& danger = Of(HighlightKind::Danger);
    ASSERT_EQ(danger.VertexCount(), 2 * OutlineVertices);
    // Danger has no fill, so index 0 is already an outline vertex and carries the unreduced
    // colour.
    EXPECT_EQ(danger.Colors()[0], CellMarkers::Colors[5]);
    EXPECT_FLOAT_EQ(danger.Vertices()[0].y, 0.3f + 0.045f);

    _markers->Set(_layout, cells, HighlightKind::Selected);
    // The outer edge stays at 0.9 hex, and 0.9 - 0.2 leaves the inner edge at 0.7.
    EXPECT_NEAR(glm::distance(Of(HighlightKind::Selected).Vertices()[FillVertices], centre + glm::vec3(0, 0.033f, 0)),
                0.7f, 1e-5f)
        << "selected outlines are 0.2 hex wide";

    _markers->Set(_layout, cells, HighlightKind::Info);
    EXPECT_EQ(Of(HighlightKind::Info).VertexCount(), 2 * OutlineVertices);
    EXPECT_FLOAT_EQ(Of(HighlightKind::Info).Vertices()[0].y, 0.3f + 0.053f);
    EXPECT_EQ(Of(HighlightKind::Move).VertexCount(), 2 * (FillVertices + OutlineVertices)) << "kinds are separate";
}

TEST_F(CellMarkersTest, EmptyListsMissingLayoutsAndClearAllEmptyKindsAndStrangeKindsAreIgnored) {
    const std::vector<CellKey> cells{{0, 0, 0}};
    _markers->Set(_layout, cells, HighlightKind::Ally);
    // Filled now so that the call with a null layout further down has something to empty.
    _markers->Set(_layout, cells, HighlightKind::MoveFar);
    // 8 and -1 lie just outside the valid values 0 to 7; neither call may index past the per-kind
    // arrays.
    _markers->Set(_layout, cells, static_cast<HighlightKind>(8));
    _markers->Set(_layout, cells, static_cast<HighlightKind>(-1));
    _markers->Set(_layout, {}, HighlightKind::Ally);
    EXPECT_EQ(Of(HighlightKind::Ally).VertexCount(), 0);
    _markers->Set(nullptr, cells, HighlightKind::MoveFar);
    EXPECT_EQ(Of(HighlightKind::MoveFar).VertexCount(), 0);

    _markers->Set(_layout, cells, HighlightKind::ItemTarget);
    _markers->ClearAll();
    EXPECT_EQ(Of(HighlightKind::ItemTarget).VertexCount(), 0);
    EXPECT_EQ(_markers->KindMesh(static_cast<HighlightKind>(8)), nullptr);
}

class CellHighlighterTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        _highlighter = &Scene::Create("MoveHighlights").Add<CellHighlighter>();
    }

    // The path holds just the destination, which is enough here: the tests look at the destination
    // and the fuel cost.
    static MoveOption Option(CellKey destination, int fuel) {
        return {.Destination = destination, .Path = {destination}, .FuelCost = fuel};
    }

    /// A ray straight down onto the centre of a column, from high above.
    Ray Down(int q, int r) const {
        // Layer 0 serves to find x and z, which are the same for the whole column; the ray starts
        // at height 20, above every layer used.
        glm::vec3 top = WorldSpace::TopFace(_layout, {q, r, 0});
        return {.Origin = {top.x, 20.0f, top.z}, .Direction = {0.0f, -1.0f, 0.0f}};
    }

    HexLayout _layout{100.0, 30.0};
    CellHighlighter* _highlighter = nullptr;
};

TEST_F(CellHighlighterTest, SlabsAreColouredByCostAndTheSelectionWinsOverCost) {
    // A step down costs no fuel under a disaster balance: the free cell shares the first colour with the 1-fuel
    // cells, and the move legend names that colour "0-1 fuel".
    const std::vector<MoveOption> options{Option({1, 0, 0}, 1), Option({2, 0, 0}, 2), Option({0, 1, 2}, 3),
                                          Option({-1, 0, 0}, 0)};
    // Slabs are written in option order, so they start at vertices 0, 31, 62 and 93. The selected
    // cell costs 3 fuel, yet shows the selection colour.
    _highlighter->Show(_layout, options, CellKey{0, 1, 2});
    const Mesh& mesh = *_highlighter->HighlightMesh();
    EXPECT_EQ(mesh.Name, "MoveHighlights");
    ASSERT_EQ(mesh.VertexCount(), 4 * SlabVertices);
    EXPECT_EQ(mesh.Colors()[0], CellHighlighter::Cost1);
    EXPECT_EQ(mesh.Colors()[SlabVertices], CellHighlighter::Cost2);
    EXPECT_EQ(mesh.Colors()[2 * static_cast<std::size_t>(SlabVertices)], CellHighlighter::Selected);
    EXPECT_EQ(mesh.Colors()[3 * static_cast<std::size_t>(SlabVertices)], CellHighlighter::Cost1);
    float lowest = 1e9f;
    // Vertices 62 to 92 are the third slab. Its lowest point shows where the slab stands: the top
    // of layer 2 is 3 x 0.3 = 0.9.
    for (int i = 2 * SlabVertices; i < 3 * SlabVertices; ++i) {
        lowest = std::min(lowest, mesh.Vertices()[static_cast<std::size_t>(i)].y);
    }
    EXPECT_FLOAT_EQ(lowest, 0.9f + 0.02f) << "on the top face of layer 2";
    EXPECT_EQ(_highlighter->Options().size(), 4u);

    _highlighter->Hide();
    EXPECT_TRUE(_highlighter->Options().empty());
    // The reference taken before Hide is still valid, as the mesh is emptied rather than replaced.
    EXPECT_EQ(mesh.VertexCount(), 0);
}

TEST_F(CellHighlighterTest, PickReturnsTheColumnHitFirstLowestLayerFirst) {
    EXPECT_TRUE(_highlighter->Pick(Down(1, 0)).empty()) << "nothing shown";
    // Column (1, 0) is listed with layer 5 before layer 2, so the result shows sorting by layer
    // and not list order.
    const std::vector<MoveOption> options{Option({1, 0, 5}, 1), Option({3, 0, 0}, 1), Option({1, 0, 2}, 2)};
    _highlighter->Show(_layout, options, std::nullopt);

    std::vector<MoveOption> picked = _highlighter->Pick(Down(1, 0));
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0].Destination, (CellKey{1, 0, 2}));
    EXPECT_EQ(picked[1].Destination, (CellKey{1, 0, 5}));

    // A slanted ray crosses column (3, 0) at its top-face height after first crossing the high plane of (1, 0)
    // elsewhere; only a plane hit inside its own column counts, so (3, 0) is picked.
    glm::vec3 target = WorldSpace::TopFace(_layout, {3, 0, 0});
    // The ray moves 1 in x for every 4 it falls. At the 1.8 height of layer 5 it is at x 4.82, far
    // from column (1, 0), which ends at 2.598; at 0.3 it reaches the centre of (3, 0).
    glm::vec3 origin = target + glm::vec3(-1.0f, 4.0f, 0.0f);
    Ray slanted{.Origin = origin, .Direction = glm::normalize(target - origin)};
    picked = _highlighter->Pick(slanted);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].Destination, (CellKey{3, 0, 0}));

    // A ray that meets the high plane of (2, 0, 4) inside its column before it meets the low plane of (1, 0, 0)
    // inside that column: the nearer hit wins, though the other option comes first in the list.
    const std::vector<MoveOption> apart{Option({1, 0, 0}, 1), Option({2, 0, 4}, 1)};
    _highlighter->Show(_layout, apart, std::nullopt);
    const glm::vec3 down = glm::normalize(glm::vec3(-1.0f, -1.2f, 0.0f));
    // Built backwards from the wanted hit: the start lies 3 units up the ray from (3, 1.5, 0),
    // inside column (2, 0) at the top of layer 4. Falling 1.2 further to 0.3 brings it to x 2.0,
    // inside column (1, 0), about 1.56 units later.
    Ray across{.Origin = glm::vec3(3.0f, 1.5f, 0.0f) - down * 3.0f, .Direction = down};
    picked = _highlighter->Pick(across);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].Destination, (CellKey{2, 0, 4}));

    // A level ray never meets a horizontal plane, and its y direction of 0 must not be divided by.
    Ray flat{.Origin = {0.0f, 0.5f, 0.0f}, .Direction = {1.0f, 0.0f, 0.0f}};
    EXPECT_TRUE(_highlighter->Pick(flat).empty());
}

}  // namespace
}  // namespace tarvik
