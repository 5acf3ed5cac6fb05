/*
 * Paints a small picture of a map on the CPU. Render fills a float buffer from back to front: sky
 * and clouds, all shadows, the hexagonal columns with their sides, then the spawn markers, each
 * step blending with or covering the earlier ones. Row 0 is the bottom of the picture, so a higher
 * layer has a larger Y. Colours may exceed 1 until QuantizeImpl clamps them to bytes, and Finish
 * puts those into a texture. The same map, size and seed give the same picture.
 */
#include "client/app/screens/daily_map_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "client/ui/kit/seat_colors.h"
#include "core/hex/hex_layout.h"
#include "core/maps/compiled_map.h"
#include "host/render/gpu/texture.h"

namespace tarvik::DailyMapArt {

namespace {

constexpr Color ShadowColor{0.05f, 0.12f, 0.25f, 1.0f};
constexpr Color MarkerEdge{0.03f, 0.06f, 0.1f, 0.9f};
constexpr int Clouds = 5;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Moves the colour channels by the share v and leaves alpha as it was.
Color Toward(Color c, Color target, float v) {
    return {c.R + (target.R - c.R) * v, c.G + (target.G - c.G) * v, c.B + (target.B - c.B) * v, c.A};
}

Color Scaled(Color c, float k) {
    return {c.R * k, c.G * k, c.B * k, c.A};
}

// Row by row, with no range check; every caller cuts its loops to the image before asking for a
// pixel.
Color& At(std::span<Color> pixels, int w, int x, int y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
}

// Rounds toward zero, so -0.5 becomes 0; callers still clamp, since -3.7 becomes -3.
int Trunc(float v) {
    return static_cast<int>(std::trunc(v));
}

std::vector<Color32> QuantizeImpl(std::span<const Color> pixels) {
    std::vector<Color32> out(pixels.size());
    // Clamping comes first because brightened colours can pass 1. In the default rounding mode
    // halves go to the even number, so 0.5 gives 127.5 and then 128.
    const auto byte = [](float v) { return static_cast<std::uint8_t>(std::nearbyint(Clamp01(v) * 255.0f)); };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        out[i] = {byte(pixels[i].R), byte(pixels[i].G), byte(pixels[i].B), byte(pixels[i].A)};
    }
    return out;
}

std::vector<Color> Render(const CompiledMap& map, int w, int h, std::uint64_t seed) {
    std::vector<Color> buffer(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const std::span<Color> pixels(buffer);
    Sky(pixels, w, h, seed);

    // The top cell of every column.
    std::map<std::pair<int, int>, Column> tops;
    for (const auto& entry : map.Terrain.Cells()) {
        const std::pair<int, int> key{entry.Key.Q, entry.Key.R};
        const auto found = tops.find(key);
        // Cells may come in any order; a cell replaces the stored one only when it lies higher.
        if (found == tops.end() || entry.Key.Layer > found->second.Layer) {
            tops[key] = Column{entry.Key.Q, entry.Key.R, entry.Key.Layer, entry.Cell.MaterialId.Name()};
        }
    }
    // An empty map yields plain sky. The code below reads tops.begin() and needs at least one
    // column.
    if (tops.empty()) {
        return buffer;
    }

    const HexLayout layout = map.CreateLayout();
    const auto r = static_cast<float>(layout.Radius());
    int lMin = tops.begin()->second.Layer;
    int lMax = lMin;
    float xMin = 0;
    float xMax = 0;
    float zMin = 0;
    float zMax = 0;
    // The first column sets the bounds; starting from 0 would stretch them towards the origin for
    // a map that lies away from it.
    bool first = true;
    for (const auto& [key, col] : tops) {
        lMin = std::min(lMin, col.Layer);
        lMax = std::max(lMax, col.Layer);
        const auto x = static_cast<float>(layout.CenterX(col.Q, col.R));
        const auto z = static_cast<float>(layout.CenterZ(col.R));
        xMin = first ? x : std::min(xMin, x);
        xMax = first ? x : std::max(xMax, x);
        zMin = first ? z : std::min(zMin, z);
        zMax = first ? z : std::max(zMax, z);
        first = false;
    }
    // Height is counted in pixels per layer and not scaled with the map, so it is taken off the
    // available height before the scale is chosen.
    const float lift = static_cast<float>(lMax - lMin) * LiftPerLayer;
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // The tighter of the two directions decides, so the whole map fits. Bounds run between cell
    // centres, hence a radius added on both sides; this also keeps the divisor above zero for a
    // single column.
    const float s =
        std::min((fw - 2 * Pad) / (xMax - xMin + 2 * r), (fh - 2 * Pad - lift - 8) / ((zMax - zMin + 2 * r) * Squash));
    const float ox = fw / 2 - (xMax + xMin) / 2 * s;
    // Half the lift is taken off so that the range from lowest to highest layer is centred, not
    // its bottom.
    const float oy = fh / 2 - (zMax + zMin) / 2 * s * Squash - lift / 2 + 4;

    std::vector<Column> columns;
    columns.reserve(tops.size());
    for (auto& [key, col] : tops) {
        col.X = ox + s * static_cast<float>(layout.CenterX(col.Q, col.R));
        // The spawn markers below repeat this projection, so a change here must be made there too
        // or the markers leave their cells.
        col.Y = oy + s * static_cast<float>(layout.CenterZ(col.R)) * Squash +
                static_cast<float>(col.Layer - lMin) * LiftPerLayer;
        columns.push_back(col);
    }
    // Painter's order: larger R first, so later rows cover it, and low layers before high ones
    // within a row. Q settles ties, which makes the order complete and the picture repeatable.
    std::sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) {
        if (a.R != b.R) {
            return a.R > b.R;
        }
        if (a.Layer != b.Layer) {
            return a.Layer < b.Layer;
        }
        return a.Q < b.Q;
    });

