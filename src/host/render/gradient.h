#pragma once

#include <vector>

#include "host/render/color.h"

namespace tarvik {

/// A colour over time 0..1: colour keys and alpha keys, each blended linearly and held before the
/// first and after the last key. No keys gives white, fully opaque.
class Gradient {
public:
    struct ColorKey {
        Color Value;
        float Time = 0.0f;
    };
    struct AlphaKey {
        float Alpha = 1.0f;
        float Time = 0.0f;
    };

    Gradient() = default;
    Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas);
    /// One colour over the whole range.
    [[nodiscard]] static Gradient Solid(const Color& color);
    /// From one colour (with its alpha) to another.
    [[nodiscard]] static Gradient Between(const Color& from, const Color& to);

    [[nodiscard]] Color Evaluate(float time) const;

private:
    std::vector<ColorKey> _colors;
    std::vector<AlphaKey> _alphas;
};

}  // namespace tarvik
