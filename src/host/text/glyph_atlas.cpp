/*
 * Rasterises glyphs through FreeType on first request and packs their coverage into shelves on
 * square pages. Glyph finds a stored image by key, or loads, optionally emboldens and renders the
 * outline, finds room with Place and copies the pixels with Put. When the last page is full it is
 * doubled by Grow, or a new one is started once it has reached its limit. Each page records its
 * changed rows and whether it was resized, until MarkClean resets both.
 */
#include "host/text/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>

#include "host/text/font_face.h"

namespace tarvik {
namespace {

constexpr int Gap = 1;  // empty pixels around every glyph, so filtering never bleeds a neighbour in

// Bit 0 holds thickening, bits 1 to 10 the size, bits 11 to 41 the glyph index, and the face
// serial starts at bit 42. The size field holds up to 1023, enough for the 512 at which FontFace
// clamps.
uint64_t Key(const FontFace& face, uint32_t index, int pixelSize, bool thicken) {
    return (static_cast<uint64_t>(face.Serial()) << 42) | (static_cast<uint64_t>(index) << 11) |
           (static_cast<uint64_t>(pixelSize & 0x3FF) << 1) | (thicken ? 1 : 0);
}

// Blending coverage as alpha in gamma space thins dark strokes on light ground and fattens light ones on
// dark ground; a mild lift of the middle coverages keeps small text solid on both.
const std::array<uint8_t, 256>& CoverageCurve() {
    static const std::array<uint8_t, 256> curve = [] {
        std::array<uint8_t, 256> table{};
        for (int i = 0; i < 256; ++i) {
            double c = i / 255.0;
            // The ends stay fixed at 0 and 255 while the middle rises: 128 becomes 147.
            table[static_cast<size_t>(i)] = static_cast<uint8_t>(std::lround(std::pow(c, 1.0 / 1.25) * 255.0));
        }
        return table;
    }();
    return curve;
}

}  // namespace

GlyphAtlas& GlyphAtlas::Get() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas() {
    _glyphs.reserve(1024);
}

void GlyphAtlas::MarkClean(int page) {
    Page& image = _pages[static_cast<size_t>(page)].Image;
    // Equal top and bottom mean an empty range, which Put tests for.
    image.DirtyTop = 0;
    image.DirtyBottom = 0;
    image.Resized = false;
}

bool GlyphAtlas::Place(Packed& page, int width, int height, int& x, int& y) {
    const int size = page.Image.Size;
    Shelf* best = nullptr;
    // Among shelves that fit, the lowest wins. A glyph 12 high accepts shelves from 12 to 18 high
    // (12 + 4 + 2).
    for (Shelf& shelf : page.Shelves) {
        // A shelf much taller than the glyph would waste its height.
        if (shelf.Height >= height && shelf.Height <= height + height / 3 + 2 && shelf.Used + width <= size) {
            if (best == nullptr || shelf.Height < best->Height) {
                best = &shelf;
            }
        }
    }
    if (best == nullptr) {
        // Failure leaves the page untouched, so the caller can grow it and try again.
        if (page.Bottom + height > size || width > size) {
            return false;
        }
        page.Shelves.push_back(Shelf{page.Bottom, height, 0});
        page.Bottom += height;
        // Taken after the push, which may have moved the shelves in memory.
        best = &page.Shelves.back();
    }
    x = best->Used;
    y = best->Y;
    best->Used += width;
    return true;
}

// Rows are copied one by one because the row length changes. Every pixel keeps its x and y, so
// stored glyph positions and shelves remain valid, and the shelves gain room on the right.
void GlyphAtlas::Grow(Packed& page) {
    const int old = page.Image.Size;
    const int size = old * 2;
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    for (int row = 0; row < old; ++row) {
        std::copy_n(page.Image.Pixels.begin() + static_cast<ptrdiff_t>(row) * old, old,
                    pixels.begin() + static_cast<ptrdiff_t>(row) * size);
    }
    page.Image.Pixels = std::move(pixels);
    page.Image.Size = size;
    page.Image.Resized = true;
}

void GlyphAtlas::Put(int page, int x, int y, int width, int height, const uint8_t* rows, int pitch) {
    Page& image = _pages[static_cast<size_t>(page)].Image;
    const auto& curve = CoverageCurve();
    for (int row = 0; row < height; ++row) {
        const uint8_t* from = rows + static_cast<ptrdiff_t>(row) * pitch;
        uint8_t* to = image.Pixels.data() + static_cast<ptrdiff_t>(y + row) * image.Size + x;
        for (int col = 0; col < width; ++col) {
            to[col] = curve[from[col]];
        }
    }
    // An empty range is replaced, not widened. Otherwise a glyph on rows 100 to 112 of a clean
    // page would mark everything from row 0.
    if (image.DirtyBottom <= image.DirtyTop) {
        image.DirtyTop = y;
        image.DirtyBottom = y + height;
    } else {
        image.DirtyTop = std::min(image.DirtyTop, y);
        image.DirtyBottom = std::max(image.DirtyBottom, y + height);
    }
}

const GlyphImage& GlyphAtlas::Glyph(FontFace& face, uint32_t index, int pixelSize, bool thicken) {
    const uint64_t key = Key(face, index, pixelSize, thicken);
    if (auto found = _glyphs.find(key); found != _glyphs.end()) {
        return found->second;
    }
    GlyphImage glyph;
    // The face may have been left at another size by an earlier call, so the size is selected
    // before loading.
    face.UseSize(pixelSize);
    FT_Face ft = face.Handle();
    // Embedded bitmaps are refused because only outlines can be emboldened.
    if (FT_Load_Glyph(ft, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) == 0) {
        FT_GlyphSlot slot = ft->glyph;
        FT_Pos extra = 0;
        // The em is in 1/64 pixel: at 40 pixels it is 2560, so 128 units or 2 pixels are added.
        // Below 10 pixels the minimum of 32, half a pixel, applies.
        if (thicken && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // The weight added is a fixed share of the em, as a bold cut would add.
            extra = std::max<FT_Pos>(32, FT_MulFix(ft->units_per_EM, ft->size->metrics.y_scale) / 20);
            FT_Outline_Embolden(&slot->outline, extra);
        }
        // Set before rendering, so a blank or an image too large for a page still moves the pen.
        // The added weight widens the advance too.
        glyph.Advance = static_cast<int>((slot->advance.x + extra + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.width > 0 && slot->bitmap.rows > 0 &&
            slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && static_cast<int>(slot->bitmap.width) < MaxPageSize &&
            static_cast<int>(slot->bitmap.rows) < MaxPageSize) {
            const int width = static_cast<int>(slot->bitmap.width);
            const int height = static_cast<int>(slot->bitmap.rows);
            int x = 0;
            int y = 0;
            if (_pages.empty()) {
                _pages.emplace_back();
                _pages.back().Image.Pixels.assign(static_cast<size_t>(FirstPageSize) * FirstPageSize, 0);
            }
            // This ends because both sides are below MaxPageSize, so even with the gap the glyph
            // fits an empty page of full size. The gap is reserved but never written, so it stays
            // zero.
            while (!Place(_pages.back(), width + Gap, height + Gap, x, y)) {
                if (_pages.back().Image.Size < MaxPageSize) {
                    Grow(_pages.back());
                } else {
                    _pages.emplace_back();
                    _pages.back().Image.Pixels.assign(static_cast<size_t>(FirstPageSize) * FirstPageSize, 0);
                }
            }
            glyph.Page = static_cast<int>(_pages.size()) - 1;
            glyph.X = x;
            glyph.Y = y;
            glyph.Width = width;
            glyph.Height = height;
            glyph.Left = slot->bitmap_left;
            glyph.Top = slot->bitmap_top;
            Put(glyph.Page, x, y, width, height, slot->bitmap.buffer, slot->bitmap.pitch);
        }
    }
    // A glyph that failed to load is stored as well, with zero width and advance. The reference
    // survives later insertions because unordered_map does not move its elements.
    return _glyphs.emplace(key, glyph).first->second;
}

}  // namespace tarvik
