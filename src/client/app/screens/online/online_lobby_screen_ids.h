#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/text/text_case.h"

namespace tarvik {

/// Server ids (map versions, users) as the lobby and room screens compare them, frame after frame.
namespace LobbyIds {

/// Both ids are present and equal ignoring case. Ids are ASCII in practice, which compares without allocating.
[[nodiscard]] inline bool Same(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a.has_value() || !b.has_value()) {
        return false;
    }
    const std::string_view x = *a;
    const std::string_view y = *b;
    if (x == y) {
        return true;
    }
    bool ascii = x.size() == y.size();
    for (std::size_t i = 0; ascii && i < x.size(); ++i) {
        const auto cx = static_cast<unsigned char>(x[i]);
        const auto cy = static_cast<unsigned char>(y[i]);
        if (cx >= 0x80 || cy >= 0x80) {
            ascii = false;
            break;
        }
        const auto lower = [](unsigned char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
        };
        if (lower(cx) != lower(cy)) {
            return false;
        }
    }
    if (ascii) {
        return true;
    }
    return TextCase::LowerInvariant(x) == TextCase::LowerInvariant(y);
}

}  // namespace LobbyIds
}  // namespace tarvik
