/*
 * Recognises pushed chat frames and unpacks them into scope, scope id and message, resetting all
 * three outputs first so that a refused frame leaves nothing from an earlier call.
 */
#include "client/services/online/chat/chat_frame_parser.h"

#include "client/net/json_view.h"

namespace tarvik::ChatFrameParser {

bool IsChatFrame(const JsonView& frame) {
    return ChatClientWire::IsFrameType(frame["type"].Str(std::nullopt));
}

bool TryParse(const JsonView& frame, ChatScope& scope, std::optional<std::string>& scopeId, ChatMessage& message) {
    scope = ChatScope::Match;
    scopeId.reset();
    message = ChatMessage();
    if (!IsChatFrame(frame)) {
        return false;
    }
    const JsonView body = frame["message"];
    if (!body.IsObject()) {
        return false;
    }
    if (!ChatClientWire::TryScope(frame["scope"].Str(ChatClientWire::ScopeMatch), scope)) {
        return false;
    }
    scopeId = frame.FirstStr({"scopeId", "matchId"});
    message = ChatMessage::From(body);
    // A missing seq was read as 0, so it is refused here together with zero and negative ones.
    return message.Seq > 0;
}

}  // namespace tarvik::ChatFrameParser
