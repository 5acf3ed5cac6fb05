#pragma once

#include <memory>
#include <optional>
#include <string>

#include "client/services/online/official_map.h"

namespace tarvik {

struct CompiledMap;

/// One official map of the lobby's list: the server's catalogue entry and, once fetched and verified, its
/// compiled map. Filled once by the lobby's map load and never changed afterwards.
struct LobbyMap final {
    OfficialMap Info;
    /// None while the map is missing (its download failed or was cancelled).
    std::shared_ptr<const CompiledMap> Map;
    /// The player's text of the failure when the map was not obtained.
    std::optional<std::string> Error;

    [[nodiscard]] bool Ready() const { return Map != nullptr; }
    /// 2 without a map; else the larger of 2 and the map's minimum.
    [[nodiscard]] int MinPlayers() const;
    /// 2 without a map; else the smallest of 8, the map's maximum and its number of spawns. Not clamped against
    /// MinPlayers: a map stating a minimum above its usable maximum gives a minimum above the maximum.
    [[nodiscard]] int MaxPlayers() const;
    [[nodiscard]] bool Format2() const;
    /// The built-in catalogue's name of the slug when it knows one, else the server's title, else the slug.
    [[nodiscard]] std::string Title() const;
    /// "-" without a map; else the small, medium or large label by the bounds' radius (below 9, below 15, more).
    [[nodiscard]] std::string SizeLabel() const;
    /// "mode.players" with the count when the range is one number, else "app.map.players_range".
    [[nodiscard]] std::string PlayersLabel() const;
};

}  // namespace tarvik
