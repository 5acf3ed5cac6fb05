/*
 * Runs the JSON reader and the command and chat parsers over altered documents, then tests the
 * mutation harness itself. The parser tests differ only in their seeds, the call made and the
 * error type a parser may throw. The harness tests check that its documents repeat for one seed
 * number, and that it reports a reader that throws the wrong error or takes too much memory.
 */
#include "core/contracts/chat_records.h"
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

// One document per command type. The last four leave out the command id, version, turn and epoch,
// so parsing with absent fields is covered too.
std::vector<std::string> CommandSeeds() {
    return {
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): the first two seeds are each one document over two lines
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

// All three chat parsers get the same list, one document shaped for each, so each parser also sees
// two documents meant for the others.
std::vector<std::string> ChatSeeds() {
    return {
        R"({"type":"ChatMessage","scope":"match","scopeId":"m","message":{"id":"a","seq":5,"kind":"text",)"
        R"("channel":"team","team":1,"senderId":"u","senderName":"Ann","text":"hi","deleted":false}})",
        R"({"scope":"room","scopeId":"r","headSeq":9,"hasMore":true,"messages":[{"seq":8,"targetSeq":3}]})",
        R"({"messageId":"a","clientMsgId":"c","seq":3,"channel":"all","text":"hi","masked":true,"createdAt":"t"})",
    };
}

TARVIK_MUTATION_TEST(ChatReceipt, FormatError, ChatSeeds(),
                     [](std::string_view text) { (void)ChatReceiptDto::Parse(text); });
TARVIK_MUTATION_TEST(ChatPage, FormatError, ChatSeeds(), [](std::string_view text) { (void)ChatPageDto::Parse(text); });
// The nullptr_t stands for no accepted error type: TryParse must not throw at all.
TARVIK_MUTATION_TEST(ChatFrame, std::nullptr_t, ChatSeeds(),
                     [](std::string_view text) { (void)ChatFrameDto::TryParse(text); });

TEST(MutatorTest, IsTheSameForTheSameSeedAndStaysWithinItsBound) {
    testing::Mutator a(7, JsonSeeds(), 4096);
    testing::Mutator b(7, JsonSeeds(), 4096);
    for (int i = 0; i < 200; ++i) {
        // Both mutators advance once per round. An extra call on one side would put the sequences
        // out of step.
        const std::string doc = a.Next();
        EXPECT_EQ(doc, b.Next());
        EXPECT_LE(doc.size(), 4096u);
    }
}

void RunAReaderThatThrowsOutOfRange() {
    const testing::MutationTarget target =
        testing::ReaderTarget<FormatError>("throws", {"1"}, [](std::string_view text) {
            // The seed itself passes, so a failure can come only from an altered text.
            if (text != "1") {
                throw std::out_of_range("index");
            }
        });
    testing::MutationBounds bounds;
    bounds.Rounds = 20;
    // EXPECT_NONFATAL_FAILURE wants exactly one failure, so the run must stop after the first.
    bounds.MaxFailures = 1;
    testing::RunMutations(target, bounds);
}

TEST(MutatorTest, ReportsAReaderThatThrowsAnUnstatedError) {
    EXPECT_NONFATAL_FAILURE(RunAReaderThatThrowsOutOfRange(), "throws an unstated error: index");
}

#if defined(__SANITIZE_ADDRESS__)
void RunAReaderThatAllocatesTwoMegabytes() {
    const testing::MutationTarget target = testing::ReaderTarget<FormatError>("allocates", {"1"}, [](std::string_view) {
        std::vector<char> buffer(2 * 1024 * 1024, 'x');
        // The volatile read keeps the optimizer from dropping a buffer that nothing else uses.
        const volatile char sink = buffer[buffer.size() / 2];
        (void)sink;
    });
    testing::MutationBounds bounds;
    bounds.Rounds = 5;
    bounds.MaxFailures = 1;
    // Half of the 2 MiB that the reader allocates, so the limit is clearly passed.
    bounds.MaxAllocatedBytes = 1024 * 1024;
    testing::RunMutations(target, bounds);
}
#endif

TEST(MutatorTest, ReportsAReaderThatGrowsTheHeapTooMuch) {
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_NONFATAL_FAILURE(RunAReaderThatAllocatesTwoMegabytes(), "grows the heap by");
#else
    // Reported as skipped, so a build that cannot measure the heap does not look like a pass.
    GTEST_SKIP() << "the heap is measured in AddressSanitizer builds";
#endif
}

}  // namespace
}  // namespace tarvik
