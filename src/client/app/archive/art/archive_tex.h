#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/render/shading/color.h"

namespace tarvik {

class Texture;

/// Bakes small archive pictures from picture functions, and the shape tests they are drawn with. A picture
/// function takes (u, v) in 0..1 with u to the right and v downwards, (0, 0) at the top-left corner.
namespace ArchiveTex {

/// A picture function: the colour (straight alpha, channels 0..1) at one point of the unit square.
using Shader = std::function<Color(float u, float v)>;

/// The 3 x 5 digit font: the cell at row r (0 = top) and column c (0 = left) is bit 14 - 3r - c.
inline constexpr std::array<uint16_t, 10> Digits{31599, 11415, 29671, 29647, 23497, 31183, 31215, 29257, 31727, 31695};

/// A new square texture of `size` pixels with `ss` x `ss` samples a pixel: alpha-weighted mean colour, mean
/// alpha; upright when drawn. Uploaded without mipmaps, bilinear, clamped, its readable copy released.
[[nodiscard]] std::shared_ptr<Texture> Bake(int size, int ss, const Shader& f);
/// The pixels Bake would upload, bottom row first (tests and callers that keep the pixels).
[[nodiscard]] std::vector<Color32> BakePixels(int size, int ss, const Shader& f);

[[nodiscard]] float Dist(float u, float v, float cx, float cy);
/// Distance from (u, v) to the segment A-B.
[[nodiscard]] float Seg(float u, float v, float ax, float ay, float bx, float by);
/// Pointy-top hexagon of circumradius r; edges inclusive.
[[nodiscard]] bool InHex(float u, float v, float cx, float cy, float r);
/// Star of n points, the first straight up, outer radius ro and inner radius ri.
[[nodiscard]] bool InStar(float u, float v, float cx, float cy, float ro, float ri, int n);
/// Chevron band pointing up: half-width hw, thickness t, slope k, centred at (cx, cy).
[[nodiscard]] bool InChevron(float u, float v, float cx, float cy, float hw, float t, float k);
/// Digit d (0..9; anything else draws nothing) of the 3 x 5 font in the box [x0, x0 + w) x [y0, y0 + h).
[[nodiscard]] bool InDigit(float u, float v, int d, float x0, float y0, float w, float h);
/// Smoothstep from e0 to e1.
[[nodiscard]] float Smooth(float e0, float e1, float x);
/// An integer hashed to 0..1 (PCG on 32-bit unsigned arithmetic).
[[nodiscard]] float Hash(int n);

}  // namespace ArchiveTex
}  // namespace tarvik
