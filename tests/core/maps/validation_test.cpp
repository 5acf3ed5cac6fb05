/*
 * Checks which errors and warnings a map gets before play, and in what order. The first group of
 * tests starts from a small flat map source, changes one aspect and sends it through Validate, or
 * as JSON text through ValidateJson, so that compiling and checking run together. The second group
 * builds a compiled map by hand and passes it straight to CheckSpawns, which gives control over
 * schema version, overlays, objects and environment. Findings are turned into text and compared as
 * ordered lists, so a changed wording or order fails a test just as a missing finding does. Each
 * test builds its own map and shares no state.
 */
#include "core/maps/validation/map_validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_limits.h"
#include "core/maps/map_source.h"
#include "core/maps/map_source_json.h"
#include "core/terrain/material_catalog.h"

namespace tarvik {
namespace {

// Keeps the order of the issues and drops their Cell, so tests that care about the position read
// Cell from the report itself.
std::vector<std::string> Messages(const std::vector<MapIssue>& issues) {
    std::vector<std::string> texts;
    texts.reserve(issues.size());
    for (const MapIssue& issue : issues) {
        texts.push_back(issue.Code + ": " + issue.Message);
    }
    return texts;
}

// The support is the cell a tank stands on, not one it fills: on the flat map it is the top rock
// layer 2, and the tank needs the layers above it free.
MapSpawn Spawn(int seat, CellKey support) {
    return {.Seat = seat, .Support = support, .YawDeg = 0};
}

/// Flat rock, layers 0 to 2 of a radius-4 disc, with bounds up to layer 8 and two spawns four hexes apart.
MapSource Flat() {
    MapSource source;
    source.Slug = "flat";
    source.Bounds.Radius = 4;
    source.Bounds.MaxLayer = 8;
    MapPatch ground;
    ground.Radius = 4;
    ground.Top = 2;
    ground.Material = "rock";
    source.Patches.push_back(ground);
    source.Spawns = {Spawn(0, {-2, 0, 2}), Spawn(1, {2, 0, 2})};
    return source;
}

// Appends to the overrides and leaves the patches alone, so a test can stack single cells on the
// flat ground or place them below an island.
void AddRock(MapSource& source, CellKey cell) {
    MapOverride add;
    add.Cell = cell;
    add.Op = std::string(MapOverride::OpAdd);
    add.Material = "rock";
    source.Overrides.push_back(add);
}

TEST(MapValidatorTest, FlatMapIsPlayableWithoutWarnings) {
    MapCompileResult result = MapValidator::Validate(Flat());
    ASSERT_NE(result.Map, nullptr);
    // GoogleTest evaluates the streamed message only when the check fails. The list then has at
    // least one entry, so front() is not called on an empty vector.
    EXPECT_TRUE(result.Report.Errors.empty()) << Messages(result.Report.Errors).front();
    EXPECT_TRUE(result.Report.Warnings.empty()) << Messages(result.Report.Warnings).front();
}

TEST(MapValidatorTest, SpawnErrorsInTheirOrder) {
    struct Case {
        const char* Name;
        std::vector<MapSpawn> Spawns;
        std::vector<std::string> Expected;
    };
    // Seats must run from 0 without gaps. With seats 0, 1 and 9, seat 9 is rejected and the search
    // for gaps still covers seats 2 to 7, giving six more errors. In the last case each seat
    // breaks a different rule: column 5 lies beyond radius 4, layer 5 is within bounds but empty,
    // layer 1 has rock at layer 2 above it, and layer 9 exceeds the top layer 8.
    const std::vector<Case> cases{
        {"one spawn", {Spawn(0, {0, 0, 2})}, {"SPAWN_MISSING: At least two spawns are required"}},
        {"gap", {Spawn(0, {-2, 0, 2}), Spawn(2, {2, 0, 2})}, {"SPAWN_MISSING: Missing spawn for seat 1"}},
        {"seat out of range",
         {Spawn(0, {-2, 0, 2}), Spawn(1, {2, 0, 2}), Spawn(9, {0, 3, 2})},
         {"BAD_FIELD: Seat 9 out of range", "SPAWN_MISSING: Missing spawn for seat 2",
          "SPAWN_MISSING: Missing spawn for seat 3", "SPAWN_MISSING: Missing spawn for seat 4",
          "SPAWN_MISSING: Missing spawn for seat 5", "SPAWN_MISSING: Missing spawn for seat 6",
          "SPAWN_MISSING: Missing spawn for seat 7"}},
        {"duplicate seat",
         {Spawn(0, {-2, 0, 2}), Spawn(1, {2, 0, 2}), Spawn(1, {0, 3, 2})},
         {"DUPLICATE_SEAT: Seat 1 defined twice"}},
        {"cells",
         {Spawn(0, {5, 0, 2}), Spawn(1, {2, 0, 5}), Spawn(2, {0, 0, 1}), Spawn(3, {0, 0, 9})},
         {"OUT_OF_BOUNDS: Spawn support of seat 0 outside bounds", "SPAWN_NO_SUPPORT: Spawn support of seat 1 is empty",
          "HEADROOM_BLOCKED: Headroom above seat 2 spawn is blocked",
          "OUT_OF_BOUNDS: Spawn support of seat 3 outside bounds"}},
    };
    for (const Case& c : cases) {
        MapSource source = Flat();
        source.Spawns = c.Spawns;
        MapCompileResult result = MapValidator::Validate(source);
        // Spawn errors do not withhold the compiled map. Callers must look at the report, not at
        // the pointer, to learn whether the map can be played.
        ASSERT_NE(result.Map, nullptr) << c.Name;
        EXPECT_EQ(Messages(result.Report.Errors), c.Expected) << c.Name;
        EXPECT_TRUE(result.Report.Warnings.empty()) << c.Name;
    }
}

TEST(MapValidatorTest, BlockedHeadroomNamesTheBlockingCell) {
    MapSource source = Flat();
    // The support is at layer 2 and layer 3 stays free, so only the second layer of headroom is
    // blocked. The error must carry this rock's cell rather than the spawn's support.
    AddRock(source, {2, 0, 4});
    MapCompileResult result = MapValidator::Validate(source);
    // Stops the test here if the count is wrong, so the index below cannot run past the end.
    ASSERT_EQ(result.Report.Errors.size(), 1u);
    EXPECT_EQ(result.Report.Errors[0].Cell, CellKey(2, 0, 4));
}

TEST(MapValidatorTest, SpawnsInOneColumnOverlapWithinTheTankHeight) {
    // A tank on support layer 2 fills layers 3 and 4. A second support at layer 4 falls inside
    // that space, while one at layer 5 just clears it. Only the overlap code is looked up, because
    // at gap 2 the added rock also blocks the headroom of seat 1.
    for (int gap : {2, 3}) {
        MapSource source = Flat();
        AddRock(source, {2, 0, 2 + gap});
        source.Spawns.push_back(Spawn(2, {2, 0, 2 + gap}));
        MapCompileResult result = MapValidator::Validate(source);
        EXPECT_EQ(result.Report.HasError(MapIssueCodes::SpawnOverlap), gap == 2) << gap;
    }
}

TEST(MapValidatorTest, PlayersRange) {
    MapSource source = Flat();
    // The minimum exceeds the maximum, which breaks the range rule although both numbers lie
    // between 2 and 8.
    source.Players = MapPlayers(3, 2);
    EXPECT_EQ(Messages(MapValidator::Validate(source).Report.Errors),
              std::vector<std::string>{"PLAYERS_INVALID: Players must satisfy 2 <= min <= max <= 8 (got 3..2)"});
    source.Players = MapPlayers(2, 4);
    // Three spawns satisfy the minimum of 2 but not the recommended maximum of 4, and that
    // shortfall is an error, not a warning.
    source.Spawns.push_back(Spawn(2, {0, 3, 2}));
    EXPECT_EQ(Messages(MapValidator::Validate(source).Report.Errors),
              std::vector<std::string>{"SPAWN_COUNT: Map recommends up to 4 players but has 3 spawn(s)"});
}

TEST(MapValidatorTest, WarningsOfAPlayableMap) {
    MapSource source = Flat();
    // Seat 0 stands on a pillar whose top is layer 6, four above its neighbours at layer 2, so it
    // has no legal step and a height lead of 6 - 2 = 4. Seats 0 and 1 are in adjacent columns;
    // seats 1 and 2 are three hexes apart and draw no warning.
    source.Spawns = {Spawn(0, {-2, 0, 6}), Spawn(1, {-1, 0, 2}), Spawn(2, {2, 0, 2})};
    for (int layer = 3; layer <= 6; ++layer) {
        AddRock(source, {-2, 0, layer});
    }
    MapCompileResult result = MapValidator::Validate(source);
    EXPECT_TRUE(result.Report.IsValid());
    EXPECT_EQ(Messages(result.Report.Warnings),
              (std::vector<std::string>{"FEW_ESCAPES: Seat 0 has only 0 legal first step(s)",
                                        "HEIGHT_ADVANTAGE: Spawn heights differ by 4 layers",
                                        "SPAWNS_CLOSE: Spawns of seats 0 and 1 are only 1 hex(es) apart"}));
    // For a pair that is too close, the warning points at the support of the second seat named,
    // here seat 1.
    EXPECT_EQ(result.Report.Warnings[2].Cell, CellKey(-1, 0, 2));

    // Any error hides the warnings.
    source.Spawns.push_back(Spawn(3, {4, 1, 2}));
    // Column (4, 1) is five hexes from the centre, since q + r = 5, so the new spawn is outside
    // radius 4 and causes the error.
    result = MapValidator::Validate(source);
    EXPECT_FALSE(result.Report.IsValid());
    EXPECT_TRUE(result.Report.Warnings.empty());
    EXPECT_NE(result.Map, nullptr);
}

TEST(MapValidatorTest, FloatingIslandWarnsOfTheVoidBelow) {
    MapSource source = Flat();
    source.Patches[0].Bottom = 4;
    source.Patches[0].Top = 5;
    source.Spawns = {Spawn(0, {-2, 0, 5}), Spawn(1, {2, 0, 5})};
    // The island fills layers 4 and 5. This single rock at layer 1, three layers beneath it, is
    // enough to spare seat 1 the warning, so only seat 0 is reported.
    AddRock(source, {2, 0, 1});
    MapCompileResult result = MapValidator::Validate(source);
    EXPECT_EQ(Messages(result.Report.Warnings),
              std::vector<std::string>{
                  "SPAWN_OVER_VOID: Nothing below the spawn of seat 0: losing its 2-layer support is fatal"});
}

TEST(MapValidatorTest, JsonTextBeyondTheByteLimitIsNotRead) {
    MapSource source = Flat();
    // Bytes outside ASCII must survive writing and reading. The second escape ends at the letter t
    // because t is not a hex digit; a letter from a to f there would be taken into the escape.
    source.Slug = "\xC3\xA9t\xC3\xA9";
    const std::string json = MapSourceJson::Write(source);
    MapLimits limits;
    // The limit is inclusive: text of exactly this many bytes is accepted, and one byte less in
    // the limit rejects it with neither a source nor a map.
    limits.MaxSourceBytes = static_cast<int32_t>(json.size());
    const MaterialCatalog materials = MaterialCatalog::CreateDefault();
    MapLoadResult fits = MapValidator::ValidateJson(json, materials, limits);
    EXPECT_TRUE(fits.IsPlayable());
    EXPECT_EQ(fits.Source->Slug, source.Slug);

    limits.MaxSourceBytes -= 1;
    MapLoadResult tooLarge = MapValidator::ValidateJson(json, materials, limits);
    EXPECT_EQ(Messages(tooLarge.Report.Errors),
              std::vector<std::string>{"SOURCE_TOO_LARGE: Source is " + std::to_string(json.size()) + " bytes; limit " +
                                       std::to_string(json.size() - 1)});
    EXPECT_FALSE(tooLarge.Source.has_value());
    EXPECT_EQ(tooLarge.Map, nullptr);

    // Even empty text exceeds a negative limit, so the sizes must be compared as signed numbers;
    // converted to unsigned, -1 would become a huge limit. The size error alone also shows that
    // parsing is not tried first.
    limits.MaxSourceBytes = -1;
    EXPECT_EQ(Messages(MapValidator::ValidateJson("", materials, limits).Report.Errors),
              std::vector<std::string>{"SOURCE_TOO_LARGE: Source is 0 bytes; limit -1"});
}

// Three stages of failure: broken text gives no map, JSON with missing fields still gives a source
// but no map, and a complete source with one spawn compiles yet is not playable.
TEST(MapValidatorTest, JsonParseErrorsStopBeforeCompiling) {
    MapLoadResult notJson = MapValidator::ValidateJson("{");
    EXPECT_FALSE(notJson.Report.IsValid());
    EXPECT_EQ(notJson.Map, nullptr);

    MapLoadResult missing = MapValidator::ValidateJson(R"({"schemaVersion":1})");
    EXPECT_TRUE(missing.Source.has_value());
    EXPECT_FALSE(missing.Report.Errors.empty());
    EXPECT_EQ(missing.Map, nullptr);

    MapSource unplayable = Flat();
    unplayable.Spawns.pop_back();
    MapLoadResult compiled = MapValidator::ValidateJson(MapSourceJson::Write(unplayable));
    EXPECT_NE(compiled.Map, nullptr);
    EXPECT_FALSE(compiled.IsPlayable());
}

/// A schema-2 compiled map made by hand: ten columns of rock two layers deep, spawns at the two ends of a row.
std::unique_ptr<CompiledMap> Columns(int schema) {
    // The schema is a parameter, and tests later set it to 1 on the same map to show that a
    // finding belongs to schema 2 only.
    auto map = std::make_unique<CompiledMap>();
    map->SchemaVersion = schema;
    map->Bounds.Radius = 3;
    map->Bounds.MaxLayer = 6;
    const std::vector<HexCoord> columns{{-3, 0}, {-2, 0}, {-1, 0}, {0, 0},  {1, 0},
                                        {2, 0},  {3, 0},  {0, 1},  {0, -1}, {1, -1}};
    for (const HexCoord& column : columns) {
        map->Terrain.Set({column.Q, column.R, 0}, TerrainCell("rock", 60));
        map->Terrain.Set({column.Q, column.R, 1}, TerrainCell("rock", 60));
    }
    map->Spawns = {Spawn(0, {-3, 0, 1}), Spawn(1, {3, 0, 1})};
    return map;
}

// Errors come first and warnings follow with a "warn " prefix, so one list shows both severity and
// order.
std::vector<std::string> Check(const CompiledMap& map) {
    MapValidationReport report;
    MapLimits limits;
    limits.MinEscapes = 0;  // the row's ends have one step each; these tests look at other findings
    MapValidator::CheckSpawns(map, limits, report);
    std::vector<std::string> all = Messages(report.Errors);
    for (const std::string& warning : Messages(report.Warnings)) {
        all.push_back("warn " + warning);
    }
    return all;
}

TEST(MapValidatorEnvTest, SupportsThatCannotHoldATank) {
    struct Case {
        const char* Name;
        TerrainCell Support;
        bool Overlay;
        bool Bad;
    };
    const Case cases[] = {
        {"ice slides", TerrainCell("ice", 25), false, true},
        {"gravel settles", TerrainCell("gravel", 20), false, true},
        {"sand holds", TerrainCell("sand", 15), false, false},
        {"object cell", TerrainCell("rock", 60, 4), false, true},
        {"overlay in the support", TerrainCell("rock", 60), true, true},
    };
    // Only the support of seat 0 changes between cases. The object cell and the overlay case both
    // use plain rock, so the object id or the overlay alone must make the support bad.
    for (const Case& c : cases) {
        auto map = Columns(2);
        map->Terrain.Set({-3, 0, 1}, c.Support);
        if (c.Overlay) {
            map->Overlay.Set({-3, 0, 1}, OverlayCell(OverlayKind::Stream, 1, 0));
        }
        std::vector<std::string> found = Check(*map);
        const std::string bad =
            "SPAWN_BAD_SUPPORT: Seat 0 spawn support cannot hold a tank (" + c.Support.MaterialId.Name() + ")";
        // Compares two booleans, so a good support that is reported fails just like a bad one that
        // is missed. The empty check must come before front().
        EXPECT_EQ(!found.empty() && found.front() == bad, c.Bad) << c.Name;
        map->SchemaVersion = 1;
        EXPECT_TRUE(Check(*map).empty() || Check(*map).front() != bad) << c.Name << " in schema 1";
    }
}

TEST(MapValidatorEnvTest, FoliageOverASpawnAndRodsOfOtherMaterial) {
    auto map = Columns(2);
    // Over support layer 1 the headroom is layers 2 and 3. The foliage sits in the upper one, and
    // the bush at layer 4 is above it and adds no finding.
    map->Overlay.Set({3, 0, 3}, OverlayCell(OverlayKind::Foliage, 5, 0));
    map->Overlay.Set({3, 0, 4}, OverlayCell(OverlayKind::Bush, 5, 0));
    MapObject rod;
    rod.Id = 2;
    rod.Type = "rod";
    rod.Base = {0, 0, 2};
    rod.Height = 2;
    map->Objects.Add(rod);
    // The third argument ties a cell to the object with that id. The rod covers layers 2 and 3,
    // and its upper cell alone, being rock, is enough for the error.
    map->Terrain.Set({0, 0, 2}, TerrainCell("metal", 120, 2));
    map->Terrain.Set({0, 0, 3}, TerrainCell("rock", 60, 2));
    EXPECT_EQ(Check(*map), (std::vector<std::string>{"SPAWN_HEADROOM_BLOCKED: Foliage above seat 1 spawn",
                                                     "ROD_NOT_METAL: Rod #2 cell is not metal"}));
    map->SchemaVersion = 1;
    EXPECT_TRUE(Check(*map).empty());
}

TEST(MapValidatorEnvTest, FireRiskAboveItsShareOnly) {
    for (int easy : {4, 5}) {
        auto map = Columns(2);
        int marked = 0;
        // Marks the first few of the ten top cells, alternating turf with rock under a bush, so
        // both kinds must count towards the share. With five marked there are three turf tops and
        // two bushes: 5 of 10 warns, 4 of 10 does not. Each write replaces an existing cell, so
        // the number of tops stays ten.
        for (const CellKey& key : map->Terrain.SortedKeys()) {
            if (key.Layer == 1 && marked < easy) {
                map->Terrain.Set(key, TerrainCell(marked % 2 == 0 ? "turf" : "rock", 30));
                if (marked % 2 == 1) {
                    map->Overlay.Set(key.Up(1), OverlayCell(OverlayKind::Bush, 3, 0));
                }
                ++marked;
            }
        }
        std::vector<std::string> found = Check(*map);
        // Searches for the one warning instead of comparing the whole list, since a marked column
        // may belong to a spawn and bring other findings.
        const bool warned =
            std::find(found.begin(), found.end(),
                      "warn FIRE_RISK: " + std::to_string(easy) + " of 10 exposed tops ignite easily") != found.end();
        EXPECT_EQ(warned, easy == 5) << easy;
    }
}

TEST(MapValidatorEnvTest, BedrockTreesRodsAndFloodNearSpawns) {
    auto map = Columns(2);
    // Two bedrock tops must still give a single warning, because it speaks of the map as a whole.
    map->Terrain.Set({0, 0, 1}, TerrainCell("bedrock", -1));
    map->Terrain.Set({1, 0, 1}, TerrainCell("bedrock", -1));
    MapObject tree;
    tree.Id = 5;
    tree.Type = "tree.s";
    tree.Base = {-2, 0, 2};
    tree.Height = 2;
    map->Objects.Add(tree);
    MapObject rod;
    rod.Id = 6;
    rod.Type = "rod";
    // The rod is two hexes from seat 1 and five from seat 0, so only seat 1 is warned. Its one
    // cell is metal, which keeps the material error out of the list.
    rod.Base = {2, -1, 2};
    rod.Height = 1;
    map->Objects.Add(rod);
    map->Terrain.Set({2, -1, 2}, TerrainCell("metal", 120, 6));
    MapEnvironment env;
    env.SeaBase = 0;
    env.FloodMax = 2;
    map->Environment = env;
    EXPECT_EQ(Check(*map), (std::vector<std::string>{
                               "warn BEDROCK_EXPOSED: A tank can stand on bedrock",
                               "warn SPAWN_NEAR_TREE: Tree #5 can fall on seat 0",
                               "warn SPAWN_IN_FLOOD: Flood can reach seat 0 spawn",
                               "warn ROD_NEAR_SPAWN: Rod #6 is close to seat 1",
                               "warn SPAWN_IN_FLOOD: Flood can reach seat 1 spawn",
                           }));
    // FloodMax stays at 2, but without a sea base no flood is computed. Both flood warnings vanish
    // and 5 - 2 = 3 remain.
    map->Environment->SeaBase.reset();
    EXPECT_EQ(Check(*map).size(), 3u) << "no sea, no flood";
}

}  // namespace
}  // namespace tarvik
