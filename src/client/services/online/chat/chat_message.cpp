/*
 * Builds messages, history pages and send receipts from JSON views, giving each member a default
 * so that a missing one does not stop the read. A page builds its elements through the message
 * reader, and receipts share its time parsing.
 */
#include "client/services/online/chat/chat_message.h"

#include "client/net/json_view.h"
#include "client/services/online/wire/wire_json.h"

namespace tarvik {

std::optional<UtcTime> ChatMessage::ParseTime(std::optional<std::string_view> text) {
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return WireJson::ParseTime(*text);
}

ChatMessage ChatMessage::From(const JsonView& view) {
    ChatMessage m;
    if (!view.IsObject()) {
        return m;
    }
    m.Id = view.FirstStr({"id", "messageId"});
    m.Seq = view["seq"].Long(0);
    m.Kind = view["kind"].Str(ChatClientWire::KindText);
    m.Channel = view["channel"].Str(ChatClientWire::ChannelAll);
    m.Team = WireJson::Int(view["team"], -1);
    m.SenderId = view["senderId"].Str(std::nullopt);
    m.SenderName = view["senderName"].Str(std::nullopt);
    m.Text = view["text"].Str("");
    m.PresetId = view["presetId"].Str(std::nullopt);
    // The default is -1 because a target counts only above 0 when the store applies a delete.
    m.TargetSeq = view["targetSeq"].Long(-1);
    m.Deleted = view["deleted"].Bool(false);
    m.CreatedAt = ParseTime(view["createdAt"].Str(std::nullopt));
    return m;
}

ChatPage ChatPage::From(const JsonView& view) {
    ChatPage page;
    page.Scope = view["scope"].Str(std::nullopt);
    page.ScopeId = view["scopeId"].Str(std::nullopt);
    page.HeadSeq = view["headSeq"].Long(0);
    page.HasMore = view["hasMore"].Bool(false);
    const JsonView list = view.FirstArray({"messages", "items"});
    page.Messages.reserve(static_cast<size_t>(list.Count()));
    for (const JsonView item : list.Items()) {
        // An element that is not an object still adds a default message, so the list is as long as
        // the array; its Seq of 0 makes ChatStore::Add refuse it.
        page.Messages.push_back(ChatMessage::From(item));
    }
    return page;
}

ChatReceipt ChatReceipt::From(const JsonView& view) {
    ChatReceipt r;
    r.MessageId = view.FirstStr({"messageId", "id"});
    r.ClientMsgId = view["clientMsgId"].Str(std::nullopt);
    r.Seq = view["seq"].Long(0);
    r.Channel = view["channel"].Str(ChatClientWire::ChannelAll);
    // Read without a default text, so an answer that has no text stays distinct from one whose
    // text is empty.
    r.Text = view["text"].Str(std::nullopt);
    r.Masked = view["masked"].Bool(false);
    r.CreatedAt = ChatMessage::ParseTime(view["createdAt"].Str(std::nullopt));
    return r;
}

}  // namespace tarvik
