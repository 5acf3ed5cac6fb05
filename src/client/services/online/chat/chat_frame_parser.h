#pragma once

#include <optional>
#include <string>

#include "client/services/online/chat/chat_message.h"
#include "client/services/online/chat/chat_wire.h"

namespace tarvik {

class JsonView;

/// Reads chat frames pushed on the realtime socket: {"type": "ChatMessage" or "ChatPosted", "scope", "scopeId"
/// (or "matchId"), "message"}. Never fails; whether a frame belongs to the scope shown is the chat client's test.
namespace ChatFrameParser {

/// The frame's "type" is "ChatMessage" or "ChatPosted".
[[nodiscard]] bool IsChatFrame(const JsonView& frame);
/// True for a chat frame with a message object, a known scope ("match" when missing) and a message seq above 0.
/// The outputs start as Match, none and a default message; the message is filled in whenever it was read.
[[nodiscard]] bool TryParse(const JsonView& frame, ChatScope& scope, std::optional<std::string>& scopeId,
                            ChatMessage& message);

}  // namespace ChatFrameParser
}  // namespace tarvik
