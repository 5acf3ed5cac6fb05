/*
 * Lays text out into positioned glyphs and lines, and keeps the results for reuse. Building goes
 * through three stages: characters become measured items, items are cut into lines, and lines are
 * stacked and given baselines. Caret and hit-test queries then read the stored glyphs and lines,
 * using byte offsets into the original text, markup included. The cache reduces a request to
 * whole-pixel values, searches by hash and builds on a miss; ending a frame ages its entries.
 */
#include "host/text/text_layout.h"

#include <utf8proc.h>

#include <algorithm>
#include <cmath>

#include "host/text/font.h"
#include "host/text/font_face.h"
#include "host/text/glyph_atlas.h"

namespace tarvik {
namespace {

constexpr int MinSize = 1;
constexpr int MaxSize = 512;
constexpr int TabSpaces = 4;

enum class Kind : uint8_t { Glyph, Space, Break };

// One kept character, measured but not yet placed. Kern stays apart from Advance because it is
// dropped when the item turns out to be the first on its line.
struct Item {
    const GlyphImage* Image = nullptr;
    int Advance = 0;
    int Kern = 0;  // added before this item when it follows another on the line
    int Size = 0;
    uint32_t Offset = 0;
    uint32_t Colour = 0;
    bool HasColour = false;
    Kind Type = Kind::Glyph;
};

const GlyphImage& Blank() {
    static const GlyphImage blank;
    return blank;
}

// Returns 0 for no wrapping, which the negated test also gives for NaN. The small addition lets a
// width such as 99.9995 count as 100, and any positive width gives at least 1. A whole number
// comes back unchanged, so Layout can hand its result to Build.
int WrapPixels(float wrapWidth) {
    if (!(wrapWidth > 0)) {
        return 0;
    }
    return std::max(1, static_cast<int>(std::floor(wrapWidth + 1e-3f)));
}

uint64_t Mix(uint64_t hash, uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

uint64_t HashOf(std::string_view text, uint64_t serial, int size, int wrap, bool bold, bool rich) {
    uint64_t hash = 1469598103934665603ull;
    for (char c : text) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    }
    hash = Mix(hash, serial);
    // The two low bits hold the flags, so size 16 gives 64 plain, 66 bold and 67 bold with markup.
    hash = Mix(hash, static_cast<uint64_t>(size) * 4 + (bold ? 2 : 0) + (rich ? 1 : 0));
    return Mix(hash, static_cast<uint64_t>(wrap));
}

// One buffer serves all builds and keeps its capacity between them. Build clears and refills it,
// so two builds must not overlap.
std::vector<Item>& Items() {
    static std::vector<Item> items;
    return items;
}

}  // namespace

// Replaces whatever the layout held before. The spans argument is working storage: its old content
// is lost, and its capacity can serve the next call.
void TextLayout::Build(std::string_view text, const TextFormat& format, std::vector<RichSpan>& spans) {
    _glyphs.clear();
    _lines.clear();
    _width = 0;
    _height = 0;
    const int baseSize = std::clamp(format.PixelSize, MinSize, MaxSize);
    if (format.Rich) {
        RichText::Parse(text, format.Bold, baseSize, spans);
    } else {
        spans.clear();
        spans.push_back(RichSpan{0, static_cast<uint32_t>(text.size()), format.Bold, false, 0, baseSize});
    }
    const Font* font = format.Face;
    FontFace* main = font != nullptr ? font->MainFace() : nullptr;
    GlyphAtlas& atlas = GlyphAtlas::Get();

    // Characters to items.
    std::vector<Item>& items = Items();
    items.clear();
    // The previous glyph is remembered across spans, so a pair split by a colour tag still kerns.
    // A different face or size yields no kerning.
    FontFace* lastFace = nullptr;
    uint32_t lastIndex = 0;
    int lastSize = 0;
    for (const RichSpan& span : spans) {
        const int size = std::clamp(span.PixelSize, MinSize, MaxSize);
        uint32_t at = span.Begin;
        while (at < span.End) {
            utf8proc_int32_t code = 0;
            utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()) + at,
                                                       static_cast<utf8proc_ssize_t>(span.End - at), &code);
            // A byte that doesn't decode becomes one U+FFFD and is stepped over alone, so the loop
            // always moves forward and picks up again at the next byte.
            if (length <= 0) {
                code = 0xFFFD;
                length = 1;
            }
            Item item;
            item.Offset = at;
            item.Size = size;
            item.Colour = span.Colour;
            item.HasColour = span.HasColour;
            at += static_cast<uint32_t>(length);
            const char32_t c = static_cast<char32_t>(code);
            // Handled before the font check, so a text without a font still gets its lines.
            // Forgetting the last face keeps kerning from reaching across the break.
            if (c == U'\n') {
                item.Type = Kind::Break;
                item.Image = &Blank();
                items.push_back(item);
                lastFace = nullptr;
                continue;
            }
            // A carriage return makes no item, so "\r\n" breaks the line once.
            if (c == U'\r' || font == nullptr) {
                continue;
            }
            const bool tab = c == U'\t';
            Font::Glyph source = font->Resolve(tab ? U' ' : c, span.Bold);
            // Joiners, variation selectors and tags only steer how their neighbours look (an emoji's colour
            // form, a flag); without a font that draws them they take no room rather than show a box.
            if (source.Index == 0 && utf8proc_get_property(code)->ignorable) {
                continue;
            }
            // The item, and later the laid glyph, keep the address of this image, so the atlas has
            // to leave it in place for as long as the layout is in use.
            const GlyphImage& image = atlas.Glyph(*source.Face, source.Index, size, source.Thicken);
            item.Image = &image;
            item.Advance = tab ? image.Advance * TabSpaces : image.Advance;
            item.Type = (c == U' ' || tab || c == 0x3000) ? Kind::Space : Kind::Glyph;
            if (lastFace == source.Face && lastSize == size) {
                item.Kern = source.Face->Kerning(lastIndex, source.Index, size);
            }
            lastFace = source.Face;
            lastIndex = source.Index;
            lastSize = size;
            items.push_back(item);
        }
    }

    // Items to lines: break at line feeds, and at spaces (or inside a word too long for a line) to fit.
    const int wrap = WrapPixels(format.WrapWidth);
    // Places items first to end - 1 on a new line. Spaces get glyphs and move the pen, but the
    // width stops after the last visible one: advances of 10, 10 and a space of 5 give a pen of 25
    // and a width of 20.
    auto endLine = [&](size_t first, size_t end, uint32_t begin, uint32_t endByte) {
        TextLine line;
        line.FirstGlyph = static_cast<int>(_glyphs.size());
        line.Begin = begin;
        line.End = endByte;
        const int lineIndex = static_cast<int>(_lines.size());
        int pen = 0;
        int width = 0;
        for (size_t i = first; i < end; ++i) {
            const Item& item = items[i];
            if (i > first) {
                pen += item.Kern;
            }
            LaidGlyph glyph;
            glyph.Image = item.Image;
            glyph.X = pen + item.Image->Left;
            glyph.Y = item.Size;  // the size until the baseline is known
            glyph.PenX = pen;
            glyph.Advance = item.Advance;
            glyph.Offset = item.Offset;
            glyph.Colour = item.Colour;
            glyph.HasColour = item.HasColour;
            glyph.Line = lineIndex;
            _glyphs.push_back(glyph);
            pen += item.Advance;
            if (item.Type == Kind::Glyph) {
                width = pen;
            }
        }
        line.GlyphCount = static_cast<int>(_glyphs.size()) - line.FirstGlyph;
        line.Width = width;
        _lines.push_back(line);
    };
    size_t lineStart = 0;
    uint32_t lineBegin = 0;
    size_t breakAt = 0;  // first item after the line's last run of spaces; 0 when there is none yet
    bool content = false;
    bool afterSpace = false;
    int pen = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.Type == Kind::Break) {
            // The line ends at the line feed and the next begins one byte later. At a wrap the end
            // and the next begin are equal, and OffsetAt tells the two cases apart by that.
            endLine(lineStart, i, lineBegin, item.Offset);
            lineStart = i + 1;
            lineBegin = item.Offset + 1;
            breakAt = 0;
            content = false;
            afterSpace = false;
            pen = 0;
            continue;
        }
        const int step = (i > lineStart ? item.Kern : 0) + item.Advance;
        if (item.Type == Kind::Glyph) {
            // Spaces at the start of a paragraph offer no break, since breaking after them would
            // leave a line with nothing visible.
            if (afterSpace && content) {
                breakAt = i;
            }
            afterSpace = false;
            // Spaces never cause a wrap; they may hang past the edge. Requiring content keeps the
            // first visible glyph on its line even when it alone is wider than the wrap width.
            if (wrap > 0 && content && pen + step > wrap) {
                // With advances of 10 and a wrap of 45, "ab cd" reaches 50 at 'd'. The cut goes
                // back to 'c', the first line is 20 wide, and the pen restarts at 20 for "cd".
                // Without a usable space the cut falls right before the current glyph.
                const size_t cut = breakAt > lineStart ? breakAt : i;
                endLine(lineStart, cut, lineBegin, items[cut].Offset);
                lineStart = cut;
                lineBegin = items[cut].Offset;
                breakAt = 0;
                pen = 0;
                for (size_t k = cut; k < i; ++k) {
                    pen += (k > cut ? items[k].Kern : 0) + items[k].Advance;
                }
                pen += (i > cut ? item.Kern : 0) + item.Advance;
                continue;
            }
            content = true;
        } else {
            afterSpace = true;
        }
        pen += step;
    }
    // Runs even with no items left, so an empty text has one line and a text ending in a line feed
    // has an empty last one.
    endLine(lineStart, items.size(), lineBegin, static_cast<uint32_t>(text.size()));

    // Lines stacked from the top; each is as tall as its largest size needs.
    int top = 0;
    for (TextLine& line : _lines) {
        int ascent = 0;
        int descent = 0;
        int height = 0;
        auto take = [&](int size) {
            if (main == nullptr) {
                ascent = std::max(ascent, size);
                height = std::max(height, size);
                return;
            }
            FontFace::LineMetrics m = main->Metrics(size);
            ascent = std::max(ascent, m.Ascent);
            descent = std::max(descent, m.Descent);
            height = std::max(height, m.LineHeight);
        };
        // A line without glyphs has no size of its own, so the last span's stands in, or the base
        // size when markup left no span.
        take(line.GlyphCount == 0 ? (spans.empty() ? baseSize : spans.back().PixelSize) : 0);
        for (int g = line.FirstGlyph; g < line.FirstGlyph + line.GlyphCount; ++g) {
            take(_glyphs[static_cast<size_t>(g)].Y);
        }
        line.Top = top;
        line.Height = std::max(height, ascent + descent);
        // Spare height is split above and below: ascent 12, descent 4 and line height 20 put the
        // baseline 14 below the top.
        line.Baseline = top + ascent + (line.Height - ascent - descent) / 2;
        for (int g = line.FirstGlyph; g < line.FirstGlyph + line.GlyphCount; ++g) {
            LaidGlyph& glyph = _glyphs[static_cast<size_t>(g)];
            // Overwrites the size kept in Y, so it has to come after the loop that reads it for
            // the metrics.
            glyph.Y = line.Baseline - glyph.Image->Top;
        }
        top += line.Height;
        _width = std::max(_width, line.Width);
    }
    _height = top;
}

