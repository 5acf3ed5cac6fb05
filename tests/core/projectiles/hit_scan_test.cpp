/*
 * Checks how a flight segment finds what it hits, from bare prism geometry up to the chosen
 * target. The fixture tests place cells, tanks and leaves on a small island and give
 * HitScanner::FindFirst two points as one tick of flight. T is a fraction of that segment, so
 * expected values are distances divided by its length. Visited leaves stay on the ProjectileBody
 * between calls, which makes the order of scans matter. The last test classifies hand-built hits
 * by contact face.
 */
#include <gtest/gtest.h>

#include "core/projectiles/contact_faces.h"
#include "core/projectiles/foliage_snag.h"
#include "core/projectiles/hit_scanner.h"
#include "core/projectiles/prism_intersect.h"
#include "core/projectiles/projectile_body.h"
#include "core/projectiles/roller_motion.h"
#include "core/terrain/overlay_cell.h"
#include "projectile_fixture.h"

namespace tarvik {
namespace {

// Half the distance between neighbouring column centres: column (1, 0) spans X from about 86.6 to
// 259.8 at Z 0.
constexpr double Apothem = 86.60254037844386;

TEST(PrismIntersectTest, SegmentEntersFacesEdgesAndStartsInside) {
    struct Case {
        const char* Name;
        Vec3 A, B;
        bool Hit;
        double T;
    };
    // The prism of column (0, 0) from height 0 to 30.
    const Case cases[] = {
        {"starts inside", {0, 15, 0}, {500, 15, 0}, true, 0.0},
        {"through the +X face", {200, 15, 0}, {0, 15, 0}, true, (200 - Apothem) / 200},
        {"down onto the top", {0, 60, 0}, {0, 0, 0}, true, 0.5},
        {"lying on the face plane", {Apothem, 15, -30}, {Apothem, 15, 30}, true, 0.0},
        {"just outside the face plane", {Apothem + 1e-3, 15, -30}, {Apothem + 1e-3, 15, 30}, false, 0.0},
        {"passes above", {-200, 31, 0}, {200, 31, 0}, false, 0.0},
    };
    for (const Case& c : cases) {
        double t = -1;
        EXPECT_EQ(PrismIntersect::Segment(c.A, c.B, 0, 0, Apothem, 0, 30, t), c.Hit) << c.Name;
        if (c.Hit) {
            EXPECT_NEAR(t, c.T, 1e-12) << c.Name;
        }
    }
    // The boundary belongs to the prism, here on a face and the top at once; half a unit above the
    // top is outside.
    EXPECT_TRUE(PrismIntersect::Contains({Apothem, 30, 0}, 0, 0, Apothem, 0, 30));
    EXPECT_FALSE(PrismIntersect::Contains({0, 30.5, 0}, 0, 0, Apothem, 0, 30));
}

TEST(PrismIntersectTest, CandidateColumnsCoverTheSegmentAndItsNeighboursInOrder) {
    ProjectileFixture world;
    // Even without horizontal extent the segment yields the six neighbours of its column, so a
    // shot running along a shared face has both sides to test.
    std::vector<HexCoord> vertical = PrismIntersect::CandidateColumns(world.Layout(), {0, 100, 0}, {0, 50, 0});
    std::vector<HexCoord> expected{{-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}};
    EXPECT_EQ(vertical, expected);

    // Along +X across three columns: each one and its neighbours, sorted by Q then R, without repeats.
    std::vector<HexCoord> across = PrismIntersect::CandidateColumns(world.Layout(), {0, 10, 0}, {346.41, 10, 0});
    for (HexCoord column : {HexCoord(0, 0), HexCoord(1, 0), HexCoord(2, 0), HexCoord(3, -1), HexCoord(-1, 1)}) {
        EXPECT_NE(std::find(across.begin(), across.end(), column), across.end()) << column.ToString();
    }
    EXPECT_TRUE(std::is_sorted(across.begin(), across.end(),
                               [](HexCoord x, HexCoord y) { return x.Q != y.Q ? x.Q < y.Q : x.R < y.R; }));
    EXPECT_EQ(std::adjacent_find(across.begin(), across.end()), across.end());
}

class HitScanTest : public ::testing::Test {
protected:
    // Bodies point at the one fixture weapon, so calling this again with another flight kind also
    // changes bodies made earlier.
    ProjectileBody Body(FlightKind flight = FlightKind::Ballistic) {
        weapon.FlightKind = flight;
        ProjectileBody body;
        body.Weapon = &weapon;
        body.OwnerSeat = 0;
        return body;
    }

