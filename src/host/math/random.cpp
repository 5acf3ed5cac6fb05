/*
 * Draws numbers, points and directions from one shared generator without a lock, the shapes by
 * redrawing until a draw fits, so a single call can move the stream by several steps.
 */
#include "host/math/random.h"

#include <chrono>
#include <cmath>
#include <random>

namespace tarvik::Random {
namespace {

std::mt19937_64& Engine() {
    static std::mt19937_64 engine(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return engine;
}

}  // namespace

float Value() {
    // 24 bits: every value of the float grid in [0, 1] reachable, 1 included.
    return static_cast<float>(Engine()() >> 40) / static_cast<float>((1u << 24) - 1u);
}

float Range(float min, float max) {
    return max < min ? min : min + (max - min) * Value();
}

int Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> pick(min, max - 1);
    return pick(Engine());
}

glm::vec2 InsideUnitCircle() {
    for (;;) {
        glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Points in the square's corners are drawn again; pulling them inside would spoil the
        // uniform spread.
        if (p.x * p.x + p.y * p.y <= 1.0f) {
            return p;
        }
    }
}

glm::vec3 InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) {
            return p;
        }
    }
}

glm::vec3 OnUnitSphere() {
    for (;;) {
        glm::vec3 p = InsideUnitSphere();
        float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Too short a vector would mean dividing by nearly zero, so it is drawn again.
        if (length > 1e-4f) {
            return p / length;
        }
    }
}

void Seed(std::uint64_t seed) {
    Engine().seed(seed);
}

}  // namespace tarvik::Random
