/*
 * Pins what chat text looks like after tidying, which words the chat vocabulary accepts, and how
 * chat records are read from and written to JSON. Text goes through one helper that returns the
 * status and the written text together, because a rejected text may still carry output. The record
 * tests separate three outcomes: a bad field falls back to a default, a wrong shape gives no
 * value, and broken JSON either gives no value or throws, depending on the type.
 */
#include <gtest/gtest.h>

#include "core/contracts/chat_records.h"
#include "core/contracts/chat_text.h"
#include "core/contracts/chat_vocabulary.h"
#include "core/contracts/errors.h"

namespace tarvik {
namespace {

struct Normalized {
    ChatTextStatus Status;
    std::string Text;
};

Normalized Normalize(std::optional<std::string_view> raw) {
    // The marker text shows whether Normalize wrote its output at all. A missing text has to
    // replace it with an empty string, not leave it as it was.
    Normalized result{ChatTextStatus::Ok, "unset"};
    result.Status = ChatText::Normalize(raw, result.Text);
    return result;
}

const std::string Acute = "\xCC\x81";  // U+0301 combining acute accent

TEST(ChatTextTest, TidiesBlanksInvisiblesAndMarks) {
    struct Case {
        std::string Raw;
        ChatTextStatus Status;
        std::string Text;
    };
    // Some literals are split because a hex escape takes in every hex digit after it, so a
    // following b or d would become part of the escape. Of the four accents on the e, one merges
    // into the letter, two stay and one is dropped. An accent with no letter before it, at the
    // start or after a blank, goes too.
    const Case cases[] = {
        {"  Hi   there  ", ChatTextStatus::Ok, "Hi there"},
        {"a\tb\nc\xC2\x85"
         "d",
         ChatTextStatus::Ok, "a b c d"},
        {"a\xE2\x80\x8B"
         "b",
         ChatTextStatus::Ok, "ab"},                                              // zero-width space: format
        {" \xE3\x85\xA4 \xE2\xA0\x80\xE3\x80\x80 ", ChatTextStatus::Empty, ""},  // fillers and ideographic space
        {"e" + Acute + Acute + Acute + Acute, ChatTextStatus::Ok, "\xC3\xA9" + Acute + Acute},
        {Acute + "a " + Acute + "b", ChatTextStatus::Ok, "a b"},
        {"x\x01\x7Fy\xEE\x80\x80", ChatTextStatus::Ok, "xy"},                  // controls and private use
        {"\xED\xA0\xBDok\xED\xB8\x80", ChatTextStatus::Ok, "ok"},              // lone surrogates
        {"\xED\xA0\xBD\xED\xB8\x80", ChatTextStatus::Ok, "\xF0\x9F\x98\x80"},  // a pair in three-byte form
    };
    for (const Case& c : cases) {
        const Normalized n = Normalize(c.Raw);
        EXPECT_EQ(n.Status, c.Status) << c.Raw;
        EXPECT_EQ(n.Text, c.Text) << c.Raw;
    }
    EXPECT_EQ(Normalize(std::nullopt).Status, ChatTextStatus::Empty);
    EXPECT_EQ(Normalize(std::nullopt).Text, "");
}

TEST(ChatTextTest, LimitsCountRawUnitsThenWrittenCodePoints) {
    // Too much raw input is refused before any text is written, so the result is TooLong with an
    // empty text. The raw limit lies at 1000 units, and an emoji counts as two of them.
    const Normalized raw = Normalize(std::string(1001, 'a'));
    EXPECT_EQ(raw.Status, ChatTextStatus::TooLong);
    EXPECT_EQ(raw.Text, "");
    // 500 emoji are 1000 units: within the raw limit, but far over 120 characters.
    std::string emoji;
    for (int i = 0; i < 500; ++i) {
        emoji += "\xF0\x9F\x98\x80";
    }
    EXPECT_EQ(Normalize(emoji).Status, ChatTextStatus::TooLong);
    EXPECT_EQ(Normalize(emoji + "a").Text, "");
    const Normalized long121 = Normalize(std::string(121, 'a'));
    EXPECT_EQ(long121.Status, ChatTextStatus::TooLong);
    // Past the second limit the status is TooLong as well, but the tidied text is kept at full
    // length, not cut to 120. A caller can tell the two cases apart by the text.
    EXPECT_EQ(long121.Text, std::string(121, 'a'));
    EXPECT_EQ(Normalize(std::string(120, 'a')).Status, ChatTextStatus::Ok);
    std::string emoji120;
    for (int i = 0; i < 120; ++i) {
        emoji120 += "\xF0\x9F\x98\x80";
    }
    EXPECT_EQ(Normalize(emoji120).Status, ChatTextStatus::Ok);
    // The collapsed space counts as a character.
    const std::string twoWords = std::string(60, 'a').append("   ").append(60, 'b');
    // 60 letters, one space left of three and 60 letters make 121, one over the limit.
    EXPECT_EQ(Normalize(twoWords).Status, ChatTextStatus::TooLong);
    EXPECT_EQ(ChatText::ScalarCount("a\xF0\x9F\x98\x80"), 2);
    EXPECT_EQ(ChatText::ScalarCount(std::nullopt), 0);
}

TEST(ChatVocabularyTest, ValidityKeysAndPresets) {
    EXPECT_TRUE(ChatModes::IsValid("quickOnly"));
    EXPECT_FALSE(ChatModes::IsValid(std::nullopt));
    EXPECT_FALSE(ChatReportReasons::IsValid("Spam"));
    EXPECT_TRUE(ChatReportReasons::IsValid("personal_info"));
    EXPECT_FALSE(ClientPlatforms::IsPlatform("ios"));
    EXPECT_TRUE(ClientPlatforms::IsChannel("beta"));
    EXPECT_TRUE(ChatScopes::IsValid("match"));
    EXPECT_FALSE(ChatChannels::IsValid("All"));
    // A leading CHAT_ becomes its own chat. segment and the rest is lower-cased with its
    // underscores kept. Codes without that prefix go straight under error.
    EXPECT_EQ(ChatErrorCodes::MessageKey("CHAT_TEXT_TOO_LONG"), "error.chat.text_too_long");
    EXPECT_EQ(ChatErrorCodes::MessageKey("NOT_YOUR_TURN"), "error.not_your_turn");
    EXPECT_EQ(ChatErrorCodes::MessageKey("STALE_VERSION"), "error.stale_version");
    EXPECT_EQ(ChatPresets::LocKey("gg"), "chat.preset.gg");
    std::string text = "old";
    EXPECT_TRUE(ChatPresets::TryGetDefaultText("on_it", text));
    EXPECT_EQ(text, "I've got this.");
    // Ids are matched with their case, and a miss must clear the sentence left by the call before.
    EXPECT_FALSE(ChatPresets::TryGetDefaultText("GG", text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(ChatPresets::IsKnown(std::nullopt));
    EXPECT_TRUE(ChatPresets::IsKnown("wait"));
}

TEST(ChatRecordsTest, FramesReadLenientlyAndOnlyForChatMessages) {
    const auto frame = ChatFrameDto::TryParse(
        R"({"type":"ChatMessage","scope":"match","scopeId":"m","message":{"seq":5,"text":"hi","team":1.0,)"
        R"("targetSeq":5.0,"deleted":"true","kind":7}})");
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->Scope, "match");
    EXPECT_EQ(frame->ScopeId, "m");
    EXPECT_EQ(frame->Message.Seq, 5);
    EXPECT_EQ(frame->Message.Text, "hi");
    EXPECT_EQ(frame->Message.Team, 1);
    // A team of 1.0 is read as 1, but a targetSeq of 5.0 counts as absent, so the two fields
    // follow different number rules. The string "true" does not set the flag either.
    EXPECT_EQ(frame->Message.TargetSeq, std::nullopt);
    EXPECT_FALSE(frame->Message.Deleted);
    EXPECT_EQ(frame->Message.Kind, std::nullopt);
    EXPECT_FALSE(ChatFrameDto::TryParse(R"({"type":"Ping","message":{}})").has_value());
    EXPECT_FALSE(ChatFrameDto::TryParse(R"({"type":"ChatMessage","message":[]})").has_value());
    EXPECT_FALSE(ChatFrameDto::TryParse("not json").has_value());
    EXPECT_FALSE(ChatFrameDto::TryParse("[]").has_value());
}

TEST(ChatRecordsTest, PagesAndReceipts) {
    const auto page = ChatPageDto::Parse(
        R"({"scope":"room","headSeq":9,"hasMore":true,"messages":[{"seq":8},3,{"seq":9,"deleted":true}]})");
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->HeadSeq, 9);
    EXPECT_TRUE(page->HasMore);
    // The bare 3 between the two messages is skipped without failing the page.
    ASSERT_EQ(page->Messages.size(), 2u);
    EXPECT_EQ(page->Messages[0].Text, "");
    EXPECT_TRUE(page->Messages[1].Deleted);
    // Valid JSON that is not an object gives no value, while broken JSON throws. TryParse above
    // returns no value for both.
    EXPECT_FALSE(ChatPageDto::Parse("1").has_value());
    EXPECT_THROW((void)ChatPageDto::Parse("{"), FormatError);

    const auto receipt = ChatReceiptDto::Parse(R"({"messageId":"a","seq":3,"masked":true,"text":null})");
    ASSERT_TRUE(receipt.has_value());
    EXPECT_EQ(receipt->MessageId, "a");
    EXPECT_EQ(receipt->Seq, 3);
    EXPECT_TRUE(receipt->Masked);
    EXPECT_EQ(receipt->Text, "");
    EXPECT_THROW((void)ChatReceiptDto::Parse("[1,"), FormatError);
}

TEST(ChatRecordsTest, SendRequestsWriteOnlyWhatIsSet) {
    ChatSendRequest quick;
    quick.ClientMsgId = "m1";
    quick.Channel = "team";
    quick.PresetId = "gg";
    EXPECT_EQ(quick.ToJson(), R"({"clientMsgId":"m1","channel":"team","presetId":"gg"})");
    ChatSendRequest text;
    // An unset channel is written as "all" and an unset message id as null, while an unset preset
    // or text leaves its key out.
    text.Channel = std::nullopt;
    text.Text = "hi";
    EXPECT_EQ(text.ToJson(), R"({"clientMsgId":null,"channel":"all","text":"hi"})");
}

}  // namespace
}  // namespace tarvik
