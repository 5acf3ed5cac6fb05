/*
 * Works out what the lobby shows for one official map: player range, title and size. The compiled
 * map may be missing, so each answer that depends on it first tests Map and has a fallback.
 */
#include "client/services/online/rooms/lobby_map.h"

#include <algorithm>

#include "client/match/maps/map_catalog.h"
#include "client/ui/loc/loc.h"
#include "core/maps/compiled_map.h"

namespace tarvik {

namespace {

// The lobby offers 2 to 8 players on any map, whatever the map states.
constexpr int FewestPlayers = 2;
constexpr int MostPlayers = 8;
// Bounds radii from which a map counts as medium and as large.
constexpr int MediumRadius = 9;
constexpr int LargeRadius = 15;

}  // namespace

int LobbyMap::MinPlayers() const {
    if (Map == nullptr) {
        return FewestPlayers;
    }
    return std::max(FewestPlayers, static_cast<int>(Map->MinPlayers()));
}

int LobbyMap::MaxPlayers() const {
    if (Map == nullptr) {
        return FewestPlayers;
    }
    // The spawn count is capped before the cast, so it fits an int. With a stated maximum of 6 and
    // 4 spawns, the result is 4.
    const int spawns = static_cast<int>(std::min<std::size_t>(Map->Spawns.size(), MostPlayers));
    return std::min({MostPlayers, static_cast<int>(Map->MaxPlayers()), spawns});
}

bool LobbyMap::Format2() const {
    return Map != nullptr && Map->IsFormat2();
}

std::string LobbyMap::Title() const {
    std::string name = MapCatalog::DisplayName(Info.Slug);
    // The catalogue's answer counts as a real name when it differs from the slug; an equal answer
    // leads on to the server's title.
    if (name != Info.Slug) {
        return name;
    }
    return Info.Title.empty() ? Info.Slug : Info.Title;
}

std::string LobbyMap::SizeLabel() const {
    if (Map == nullptr) {
        return "-";
    }
    const int radius = Map->Bounds.Radius;
    // Each bound belongs to the larger size: radius 8 is small, 9 to 14 medium, and 15 large.
    if (radius < MediumRadius) {
        return Loc::T("app.map.size.s");
    }
    if (radius < LargeRadius) {
        return Loc::T("app.map.size.m");
    }
    return Loc::T("app.map.size.l");
}

std::string LobbyMap::PlayersLabel() const {
    const int fewest = MinPlayers();
    const int most = MaxPlayers();
    if (fewest == most) {
        return Loc::F("mode.players", fewest);
    }
    return Loc::F("app.map.players_range", fewest, most);
}

}  // namespace tarvik
