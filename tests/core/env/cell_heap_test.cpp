/*
 * Checks that CellHeap hands cells back lowest layer first, then by Q, then by R, whatever the
 * push order. This differs from CellKey's own order, and popping an empty heap throws.
 */
#include "core/env/water/cell_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tarvik {
namespace {

TEST(CellHeapTest, PopsLayerFirstThenQThenR) {
    CellHeap heap;
    heap.Push({0, 0, 2});
    heap.Push({5, 5, 1});
    heap.Push({-3, 0, 1});
    EXPECT_EQ(heap.Pop(), CellKey(-3, 0, 1));
    EXPECT_EQ(heap.Pop(), CellKey(5, 5, 1));
    EXPECT_EQ(heap.Pop(), CellKey(0, 0, 2));
    EXPECT_EQ(heap.Count(), 0u);
    EXPECT_THROW((void)heap.Pop(), std::out_of_range);
}

TEST(CellHeapTest, DrainsAnyPushOrderSortedAndDiffersFromKeyOrder) {
    std::vector<CellKey> cells;
    for (int q = -2; q <= 2; ++q) {
        for (int r = 2; r >= -2; --r) {
            // Layer 3 is listed twice, so every column pushes a duplicate, and the heap has to
            // return both copies.
            for (int layer : {3, -1, 0, 3}) {
                cells.emplace_back(q * 7 % 5, r, layer);
            }
        }
    }
    CellHeap heap;
    for (const CellKey& cell : cells) {
        heap.Push(cell);
    }
    std::vector<CellKey> popped;
    while (heap.Count() > 0) {
        popped.push_back(heap.Pop());
    }
    std::vector<CellKey> expected = cells;
    // Cells that compare equal are identical, so the unstable sort still gives one definite
    // expected list.
    std::sort(expected.begin(), expected.end(),
              [](const CellKey& a, const CellKey& b) { return CellHeap::Compare(a, b) < 0; });
    EXPECT_EQ(popped, expected);
    // The same two cells rank oppositely under CellKey's own order.
    EXPECT_LT(CellHeap::Compare({9, 9, 0}, {0, 0, 1}), 0);
    EXPECT_GT(CellKey(9, 9, 0).CompareTo({0, 0, 1}), 0);
    EXPECT_EQ(CellHeap::Compare({1, 2, 3}, {1, 2, 3}), 0);
}

}  // namespace
}  // namespace tarvik
