#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/render/shading/color.h"

namespace tarvik {

class Texture;

/// The daily challenge's goal stars: a five-pointed star in four states drawn at any size from four small white
/// textures (fill, inner outline band, glow, twinkle) made once on first use. Earned stars glow and twinkle.
/// Main thread only.
namespace DailyStars {

enum class Mark : int { ToDo = 0, Earned = 1, AtRisk = 2, Lost = 3 };

inline constexpr int N = 64;
inline constexpr Color Gold{1.0f, 0.79f, 0.28f, 1.0f};
inline constexpr Color Grey{0.47f, 0.53f, 0.61f, 0.85f};
inline constexpr Color Risk{1.0f, 0.47f, 0.36f, 1.0f};

[[nodiscard]] Color Tint(Mark mark);
/// A star of `size` virtual units centred at (x, y).
void Draw(float x, float y, float size, Mark mark);
/// Makes the four textures unless they exist.
void Build();
/// The alpha of every pixel of the four shapes, row 0 at the bottom (fill, ring, glow, spark).
struct Shapes {
    std::vector<std::uint8_t> Fill, Ring, Glow, Spark;
};
[[nodiscard]] Shapes ComputeShapes();
/// A 64 x 64 white texture whose alpha is `alpha`, uploaded and not readable.
[[nodiscard]] std::shared_ptr<Texture> Make(const std::vector<std::uint8_t>& alpha);

}  // namespace DailyStars

}  // namespace tarvik