    ProjectileFixture world;
    WeaponDef weapon;
};

TEST_F(HitScanTest, TiesGoToTheFirstCellAndCellsBeatTanks) {
    world.State->Terrain.Set({0, 0, 1}, TerrainCell("soil", 30));
    world.State->Terrain.Set({1, 0, 1}, TerrainCell("soil", 30));
    // Takes seat 0, the owner's, well away from the shot, so that the next tank added is seat 1
    // and counts as a target.
    world.AddTank(3, 0, 0);
    ProjectileBody body = Body();
    // Straight down the edge shared by columns (0, 0) and (1, 0): both tops are met at once.
    ProjectileHit hit = HitScanner::FindFirst(world.Context(), body, {Apothem, 100, 0}, {Apothem, 50, 0});
    ASSERT_TRUE(hit.Found);
    EXPECT_FALSE(hit.IsTank);
    EXPECT_EQ(hit.Cell, CellKey(0, 0, 1));
    // Layer 1 spans heights 30 to 60, so falling from 100 to 50 meets the tops after 40 of 50
    // units: T = 0.8.
    EXPECT_NEAR(hit.T, 0.8, 1e-12);

    world.State->Terrain.Set({0, 0, 2}, TerrainCell("soil", 30));
    world.AddTank(1, 0, 0);
    // Column (0, 0) now rises to 90 like the top of the tank on (1, 0): the cell wins the tie.
    hit = HitScanner::FindFirst(world.Context(), body, {Apothem, 150, 0}, {Apothem, 50, 0});
    ASSERT_TRUE(hit.Found);
    EXPECT_FALSE(hit.IsTank);
    EXPECT_EQ(hit.Cell, CellKey(0, 0, 2));
    EXPECT_NEAR(hit.T, 0.6, 1e-12);
    EXPECT_NEAR(hit.Point.Y, 90, 1e-9);

    world.State->Terrain.Remove({0, 0, 2});
    // With the cell gone, the tank's top at 90 is met at T 0.6, ahead of cell (0, 0, 1), whose top
    // at 60 would come at 0.9. A tank hit reports the cell the tank stands on.
    hit = HitScanner::FindFirst(world.Context(), body, {Apothem, 150, 0}, {Apothem, 50, 0});
    ASSERT_TRUE(hit.Found);
    EXPECT_TRUE(hit.IsTank);
    EXPECT_EQ(hit.Seat, 1);
    EXPECT_EQ(hit.Cell, CellKey(1, 0, 0));
}

TEST_F(HitScanTest, OwnTankIsPassedUntilClearedAndMaskedTanksAlways) {
    world.AddTank(1, 0, 0);
    ProjectileBody body = Body();
    const Vec3 a{0, 45, 0};
    const Vec3 b{300, 45, 0};
    EXPECT_FALSE(HitScanner::FindFirst(world.Context(), body, a, b).Found);
    body.OwnerClear = true;
    ProjectileHit hit = HitScanner::FindFirst(world.Context(), body, a, b);
    ASSERT_TRUE(hit.Found);
    EXPECT_TRUE(hit.IsTank);
    EXPECT_NEAR(hit.T, Apothem / 300, 1e-12);
    // The mask outranks OwnerClear, which is still set here. It is reset before the last scan,
    // leaving Alive as the only reason for that miss.
    body.IgnoreSeatMask = ProjectileBody::SeatBit(0);
    EXPECT_FALSE(HitScanner::FindFirst(world.Context(), body, a, b).Found);
    world.State->Tanks[0].Alive = false;
    body.IgnoreSeatMask = 0;
    EXPECT_FALSE(HitScanner::FindFirst(world.Context(), body, a, b).Found);
}

TEST_F(HitScanTest, FoliageCatchesAShellInItsSecondDistinctLeafyCell) {
    EnvState& env = world.AddEnv();
    for (int32_t q : {1, 2, 4}) {
        env.Overlay.Set({q, 0, 1}, OverlayCell(OverlayKind::Foliage, 1, 0));
    }
    world.State->Terrain.Set({3, 0, 1}, TerrainCell("soil", 30));
    ProjectileBody body = Body();
    // The first tick passes one leafy cell only; it counts.
    ProjectileHit first = HitScanner::FindFirst(world.Context(), body, {0, 45, 0}, {200, 45, 0});
    EXPECT_FALSE(first.Found);
    ASSERT_TRUE(body.LeafVisited);
    EXPECT_EQ(body.LeafVisited->size(), 1u);
    // The next one enters the second leafy cell before the solid cell behind it and is caught at its entry.
    ProjectileHit second = HitScanner::FindFirst(world.Context(), body, {200, 45, 0}, {700, 45, 0});
    ASSERT_TRUE(second.Found);
    EXPECT_TRUE(second.IsSnag);
    EXPECT_EQ(second.Cell, CellKey(2, 0, 1));
    EXPECT_NEAR(second.Point.X, 3 * Apothem, 1e-9);

    // A leafy cell behind the first solid hit never counts, and a drill is never caught.
    std::vector<std::pair<double, CellKey>> leaves =
        FoliageSnag::LeafCells(world.Context(), {0, 45, 0}, {1000, 45, 0}, 1.0);
    // A limit of 1.0 covers the whole segment and solid cells do not shorten the list, so the leaf
    // behind the soil is included. Entries follow the order of flight.
    ASSERT_EQ(leaves.size(), 3u);
    EXPECT_EQ(leaves[0].second, CellKey(1, 0, 1));
    EXPECT_EQ(leaves[2].second, CellKey(4, 0, 1));
    env.Overlay.Remove({1, 0, 1});
    env.Overlay.Remove({2, 0, 1});
    ProjectileBody other = Body();
    ProjectileHit blocked = HitScanner::FindFirst(world.Context(), other, {0, 45, 0}, {900, 45, 0});
    ASSERT_TRUE(blocked.Found);
    EXPECT_FALSE(blocked.IsSnag);
    EXPECT_EQ(blocked.Cell, CellKey(3, 0, 1));
    EXPECT_TRUE(!other.LeafVisited || other.LeafVisited->empty());
    ProjectileBody drill = Body(FlightKind::Drill);
    drill.LeafVisited = std::make_unique<std::unordered_set<CellKey>>(std::unordered_set<CellKey>{{9, 9, 9}});
    EXPECT_FALSE(HitScanner::FindFirst(world.Context(), drill, {0, 45, 0}, {400, 45, 0}).IsSnag);
}

TEST_F(HitScanTest, ContactFacesTellTopBottomAndSide) {
    world.State->Terrain.Set({0, 0, 2}, TerrainCell("soil", 30));
    // X and Z stay at the column centre, so the cases differ only by cell, height and tank flag.
    auto hitAt = [](CellKey cell, double y, bool tank = false) {
        ProjectileHit hit;
        hit.Found = true;
        hit.Cell = cell;
        hit.Point = {0, y, 0};
        hit.IsTank = tank;
        return hit;
    };
    struct Case {
        const char* Name;
        ProjectileHit Hit;
        ContactFace Face;
    };
    // Layer 1 is still empty: cell (0, 0, 2) has air below its bottom at 60, and cell (0, 0, 0)
    // has an open top at 30 despite the cell higher up. The extra 1e-7 has to fall within the
    // tolerance. A tank gives Any even at a height that is Top for terrain.
    const Case cases[] = {
        {"open top", hitAt({0, 0, 2}, 90), ContactFace::Top},
        {"covered top", hitAt({0, 0, 0}, 30 + 1e-7), ContactFace::Top},
        {"bottom over air", hitAt({0, 0, 2}, 60), ContactFace::Bottom},
        {"side", hitAt({0, 0, 2}, 75), ContactFace::Side},
        {"tank", hitAt({0, 0, 2}, 90, true), ContactFace::Any},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContactFaces::Classify(world.Context(), c.Hit), c.Face) << c.Name;
    }
    // Once the cells touch, the plane between them is a side and the lower top is no longer open.
    world.State->Terrain.Set({0, 0, 1}, TerrainCell("soil", 30));
    EXPECT_EQ(ContactFaces::Classify(world.Context(), hitAt({0, 0, 2}, 60)), ContactFace::Side);
    EXPECT_FALSE(RollerMotion::IsTopContact(world.Context(), hitAt({0, 0, 0}, 30)));
}

}  // namespace
}  // namespace tarvik
