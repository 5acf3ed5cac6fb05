/*
 * Feeds JSON text to MapSourceJson::Parse and compares the exact errors, in order, together with
 * the MapSource that comes back; then checks Write against exact strings. Parsing goes on after a
 * bad field, so the tests look at both sides of a broken document: what is reported, and what is
 * kept, dropped or defaulted. Doc supplies a valid header so that a test spells out just its own
 * sections, and Messages turns errors into comparable strings. The tests share no state and can
 * run in any order.
 */
#include "core/maps/map_source_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/maps/map_environment.h"

namespace tarvik {
namespace {

// One vector comparison on these strings checks the number, order, code and wording of the errors
// at once, and a mismatch prints readable text. Cells are left out, so errors that differ in their
// cell alone look the same here.
std::vector<std::string> Messages(const MapParseResult& result) {
    std::vector<std::string> texts;
    for (const MapIssue& issue : result.Errors) {
        texts.push_back(issue.Code + " " + issue.Message);
    }
    return texts;
}

// A valid schema-1 header; extra is spliced in before the closing brace.
std::string Doc(int schema, const std::string& extra) {
    // The extra text must be empty or start with a comma. It may repeat "patches" or "spawns",
    // which the header already gives as empty arrays; tests that do so depend on the later
    // duplicate key winning.
    return "{\"schemaVersion\":" + std::to_string(schema) +
           ",\"slug\":\"m\",\"bounds\":{\"radius\":6,\"minLayer\":0,\"maxLayer\":12},"
           "\"geometry\":{\"radiusUnits\":100,\"layerHeightUnits\":30,\"tankHeightLayers\":2},"
           "\"patches\":[],\"spawns\":[]" +
           extra + "}";
}

TEST(MapSourceJsonTest, TextThatIsNotAnObjectHasNoSource) {
    // The first two texts are not JSON; the other three are valid JSON whose root is no object.
    // Both kinds must end the same way: one error and no source at all, unlike an object with
    // missing fields, which still yields a source.
    for (const char* text : {"", "plain", "[]", "42", "null"}) {
        MapParseResult result = MapSourceJson::Parse(text);
        ASSERT_EQ(result.Errors.size(), 1u) << text;
        EXPECT_EQ(result.Errors[0].Code, "JSON_INVALID");
        EXPECT_FALSE(result.Source.has_value());
        EXPECT_FALSE(result.Ok());
    }
    EXPECT_EQ(MapSourceJson::Parse("[]").Errors[0].Message, "Root must be an object");
    // The x stands at index 7 counted from zero, so it is the eighth character, and the message
    // says 8.
    EXPECT_EQ(MapSourceJson::Parse("{\"a\":1 x}").Errors[0].Message, "Expected ',' or '}' at position 8");
}

TEST(MapSourceJsonTest, EmptyObjectReportsEveryRequiredKeyInOrder) {
    MapParseResult result = MapSourceJson::Parse("{}");
    // A missing 'bounds' or 'geometry' does not stop the reader: it reports the object and then
    // its three members too, giving twelve errors in reading order. Overrides, camera and players
    // are not in the list, so leaving them out is no error.
    EXPECT_EQ(Messages(result), (std::vector<std::string>{
                                    "MISSING_FIELD Missing integer 'schemaVersion'",
                                    "MISSING_FIELD Missing string 'slug'",
                                    "MISSING_FIELD Missing object 'bounds'",
                                    "MISSING_FIELD Missing integer 'radius'",
                                    "MISSING_FIELD Missing integer 'minLayer'",
                                    "MISSING_FIELD Missing integer 'maxLayer'",
                                    "MISSING_FIELD Missing object 'geometry'",
                                    "MISSING_FIELD Missing integer 'radiusUnits'",
                                    "MISSING_FIELD Missing integer 'layerHeightUnits'",
                                    "MISSING_FIELD Missing integer 'tankHeightLayers'",
                                    "MISSING_FIELD Missing array 'patches'",
                                    "MISSING_FIELD Missing array 'spawns'",
                                }));
    // A source is present although the document is broken, so callers must ask Ok() and not just
    // whether Source has a value. The assertion also guards the dereferences below.
    ASSERT_TRUE(result.Source.has_value());
    EXPECT_FALSE(result.Ok());
    // Missing header and bounds numbers read as 0, not as the defaults of a new MapSource (schema
    // 1, radius 6, top layer 12). Geometry differs: it keeps its defaults of 100, 30 and 2.
    EXPECT_EQ(result.Source->SchemaVersion, 0);
    EXPECT_EQ(result.Source->Slug, "");
    EXPECT_EQ(result.Source->Bounds.Radius, 0);
    EXPECT_EQ(result.Source->Bounds.MaxLayer, 0);
    EXPECT_EQ(result.Source->Geometry.RadiusUnits, 100);
    EXPECT_EQ(result.Source->Geometry.LayerHeightUnits, 30);
    EXPECT_EQ(result.Source->Geometry.TankHeightLayers, 2);
}

TEST(MapSourceJsonTest, ListElementsAndTheirFields) {
    MapParseResult result = MapSourceJson::Parse(
        Doc(1,
            ",\"patches\":[7,{\"shape\":\"hexDisk\",\"center\":[1,-2],\"radius\":2,\"bottom\":0,\"top\":3,"
            "\"material\":\"soil\",\"topMaterial\":\"rock\"},{\"shape\":\"hexDisk\",\"center\":null,"
            "\"radius\":0,\"bottom\":0,\"top\":0,\"material\":\"rock\"}],"
            "\"overrides\":[{\"cell\":[1,2,3]},{\"cell\":[1,2],\"op\":\"add\"}],"
            "\"spawns\":[{\"seat\":1.0,\"support\":[0,0,3]},{\"seat\":1.5,\"support\":[1,0,3],\"yawDeg\":90},"
            "{\"seat\":2}],\"objects\":[{\"type\":\"tree.m\"}]"));
    // The null center of the last patch gives two errors, one for its form and one for the missing
    // value. The other faulty elements give one each, including the override whose cell has two
    // numbers instead of three.
    EXPECT_EQ(Messages(result), (std::vector<std::string>{
                                    "BAD_FIELD Patch must be an object",
                                    "BAD_FIELD Patch center must be an array of 2 integers",
                                    "MISSING_FIELD Missing patch 'center'",
                                    "MISSING_FIELD Missing string 'op'",
                                    "BAD_FIELD Field 'cell' must be an array of 3 integers",
                                    "BAD_FIELD Field 'seat' must be a 32-bit integer",
                                    "MISSING_FIELD Missing cell 'support'",
                                }));
    const MapSource& src = *result.Source;
    // Of three elements the plain 7 is dropped, while the patch with the null center is kept, so
    // Patches[1] is that patch.
    ASSERT_EQ(src.Patches.size(), 2u);
    EXPECT_EQ(src.Patches[0].CenterQ, 1);
    EXPECT_EQ(src.Patches[0].CenterR, -2);
    EXPECT_EQ(src.Patches[0].Top, 3);
    EXPECT_EQ(src.Patches[0].TopMaterial, "rock");
    EXPECT_FALSE(src.Patches[1].TopMaterial.has_value());
    // A bad cell drops an override; a missing op does not, and stays visible as an empty optional.
    ASSERT_EQ(src.Overrides.size(), 1u);
    EXPECT_FALSE(src.Overrides[0].Op.has_value());
    // The spawn without a support is dropped. 1.0 counts as the integer 1, while 1.5 is reported
    // and leaves the seat at -1 in a spawn that is still kept.
    ASSERT_EQ(src.Spawns.size(), 2u);
    EXPECT_EQ(src.Spawns[0].Seat, 1);
    EXPECT_EQ(src.Spawns[1].Seat, -1);
    EXPECT_EQ(src.Spawns[1].YawDeg, 90);
    EXPECT_TRUE(src.Objects.empty()) << "schema 1 ignores objects";
}

TEST(MapSourceJsonTest, MissingShapeAndMaterialStayAbsent) {
    MapParseResult result = MapSourceJson::Parse(Doc(1,
                                                     ",\"patches\":[{\"center\":[0,0],\"radius\":0,"
                                                     "\"bottom\":0,\"top\":0}]"));
    EXPECT_EQ(Messages(result), (std::vector<std::string>{"MISSING_FIELD Missing string 'shape'",
                                                          "MISSING_FIELD Missing string 'material'"}));
    // A new MapPatch starts as "hexDisk" and "soil", so the parser has to clear both for absence
    // to show. Otherwise a patch with a forgotten material would pass as soil.
    EXPECT_FALSE(result.Source->Patches.at(0).Shape.has_value());
    EXPECT_FALSE(result.Source->Patches.at(0).Material.has_value());
}

TEST(MapSourceJsonTest, SchemaTwoSections) {
    // An object takes its place from 'base' when that key is present, even if it is null, and from
    // 'cell' otherwise. So the bush ignores its malformed 'cell', the bare boulder is told that
    // 'cell' is missing, and the boulder with a null 'base' is told that 'base' is, despite its
    // good 'cell'.
    MapParseResult result = MapSourceJson::Parse(
        Doc(2,
            ",\"objects\":[{\"type\":\"rod\",\"cell\":[0,0,4],\"height\":2},{\"type\":\"bush\",\"base\":[1,0,4],"
            "\"cell\":\"ignored\",\"variant\":\"red\"},{\"type\":\"boulder\"},"
            "{\"type\":\"boulder\",\"base\":null,\"cell\":[2,0,4]},\"x\"],"
            "\"scatter\":[{\"radius\":3,\"count\":2,\"sizes\":[\"tree.s\",3]},{\"center\":[1],\"radius\":1,"
            "\"count\":1,\"seed\":-1,\"onMaterials\":[\"turf\"],\"variant\":\"pine\"}],"
            "\"water\":{\"pools\":[[0,1,5],[1,2],\"x\"],\"sources\":[{\"cell\":[2,2,6],\"perPhase\":1},7]},"
            "\"environment\":{\"sea\":{\"base\":\"x\"},\"zones\":[{\"kind\":\"noFlood\",\"center\":[1,1],"
            "\"radius\":2,\"layers\":[3]},5]}"));
    // Wrong element types are treated differently by list: an object "x" gets its own message, a
    // water source 7 is reported as lacking its cell, and a zone 5 as lacking its kind.
    EXPECT_EQ(Messages(result), (std::vector<std::string>{
                                    "MISSING_FIELD Missing cell 'cell'",
                                    "MISSING_FIELD Missing cell 'base'",
                                    "BAD_FIELD Object must be an object",
                                    "BAD_FIELD 'sizes' must contain strings",
                                    "BAD_FIELD Scatter center must be an array of 2 integers",
                                    "BAD_FIELD Pool cell must be an array of 3 integers",
                                    "BAD_FIELD Pool cell must be an array of 3 integers",
                                    "MISSING_FIELD Missing cell 'cell'",
                                    "BAD_FIELD sea.base must be an integer or null",
                                    "BAD_FIELD Zone layers must be an array of 2 integers",
                                    "MISSING_FIELD Missing string 'kind'",
                                }));
    const MapSource& src = *result.Source;
    ASSERT_EQ(src.Objects.size(), 2u);
    EXPECT_EQ(src.Objects[0].Base, CellKey(0, 0, 4));
    EXPECT_EQ(src.Objects[0].Height, 2);
    EXPECT_EQ(src.Objects[1].Base, CellKey(1, 0, 4));
    EXPECT_EQ(src.Objects[1].Variant, "red");
    // Both scatters survive their errors. The first has no type or center and silently gets "tree"
    // and 0, and its sizes lose just the entry that is no string.
    ASSERT_EQ(src.Scatter.size(), 2u);
    EXPECT_EQ(src.Scatter[0].Type, "tree");
    EXPECT_EQ(src.Scatter[0].CenterQ, 0);
    EXPECT_EQ(src.Scatter[0].Sizes, std::vector<std::string>{"tree.s"});
    EXPECT_EQ(src.Scatter[1].Seed, -1);
    EXPECT_EQ(src.Scatter[1].OnMaterials, std::vector<std::string>{"turf"});
    ASSERT_TRUE(src.Water.has_value());
    EXPECT_EQ(src.Water->Pools, std::vector<CellKey>{CellKey(0, 1, 5)});
    ASSERT_EQ(src.Water->Sources.size(), 1u);
    EXPECT_EQ(src.Water->Sources[0].PerPhase, 1);
    EXPECT_EQ(src.Water->Sources[0].MaxCells, 120);
    ASSERT_TRUE(src.Environment.has_value());
    EXPECT_FALSE(src.Environment->SeaBase.has_value());
    // No 'allowed' key was given, so the full list of seven is filled in.
    EXPECT_EQ(src.Environment->Allowed.size(), 7u);
    // Zones are kept where other lists drop elements: the 5 becomes a zone without a kind, and the
    // zone with one layer number instead of two keeps its default layer range.
    ASSERT_EQ(src.Environment->Zones.size(), 2u);
    EXPECT_EQ(src.Environment->Zones[0].Radius, 2);
    EXPECT_EQ(src.Environment->Zones[0].LayerFrom, MapZone{}.LayerFrom);
    EXPECT_FALSE(src.Environment->Zones[1].Kind.has_value());
}

TEST(MapSourceJsonTest, AllowedListDependsOnKeyPresence) {
    struct Case {
        const char* Environment;
        size_t Allowed;
        bool Ok;
    };
    // Only a missing key means the full list of seven. Once the key is there, null and an empty
    // array both mean nothing is allowed, and a wrong type does too but adds an error.
    const Case cases[] = {
        {"{}", 7, true},
        {"{\"allowed\":[]}", 0, true},
        {"{\"allowed\":null}", 0, true},
        {"{\"allowed\":5}", 0, false},
        {"{\"allowed\":[\"rain\",\"fog\"]}", 2, true},
    };
    for (const Case& c : cases) {
        MapParseResult result = MapSourceJson::Parse(Doc(2, std::string(",\"environment\":") + c.Environment));
        EXPECT_EQ(result.Ok(), c.Ok) << c.Environment;
        // This dereferences the environment in the failing case as well, so a bad list must not
        // discard the section around it.
        EXPECT_EQ(result.Source->Environment->Allowed.size(), c.Allowed) << c.Environment;
        EXPECT_FALSE(result.Source->Environment->SeaBase.has_value());
    }
    // A null base is the valid way to say there is no sea, and floodMax is still read beside it.
    MapParseResult sea = MapSourceJson::Parse(Doc(2, ",\"environment\":{\"sea\":{\"base\":null,\"floodMax\":4}}"));
    EXPECT_TRUE(sea.Ok());
    EXPECT_FALSE(sea.Source->Environment->SeaBase.has_value());
    EXPECT_EQ(sea.Source->Environment->FloodMax, 4);
}

TEST(MapSourceJsonTest, WriteThenParseGivesTheSameSource) {
    // The text must match the writer byte for byte: its key order, no spaces, and optional keys
    // such as 'material', 'variant' or 'layers' left out where absent. It also holds escaped
    // quotes, negative numbers and an empty list. A change to what Write emits needs the same
    // change here.
    const std::string text =
        "{\"schemaVersion\":2,\"slug\":\"isle \\\"one\\\"\",\"bounds\":{\"radius\":8,\"minLayer\":-2,\"maxLayer\":14},"
        "\"geometry\":{\"radiusUnits\":90,\"layerHeightUnits\":25,\"tankHeightLayers\":3},"
        "\"patches\":[{\"shape\":\"hexDisk\",\"center\":[1,-1],\"radius\":4,\"bottom\":-2,\"top\":5,"
        "\"material\":\"soil\",\"topMaterial\":\"turf\"},{\"shape\":\"hexDisk\",\"center\":[0,0],\"radius\":1,"
        "\"bottom\":0,\"top\":6,\"material\":\"rock\"}],"
        "\"overrides\":[{\"cell\":[0,0,6],\"op\":\"remove\"},{\"cell\":[1,0,6],\"op\":\"set\",\"material\":\"sand\"}],"
        "\"spawns\":[{\"seat\":0,\"support\":[2,0,5],\"yawDeg\":180},{\"seat\":1,\"support\":[-2,0,5],\"yawDeg\":0}],"
        "\"camera\":{\"focus\":[0,0,3],\"preset\":\"close\"},\"players\":{\"min\":2,\"max\":4},"
        "\"objects\":[{\"type\":\"rod\",\"base\":[0,1,6],\"height\":2},{\"type\":\"tree.l\",\"base\":[3,0,6],"
        "\"variant\":\"oak\"}],"
        "\"scatter\":[{\"type\":\"tree\",\"center\":[-1,1],\"radius\":3,\"count\":4,\"seed\":-7,"
        "\"sizes\":[\"tree.s\",\"tree.m\"],\"onMaterials\":[],\"variant\":\"pine\"}],"
        "\"water\":{\"pools\":[[1,1,6]],\"sources\":[{\"cell\":[0,2,7],\"perPhase\":3,\"maxCells\":50}]},"
        "\"environment\":{\"allowed\":[\"rain\"],\"defaultMode\":\"calm\",\"sea\":{\"base\":1,\"floodMax\":3},"
        "\"zones\":[{\"kind\":\"noFlood\",\"center\":[1,2],\"radius\":2,\"layers\":[0,9]},"
        "{\"kind\":\"fireBreak\",\"center\":[0,0],\"radius\":1}]}}";
    MapParseResult first = MapSourceJson::Parse(text);
    // The message is built with a guard because the error list may be empty even when the check
    // fails.
    ASSERT_TRUE(first.Ok()) << (first.Errors.empty() ? "" : first.Errors[0].ToString());
    EXPECT_EQ(MapSourceJson::Write(*first.Source), text);
    // Sources are compared through their text. Parsing the written text again shows that the
    // writer's own output reads back without errors and loses nothing that it writes.
    MapParseResult second = MapSourceJson::Parse(MapSourceJson::Write(*first.Source));
    ASSERT_TRUE(second.Ok());
    EXPECT_EQ(MapSourceJson::Write(*second.Source), text);
}

TEST(MapSourceJsonTest, WriterLeavesOutWhatIsAbsent) {
    MapSource src;
    // Overrides and camera are written even at their defaults, but absent players are left out. At
    // schema 1 the output ends after the camera.
    EXPECT_EQ(MapSourceJson::Write(src),
              "{\"schemaVersion\":1,\"slug\":\"\",\"bounds\":{\"radius\":6,\"minLayer\":0,\"maxLayer\":12},"
              "\"geometry\":{\"radiusUnits\":100,\"layerHeightUnits\":30,\"tankHeightLayers\":2},"
              "\"patches\":[],\"overrides\":[],\"spawns\":[],\"camera\":{\"focus\":[0,0,0],\"preset\":\"overview\"}}");
    src.SchemaVersion = 2;
    src.Water = MapWater{};
    src.Environment = MapEnvironment{};
    // Cutting at "objects" skips the header checked above; if that key were gone, substr would
    // throw and fail the test. Empty water sources and an unset default mode are left out, while
    // an absent sea base is written as null.
    EXPECT_EQ(MapSourceJson::Write(src).substr(MapSourceJson::Write(src).find("\"objects\"")),
              "\"objects\":[],\"scatter\":[],\"water\":{\"pools\":[]},"
              "\"environment\":{\"allowed\":[],\"sea\":{\"base\":null,\"floodMax\":0},\"zones\":[]}}");
    MapParseResult back = MapSourceJson::Parse(MapSourceJson::Write(src));
    ASSERT_TRUE(back.Ok());
    // The writer must spell out an empty 'allowed' list: without the key, the parser would fill in
    // seven entries and a map that forbids everything would come back allowing them.
    EXPECT_TRUE(back.Source->Environment->Allowed.empty());
}

}  // namespace
}  // namespace tarvik
