// The built-in levels in resources/Maps: each must load, match what the catalogue and the matches expect of it, and
// leave random spawns room to work. Tests run from the source root.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/battle/setup/battle_factory.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/setup/environment_config.h"
#include "core/battle/state/battle_state.h"
#include "core/effects/hex_wind.h"
#include "core/env/fire/fire_embers.h"
#include "core/env/state/env_names.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_issue.h"
#include "core/maps/validation/map_load_result.h"
#include "core/maps/validation/map_validator.h"
#include "core/rules/environment_rules.h"
#include "core/rules/object_shapes.h"
#include "core/rules/object_types.h"
#include "core/rules/ruleset.h"
#include "core/rules/weather_v3_rules.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/surface_query.h"
#include "map_test_sources.h"

namespace tarvik {
namespace {

// CarriesExactlyItsWater treats these as exclusive: PoolsAndSource needs pools and sources and no
// sea, and None forbids all three. A level that mixes a sea with pools has no value here.
enum class Water { None, Sea, PoolsAndSource };

// The expectations for one level, used as the parameter of ResourceMapsTest. The slug is also the
// file name under resources/Maps and must equal the slug inside the file.
struct LevelCase {
    const char* Slug;
    int Schema;
    /// Player counts that matches on this map are played with.
    std::vector<int> Seats;
    /// Bounds radius range of the map's size label: small below 9, medium below 15, large from 15.
    int MinRadius;
    int MaxRadius;
    // Lower bound on terrain cells. A value of 1 just demands that the map is not empty.
    int MinCells;
    Water Features;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LevelCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const LevelCase& level, std::ostream* out) {
    *out << level.Slug;
}

const std::vector<LevelCase>& Levels() {
    // A local static is built on first use, so the list is ready whenever the test registration
    // below asks for it, whatever the order of static initialisation. A new level needs an entry
    // here and its JSON file.
    static const std::vector<LevelCase> levels{
        {.Slug = "three-islands",
         .Schema = 1,
         .Seats = {2},
         .MinRadius = 0,
         .MaxRadius = 32,
         .MinCells = 1,
         .Features = Water::None},
        {.Slug = "sky-archipelago-s",
         .Schema = 1,
         .Seats = {2},
         .MinRadius = 0,
         .MaxRadius = 8,
         .MinCells = 1,
         .Features = Water::None},
        {.Slug = "twin-plateaus-m",
         .Schema = 1,
         .Seats = {4},
         .MinRadius = 9,
         .MaxRadius = 14,
         .MinCells = 1,
         .Features = Water::None},
        {.Slug = "cloud-fortress-l",
         .Schema = 1,
         .Seats = {8},
         .MinRadius = 15,
         .MaxRadius = 32,
         .MinCells = 1,
         .Features = Water::None},
        {.Slug = "sky-archipelago-wild-s",
         .Schema = 2,
         .Seats = {2, 4},
         .MinRadius = 5,
         .MaxRadius = 8,
         .MinCells = 1,
         .Features = Water::None},
        {.Slug = "twin-plateaus-wild-m",
         .Schema = 2,
         .Seats = {4},
         .MinRadius = 9,
         .MaxRadius = 14,
         .MinCells = 1,
         .Features = Water::PoolsAndSource},
        {.Slug = "cloud-fortress-wild-l",
         .Schema = 2,
         .Seats = {8},
         .MinRadius = 15,
         .MaxRadius = 32,
         .MinCells = 8000,
         .Features = Water::Sea},
    };
    return levels;
}

std::string ReadLevel(const std::string& slug) {
    // Binary mode keeps line ends as they are. A missing file raises no exception and yields empty
    // text, so the problem shows up in the validation result.
    std::ifstream file("resources/Maps/" + slug + ".json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Loads and validates a level once per test program.
const MapLoadResult& Load(const std::string& slug) {
    // Adding a level may move the entries, so don't hold the returned reference across a Load of
    // another slug. The CompiledMap is held by a shared pointer and stays where it is, so
    // references to the map remain good.
    static std::vector<std::pair<std::string, MapLoadResult>> cache;
    for (const auto& [name, load] : cache) {
        if (name == slug) {
            return load;
        }
    }
    cache.emplace_back(slug, MapValidator::ValidateJson(ReadLevel(slug)));
    return cache.back().second;
}

// ---- random spawn candidates, as the spawn planner judges a column ----

bool StableGround(std::string_view material) {
    static const MaterialCatalog materials = MaterialCatalog::CreateV2();
    const MaterialDef* def = materials.TryGet(material);
    // An unknown material counts as unstable, and one bad trait is enough to refuse a known one.
    return def != nullptr && !def->Granular && !def->Slippery && !def->Brittle && !def->MeltsToWater &&
           def->ErodePerPhase == 0 && def->AttractBonus == 0;
}

// Gives nothing both for a column outside the map and for one without solid ground. Callers treat
// the two alike, as void.
std::optional<int32_t> TopOf(const CompiledMap& map, int32_t q, int32_t r) {
    if (HexCoord::Distance(q, r, 0, 0) > map.Bounds.Radius) {
        return std::nullopt;
    }
    return SurfaceQuery::FirstSolidAtOrBelow(map.Terrain, q, r, map.Bounds.MaxLayer, map.Bounds.MinLayer);
}

/// The lowest top a start may have: the flood's reach on a map with a sea.
int32_t FloodTop(const CompiledMap& map) {
    constexpr int32_t RulesFloodDepth = 6;
    if (!map.Environment.has_value() || !map.Environment->SeaBase.has_value()) {
        // Without a sea the limit is the lowest possible number, so the comparison in IsCandidate
        // rejects nothing.
        return INT32_MIN;
    }
    const int32_t base = *map.Environment->SeaBase;
    // A flood height above the base is taken as it stands; otherwise the default depth is added.
    // Base 1 with FloodMax 3 gives 3, and base 4 with FloodMax 4 gives 10.
    return map.Environment->FloodMax > base ? map.Environment->FloodMax : base + RulesFloodDepth;
}

// Runs through the conditions and leaves at the first that fails. The support is written only on
// success, so callers must not read it after a false result.
bool IsCandidate(const CompiledMap& map, int32_t q, int32_t r, CellKey& support) {
    const std::optional<int32_t> top = TopOf(map, q, r);
    // The tank has to fit under the ceiling: with height 2 and a top layer of 12, the ground may
    // be at layer 10 at most.
    if (!top.has_value() || *top < FloodTop(map) || *top + map.TankHeight() > map.Bounds.MaxLayer) {
        return false;
    }
    // The ground must be at least two layers thick, except where the top already lies on the
    // lowest layer and there is nothing below to ask for.
    if (*top > map.Bounds.MinLayer && !map.Terrain.IsSolid(q, r, *top - 1)) {
        return false;
    }
    // The dereference relies on TopOf having just found this cell solid.
    const TerrainCell cell = *map.Terrain.TryGet({q, r, *top});
    if (cell.ObjectId != 0 || !StableGround(cell.MaterialId.Name())) {
        return false;
    }
    // Anything in the overlay above the support rules the column out, right up to the ceiling and
    // not just at tank height.
    for (int32_t layer = *top + 1; layer <= map.Bounds.MaxLayer; ++layer) {
        if (map.Overlay.TryGet({q, r, layer}).has_value()) {
            return false;
        }
    }
    const int32_t margin = map.Bounds.Radius < 18 ? 1 : 2;
    for (int32_t dq = -margin; dq <= margin; ++dq) {
        // The limits on dr keep dq + dr within the margin too, which makes the area a hexagon and
        // not a rhombus. Margin 1 visits the 6 neighbours, margin 2 visits 18 columns.
        for (int32_t dr = std::max(-margin, -margin - dq); dr <= std::min(margin, margin - dq); ++dr) {
            if (dq == 0 && dr == 0) {
                continue;
            }
            const std::optional<int32_t> next = TopOf(map, q + dq, r + dr);
            // A neighbour that is void or off the map fails here as well, so no candidate lies on
            // a rim. A step of one layer up or down is allowed.
            if (!next.has_value() || std::abs(*next - *top) > 1) {
                return false;
            }
        }
    }
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        const HexCoord next = HexCoord(q, r).Neighbor(d);
        // Water next to the tank counts at the level of the ground and one layer above it.
        for (int32_t layer = *top; layer <= *top + 1; ++layer) {
            const OverlayKind kind = map.Overlay.KindAt({next.Q, next.R, layer});
            if (kind == OverlayKind::Water || kind == OverlayKind::Stream) {
                return false;
            }
        }
    }
    support = CellKey(q, r, *top);
    return true;
}

std::vector<CellKey> Candidates(const CompiledMap& map) {
    std::vector<CellKey> found;
    const int32_t radius = map.Bounds.Radius;
    for (int32_t q = -radius; q <= radius; ++q) {
        // The same hexagon limits as in IsCandidate: radius 6 visits 127 columns. The fixed order,
        // q and then r, also decides ties in SpreadFrom, so results repeat from run to run.
        for (int32_t r = std::max(-radius, -radius - q); r <= std::min(radius, radius - q); ++r) {
            CellKey support;
            if (IsCandidate(map, q, r, support)) {
                found.push_back(support);
            }
        }
    }
    return found;
}

// Counts hexes between columns and ignores layers. Checks that care about height compare it
// separately.
int Distance(const CellKey& a, const CellKey& b) {
    return HexCoord::Distance(a.Q, a.R, b.Q, b.R);
}

/// The smallest rival distance of a farthest-first spread of count tanks from start, among the candidates within
/// two layers of it; -1 when the band holds too few.
int SpreadFrom(const std::vector<CellKey>& candidates, const CellKey& start, int count) {
    std::vector<CellKey> band;
    // The start is itself a candidate and so falls within its own band; the size test below
    // therefore counts it as one of the tanks.
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(band),
                 [&](const CellKey& c) { return std::abs(c.Layer - start.Layer) <= 2; });
    if (static_cast<int>(band.size()) < count) {
        return -1;
    }
    std::vector<CellKey> picks{start};
    int smallest = INT_MAX;
    while (static_cast<int>(picks.size()) < count) {
        // Starting at -1 makes the first cell of the band win at once. Later cells need a strictly
        // greater distance, so ties go to the earlier one. Cells already picked have distance 0
        // and lose to any other.
        int farthest = -1;
        CellKey next;
        for (const CellKey& c : band) {
            int nearest = INT_MAX;
            for (const CellKey& p : picks) {
                nearest = std::min(nearest, Distance(c, p));
            }
            if (nearest > farthest) {
                farthest = nearest;
                next = c;
            }
        }
        // Tracking the smallest step gives the closest pair of the whole spread. On a line of
        // columns 0 to 10 starting at 0, the second tank goes to 10 and the third to 5, so three
        // tanks yield 5.
        smallest = std::min(smallest, farthest);
        picks.push_back(next);
    }
    return smallest;
}

// Holds no state of its own; the tests reach their map through Load, which reuses a level once it
// has been validated.
class ResourceMapsTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ResourceMapsTest, LoadsAsTheLevelItIsListedAs) {
    const LevelCase& level = GetParam();
    const MapLoadResult& load = Load(level.Slug);
    // Must come before the map is dereferenced. The printed issues tell why a level was refused.
    ASSERT_TRUE(load.IsPlayable()) << ::testing::PrintToString(MapTestSources::Issues(load.Report));
    const CompiledMap& map = *load.Map;
    EXPECT_EQ(map.Slug, level.Slug);
    EXPECT_EQ(map.SchemaVersion, level.Schema);
    EXPECT_GE(map.Bounds.Radius, level.MinRadius);
    EXPECT_LE(map.Bounds.Radius, level.MaxRadius);
    EXPECT_GE(map.Terrain.Count(), level.MinCells);
    // Players must be declared in the file. Without them MinPlayers and MaxPlayers fall back to 2
    // and the number of spawns, and the checks below would measure those instead.
    ASSERT_TRUE(map.Players.has_value());
    for (int seats : level.Seats) {
        EXPECT_LE(map.MinPlayers(), seats);
        EXPECT_GE(map.MaxPlayers(), seats);
        EXPECT_GE(static_cast<int>(map.Spawns.size()), seats);
    }
    // The opening camera looks at the island, not at the default origin cell under it.
    const CellKey& focus = map.Camera.Focus;
    EXPECT_NE(focus, CellKey(0, 0, 0));
    EXPECT_TRUE(map.InBounds(focus));
    // Both of these are warnings, which leave a report valid, so the playable check above would
    // not catch them.
    EXPECT_FALSE(load.Report.HasWarning(MapIssueCodes::WaterUnstable)) << "pools must stay where they are drawn";
    EXPECT_FALSE(load.Report.HasWarning(MapIssueCodes::SpawnInFlood));
}

// The compiler passes these names through unchecked, so a typo would silently change the weather.
TEST_P(ResourceMapsTest, EnvironmentNamesAreKnown) {
    const CompiledMap& map = *Load(GetParam().Slug).Map;
    // A schema 1 level has no environment, so there are no names to look up and the test ends
    // here.
    if (map.SchemaVersion < 2) {
        EXPECT_FALSE(map.Environment.has_value());
        return;
    }
    ASSERT_TRUE(map.Environment.has_value());
    for (const std::string& hazard : map.Environment->Allowed) {
        EXPECT_NE(std::find(HazardNames::All.begin(), HazardNames::All.end(), hazard), HazardNames::All.end())
            << hazard;
    }
    ASSERT_TRUE(map.Environment->DefaultMode.has_value());
    // The names come from the enum through ModeName, so the test follows a renamed mode while the
    // level files have to be updated.
    const std::vector<std::string_view> modes{
        EnvNames::ModeName(WeatherMode::Off), EnvNames::ModeName(WeatherMode::Calm),
        EnvNames::ModeName(WeatherMode::Random), EnvNames::ModeName(WeatherMode::Chaos)};
    EXPECT_NE(std::find(modes.begin(), modes.end(), *map.Environment->DefaultMode), modes.end());
    for (const MapZone& zone : map.Environment->Zones) {
        EXPECT_TRUE(zone.Kind == MapZone::NoFlood || zone.Kind == MapZone::FireBreak ||
                    zone.Kind == MapZone::LightningExclude);
    }
}

TEST_P(ResourceMapsTest, CarriesExactlyItsWater) {
    const LevelCase& level = GetParam();
    const CompiledMap& map = *Load(level.Slug).Map;
    const bool sea = map.Environment.has_value() && map.Environment->SeaBase.has_value();
    // Needs standing water and at least one source together. A level with just one of the two
    // counts as having no pools.
    const bool pools = map.Overlay.WaterCount() > 0 && !map.WaterSources.empty();
    EXPECT_EQ(sea, level.Features == Water::Sea);
    EXPECT_EQ(pools, level.Features == Water::PoolsAndSource);
    // Since pools is false when either part is missing, a lone pool or a lone source would slip
    // past the comparison above. Levels without water therefore check each part on its own.
    if (level.Features == Water::None) {
        EXPECT_EQ(map.Overlay.WaterCount(), 0);
        EXPECT_TRUE(map.WaterSources.empty());
    }
}

// The planner starts from a random candidate and keeps rivals max(3, 4 * radius / (n + 4)) apart within a band of
// two layers; from most starts a farthest-first spread must reach that distance, or matches fall back to the
// map's spawns.
TEST_P(ResourceMapsTest, RandomSpawnsFindRoomForEveryCount) {
    const CompiledMap& map = *Load(GetParam().Slug).Map;
    const std::vector<CellKey> candidates = Candidates(map);
    for (int seats : GetParam().Seats) {
        // Integer division rounds down. Radius 8 with 4 seats needs 32 / 8 = 4 hexes; radius 5
        // with 2 seats gives 20 / 6 = 3, which is also the minimum.
        const int need = std::max(3, 4 * map.Bounds.Radius / (seats + 4));
        ASSERT_GE(static_cast<int>(candidates.size()), seats);
        // Tries each candidate as the starting point. A start whose band holds too few columns
        // returns -1 and so counts as bad.
        const auto good = std::count_if(candidates.begin(), candidates.end(), [&](const CellKey& start) {
            return SpreadFrom(candidates, start, seats) >= need;
        });
        // At least three quarters of the starts must do, written as a product to avoid rounding.
        // With 10 candidates, 8 good ones pass (32 >= 30) and 7 fail (28 < 30).
        EXPECT_GE(good * 4, static_cast<std::ptrdiff_t>(candidates.size()) * 3)
            << seats << " seats: " << good << " of " << candidates.size() << " starts reach " << need;
    }
}

TEST_P(ResourceMapsTest, RivalsStartWithinShootingRange) {
    constexpr int LongestShotHexes = 14;
    const CompiledMap& map = *Load(GetParam().Slug).Map;
    // Every seat has at least one other seat within a flat shot, so nobody opens the match out of reach.
    for (const MapSpawn& spawn : map.Spawns) {
        // Stays at INT_MAX when there is no other seat, so a map with a single seat fails the
        // check.
        int nearest = INT_MAX;
        for (const MapSpawn& other : map.Spawns) {
            if (other.Seat != spawn.Seat) {
                nearest = std::min(nearest, Distance(spawn.Support, other.Support));
            }
        }
        EXPECT_LE(nearest, LongestShotHexes) << "seat " << spawn.Seat;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ResourceMapsTest, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             std::string name = info.param.Slug;
                             // GoogleTest does not accept dashes in parameter names, so
                             // "three-islands" becomes three_islands in the test name.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// TEST derives from the plain GoogleTest base and not from the fixture of the same name, so there
// is no parameter here. The parameterised runs are listed apart, under the Levels prefix.
TEST(ResourceMapsTest, SmallTwoSeatDuelsHaveShortRanges) {
    for (const char* slug : {"three-islands", "sky-archipelago-s", "sky-archipelago-wild-s"}) {
        const CompiledMap& map = *Load(slug).Map;
        // Stricter than RivalsStartWithinShootingRange: seats 0 and 1 must reach one another, not
        // just some other seat. Both seats need a spawn, since the results are dereferenced
        // directly.
        EXPECT_LE(Distance(map.SpawnForSeat(0)->Support, map.SpawnForSeat(1)->Support), 14) << slug;
    }
}

TEST(ResourceMapsTest, TheWildFortressHasThinGroundUnderOneStart) {
    // Seat 1 starts on a lid over a shaft to the open sky beneath: ground dug out under it drops it off the island.
    const CompiledMap& map = *Load("cloud-fortress-wild-l").Map;
    const CellKey& start = map.SpawnForSeat(1)->Support;
    int thickness = 0;
    int32_t layer = start.Layer;
    // Counts solid layers downward without a gap. When the loop ends, layer is the first one below
    // the lid, and the search further down starts from there.
    while (layer >= map.Bounds.MinLayer && map.Terrain.IsSolid(start.Q, start.R, layer)) {
        ++thickness;
        --layer;
    }
    EXPECT_LE(thickness, 4);
    EXPECT_FALSE(SurfaceQuery::FirstSolidAtOrBelow(map.Terrain, start.Q, start.R, layer, map.Bounds.MinLayer));
}

// The stormy small island stages its set pieces on named cells.
class WildArchipelagoTest : public ::testing::Test {
protected:
    // Tests call this many times; after the first call Load finds the level in its cache.
    const CompiledMap& Map() { return *Load("sky-archipelago-wild-s").Map; }
    // The seat must have a spawn on the map. The reference points into the cached map and stays
    // good for the whole test.
    const CellKey& Seat(int seat) { return Map().SpawnForSeat(seat)->Support; }
};

TEST_F(WildArchipelagoTest, EdgeCellCanSinkAway) {
    const CompiledMap& map = Map();
    const CellKey edge(4, 1, 1);
    ASSERT_TRUE(SurfaceQuery::IsStandable(map.Terrain, edge, map.TankHeight()));
    // The edge cell has to be the highest ground of its column, so that nothing hangs above it.
    EXPECT_EQ(TopOf(map, edge.Q, edge.R), edge.Layer);
    // Thin ground with nothing beneath: a few solid layers directly under the top, then air to the floor.
    int thickness = 0;
    for (int32_t layer = edge.Layer; layer >= map.Bounds.MinLayer; --layer) {
        const std::optional<TerrainCell> cell = map.Terrain.TryGet({edge.Q, edge.R, layer});
        if (!cell.has_value()) {
            // Reached at the first gap under the edge. Nothing solid may follow further down, or a
            // sinking tank would land there.
            EXPECT_FALSE(SurfaceQuery::FirstSolidAtOrBelow(map.Terrain, edge.Q, edge.R, layer, map.Bounds.MinLayer));
            break;
        }
        ++thickness;
        const std::string& material = cell->MaterialId.Name();
        EXPECT_TRUE(material != "granite" && material != "metal" && material != "bedrock") << material;
    }
    EXPECT_LE(thickness, 4);
    bool besideVoid = false;
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        const HexCoord next = HexCoord(edge.Q, edge.R).Neighbor(d);
        // One neighbouring column without ground, or outside the map, is enough.
        besideVoid = besideVoid || !TopOf(map, next.Q, next.R).has_value();
    }
    EXPECT_TRUE(besideVoid);
    EXPECT_LE(Distance(edge, Seat(0)), 14);
    EXPECT_LE(Distance(edge, Seat(3)), 14);
}

TEST_F(WildArchipelagoTest, BoulderTreeAndTankShareTheWestRim) {
    const CompiledMap& map = Map();
    const CellKey spot(-4, -1, 1);
    bool tree = false;
    bool boulder = false;
    for (const MapObject* object : map.Objects.All()) {
        // Nearness is measured between columns, so the layer of the spot plays no part.
        if (Distance(object->Base, spot) > 4) {
            continue;
        }
        // Matches by prefix, so trees of different sizes count.
        if (object->Type.rfind("tree.", 0) == 0) {
            // Open to the sky: nothing solid over its crown.
            const int32_t crown = object->Base.Layer + object->Height;
            tree = tree || !SurfaceQuery::FirstSolidAtOrBelow(map.Terrain, object->Base.Q, object->Base.R,
                                                              map.Bounds.MaxLayer, crown + 1);
        }
        if (object->Type == "boulder") {
            // It can roll: a neighbouring column's ground lies two layers or more below the boulder.
            for (int d = 0; d < HexCoord::DirectionCount; ++d) {
                const HexCoord next = HexCoord(object->Base.Q, object->Base.R).Neighbor(d);
                const std::optional<int32_t> top = TopOf(map, next.Q, next.R);
                // With the boulder based at layer 5, a neighbour with its top at 3 or lower will
                // do. A void neighbour does not count, because it has no ground to roll onto.
                boulder = boulder || (top.has_value() && *top <= object->Base.Layer - 2);
            }
        }
    }
    EXPECT_TRUE(tree);
    EXPECT_TRUE(boulder);
    const bool tank = std::any_of(map.Spawns.begin(), map.Spawns.end(),
                                  [&](const MapSpawn& s) { return Distance(s.Support, spot) <= 4; });
    EXPECT_TRUE(tank);
}

TEST_F(WildArchipelagoTest, SeatsTwoAndOneAreTargetsOfSeatZero) {
    const CompiledMap& map = Map();
    EXPECT_LE(Distance(Seat(0), Seat(1)), 14);
    EXPECT_LE(Distance(Seat(0), Seat(2)), 14);
    // Seat 2 stands within three hexes of the void, on the far side from seat 0.
    const CellKey& two = Seat(2);
    bool nearVoid = false;
    for (int32_t dq = -3; dq <= 3; ++dq) {
        // Visits the hexagon of radius 3 around seat 2, with dq + dr kept within the same limit.
        for (int32_t dr = std::max(-3, -3 - dq); dr <= std::min(3, 3 - dq); ++dr) {
            const CellKey column(two.Q + dq, two.R + dr, 0);
            // The column must be empty and farther from seat 0 than seat 2 is, which puts the void
            // behind the target. The layer 0 in the key has no effect on either check.
            if (!TopOf(map, column.Q, column.R).has_value() && Distance(column, Seat(0)) > Distance(two, Seat(0))) {
                nearVoid = true;
            }
        }
    }
    EXPECT_TRUE(nearVoid);
    for (int seat : {1, 2}) {
        EXPECT_FALSE(SurfaceQuery::FirstSolidAtOrBelow(map.Terrain, Seat(seat).Q, Seat(seat).R, map.Bounds.MaxLayer,
                                                       Seat(seat).Layer + 1))
            << "seat " << seat << " must be open to the sky";
    }
}

TEST_F(WildArchipelagoTest, StormWindBlowsEmbersFromTheWestTreeOntoCover) {
    // The weather scenario's dry storm blows (-6, 10) over the tree on the west knoll. Its crown touches nothing but
    // itself, so the wind can only show in the embers: some must land on cover downwind, none upwind.
    const std::shared_ptr<const CompiledMap> map = Load("sky-archipelago-wild-s").Map;
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    BattleSetup setup = BattleSetup::FreeForAll(4, 20261203, 0);
    setup.Environment = EnvironmentConfig::With(WeatherMode::Random, false);
    const std::shared_ptr<BattleState> state = BattleFactory::Create(map, rules.get(), &setup);
    ASSERT_NE(state, nullptr);
    const MapObject* tree = nullptr;
    for (const MapObject* object : map->Objects.All()) {
        // Distance 0 means the same column, so the layer in the key does not matter. Type and
        // column together pick out the west tree.
        if (object->Type == ObjectTypes::TreeM && Distance(object->Base, CellKey(-2, -3, 0)) == 0) {
            tree = object;
        }
    }
    ASSERT_NE(tree, nullptr);
    const std::vector<CellKey> crown = ObjectShapes::Canopy(tree->Type, tree->Base, tree->Height);
    const int32_t downwind = HexWind::Sector(-6, 10);
    const auto coverHit = [&](int32_t dir) {
        int hits = 0;
        for (const CellKey& leaf : crown) {
            // Asks where an ember leaving this leaf would land if the wind blew towards dir. There
            // may be no target at all.
            const std::optional<CellKey> target =
                FireEmbers::Target(*state, *rules, leaf, dir, *rules->Environment->V3);
            // A target within the tree's own crown is not a hit, since fire there would say
            // nothing about the wind.
            hits += target.has_value() && std::find(crown.begin(), crown.end(), *target) == crown.end() ? 1 : 0;
        }
        return hits;
    };
    EXPECT_GT(coverHit(downwind), 0);
    // Three sectors on from one of six is the opposite direction: sector 4 gives 7 % 6 = 1. With
    // no hits there, those counted downwind come from the wind's direction and not from cover
    // standing all round the tree.
    EXPECT_EQ(coverHit((downwind + 3) % 6), 0);
}

}  // namespace
}  // namespace tarvik
