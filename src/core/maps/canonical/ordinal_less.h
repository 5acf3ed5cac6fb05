#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/text/utf16.h"

namespace tarvik {

/// Ordinal order of UTF-16 code units, the order of every sorted name in the canonical text; an absent name sorts
/// before any other.
struct OrdinalLess {
    [[nodiscard]] bool operator()(std::string_view a, std::string_view b) const {
        return Utf16::CompareOrdinal(a, b) < 0;
    }
    [[nodiscard]] bool operator()(const std::string& a, const std::string& b) const {
        return Utf16::CompareOrdinal(a, b) < 0;
    }
    [[nodiscard]] bool operator()(const std::optional<std::string>& a, const std::optional<std::string>& b) const {
        if (!a.has_value() || !b.has_value()) {
            return !a.has_value() && b.has_value();
        }
        return Utf16::CompareOrdinal(*a, *b) < 0;
    }
};

}  // namespace tarvik
