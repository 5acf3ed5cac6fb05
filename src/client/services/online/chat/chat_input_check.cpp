/*
 * Runs a typed text through the shared normaliser with the chat limits and turns its status into a
 * refusal code.
 */
#include "client/services/online/chat/chat_input_check.h"

#include "client/services/online/chat/chat_wire.h"
#include "core/contracts/chat_text.h"

namespace tarvik {

std::optional<std::string> ChatInputCheck::Normalize(std::optional<std::string_view> raw, std::string& errorCode) {
    errorCode.clear();
    std::string normalized;
    // A missing text is normalised as an empty one.
    switch (ChatText::Normalize(raw.value_or(std::string_view()), ChatClientWire::MaxCodePoints,
                                ChatClientWire::MaxRawLength, normalized)) {
        case ChatTextStatus::Ok:
            return normalized;
        case ChatTextStatus::TooLong:
            errorCode = TooLong;
            return std::nullopt;
        // Statuses other than Ok and TooLong are all reported as an empty text.
        default:
            errorCode = Empty;
            return std::nullopt;
    }
}

int ChatInputCheck::CodePoints(std::string_view s) {
    return ChatText::ScalarCount(s);
}

}  // namespace tarvik
