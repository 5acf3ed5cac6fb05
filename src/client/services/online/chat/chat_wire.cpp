/*
 * Translates the chat enums to and from their exact, case-sensitive wire names and recognises the
 * chat frame types; it holds no state.
 */
#include "client/services/online/chat/chat_wire.h"

namespace tarvik::ChatClientWire {

std::string_view ScopeName(ChatScope scope) {
    return scope == ChatScope::Room ? ScopeRoom : ScopeMatch;
}

bool TryScope(std::optional<std::string_view> text, ChatScope& scope) {
    // Set before any comparison, so `scope` holds a defined value even when the text is absent or
    // unknown. An absent optional equals none of the names.
    scope = ChatScope::Match;
    if (text == ScopeRoom) {
        scope = ChatScope::Room;
        return true;
    }
    return text == ScopeMatch;
}

std::string_view ModeName(ChatMode mode) {
    switch (mode) {
        case ChatMode::QuickOnly:
            return "quickOnly";
        case ChatMode::Off:
            return "off";
        default:
            return "all";
    }
}

ChatMode ParseMode(std::optional<std::string_view> text, ChatMode fallback) {
    if (text == "all") {
        return ChatMode::All;
    }
    if (text == "quickOnly") {
        return ChatMode::QuickOnly;
    }
    if (text == "off") {
        return ChatMode::Off;
    }
    return fallback;
}

bool IsFrameType(std::optional<std::string_view> text) {
    return text == FrameChatMessage || text == FrameChatPosted;
}

}  // namespace tarvik::ChatClientWire
