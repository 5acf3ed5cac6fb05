#pragma once

#include <memory>
#include <span>

#include "host/render/shading/color.h"

namespace tarvik {

class Texture;

/// The title screen's small textures, painted from polygons and formulas at first use and kept for the process:
/// the word-mark, six icons, a glow, two shade ramps and a rain tile. Pixel row 0 is the bottom row. Main thread only.
class TitleArt {
public:
    TitleArt() = delete;

    enum class Symbol : int { Practice = 0, Setup = 1, Online = 2, Tutorial = 3, Daily = 4, Next = 5 };
    static constexpr int SymbolCount = 6;

    /// The word-mark, 1040 by 210.
    [[nodiscard]] static const std::shared_ptr<tarvik::Texture>& Logo();
    /// A soft round glow, 96 by 96.
    [[nodiscard]] static const std::shared_ptr<tarvik::Texture>& Glow();
    /// A horizontal ramp, 128 by 1, opaque at the left.
    [[nodiscard]] static const std::shared_ptr<tarvik::Texture>& Shade();
    /// A vertical ramp, 1 by 128, opaque at the bottom.
    [[nodiscard]] static const std::shared_ptr<tarvik::Texture>& Bottom();
    /// A repeating tile of rain streaks, 384 by 384.
    [[nodiscard]] static const std::shared_ptr<tarvik::Texture>& Rain();
    /// The symbol's white icon, 128 by 128.
    [[nodiscard]] static const std::shared_ptr<tarvik::Texture>& Icon(Symbol symbol);

    /// A texture from pixels (bottom row first): mipmaps, trilinear, clamped unless `repeat`.
    [[nodiscard]] static std::shared_ptr<tarvik::Texture> Texture(int w, int h, std::span<const Color32> pixels,
                                                                  bool repeat);
    /// Paints one polygon, grid points (x0, y0, x1, y1, ...) on a width by height grid with y down, into a pixel
    /// array of (width x scale) by (height x scale), shifted right by dx grid units; `logo` gives the word-mark's
    /// gradients and slant.
    static void Fill(std::span<Color32> pixels, int width, int height, int scale, int dx, bool logo,
                     std::span<const int> xy);

    /// How many textures were painted so far (tests).
    [[nodiscard]] static int Painted();
    /// Drops every texture (tests).
    static void ResetForTests();
};

}  // namespace tarvik
