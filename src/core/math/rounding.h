#pragma once

#include <cmath>

namespace tarvik {

/// Round-to-nearest with halves to even, whatever the floating-point environment: the rules' default rounding.
[[nodiscard]] inline double RoundHalfEven(double value) {
    double floor = std::floor(value);
    double diff = value - floor;
    if (diff < 0.5) {
        return floor;
    }
    if (diff > 0.5) {
        return floor + 1.0;
    }
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

[[nodiscard]] inline float RoundHalfEven(float value) {
    float floor = std::floor(value);
    float diff = value - floor;
    if (diff < 0.5f) {
        return floor;
    }
    if (diff > 0.5f) {
        return floor + 1.0f;
    }
    return std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
}

/// Halves away from zero (0.5 -> 1, -0.5 -> -1), where a rule asks for it by name.
[[nodiscard]] inline double RoundHalfAwayFromZero(double value) {
    return std::round(value);
}

}  // namespace tarvik
