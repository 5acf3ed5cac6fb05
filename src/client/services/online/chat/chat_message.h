#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/online/chat/chat_wire.h"
#include "client/services/online/wire/utc_time.h"

namespace tarvik {

class JsonView;

/// One chat message as the server sends it in history pages, receipts and realtime frames. Read leniently: a
/// missing or mistyped member keeps its default.
struct ChatMessage {
    /// "id", else "messageId".
    std::optional<std::string> Id;
    /// The server's sequence number in the scope, 1 and up; 0 when missing.
    std::int64_t Seq = 0;
    std::string Kind{ChatClientWire::KindText};
    std::string Channel{ChatClientWire::ChannelAll};
    /// The sender's team, -1 when none.
    std::int32_t Team = -1;
    std::optional<std::string> SenderId;
    std::optional<std::string> SenderName;
    /// Never absent: a missing or null text reads as empty.
    std::string Text;
    std::optional<std::string> PresetId;
    /// The sequence number that a "delete" message removes; -1 when none.
    std::int64_t TargetSeq = -1;
    bool Deleted = false;
    std::optional<UtcTime> CreatedAt;
    /// Not on the wire: the client's unscaled frame clock (seconds) when the message arrived; -1000 for history.
    float ReceivedAt = -1000.0f;

    [[nodiscard]] bool IsSystem() const { return Kind == ChatClientWire::KindSystem; }
    [[nodiscard]] bool IsQuick() const { return Kind == ChatClientWire::KindQuick; }
    [[nodiscard]] bool IsDelete() const { return Kind == ChatClientWire::KindDelete; }
    [[nodiscard]] bool IsTeam() const { return Channel == ChatClientWire::ChannelTeam; }

    /// The message of a JSON object; a view that is not an object gives a message with every default.
    [[nodiscard]] static ChatMessage From(const JsonView& view);
    /// A date and time ("2026-05-01T12:00:00", fractions, "Z" or an offset; none means UTC) in UTC; none for a
    /// missing, empty or unparsable text.
    [[nodiscard]] static std::optional<UtcTime> ParseTime(std::optional<std::string_view> text);
};

/// One history response.
struct ChatPage {
    std::optional<std::string> Scope;
    std::optional<std::string> ScopeId;
    std::int64_t HeadSeq = 0;
    bool HasMore = false;
    /// The elements of the body itself when it is an array, else of "messages", else of "items".
    std::vector<ChatMessage> Messages;

    [[nodiscard]] static ChatPage From(const JsonView& view);
};

/// The server's answer to a sent message.
struct ChatReceipt {
    /// "messageId", else "id" (the reverse of a message's order).
    std::optional<std::string> MessageId;
    std::optional<std::string> ClientMsgId;
    std::int64_t Seq = 0;
    std::string Channel{ChatClientWire::ChannelAll};
    /// The text as stored, possibly masked by the server; none when the answer has none.
    std::optional<std::string> Text;
    bool Masked = false;
    std::optional<UtcTime> CreatedAt;

    [[nodiscard]] static ChatReceipt From(const JsonView& view);
};

}  // namespace tarvik
