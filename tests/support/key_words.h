#pragma once

#include <array>
#include <string_view>

namespace tarvik::test {

/// Whether a text speaks of keys or of a mouse, as a text shown on a touch screen must not: it names a function key,
/// a modifier or the L key, or asks for a press of a key or a click, in English or Korean.
inline bool SpeaksOfKeys(std::string_view text) {
    constexpr std::array<std::string_view, 12> Words{"F7",    "F8",    "F9",    "F10",   "Shift", "Alt+",
                                                     "press", "Press", "Click", "click", " L ",   "L 키"};
    for (std::string_view word : Words) {
        if (text.find(word) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace tarvik::test
