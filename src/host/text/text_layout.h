#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/text/rich_text.h"

namespace tarvik {

class Font;
struct GlyphImage;

/// How a text is laid out.
struct TextFormat {
    const Font* Face = nullptr;
    int PixelSize = 16;
    bool Bold = false;
    bool Rich = false;    // read `<b>`, `<color=#rrggbb>` and `<size=N>`
    float WrapWidth = 0;  // break lines at spaces to fit this width; 0 or less: only at line feeds
};

/// One character placed on its line, in whole pixels from the text's top-left corner.
struct LaidGlyph {
    const GlyphImage* Image = nullptr;
    int X = 0;  // image's top-left corner
    int Y = 0;
    int PenX = 0;  // the caret's place before this character
    int Advance = 0;
    uint32_t Offset = 0;  // byte offset of the character in the text
    uint32_t Colour = 0;  // 0xRRGGBB from markup, when `HasColour`
    bool HasColour = false;
    int Line = 0;
};

/// One line: its glyphs, its extent in pixels and the bytes of the text it shows.
struct TextLine {
    int FirstGlyph = 0;
    int GlyphCount = 0;
    int Width = 0;  // without spaces the line was broken after
    int Top = 0;
    int Height = 0;
    int Baseline = 0;  // from the text's top
    uint32_t Begin = 0;
    uint32_t End = 0;
};

/// A text laid out in lines, left-aligned; alignment shifts whole lines when drawn.
class TextLayout {
public:
    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }
    [[nodiscard]] std::span<const LaidGlyph> Glyphs() const { return _glyphs; }
    [[nodiscard]] std::span<const TextLine> Lines() const { return _lines; }
    /// The line showing a byte offset (the last line for offsets at or past the end).
    [[nodiscard]] int LineOf(uint32_t offset) const;
    /// The caret's x on its line before the character at a byte offset.
    [[nodiscard]] int CaretX(uint32_t offset) const;
    /// The byte offset of the character boundary nearest to x on a line.
    [[nodiscard]] uint32_t OffsetAt(int line, float x) const;

    /// Lays a text out now, uncached.
    void Build(std::string_view text, const TextFormat& format, std::vector<RichSpan>& scratch);

private:
    std::vector<LaidGlyph> _glyphs;
    std::vector<TextLine> _lines;
    int _width = 0;
    int _height = 0;
};

/// Laid-out texts kept from frame to frame, so that drawing the same text again costs one lookup and no
/// allocation. A layout not asked for in the last frames is dropped once the cache is large.
class TextLayoutCache {
public:
    static TextLayoutCache& Get();

    /// The layout of a text; the reference is valid until the next `EndFrame`.
    const TextLayout& Layout(std::string_view text, const TextFormat& format);
    /// Ages the entries and drops old ones when there are many.
    void EndFrame();
    [[nodiscard]] size_t Size() const { return _entries.size(); }

    static constexpr size_t Budget = 2048;

private:
    struct Entry {
        std::string Text;
        uint64_t FontSerial = 0;
        int PixelSize = 0;
        int Wrap = 0;
        bool Bold = false;
        bool Rich = false;
        uint32_t LastFrame = 0;
        TextLayout Laid;
    };

    std::unordered_multimap<uint64_t, std::unique_ptr<Entry>> _entries;
    std::vector<RichSpan> _spans;
    uint32_t _frame = 0;
};

}  // namespace tarvik
