#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

struct CompiledMap;

/// One map of the local catalogue: what the menus show, and the compiled map or its error once compiled.
struct MapEntry {
    std::string Slug;
    /// Localised display name.
    std::string Name;
    int MinPlayers = 2;
    int MaxPlayers = 2;
    /// Island radius in hexes.
    int Radius = 0;
    /// Source schema version above 1.
    bool Format2 = false;
    /// Compiled by generating a random island.
    bool RandomIsland = false;
    /// The map's default weather mode name; empty when the map names none.
    std::string DefaultWeather;
    /// The hazards the map allows; empty when it names none.
    std::vector<std::string> Hazards;
    /// The source text of a file map.
    std::string Json;
    /// Once compiled.
    std::shared_ptr<const CompiledMap> Map;
    /// Once compilation failed.
    std::optional<std::string> Error;

    /// Localised "small", "medium" or "large" by radius (below 9, below 15, the rest).
    [[nodiscard]] std::string SizeLabel() const;
    /// Localised player count or range.
    [[nodiscard]] std::string PlayersLabel() const;
};

}  // namespace tarvik
