// The chat readers under the mutation table: no history page, receipt, frame or account answer crashes, hangs or
// corrupts the store that takes what they read.
#include <string>
#include <string_view>
#include <vector>

#include "client/net/json_view.h"
#include "client/services/online/chat/chat_api.h"
#include "client/services/online/chat/chat_frame_parser.h"
#include "client/services/online/chat/chat_message.h"
#include "client/services/online/chat/chat_store.h"
#include "core/contracts/errors.h"
#include "support/mutation.h"

namespace tarvik {
namespace {

// The first page mixes the forms a message can take: "messageId" in place of "id", a seq sent as a
// string, a team sent as 1.0, and a delete that names its target's seq. The second keeps its list
// under "items" and puts seqs at 9223372036854775807, the top of the signed 64-bit range, where
// adding one would overflow.
std::vector<std::string> HistorySeeds() {
    return {
        R"({"scope":"match","scopeId":"M1","headSeq":4,"hasMore":true,"messages":[{"id":"a","seq":1,"kind":"text","channel":"all","team":-1,"senderId":"u1","senderName":"Ann","text":"hi","createdAt":"2026-05-01T12:00:00Z"},{"id":"b","seq":3,"kind":"delete","targetSeq":1},{"messageId":"c","seq":"4","kind":"quick","presetId":"gg","channel":"team","team":1.0,"deleted":true}]})",
        R"({"items":[{"seq":9223372036854775807,"text":"end"},{"seq":9223372036854775806}],"headSeq":"9223372036854775807"})",
    };
}

// The scope comes as "scope" with "scopeId" in two frames and as a bare "matchId" in the other;
// one scopeId is a number, and one time has a fraction and an offset.
std::vector<std::string> FrameSeeds() {
    return {
        R"({"type":"ChatMessage","scope":"match","scopeId":"M1","message":{"id":"a","seq":2,"senderId":"u1","text":"hello","createdAt":"2026-05-01T12:00:00.123+09:00"}})",
        R"({"type":"ChatPosted","matchId":"M2","message":{"seq":5,"kind":"delete","targetSeq":2}})",
        R"({"type":"ChatMessage","scope":"room","scopeId":7,"message":{"seq":1,"kind":"system","text":"Room opened"}})",
    };
}

/// A store fed the way the client feeds it.
void IntoStore(ChatStore& store, const ChatPage& page) {
    for (const ChatMessage& m : page.Messages) {
        store.Add(m, true);
    }
    store.NoteHead(page.HeadSeq);
    // While more pages remain, coverage stops at the last message read: with a last seq of 3 and a
    // head of 9 it is 3, and without more pages it is 9. An empty page takes the head even if it
    // claims more, since back() needs an element.
    store.Covered(page.HasMore && !page.Messages.empty() ? page.Messages.back().Seq : page.HeadSeq);
    (void)store.Visible();
}

TARVIK_MUTATION_TEST(ChatHistory, FormatError, HistorySeeds(), [](std::string_view text) {
    ChatStore store;
    IntoStore(store, ChatApi::ReadHistory(JsonView::Parse(std::optional<std::string_view>(text))));
    // Reading the same text again hands the store each message a second time, so duplicates are
    // tried as well.
    IntoStore(store, ChatApi::ReadHistory(JsonView::Parse(std::optional<std::string_view>(text))));
})

TARVIK_MUTATION_TEST(ChatFrame, std::nullptr_t, FrameSeeds(), [](std::string_view text) {
    ChatScope scope = ChatScope::Match;
    std::optional<std::string> scopeId;
    ChatMessage message;
    ChatStore store;
    if (ChatFrameParser::TryParse(JsonView::Parse(std::optional<std::string_view>(text)), scope, scopeId, message)) {
        store.Add(message, true);
        // A frame carries one message and no head, so coverage goes up to that message's own seq.
        store.Covered(message.Seq);
        (void)store.Visible();
    }
})

TARVIK_MUTATION_TEST(
    ChatReceipt, std::nullptr_t,
    (std::vector<std::string>{
        R"({"messageId":"m1","clientMsgId":"c1","seq":12,"channel":"team","text":"***","masked":true,"createdAt":"2026-05-01T12:00:00Z"})"}),
    [](std::string_view text) { (void)ChatReceipt::From(JsonView::Parse(std::optional<std::string_view>(text))); })

TARVIK_MUTATION_TEST(ChatAccount, std::nullptr_t,
                     (std::vector<std::string>{R"({"userIds":["u1","u2",3]})",
                                               R"({"user":{"id":"u1","preferences":{"chat":{"mode":"quickOnly"}}}})"}),
                     [](std::string_view text) {
                         // Both readers get the same body, so each also meets the answer shaped
                         // for the other.
                         const JsonView body = JsonView::Parse(std::optional<std::string_view>(text));
                         (void)ChatApi::ReadMutes(body);
                         (void)ChatApi::ReadMode(body);
                     })

}  // namespace
}  // namespace tarvik
