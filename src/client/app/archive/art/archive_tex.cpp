/*
 * Turns a picture function into texture pixels by averaging several samples per pixel, and
 * supplies the distance and shape tests from which such pictures are composed. Bake creates the
 * texture, fills it with the result of BakePixels and uploads it. The tests keep no state and work
 * in the same square with v pointing down.
 */
#include "client/app/archive/art/archive_tex.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/render/gpu/texture.h"

namespace tarvik::ArchiveTex {

// Calls the function size * size * ss * ss times: 36,864 calls for 64 pixels at 3 x 3 samples.
std::vector<Color32> BakePixels(int size, int ss, const Shader& f) {
    std::vector<Color32> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
    const float total = static_cast<float>(size * ss);
    const float samples = static_cast<float>(ss * ss);
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            float alpha = 0.0f;
            float r = 0.0f;
            float g = 0.0f;
            float b = 0.0f;
            for (int k = 0; k < ss; ++k) {
                for (int l = 0; l < ss; ++l) {
                    // Samples lie at the centres of the sub-cells, so u and v never touch 0 or 1.
                    // With 32 pixels and 3 samples the first is 0.5 / 96.
                    const float u = (static_cast<float>(j * ss + l) + 0.5f) / total;
                    const float v = (static_cast<float>(i * ss + k) + 0.5f) / total;
                    const Color c = f(u, v);
                    alpha += c.A;
                    // Weighting by alpha keeps the colour of transparent samples out of the edges:
                    // one opaque white sample among three clear ones gives white at alpha 0.25,
                    // not grey.
                    r += c.R * c.A;
                    g += c.G * c.A;
                    b += c.B * c.A;
                }
            }
            Color pixel = Color::Clear();
            if (alpha > 1e-5f) {
                pixel = {r / alpha, g / alpha, b / alpha, alpha / samples};
            }
            // Texture rows count from the bottom: the picture's top row goes last.
            pixels[static_cast<size_t>(size - 1 - i) * static_cast<size_t>(size) + static_cast<size_t>(j)] =
                pixel.ToColor32();
        }
    }
    return pixels;
}

std::shared_ptr<Texture> Bake(int size, int ss, const Shader& f) {
    auto texture = std::make_shared<Texture>(size, size, false);
    texture->SetFilter(TextureFilter::Bilinear);
    texture->SetWrap(TextureWrap::Clamp);
    texture->SetPixels(BakePixels(size, ss, f));
    texture->Apply(false, true);
    return texture;
}

float Dist(float u, float v, float cx, float cy) {
    const float dx = u - cx;
    const float dy = v - cy;
    return std::sqrt(dx * dx + dy * dy);
}

float Seg(float u, float v, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float px = u - ax;
    const float py = v - ay;
    // The clamp holds the nearest point between the two ends. The lower bound on the divisor
    // covers A equal to B, where the result is the distance to that point.
    const float t = std::clamp((px * dx + py * dy) / std::max(dx * dx + dy * dy, 1e-6f), 0.0f, 1.0f);
    const float ex = px - dx * t;
    const float ey = py - dy * t;
    return std::sqrt(ex * ex + ey * ey);
}

bool InHex(float u, float v, float cx, float cy, float r) {
    const float dx = std::abs(u - cx);
    const float dy = std::abs(v - cy);
    // 0.57735 is tan 30° and 0.866 is cos 30°. The first test bounds the slanted sides, the second
    // the vertical ones.
    return dy <= r - 0.57735f * dx && dx <= 0.866f * r;
}

bool InStar(float u, float v, float cx, float cy, float ro, float ri, int n) {
    const float d = Dist(u, v, cx, cy);
    if (d > ro) {
        return false;
    }
    if (d < 0.8f * ri) {
        return true;
    }
    const float s = 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
    float a = std::atan2(u - cx, -(v - cy));
    // Folds the angle into one half sector between a tip and the next notch, so a single edge has
    // to be tested. With 5 points a sector is 72°, and 60° folds to 12°. The clamp absorbs
    // rounding at the sector's ends.
    a = std::clamp(a - s * std::floor(a / s), 0.0f, s);
    if (a > s / 2.0f) {
        a = s - a;
    }
    const float px = d * std::cos(a);
    const float py = d * std::sin(a);
    const float ix = ri * std::cos(s / 2.0f);
    const float iy = ri * std::sin(s / 2.0f);
    // The sign of a cross product tells on which side of the tip-to-notch edge the point lies; the
    // centre's side is positive.
    return py * (ix - ro) - iy * (px - ro) >= 0.0f;
}

bool InChevron(float u, float v, float cx, float cy, float hw, float t, float k) {
    const float dx = std::abs(u - cx);
    if (dx > hw) {
        return false;
    }
    // The middle line is highest at cx and drops by hw * k towards each end, half of it above cy
    // and half below.
    const float y = cy - hw * k / 2.0f + dx * k;
    return std::abs(v - y) < t / 2.0f;
}

bool InDigit(float u, float v, int d, float x0, float y0, float w, float h) {
    if (d < 0 || d > 9 || u < x0 || u >= x0 + w || v < y0 || v >= y0 + h) {
        return false;
    }
    // The caps at 4 and 2 catch rounding at the far edges, which could otherwise give a row or
    // column outside the font cell.
    const int row = std::min(static_cast<int>(std::floor(5.0f * (v - y0) / h)), 4);
    const int col = std::min(static_cast<int>(std::floor(3.0f * (u - x0) / w)), 2);
    return ((Digits[static_cast<size_t>(d)] >> (14 - 3 * row - col)) & 1u) != 0;
}

float Smooth(float e0, float e1, float x) {
    // e0 and e1 must differ. With e0 above e1 the curve falls instead of rising.
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float Hash(int n) {
    // Unsigned arithmetic wraps by definition, so negative n works too and equal inputs give equal
    // results. The last factor is 2^-32, and rounding to float can make the result exactly 1.
    const uint32_t s = static_cast<uint32_t>(n) * 747796405u + 2891336453u;
    const uint32_t w = ((s >> ((s >> 28u) + 4u)) ^ s) * 277803737u;
    return static_cast<float>((w >> 22u) ^ w) * 2.3283064365386963e-10f;
}

}  // namespace tarvik::ArchiveTex
