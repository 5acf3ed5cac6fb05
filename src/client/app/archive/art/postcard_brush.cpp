/*
 * Draws soft-edged shapes into a postcard's pixel buffer. The shapes work out how much of each
 * pixel they cover and pass it as opacity to one blending function, which also does the clipping,
 * so a shape may hang over the edge. Larger figures are built from discs, lines and direct blends,
 * where later strokes cover earlier ones. The explosion and the lightning also draw from the
 * caller's random generator, so their number and order of draws affect whatever is drawn after
 * them.
 */
#include "client/app/archive/art/postcard_brush.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "client/app/archive/art/postcard_rng.h"

namespace tarvik::PostcardBrush {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

int Floor(float x) {
    return static_cast<int>(std::floor(x));
}

int Ceil(float x) {
    return static_cast<int>(std::ceil(x));
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// The colour's own alpha is ignored, so callers that want it must pass it as a, as Arc does. The
// negated test also turns away a NaN opacity.
void Blend(std::span<Color> px, int w, int h, int x, int y, Color c, float a) {
    if (!(a > 0.0f) || x < 0 || y < 0 || x >= w || y >= h) {
        return;
    }
    const float t = std::clamp(a, 0.0f, 1.0f);
    Color& p = px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    p = {Lerp(p.R, c.R, t), Lerp(p.G, c.G, t), Lerp(p.B, c.B, t), 1.0f};
}

void Disc(std::span<Color> px, int w, int h, float cx, float cy, float r, Color c, float alpha) {
    for (int y = Floor(cy - r - 1); y <= Ceil(cy + r + 1); ++y) {
        for (int x = Floor(cx - r - 1); x <= Ceil(cx + r + 1); ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            // Coverage falls from 1 to 0 over one pixel around the rim: for r = 3 it is full at
            // distance 2.5, half at 3 and zero at 3.5. The loop's margin of 1 makes room for that
            // fade.
            const float cover = std::clamp(r + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            Blend(px, w, h, x, y, c, cover * alpha);
        }
    }
}

void Line(std::span<Color> px, int w, int h, float ax, float ay, float bx, float by, float t, Color c, float alpha) {
    const float grow = t + 1.0f;
    const float dx = bx - ax;
    const float dy = by - ay;
    // The lower limit avoids a division by zero when both ends coincide; the line then becomes a
    // dot of diameter t.
    const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int y = Floor(std::min(ay, by) - grow); y <= Ceil(std::max(ay, by) + grow); ++y) {
        for (int x = Floor(std::min(ax, bx) - grow); x <= Ceil(std::max(ax, bx) + grow); ++x) {
            const float px0 = static_cast<float>(x) + 0.5f - ax;
            const float py0 = static_cast<float>(y) + 0.5f - ay;
            // The nearest point on the segment, as a fraction of its length. Clamping it to the
            // ends gives the line round caps.
            const float s = std::clamp((px0 * dx + py0 * dy) / len2, 0.0f, 1.0f);
            const float ex = px0 - s * dx;
            const float ey = py0 - s * dy;
            const float cover = std::clamp(t / 2.0f + 0.5f - std::sqrt(ex * ex + ey * ey), 0.0f, 1.0f);
            Blend(px, w, h, x, y, c, cover * alpha);
        }
    }
}

void Arc(std::span<Color> px, int w, int h, float x0, float y0, float x1, float y1, float rise, Color c) {
    const float base = std::max(static_cast<float>(h) / 150.0f, 0.8f);
    // The end points themselves are left out, as k runs from 1/18 to 17/18. At i = 9, k is 0.5, so
    // 4k(1 - k) is 1 and the full rise is reached.
    for (int i = 1; i <= 17; ++i) {
        const float k = static_cast<float>(i) / 18.0f;
        const float x = Lerp(x0, x1, k);
        const float y = Lerp(y0, y1, k) + 4.0f * rise * k * (1.0f - k);
        Disc(px, w, h, x, y, base * (0.7f + 0.5f * k), c, c.A);
    }
}

void Tank(std::span<Color> px, int w, int h, float x, float y, float s) {
    constexpr Color Hull{0.1f, 0.12f, 0.17f, 1.0f};
    constexpr Color Deck{0.16f, 0.192f, 0.272f, 1.0f};
    const float height = 0.32f * s;
    for (int yy = Floor(y); yy <= Ceil(y + height); ++yy) {
        const float e = (static_cast<float>(yy) - y) / height;
        // The lowest 35% of the hull narrows toward the ground, by 0.14 s on each side at y
        // itself.
        const float inset = e < 0.35f ? (0.35f - e) * 0.4f * s : 0.0f;
        const float left = x - 0.6f * s + inset;
        const float right = x + 0.6f * s - inset;
        for (int j = Floor(x - 0.6f * s); j <= Ceil(x + 0.6f * s); ++j) {
            const float fj = static_cast<float>(j);
            if (fj >= left && fj <= right) {
                Blend(px, w, h, j, yy, e > 0.75f ? Deck : Hull, 1.0f);
            }
        }
    }
    Disc(px, w, h, x - 0.05f * s, y + 0.34f * s, 0.24f * s, Hull, 1.0f);
    // The barrel is kept at least one pixel thick: on a 120 pixel high card s is 6, and 0.12 s
    // would be only 0.72.
    Line(px, w, h, x, y + 0.4f * s, x + 0.65f * s, y + 0.8f * s, std::max(0.12f * s, 1.0f), Hull, 1.0f);
}

void Burst(std::span<Color> px, int w, int h, float cx, float cy, float R, PostcardRng& rng) {
    // Smoke goes down first so that the fire covers it.
    Disc(px, w, h, cx - 0.55f * R, cy + 0.55f * R, 0.5f * R, {0.4f, 0.4f, 0.44f, 1.0f}, 0.7f);
    Disc(px, w, h, cx - 0.1f * R, cy + 0.85f * R, 0.38f * R, {0.48f, 0.48f, 0.528f, 1.0f}, 0.6f);
    std::array<float, 9> spikes{};
    // All nine lengths are drawn before the rotation; changing that order changes the shape an
    // existing seed gives.
    for (float& spike : spikes) {
        const float r = rng.Float();
        spike = 0.7f + 0.3f * r;
    }
    const float rot = rng.Float();
    const float reach = 1.5f * R;
    for (int y = Floor(cy - reach); y <= Ceil(cy + reach); ++y) {
        for (int x = Floor(cx - reach); x <= Ceil(cx + reach); ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Converts the pixel's angle, turned by rot, into spike units, so that a full circle
            // is 9 and the whole part picks a spike.
            float l = (Pi * rot + std::atan2(dy, dx)) / (2.0f * Pi) * 9.0f;
            l = std::clamp(l - 9.0f * std::floor(l / 9.0f), 0.0f, 9.0f);
            // Rounding can leave l at exactly 9, and the limit keeps the index inside the array.
            const int k = std::min(Floor(l), 8);
            const float m = std::pow(std::abs(std::cos(Pi * (l - static_cast<float>(k) - 0.5f))), 0.6f);
            // In the middle of a sector m is 1 and the radius is 0.42 R. At its borders m is 0 and
            // the flame reaches out furthest, to 0.826 R for a spike of 0.7 and to R for a spike
            // of 1.
            const float rho = (0.42f + 0.58f * spikes[static_cast<size_t>(k)] * (1.0f - m)) * R;
            // Glow, orange, yellow and white are blended in this order, each over a smaller area,
            // so the hottest colour ends up on top.
            Blend(px, w, h, x, y, {1.0f, 0.55f, 0.2f, 1.0f}, 0.3f * std::clamp(1.0f - d / reach, 0.0f, 1.0f));
            if (d < rho) {
                Blend(px, w, h, x, y, {0.98f, 0.45f, 0.14f, 1.0f}, std::clamp(rho - d + 0.5f, 0.0f, 1.0f));
            }
            if (d < 0.62f * rho) {
                Blend(px, w, h, x, y, {1.0f, 0.85f, 0.3f, 1.0f}, std::clamp(0.62f * rho - d + 0.5f, 0.0f, 1.0f));
            }
            if (d < 0.24f * R) {
                Blend(px, w, h, x, y, Color::White(), std::clamp(0.24f * R - d + 0.5f, 0.0f, 1.0f));
            }
        }
    }
}

void Bolt(std::span<Color> px, int w, int h, float x, float groundY, PostcardRng& rng) {
    const float u = std::max(static_cast<float>(h) / 140.0f, 1.0f);
    const float top = static_cast<float>(h);
    float prevX = x;
    float prevY = top;
    for (int i = 1; i <= 5; ++i) {
        const float r = rng.Float();
        // Each joint is offset from the original x, not from the previous joint, so the bolt does
        // not drift away. A draw of 0 puts it 0.07 h to the left.
        const float nextX = x + (r - 0.5f) * 0.14f * top;
        const float nextY = top + (groundY - top) * static_cast<float>(i) / 5.0f;
        // The wide, faint stroke goes first and the thin bright core over it.
        Line(px, w, h, prevX, prevY, nextX, nextY, 5.0f * u, {0.8f, 0.7f, 1.0f, 1.0f}, 0.3f);
        Line(px, w, h, prevX, prevY, nextX, nextY, 1.6f * u, {1.0f, 0.98f, 0.85f, 1.0f}, 1.0f);
        prevX = nextX;
        prevY = nextY;
    }
}

}  // namespace tarvik::PostcardBrush
