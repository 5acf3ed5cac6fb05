/*
 * Checks the solver that finds how far back a camera must stand for a set of points to fit a
 * screen rectangle, and the code that turns a terrain grid into such points. Solve keeps the
 * points it worked on in shared static state, and Fits, Overlaps, BuildHull, HullIndex and Cross
 * read that state, so they only make sense after a Solve and describe the latest one. Distances
 * are checked against closed-form cases, outlines against hand-computed hex positions.
 */
#include "client/world/camera/camera_fit.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/camera/camera_framing.h"
#include "client/world/camera/camera_rig.h"
#include "core/hex/hex_layout.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik {
namespace {

// The tangent of half the vertical field of view; the horizontal one is this times the aspect.
constexpr float TanV = 0.36397023f;  // tan 20 degrees: a 40 degree field of view
constexpr float Aspect = 16.0f / 9.0f;
// An NdcRect is its lower corner plus its size, so this one spans -1 to 1 on both axes.
const NdcRect Whole{-1.0f, -1.0f, 2.0f, 2.0f};

/// A square of side 2 x half around a centre, flat at height 0.
std::vector<glm::vec3> Square(glm::vec3 centre, float half) {
    return {centre + glm::vec3(-half, 0, -half), centre + glm::vec3(half, 0, -half), centre + glm::vec3(half, 0, half),
            centre + glm::vec3(-half, 0, half)};
}

TEST(CameraFit, ReturnsTheLimitsWhenTheyDecide) {
    glm::quat rot = CameraRig::Orientation(38.0f, 20.0f);
    // Starts at 9 so that the zero expected after the empty solve must have been written by Solve.
    glm::vec2 offset(9.0f);
    std::vector<glm::vec3> tiny = Square({0, 0, 0}, 0.1f);
    EXPECT_EQ(CameraFit::Solve(tiny, {0, 0, 0}, rot, TanV, Aspect, Whole, 0.92f, 0, true, 2.0f, 50.0f, offset), 2.0f);
    std::vector<glm::vec3> huge = Square({0, 0, 0}, 100.0f);
    // The upper limit wins even though the points do not fit at 50, so a returned distance is no
    // proof of a fit.
    EXPECT_EQ(CameraFit::Solve(huge, {0, 0, 0}, rot, TanV, Aspect, Whole, 0.92f, 0, true, 2.0f, 50.0f, offset), 50.0f);
    EXPECT_EQ(CameraFit::Solve({}, {0, 0, 0}, rot, TanV, Aspect, Whole, 0.92f, 0, true, 2.0f, 50.0f, offset), 2.0f);
    EXPECT_EQ(offset, glm::vec2(0.0f));
    EXPECT_FALSE(CameraFit::Overlaps(10.0f, {0, 0}, TanV, Aspect, 0, Whole)) << "no points from the last solve";
}

TEST(CameraFit, TheFoundDistanceJustFitsTheFillBox) {
    glm::quat rot = CameraRig::Orientation(38.0f, 20.0f);
    std::vector<glm::vec3> points = Square({0, 0, 0}, 5.0f);
    glm::vec2 offset(0.0f);
    float d = CameraFit::Solve(points, {0, 0, 0}, rot, TanV, Aspect, Whole, 0.9f, 0, false, 1.0f, 200.0f, offset);
    CameraFit::View view(TanV, TanV * Aspect, Whole, 0.9f, 0);
    glm::vec2 unused(0.0f);
    // Asks about the 4 points stored by Solve, with the same fill of 0.9. They fit at d but not
    // one percent nearer, so d is the smallest fitting distance to within that percent.
    EXPECT_TRUE(CameraFit::Fits(4, d, view, false, unused));
    EXPECT_FALSE(CameraFit::Fits(4, d * 0.99f, view, false, unused));
}

TEST(CameraFit, CentringMovesTheCameraSidewaysInsteadOfBack) {
    // An island off to the right of the pivot: centred, it needs only its own extent.
    glm::quat rot = CameraRig::Orientation(38.0f, 0.0f);
    std::vector<glm::vec3> points = Square({12.0f, 0, 0}, 3.0f);
    glm::vec2 centred(0.0f);
    glm::vec2 plain(0.0f);
    float near = CameraFit::Solve(points, {0, 0, 0}, rot, TanV, Aspect, Whole, 0.92f, 0, true, 1.0f, 300.0f, centred);
    // Without centring, the camera must back off until x = 12 + 3 = 15 fits in the right half of
    // the view. With centring only the 3 units on either side matter, as for the same square at
    // the origin below.
    float far = CameraFit::Solve(points, {0, 0, 0}, rot, TanV, Aspect, Whole, 0.92f, 0, false, 1.0f, 300.0f, plain);
    EXPECT_LT(near * 1.5f, far);
    EXPECT_GT(centred.x, 10.0f) << "the offset points along the rotation's right, towards the island";
    EXPECT_EQ(plain, glm::vec2(0.0f));
    glm::vec2 same(0.0f);
    std::vector<glm::vec3> home = Square({0, 0, 0}, 3.0f);
    float atHome = CameraFit::Solve(home, {0, 0, 0}, rot, TanV, Aspect, Whole, 0.92f, 0, true, 1.0f, 300.0f, same);
    EXPECT_NEAR(near, atHome, 0.05f * atHome);
}

TEST(CameraFit, OverlapFollowsTheHullNotTheBoundingBox) {
    // A diamond seen from straight above: its bounding box covers the screen corners, the diamond does not.
    glm::quat down = CameraRig::Orientation(90.0f, 0.0f);
    // The last two points lie inside the diamond and must not become corners of the hull.
    std::vector<glm::vec3> diamond{{5, 0, 0}, {0, 0, 5}, {-5, 0, 0}, {0, 0, -5}, {1, 0, 1}, {-1, 0, 0.5f}};
    glm::vec2 offset(0.0f);
    // Seen from above with a half-angle tangent of 0.5, tips 5 units out touch the screen edge at
    // a distance of about 10, since 5 / (10 x 0.5) = 1. The hull is then |x| + |y| <= 1: the panel
    // at (0.7, 0.7) starts at a sum of 1.4 and is clear, while the one at (0.3, -0.2) reaches well
    // inside.
    float d = CameraFit::Solve(diamond, {0, 0, 0}, down, 0.5f, 1.0f, Whole, 1.0f, 0, false, 1.0f, 100.0f, offset);
    struct Case {
        NdcRect Panel;
        bool Overlaps;
    };
    const Case cases[] = {
        {{-0.1f, -0.1f, 0.2f, 0.2f}, true},     // inside the hull
        {{0.7f, 0.7f, 0.3f, 0.3f}, false},      // a corner beyond an edge, inside the bounding box
        {{-1.0f, -1.0f, 0.25f, 0.25f}, false},  // the opposite corner
        {{0.3f, -0.2f, 0.5f, 0.4f}, true},      // across the right tip
        {{1.2f, 0.0f, 0.3f, 0.3f}, false},      // beside the bounding box
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CameraFit::Overlaps(d, offset, 0.5f, 1.0f, 0, c.Panel), c.Overlaps)
            << c.Panel.XMin << "," << c.Panel.YMin;
    }
    // A negative distance puts the camera below the points. They cannot be projected, so the
    // cautious answer is an overlap, even for a panel far off the screen.
    EXPECT_TRUE(CameraFit::Overlaps(-10.0f, offset, 0.5f, 1.0f, 0, {5, 5, 0.1f, 0.1f}))
        << "a point behind the camera counts as an overlap";
}

