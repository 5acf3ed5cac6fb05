/*
 * Feeds altered canonical map documents to CanonicalMapReader::FromBytes and accepts two kinds of
 * error as a proper refusal. The target is filled in by hand because the shared test macro takes a
 * single error type.
 */
#include <exception>
#include <string>
#include <vector>

#include "core/contracts/errors.h"
#include "core/maps/canonical/canonical_map_reader.h"
#include "support/mutation.h"

namespace tarvik {
namespace {

std::vector<std::string> CanonicalSeeds() {
    std::vector<std::string> seeds{
        R"({"format":1,"schemaVersion":1,"slug":"tiny","bounds":{"radius":2,"minLayer":0,"maxLayer":4},)"
        R"("geometry":{"radiusUnits":100,"layerHeightUnits":30,"tankHeightLayers":2},"materials":["rock","sand"],)"
        R"("cells":[[-1,0,0,"rock"],[0,0,0,"rock"],[1,-1,0,"sand"]],)"
        R"("spawns":[{"seat":0,"support":[-1,0,0],"yawDeg":0},{"seat":1,"support":[0,0,0],"yawDeg":90}],)"
        R"("camera":{"focus":[0,0,1],"preset":"overview"},"players":{"min":2,"max":2}})",
        R"({"format":2,"schemaVersion":2,"slug":"t\"2\u00e9","bounds":{"radius":2,"minLayer":0,"maxLayer":4},)"
        R"("geometry":{"radiusUnits":100,"layerHeightUnits":30,"tankHeightLayers":2},"materials":["turf","wood"],)"
        R"("overlayKinds":["foliage","water"],"objectTypes":["boulder","tree.s"],)"
        R"("cells":[[0,0,0,"turf"],[0,0,1,"wood",1],[0,0,2,"wood",1],[1,0,0,"rock",2]],)"
        R"("overlays":[[0,0,3,"foliage",5,1],[1,0,1,"water",0,0]],)"
        R"("objects":[{"base":[0,0,1],"height":2,"id":1,"type":"tree.s"},)"
        R"({"base":[1,0,0],"height":1,"id":2,"type":"boulder","variant":"old"}],)"
        R"("environment":{"allowed":["fog","rain"],"defaultMode":"calm","floodMax":3,"seaBase":1,)"
        R"("sources":[{"cell":[0,0,5],"maxCells":10,"perPhase":2}],)"
        R"("zones":[{"center":[0,0],"kind":"fireBreak","layerFrom":1,"layerTo":5,"radius":2}]},)"
        R"("spawns":[{"seat":0,"support":[0,0,0],"yawDeg":45}],"camera":{"focus":[0,0,0],"preset":"overview"}})",
    };
    return seeds;
}

TEST(ReaderMutationTest, CanonicalMap) {
    testing::MutationTarget target;
    target.Name = "CanonicalMap";
    target.Seeds = CanonicalSeeds();
    // The reader takes bytes, so the characters are viewed as uint8_t without a copy; the span is
    // valid only as long as the text.
    target.Read = [](std::string_view text) {
        (void)CanonicalMapReader::FromBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    };
    // A repeated object id is the object table's argument error, which the map cache lets pass on purpose.
    target.IsStatedError = [](const std::exception& error) {
        return dynamic_cast<const FormatError*>(&error) != nullptr ||
               dynamic_cast<const ArgumentError*>(&error) != nullptr;
    };
    testing::RunMutations(target);
}

}  // namespace
}  // namespace tarvik
