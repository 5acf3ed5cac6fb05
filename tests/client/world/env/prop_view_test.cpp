/*
 * Checks how terrain cells, overlay cells and map objects turn into instanced props. Each test
 * fills the environment first, then calls Start and runs a frame, because the instance lists are
 * only gathered during a frame. Results are read back from the transform matrices, which give
 * position and width, and from the submissions queued for drawing.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>

#include "client/world/env/prop_meshes.h"
#include "client/world/env/prop_view.h"
#include "client/world/scene/world_space.h"
#include "core/terrain/map_object.h"
#include "env_fixture.h"
#include "host/render/gpu/graphics.h"

namespace tarvik {
namespace {

class PropViewTest : public test::EnvTest {
protected:
    // Adds only the table entry. The cells that belong to the object are placed separately with
    // Solid, whose last argument must equal this id, and the height counts layers: 3 from layer 3
    // covers layers 3 to 5.
    void Object(int id, std::string type, const CellKey& base, int height) {
        MapObject object;
        object.Id = id;
        object.Type = std::move(type);
        object.Base = base;
        object.Height = height;
        Env().Objects.Add(std::move(object));
    }
    PropView& Props() { return *Mirror->Props(); }
    /// Widths along x of the kind's instances (their x scale), in hex radii.
    std::vector<float> Widths(int kind) {
        std::vector<float> out;
        for (const glm::mat4& m : Props().Transforms(kind)) {
            // The length of the first column is the x scale even when the instance is turned,
            // since rotation keeps lengths.
            out.push_back(glm::length(glm::vec3(glm::column(m, 0))));
        }
        return out;
    }
    // The fourth column of an affine transform holds its translation.
    static glm::vec3 At(const glm::mat4& m) { return glm::vec3(glm::column(m, 3)); }
};

TEST_F(PropViewTest, CountersReadZeroUntilTheFirstFrame) {
    Env().Overlay.Set({0, 0, 3}, OverlayCell(OverlayKind::Foliage, 2, 0));
    Start();
    EXPECT_EQ(Props().FoliageInstances(), 0);
    Frames(1);
    EXPECT_EQ(Props().FoliageInstances(), 1);
}

TEST_F(PropViewTest, ManyCrownsDrawInBatchesOf511) {
    for (int i = 0; i < 1200; ++i) {
        // The remainder and quotient by 40 spread the crowns over 40 by 30 different cells, so no
        // Set overwrites an earlier one and 1200 remain.
        Env().Overlay.Set({i % 40, i / 40, 3}, OverlayCell(OverlayKind::Foliage, 2, 0));
    }
    Start();
    // Draws of earlier frames stay queued where nothing renders; only this frame's count.
    size_t earlier = Graphics::Submissions().size();
    Frames(1);
    EXPECT_EQ(Props().FoliageInstances(), 1200);
    EXPECT_EQ(Props().DrawCalls(PropView::Canopy), 3);
    EXPECT_EQ(Props().DrawCalls(PropView::Bush), 0);
    // The batches follow each other through the transform list: 511, 511 and the remaining 178.
    std::vector<int> sizes;
    std::span<const glm::mat4> all = Props().Transforms(PropView::Canopy);
    for (const Graphics::Submission& s : Graphics::Submissions().subspan(earlier)) {
        if (s.Geometry != PropMeshes::Canopy()) {
            continue;
        }
        ASSERT_GE(s.FirstInstance, 0);
        std::span<const glm::mat4> drawn = Graphics::SubmittedMatrices().subspan(static_cast<size_t>(s.FirstInstance),
                                                                                 static_cast<size_t>(s.InstanceCount));
        // Counting the batches seen so far gives the expected start of this one: the third begins
        // at 1022 and its last matrix is 1022 + 178 - 1 = 1199, the end of the list.
        size_t start = static_cast<size_t>(511) * sizes.size();
        EXPECT_EQ(drawn.front(), all[start]);
        EXPECT_EQ(drawn.back(), all[start + drawn.size() - 1]);
        sizes.push_back(s.InstanceCount);
    }
    EXPECT_EQ(sizes, (std::vector<int>{511, 511, 178}));
}

TEST_F(PropViewTest, ATreeTapersUpItsTrunkAndCarriesOneBranchCluster) {
    Ground(1);
    for (int layer = 3; layer <= 5; ++layer) {
        Solid({0, 0, layer}, "wood", 1);
    }
    Object(1, "tree.l", {0, 0, 3}, 3);
    Env().Overlay.Set({0, 0, 6}, OverlayCell(OverlayKind::Foliage, 3, 1));
    Env().Overlay.Set({1, 0, 6}, OverlayCell(OverlayKind::Foliage, 3, 1));
    Start();
    Frames(1);
    ASSERT_EQ(Props().TrunkInstances(), 3);
    std::vector<float> widths = Widths(PropView::Trunk);
    // Instance order isn't part of the check, so the widths are sorted and the widest comes last.
    // Each step up the trunk keeps 92 % of the width below: 0.4, then 0.368, then 0.33856.
    std::sort(widths.begin(), widths.end());
    EXPECT_NEAR(widths[2], 0.4f, 1e-5f);
    EXPECT_NEAR(widths[1], 0.368f, 1e-5f);
    EXPECT_NEAR(widths[0], 0.33856f, 1e-5f);
    ASSERT_EQ(Props().BranchInstances(), 1);
    HexLayout layout = Layout();
    float h = WorldSpace::LayerHeight(layout);
    // The cluster hangs on the top trunk cell, layer 5, whose floor is at 5 h, and sits 0.78 of a
    // layer above that floor.
    EXPECT_NEAR(At(Props().Transforms(PropView::Branches)[0]).y, 5 * h + 0.78f * h, 1e-4f);

    // Crowns of a tree are pulled toward its column and lifted.
    ASSERT_EQ(Props().FoliageInstances(), 2);
    glm::vec3 side = WorldSpace::CellCenter(layout, {1, 0, 6});
    glm::vec3 pulled{};
    for (const glm::mat4& m : Props().Transforms(PropView::Canopy)) {
        // Picks the crown from the neighbouring cell; the one in the tree's own column stays near
        // x = 0. If neither qualified, the zero vector would fail the checks below.
        if (At(m).x > 0.1f) {
            pulled = At(m);
        }
    }
    // The trunk stands at x = 0, so keeping 72 % of the cell's x moves the crown 28 % of the way
    // in.
    EXPECT_NEAR(pulled.x, side.x * 0.72f, 1e-4f);
    EXPECT_NEAR(pulled.y, side.y + std::max(0.35f * h, 0.4f * WorldSpace::HexRadius(layout)), 1e-4f);
}

TEST_F(PropViewTest, ObjectCellsDrawByTheirObjectOrElseTheirMaterial) {
    Ground(2);
    Solid({0, 0, 3}, "metal", 2);
    Solid({0, 0, 4}, "metal", 2);
    Object(2, "rod", {0, 0, 3}, 2);
    Solid({1, 0, 3}, "metal", 9);  // object 9 is gone from the table
    Solid({-1, 0, 3}, "rock", 3);
    Object(3, "boulder", {-1, 0, 3}, 1);
    Solid({0, 1, 3}, "wood", 8);  // a lone trunk without its object
    Start();
    Frames(1);
    // Two rods come from the cells of object 2 and the third from the metal cell whose object is
    // missing. Tips go only on top: one for the two-cell rod and one for the lone cell.
    EXPECT_EQ(Props().Count(PropView::Rod), 3);
    EXPECT_EQ(Props().Count(PropView::RodTip), 2);
    EXPECT_EQ(Props().Count(PropView::Boulder), 1);
    EXPECT_EQ(Props().TrunkInstances(), 1);
    EXPECT_EQ(Props().BranchInstances(), 0);
    EXPECT_NEAR(Widths(PropView::Trunk)[0], 0.25f, 1e-5f);
    float h = WorldSpace::LayerHeight(Layout());
    float highest = 0.0f;
    for (const glm::mat4& m : Props().Transforms(PropView::RodTip)) {
        highest = std::max(highest, At(m).y);
    }
    // Layer 4 spans 4 h to 5 h, so the tip rests on the top face of the upper cell.
    EXPECT_NEAR(highest, 5 * h, 1e-4f) << "the two-cell rod's tip sits on its upper cell";
}

TEST_F(PropViewTest, BurningAwayALeafDropsACrownOnTheNextFrame) {
    Env().Overlay.Set({0, 0, 3}, OverlayCell(OverlayKind::Foliage, 2, 0));
    Env().Overlay.Set({1, 0, 3}, OverlayCell(OverlayKind::Foliage, 2, 0));
    Env().Overlay.Set({2, 0, 3}, OverlayCell(OverlayKind::Bush, 2, 0));
    Start();
    Frames(1);
    EXPECT_EQ(Props().FoliageInstances(), 2);
    EXPECT_EQ(Props().Count(PropView::Bush), 1);
    Mirror->RemoveOverlay({1, 0, 3});
    // Removing the overlay leaves the gathered list alone, so the old count stands until the next
    // frame.
    EXPECT_EQ(Props().FoliageInstances(), 2);
    Frames(1);
    EXPECT_EQ(Props().FoliageInstances(), 1);
}

TEST_F(PropViewTest, TrunkRadiusFollowsTheTreeSize) {
    Object(1, "tree.l", {0, 0, 0}, 1);
    Object(2, "tree.m", {1, 0, 0}, 1);
    Object(3, "tree.s", {2, 0, 0}, 1);
    Start();
    EXPECT_FLOAT_EQ(Props().TrunkRadius(1), 0.4f);
    EXPECT_FLOAT_EQ(Props().TrunkRadius(2), 0.32f);
    EXPECT_FLOAT_EQ(Props().TrunkRadius(3), 0.25f);
    // An id that isn't in the table gets the same radius as the smallest tree instead of failing.
    EXPECT_FLOAT_EQ(Props().TrunkRadius(77), 0.25f);
}

}  // namespace
}  // namespace tarvik