TEST(CameraFit, HullIsConvexAndCounterClockwise) {
    glm::quat down = CameraRig::Orientation(90.0f, 0.0f);
    std::vector<glm::vec3> points;
    for (int i = 0; i < 40; ++i) {
        float a = static_cast<float>(i) * 2.399963f;
        // Radii cycle from 1 to 7 over scattered headings, so the hull has interior points to
        // drop.
        float r = 1.0f + static_cast<float>(i % 7);
        points.emplace_back(r * std::cos(a), 0.0f, r * std::sin(a));
    }
    glm::vec2 offset(0.0f);
    float d = CameraFit::Solve(points, {0, 0, 0}, down, 0.5f, 1.0f, Whole, 1.0f, 0, false, 1.0f, 100.0f, offset);
    // Keeps the order Solve, Overlaps, BuildHull; the tiny panel sits in the middle of the hull.
    ASSERT_TRUE(CameraFit::Overlaps(d, offset, 0.5f, 1.0f, 0, {-0.01f, -0.01f, 0.02f, 0.02f}));
    int hull = CameraFit::BuildHull(CameraFit::Count());
    ASSERT_GE(hull, 3);
    for (int j = 0; j < hull; ++j) {
        int a = CameraFit::HullIndex(j);
        int b = CameraFit::HullIndex((j + 1) % hull);
        for (int k = 0; k < hull; ++k) {
            if (k != j && k != (j + 1) % hull) {
                // A positive cross product puts the corner to the left of the edge from a to b,
                // which makes the hull both convex and counter-clockwise. Being strict, it also
                // rejects repeated and collinear corners. The edge's own two ends are skipped, as
                // they would give 0.
                EXPECT_GT(CameraFit::Cross(a, b, CameraFit::HullIndex(k)), 0.0f) << "edge " << j << " vertex " << k;
            }
        }
    }
}

