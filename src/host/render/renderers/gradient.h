#pragma once

#include <cstddef>
#include <vector>

#include "host/render/shading/color.h"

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

    /// Changes the colour of key index in place, keeping its time, so that a gradient can be retinted every frame
    /// without allocating. False, and nothing changed, when there is no such key.
    bool SetColorKey(std::size_t index, const Color& value);
    /// Changes the alpha of key index in place, keeping its time; false when there is no such key.
    bool SetAlphaKey(std::size_t index, float alpha);

private:
    std::vector<ColorKey> _colors;
    std::vector<AlphaKey> _alphas;
};

}  // namespace tarvik
