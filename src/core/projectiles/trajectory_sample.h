#pragma once

#include <cstdint>

#include "core/hex/vec3.h"

namespace tarvik {

/// One recorded point of a flight: the simulation tick (0 = launch) and the world position.
struct TrajectorySample {
    int32_t Tick = 0;
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    constexpr TrajectorySample() = default;
    constexpr TrajectorySample(int32_t tick, const Vec3& position)
        : Tick(tick), X(position.X), Y(position.Y), Z(position.Z) {}

    [[nodiscard]] constexpr Vec3 Position() const { return {X, Y, Z}; }

    friend constexpr bool operator==(const TrajectorySample&, const TrajectorySample&) = default;
};

}  // namespace tarvik
