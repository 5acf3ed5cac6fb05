#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

/// One quick-chat preset: its id and, looked up on every read, its localised text.
struct ChatPreset {
    std::string Id;
    /// "chat.preset." followed by the id.
    std::string Key;
    [[nodiscard]] std::string Text() const;
};

/// The ten quick presets in slot order.
namespace ChatQuickPresets {
[[nodiscard]] const std::vector<ChatPreset>& All();
/// The preset with that id, or none.
[[nodiscard]] const ChatPreset* Find(std::optional<std::string_view> id);
}  // namespace ChatQuickPresets

}  // namespace tarvik