TEST(CameraFraming, ASingleColumnGivesItsRimTopAndBottom) {
    TerrainGrid grid;
    grid.Set({2, -1, 0}, TerrainCell("soil", 3, 0));
    grid.Set({2, -1, 1}, TerrainCell("turf", 3, 0));
    HexLayout layout(100.0, 30.0);
    // The stale point shows that the output list is replaced and not appended to.
    std::vector<glm::vec3> points{{1, 1, 1}};
    CameraFraming::IslandPoints(&grid, &layout, points);
    // A top and a bottom point for each of 16 headings, then the highest and the lowest point of
    // the island: 16 x 2 + 2 = 34.
    ASSERT_EQ(points.size(), 34u);
    glm::vec3 centre = CameraFraming::ColumnXZ(layout, CameraFraming::Key(2, -1));
    // For axial (q, r) and a hex radius of 1, x is sqrt 3 x (q + r / 2) and z is 1.5 x r; (2, -1)
    // gives 1.5 x sqrt 3 and -1.5.
    EXPECT_NEAR(centre.x, 1.7320508f * 1.5f, 1e-5f);
    EXPECT_NEAR(centre.z, -1.5f, 1e-5f);
    for (std::size_t h = 0; h < 16; ++h) {
        glm::vec3 top = points[2 * h];
        glm::vec3 bottom = points[2 * h + 1];
        EXPECT_NEAR(glm::length(glm::vec2(top.x - centre.x, top.z - centre.z)), 1.0f, 1e-5f);
        // Levels are 0.3 high, so level 1 ends at 2 x 0.3 = 0.6, and the outline stands 0.8 above
        // that. The bottom is the underside of level 0.
        EXPECT_NEAR(top.y, 0.6f + 0.8f, 1e-5f);
        EXPECT_NEAR(bottom.y, 0.0f, 1e-6f);
    }
    EXPECT_EQ(points[32], glm::vec3(centre.x, CameraFraming::Top(layout, 1), centre.z));
    EXPECT_EQ(points[33], glm::vec3(centre.x, 0.0f, centre.z));

    TerrainGrid empty;
    CameraFraming::IslandPoints(&empty, &layout, points);
    EXPECT_TRUE(points.empty());
    points.emplace_back(1, 1, 1);
    CameraFraming::IslandPoints(&grid, nullptr, points);
    EXPECT_TRUE(points.empty());
}

TEST(CameraFraming, OutlineTakesTheOutermostColumnPerHeading) {
    TerrainGrid grid;
    for (int q = -3; q <= 3; ++q) {
        grid.Set({q, 0, 0}, TerrainCell("rock", 3, 0));
    }
    // The highest and the lowest cell sit in inner columns that the two ends of the row hide from
    // headings 0 and 8. The last two points must report them: level 5 over q = 0 and level -2, at
    // -2 x 0.3 = -0.6, under q = 1.
    grid.Set({0, 0, 5}, TerrainCell("rock", 3, 0));
    grid.Set({1, 0, -2}, TerrainCell("rock", 3, 0));
    HexLayout layout(100.0, 30.0);
    std::vector<glm::vec3> points;
    CameraFraming::IslandPoints(&grid, &layout, points);
    ASSERT_EQ(points.size(), 34u);
    float apothemTwice = 1.7320508f;
    EXPECT_NEAR(points[0].x, 3.0f * apothemTwice + 1.0f, 1e-4f) << "heading 0 leans on the +X end";
    EXPECT_NEAR(points[16].x, -3.0f * apothemTwice - 1.0f, 1e-4f) << "heading 8 on the -X end";
    EXPECT_NEAR(points[32].y, CameraFraming::Top(layout, 5), 1e-6f);
    EXPECT_NEAR(points[32].x, 0.0f, 1e-6f);
    EXPECT_NEAR(points[33].y, -0.6f, 1e-6f);
    EXPECT_NEAR(points[33].x, apothemTwice, 1e-5f);
}

TEST(CameraFraming, DiscAndKeys) {
    std::vector<glm::vec3> disc;
    CameraFraming::Disc({1, 2, 3}, 4.0f, disc);
    ASSERT_EQ(disc.size(), 32u);
    EXPECT_NEAR(disc[0].x, 5.0f, 1e-6f);
    EXPECT_EQ(disc[0].y, 3.0f);
    EXPECT_EQ(disc[1].y, 1.0f);
    // Index 8 is the top point of heading 4, a quarter turn from +X, so it lies on +Z at 3 + 4 =
    // 7.
    EXPECT_NEAR(disc[8].z, 7.0f, 1e-5f);
    EXPECT_EQ(CameraFraming::Key(-1, -1), static_cast<std::int64_t>(0xffffffffffffffffull));
    // The key holds q in the upper 32 bits and r in the lower 32. A negative r must be cut to 32
    // bits first; sign-extended, it would overwrite q, and this key would come out like the one
    // for (-1, -1).
    EXPECT_EQ(CameraFraming::Key(1, -1), static_cast<std::int64_t>(0x00000001ffffffffull));
    glm::vec3 p = CameraFraming::ColumnXZ(HexLayout(100.0, 30.0), CameraFraming::Key(-2, 3));
    EXPECT_NEAR(p.x, -0.5f * 1.7320508f, 1e-5f);
    EXPECT_NEAR(p.z, 4.5f, 1e-5f);
    EXPECT_NEAR(CameraFraming::HexSpacing(HexLayout(100.0, 30.0)), 1.7320508f, 1e-6f);
}

}  // namespace
}  // namespace tarvik