int TextLayout::LineOf(uint32_t offset) const {
    for (size_t i = 0; i < _lines.size(); ++i) {
        if (offset <= _lines[i].End && (i + 1 == _lines.size() || offset < _lines[i + 1].Begin)) {
            return static_cast<int>(i);
        }
    }
    return _lines.empty() ? 0 : static_cast<int>(_lines.size()) - 1;
}

int TextLayout::CaretX(uint32_t offset) const {
    if (_lines.empty()) {
        return 0;
    }
    const TextLine& line = _lines[static_cast<size_t>(LineOf(offset))];
    int x = 0;
    for (int g = line.FirstGlyph; g < line.FirstGlyph + line.GlyphCount; ++g) {
        const LaidGlyph& glyph = _glyphs[static_cast<size_t>(g)];
        // An offset inside a tag or a multi-byte character matches no glyph exactly and takes the
        // next one's place. Past the last glyph the caret stands after it, trailing spaces
        // included.
        if (glyph.Offset >= offset) {
            return glyph.PenX;
        }
        x = glyph.PenX + glyph.Advance;
    }
    return x;
}

uint32_t TextLayout::OffsetAt(int lineIndex, float x) const {
    if (_lines.empty()) {
        return 0;
    }
    const TextLine& line = _lines[static_cast<size_t>(std::clamp(lineIndex, 0, static_cast<int>(_lines.size()) - 1))];
    for (int g = line.FirstGlyph; g < line.FirstGlyph + line.GlyphCount; ++g) {
        const LaidGlyph& glyph = _glyphs[static_cast<size_t>(g)];
        // The middle of the advance decides: a glyph at 10 with an advance of 8 is chosen for x
        // below 14, and from there on the search moves to the next.
        if (x < static_cast<float>(glyph.PenX) + static_cast<float>(glyph.Advance) * 0.5f) {
            return glyph.Offset;
        }
    }
    // The end of a wrapped line is the same offset as the start of the next, where LineOf would
    // put the caret. Returning the last glyph's offset keeps it on the line asked for.
    const bool wrapped = &line != &_lines.back() && line.End == _lines[&line - _lines.data() + 1].Begin;
    if (wrapped && line.GlyphCount > 0) {
        return _glyphs[static_cast<size_t>(line.FirstGlyph + line.GlyphCount - 1)].Offset;
    }
    return line.End;
}

