#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"
#include "core/hex/vec3.h"

namespace tarvik {

/// The first thing a flight segment meets.
struct ProjectileHit {
    bool Found = false;
    /// Fraction 0 to 1 along the segment where it was met.
    double T = 0.0;
    bool IsTank = false;
    /// The tank's seat when IsTank.
    int32_t Seat = 0;
    /// The solid cell met; a tank's support cell; the leafy cell of a snag.
    CellKey Cell;
    /// The segment's start lerped to its end by T.
    Vec3 Point;
    /// The body was caught in foliage.
    bool IsSnag = false;
};

}  // namespace tarvik
