#pragma once

#include <cstdint>

namespace tarvik {

struct Color32;

/// A colour in gamma space with straight (not premultiplied) alpha; channels nominally 0..1.
struct Color {
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 1.0f;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    /// Each channel clamped to 0..1, times 255, rounded to nearest.
    [[nodiscard]] Color32 ToColor32() const;

    friend bool operator==(const Color&, const Color&) = default;
};

/// An 8-bit RGBA colour, the pixel format of every texture and read-back.
struct Color32 {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    std::uint8_t A = 255;

    [[nodiscard]] Color ToColor() const;

    friend bool operator==(const Color32&, const Color32&) = default;
};

/// Channel-wise a + (b - a) * t with t clamped to 0..1.
[[nodiscard]] Color Lerp(const Color& a, const Color& b, float t);

/// Channel-wise product.
[[nodiscard]] Color operator*(const Color& a, const Color& b);

}  // namespace tarvik
