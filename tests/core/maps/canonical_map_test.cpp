/*
 * Pins the canonical JSON text of a compiled map byte for byte, together with its SHA-256 hash and
 * the reader that turns the text back into a map. Two small maps are built with their lists out of
 * order, and each is paired with the one text it must produce; the same texts then serve as input
 * for the reader, so both directions are held to one form. V2With builds variations for the error
 * and edge cases. Since the hash is taken over the written bytes, a change of key order, sorting
 * or spacing changes the hash of every map.
 */
#include "core/maps/canonical/canonical_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/contracts/errors.h"
#include "core/maps/canonical/canonical_map_reader.h"
#include "core/maps/compiled_map.h"
#include "core/terrain/material_catalog.h"

namespace tarvik {
namespace {

// Copies by the length of the view, so bytes outside ASCII go through unchanged and no terminating
// zero is added.
std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Cells and spawns are added out of order on purpose, and rock is used twice. The text must list
// cells by q, then r, then layer, spawns by seat, and each material once. Durability, the number
// in each TerrainCell, does not appear in the text at all.
std::shared_ptr<CompiledMap> SmallV1() {
    auto map = std::make_shared<CompiledMap>();
    map->Slug = "tiny";
    map->Bounds.Radius = 2;
    map->Bounds.MaxLayer = 4;
    map->Terrain.Set({0, 0, 0}, TerrainCell("rock", 60));
    map->Terrain.Set({1, -1, 0}, TerrainCell("sand", 15));
    map->Terrain.Set({0, 0, 1}, TerrainCell("soil", 30));
    map->Terrain.Set({-1, 0, 0}, TerrainCell("rock", 60));
    map->Spawns.push_back({.Seat = 1, .Support = {0, 0, 1}, .YawDeg = 90});
    map->Spawns.push_back({.Seat = 0, .Support = {-1, 0, 0}, .YawDeg = 0});
    map->Camera.Focus = {0, 0, 1};
    map->Players = MapPlayers(2, 2);
    return map;
}

// The pieces join into one line without blanks, so a space or line break added inside a literal
// would make the comparison fail. The order of keys is part of the form as well.
constexpr std::string_view SmallV1Text =
    R"({"format":1,"schemaVersion":1,"slug":"tiny","bounds":{"radius":2,"minLayer":0,"maxLayer":4},)"
    R"("geometry":{"radiusUnits":100,"layerHeightUnits":30,"tankHeightLayers":2},"materials":["rock","sand","soil"],)"
    R"("cells":[[-1,0,0,"rock"],[0,0,0,"rock"],[0,0,1,"soil"],[1,-1,0,"sand"]],)"
    R"("spawns":[{"seat":0,"support":[-1,0,0],"yawDeg":0},{"seat":1,"support":[0,0,1],"yawDeg":90}],)"
    R"("camera":{"focus":[0,0,1],"preset":"overview"},"players":{"min":2,"max":2}})";

// Covers what format two adds: object ids on cells, overlays, objects, an environment and water
// sources. The quote in the slug forces an escape in the text. Players is left unset, and the
// expected text then has no players key instead of an empty one.
std::shared_ptr<CompiledMap> SmallV2() {
    auto map = std::make_shared<CompiledMap>();
    map->SchemaVersion = 2;
    map->Slug = "t\"2";
    map->Bounds.Radius = 2;
    map->Bounds.MaxLayer = 4;
    map->Terrain.Set({0, 0, 2}, TerrainCell("wood", 35, 1));
    map->Terrain.Set({0, 0, 0}, TerrainCell("turf", 30));
    map->Terrain.Set({0, 0, 1}, TerrainCell("wood", 35, 1));
    map->Overlay.Set({1, 0, 1}, OverlayCell::WaterUnit());
    map->Overlay.Set({0, 0, 3}, OverlayCell(OverlayKind::Foliage, 5, 1));
    MapObject tree;
    tree.Id = 1;
    tree.Type = "tree.s";
    tree.Base = {0, 0, 1};
    tree.Height = 2;
    MapObject rod;
    rod.Id = 2;
    rod.Type = "rod";
    rod.Base = {1, -1, 1};
    rod.Height = 2;
    rod.Variant = "old";
    map->Objects.Add(rod);
    // The object with id 2 goes in before the one with id 1; the text lists them by id.
    map->Objects.Add(tree);
    MapEnvironment env;
    env.FloodMax = 3;
    // The doubled fog shows that the list is sorted but not made unique: the text has fog, fog,
    // rain. The material, overlay kind and object type lists, in contrast, name each entry once.
    env.Allowed = {"rain", "fog", "fog"};
    // This zone sets no layers, and its text carries neither layerFrom nor layerTo. The reader
    // gives the lowest int32_t for the missing LayerFrom, which stands for no lower limit.
    MapZone noFlood;
    noFlood.Kind = "noFlood";
    noFlood.CenterQ = 1;
    noFlood.Radius = 1;
    MapZone fireBreak;
    fireBreak.Kind = "fireBreak";
    fireBreak.Radius = 2;
    fireBreak.LayerFrom = 1;
    fireBreak.LayerTo = 5;
    env.Zones = {noFlood, fireBreak};
    map->Environment = env;
    // The sources live on the map and not in its environment, yet they are written inside the
    // environment object, ordered by cell: [0,0,5] comes before [1,0,1].
    map->WaterSources.push_back({.Cell = {1, 0, 1}, .PerPhase = 4, .MaxCells = 120});
    map->WaterSources.push_back({.Cell = {0, 0, 5}, .PerPhase = 2, .MaxCells = 10});
    map->Spawns.push_back({.Seat = 0, .Support = {0, 0, 0}, .YawDeg = 45});
    return map;
}

// Keys inside objects, environment, sources and zones run alphabetically, while the top level,
// bounds and geometry keep a fixed order of their own. An unset seaBase is written as null, but an
// unset defaultMode or variant is left out.
constexpr std::string_view SmallV2Text =
    R"({"format":2,"schemaVersion":2,"slug":"t\"2","bounds":{"radius":2,"minLayer":0,"maxLayer":4},)"
    R"("geometry":{"radiusUnits":100,"layerHeightUnits":30,"tankHeightLayers":2},"materials":["turf","wood"],)"
    R"("overlayKinds":["foliage","water"],"objectTypes":["rod","tree.s"],)"
    R"("cells":[[0,0,0,"turf"],[0,0,1,"wood",1],[0,0,2,"wood",1]],)"
    R"("overlays":[[0,0,3,"foliage",5,1],[1,0,1,"water",0,0]],)"
    R"("objects":[{"base":[0,0,1],"height":2,"id":1,"type":"tree.s"},)"
    R"({"base":[1,-1,1],"height":2,"id":2,"type":"rod","variant":"old"}],)"
    R"("environment":{"allowed":["fog","fog","rain"],"floodMax":3,"seaBase":null,)"
    R"("sources":[{"cell":[0,0,5],"maxCells":10,"perPhase":2},{"cell":[1,0,1],"maxCells":120,"perPhase":4}],)"
    R"("zones":[{"center":[0,0],"kind":"fireBreak","layerFrom":1,"layerTo":5,"radius":2},)"
    R"({"center":[1,0],"kind":"noFlood","radius":1}]},)"
    R"("spawns":[{"seat":0,"support":[0,0,0],"yawDeg":45}],"camera":{"focus":[0,0,0],"preset":"overview"}})";

TEST(CanonicalMapTest, WritesFormatOneExactlyAndLeavesTheMapsListsAlone) {
    auto map = SmallV1();
    EXPECT_EQ(CanonicalMap::ToJson(*map), SmallV1Text);
    // Seat 1 is still in front, so the writer sorts without touching the caller's list.
    EXPECT_EQ(map->Spawns.front().Seat, 1);
    // Schema versions below 2, even zero and negative ones, select format 1, while the
    // schemaVersion key keeps the number as it was given.
    for (int32_t schema : {0, -3}) {
        map->SchemaVersion = schema;
        std::string text = CanonicalMap::ToJson(*map);
        EXPECT_TRUE(text.starts_with(R"({"format":1,"schemaVersion":)" + std::to_string(schema) + ",")) << text;
    }
}

TEST(CanonicalMapTest, WritesFormatTwoExactly) {
    auto map = SmallV2();
    EXPECT_EQ(CanonicalMap::ToJson(*map), SmallV2Text);
    EXPECT_EQ(map->Environment->Allowed.front(), "rain");
    EXPECT_EQ(map->WaterSources.front().PerPhase, 4);
}

TEST(CanonicalMapTest, EmptyFormatTwoHasEmptyArraysAndNoEnvironment) {
    CompiledMap map;
    map.SchemaVersion = 2;
    EXPECT_EQ(CanonicalMap::ToJson(map),
              R"({"format":2,"schemaVersion":2,"slug":"","bounds":{"radius":6,"minLayer":0,"maxLayer":12},)"
              R"("geometry":{"radiusUnits":100,"layerHeightUnits":30,"tankHeightLayers":2},"materials":[],)"
              R"("overlayKinds":[],"objectTypes":[],"cells":[],"overlays":[],"objects":[],"spawns":[],)"
              R"("camera":{"focus":[0,0,0],"preset":"overview"}})");
    // One source is enough to bring out an environment object although the map has no Environment;
    // it then holds nothing but sources. The cell alone is given, so 120 and 4 are the defaults of
    // the other two fields.
    map.WaterSources.push_back({.Cell = {1, 2, 3}});
    EXPECT_NE(
        CanonicalMap::ToJson(map).find(R"("environment":{"sources":[{"cell":[1,2,3],"maxCells":120,"perPhase":4}]},)"),
        std::string::npos);
    // With an Environment present its own keys appear even when empty or zero, such as allowed and
    // floodMax, and the sources follow in the same object.
    map.Environment = MapEnvironment();
    map.Environment->SeaBase = -2;
    map.Environment->DefaultMode = "calm";
    EXPECT_NE(CanonicalMap::ToJson(map).find(R"("environment":{"allowed":[],"defaultMode":"calm","floodMax":0,)"
                                             R"("seaBase":-2,"sources")"),
              std::string::npos);
}

TEST(CanonicalMapTest, HashIsTheLowercaseSha256OfTheWellFormedBytes) {
    EXPECT_EQ(CanonicalMap::Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // This is the well-known SHA-256 example for abc. Sha256Hex is checked against outside values
    // first because the tests then use it as the yardstick for Hash.
    EXPECT_EQ(CanonicalMap::Sha256Hex(Bytes("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    auto map = SmallV1();
    EXPECT_EQ(CanonicalMap::Hash(*map), CanonicalMap::Sha256Hex(Bytes(SmallV1Text)));

    // The three bytes ED A0 80 are not valid UTF-8. ToBytes puts a single U+FFFD, EF BF BD, in
    // place of the whole group, so the hashed bytes are well formed.
    map->Slug = "a\xED\xA0\x80z";  // a lone surrogate, as a \u escape reads
    std::vector<uint8_t> bytes = CanonicalMap::ToBytes(*map);
    std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("\"a\xEF\xBF\xBDz\""), std::string::npos);
}

TEST(CanonicalMapReaderTest, ReadingAndWritingGivesTheSameBytes) {
    for (std::string_view text : {SmallV1Text, SmallV2Text}) {
        auto map = CanonicalMapReader::FromBytes(Bytes(text));
        EXPECT_EQ(CanonicalMap::ToJson(*map), text);
        EXPECT_EQ(CanonicalMap::Hash(*map), CanonicalMap::Sha256Hex(Bytes(text)));
    }
    // The text names only the material of a cell, so the durability of 35 has to be supplied by
    // the reader.
    auto map = CanonicalMapReader::FromBytes(Bytes(SmallV2Text));
    EXPECT_EQ(map->Terrain.TryGet({0, 0, 1})->Durability, 35);
    EXPECT_EQ(map->Objects.Get(2)->Variant, "old");
    EXPECT_EQ(map->Environment->Zones.size(), 2u);
    // Index 1 is the noFlood zone, because the canonical text lists fireBreak first.
    EXPECT_EQ(map->Environment->Zones[1].LayerFrom, std::numeric_limits<int32_t>::min());
    EXPECT_FALSE(map->Environment->SeaBase.has_value());
}

// Wraps a cells array in an otherwise complete format two map. The tail is pasted in after the
// camera object, so it has to begin with a comma. The materials, overlayKinds and objectTypes
// lists are left out, and the reader manages without them.
std::string V2With(std::string_view cells, std::string_view tail = "") {
    return std::string(R"({"format":2,"schemaVersion":2,"slug":"s","bounds":{"radius":2,"minLayer":0,"maxLayer":4},)"
                       R"("geometry":{"radiusUnits":100,"layerHeightUnits":30,"tankHeightLayers":2},"cells":)") +
           std::string(cells) + R"(,"spawns":[],"camera":{"focus":[0,0,0],"preset":"overview"})" + std::string(tail) +
           "}";
}

TEST(CanonicalMapReaderTest, ReportsTheFirstProblemWithItsMessage) {
    struct Case {
        std::string Text;
        std::string Message;
    };
    // Five items in a cell are fine in format 2, where the last is an object id, but format 1
    // allows only four.
    const std::string v1Cells = R"({"format":1,"schemaVersion":1,"slug":"s","bounds":{"radius":2,"minLayer":0,)"
                                R"("maxLayer":4},"geometry":{"radiusUnits":100,"layerHeightUnits":30,)"
                                R"("tankHeightLayers":2},"cells":[[0,0,0,"rock",1]],"spawns":[],)"
                                R"("camera":{"focus":[0,0,0],"preset":"overview"}})";
    // A missing format reads as 0. A material that is not a string reads as an empty name, which
    // is why the message for 7 ends in a blank. The row with only format and cells lacks slug and
    // bounds too, yet it reports the bad cell: cells are checked before those fields, and the
    // order of checks decides which message a caller sees.
    const Case cases[] = {
        {"[1]", "Compiled map must be an object"},
        {R"({"slug":"x"})", "Unsupported compiled map format 0"},
        {R"({"format":3})", "Unsupported compiled map format 3"},
        {"\xEF\xBB\xBF" + V2With(R"([[0,0,0,"turf"]])"), "Unknown material turf"},
        {" " + V2With(R"([[0,0,0,"turf"]])"), "Unknown material turf"},
        {v1Cells, "Bad cell entry"},
        {V2With(R"([[0,0,0,7]])"), "Unknown material "},
        {V2With(R"([[0,0,"x","rock"]])"), "Bad cell entry"},
        {V2With(R"([[0,0,0,"rock",1,2]])"), "Bad cell entry"},
        {R"({"format":2,"cells":[[0,0]]})", "Bad cell entry"},
        {R"({"format":2,"schemaVersion":2,"slug":"s","cells":[]})", "Missing object 'bounds'"},
        {R"({"format":2,"schemaVersion":2,"slug":"s","bounds":{"radius":2,"minLayer":0,"maxLayer":4},)"
         R"("geometry":{"radiusUnits":100,"layerHeightUnits":30,"tankHeightLayers":2},"cells":[],"spawns":[7],)"
         R"("camera":{"focus":[0,0,0],"preset":"overview"}})",
         "Missing cell 'support'"},
        {V2With("[]", R"(,"players":{})"), "Missing integer 'min'"},
        {V2With("[]", R"(,"overlays":[[0,0,1,"water",0]])"), "Bad overlay entry"},
        {V2With("[]", R"(,"environment":{"allowed":[],"zones":[{"kind":"noFlood","radius":1}]})"),
         "center must be an array of 2 integers"},
        {V2With("[]", R"(,"environment":{"sources":[{"cell":[1,2]}]})"), "Field 'cell' must be an array of 3 integers"},
    };
    for (const Case& c : cases) {
        try {
            (void)CanonicalMapReader::FromBytes(Bytes(c.Text));
            ADD_FAILURE() << "no error for " << c.Text;
        } catch (const FormatError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message) << c.Text;
        }
    }
}

TEST(CanonicalMapReaderTest, ObjectCellsAndHeights) {
    // Four entries give three cells, since the granite one replaces the rock at layer 1. Boulder 4
    // spans layers 1 and 2, but the cell at layer 1 carries id 3, so each boulder ends up with one
    // cell.
    auto map = CanonicalMapReader::FromBytes(Bytes(V2With(
        R"([[0,0,0,"rock",0],[0,0,1,"rock",3],[0,0,1,"granite",3],[0,0,2,"rock",4]])",
        R"(,"objects":[{"id":3,"type":"boulder","base":[0,0,1],"height":1},{"id":4,"type":"boulder","base":[0,0,1],"height":2}])")));
    EXPECT_EQ(map->Terrain.Count(), 3) << "a repeated key replaces the earlier cell";
    EXPECT_EQ(map->Terrain.TryGet({0, 0, 1})->MaterialId, "granite");
    // Each boulder hardens only the cells rooted in it, to the catalogue's durability.
    EXPECT_EQ(map->Terrain.TryGet({0, 0, 1})->Durability, 50);
    // Plain rock has 60, as at layer 0 below; the id of boulder 4 is what brings this rock cell to
    // 50.
    EXPECT_EQ(map->Terrain.TryGet({0, 0, 2})->Durability, 50);
    EXPECT_EQ(map->Terrain.TryGet({0, 0, 0})->Durability, 60);
    EXPECT_EQ(map->Terrain.TryGet({0, 0, 0})->ObjectId, 0);
    EXPECT_EQ(map->Objects.Get(3)->Height, 1);

    // A repeated object id raises ArgumentError and not FormatError, so code that loads maps has
    // to expect both.
    EXPECT_THROW(
        (void)CanonicalMapReader::FromBytes(Bytes(V2With(
            "[]",
            R"(,"objects":[{"id":1,"type":"rod","base":[0,0,1],"height":2},{"id":1,"type":"rod","base":[0,0,2],"height":2}])"))),
        ArgumentError);
    // A downloaded height beyond any map's layers is refused instead of walked.
    EXPECT_THROW((void)CanonicalMapReader::FromBytes(Bytes(
                     V2With("[]", R"(,"objects":[{"id":1,"type":"boulder","base":[0,0,1],"height":2147483647}])"))),
                 FormatError);
    // Height 32 still reads. With the base at layer 1, the refused 2147483647 would put the top
    // beyond the range of int32_t.
    EXPECT_NO_THROW((void)CanonicalMapReader::FromBytes(
        Bytes(V2With("[]", R"(,"objects":[{"id":1,"type":"boulder","base":[0,0,1],"height":32}])"))));
}

TEST(CanonicalMapReaderTest, EnvironmentWithoutAllowedKeepsOnlyItsSources) {
    auto map = CanonicalMapReader::FromBytes(
        Bytes(V2With("[]", R"(,"environment":{"seaBase":3,"sources":[{"cell":[1,2,3],"maxCells":5,"perPhase":1}]})")));
    // The allowed key decides whether there is an environment at all. Without it the seaBase of 3
    // is dropped, and the text written back holds only the sources.
    EXPECT_FALSE(map->Environment.has_value());
    ASSERT_EQ(map->WaterSources.size(), 1u);
    EXPECT_NE(CanonicalMap::ToJson(*map).find(
                  R"("environment":{"sources":[{"cell":[1,2,3],"maxCells":5,"perPhase":1}]},"spawns")"),
              std::string::npos);
    // Here allowed is null but present, which is enough for an environment. A seaBase that is not
    // an integer reads as unset instead of failing, and the string "3" is not converted.
    for (std::string_view sea : {"null", "\"3\"", "true"}) {
        auto withSea = CanonicalMapReader::FromBytes(
            Bytes(V2With("[]", std::string(R"(,"environment":{"allowed":null,"seaBase":)") + std::string(sea) + "}")));
        ASSERT_TRUE(withSea->Environment.has_value()) << sea;
        EXPECT_FALSE(withSea->Environment->SeaBase.has_value()) << sea;
    }
}

TEST(CanonicalMapReaderTest, FormatTwoTextOfSchemaOneReadsButWritesAsFormatOne) {
    std::string text = V2With(R"([[0,0,0,"rock"]])");
    // 17 is the length of the replaced piece: 15 for the quoted key, one for the colon and one for
    // the digit.
    text.replace(text.find(R"("schemaVersion":2)"), 17, R"("schemaVersion":1)");
    auto map = CanonicalMapReader::FromBytes(Bytes(text));
    EXPECT_TRUE(CanonicalMap::ToJson(*map).starts_with(R"({"format":1,"schemaVersion":1,)"));
    // Hash works on the text the writer would produce, not on the bytes that were read, so the two
    // differ whenever the input was not canonical.
    EXPECT_NE(CanonicalMap::Hash(*map), CanonicalMap::Sha256Hex(Bytes(text)));
}

}  // namespace
}  // namespace tarvik
