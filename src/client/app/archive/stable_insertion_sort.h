#pragma once

#include <iterator>
#include <utility>

namespace tarvik {

/// Sorts [first, last) by `less`, keeping equal elements in their order, without allocating (unlike
/// `std::stable_sort`, which takes a buffer). Quadratic: for the short lists a screen orders on every pass.
template <class It, class Less>
void StableInsertionSort(It first, It last, Less less) {
    if (first == last) {
        return;
    }
    for (It i = std::next(first); i != last; ++i) {
        auto value = std::move(*i);
        It j = i;
        while (j != first && less(value, *std::prev(j))) {
            *j = std::move(*std::prev(j));
            --j;
        }
        *j = std::move(value);
    }
}

}  // namespace tarvik
