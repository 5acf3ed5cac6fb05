#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

class JsonObject;

/// Lenient field reads of chat records: a field of the wrong type reads as absent.
namespace ChatWire {
/// The field as a 32-bit integer under the rule of JsonFields::TryInt (so 1.0 gives 1).
[[nodiscard]] std::optional<int32_t> OptInt(const JsonObject* object, std::string_view key);
/// The field when it is a 64-bit integer value; a double is none.
[[nodiscard]] std::optional<int64_t> OptLong(const JsonObject* object, std::string_view key);
/// True only for the boolean true.
[[nodiscard]] bool Bool(const JsonObject* object, std::string_view key);
}  // namespace ChatWire

/// One chat message of a room or match.
struct ChatMessageDto {
    std::optional<std::string> Id;
    /// The message's sequence number in its scope.
    int64_t Seq = 0;
    /// A ChatKinds value.
    std::optional<std::string> Kind;
    std::optional<std::string> Channel;
    /// The sender's team.
    std::optional<int32_t> Team;
    std::optional<std::string> SenderId;
    std::optional<std::string> SenderName;
    std::string Text;
    std::optional<std::string> PresetId;
    /// The message a delete refers to.
    std::optional<int64_t> TargetSeq;
    bool Deleted = false;
    /// The server's time stamp text.
    std::optional<std::string> CreatedAt;

    /// None for no object.
    [[nodiscard]] static std::optional<ChatMessageDto> From(const JsonObject* object);
};

/// The server's answer to a sent message.
struct ChatReceiptDto {
    std::optional<std::string> MessageId;
    std::optional<std::string> ClientMsgId;
    int64_t Seq = 0;
    std::optional<std::string> Channel;
    std::string Text;
    /// The server masked the text.
    bool Masked = false;
    std::optional<std::string> CreatedAt;

    /// None when the JSON is not an object; throws FormatError for malformed JSON.
    [[nodiscard]] static std::optional<ChatReceiptDto> Parse(std::string_view text);
};

/// One page of a scope's chat history.
struct ChatPageDto {
    std::optional<std::string> Scope;
    std::optional<std::string> ScopeId;
    /// The scope's newest sequence number.
    int64_t HeadSeq = 0;
    bool HasMore = false;
    std::vector<ChatMessageDto> Messages;

    /// None when the JSON is not an object; throws FormatError for malformed JSON.
    [[nodiscard]] static std::optional<ChatPageDto> Parse(std::string_view text);
};

/// A chat message pushed over the realtime socket.
struct ChatFrameDto {
    std::optional<std::string> Scope;
    std::optional<std::string> ScopeId;
    ChatMessageDto Message;

    /// None unless the text is a JSON object of type "ChatMessage" with a "message" object; never throws.
    [[nodiscard]] static std::optional<ChatFrameDto> TryParse(std::string_view text);
};

/// A message to send: text, or a preset id for a quick message.
struct ChatSendRequest {
    /// The sender's id for the message.
    std::optional<std::string> ClientMsgId;
    std::optional<std::string> Channel = std::string("all");
    std::optional<std::string> Text;
    std::optional<std::string> PresetId;

    /// {"clientMsgId":...,"channel":...} with "text" and "presetId" only when set.
    [[nodiscard]] std::string ToJson() const;
};

}  // namespace tarvik
