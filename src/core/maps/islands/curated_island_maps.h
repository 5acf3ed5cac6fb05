#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tarvik {

struct MapSource;

/// Three named island maps, each the random island of a fixed seed with its own top material.
namespace CuratedIslandMaps {

inline constexpr std::string_view Skybridge = "skybridge-isles";
inline constexpr std::string_view Golden = "golden-archipelago";
inline constexpr std::string_view Frost = "frost-shards";
inline constexpr std::array<std::string_view, 3> Slugs{Skybridge, Golden, Frost};

/// One of the three slugs, compared exactly.
[[nodiscard]] bool Contains(std::string_view slug);
/// The curated source of the slug; none for any other slug.
[[nodiscard]] std::optional<MapSource> TryCreate(std::string_view slug);

}  // namespace CuratedIslandMaps
}  // namespace tarvik