    const float rp = s * r;
    for (const Column& col : columns) {
        // Falls to the right and downwards, further for higher columns: 5 layers above the lowest
        // adds 4 pixels. All shadows are drawn before any column, so they darken the sky but no
        // hexagon.
        Shadow(pixels, w, h, col.X + 0.25f * rp, col.Y - 1.6f * rp - 0.8f * static_cast<float>(col.Layer - lMin), rp);
    }
    // At least 1, so a flat map does not divide by zero; all its columns then get height 0.
    const float span = static_cast<float>(std::max(1, lMax - lMin));
    // The side wall is 0.55 of the radius, but at least 3 pixels: a radius of 10 gives 5.5,
    // painted as 6 slices.
    const float depth = std::max(3.0f, 0.55f * rp);
    const int slices = static_cast<int>(std::ceil(depth));
    for (const Column& col : columns) {
        const Color c = MaterialColor(col.Material, static_cast<float>(col.Layer - lMin) / span);
        // From the lowest slice up, each covering all but a thin strip of the one before. The
        // factor goes from 0.42 at the bottom towards 0.62 under the top face.
        for (int n = slices; n >= 1; --n) {
            const float t = Clamp01(static_cast<float>(n) / depth);
            const float k = 0.62f + (0.42f - 0.62f) * t;
            Hex(pixels, w, h, col.X, col.Y - static_cast<float>(n), rp, Color{c.R * k, c.G * k, c.B * k, c.A * k}, 0);
        }
        Hex(pixels, w, h, col.X, col.Y, rp, c, 0.16f);
    }

    const float rs = 0.9f * rp;
    for (const MapSpawn& spawn : map.Spawns) {
        // Only the two duel seats get a marker.
        if (spawn.Seat != 0 && spawn.Seat != 1) {
            continue;
        }
        const auto found = tops.find({spawn.Support.Q, spawn.Support.R});
        if (found == tops.end()) {
            continue;
        }
        const float cx = ox + s * static_cast<float>(layout.CenterX(spawn.Support.Q, spawn.Support.R));
        // Uses the top layer of the column, not the support cell's own, because only the top is
        // visible. The extra 2 raises the marker slightly.
        const float cy = oy + s * static_cast<float>(layout.CenterZ(spawn.Support.R)) * Squash +
                         static_cast<float>(found->second.Layer - lMin) * LiftPerLayer + 2;
        // Three discs from large to small leave a dark edge 1.3 pixels wide and a white ring of
        // 1.2 around the seat colour.
        Disc(pixels, w, h, cx, cy, rs + 2.5f, MarkerEdge);
        Disc(pixels, w, h, cx, cy, rs + 1.2f, Color::White());
        Disc(pixels, w, h, cx, cy, rs, SeatColors::Seat(spawn.Seat));
    }
    return buffer;
}

}  // namespace

