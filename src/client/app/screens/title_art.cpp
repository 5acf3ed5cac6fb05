/*
 * Paints small images on the CPU and turns them into textures the first time they are asked for. A
 * public getter passes its slot in one static Cache to Lazy, which runs the painter only when the
 * slot is empty. The logo and icon painters send polygons from static tables through Fill, a
 * scanline rasteriser; the glow, the ramps and the rain are computed pixel by pixel. The finished
 * arrays become textures in TitleArt::Texture. Neither the cache nor the paint counter is locked.
 */
#include "client/app/screens/title_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "host/render/gpu/texture.h"

namespace tarvik {

namespace {

constexpr int LogoGridW = 208;
constexpr int LogoGridH = 42;
constexpr int LogoScale = 5;
constexpr int IconGrid = 32;
constexpr int IconScale = 4;
constexpr int GlowSize = 96;
constexpr int RampSize = 128;
constexpr int RainSize = 384;
constexpr int RainSeed = 4761;
constexpr int RainStreaks = 84;
/// Letters from this grid column on take the warm gradient.
constexpr int WarmFrom = 100;

struct Letter {
    int Dx;
    std::vector<int> Points;
};

/// T, A, R, V, I, K in their own grid units, standing between rows 1 and 39. A and R cut their counters through a
/// zero-width slit, so each letter stays one closed outline.
const std::vector<Letter>& Letters() {
    // Fill's slant pushes the tops right by up to 0.13 * 39 = 5.07 units, so the K's top right
    // corner lands at 168 + 32 + 5.07 = 205.07, inside the 208-unit grid. A wider word needs a
    // larger LogoGridW, or Fill cuts it off at the edge.
    static const std::vector<Letter> letters = {
        {0, {0, 1, 32, 1, 32, 10, 21, 10, 21, 39, 11, 39, 11, 10, 0, 10}},
        {36, {0, 39, 12, 1, 22, 1, 34, 39, 24, 39, 22, 31, 12, 31, 14, 24, 20, 24, 17, 13, 14, 24, 12, 31, 10, 39}},
        {73, {0,  1,  22, 1,  30, 4,  32, 10, 32, 16, 29, 21, 23, 23, 32, 39, 21, 39, 14, 25, 10,
              25, 10, 17, 20, 17, 22, 15, 22, 11, 20, 9,  10, 9,  10, 17, 10, 25, 10, 39, 0,  39}},
        {108, {0, 1, 10, 1, 17, 28, 24, 1, 34, 1, 22, 39, 12, 39}},
        {146, {0, 1, 18, 1, 18, 8, 14, 8, 14, 32, 18, 32, 18, 39, 0, 39, 0, 32, 4, 32, 4, 8, 0, 8}},
        {168, {0, 1, 10, 1, 10, 16, 20, 1, 32, 1, 18, 20, 32, 39, 20, 39, 10, 25, 10, 39, 0, 39}},
    };
    return letters;
}

using Polygons = std::vector<std::vector<int>>;

const std::array<Polygons, TitleArt::SymbolCount>& SymbolPolygons() {
    // PaintIcon indexes this table with the Symbol value, so the entries must stay in enum order.
    static const std::array<Polygons, TitleArt::SymbolCount> symbols = {{
        // A play triangle and a chevron.
        {{4, 4, 18, 16, 4, 28}, {15, 4, 20, 4, 31, 16, 20, 28, 15, 28, 25, 16}},
        // Two slider bars with knobs.
        {{2, 7, 8, 7, 8, 4, 12, 4, 12, 7, 30, 7, 30, 10, 12, 10, 12, 13, 8, 13, 8, 10, 2, 10},
         {2, 21, 20, 21, 20, 18, 24, 18, 24, 21, 30, 21, 30, 24, 24, 24, 24, 27, 20, 27, 20, 24, 2, 24}},
        // Two arcs over a diamond.
        {{1, 10, 9, 5, 16, 4, 23, 5, 31, 10, 28, 13, 22, 9, 16, 8, 10, 9, 4, 13},
         {6, 16, 11, 13, 16, 12, 21, 13, 26, 16, 23, 19, 16, 16, 9, 19},
         {11, 23, 16, 20, 21, 23, 16, 29}},
        // A flag.
        {{4, 3, 8, 3, 8, 5, 17, 3, 28, 7, 28, 20, 18, 16, 8, 18, 8, 29, 4, 29}},
        // A five-pointed star.
        {{16, 1, 21, 11, 31, 12, 23, 20, 25, 30, 16, 25, 7, 30, 9, 20, 1, 12, 11, 11}},
        // A chevron.
        {{8, 4, 14, 4, 26, 16, 14, 28, 8, 28, 20, 16}},
    }};
    return symbols;
}

int g_painted = 0;

struct Cache {
    std::shared_ptr<Texture> Logo;
    std::shared_ptr<Texture> Glow;
    std::shared_ptr<Texture> Shade;
    std::shared_ptr<Texture> Bottom;
    std::shared_ptr<Texture> Rain;
    std::array<std::shared_ptr<Texture>, TitleArt::SymbolCount> Icons;
};

Cache& Textures() {
    static Cache cache;
    return cache;
}

Color32 Pixel(float r, float g, float b, float a) {
    return Color{r, g, b, a}.ToColor32();
}

float Smoothstep(float x) {
    const float s = std::clamp(x, 0.0f, 1.0f);
    return s * s * (3.0f - 2.0f * s);
}

/// Half to even, as every rounding of the interface.
int RoundEven(float v) {
    return static_cast<int>(std::nearbyint(v));
}

std::shared_ptr<Texture> PaintLogo() {
    const int w = LogoGridW * LogoScale;
    const int h = LogoGridH * LogoScale;
    std::vector<Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), Color32{0, 0, 0, 0});
    for (const Letter& letter : Letters()) {
        TitleArt::Fill(pixels, LogoGridW, LogoGridH, LogoScale, letter.Dx, true, letter.Points);
    }
    return TitleArt::Texture(w, h, pixels, false);
}

