/*
 * Paints the scene of a postcard from its record and a seed. One random generator is passed
 * through palette, islands, clouds and foreground in a fixed order, so the same seed and record
 * give the same scene, and an added or moved draw changes all that follow. Each pixel is then
 * built from back to front: sky, clouds, islands, sea and weather. The foreground action is
 * brushed over the finished pixels, and the sepia tone comes last. Positions are measured in
 * picture heights, with the horizontal axis running from 0 to the aspect ratio.
 */
#include "client/app/archive/art/postcard_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "client/app/archive/art/archive_tex.h"
#include "client/app/archive/art/postcard_brush.h"
#include "client/app/archive/art/postcard_rng.h"
#include "client/services/archive/archive_postcard_view.h"

namespace tarvik::PostcardPainter {
namespace {

// The index has a meaning: the tank stands on island 0, the lightning ends at the height of island
// 1, and island 2 is the small hazy one in the distance.
constexpr int IslandCount = 3;
constexpr Color Arc{1.0f, 0.9f, 0.55f, 0.9f};

float S(float t) {
    return t * t * (3.0f - 2.0f * t);
}

float Frac(float x) {
    return x - std::floor(x);
}

float Clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

// Mixes alpha as well and does not clamp t, so callers limit it to 0..1 themselves.
Color Lerp4(Color a, Color b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

Color Scaled(Color c, float k) {
    return {c.R * k, c.G * k, c.B * k, c.A * k};
}

Color Rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}

// Sets the base look for a weather code; an unknown or empty one gets the bright blue sky at the
// end. Calm takes one random draw more than the others, which shifts the island and cloud draws
// after it.
void WeatherColumn(Palette& p, std::string_view weather, PostcardRng& rng, float r2) {
    if (weather == "calm") {
        p.Top = Rgb(0.42f, 0.62f, 0.9f);
        p.Bottom = Rgb(1, 0.9f, 0.78f);
        p.Sun = Rgb(1, 0.88f, 0.6f);
        p.Cloud = Rgb(1, 1, 1, 0.9f);
        p.Grass = Rgb(0.36f, 0.7f, 0.36f);
        p.Sea = Rgb(0.95f, 0.97f, 1);
        const float r3 = rng.Float();
        // Calm puts the sun lower, from 0.5 of the height, where the other weathers start at 0.74.
        p.SunY = 0.5f + 0.1f * r3;
        p.ShowSun = true;
        return;
    }
    p.SunY = 0.74f + 0.12f * r2;
    p.Sun = Rgb(1, 0.95f, 0.72f);
    if (weather == "random") {
        p.Top = Rgb(0.3f, 0.36f, 0.46f);
        p.Bottom = Rgb(0.62f, 0.68f, 0.74f);
        p.Cloud = Rgb(0.82f, 0.85f, 0.9f, 0.95f);
        p.Grass = Rgb(0.36f, 0.7f, 0.36f);
        p.Sea = Rgb(0.78f, 0.82f, 0.88f);
        p.Rain = true;
        return;
    }
    if (weather == "chaos") {
        p.Top = Rgb(0.18f, 0.1f, 0.3f);
        p.Bottom = Rgb(0.55f, 0.36f, 0.55f);
        p.Cloud = Rgb(0.45f, 0.38f, 0.55f, 0.95f);
        p.Grass = Rgb(0.3f, 0.5f, 0.4f);
        p.Sea = Rgb(0.6f, 0.55f, 0.7f);
        p.Bolt = true;
        return;
    }
    p.Top = Rgb(0.2f, 0.47f, 0.85f);
    p.Bottom = Rgb(0.68f, 0.86f, 0.98f);
    p.Cloud = Rgb(1, 1, 1, 0.9f);
    p.Grass = Rgb(0.36f, 0.7f, 0.36f);
    p.Sea = Rgb(0.95f, 0.97f, 1);
    p.ShowSun = true;
}

// Flags are only switched on here, so effects already chosen by the weather remain. An unknown or
// empty code adds nothing.
void DisasterFlags(Palette& p, std::string_view disaster) {
    if (disaster == "tide" || disaster == "rain" || disaster == "flood") {
        p.Rain = true;
    } else if (disaster == "smoke" || disaster == "fog" || disaster == "dirtcloud") {
        p.Fog = true;
    } else if (disaster == "lightning") {
        p.Bolt = true;
    } else if (disaster == "tornado") {
        p.Wind = true;
    } else if (disaster == "wildfire") {
        p.Embers = true;
    }
}

// An unknown or empty theme changes nothing. Dawn and dusk replace colours and sun but leave rain,
// fog and the other effect flags as they are. The paper theme only marks the picture for the
// toning at the end of Paint.
void ThemeOverrides(Palette& p, std::string_view theme) {
    if (theme == "theme_dawn") {
        p.Top = Rgb(0.45f, 0.52f, 0.85f);
        p.Bottom = Rgb(1, 0.74f, 0.58f);
        p.Sun = Rgb(1, 0.85f, 0.55f);
        p.Sea = Rgb(1, 0.88f, 0.85f);
        p.SunY = 0.3f;
        p.SunR = 0.08f;
        p.ShowSun = true;
    } else if (theme == "theme_dusk") {
        p.Top = Rgb(0.22f, 0.14f, 0.4f);
        p.Bottom = Rgb(1, 0.56f, 0.3f);
        p.Sun = Rgb(1, 0.62f, 0.3f);
        p.Cloud = Rgb(1, 0.7f, 0.62f, 0.8f);
        p.Grass = Rgb(0.26f, 0.32f, 0.36f);
        p.Rock = Rgb(0.32f, 0.24f, 0.32f);
        p.Under = Rgb(0.16f, 0.12f, 0.2f);
        p.Sea = Rgb(0.62f, 0.42f, 0.58f);
        p.SunY = 0.2f;
        p.SunR = 0.11f;
        p.ShowSun = true;
    } else if (theme == "theme_storm") {
        p.Top = Rgb(0.1f, 0.14f, 0.22f);
        p.Bottom = Rgb(0.32f, 0.42f, 0.5f);
        p.Cloud = Rgb(0.4f, 0.46f, 0.54f, 0.95f);
        p.Sea = Rgb(0.5f, 0.56f, 0.64f);
        p.ShowSun = false;
        p.Rain = true;
        p.Bolt = true;
    } else if (theme == "theme_paper") {
        p.Sepia = true;
    }
}

// Takes two draws per island in index order. X0 and XSpan are fractions of the width and become
// heights through the aspect: at 1.6, island 0 lies at 0.32 for a draw of 0. The other sizes are
// already in heights.
std::array<Island, IslandCount> Islands(float aspect, PostcardRng& rng) {
    struct Layout {
        float X0, XSpan, Y0, YSpan, Hw, Side, Depth, Haze;
    };
    static constexpr std::array<Layout, IslandCount> Layouts{{
        {.X0 = 0.2f, .XSpan = 0.1f, .Y0 = 0.36f, .YSpan = 0.06f, .Hw = 0.3f, .Side = 0.06f, .Depth = 0.22f, .Haze = 0},
        {.X0 = 0.68f,
         .XSpan = 0.12f,
         .Y0 = 0.42f,
         .YSpan = 0.1f,
         .Hw = 0.22f,
         .Side = 0.05f,
         .Depth = 0.18f,
         .Haze = 0},
        {.X0 = 0.42f,
         .XSpan = 0.12f,
         .Y0 = 0.64f,
         .YSpan = 0.06f,
         .Hw = 0.11f,
         .Side = 0.03f,
         .Depth = 0.1f,
         .Haze = 0.55f},
    }};
    std::array<Island, IslandCount> islands{};
    for (size_t i = 0; i < IslandCount; ++i) {
        const Layout& l = Layouts[i];
        const float rx = rng.Float();
        const float ry = rng.Float();
        islands[i] = {.X = aspect * (l.X0 + l.XSpan * rx),
                      .Y = l.Y0 + l.YSpan * ry,
                      .Hw = l.Hw,
                      .Side = l.Side,
                      .Depth = l.Depth,
                      .Haze = l.Haze};
    }
    return islands;
}

/// The sky at a point, its gradient colour of the row given.
Color SkyAt(const Palette& p, Color gradient, float ax, float v, float aspect) {
    Color c = gradient;
    if (p.ShowSun) {
        const float dx = ax - aspect * p.SunX;
        const float dy = v - p.SunY;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The glow fades out at four sun radii and, being squared, falls off quickly; it mixes in
        // at most 45% of the sun's colour.
        const float glow = Clamp01(1.0f - d / (4.0f * p.SunR));
        c = Lerp4(c, p.Sun, Clamp01(0.45f * glow * glow));
        if (d < p.SunR) {
            // The outer 15% of the radius is a soft rim.
            c = Lerp4(c, p.Sun, S(Clamp01((p.SunR - d) / (0.15f * p.SunR))));
        }
    }
    return c;
}

// The three draws for the target come first, then those inside Burst, and last the ones for
// lightning. A theme that switches lightning on therefore does not move the explosion or the
// islands.
void Vignette(std::span<Color> px, int w, int h, const Palette& p, const std::array<Island, IslandCount>& islands,
              float aspect, PostcardRng& rng) {
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // Dividing by the aspect turns the island's position back into a fraction of the width before
    // scaling to pixels.
    const float tx = (islands[0].X / aspect - 0.06f) * fw;
    const float ty = (islands[0].Y + 0.012f) * fh;
    const float ra = rng.Float();
    const float rb = rng.Float();
    const float rc = rng.Float();
    const float bx = (0.55f + 0.3f * ra) * fw;
    const float by = (0.55f + 0.2f * rb) * fh;
    // The trail starts just beyond the muzzle, which Tank puts 0.0325 fh right of and 0.04 fh
    // above the tank's foot. It is drawn before the burst so that the burst covers its end.
    PostcardBrush::Arc(px, w, h, tx + 0.06f * fh, ty + 0.05f * fh, bx, by, (0.18f + 0.12f * rc) * fh, Arc);
    PostcardBrush::Tank(px, w, h, tx, ty, 0.05f * fh);
    PostcardBrush::Burst(px, w, h, bx, by, 0.1f * fh, rng);
    if (p.Bolt) {
        const float r = rng.Float();
        PostcardBrush::Bolt(px, w, h, (0.6f + 0.3f * r) * fw, islands[1].Y * fh, rng);
    }
}

}  // namespace

// The layers are applied from general to specific: weather, disaster, then theme, where a later
// one may overwrite an earlier one. The first two draws are taken for every weather, even where r2
// goes unused.
Palette PaletteFor(const ArchivePostcardView& view, std::string_view theme, PostcardRng& rng) {
    Palette p;
    const float r1 = rng.Float();
    const float r2 = rng.Float();
    p.SunX = 0.12f + 0.76f * r1;
    p.SunR = 0.06f;
    p.Rock = Rgb(0.55f, 0.42f, 0.3f);
    p.Under = Rgb(0.3f, 0.24f, 0.22f);
    WeatherColumn(p, view.WeatherCode, rng, r2);
    // A stormy sky blows; a lightning strike under a calm one does not.
    const bool stormy = p.Bolt;
    DisasterFlags(p, view.DisasterCode.value_or(""));
    if (stormy) {
        p.Wind = true;
    }
    // Running last lets the theme's colours win. It also means that the storm theme's lightning
    // comes too late to switch on the wind above.
    ThemeOverrides(p, theme);
    return p;
}

// Blends three clouds over the colour, each higher, smaller and a little denser than the one
// before. The seed moves them sideways only.
Color Clouds(Color c, const Palette& p, float ax, float v, float aspect, float seed) {
    for (int i = 0; i < 3; ++i) {
        const float fi = static_cast<float>(i);
        const float cx = Clamp01(Frac(0.37f * seed + 0.41f * fi)) * aspect;
        const float cy = 0.58f + 0.11f * fi;
        const float d = 0.07f - 0.012f * fi;
        // Puffs cover nothing beyond 1.1 d of their centres (the vertical distance counts 1.48 times): such
        // pixels would blend by exactly 0.
        const float reach = 1.1f * d;
        const float nearDy = std::min(std::abs(v - cy), std::abs(v - (cy + 0.5f * d)));
        if (std::abs(ax - cx) > 1.3f * d + reach || 1.48f * nearDy > reach) {
            continue;
        }
        float g = 0.0f;
        for (int j = -1; j <= 1; ++j) {
            const float dx = ax - (cx + 1.3f * d * static_cast<float>(j));
            const float dy = j == 0 ? v - (cy + 0.5f * d) : v - cy;
            const float r = std::sqrt(2.2f * dy * dy + dx * dx);
            // The range is reversed: cover is full within 0.75 d of a puff's centre and zero from
            // 1.1 d. Taking the maximum merges the three puffs into one shape.
            g = std::max(g, S(Clamp01((r - 1.1f * d) / (0.75f * d - 1.1f * d))));
        }
        // Flattens the underside: cover fades from full at 0.2 d below the centre to nothing at
        // 0.6 d.
        if (v < cy - 0.2f * d) {
            g *= S(Clamp01((v - (cy - 0.6f * d)) / (0.4f * d)));
        }
        c = Lerp4(c, p.Cloud, Clamp01((0.75f + 0.08f * fi) * g * p.Cloud.A));
    }
    return c;
}

// Returns the colour unchanged outside the island and otherwise picks a band by height: grassy
// top, side wall, or rocky underside.
Color IslandAt(Color c, const Palette& p, const Island& s, float ax, float v) {
    const float dx = ax - s.X;
    const float adx = std::abs(dx);
    if (adx > s.Hw) {
        return c;
    }
    // Half the thickness of the top surface, 0.24 Hw at most and shrinking to 0 over the outer 45%
    // of each side. For Hw = 0.3 that is 0.072.
    const float m = 0.24f * s.Hw * std::min((s.Hw - adx) / (0.45f * s.Hw), 1.0f);
    Color painted;
    if (v >= s.Y - m && v <= s.Y + m) {
        const float t = Clamp01((v - (s.Y - m)) / std::max(2.0f * m, 1e-4f));
        painted = Scaled(p.Grass, 0.85f + 0.33f * t);
    } else if (v >= s.Y - m - s.Side && v < s.Y - m) {
        // The upper 22% of the wall is darker grass, hanging over the rock like a lip.
        if (v > s.Y - m - 0.22f * s.Side) {
            painted = Scaled(p.Grass, 0.7f);
        } else {
            painted = dx < 0.0f ? Scaled(p.Rock, 1.1f) : Scaled(p.Rock, 0.8f);
        }
    } else if (v < s.Y - m - s.Side) {
        const float u0 = s.Y - m - s.Side;
        // The lower outline is a taper toward the rim, plus a spike within 0.18 Hw of the middle,
        // roughened by two sine waves. At dx = 0 it hangs 1.45 times Depth below the wall.
        const float f = u0 - s.Depth * std::pow(1.0f - adx / s.Hw, 0.9f) -
                        0.45f * s.Depth * std::max(1.0f - adx / (0.18f * s.Hw), 0.0f) + 0.012f * std::sin(61.0f * dx) +
                        0.008f * std::sin(137.0f * dx);
        if (v < f) {
            return c;
        }
        painted = Lerp4(Scaled(p.Rock, 0.75f), p.Under, Clamp01((u0 - v) / std::max(u0 - f, 1e-4f)));
    } else {
        return c;
    }
    // Scaled also multiplies alpha, so it has to be set back to opaque here.
    painted.A = 1.0f;
    // Haze mixes the island toward the sky colour at its height, which makes it look far away.
    if (s.Haze > 0.0f) {
        const Color sky = Lerp4(p.Bottom, p.Top, Clamp01(v));
        const float haze = Clamp01(s.Haze);
        painted = {painted.R + (sky.R - painted.R) * haze, painted.G + (sky.G - painted.G) * haze,
                   painted.B + (sky.B - painted.B) * haze, 1.0f + (sky.A - 1.0f) * s.Haze};
    }
    return painted;
}

Color Weather(Color c, const Palette& p, float ax, float v) {
    if (p.Fog) {
        // Only the part of the wave above 0.45 counts, which leaves clear gaps between the fog
        // banks.
        const float b = Clamp01((0.5f * std::sin(22.0f * v + 1.6f * std::sin(3.0f * ax)) + 0.5f - 0.45f) / 0.55f);
        c = Lerp4(c, Rgb(0.88f, 0.9f, 0.92f), Clamp01((1.1f - 0.6f * v) * 0.45f * S(b)));
    }
    if (p.Rain) {
        const float b = 42.0f * (ax + 0.35f * v);
        // Slanted columns, 42 per picture height, with rain in the first 14% of each. The hash of
        // the column number shifts its dashes, so neighbouring columns do not line up.
        if (Clamp01(Frac(b)) < 0.14f) {
            const float q = ArchiveTex::Hash(static_cast<int>(std::floor(b)));
            if (Clamp01(Frac(4.5f * v + 7.0f * q)) < 0.4f) {
                c = Lerp4(c, Rgb(0.85f, 0.92f, 1), 0.32f);
            }
        }
    }
    if (p.Wind && v > 0.2f) {
        const float b = 13.0f * v + 0.5f * std::sin(4.0f * ax + 3.0f * v);
        if (std::abs(Clamp01(Frac(b)) - 0.5f) < 0.045f) {
            // The added 31 keeps a wind row from using the same hash input as the rain column of
            // equal number.
            const float q = ArchiveTex::Hash(static_cast<int>(std::floor(b)) + 31);
            const float z = Clamp01(Frac(1.1f * ax + 5.0f * q));
            if (z < 0.3f) {
                // The half sine fades the streak in and out: nothing at z = 0 and 0.3, and the
                // strongest mix, 40%, at 0.15.
                c = Lerp4(c, Color::White(), Clamp01(0.4f * std::sin(std::numbers::pi_v<float> * z / 0.3f)));
            }
        }
    }
    if (p.Embers) {
        const float low = 1.0f - v;
        // The glow is 50% at the bottom edge and falls with the square, to 12.5% at half height.
        c = Lerp4(c, Rgb(1, 0.42f, 0.18f), Clamp01(0.5f * low * low));
    }
    return c;
}

// Moves each colour 88% of the way to a brown tone of the same brightness and leaves alpha alone.
// Black comes out near 0.14, 0.11, 0.07.
void Sepia(std::span<Color> px) {
    for (Color& c : px) {
        const float l = 0.3f * c.R + 0.59f * c.G + 0.11f * c.B;
        constexpr float K = 0.88f;
        c.R = c.R + (0.9f * l + 0.16f - c.R) * K;
        c.G = c.G + (0.8f * l + 0.12f - c.G) * K;
        c.B = c.B + (0.6f * l + 0.08f - c.B) * K;
    }
}

// Needs w and h above 0 and a buffer of at least w * h pixels, all of which are overwritten.
void Paint(std::span<Color> px, int w, int h, const ArchivePostcardView& view, std::string_view theme, uint32_t seed) {
    PostcardRng rng(seed);
    const Palette p = PaletteFor(view, theme, rng);
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const std::array<Island, IslandCount> islands = Islands(aspect, rng);
    const float cloudDraw = rng.Float();
    const float cloudSeed = 10.0f * cloudDraw;
    // The sea's edge depends on the column alone.
    std::vector<float> edges(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        const float ax = aspect * (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
        // The waterline stays between 0.06 and 0.14 of the height, and the cloud seed also shifts
        // its longer wave.
        edges[static_cast<size_t>(x)] = 0.1f + 0.025f * std::sin(cloudSeed + 9.0f * ax) + 0.015f * std::sin(23.0f * ax);
    }
    for (int y = 0; y < h; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        const Color gradient = Lerp4(p.Bottom, p.Top, Clamp01(std::pow(v, 0.8f)));
        for (int x = 0; x < w; ++x) {
            const float ax = aspect * (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            Color c = SkyAt(p, gradient, ax, v, aspect);
            c = Clouds(c, p, ax, v, aspect, cloudSeed);
            // The far island, with the highest index, is painted first so that the nearer ones
            // cover it.
            for (int i = IslandCount - 1; i >= 0; --i) {
                c = IslandAt(c, p, islands[static_cast<size_t>(i)], ax, v);
            }
            const float edge = edges[static_cast<size_t>(x)];
            // The sea covers the feet of the islands. It is solid from 0.01 below the edge and
            // fades out at 0.02 above it.
            if (v < edge + 0.02f) {
                c = Lerp4(c, p.Sea, S(Clamp01((edge + 0.02f - v) / 0.03f)));
            }
            px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = Weather(c, p, ax, v);
        }
    }
    // Brushed on after the weather, so fog and rain do not veil the tank or the explosion.
    Vignette(px, w, h, p, islands, aspect, rng);
    // Toning here includes the foreground, while the frame that PostcardArt adds later keeps its
    // own colours.
    if (p.Sepia) {
        Sepia(px);
    }
}

}  // namespace tarvik::PostcardPainter
