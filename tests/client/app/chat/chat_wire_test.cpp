/*
 * Checks the chat client's translation between JSON and its own types in both directions: request
 * paths and bodies going out, messages, receipts, history pages and pushed frames coming in, and
 * server errors turned into player texts. Single messages are read leniently, with defaults for
 * what is absent, while a history page without a list and a valid head is refused as a whole. A
 * pushed frame is refused by a false return instead of an exception.
 */
#include <gtest/gtest.h>

#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "client/net/json_view.h"
#include "client/services/online/chat/chat_api.h"
#include "client/services/online/chat/chat_errors.h"
#include "client/services/online/chat/chat_frame_parser.h"
#include "client/services/online/chat/chat_message.h"
#include "client/services/online/chat/chat_wire.h"
#include "client/ui/loc/loc.h"
#include "core/contracts/errors.h"

namespace tarvik {
namespace {

TEST(ChatWireTest, ScopePathsEncodeTheIdAsOneSegment) {
    EXPECT_EQ(ChatApi::ScopePath(ChatScope::Room, "R1"), "/api/v1/rooms/R1/chat");
    EXPECT_EQ(ChatApi::ScopePath(ChatScope::Match, "m-7"), "/api/v1/matches/m-7/chat");
    // An id from outside can never reach another resource.
    EXPECT_EQ(ChatApi::ScopePath(ChatScope::Room, "a/../b?x"), "/api/v1/rooms/a%2F..%2Fb%3Fx/chat");
    // Percent-encoding leaves dots as they are, so ".." would survive as a path segment that
    // climbs one level. It is therefore refused with an exception instead of being encoded.
    EXPECT_THROW((void)ChatApi::ScopePath(ChatScope::Match, ".."), ApiException);
}

TEST(ChatWireTest, SendBodyWritesThePresetOrTheText) {
    // A preset wins over text: "hi" is left out of the body once "gg" is given. With neither, the
    // body still carries an empty text field.
    EXPECT_EQ(ChatApi::SendBody("c1", "all", "hi", "gg"), R"({"clientMsgId":"c1","channel":"all","presetId":"gg"})");
    EXPECT_EQ(ChatApi::SendBody("c1", "team", std::nullopt, std::nullopt),
              R"({"clientMsgId":"c1","channel":"team","text":""})");
    EXPECT_EQ(ChatApi::SendBody("c1", "all", "a\"b", std::nullopt),
              R"({"clientMsgId":"c1","channel":"all","text":"a\"b"})");
}

TEST(ChatWireTest, NamesAndModes) {
    ChatScope scope = ChatScope::Room;
    EXPECT_TRUE(ChatClientWire::TryScope("room", scope));
    EXPECT_EQ(scope, ChatScope::Room);
    // An unknown name returns false but still overwrites the output, here from Room to Match.
    // Callers must check the result and not count on their old value being kept.
    EXPECT_FALSE(ChatClientWire::TryScope("lobby", scope));
    EXPECT_EQ(scope, ChatScope::Match);
    EXPECT_EQ(ChatClientWire::ParseMode("quickOnly", ChatMode::All), ChatMode::QuickOnly);
    // Mode names are case-sensitive. An unknown or absent name yields the fallback passed in, not
    // a fixed default.
    EXPECT_EQ(ChatClientWire::ParseMode("QuickOnly", ChatMode::Off), ChatMode::Off);
    EXPECT_EQ(ChatClientWire::ParseMode(std::nullopt, ChatMode::All), ChatMode::All);
    // A value outside the enum is still given a name that can be sent.
    EXPECT_EQ(ChatClientWire::ModeName(static_cast<ChatMode>(7)), "all");
    EXPECT_EQ(ChatClientWire::ScopeName(ChatScope::Room), "room");
}

TEST(ChatWireTest, MessagesReadLeniently) {
    // Numbers may come as strings or with a zero fraction: "4" reads as 4 and 2.0 as 2. A null
    // text reads as empty, and an absent target becomes -1.
    const ChatMessage bare = ChatMessage::From(JsonView::Parse(R"({"seq":"4","text":null,"team":2.0})"));
    EXPECT_EQ(bare.Seq, 4);
    EXPECT_EQ(bare.Kind, "text");
    EXPECT_EQ(bare.Channel, "all");
    EXPECT_EQ(bare.Text, "");
    EXPECT_EQ(bare.Team, 2);
    EXPECT_EQ(bare.TargetSeq, -1);
    EXPECT_FALSE(bare.CreatedAt.has_value());

    const ChatMessage both = ChatMessage::From(JsonView::Parse(
        R"({"id":"a","messageId":"b","kind":"system","channel":"team","createdAt":"2026-05-01T12:00:00+02:00"})"));
    // When both ids are present, a message takes "id", whereas the receipt below takes
    // "messageId".
    EXPECT_EQ(both.Id, "a");
    EXPECT_TRUE(both.IsSystem());
    EXPECT_TRUE(both.IsTeam());
    ASSERT_TRUE(both.CreatedAt.has_value());
    // The offset is applied: 12:00 at +02:00 is the same instant as 10:00 UTC.
    EXPECT_EQ(*both.CreatedAt, ChatMessage::ParseTime("2026-05-01T10:00:00Z"));
    EXPECT_FALSE(ChatMessage::ParseTime("yesterday").has_value());
    EXPECT_FALSE(ChatMessage::ParseTime("").has_value());

    const ChatReceipt receipt = ChatReceipt::From(JsonView::Parse(R"({"id":"a","messageId":"b","seq":9})"));
    EXPECT_EQ(receipt.MessageId, "b");
    EXPECT_EQ(receipt.Channel, "all");
    EXPECT_FALSE(receipt.Text.has_value());

    // A root that is not an object gives a default message with sequence 0, not an exception.
    EXPECT_EQ(ChatMessage::From(JsonView::Parse("[1]")).Seq, 0);
}

TEST(ChatWireTest, HistoryNeedsAListAndAHead) {
    // The list may also be called "items". The entry 7 is not dropped but becomes a message with
    // sequence 0, so the page keeps two entries. A head of 0 is valid.
    const ChatPage items = ChatApi::ReadHistory(JsonView::Parse(R"({"items":[{"seq":1},7],"headSeq":0})"));
    ASSERT_EQ(items.Messages.size(), 2u);
    EXPECT_EQ(items.Messages[1].Seq, 0);
    // In turn: a bare array without a head, a missing head, a negative head, and an object where
    // the list belongs.
    for (const char* bad : {R"([{"seq":1}])", R"({"messages":[]})", R"({"messages":[],"headSeq":-1})",
                            R"({"messages":{},"headSeq":3})"}) {
        EXPECT_THROW((void)ChatApi::ReadHistory(JsonView::Parse(bad)), FormatError) << bad;
    }
    // The number 5 is taken as the id "5", while null and the object are skipped. A reply without
    // a "mutes" list gives no value at all, which callers can tell apart from an empty list.
    EXPECT_EQ(ChatApi::ReadMutes(JsonView::Parse(R"({"mutes":["a",5,null,{}]})")),
              (std::vector<std::string>{"a", "5"}));
    EXPECT_FALSE(ChatApi::ReadMutes(JsonView::Parse(R"({"ids":[]})")).has_value());
    EXPECT_EQ(ChatApi::ReadMode(JsonView::Parse(R"({"user":{"preferences":{"chat":{"mode":"off"}}}})")), "off");
    EXPECT_FALSE(ChatApi::ReadMode(JsonView::Parse(R"({"preferences":{"chat":3}})")).has_value());
}

TEST(ChatWireTest, FramesNeedAChatTypeAMessageAndASequence) {
    struct Case {
        const char* Frame;
        bool Parsed;
        ChatScope Scope;
        std::optional<std::string> ScopeId;
    };
    // A ChatPosted frame names no scope and takes its id from "matchId", giving Match and "M". The
    // refused frames have an unknown scope, sequence 0, a message that is not an object, or a type
    // that is not chat.
    const Case cases[] = {
        {R"({"type":"ChatMessage","scope":"room","scopeId":"R","message":{"seq":3}})", true, ChatScope::Room, "R"},
        {R"({"type":"ChatPosted","matchId":"M","message":{"seq":3}})", true, ChatScope::Match, "M"},
        {R"({"type":"ChatMessage","scope":"lobby","message":{"seq":3}})", false, ChatScope::Match, std::nullopt},
        {R"({"type":"ChatMessage","message":{"seq":0}})", false, ChatScope::Match, std::nullopt},
        {R"({"type":"ChatMessage","message":"hi"})", false, ChatScope::Match, std::nullopt},
        {R"({"type":"MatchAdvanced","message":{"seq":3}})", false, ChatScope::Match, std::nullopt},
    };
    for (const Case& c : cases) {
        // The outputs start with values that the Match case must replace, so a parser that left
        // them alone would fail there.
        ChatScope scope = ChatScope::Room;
        std::optional<std::string> scopeId = "stale";
        ChatMessage message;
        EXPECT_EQ(ChatFrameParser::TryParse(JsonView::Parse(c.Frame), scope, scopeId, message), c.Parsed) << c.Frame;
        if (c.Parsed) {
            EXPECT_EQ(scope, c.Scope) << c.Frame;
            EXPECT_EQ(scopeId, c.ScopeId) << c.Frame;
        }
    }
    // This check looks at the type alone, so a frame without a message passes it although TryParse
    // needs one. The type is case-sensitive.
    EXPECT_TRUE(ChatFrameParser::IsChatFrame(JsonView::Parse(R"({"type":"ChatPosted"})")));
    EXPECT_FALSE(ChatFrameParser::IsChatFrame(JsonView::Parse(R"({"type":"chatmessage"})")));
}

ApiError Error(std::int64_t status, std::string code, const char* details = "null",
               std::optional<std::int32_t> retryAfter = std::nullopt) {
    ApiError e;
    e.Status = status;
    e.Code = std::move(code);
    e.Details = JsonView::Parse(details);
    e.RetryAfterSeconds = retryAfter;
    return e;
}

TEST(ChatWireTest, ErrorsTurnIntoPlayerTexts) {
    // A wait of 7200 seconds is capped at 3600, and the reason "duplicate" selects a text of its
    // own. The next case has no details, so the error's own field supplies the 5. With neither,
    // the text names no time.
    EXPECT_EQ(ChatErrors::Describe(Error(429, "RATE_LIMITED", R"({"retryAfterSeconds":7200,"reason":"duplicate"})")),
              Loc::F("error.chat.retry_in_dup", 3600));
    EXPECT_EQ(ChatErrors::Describe(Error(429, "CHAT_RATE_LIMITED", "null", 5)), Loc::F("error.chat.retry_in", 5));
    EXPECT_EQ(ChatErrors::Describe(Error(429, "CHAT_RATE_LIMITED")), Loc::T("error.chat.rate_limited"));
    // A code without a chat text falls back to the error's general description.
    EXPECT_EQ(ChatErrors::Describe(Error(500, "BOOM")), Error(500, "BOOM").Describe());
    EXPECT_EQ(ChatErrors::Describe(Error(400, "CHAT_TEXT_TOO_LONG")), Loc::F("error.chat.text_too_long", 120));
    EXPECT_EQ(ChatErrors::Describe(std::string_view("ROOM_NOT_FOUND")), Loc::T("error.chat.not_member"));
    EXPECT_FALSE(ChatErrors::Describe(std::string_view("chat_banned")).has_value());
    EXPECT_FALSE(ChatErrors::Describe(static_cast<const ApiError*>(nullptr)).has_value());
    // The details win over the error's field, even as a string: 12, not 3. Where neither is
    // positive, the result is 0.
    EXPECT_EQ(ChatErrors::RetryAfterSeconds(Error(429, "X", R"({"retryAfterSeconds":"12"})", 3)), 12);
    EXPECT_EQ(ChatErrors::RetryAfterSeconds(Error(429, "X", R"({"retryAfterSeconds":0})", -4)), 0);
    EXPECT_EQ(ChatErrors::BannedUntil(Error(403, "CHAT_BANNED", R"({"until":"2026-01-02T03:04:05Z"})")),
              ChatMessage::ParseTime("2026-01-02T03:04:05Z"));
}

}  // namespace
}  // namespace tarvik
