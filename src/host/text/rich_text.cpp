/*
 * Splits marked-up text into runs that each draw in one look, without copying or changing the
 * text. One pass looks for '<', has the body up to '>' parsed as a tag, and on an accepted tag
 * ends the current run and changes the look. Opening tags push the look they replace and closing
 * tags pop it. A rejected tag leaves the start of the run alone, so its characters stay in the run
 * as ordinary text.
 */
#include "host/text/rich_text.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tarvik::RichText {
namespace {

enum class Tag { Bold, Colour, Size };

struct Look {
    bool Bold;
    bool HasColour;
    uint32_t Colour;
    int PixelSize;
};

// Colour and PixelSize carry a value just for opening tags of their kind; a closing tag sets
// Closing and Kind alone.
struct Parsed {
    bool Closing = false;
    Tag Kind = Tag::Bold;
    uint32_t Colour = 0;
    int PixelSize = 0;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// `body` is what lies between '<' and '>'.
std::optional<Parsed> ParseTag(std::string_view body) {
    Parsed tag;
    if (!body.empty() && body.front() == '/') {
        tag.Closing = true;
        body.remove_prefix(1);
        if (body == "b") {
            tag.Kind = Tag::Bold;
        } else if (body == "color") {
            tag.Kind = Tag::Colour;
        } else if (body == "size") {
            tag.Kind = Tag::Size;
        } else {
            return std::nullopt;
        }
        return tag;
    }
    if (body == "b") {
        tag.Kind = Tag::Bold;
        return tag;
    }
    constexpr std::string_view ColourPrefix = "color=#";
    if (body.substr(0, ColourPrefix.size()) == ColourPrefix && body.size() == ColourPrefix.size() + 6) {
        tag.Kind = Tag::Colour;
        for (char c : body.substr(ColourPrefix.size())) {
            int digit = HexDigit(c);
            if (digit < 0) {
                return std::nullopt;
            }
            // Each digit shifts the earlier ones up by four bits, so "ff8000" ends as 0xFF8000.
            tag.Colour = tag.Colour * 16 + static_cast<uint32_t>(digit);
        }
        return tag;
    }
    constexpr std::string_view SizePrefix = "size=";
    if (body.substr(0, SizePrefix.size()) == SizePrefix && body.size() > SizePrefix.size()) {
        tag.Kind = Tag::Size;
        int value = 0;
        for (char c : body.substr(SizePrefix.size())) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            // The cap is applied at every digit, so a long row of digits can't overflow the int:
            // the largest intermediate value is 1000009.
            value = std::min(value * 10 + (c - '0'), 100000);
        }
        tag.PixelSize = std::clamp(value, MinPixelSize, MaxPixelSize);
        return tag;
    }
    return std::nullopt;
}

}  // namespace

void Parse(std::string_view text, bool bold, int pixelSize, std::vector<RichSpan>& spans) {
    spans.clear();
    // Nesting deeper than this prints the extra tags as text, which keeps a hostile text from growing memory.
    constexpr size_t MaxDepth = 32;
    // Each entry pairs an open tag's kind with the look from before it, so closing brings back the
    // outer look and not a default.
    std::array<std::pair<Tag, Look>, MaxDepth> stack{};
    size_t depth = 0;
    Look look{bold, false, 0, pixelSize};
    uint32_t runStart = 0;
    auto flush = [&](uint32_t end) {
        if (end > runStart) {
            spans.push_back(RichSpan{runStart, end, look.Bold, look.HasColour, look.Colour, look.PixelSize});
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') {
            continue;
        }
        // The search stops at another '<' too, so in "a < b <b>" the first '<' is text and the tag
        // is still found.
        size_t close = text.find_first_of("<>", i + 1);
        if (close == std::string_view::npos || text[close] != '>') {
            continue;
        }
        std::optional<Parsed> tag = ParseTag(text.substr(i + 1, close - i - 1));
        if (!tag) {
            continue;
        }
        if (tag->Closing) {
            if (depth == 0 || stack[depth - 1].first != tag->Kind) {
                continue;
            }
        } else if (depth == MaxDepth) {
            continue;
        }
        // The run must be stored before the look changes, as flush reads the current look. In
        // "a<b>c</b>" it stores bytes 0 to 1 plain, then 4 to 5 bold; the flush at the end adds
        // nothing, as the run would be empty.
        flush(static_cast<uint32_t>(i));
        if (tag->Closing) {
            --depth;
            look = stack[depth].second;
        } else {
            stack[depth++] = {tag->Kind, look};
            if (tag->Kind == Tag::Bold) {
                look.Bold = true;
            } else if (tag->Kind == Tag::Colour) {
                look.HasColour = true;
                look.Colour = tag->Colour;
            } else {
                look.PixelSize = tag->PixelSize;
            }
        }
        runStart = static_cast<uint32_t>(close + 1);
        i = close;
    }
    flush(static_cast<uint32_t>(text.size()));
}

}  // namespace tarvik::RichText