Color MaterialColor(std::string_view id, float height) {
    // Brightness runs from 0.86 on the lowest layer to 1.12 on the highest; the blue of ice then
    // reaches about 1.09 and is cut later by the byte conversion.
    const float k = 0.86f + 0.26f * Clamp01(height);
    // Used for any material name not listed below.
    Color base{0.45f, 0.60f, 0.42f, 1.0f};
    if (id == "soil") {
        base = {0.56f, 0.42f, 0.27f, 1.0f};
    } else if (id == "rock" || id == "bedrock" || id == "granite" || id == "gravel") {
        base = {0.55f, 0.57f, 0.60f, 1.0f};
    } else if (id == "ice") {
        base = {0.78f, 0.90f, 0.97f, 1.0f};
    } else if (id == "wood") {
        base = {0.20f, 0.50f, 0.24f, 1.0f};
    } else if (id == "turf") {
        base = {0.36f, 0.72f, 0.33f, 1.0f};
    } else if (id == "sand") {
        base = {0.88f, 0.80f, 0.55f, 1.0f};
    }
    return {base.R * k, base.G * k, base.B * k, k};
}

void Sky(std::span<Color> pixels, int w, int h, std::uint64_t seed) {
    for (int y = 0; y < h; ++y) {
        const float t = Clamp01(static_cast<float>(y) / static_cast<float>(h - 1));
        const Color c{0.62f - 0.4f * t, 0.8f - 0.33f * t, 0.95f - 0.15f * t, 1.0f};
        for (int x = 0; x < w; ++x) {
            At(pixels, w, x, y) = c;
        }
    }
    // Only the low 32 bits of the seed count, and the lowest is forced on, so seeds 6 and 7 give
    // the same clouds.
    std::uint32_t state = static_cast<std::uint32_t>(seed) | 1U;
    // Unsigned overflow wraps by definition, so the sequence is the same on every platform.
    const auto step = [&state] { return state = state * 1664525U + 1013904223U; };
    const auto uw = static_cast<std::uint32_t>(w);
    const auto uh = static_cast<std::uint32_t>(h);
    for (int i = 0; i < Clouds; ++i) {
        // Two steps per cloud, a for the column and b for row and size; another order or number of
        // steps changes every picture. The shifts skip the lowest bits, which repeat quickly in
        // this kind of generator.
        const std::uint32_t a = step();
        const std::uint32_t b = step();
        const auto cy = static_cast<float>((b >> 8) % uh);
        // Half-heights range from 18 to 39 pixels, and clouds are twice as wide as high.
        const auto ry = static_cast<float>(((b >> 4) % 22) + 18);
        const auto cx = static_cast<float>((a >> 8) % uw);
        const float rx = 2 * ry;
        for (int j = std::max(0, Trunc(cy - ry)); j < std::min(h, Trunc(cy + ry)); ++j) {
            for (int k = std::max(0, Trunc(cx - rx)); k < std::min(w, Trunc(cx + rx)); ++k) {
                const float dy = (static_cast<float>(j) - cy) / ry;
                const float dx = (static_cast<float>(k) - cx) / rx;
                // Fades from 0.35 white in the middle to nothing at the rim; halfway out it is
                // 0.75 * 0.35, about 0.26.
                const float v = Clamp01(1 - (dy * dy + dx * dx)) * 0.35f;
                if (v > 0) {
                    Color& p = At(pixels, w, k, j);
                    p = Toward(p, Color{1, 1, 1, p.A}, v);
                }
            }
        }
    }
}

