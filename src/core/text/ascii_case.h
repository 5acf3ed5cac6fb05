#pragma once

#include <cstddef>
#include <string_view>

namespace tarvik {

/// Case-blind comparison of texts that are ASCII by contract (hashes, URL schemes and hosts, switches): only A to Z
/// fold, every other byte compares as it stands, whatever the locale.
namespace AsciiCase {

[[nodiscard]] constexpr char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] constexpr bool Equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

[[nodiscard]] constexpr bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Equal(text.substr(0, prefix.size()), prefix);
}

/// The value of a hexadecimal digit of either case, or -1.
[[nodiscard]] constexpr int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace AsciiCase
}  // namespace tarvik
