#pragma once

namespace tarvik::GradientNoise {

/// Smooth two-dimensional gradient noise in 0..1 with mean 0.5, the same everywhere and every run; lattice
/// points (whole x and y) give exactly 0.5.
[[nodiscard]] float Sample(float x, float y);

}  // namespace tarvik::GradientNoise
