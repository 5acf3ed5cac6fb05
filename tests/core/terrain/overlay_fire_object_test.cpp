/*
 * Tests the sparse overlay and fire grids and the table of map objects that stand on the terrain.
 * The grids map a cell key to a small value, and their clones must keep the content while taking a
 * serial of their own. The overlay grid also keeps running counts of water and stream cells, which
 * can be set apart from the cells. The object table hands out pointers that must stay valid while
 * it grows, and its clone must hold separate objects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/contracts/errors.h"
#include "core/terrain/fire_grid.h"
#include "core/terrain/object_table.h"
#include "core/terrain/overlay_grid.h"

namespace tarvik {
namespace {

TEST(OverlayGridTest, CountersFollowTheKindOfEachCell) {
    OverlayGrid grid;
    const CellKey key(1, 2, 3);
    grid.Set(key, {OverlayKind::Stream, 12, 0});
    EXPECT_EQ(grid.StreamCount(), 1);
    // Replacing a cell moves the counters from the old kind to the new one: stream drops from 1 to
    // 0 and water rises to 1. Setting water over water below leaves the count at 1.
    grid.Set(key, OverlayCell::WaterUnit());
    EXPECT_EQ(grid.StreamCount(), 0);
    EXPECT_EQ(grid.WaterCount(), 1);
    grid.Set(key, OverlayCell::WaterUnit());
    EXPECT_EQ(grid.WaterCount(), 1);
    // Removing a key that holds nothing returns false and must not lower a counter.
    EXPECT_FALSE(grid.Remove({9, 9, 9}));
    EXPECT_EQ(grid.WaterCount(), 1);
    grid.Set({0, 0, 0}, {OverlayKind::Foliage, 3, 7});
    EXPECT_EQ(grid.Count(), 2);
    EXPECT_TRUE(grid.IsLeafy({0, 0, 0}));
    EXPECT_TRUE(grid.IsWater(key));
    EXPECT_EQ(grid.KindAt({5, 5, 5}), OverlayKind::None);

    grid.Tally(OverlayKind::Bush, 5);
    // No stream cell is left in the grid, so the 4 comes from Tally alone. The clone also reports
    // 4, which shows that it copies the counters instead of recounting the cells.
    grid.Tally(OverlayKind::Stream, 4);
    EXPECT_EQ(grid.StreamCount(), 4);
    OverlayGrid clone = grid.Clone();
    EXPECT_EQ(clone.WaterCount(), 1);
    EXPECT_EQ(clone.StreamCount(), 4);
    EXPECT_NE(clone.Serial(), grid.Serial());
    EXPECT_TRUE(clone.ContentEquals(&grid));

    EXPECT_TRUE(grid.Remove(key));
    EXPECT_EQ(grid.WaterCount(), 0);
    EXPECT_FALSE(clone.ContentEquals(&grid));
    EXPECT_FALSE(grid.ContentEquals(nullptr));
}

TEST(OverlayGridTest, ContentEqualityIgnoresTheCounters) {
    OverlayGrid a;
    a.Set({0, 0, 0}, OverlayCell::WaterUnit());
    OverlayGrid b = a.Clone();
    // The count of 40 no longer matches the single water cell, yet both grids stay equal because
    // equality looks at the cells. One changed hit point value is enough to break it.
    b.SetWaterCount(40);
    EXPECT_TRUE(a.ContentEquals(&b));
    b.Set({0, 0, 0}, OverlayCell::WaterUnit().WithHp(1));
    EXPECT_FALSE(a.ContentEquals(&b));
}

TEST(OverlayGridTest, TableOrderAndCloneFollowTheTerrainRules) {
    OverlayGrid grid;
    const CellKey a(0, 0, 0), b(1, 0, 0), c(2, 0, 0), d(3, 0, 0);
    for (const CellKey& key : {a, b, c}) {
        grid.Set(key, OverlayCell::WaterUnit());
    }
    // Leaves the middle slot vacant. In the source, d moves into that slot and gives a, d, c. The
    // clone was made without the gap, so there d goes to the end.
    grid.Remove(b);
    OverlayGrid clone = grid.Clone();
    grid.Set(d, OverlayCell::WaterUnit());
    clone.Set(d, OverlayCell::WaterUnit());
    std::vector<CellKey> inGrid, inClone;
    for (const auto& entry : grid.Cells()) {
        inGrid.push_back(entry.Key);
    }
    for (const auto& entry : clone.Cells()) {
        inClone.push_back(entry.Key);
    }
    EXPECT_EQ(inGrid, (std::vector<CellKey>{a, d, c}));
    EXPECT_EQ(inClone, (std::vector<CellKey>{a, c, d}));
    EXPECT_EQ(grid.SortedKeys(), (std::vector<CellKey>{a, c, d}));
}

TEST(OverlayKindsTest, NamesAndText) {
    EXPECT_EQ(OverlayKinds::Parse("water"), OverlayKind::Water);
    EXPECT_EQ(OverlayKinds::Parse("stream"), OverlayKind::Stream);
    // Parsing is case sensitive, and unknown or absent text gives None instead of an error.
    EXPECT_EQ(OverlayKinds::Parse("Water"), OverlayKind::None);
    EXPECT_EQ(OverlayKinds::Parse(std::nullopt), OverlayKind::None);
    EXPECT_EQ(OverlayKinds::Name(OverlayKind::Bush), "bush");
    EXPECT_FALSE(OverlayKinds::Name(OverlayKind::None).has_value());
    EXPECT_FALSE(OverlayKinds::Name(static_cast<OverlayKind>(9)).has_value());
    EXPECT_TRUE(OverlayKinds::IsLeafy(OverlayKind::Foliage));
    EXPECT_FALSE(OverlayKinds::IsLeafy(OverlayKind::Stream));
    // None has no name, so its text begins with the colon. The part after "#" is left out when
    // that value is 0.
    EXPECT_EQ(OverlayCell(OverlayKind::None, 5, 0).ToString(), ":5");
    EXPECT_EQ(OverlayCell(OverlayKind::Foliage, 3, 7).ToString(), "foliage:3#7");
}

TEST(FireGridTest, CellsTextAndClone) {
    // A fire kind outside the enum reads as "material", unlike an overlay kind, for which Name
    // returns no value.
    EXPECT_EQ(FireCell::KindName(static_cast<FireKind>(7)), "material");
    EXPECT_EQ(FireCell(2, FireKind::Surface, 1).ToString(), "surface:2:1");
    EXPECT_EQ(FireCell(2, FireKind::Material, -1).WithBurnLeft(0).ToString(), "material:0:-1");

    FireGrid grid;
    grid.Set({0, 0, 1}, {3, FireKind::Material, 0});
    grid.Set({0, 0, 0}, {1, FireKind::Surface, 1});
    // Setting the same key again replaces the fire, so the count stays at 2 and the burn time left
    // is 2.
    grid.Set({0, 0, 1}, {2, FireKind::Material, 0});
    EXPECT_EQ(grid.Count(), 2);
    EXPECT_TRUE(grid.Contains({0, 0, 0}));
    EXPECT_EQ(grid.TryGet({0, 0, 1})->BurnLeft, 2);
    // The keys come back sorted although the higher layer was set first.
    EXPECT_EQ(grid.SortedKeys(), (std::vector<CellKey>{{0, 0, 0}, {0, 0, 1}}));
    FireGrid clone = grid.Clone();
    EXPECT_TRUE(grid.Remove({0, 0, 0}));
    EXPECT_FALSE(grid.Remove({0, 0, 0}));
    EXPECT_EQ(clone.Count(), 2);
    EXPECT_NE(clone.Serial(), grid.Serial());
}

// Makes a standing object that differs between calls in its id alone. The state keeps its default,
// which the tests read as ok.
MapObject Tree(int32_t id) {
    MapObject object;
    object.Id = id;
    object.Type = "tree.m";
    object.Base = {1, 2, 4};
    object.Height = 3;
    return object;
}

TEST(ObjectTableTest, KeepsIdOrderAndStableObjects) {
    ObjectTable table;
    EXPECT_EQ(table.MaxId(), 0);
    EXPECT_EQ(table.Get(5), nullptr);
    // Held across two more additions, one of which sorts before it. Storage that moves its objects
    // when it grows or reorders would leave this pointer dangling.
    MapObject* five = &table.Add(Tree(5));
    table.Add(Tree(2));
    // An object handed out before later additions is the one still in the table.
    MapObject* nine = &table.Add(Tree(9));
    EXPECT_EQ(table.Get(5), five);
    EXPECT_EQ(table.Get(9), nine);
    std::vector<int32_t> ids;
    for (const MapObject* object : table.All()) {
        ids.push_back(object->Id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 5, 9}));
    EXPECT_EQ(table.MaxId(), 9);
    EXPECT_EQ(five->ToString(), "5 tree.m (1,2,4) 3 ok");
    EXPECT_TRUE(five->IsOk());

    // A repeated id is refused with an error and leaves the table as it was, still with three
    // objects.
    try {
        table.Add(Tree(5));
        FAIL();
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "Duplicate object id 5");
    }
    EXPECT_EQ(table.Count(), 3);
}

TEST(ObjectTableTest, AClonedTableSharesNoObject) {
    ObjectTable table;
    table.Add(Tree(1));
    ObjectTable clone = table.Clone();
    // Writes through the pointer from the clone. If the clone had copied pointers instead of
    // objects, the tree in the source would be felled and moved too.
    clone.Get(1)->State = ObjectStates::Felled;
    clone.Get(1)->Base = {0, 0, 0};
    EXPECT_TRUE(table.Get(1)->IsOk());
    EXPECT_EQ(table.Get(1)->Base, CellKey(1, 2, 4));
    EXPECT_FALSE(clone.Get(1)->IsOk());
}

}  // namespace
}  // namespace tarvik
