/*
 * Checks what a LobbyMap shows in the lobby: player limits, size, format and title. The tests fill
 * an entry by hand, with a map from MapWith or with none, and compare its labels with the
 * localized texts, so no server or download is involved.
 */
#include <gtest/gtest.h>

#include "client/match/maps/map_catalog.h"
#include "client/services/online/rooms/lobby_map.h"
#include "client/ui/loc/loc.h"
#include "core/maps/compiled_map.h"

namespace tarvik {
namespace {

// The spawns are default elements, as their number is what matters here.
std::shared_ptr<const CompiledMap> MapWith(std::optional<MapPlayers> players, int spawns, int radius = 6,
                                           int schema = 2) {
    auto map = std::make_shared<CompiledMap>();
    map->Players = players;
    map->Spawns.resize(static_cast<std::size_t>(spawns));
    map->Bounds.Radius = radius;
    map->SchemaVersion = schema;
    return map;
}

TEST(LobbyMapTest, PlayerLimitsStayWithinTwoToEightAndTheSpawns) {
    struct Case {
        std::optional<MapPlayers> Players;
        int Spawns;
        int Min;
        int Max;
    };
    // Limits of 3 to 10 with 6 spawns give 3 to 6. Without limits, 12 spawns give 2 to 8, and a
    // minimum of 1 is raised to 2.
    const std::vector<Case> cases = {
        {MapPlayers(3, 10), 6, 3, 6},
        {std::nullopt, 12, 2, 8},
        {MapPlayers(1, 4), 4, 2, 4},
        {MapPlayers(5, 4), 8, 5, 4},  // not clamped against each other
    };
    for (const Case& c : cases) {
        LobbyMap entry;
        entry.Map = MapWith(c.Players, c.Spawns);
        EXPECT_EQ(entry.MinPlayers(), c.Min);
        EXPECT_EQ(entry.MaxPlayers(), c.Max);
    }
    // Equal limits use the text with a single number, different ones the range text.
    LobbyMap two;
    two.Map = MapWith(MapPlayers(2, 2), 2);
    EXPECT_EQ(two.PlayersLabel(), Loc::F("mode.players", 2));
    LobbyMap range;
    range.Map = MapWith(MapPlayers(2, 6), 6);
    EXPECT_EQ(range.PlayersLabel(), Loc::F("app.map.players_range", 2, 6));
}

TEST(LobbyMapTest, AMissingMapReadsAsTwoPlayersWithoutSizeOrFormat) {
    LobbyMap missing;
    missing.Error = "boom";
    EXPECT_FALSE(missing.Ready());
    EXPECT_EQ(missing.MinPlayers(), 2);
    EXPECT_EQ(missing.MaxPlayers(), 2);
    EXPECT_EQ(missing.SizeLabel(), "-");
    EXPECT_FALSE(missing.Format2());
    EXPECT_EQ(missing.PlayersLabel(), Loc::F("mode.players", 2));
}

TEST(LobbyMapTest, SizeFollowsTheBoundsRadius) {
    // The radii sit on the borders: 8 is the last small one, 9 and 14 enclose the medium ones, and
    // 15 is large.
    for (const auto& [radius, key] : std::vector<std::pair<int, const char*>>{
             {8, "app.map.size.s"}, {9, "app.map.size.m"}, {14, "app.map.size.m"}, {15, "app.map.size.l"}}) {
        LobbyMap entry;
        entry.Map = MapWith(std::nullopt, 2, radius, 1);
        EXPECT_EQ(entry.SizeLabel(), Loc::T(key)) << radius;
        EXPECT_FALSE(entry.Format2());
    }
}

TEST(LobbyMapTest, KnownSlugsTakeTheirLocalNameOthersTheServerTitleOrTheSlug) {
    LobbyMap known;
    known.Info.Slug = "three-islands";
    known.Info.Title = "Server title";
    // If the catalog's name were the slug itself, the next check couldn't tell it from the
    // fallback.
    ASSERT_NE(MapCatalog::DisplayName("three-islands"), "three-islands");
    EXPECT_EQ(known.Title(), MapCatalog::DisplayName("three-islands"));
    LobbyMap titled;
    titled.Info.Slug = "far-reef";
    titled.Info.Title = "Far Reef";
    EXPECT_EQ(titled.Title(), "Far Reef");
    // With neither a catalog name nor a title, the slug is the last resort.
    LobbyMap bare;
    bare.Info.Slug = "far-reef";
    EXPECT_EQ(bare.Title(), "far-reef");
}

}  // namespace
}  // namespace tarvik
