#include "client/world/env/fire_lean.h"

#include <algorithm>

namespace tarvik {

namespace {

constexpr float DryLean = 0.045f;
// Rain beats the flames down: they lean a third as far.
constexpr float RainLean = 0.015f;
constexpr float MaxLean = 0.9f;

}  // namespace

void FireLean::Set(int windX, int windZ, bool rain) {
    float k = rain ? RainLean : DryLean;
    X = std::clamp(k * static_cast<float>(windX), -MaxLean, MaxLean);
    Z = std::clamp(k * static_cast<float>(windZ), -MaxLean, MaxLean);
}

void FireLean::Reset() {
    X = 0.0f;
    Z = 0.0f;
}

}  // namespace tarvik
