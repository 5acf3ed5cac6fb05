/*
 * Reads chat messages, receipts, history pages and pushed frames from JSON, and writes the JSON of
 * a message to send. Pages and frames both build their messages through ChatMessageDto::From, so a
 * message reads the same from either source. Fields are optional to the readers: a missing one
 * leaves a default or an unset optional instead of failing the record. Malformed JSON is treated
 * differently by entry point, since only TryParse catches the parser's FormatError.
 */
#include "core/contracts/chat_records.h"

#include "core/contracts/chat_vocabulary.h"
#include "core/contracts/errors.h"
#include "core/json/json_fields.h"
#include "core/json/json_writer.h"
#include "core/json/mini_json.h"

namespace tarvik {

std::optional<int32_t> ChatWire::OptInt(const JsonObject* object, std::string_view key) {
    const JsonValue* value = object != nullptr ? object->Find(key) : nullptr;
    int32_t result = 0;
    if (!JsonFields::TryInt(value, result)) {
        return std::nullopt;
    }
    return result;
}

std::optional<int64_t> ChatWire::OptLong(const JsonObject* object, std::string_view key) {
    const JsonValue* value = object != nullptr ? object->Find(key) : nullptr;
    const int64_t* integer = value != nullptr ? value->AsInteger() : nullptr;
    return integer != nullptr ? std::optional<int64_t>(*integer) : std::nullopt;
}

bool ChatWire::Bool(const JsonObject* object, std::string_view key) {
    const JsonValue* value = object != nullptr ? object->Find(key) : nullptr;
    const bool* flag = value != nullptr ? value->AsBool() : nullptr;
    // A null object, a missing key and a value of another type, such as the string "true", all end
    // up as false.
    return flag != nullptr && *flag;
}

std::optional<ChatMessageDto> ChatMessageDto::From(const JsonObject* object) {
    if (object == nullptr) {
        return std::nullopt;
    }
    // Chat is shown as well as it can be: problems are never consulted.
    JsonFields fields;
    ChatMessageDto message;
    message.Id = fields.String(object, "id", false);
    message.Seq = fields.Long(object, "seq", 0, false);
    message.Kind = fields.String(object, "kind", false);
    message.Channel = fields.String(object, "channel", false);
    // The team stays optional so that a message without one is not taken for team 0.
    message.Team = ChatWire::OptInt(object, "team");
    message.SenderId = fields.String(object, "senderId", false);
    message.SenderName = fields.String(object, "senderName", false);
    // A missing text becomes an empty string, while the other strings stay unset and can be told
    // apart from empty ones.
    message.Text = fields.String(object, "text", false).value_or("");
    message.PresetId = fields.String(object, "presetId", false);
    message.TargetSeq = ChatWire::OptLong(object, "targetSeq");
    message.Deleted = ChatWire::Bool(object, "deleted");
    message.CreatedAt = fields.String(object, "createdAt", false);
    return message;
}

std::optional<ChatReceiptDto> ChatReceiptDto::Parse(std::string_view text) {
    const JsonValue root = MiniJson::Parse(text);
    // object points into root, so root has to stay a named local until the last field is read.
    const JsonObject* object = root.AsObject();
    if (object == nullptr) {
        return std::nullopt;
    }
    JsonFields fields;
    ChatReceiptDto receipt;
    receipt.MessageId = fields.String(object, "messageId", false);
    receipt.ClientMsgId = fields.String(object, "clientMsgId", false);
    receipt.Seq = fields.Long(object, "seq", 0, false);
    receipt.Channel = fields.String(object, "channel", false);
    receipt.Text = fields.String(object, "text", false).value_or("");
    receipt.Masked = ChatWire::Bool(object, "masked");
    receipt.CreatedAt = fields.String(object, "createdAt", false);
    return receipt;
}

std::optional<ChatPageDto> ChatPageDto::Parse(std::string_view text) {
    const JsonValue root = MiniJson::Parse(text);
    const JsonObject* object = root.AsObject();
    if (object == nullptr) {
        return std::nullopt;
    }
    JsonFields fields;
    ChatPageDto page;
    page.Scope = fields.String(object, "scope", false);
    page.ScopeId = fields.String(object, "scopeId", false);
    page.HeadSeq = fields.Long(object, "headSeq", 0, false);
    page.HasMore = ChatWire::Bool(object, "hasMore");
    // Without a "messages" array the page is still returned, with an empty list.
    if (const JsonArray* messages = fields.Array(object, "messages", false)) {
        for (const JsonValue& element : *messages) {
            // From gives none for an element that is not an object, and that element is dropped
            // while the rest keep their order. An array of an object, a number and an object
            // yields two messages.
            if (std::optional<ChatMessageDto> message = ChatMessageDto::From(element.AsObject())) {
                page.Messages.push_back(std::move(*message));
            }
        }
    }
    return page;
}

std::optional<ChatFrameDto> ChatFrameDto::TryParse(std::string_view text) {
    JsonValue root;
    // Only the parse sits in the try block: text that is not JSON becomes none here, whereas the
    // Parse methods of receipt and page let the error through.
    try {
        root = MiniJson::Parse(text);
    } catch (const FormatError&) {
        return std::nullopt;
    }
    const JsonObject* object = root.AsObject();
    if (object == nullptr) {
        return std::nullopt;
    }
    const JsonValue* type = object->Find("type");
    // The order of the tests matters: the string is dereferenced only after the key and its type
    // are known to be there. The comparison is exact, so other frame types end here.
    if (type == nullptr || type->AsString() == nullptr || *type->AsString() != RealtimeMessageTypes::ChatMessage) {
        return std::nullopt;
    }
    const JsonValue* message = object->Find("message");
    if (message == nullptr || message->AsObject() == nullptr) {
        return std::nullopt;
    }
    JsonFields fields;
    ChatFrameDto frame;
    frame.Scope = fields.String(object, "scope", false);
    frame.ScopeId = fields.String(object, "scopeId", false);
    // From returns none only for a null object, which the check above has ruled out, so the
    // optional can be dereferenced directly.
    frame.Message = *ChatMessageDto::From(message->AsObject());
    return frame;
}

std::string ChatSendRequest::ToJson() const {
    JsonWriter writer;
    writer.BeginObject();
    writer.Prop("clientMsgId", ClientMsgId);
    // A channel that was explicitly unset falls back to the channel for all, so the key has a
    // value either way.
    writer.Prop("channel", Channel.value_or(std::string(ChatChannels::All)));
    // Text and preset id are tested independently: with both set both are written, and a text that
    // is set but empty is written too.
    if (Text.has_value()) {
        writer.Prop("text", *Text);
    }
    if (PresetId.has_value()) {
        writer.Prop("presetId", *PresetId);
    }
    writer.EndObject();
    return writer.ToString();
}

}  // namespace tarvik
