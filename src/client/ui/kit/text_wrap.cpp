/*
 * Breaks text into lines greedily: `Wrap` splits it at newlines, and `WrapParagraph` adds words to
 * a line while the measured result still fits. The cache and the work strings live in one static
 * state, so their storage is reused between calls, and a cache hit returns before anything is
 * measured.
 */
#include "client/ui/kit/text_wrap.h"

#include <unordered_map>

#include <fmt/format.h>

#include "core/math/rounding.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct WrapState {
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> Cache;
    std::string Key;
    std::string Builder;
    std::string Candidate;
};

WrapState& State() {
    static WrapState state = [] {
        WrapState s;
        s.Builder.reserve(256);
        return s;
    }();
    return state;
}

bool Fits(std::string_view text, const GuiStyle& style, float width) {
    return style.CalcSize(text).x <= width;
}

void WrapParagraph(std::string_view paragraph, const GuiStyle& style, float width, std::string& out) {
    WrapState& s = State();
    std::string line;
    size_t start = 0;
    while (true) {
        const size_t space = paragraph.find(' ', start);
        const std::string_view word =
            paragraph.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
        if (!line.empty()) {
            s.Candidate.assign(line);
            s.Candidate += ' ';
            s.Candidate += word;
            if (Fits(s.Candidate, style, width)) {
                // The swap takes over the longer line without copying; the old one is overwritten
                // by the next assign.
                line.swap(s.Candidate);
            } else {
                out += line;
                out += '\n';
                line.assign(word);
            }
        }
        // Runs for the first word and after an empty one. Spaces at the start of a paragraph or
        // right after a break thus drop out, because the next word replaces the empty line instead
        // of being joined to it.
        if (line.empty()) {
            line.assign(word);
        }
        if (space == std::string_view::npos) {
            break;
        }
        start = space + 1;
    }
    out += line;
}

}  // namespace

namespace TextWrap {

std::string Wrap(std::string_view text, const GuiStyle* style, float widthPx) {
    if (style == nullptr || text.empty()) {
        return std::string(text);
    }
    WrapState& s = State();
    // A width of 300 with 10 of horizontal padding wraps at 289.
    const float w = widthPx - static_cast<float>(style->Padding.Horizontal()) - 1.0f;
    // The width enters the key in whole pixels, so nearly equal widths share the lines of
    // whichever was wrapped first. The \x01 bytes keep text, width and font size apart.
    s.Key.assign(text);
    fmt::format_to(std::back_inserter(s.Key), "\x01{}\x01{}{}", static_cast<long long>(RoundHalfEven(w)),
                   style->FontSize, style->Bold ? "b" : "");
    if (auto found = s.Cache.find(s.Key); found != s.Cache.end()) {
        return found->second;
    }
    if (s.Cache.size() >= MaxCache) {
        s.Cache.clear();
    }
    s.Builder.clear();
    size_t start = 0;
    while (true) {
        const size_t newline = text.find('\n', start);
        // Appends to Builder while using only Candidate of the same shared state, so the two do
        // not disturb each other.
        WrapParagraph(text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start),
                      *style, w, s.Builder);
        if (newline == std::string_view::npos) {
            break;
        }
        s.Builder += '\n';
        start = newline + 1;
    }
    return s.Cache.emplace(s.Key, s.Builder).first->second;
}

void Label(const Rect& r, std::string_view text, const GuiStyle& style) {
    Gui::Label(r, Wrap(text, &style, r.Width), style);
}

void ResetForTests() {
    State().Cache.clear();
}

}  // namespace TextWrap
}  // namespace tarvik
