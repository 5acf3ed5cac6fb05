/*
 * Computes repeatable noise by hashing the four lattice points around a position to gradients,
 * taking each one's dot product with the offset to the position, and blending the results. It
 * keeps no state.
 */
#include "client/world/terrain/gradient_noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace tarvik::GradientNoise {
namespace {

// Eight unit gradients, evenly spread, so that no direction is favoured.
constexpr float Diagonal = 0.70710678f;
constexpr std::array<float, 16> Gradients{1.0f,  0.0f, Diagonal,  Diagonal,  0.0f, 1.0f,  -Diagonal, Diagonal,
                                          -1.0f, 0.0f, -Diagonal, -Diagonal, 0.0f, -1.0f, Diagonal,  -Diagonal};
constexpr std::size_t GradientCount = Gradients.size() / 2;
// The largest value of two-dimensional gradient noise with unit gradients is sqrt(1/2); this maps it to 0..1.
constexpr float ToUnit = 0.70710678f;

std::uint32_t Mix(std::int32_t x, std::int32_t y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

float Dot(std::int32_t ix, std::int32_t iy, float dx, float dy) {
    const std::size_t g = (Mix(ix, iy) % GradientCount) * 2;
    return Gradients[g] * dx + Gradients[g + 1] * dy;
}

// Slope and curvature are zero at 0 and 1, so neighbouring lattice cells join without visible
// creases.
float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

}  // namespace

float Sample(float x, float y) {
    // Floor, not truncation, keeps offsets in 0..1 for negative input: -0.25 lies in cell -1 at
    // offset 0.75.
    float fx = std::floor(x);
    float fy = std::floor(y);
    auto ix = static_cast<std::int32_t>(fx);
    auto iy = static_cast<std::int32_t>(fy);
    float dx = x - fx;
    float dy = y - fy;
    float u = Fade(dx);
    float v = Fade(dy);
    float bottom = std::lerp(Dot(ix, iy, dx, dy), Dot(ix + 1, iy, dx - 1.0f, dy), u);
    float top = std::lerp(Dot(ix, iy + 1, dx, dy - 1.0f), Dot(ix + 1, iy + 1, dx - 1.0f, dy - 1.0f), u);
    float n = std::lerp(bottom, top, v);
    // The clamp catches rounding just past the ends.
    return std::clamp(0.5f + 0.5f * n / ToUnit, 0.0f, 1.0f);
}

}  // namespace tarvik::GradientNoise
