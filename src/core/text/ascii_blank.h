#pragma once

#include <string_view>

namespace tarvik {

/// The ASCII white space that numbers, codes and names read from files and the server may carry around them.
namespace AsciiBlank {

/// Space, and tab to carriage return (tab, line feed, vertical tab, form feed, carriage return).
[[nodiscard]] constexpr bool Is(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// The text without ASCII white space at either end; a view into the same text.
[[nodiscard]] constexpr std::string_view Trim(std::string_view text) {
    while (!text.empty() && Is(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && Is(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace AsciiBlank
}  // namespace tarvik