std::shared_ptr<Texture> PaintGlow() {
    std::vector<Color32> pixels(static_cast<size_t>(GlowSize) * GlowSize);
    for (int j = 0; j < GlowSize; ++j) {
        for (int i = 0; i < GlowSize; ++i) {
            // Pixel centres map to -1..1 on both axes, which keeps the glow symmetric. Alpha
            // reaches 0 at distance 1, and the clamp holds the corners beyond it there. Squaring
            // softens the rim: halfway out alpha is 0.25, not 0.5.
            const float u = (static_cast<float>(i) + 0.5f) / GlowSize * 2.0f - 1.0f;
            const float v = (static_cast<float>(j) + 0.5f) / GlowSize * 2.0f - 1.0f;
            const float a = std::clamp(1.0f - std::sqrt(u * u + v * v), 0.0f, 1.0f);
            pixels[static_cast<size_t>(j) * GlowSize + static_cast<size_t>(i)] = Pixel(1, 1, 1, a * a);
        }
    }
    return TitleArt::Texture(GlowSize, GlowSize, pixels, false);
}

std::shared_ptr<Texture> PaintRamp(bool horizontal) {
    std::vector<Color32> pixels(RampSize);
    for (int i = 0; i < RampSize; ++i) {
        // Dividing by RampSize - 1 makes both ends exact: pixel 0 gets alpha 1 and pixel 127 gets
        // 0. Row 0 is the bottom row, so the same array also serves as the vertical ramp.
        const float s = Smoothstep(static_cast<float>(i) / (RampSize - 1));
        pixels[static_cast<size_t>(i)] = Pixel(1, 1, 1, 1.0f - s);
    }
    return horizontal ? TitleArt::Texture(RampSize, 1, pixels, false) : TitleArt::Texture(1, RampSize, pixels, false);
}

std::shared_ptr<Texture> PaintRain() {
    std::vector<Color32> pixels(static_cast<size_t>(RainSize) * RainSize, Color32{0, 0, 0, 0});
    // The standard fixes the output of mt19937, so a constant seed gives the same tile on every
    // run. An extra draw inside the loop would change the whole pattern.
    std::mt19937 rng(RainSeed);
    for (int streak = 0; streak < RainStreaks; ++streak) {
        const int x0 = static_cast<int>(rng() % RainSize);
        const int y0 = static_cast<int>(rng() % RainSize);
        const int n = 10 + static_cast<int>(rng() % 34);
        for (int j = 0; j < n; ++j) {
            // A streak runs downwards and steps one column left every four rows. Adding RainSize
            // before the remainder keeps the index from going negative: y0 = 3 with j = 5 gives
            // row 382. Wrapping on both axes lets streaks continue across the edges of the
            // repeated tile.
            const int row = (y0 + RainSize - j) % RainSize;
            const int column = (x0 - j / 4 + RainSize) % RainSize;
            const float a = std::sin(static_cast<float>(j) / static_cast<float>(n) * std::numbers::pi_v<float>) * 0.65f;
            pixels[static_cast<size_t>(row) * RainSize + static_cast<size_t>(column)] = Pixel(0.76f, 0.93f, 1, a);
        }
    }
    return TitleArt::Texture(RainSize, RainSize, pixels, true);
}

std::shared_ptr<Texture> PaintIcon(TitleArt::Symbol symbol) {
    const int side = IconGrid * IconScale;
    std::vector<Color32> pixels(static_cast<size_t>(side) * side, Color32{0, 0, 0, 0});
    for (const std::vector<int>& polygon : SymbolPolygons()[static_cast<size_t>(symbol)]) {
        TitleArt::Fill(pixels, IconGrid, IconGrid, IconScale, 0, false, polygon);
    }
    return TitleArt::Texture(side, side, pixels, false);
}

// Returns a reference to the slot, not a copy. ResetForTests empties the slot, so a caller that
// needs the texture beyond a reset must copy the pointer.
template <class Paint>
const std::shared_ptr<Texture>& Lazy(std::shared_ptr<Texture>& slot, Paint paint) {
    if (slot == nullptr) {
        slot = paint();
        ++g_painted;
    }
    return slot;
}

}  // namespace

