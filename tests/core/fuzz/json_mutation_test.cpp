#include "core/contracts/command_json.h"
#include "core/contracts/errors.h"
#include "core/json/mini_json.h"
#include "support/mutation.h"

#include <gtest/gtest-spi.h>

namespace tarvik {
namespace {

std::vector<std::string> JsonSeeds() {
    return {
        R"({"a":1,"b":[true,false,null],"c":{"d":"e\u00e9\n","f":-1.5e-3},"g":007})",
        R"([1,2.5,-0,"x\ud83d\ude00",{"k":{}},[[[]]],9223372036854775807])",
        R"({"version":3,"cells":[[0,0,1,"rock",80],[1,-1,2,"sand",20]],"name":"three-islands"})",
        "\xEF\xBB\xBF \"\\u 41 \" ",
        R"({"a":1,"a":2,"":"", "deep":[{"x":[{"y":[1]}]}]})",
    };
}

std::vector<std::string> CommandSeeds() {
    return {
        R"({"commandId":"c1","expectedVersion":12,"turnNo":3,"controlEpoch":1,"type":"Fire",)"
        R"("payload":{"weaponId":"standard","yaw10":450,"pitch10":300,"power":70}})",
        R"({"commandId":null,"expectedVersion":0,"turnNo":0,"controlEpoch":0,"type":"Move",)"
        R"("payload":{"path":[[1,2,3],[2,2,3]],"useItem":"boots"}})",
        R"({"type":"UseItem","payload":{"itemId":"lift","targetSeat":1,"targetCell":[0,-1,2]}})",
        R"({"type":"Buy","payload":{"weaponId":"mortar","quantity":2}})",
        R"({"type":"TransferCredits","payload":{"toSeat":1,"amount":50}})",
        R"({"type":"Pass"})",
    };
}

TARVIK_MUTATION_TEST(Json, FormatError, JsonSeeds(), [](std::string_view text) { (void)MiniJson::Parse(text); });
TARVIK_MUTATION_TEST(Command, FormatError, CommandSeeds(),
                     [](std::string_view text) { (void)CommandJson::Parse(text, 0); });

TEST(MutatorTest, IsTheSameForTheSameSeedAndStaysWithinItsBound) {
    testing::Mutator a(7, JsonSeeds(), 4096);
    testing::Mutator b(7, JsonSeeds(), 4096);
    for (int i = 0; i < 200; ++i) {
        const std::string doc = a.Next();
        EXPECT_EQ(doc, b.Next());
        EXPECT_LE(doc.size(), 4096u);
    }
}

void RunAReaderThatThrowsOutOfRange() {
    const testing::MutationTarget target =
        testing::ReaderTarget<FormatError>("throws", {"1"}, [](std::string_view text) {
            if (text != "1") {
                throw std::out_of_range("index");
            }
        });
    testing::MutationBounds bounds;
    bounds.Rounds = 20;
    bounds.MaxFailures = 1;
    testing::RunMutations(target, bounds);
}

TEST(MutatorTest, ReportsAReaderThatThrowsAnUnstatedError) {
    EXPECT_NONFATAL_FAILURE(RunAReaderThatThrowsOutOfRange(), "throws an unstated error: index");
}

}  // namespace
}  // namespace tarvik