TextLayoutCache& TextLayoutCache::Get() {
    static TextLayoutCache cache;
    return cache;
}

const TextLayout& TextLayoutCache::Layout(std::string_view text, const TextFormat& format) {
    const uint64_t serial = format.Face != nullptr ? format.Face->Serial() : 0;
    const int size = std::clamp(format.PixelSize, MinSize, MaxSize);
    const int wrap = WrapPixels(format.WrapWidth);
    const uint64_t hash = HashOf(text, serial, size, wrap, format.Bold, format.Rich);
    auto [first, last] = _entries.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        Entry& entry = *it->second;
        // Equal hashes don't prove equal requests, so every part of the key is compared, the text
        // last.
        if (entry.FontSerial == serial && entry.PixelSize == size && entry.Wrap == wrap && entry.Bold == format.Bold &&
            entry.Rich == format.Rich && entry.Text == text) {
            entry.LastFrame = _frame;
            return entry.Laid;
        }
    }
    auto entry = std::make_unique<Entry>();
    entry->Text.assign(text);
    entry->FontSerial = serial;
    entry->PixelSize = size;
    entry->Wrap = wrap;
    entry->Bold = format.Bold;
    entry->Rich = format.Rich;
    entry->LastFrame = _frame;
    // Widths of 100.2 and 100.7 share one entry, so it is built from the rounded values in the key
    // and not from the first caller's.
    TextFormat exact = format;
    exact.PixelSize = size;
    exact.WrapWidth = static_cast<float>(wrap);
    entry->Laid.Build(text, exact, _spans);
    // Entries live behind their own pointers, so a returned reference survives later insertions
    // and rehashing.
    return _entries.emplace(hash, std::move(entry))->second->Laid;
}

void TextLayoutCache::EndFrame() {
    ++_frame;
    if (_entries.size() <= Budget) {
        return;
    }
    for (auto it = _entries.begin(); it != _entries.end();) {
        // An entry last used in frame 10 is kept at 11 and 12 and dropped at 13. The unsigned
        // difference stays right when the frame counter wraps round.
        if (_frame - it->second->LastFrame > 2) {
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tarvik
