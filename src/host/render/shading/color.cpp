/*
 * Converts colours between float and 8-bit channels and combines float colours channel by channel,
 * treating alpha like the rest.
 */
#include "host/render/shading/color.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// 0.5 scales to 127.5 and rounds to 128. Without the clamp, 1.2 would scale to 306 and wrap to 50.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Color32 Color::ToColor32() const {
    return {ToByte(R), ToByte(G), ToByte(B), ToByte(A)};
}

Color Color32::ToColor() const {
    constexpr float Inv = 1.0f / 255.0f;
    return {static_cast<float>(R) * Inv, static_cast<float>(G) * Inv, static_cast<float>(B) * Inv,
            static_cast<float>(A) * Inv};
}

Color Lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

Color operator*(const Color& a, const Color& b) {
    return {a.R * b.R, a.G * b.G, a.B * b.B, a.A * b.A};
}

}  // namespace tarvik
