#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tarvik {

class FontFace;

/// A rasterised glyph, in whole pixels: where its coverage lies in the atlas and how it sits on the pen.
struct GlyphImage {
    int Page = 0;
    int X = 0;  // top-left corner in the page
    int Y = 0;
    int Width = 0;  // 0 for blanks such as spaces
    int Height = 0;
    int Left = 0;  // from the pen to the image's left edge
    int Top = 0;   // from the baseline up to the image's top edge
    int Advance = 0;
};

/// Coverage of every glyph drawn so far, on square one-channel pages that start small, double up to a limit
/// and then spill onto a new page. Glyphs stay for the process's life, so `GlyphImage` references stay valid.
/// Main thread only.
class GlyphAtlas {
public:
    static constexpr int FirstPageSize = 512;
    static constexpr int MaxPageSize = 2048;

    /// One page of coverage, row 0 at the top. Rows DirtyTop..DirtyBottom (exclusive) changed since `MarkClean`.
    struct Page {
        int Size = FirstPageSize;
        std::vector<uint8_t> Pixels;
        int DirtyTop = 0;
        int DirtyBottom = 0;
        bool Resized = true;  // the whole page must be uploaded again
    };

    static GlyphAtlas& Get();

    /// The image of a glyph at a pixel size, rasterised on first use; `thicken` draws a regular face bold.
    const GlyphImage& Glyph(FontFace& face, uint32_t index, int pixelSize, bool thicken);

    [[nodiscard]] int PageCount() const { return static_cast<int>(_pages.size()); }
    [[nodiscard]] const Page& PageAt(int page) const { return _pages[static_cast<size_t>(page)].Image; }
    /// Called once a page's changes are on the GPU.
    void MarkClean(int page);
    /// The whole page must be uploaded again (its GPU copy was lost).
    void MarkDirty(int page) { _pages[static_cast<size_t>(page)].Image.Resized = true; }
    [[nodiscard]] size_t GlyphCount() const { return _glyphs.size(); }

    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

private:
    GlyphAtlas();

    struct Shelf {
        int Y = 0;
        int Height = 0;
        int Used = 0;  // width taken
    };
    struct Packed {
        Page Image;
        std::vector<Shelf> Shelves;
        int Bottom = 0;  // first row below the last shelf
    };

    bool Place(Packed& page, int width, int height, int& x, int& y);
    void Grow(Packed& page);
    void Put(int page, int x, int y, int width, int height, const uint8_t* rows, int pitch);

    std::vector<Packed> _pages;
    std::unordered_map<uint64_t, GlyphImage> _glyphs;
};

}  // namespace tarvik
