#pragma once

#include <string_view>

namespace tarvik {

/// A looped music layer. Pad, Bass, Perc and Lead make up a theme; Shop is a separate complete
/// loop for the shop and result screens.
enum class MusicLayer : int { Pad = 0, Bass = 1, Perc = 2, Lead = 3, Shop = 4, Count = 5 };

inline constexpr int MusicLayerCount = static_cast<int>(MusicLayer::Count);

/// "Pad", "Bass", "Perc", "Lead", "Shop".
[[nodiscard]] constexpr std::string_view MusicLayerName(MusicLayer layer) {
    switch (layer) {
        case MusicLayer::Pad:
            return "Pad";
        case MusicLayer::Bass:
            return "Bass";
        case MusicLayer::Perc:
            return "Perc";
        case MusicLayer::Lead:
            return "Lead";
        case MusicLayer::Shop:
            return "Shop";
        case MusicLayer::Count:
            break;
    }
    return "";
}

}  // namespace tarvik
