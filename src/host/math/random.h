#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tarvik {

/// The ordinary random source of the app, for looks only (scatter, jags, debris): seeded from the clock at start-up,
/// one stream for the main thread. Never use it for anything that must repeat.
namespace Random {

/// Uniform in [0, 1].
[[nodiscard]] float Value();
/// Uniform in [min, max]; min when max < min.
[[nodiscard]] float Range(float min, float max);
/// Uniform whole number in [min, max); min when max <= min.
[[nodiscard]] int Range(int min, int max);
/// Uniform point in the disc of radius 1.
[[nodiscard]] glm::vec2 InsideUnitCircle();
/// Uniform point in the ball of radius 1.
[[nodiscard]] glm::vec3 InsideUnitSphere();
/// Uniform direction (length 1).
[[nodiscard]] glm::vec3 OnUnitSphere();
/// Restarts the stream; for tests that want the same looks twice.
void Seed(std::uint64_t seed);

}  // namespace Random
}  // namespace tarvik
