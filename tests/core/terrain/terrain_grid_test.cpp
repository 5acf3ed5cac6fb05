/*
 * Tests the terrain grid, a table from cell keys to cells whose iteration order is part of its
 * behaviour. Removing a cell vacates its slot, a new key takes the slot vacated last or else goes
 * to the end, and a clone closes the gaps and forgets them. Each grid also has a revision that
 * rises with every Set and Remove call, and a serial that tells it apart from other grids. A
 * random test checks the order against a simple model, and further tests cover extreme keys,
 * equality and the independence of clones.
 */
#include "core/terrain/terrain_grid.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <vector>

namespace tarvik {
namespace {

// Lists the keys in slot order as Cells() yields them, which is not the sorted order that
// SortedKeys gives.
std::vector<CellKey> KeysInOrder(const TerrainGrid& grid) {
    std::vector<CellKey> keys;
    for (const TerrainGrid::Entry& entry : grid.Cells()) {
        keys.push_back(entry.Key);
    }
    return keys;
}

const CellKey A{0, 0, 0};
const CellKey B{1, 0, 0};
const CellKey C{0, 1, 0};
const CellKey D{0, 0, 1};
const CellKey E{5, 5, 5};

TEST(TerrainGridTest, SetTryGetAndCount) {
    TerrainGrid grid;
    EXPECT_EQ(grid.Count(), 0);
    EXPECT_FALSE(grid.IsSolid(A));
    grid.Set(A, TerrainCell("soil", 30));
    grid.Set(B, TerrainCell("wood", 35, 7));
    // Replaces the soil in A, so the count stays at 2 and the text below shows rock.
    grid.Set(A, TerrainCell("rock", 60));
    EXPECT_EQ(grid.Count(), 2);
    EXPECT_TRUE(grid.IsSolid(0, 0, 0));
    EXPECT_FALSE(grid.IsSolid(0, 0, 1));
    // ASSERT ends the test here on failure, because the next line dereferences the result.
    ASSERT_TRUE(grid.TryGet(A).has_value());
    EXPECT_EQ(grid.TryGet(A)->ToString(), "rock:60");
    EXPECT_EQ(grid.TryGet(B)->ToString(), "wood:35#7");
    EXPECT_FALSE(grid.TryGet(C).has_value());
}

TEST(TerrainGridTest, EveryChangeRaisesTheRevisionAndACloneStartsAtZero) {
    TerrainGrid grid;
    grid.Set(A, TerrainCell("soil", 30));
    // Writing an equal value still counts as a change, so the revision is 2 although the content
    // is the same.
    grid.Set(A, TerrainCell("soil", 30));
    EXPECT_EQ(grid.Revision(), 2);
    // A Remove that finds nothing raises the revision too, from 2 to 3.
    EXPECT_FALSE(grid.Remove(B));
    EXPECT_EQ(grid.Revision(), 3);
    EXPECT_TRUE(grid.Remove(A));
    EXPECT_EQ(grid.Revision(), 4);
    EXPECT_EQ(grid.Clone().Revision(), 0);

    grid.SetRevision(INT_MAX);
    // One step past INT_MAX wraps to INT_MIN. A reader should therefore compare revisions for
    // equality and not for order.
    grid.Set(A, TerrainCell("soil", 30));
    EXPECT_EQ(grid.Revision(), INT_MIN);
}

TEST(TerrainGridTest, EachGridAndCloneHasItsOwnSerial) {
    TerrainGrid first;
    TerrainGrid clone = first.Clone();
    EXPECT_NE(first.Serial(), clone.Serial());
    EXPECT_NE(first.Serial(), 0u);

    // A freed grid's address may be reused at once; the serial tells the grids apart.
    const uint64_t gone = clone.Serial();
    // Assigning from a temporary replaces the serial together with the content, even though the
    // variable stays at the same address.
    clone = TerrainGrid();
    EXPECT_NE(clone.Serial(), gone);

    // A move hands the serial over and leaves the source empty under a fresh one.
    first.Set(A, TerrainCell("soil", 30));
    const uint64_t serial = first.Serial();
    TerrainGrid moved(std::move(first));
    EXPECT_EQ(moved.Serial(), serial);
    EXPECT_EQ(moved.Count(), 1);
    EXPECT_NE(first.Serial(), serial);  // NOLINT(bugprone-use-after-move): the moved-from state is defined
    EXPECT_EQ(first.Count(), 0);        // NOLINT(bugprone-use-after-move)
}

TEST(TerrainGridTest, TableOrderReusesTheLastVacatedSlotFirst) {
    TerrainGrid grid;
    grid.Set(A, TerrainCell("soil", 30));
    grid.Set(B, TerrainCell("soil", 30));
    grid.Set(C, TerrainCell("soil", 30));
    grid.Remove(B);
    // B left slot 1 vacant between A and C, and D moves into it.
    grid.Set(D, TerrainCell("soil", 30));
    EXPECT_EQ(KeysInOrder(grid), (std::vector<CellKey>{A, D, C}));

    // Two vacancies: last vacated, first reused; replacing a value keeps its slot.
    grid.Remove(A);
    grid.Remove(C);
    grid.Set(D, TerrainCell("rock", 60));
    grid.Set(E, TerrainCell("soil", 30));
    grid.Set(B, TerrainCell("soil", 30));
    EXPECT_EQ(KeysInOrder(grid), (std::vector<CellKey>{B, D, E}));
}

TEST(TerrainGridTest, CloneClosesTheGapsAndForgetsThem) {
    TerrainGrid grid;
    for (const CellKey& key : {A, B, C, D}) {
        grid.Set(key, TerrainCell("soil", 30));
    }
    grid.Remove(B);
    TerrainGrid clone = grid.Clone();
    EXPECT_EQ(KeysInOrder(clone), (std::vector<CellKey>{A, C, D}));

    // The source reuses B's slot; the clone has none to reuse and appends.
    grid.Set(E, TerrainCell("soil", 30));
    clone.Set(E, TerrainCell("soil", 30));
    EXPECT_EQ(KeysInOrder(grid), (std::vector<CellKey>{A, E, C, D}));
    EXPECT_EQ(KeysInOrder(clone), (std::vector<CellKey>{A, C, D, E}));

    // Independent afterwards.
    clone.Set(A, TerrainCell("rock", 60));
    EXPECT_EQ(grid.TryGet(A)->ToString(), "soil:30");
}

TEST(TerrainGridTest, CloneOfAMostlyEmptiedGridKeepsOrderThroughLaterChanges) {
    TerrainGrid grid;
    for (int32_t q = 0; q < 100; ++q) {
        grid.Set({q, 0, 0}, TerrainCell("soil", q));
    }
    // Keeps every fifth cell, so 20 of the 100 slots stay in use and the clone has many gaps to
    // close.
    for (int32_t q = 0; q < 100; ++q) {
        if (q % 5 != 0) {
            grid.Remove({q, 0, 0});
        }
    }
    for (int generation = 0; generation < 3; ++generation) {
        TerrainGrid clone = grid.Clone();
        // Vacate one, then insert two: the first takes the vacated place, the second goes last.
        clone.Remove({40, 0, 0});
        clone.Set({1000 + generation, 0, 0}, TerrainCell("rock", 1));
        // The slot of 40 was just taken by the 1000 key, so this key has no vacancy left and goes
        // to the end.
        clone.Set({2000 + generation, 0, 0}, TerrainCell("rock", 2));
        clone.Remove({1000 + generation, 0, 0});
        // Removing the 1000 key vacated that slot again, and 40 returns to its old place. Each
        // round thus leaves the order as it was, plus one 2000 key at the end.
        clone.Set({40, 0, 0}, TerrainCell("soil", 40));
        // The next round clones this clone, so an error in closing gaps would build up over the
        // three rounds.
        grid = std::move(clone);
    }
    std::vector<CellKey> expected;
    for (int32_t q = 0; q < 100; q += 5) {
        expected.push_back({q, 0, 0});
    }
    // 20 surviving cells and one addition from each round make 23 keys.
    expected.insert(expected.end(), {{2000, 0, 0}, {2001, 0, 0}, {2002, 0, 0}});
    EXPECT_EQ(KeysInOrder(grid), expected);
    for (const CellKey& key : expected) {
        EXPECT_TRUE(grid.IsSolid(key)) << key.ToString();
    }
    EXPECT_FALSE(grid.IsSolid(1, 0, 0));
}

TEST(TerrainGridTest, KeysAnywhereInTheIntegerRange) {
    // Extreme, negative and mixed values, to show that no coordinate is cut short or run together
    // with another when keys are stored and compared.
    const std::vector<CellKey> keys{
        {INT_MIN, INT_MIN, INT_MIN}, {INT_MAX, INT_MAX, INT_MAX}, {-1, -1, -1}, {0, 0, 0},
        {INT_MAX, INT_MIN, 0},       {1'000'000'000, -7, 3},
    };
    TerrainGrid grid;
    for (const CellKey& key : keys) {
        grid.Set(key, TerrainCell("soil", 30));
    }
    for (const CellKey& key : keys) {
        EXPECT_TRUE(grid.IsSolid(key)) << key.ToString();
    }
    // Differs from a stored key in the layer alone, so it must not be found.
    EXPECT_FALSE(grid.IsSolid(INT_MIN, INT_MIN, INT_MAX));
    EXPECT_EQ(grid.SolidLayers().Lowest, INT_MIN);
    EXPECT_EQ(grid.SolidLayers().Highest, INT_MAX);
}

TEST(TerrainGridTest, AgreesWithAReferenceModelUnderRandomChanges) {
    // A reference slot table kept as plainly as possible: slot list, vacated stack.
    struct Model {
        // An empty entry is a vacated slot. Entries are not erased when a cell is removed, so the
        // other slots keep their positions.
        std::vector<std::optional<CellKey>> slots;
        // Slot numbers with the last vacated at the back, which is the next one to be reused.
        std::vector<size_t> vacated;
        std::map<CellKey, TerrainCell> cells;
    } model;
    // A fixed seed, so that a failure can be repeated.
    std::mt19937 random(7);
    TerrainGrid grid;
    for (int step = 0; step < 20'000; ++step) {
        // Draws from 24 * 24 * 6 = 3456 keys, few enough for 20,000 steps to hit present keys
        // often and so exercise replacing and removing. The casts come before the subtraction,
        // since the random values are unsigned and would wrap instead of going below zero.
        CellKey key(static_cast<int32_t>(random() % 24) - 12, static_cast<int32_t>(random() % 24) - 12,
                    static_cast<int32_t>(random() % 6));
        if (random() % 3 == 0) {
            const bool had = model.cells.erase(key) > 0;
            if (had) {
                // A present key sits in exactly one slot, found by a plain scan because the model
                // favours simplicity over speed.
                for (size_t slot = 0; slot < model.slots.size(); ++slot) {
                    if (model.slots[slot] == key) {
                        model.slots[slot].reset();
                        model.vacated.push_back(slot);
                    }
                }
            }
            EXPECT_EQ(grid.Remove(key), had);
        } else {
            TerrainCell cell("soil", static_cast<int32_t>(random() % 100));
            // Must be asked before the value is stored below, as afterwards the key would be
            // present in every case. A key that is already there keeps its slot.
            if (!model.cells.contains(key)) {
                if (model.vacated.empty()) {
                    model.slots.push_back(key);
                } else {
                    model.slots[model.vacated.back()] = key;
                    model.vacated.pop_back();
                }
            }
            model.cells.insert_or_assign(key, cell);
            grid.Set(key, cell);
        }
        // Happens ten times, at step 0 and then every 2,000 steps up to 18,000.
        if (step % 2'000 == 0) {
            // Cloning now and then also checks that a compacted table keeps working.
            TerrainGrid clone = grid.Clone();
            // Does to the model what cloning does to the grid: closes the gaps in order. The
            // vacated list must be emptied with it, because its slot numbers no longer fit.
            model.slots.erase(std::remove(model.slots.begin(), model.slots.end(), std::nullopt), model.slots.end());
            model.vacated.clear();
            // Goes on with the clone, so that later changes run on the compacted table.
            grid = std::move(clone);
        }
    }
    std::vector<CellKey> expected;
    for (const auto& slot : model.slots) {
        if (slot) {
            expected.push_back(*slot);
        }
    }
    EXPECT_EQ(KeysInOrder(grid), expected);
    // Equal counts, together with the loop below finding each model cell, rule out extra cells in
    // the grid.
    ASSERT_EQ(grid.Count(), static_cast<int32_t>(model.cells.size()));
    for (const auto& [key, cell] : model.cells) {
        EXPECT_EQ(grid.TryGet(key), cell);
    }
    std::vector<CellKey> sorted;
    // std::map iterates in key order, so this is the order SortedKeys has to give.
    for (const auto& entry : model.cells) {
        sorted.push_back(entry.first);
    }
    EXPECT_EQ(grid.SortedKeys(), sorted);
}

TEST(TerrainGridTest, ContentEquality) {
    TerrainGrid grid;
    grid.Set(A, TerrainCell("soil", 30));
    grid.Set(B, TerrainCell("wood", 35, 7));
    TerrainGrid clone = grid.Clone();
    EXPECT_TRUE(grid.ContentEquals(&clone));
    EXPECT_FALSE(grid.ContentEquals(nullptr));

    // Differs from the original in the last value of one cell, 8 instead of 7.
    clone.Set(B, TerrainCell("wood", 35, 8));
    EXPECT_FALSE(grid.ContentEquals(&clone));

    TerrainGrid fewer = grid.Clone();
    fewer.Remove(B);
    EXPECT_FALSE(grid.ContentEquals(&fewer));
    // Asked from both sides, because a check that walks only the cells of the smaller grid would
    // find each of them in the larger one.
    EXPECT_FALSE(fewer.ContentEquals(&grid));

    // Has the same number of cells and the same values, but one of them lies under another key.
    TerrainGrid other;
    other.Set(A, TerrainCell("soil", 30));
    other.Set(C, TerrainCell("wood", 35, 7));
    EXPECT_FALSE(grid.ContentEquals(&other));
}

TEST(TerrainGridTest, AnyChangeToACloneOrItsSourceLeavesTheOtherAsItWas) {
    TerrainGrid source;
    for (int32_t q = 0; q < 40; ++q) {
        // Each cell gets the durability q + 1, so a value that ends up in the wrong place shows;
        // cell 1 must still read 2 further down.
        source.Set(CellKey(q, 0, 0), TerrainCell("soil", q + 1));
    }
    source.Remove(CellKey(3, 0, 0));  // a vacated slot the source will reuse and the clone never
    const std::vector<CellKey> sourceOrder = KeysInOrder(source);

    TerrainGrid clone = source.Clone();
    clone.Set(CellKey(1, 0, 0), TerrainCell("wood", 9));   // replace
    clone.Set(CellKey(99, 0, 0), TerrainCell("wood", 9));  // insert
    clone.Remove(CellKey(0, 0, 0));                        // remove
    // The clone has replaced, added and removed a cell by now, and none of this may show in the
    // source.
    EXPECT_EQ(KeysInOrder(source), sourceOrder);
    EXPECT_EQ(source.TryGet(CellKey(1, 0, 0)), TerrainCell("soil", 2));
    EXPECT_FALSE(source.TryGet(CellKey(99, 0, 0)).has_value());
    EXPECT_TRUE(source.IsSolid(CellKey(0, 0, 0)));

    // The second round goes the other way: the source changes and the clone has to stay as it was.
    TerrainGrid second = source.Clone();
    const std::vector<CellKey> secondOrder = KeysInOrder(second);
    source.Set(CellKey(50, 0, 0), TerrainCell("soil", 1));  // takes the vacated slot in the source only
    // Slots 0 to 2 are still occupied, so the fourth key listed is the one in the vacated slot 3.
    EXPECT_EQ(KeysInOrder(source)[3], CellKey(50, 0, 0));
    source.Remove(CellKey(2, 0, 0));
    EXPECT_EQ(KeysInOrder(second), secondOrder);
    EXPECT_TRUE(second.IsSolid(CellKey(2, 0, 0)));
    EXPECT_FALSE(second.IsSolid(CellKey(50, 0, 0)));
    // The clone was compacted when it was made and has had no removal since, so the new key goes
    // to the end.
    second.Set(CellKey(51, 0, 0), TerrainCell("soil", 1));
    EXPECT_EQ(KeysInOrder(second).back(), CellKey(51, 0, 0));
}

}  // namespace
}  // namespace tarvik
