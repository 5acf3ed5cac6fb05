#include "core/projectiles/launch_math.h"

#include <cmath>
#include <numbers>

#include "core/hex/hex_layout.h"
#include "core/math/rounding.h"

namespace tarvik::LaunchMath {

namespace {
constexpr int32_t FullTurnTenths = 3600;
}  // namespace

int32_t YawTowards(const HexLayout& layout, int32_t fromQ, int32_t fromR, int32_t toQ, int32_t toR) {
    double dx = layout.CenterX(toQ, toR) - layout.CenterX(fromQ, fromR);
    double dz = layout.CenterZ(toR) - layout.CenterZ(fromR);
    double degrees = std::atan2(dx, dz) * 180.0 / std::numbers::pi;
    auto tenths = static_cast<int32_t>(RoundHalfEven(degrees * 10.0));
    int32_t yaw = tenths % FullTurnTenths;
    if (yaw < 0) {
        yaw += FullTurnTenths;
    }
    return yaw;
}

}  // namespace tarvik::LaunchMath
