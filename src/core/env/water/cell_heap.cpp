/*
 * Keeps cells in a vector laid out as a binary heap, so that the lowest cell is always at the
 * front. Push lifts a new cell towards the root and Pop sinks the moved last cell back down, both
 * by the same comparison.
 */
#include "core/env/water/cell_heap.h"

#include <stdexcept>
#include <utility>

namespace tarvik {

int CellHeap::Compare(const CellKey& a, const CellKey& b) {
    if (a.Layer != b.Layer) {
        return a.Layer < b.Layer ? -1 : 1;
    }
    if (a.Q != b.Q) {
        return a.Q < b.Q ? -1 : 1;
    }
    if (a.R != b.R) {
        return a.R < b.R ? -1 : 1;
    }
    return 0;
}

void CellHeap::Push(const CellKey& key) {
    _items.push_back(key);
    size_t index = _items.size() - 1;
    while (index > 0) {
        // The parent of index 5 is 2, whose children are 5 and 6.
        size_t parent = (index - 1) / 2;
        if (Compare(_items[index], _items[parent]) >= 0) {
            break;
        }
        std::swap(_items[index], _items[parent]);
        index = parent;
    }
}

CellKey CellHeap::Pop() {
    if (_items.empty()) {
        throw std::out_of_range("CellHeap is empty");
    }
    CellKey result = _items.front();
    // With a single item this copies it onto itself; the vector is then empty and the loop below
    // ends at its first pass.
    _items.front() = _items.back();
    _items.pop_back();
    size_t index = 0;
    size_t count = _items.size();
    while (true) {
        size_t left = 2 * index + 1;
        size_t right = left + 1;
        size_t chosen = index;
        if (left < count && Compare(_items[left], _items[chosen]) < 0) {
            chosen = left;
        }
        if (right < count && Compare(_items[right], _items[chosen]) < 0) {
            chosen = right;
        }
        if (chosen == index) {
            break;
        }
        std::swap(_items[index], _items[chosen]);
        index = chosen;
    }
    return result;
}

}  // namespace tarvik