const std::shared_ptr<Texture>& TitleArt::Logo() {
    return Lazy(Textures().Logo, PaintLogo);
}

const std::shared_ptr<Texture>& TitleArt::Glow() {
    return Lazy(Textures().Glow, PaintGlow);
}

const std::shared_ptr<Texture>& TitleArt::Shade() {
    return Lazy(Textures().Shade, [] { return PaintRamp(true); });
}

const std::shared_ptr<Texture>& TitleArt::Bottom() {
    return Lazy(Textures().Bottom, [] { return PaintRamp(false); });
}

const std::shared_ptr<Texture>& TitleArt::Rain() {
    return Lazy(Textures().Rain, PaintRain);
}

const std::shared_ptr<Texture>& TitleArt::Icon(Symbol symbol) {
    // A value outside the enum falls back to the first or last icon, and the painter captures the
    // clamped index, so the picture matches its slot.
    const int index = std::clamp(static_cast<int>(symbol), 0, SymbolCount - 1);
    return Lazy(Textures().Icons[static_cast<size_t>(index)],
                [index] { return PaintIcon(static_cast<Symbol>(index)); });
}

std::shared_ptr<tarvik::Texture> TitleArt::Texture(int w, int h, std::span<const Color32> pixels, bool repeat) {
    // Inside this class the bare name Texture means this function, so the type has to be
    // qualified.
    auto texture = std::make_shared<tarvik::Texture>(w, h, true);
    texture->Name = "TitleArt";
    texture->SetFilter(TextureFilter::Trilinear);
    texture->SetWrap(repeat ? TextureWrap::Repeat : TextureWrap::Clamp);
    texture->SetPixels(pixels);
    texture->Apply(true, false);
    return texture;
}

void TitleArt::Fill(std::span<Color32> pixels, int width, int height, int scale, int dx, bool logo,
                    std::span<const int> xy) {
    const int pixelW = width * scale;
    const int rows = height * scale;
    const size_t points = xy.size() / 2;
    // Fewer than three points enclose no area, and an array that is too small would be written
    // past its end; in both cases the pixels stay as they were.
    if (points < 3 || pixels.size() < static_cast<size_t>(pixelW) * static_cast<size_t>(rows)) {
        return;
    }
    std::vector<float> crossings;
    crossings.reserve(points);
    for (int a = 0; a < rows; ++a) {
        const float y = (static_cast<float>(a) + 0.5f) / static_cast<float>(scale);
        crossings.clear();
        for (size_t i = 0; i < points; ++i) {
            // Point 0 is joined to the last point, so an outline closes itself and need not repeat
            // its start.
            const size_t prev = i == 0 ? points - 1 : i - 1;
            const float px = static_cast<float>(xy[2 * prev]);
            const float py = static_cast<float>(xy[2 * prev + 1]);
            const float qx = static_cast<float>(xy[2 * i]);
            const float qy = static_cast<float>(xy[2 * i + 1]);
            // The half-open test counts a corner on the sampled line once when the outline passes
            // through it. Horizontal edges fail it, so the division below cannot be by zero, and a
            // closed outline gives an even number of crossings.
            if ((y < py) != (y < qy)) {
                crossings.push_back(qx + (y - qy) / (py - qy) * (px - qx));
            }
        }
        // Crossings arrive in outline order but are painted as pairs from left to right. The R at
        // y = 20.1 gives 0, 10, 10 and 29.54: the two tens are its slit, so the spans meet there
        // without a seam.
        std::sort(crossings.begin(), crossings.end());
        Color32 colour = Pixel(1, 1, 1, 1);
        float shift = static_cast<float>(dx);
        if (logo) {
            const float t = std::clamp((y - 8.0f) / 32.0f, 0.0f, 1.0f);
            colour = dx >= WarmFrom ? Pixel(1, 0.9f - 0.41f * t, 0.43f - 0.31f * t, 1)
                                    : Pixel(1.0f - 0.31f * t, 1.0f - 0.11f * t, 1, 1);
            // Higher rows move further right. For the T at y = 1.1 the shift is 0.13 * 38.9 = 5.06
            // units, so its bar from 0 to 32 fills pixel columns 25 to 184.
            shift += 0.13f * (40.0f - y);
        }
        // Scan rows count from the top and array rows from the bottom: in the 210-row logo, a = 5
        // is written to array row 204.
        const size_t arrayRow = static_cast<size_t>(rows - 1 - a);
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const int start = std::max(0, RoundEven((shift + crossings[k]) * static_cast<float>(scale)));
            const int end = std::min(pixelW, RoundEven((shift + crossings[k + 1]) * static_cast<float>(scale)));
            for (int x = start; x < end; ++x) {
                pixels[arrayRow * static_cast<size_t>(pixelW) + static_cast<size_t>(x)] = colour;
            }
        }
    }
}

int TitleArt::Painted() {
    return g_painted;
}

void TitleArt::ResetForTests() {
    Textures() = Cache{};
    g_painted = 0;
}

}  // namespace tarvik
