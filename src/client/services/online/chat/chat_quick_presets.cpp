/*
 * Builds the preset list once from the shared vocabulary, in that vocabulary's order, and looks
 * presets up by exact id. Only the localisation key is stored.
 */
#include "client/services/online/chat/chat_quick_presets.h"

#include "client/ui/loc/loc.h"
#include "core/contracts/chat_vocabulary.h"

namespace tarvik {

std::string ChatPreset::Text() const {
    return Loc::T(Key);
}

const std::vector<ChatPreset>& ChatQuickPresets::All() {
    // Filled on first use and constant afterwards, so the pointers handed out by Find stay valid.
    static const std::vector<ChatPreset> presets = [] {
        std::vector<ChatPreset> list;
        for (std::string_view id : ChatPresets::Ids) {
            if (ChatPresets::IsKnown(id)) {
                list.push_back(ChatPreset{.Id = std::string(id), .Key = ChatPresets::LocKey(id)});
            }
        }
        return list;
    }();
    return presets;
}

const ChatPreset* ChatQuickPresets::Find(std::optional<std::string_view> id) {
    if (!id) {
        return nullptr;
    }
    for (const ChatPreset& preset : All()) {
        if (preset.Id == *id) {
            return &preset;
        }
    }
    return nullptr;
}

}  // namespace tarvik