void Hex(std::span<Color> pixels, int w, int h, float cx, float cy, float rp, Color c, float rim) {
    const float a = Squash * rp;
    // With the 0.16 rim of the top faces the edge is darkened to 0.744 and the highlight goes 9.6%
    // towards white; a rim of 0 leaves both equal to c.
    const Color dark = Scaled(c, 1 - 1.6f * rim);
    const float lift = Clamp01(0.6f * rim);
    const Color light = Toward(c, Color{1, 1, 1, c.A}, lift);
    for (int y = std::max(0, Trunc(cy - a)); y <= std::min(h - 1, Trunc(cy + a + 1)); ++y) {
        for (int x = std::max(0, Trunc(cx - rp)); x <= std::min(w - 1, Trunc(cx + rp + 1)); ++x) {
            const float u = std::abs(static_cast<float>(x) + 0.5f - cx) / rp;
            const float v = std::abs(static_cast<float>(y) + 0.5f - cy) / a;
            // Distance measured in hexagon shape, 1 on the outline, with points at top and bottom.
            // The first term is the upright sides, the second the slanted ones: u 0.5 and v 0.6
            // give about 0.89, which is inside but in the dark rim.
            const float q = std::max(u / 0.866f, v + 0.577f * u);
            // Stops just short of the outline, which leaves a fine gap between neighbours.
            if (q > 0.97f) {
                continue;
            }
            Color out = c;
            if (rim > 0) {
                if (q > 0.8f) {
                    // The rim test comes first, so the highlight is only the band between 0.55 and
                    // 0.8 on the upper half.
                    out = dark;
                } else if (static_cast<float>(y) > cy && q > 0.55f) {
                    out = light;
                }
            }
            // The colour passed in has its alpha scaled along with its brightness, so it is set
            // back to opaque here.
            out.A = 1.0f;
            At(pixels, w, x, y) = out;
        }
    }
}

void Shadow(std::span<Color> pixels, int w, int h, float cx, float cy, float rp) {
    const float a = Squash * 1.1f * rp;
    for (int y = std::max(0, Trunc(cy - a)); y <= std::min(h - 1, Trunc(cy + a)); ++y) {
        for (int x = std::max(0, Trunc(cx - rp)); x <= std::min(w - 1, Trunc(cx + rp)); ++x) {
            const float dy = (static_cast<float>(y) - cy) / a;
            const float dx = (static_cast<float>(x) - cx) / rp;
            // At most 16% in the centre, fading to the edge of the ellipse. Overlapping shadows
            // add up: two centres on one pixel leave 0.84 * 0.84, so about 29% shadow.
            const float v = Clamp01(1 - (dy * dy + dx * dx)) * 0.16f;
            if (v > 0) {
                Color& p = At(pixels, w, x, y);
                p = Color{p.R + (ShadowColor.R - p.R) * v, p.G + (ShadowColor.G - p.G) * v,
                          p.B + (ShadowColor.B - p.B) * v, p.A + (ShadowColor.A - p.A) * v};
            }
        }
    }
}

void Disc(std::span<Color> pixels, int w, int h, float cx, float cy, float r, Color c) {
    for (int y = std::max(0, Trunc(cy - r - 1)); y <= std::min(h - 1, Trunc(cy + r + 1)); ++y) {
        for (int x = std::max(0, Trunc(cx - r - 1)); x <= std::min(w - 1, Trunc(cx + r + 1)); ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            // Smooths the edge over one pixel: full at half a pixel inside the radius, half on it,
            // none at half a pixel outside. The colour's alpha scales the result.
            const float coverage = Clamp01(r - std::sqrt(dx * dx + dy * dy) + 0.5f) * c.A;
            if (coverage > 0) {
                Color& p = At(pixels, w, x, y);
                // Alpha moves towards 1 and not towards c.A, so a translucent marker never makes
                // the picture less opaque.
                p = Color{p.R + (c.R - p.R) * coverage, p.G + (c.G - p.G) * coverage, p.B + (c.B - p.B) * coverage,
                          p.A + (1 - p.A) * coverage};
            }
        }
    }
}

std::vector<Color32> Quantize(std::span<const Color> pixels) {
    return QuantizeImpl(pixels);
}

std::shared_ptr<Texture> Finish(std::span<const Color> pixels, int w, int h) {
    auto texture = std::make_shared<Texture>(w, h, false);
    texture->SetWrap(TextureWrap::Clamp);
    texture->SetFilter(TextureFilter::Bilinear);
    texture->SetPixels(QuantizeImpl(pixels));
    texture->Apply(false, true);
    return texture;
}

std::vector<Color32> PaintPixels(const CompiledMap& map, int w, int h, std::uint64_t seed) {
    // Shares Render and the byte conversion with Paint, so it gives the very pixels of the texture
    // without creating one.
    return QuantizeImpl(Render(map, w, h, seed));
}

std::shared_ptr<Texture> Paint(const CompiledMap& map, int w, int h, std::uint64_t seed) {
    const std::vector<Color> buffer = Render(map, w, h, seed);
    return Finish(buffer, w, h);
}

}  // namespace tarvik::DailyMapArt
