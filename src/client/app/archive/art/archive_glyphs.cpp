/*
 * Computes the colours of medals, small symbols and disaster emblems for a point of the unit
 * square, with v running down. Shapes are tested one after another and the first hit gives the
 * colour, so whatever lies on top must be tested first; a miss yields a clear colour. Disaster
 * builds a hexagonal rim and plate and lays the Glyph for its code over them, while Medal and the
 * symbols are complete pictures. Nothing is stored between calls, so points can be sampled in any
 * order.
 */
#include "client/app/archive/art/archive_glyphs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/app/archive/art/archive_tex.h"

namespace tarvik::ArchiveGlyphs {
namespace {

using ArchiveTex::Dist;
using ArchiveTex::InHex;
using ArchiveTex::InStar;
using ArchiveTex::Seg;

constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color GlyphWhite{0.93f, 0.96f, 1.0f, 1.0f};
constexpr Color Water{0.4f, 0.7f, 1.0f, 1.0f};

Color Rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}

Color Scaled(Color c, float k) {
    return {c.R * k, c.G * k, c.B * k, c.A};
}

// Alpha is mixed along with the colour; t is expected to lie from 0 to 1.
Color Mix(Color a, Color b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

// A vertical gradient of Navy, from scaleTop at v = 0 to scaleBottom at v = 1.
Color Field(float scaleTop, float scaleBottom, float v) {
    return Mix(Scaled(Navy, scaleTop), Scaled(Navy, scaleBottom), std::clamp(v, 0.0f, 1.0f));
}

// The parameter ax, here and in the other glyphs, is the distance from the vertical centre line,
// so ax < 0.3 spans u from 0.2 to 0.8.
Color Quake(float u, float v, float ax) {
    if (v > 0.5f && v < 0.78f && ax < 0.3f) {
        // Three joined strokes form the crack. The last ends at v = 0.8, past the slab's edge at
        // 0.78, so the crack runs right through.
        const bool crack = Seg(u, v, 0.5f, 0.5f, 0.44f, 0.6f) < 0.028f ||
                           Seg(u, v, 0.44f, 0.6f, 0.55f, 0.68f) < 0.028f ||
                           Seg(u, v, 0.55f, 0.68f, 0.48f, 0.8f) < 0.028f;
        return crack ? Navy : Rgb(0.7f, 0.5f, 0.3f);
    }
    if (Seg(u, v, 0.3f, 0.36f, 0.36f, 0.3f) < 0.02f || Seg(u, v, 0.7f, 0.36f, 0.64f, 0.3f) < 0.02f) {
        return GlyphWhite;
    }
    return Color::Clear();
}

Color Tide(float u, float v, float ax) {
    const float d = Dist(u, v, 0.52f, 0.5f);
    // A ring with its lower left quarter left out makes the curl of the wave; the part above v =
    // 0.42 is white.
    if (d > 0.12f && d < 0.22f && !(u < 0.52f && v > 0.5f)) {
        return v < 0.42f ? GlyphWhite : Water;
    }
    if (v > 0.62f && v < 0.78f && ax < 0.3f) {
        return Water;
    }
    return Color::Clear();
}

Color Tornado(float u, float v) {
    for (int i = 0; i < 5; ++i) {
        const float fi = static_cast<float>(i);
        const float y = 0.3f + 0.1f * fi;
        const float x = 0.5f + 0.04f * std::sin(1.4f * fi);
        // The strokes narrow going down, from a half width of 0.22 at v = 0.3 to 0.06 at v = 0.7,
        // while the sine shifts their centres sideways.
        const float half = 0.22f - 0.04f * fi;
        if (Seg(u, v, x - half, y, x + half, y) < 0.032f) {
            return GlyphWhite;
        }
    }
    return Color::Clear();
}

Color Rain(float u, float v) {
    if (Cloud(u, v, 0.5f, 0.42f, 1.0f)) {
        return GlyphWhite;
    }
    for (int i = 0; i < 3; ++i) {
        const float dx = 0.14f * static_cast<float>(i);
        // The drops start at v = 0.56, below the cloud's flat base at 0.48, and lean left as they
        // fall.
        if (Seg(u, v, 0.36f + dx, 0.56f, 0.32f + dx, 0.68f) < 0.03f) {
            return Water;
        }
    }
    return Color::Clear();
}

Color Fog(float u, float v) {
    for (int i = 0; i < 3; ++i) {
        const float fi = static_cast<float>(i);
        const float y = 0.38f + 0.12f * fi;
        // Both ends move inwards from bar to bar: the first runs from 0.28 to 0.7, the third from
        // 0.36 to 0.58.
        if (Seg(u, v, 0.28f + 0.04f * fi, y, 0.7f - 0.06f * fi, y) < 0.035f) {
            return Rgb(0.837f, 0.864f, 0.9f, 0.9f);
        }
    }
    return Color::Clear();
}

Color Flood(float u, float v, float ax) {
    const float wave = 0.5f + 0.04f * std::sin(22.0f * u);
    if (v < 0.8f) {
        // The white crest is tested before the water, which would otherwise cover its lower half.
        if (std::abs(v - wave) < 0.035f) {
            return GlyphWhite;
        }
        if (v > wave) {
            return Water;
        }
    }
    // A shorter, fainter wave above the main one, shifted by 1.5 in phase so that the crests do
    // not line up.
    const float second = 0.38f + 0.03f * std::sin(22.0f * u + 1.5f);
    if (ax < 0.22f && std::abs(v - second) < 0.025f) {
        return Water;
    }
    return Color::Clear();
}

Color DirtCloud(float u, float v) {
    if (Cloud(u, v, 0.5f, 0.5f, 1.0f)) {
        return Rgb(0.72f, 0.55f, 0.36f);
    }
    if (Dist(u, v, 0.36f, 0.66f) < 0.03f || Dist(u, v, 0.6f, 0.7f) < 0.03f) {
        return Rgb(0.55f, 0.4f, 0.26f);
    }
    return Color::Clear();
}

Color Wildfire(float u, float v, float ax) {
    // The inner flame lies within the outer one and has to be tested first. Each flame is a disc
    // with a wedge that narrows to a tip above it.
    if (Dist(u, v, 0.5f, 0.66f) < 0.09f || (v > 0.42f && v < 0.66f && ax < 0.4f * (v - 0.42f))) {
        return Rgb(1.0f, 0.9f, 0.45f);
    }
    // The wedge is 0.18 wide on each side at v = 0.6, which equals the disc's radius, so the two
    // join without a step.
    if (Dist(u, v, 0.5f, 0.6f) < 0.18f || (v > 0.2f && v < 0.6f && ax < 0.45f * (v - 0.2f))) {
        return Rgb(0.98f, 0.45f, 0.18f);
    }
    return Color::Clear();
}

Color Lightning(float u, float v) {
    if (Seg(u, v, 0.6f, 0.2f, 0.42f, 0.5f) < 0.045f || Seg(u, v, 0.42f, 0.5f, 0.58f, 0.5f) < 0.045f ||
        Seg(u, v, 0.58f, 0.5f, 0.4f, 0.8f) < 0.045f) {
        return Rgb(1.0f, 0.88f, 0.3f);
    }
    return Color::Clear();
}

Color Landslide(float u, float v) {
    if (Dist(u, v, 0.56f, 0.4f) < 0.06f || Dist(u, v, 0.7f, 0.52f) < 0.045f) {
        return Rgb(0.8f, 0.66f, 0.48f);
    }
    // The slope drops to the right: its surface is at v = 0.404 for u = 0.2 and at 0.656 for u =
    // 0.8.
    if (u > 0.2f && u < 0.8f && v < 0.8f && v > 0.42f * u + 0.32f) {
        return Rgb(0.62f, 0.45f, 0.28f);
    }
    return Color::Clear();
}

}  // namespace

// Tiers outside 1 to 3 get a dull grey.
Color MedalMetal(int tier) {
    switch (tier) {
        case 1:
            return Rgb(0.82f, 0.52f, 0.3f);
        case 2:
            return Rgb(0.82f, 0.87f, 0.93f);
        case 3:
            return Rgb(0.99f, 0.79f, 0.3f);
        default:
            return Rgb(0.46f, 0.52f, 0.6f);
    }
}

Color Medal(int tier, float u, float v) {
    const float d = Dist(u, v, 0.5f, 0.5f);
    if (d > 0.47f) {
        return Color::Clear();
    }
    const Color m = MedalMetal(tier);
    // Light comes from the upper left: 0.86 at (0.2, 0.2) and 0.14 at (0.8, 0.8).
    const float light = std::clamp(1.1f - 0.6f * (u + v), 0.0f, 1.0f);
    if (d > 0.35f) {
        // Scales the angle so that a full turn is 48 units. The next line wraps it into 0 to 2,
        // negative angles included, which gives 24 notches, one every 15 degrees.
        float f = std::atan2(v - 0.5f, u - 0.5f) * 24.0f / std::numbers::pi_v<float>;
        f = f - 2.0f * std::floor(f / 2.0f);
        const float notch = f < 0.35f ? 0.82f : 1.0f;
        float k = (0.7f + 0.45f * light) * notch;
        // Darkens the inner and outer borders of the rim.
        if (d < 0.37f || d > 0.445f) {
            k *= 0.6f;
        }
        return Rgb(m.R * k, m.G * k, m.B * k);
    }
    if (InStar(u, v, 0.5f, 0.5f, 0.25f, 0.13f, 6)) {
        return Scaled(m, 0.78f + 0.4f * light);
    }
    // A slightly larger star behind the metal one leaves an ink border around it. Tested first, it
    // would hide the metal.
    if (InStar(u, v, 0.5f, 0.5f, 0.275f, 0.155f, 6)) {
        return Ink;
    }
    return Field(1.4f, 0.8f, v);
}

Color Lock(float u, float v) {
    if (u > 0.24f && u < 0.76f && v > 0.44f && v < 0.88f) {
        // The keyhole is a disc with a slot below it.
        const bool keyhole = Dist(u, v, 0.5f, 0.62f) < 0.06f || (v > 0.62f && v < 0.76f && std::abs(u - 0.5f) < 0.025f);
        return keyhole ? Ink : White;
    }
    const float d = Dist(u, v, 0.5f, 0.44f);
    // The shackle is the upper half of a ring. It reaches down to 0.47 although the body starts at
    // 0.44, so no gap can open between them.
    if (v < 0.47f && d > 0.12f && d < 0.2f) {
        return White;
    }
    return Color::Clear();
}

Color Check(float u, float v) {
    const float d = Dist(u, v, 0.5f, 0.5f);
    if (d > 0.46f) {
        return Color::Clear();
    }
    // The tick is tested before the disc colours because it lies on top of them.
    if (Seg(u, v, 0.28f, 0.52f, 0.44f, 0.68f) < 0.06f || Seg(u, v, 0.44f, 0.68f, 0.74f, 0.34f) < 0.06f) {
        return White;
    }
    if (d > 0.4f) {
        return Rgb(0.15f, 0.432f, 0.252f);
    }
    return Rgb(0.25f, 0.72f, 0.42f);
}

Color DiscWhite(float u, float v) {
    return Dist(u, v, 0.5f, 0.5f) < 0.48f ? White : Color::Clear();
}

Color HexWhite(float u, float v) {
    if (!InHex(u, v, 0.5f, 0.5f, 0.48f)) {
        return Color::Clear();
    }
    if (InHex(u, v, 0.5f, 0.5f, 0.42f)) {
        // The face darkens from 1 at the top to 0.72 at the bottom; the rim below has one hard
        // change at half height.
        const float g = 1.0f - 0.28f * std::clamp(v, 0.0f, 1.0f);
        return Rgb(g, g, g);
    }
    return v < 0.5f ? White : Rgb(0.55f, 0.55f, 0.55f);
}

// Codes without a colour of their own, such as "smoke", "tornado" and "fog", share the last one. A
// new glyph needs an entry here only if it should differ.
Color DisasterRim(std::string_view code) {
    if (code == "quake" || code == "dirtcloud" || code == "landslide") {
        return Rgb(0.82f, 0.6f, 0.36f);
    }
    if (code == "wildfire") {
        return Rgb(0.98f, 0.5f, 0.22f);
    }
    if (code == "lightning") {
        return Rgb(0.98f, 0.86f, 0.3f);
    }
    if (code == "tide" || code == "rain" || code == "flood") {
        return Rgb(0.38f, 0.66f, 0.98f);
    }
    return Rgb(0.68f, 0.78f, 0.88f);
}

Color Disaster(std::string_view code, float u, float v) {
    if (!InHex(u, v, 0.5f, 0.5f, 0.48f)) {
        return Color::Clear();
    }
    if (!InHex(u, v, 0.5f, 0.5f, 0.43f)) {
        const Color rim = DisasterRim(code);
        return v >= 0.5f ? Scaled(rim, 0.7f) : rim;
    }
    const Color glyph = Glyph(code, u, v);
    // Zero alpha means that the glyph leaves this point empty and the plate shows. Other glyph
    // colours are made opaque, so the 0.9 alpha of the fog becomes 1.
    if (glyph.A > 0.0f) {
        return Opaque(glyph);
    }
    return Field(1.5f, 0.85f, v);
}

// Three overlapping discs cut flat at the bottom. Offsets and radii all scale with s, so the shape
// keeps its proportions around (cx, cy).
bool Cloud(float u, float v, float cx, float cy, float s) {
    if (v > cy + 0.06f * s) {
        return false;
    }
    return Dist(u, v, cx - 0.12f * s, cy) < 0.09f * s || Dist(u, v, cx + 0.02f * s, cy - 0.05f * s) < 0.13f * s ||
           Dist(u, v, cx + 0.15f * s, cy) < 0.08f * s;
}

Color Glyph(std::string_view code, float u, float v) {
    const float ax = std::abs(u - 0.5f);
    if (code == "quake") {
        return Quake(u, v, ax);
    }
    if (code == "smoke") {
        if (Dist(u, v, 0.42f, 0.62f) < 0.12f || Dist(u, v, 0.54f, 0.46f) < 0.1f || Dist(u, v, 0.62f, 0.32f) < 0.07f) {
            return Rgb(0.66f, 0.68f, 0.72f);
        }
        return Color::Clear();
    }
    if (code == "tide") {
        return Tide(u, v, ax);
    }
    if (code == "tornado") {
        return Tornado(u, v);
    }
    if (code == "rain") {
        return Rain(u, v);
    }
    if (code == "fog") {
        return Fog(u, v);
    }
    if (code == "flood") {
        return Flood(u, v, ax);
    }
    if (code == "dirtcloud") {
        return DirtCloud(u, v);
    }
    if (code == "wildfire") {
        return Wildfire(u, v, ax);
    }
    if (code == "lightning") {
        return Lightning(u, v);
    }
    if (code == "landslide") {
        return Landslide(u, v);
    }
    // An unknown code still gets a picture, a white star with six points.
    return InStar(u, v, 0.5f, 0.5f, 0.2f, 0.09f, 6) ? GlyphWhite : Color::Clear();
}

Color Opaque(Color c) {
    c.A = 1.0f;
    return c;
}

}  // namespace tarvik::ArchiveGlyphs
