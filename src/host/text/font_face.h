#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FT_FaceRec_;

namespace tarvik {

/// One face of a font file, opened once per process and shared by every font that names it.
class FontFace {
public:
    /// Line metrics at one pixel size, in whole pixels: ascent above and descent below the baseline.
    struct LineMetrics {
        int Ascent = 0;
        int Descent = 0;
        int LineHeight = 0;
    };

    FontFace(FT_FaceRec_* face, int serial);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    /// Process-unique number of this face; part of every glyph's cache key.
    [[nodiscard]] int Serial() const { return _serial; }
    [[nodiscard]] const std::string& Family() const { return _family; }
    /// The face is drawn bold by its own design (its style or weight says so).
    [[nodiscard]] bool IsBold() const { return _isBold; }
    /// 0 when the face has no glyph for the character.
    [[nodiscard]] uint32_t GlyphIndex(char32_t character) const;
    /// Whole-pixel kerning between two glyphs at a size; 0 when the face has none.
    [[nodiscard]] int Kerning(uint32_t left, uint32_t right, int pixelSize);
    [[nodiscard]] LineMetrics Metrics(int pixelSize);
    /// Selects the pixel size for loading glyphs; cheap when it is already selected.
    void UseSize(int pixelSize);
    [[nodiscard]] FT_FaceRec_* Handle() const { return _face; }

private:
    FT_FaceRec_* _face;
    std::string _family;
    int _serial;
    bool _isBold = false;
    bool _hasKerning = false;
    int _size = 0;
    std::vector<LineMetrics> _metrics;  // by pixel size, computed on first use
};

}  // namespace tarvik
