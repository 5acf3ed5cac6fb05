/*
 * Checks turn timer values against the fixed lists and steps through a list in either direction.
 */
#include "core/rules/turn_time_options.h"

#include <algorithm>
#include <cstdint>

namespace tarvik {

bool TurnTimeOptions::IsValidOnline(int seconds) {
    return std::find(Online.begin(), Online.end(), seconds) != Online.end();
}

bool TurnTimeOptions::IsValidLocal(int seconds) {
    return std::find(Local.begin(), Local.end(), seconds) != Local.end();
}

int TurnTimeOptions::Cycle(std::span<const int> options, int current, int dir) {
    auto found = std::find(options.begin(), options.end(), current);
    if (found == options.end()) {
        return Default;
    }
    auto n = static_cast<int64_t>(options.size());
    int64_t i = (found - options.begin()) + (dir >= 0 ? 1 : -1);
    // Adding n handles an index of -1: in Online, stepping back from 15 gives (-1 + 6) % 6 = 5,
    // which is 90.
    return options[static_cast<size_t>(((i % n) + n) % n)];
}

}  // namespace tarvik
