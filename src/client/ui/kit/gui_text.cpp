/*
 * Keeps one shared immutable string for each distinct text in a size-limited map; Label and Button
 * pass straight to Gui without touching that map.
 */
#include "client/ui/kit/gui_text.h"

#include <unordered_map>

#include "host/gui/gui.h"

namespace tarvik {

namespace {

// The transparent hash, with std::equal_to<>, lets find take a string_view, so a hit builds no
// temporary std::string.
struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

std::unordered_map<std::string, std::shared_ptr<const std::string>, Hash, std::equal_to<>>& Cache() {
    static auto cache = [] {
        std::unordered_map<std::string, std::shared_ptr<const std::string>, Hash, std::equal_to<>> map;
        map.reserve(512);
        return map;
    }();
    return cache;
}

}  // namespace

namespace GuiText {

std::shared_ptr<const std::string> Of(std::string_view text) {
    static const std::shared_ptr<const std::string> empty = std::make_shared<const std::string>();
    if (text.empty()) {
        return empty;
    }
    auto& cache = Cache();
    if (auto found = cache.find(text); found != cache.end()) {
        return found->second;
    }
    // The whole map is dropped at the limit rather than single entries. Contents that callers
    // still hold survive through their shared_ptr.
    if (cache.size() >= MaxEntries) {
        cache.clear();
    }
    auto content = std::make_shared<const std::string>(text);
    cache.emplace(std::string(text), content);
    return content;
}

void Label(const Rect& r, std::string_view text, const GuiStyle& style) {
    Gui::Label(r, text, style);
}

bool Button(const Rect& r, std::string_view text, const GuiStyle& style) {
    return Gui::Button(r, text, style);
}

void ResetForTests() {
    Cache().clear();
}

}  // namespace GuiText
}  // namespace tarvik
