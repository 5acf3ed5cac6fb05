#include "core/hex/hex_coord.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "core/math/rounding.h"

namespace tarvik {
namespace {

/// A count that does not fit 32 bits is as far as 32 bits can say.
int32_t Saturated(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

/// A whole-valued double as a 32-bit integer, saturated at the ends of the range; NaN gives 0.
int32_t ToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

}  // namespace

void HexCoord::ThrowOutsideDirections(int direction) {
    throw std::out_of_range(fmt::format("Hex direction {} is outside 0 to 5", direction));
}

int64_t HexCoord::Distance64(int32_t q1, int32_t r1, int32_t q2, int32_t r2) {
    int64_t dq = int64_t{q1} - q2;
    int64_t dr = int64_t{r1} - r2;
    return std::max(std::llabs(dq), std::max(std::llabs(dr), std::llabs(dq + dr)));
}

int32_t HexCoord::Distance(int32_t q1, int32_t r1, int32_t q2, int32_t r2) {
    // Far outside any map the distance exceeds 32 bits; it saturates rather than wrapping to a small or negative one.
    return Saturated(Distance64(q1, r1, q2, r2));
}

int32_t HexCoord::Length() const {
    return Distance(Q, R, 0, 0);
}

int HexCoord::DirectionTo(HexCoord a, HexCoord b) {
    for (int d = 0; d < DirectionCount; ++d) {
        if (a.Neighbor(d) == b) {
            return d;
        }
    }
    return -1;
}

HexCoord HexCoord::Round(double fq, double fr) {
    double fs = (-fq) - fr;
    // Halves round away from zero here, unlike the rest of the rules.
    double rq = RoundHalfAwayFromZero(fq);
    double rr = RoundHalfAwayFromZero(fr);
    double rs = RoundHalfAwayFromZero(fs);
    double dq = std::fabs(rq - fq);
    double dr = std::fabs(rr - fr);
    double ds = std::fabs(rs - fs);
    if (dq > dr && dq > ds) {
        rq = -rr - rs;
    } else if (dr > ds) {
        rr = -rq - rs;
    }
    return {ToInt32(rq), ToInt32(rr)};
}

std::string HexCoord::ToString() const {
    return fmt::format("({},{})", Q, R);
}

}  // namespace tarvik
