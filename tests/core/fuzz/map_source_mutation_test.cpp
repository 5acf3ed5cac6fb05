/*
 * Feeds altered map sources to the JSON reader alone, and then to the reader followed by the
 * compiler and the writer. Having two runs shows whether a failure comes from reading or from the
 * later stages. A separate test first proves that the unaltered seeds read and compile, because
 * altered texts would rarely reach the compiler if they did not.
 */
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/maps/compiled_map.h"
#include "core/maps/map_compiler.h"
#include "core/maps/map_source_json.h"
#include "support/mutation.h"

namespace tarvik {
namespace {

// Edits must keep the maps valid. In the first, seat 1 at (3, 0) is two steps from the second
// disc's centre (2, -1), just inside its radius of 2, so its support layer 5 is that disc's top.
// In the second the ground ends at layer 2, so spawns use 2 while objects and the pool start at 3.
std::vector<std::string> MapSourceSeeds() {
    return {
        R"({"schemaVersion":1,"slug":"two-hills","bounds":{"radius":6,"minLayer":0,"maxLayer":12},)"
        R"("geometry":{"radiusUnits":100,"layerHeightUnits":30,"tankHeightLayers":2},)"
        R"("patches":[{"shape":"hexDisk","center":[0,0],"radius":6,"bottom":0,"top":2,"material":"soil"},)"
        R"({"shape":"hexDisk","center":[2,-1],"radius":2,"bottom":3,"top":5,"material":"rock","topMaterial":"sand"}],)"
        R"("overrides":[{"cell":[0,0,2],"op":"remove"},{"cell":[1,0,3],"op":"add","material":"metal"}],)"
        R"("spawns":[{"seat":0,"support":[-3,0,2],"yawDeg":90},{"seat":1,"support":[3,0,5]}],)"
        R"("camera":{"focus":[0,0,2],"preset":"overview"},"players":{"min":2,"max":2}})",
        R"({"schemaVersion":2,"slug":"lagoon","bounds":{"radius":8,"minLayer":-1,"maxLayer":14},)"
        R"("geometry":{"radiusUnits":100,"layerHeightUnits":30,"tankHeightLayers":2},)"
        R"("patches":[{"shape":"hexDisk","center":[0,0],"radius":7,"bottom":-1,"top":2,"material":"soil",)"
        R"("topMaterial":"turf"}],"spawns":[{"seat":0,"support":[-4,0,2]},{"seat":1,"support":[4,0,2]}],)"
        R"("objects":[{"type":"tree.m","base":[0,3,3],"variant":"oak"},{"type":"rod","cell":[0,-3,3],"height":2},)"
        R"({"type":"bush","base":[2,2,3]}],"scatter":[{"type":"tree","center":[0,0],"radius":7,"count":5,)"
        R"("seed":-17,"sizes":["tree.s","tree.l"],"onMaterials":["turf"],"variant":"pine"}],)"
        R"("water":{"pools":[[1,-1,3]],"sources":[{"cell":[-2,2,4],"perPhase":2,"maxCells":30}]},)"
        R"("environment":{"allowed":["rain","flood"],"defaultMode":"calm","sea":{"base":0,"floodMax":3},)"
        R"("zones":[{"kind":"noFlood","center":[1,1],"radius":2,"layers":[0,9]},{"kind":"fireBreak"}]}})",
    };
}

void ReadAndCompile(std::string_view text) {
    MapParseResult parsed = MapSourceJson::Parse(text);
    // Source may be dereferenced only after Ok. The compile result is ignored on purpose: a text
    // can read well and still describe an invalid map, which the compiler reports without
    // throwing.
    if (parsed.Ok()) {
        (void)MapCompiler::Compile(*parsed.Source);
        (void)MapSourceJson::Write(*parsed.Source);
    }
}

TEST(MapSourceMutationSeedsTest, SeedsReadAndCompileCleanly) {
    for (const std::string& seed : MapSourceSeeds()) {
        MapParseResult parsed = MapSourceJson::Parse(seed);
        // ASSERT leaves the test here, before Source is used below. The message is built only on
        // failure, so at(0) is not reached with an empty error list when the seed reads well.
        ASSERT_TRUE(parsed.Ok()) << parsed.Errors.at(0).ToString();
        MapCompileResult compiled = MapCompiler::Compile(*parsed.Source);
        EXPECT_TRUE(compiled.Report.IsValid()) << compiled.Report.Errors.at(0).ToString();
        EXPECT_NE(compiled.Map, nullptr);
    }
}

// The reader never throws: every problem of the text is an issue of the result.
TARVIK_MUTATION_TEST(MapSource, std::nullptr_t, MapSourceSeeds(),
                     [](std::string_view text) { (void)MapSourceJson::Parse(text); });
// Whatever reads cleanly must also compile in bounded time and memory.
TARVIK_MUTATION_TEST(MapSourceCompile, std::nullptr_t, MapSourceSeeds(), ReadAndCompile);

}  // namespace
}  // namespace tarvik
