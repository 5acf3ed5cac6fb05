#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/render/shading/color.h"

namespace tarvik {

class PostcardRng;
struct ArchivePostcardView;

/// Paints one postcard record: three sky islands over a sea of cloud under the record's weather, a tank firing a
/// shell whose dotted arc ends in a burst, lightning and the weather's overlay. Every varying choice comes from one
/// random stream seeded by the card's hash. Main thread only.
namespace PostcardPainter {

struct Palette {
    Color Top;
    Color Bottom;
    Color Sun;
    Color Cloud;
    Color Grass;
    Color Rock;
    Color Under;
    Color Sea;
    float SunX = 0;  // fraction of the width
    float SunY = 0;  // in v units, 0 at the bottom
    float SunR = 0;
    bool ShowSun = false;
    bool Rain = false;
    bool Bolt = false;
    bool Fog = false;
    bool Wind = false;
    bool Embers = false;
    bool Sepia = false;
};

/// One floating island in (ax, v) units.
struct Island {
    float X = 0;
    float Y = 0;
    float Hw = 0;     // half width
    float Side = 0;   // height of the rocky side band
    float Depth = 0;  // depth of the hanging underside
    float Haze = 0;   // 0..1 toward the sky
};

/// Paints every pixel of a w x h buffer (row 0 at the bottom).
void Paint(std::span<Color> px, int w, int h, const ArchivePostcardView& view, std::string_view theme, uint32_t seed);

/// The palette of a record and theme: 2 draws, 3 for "calm" weather.
[[nodiscard]] Palette PaletteFor(const ArchivePostcardView& view, std::string_view theme, PostcardRng& rng);
[[nodiscard]] Color Clouds(Color c, const Palette& p, float ax, float v, float aspect, float seed);
[[nodiscard]] Color IslandAt(Color c, const Palette& p, const Island& s, float ax, float v);
[[nodiscard]] Color Weather(Color c, const Palette& p, float ax, float v);
void Sepia(std::span<Color> px);

}  // namespace PostcardPainter
}  // namespace tarvik
