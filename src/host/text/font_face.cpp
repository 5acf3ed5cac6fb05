/*
 * Wraps one FreeType face and converts its kerning and line metrics to whole pixels. The
 * underlying face has a single current size shared by all its users, so UseSize must run before
 * anything that depends on size is read or loaded.
 */
#include "host/text/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <utility>

namespace tarvik {
namespace {

constexpr int MaxPixelSize = 512;

// Input is 26.6 fixed point, 64 units to a pixel: 65 becomes 2 here, but 1 in Floor26 and Round26.
int Ceil26(FT_Pos v) {
    return static_cast<int>((v + 63) >> 6);
}
int Floor26(FT_Pos v) {
    return static_cast<int>(v >> 6);
}
int Round26(FT_Pos v) {
    return static_cast<int>((v + 32) >> 6);
}

}  // namespace

// Takes ownership of the handle, which the destructor closes.
FontFace::FontFace(FT_FaceRec_* face, int serial) : _face(face), _serial(serial) {
    if (face->family_name != nullptr) {
        _family = face->family_name;
    }
    _isBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    _hasKerning = FT_HAS_KERNING(face);
}

FontFace::~FontFace() {
    FT_Done_Face(_face);
}

uint32_t FontFace::GlyphIndex(char32_t character) const {
    return FT_Get_Char_Index(_face, character);
}

void FontFace::UseSize(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    if (pixelSize == _size) {
        return;
    }
    // The size is recorded only on success, so a failed request is retried next time.
    if (FT_Set_Pixel_Sizes(_face, 0, static_cast<FT_UInt>(pixelSize)) == 0) {
        _size = pixelSize;
    }
}

int FontFace::Kerning(uint32_t left, uint32_t right, int pixelSize) {
    if (!_hasKerning || left == 0 || right == 0) {
        return 0;
    }
    UseSize(pixelSize);
    FT_Vector delta{};
    if (FT_Get_Kerning(_face, left, right, FT_KERNING_DEFAULT, &delta) != 0) {
        return 0;
    }
    return Round26(delta.x);
}

// With ascent 15 and descent 5, a declared height of 40 is cut to 25 and one of 18 is raised to
// 20.
FontFace::LineMetrics FontFace::Metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    if (static_cast<size_t>(pixelSize) >= _metrics.size()) {
        _metrics.resize(static_cast<size_t>(pixelSize) + 1);
    }
    LineMetrics& m = _metrics[static_cast<size_t>(pixelSize)];
    // Zero marks an entry not yet computed.
    if (m.LineHeight == 0) {
        UseSize(pixelSize);
        const FT_Size_Metrics& sm = _face->size->metrics;
        m.Ascent = Ceil26(sm.ascender);
        // The descender is negative below the baseline, so flooring before negating rounds the
        // depth up: -200 becomes -4, then 4.
        m.Descent = -Floor26(sm.descender);
        // Some faces declare a line gap far larger than their glyphs; keep lines close but never overlapping.
        m.LineHeight = std::max(m.Ascent + m.Descent, std::min(Round26(sm.height), (m.Ascent + m.Descent) * 5 / 4));
    }
    return m;
}

}  // namespace tarvik
