#include "core/hex/hex_coord.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace tarvik {
namespace {

void CheckDirection(int direction) {
    if (direction < 0 || direction >= HexCoord::DirectionCount) {
        throw std::out_of_range(fmt::format("Hex direction {} is outside 0 to 5", direction));
    }
}

int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

}  // namespace

HexCoord HexCoord::Direction(int direction) {
    CheckDirection(direction);
    return {DirQ[direction], DirR[direction]};
}

HexCoord HexCoord::Neighbor(int direction) const { return *this + Direction(direction); }

int64_t HexCoord::Distance64(int32_t q1, int32_t r1, int32_t q2, int32_t r2) {
    int64_t dq = int64_t{q1} - q2;
    int64_t dr = int64_t{r1} - r2;
    return std::max(std::llabs(dq), std::max(std::llabs(dr), std::llabs(dq + dr)));
}

int32_t HexCoord::Distance(int32_t q1, int32_t r1, int32_t q2, int32_t r2) {
    // Differences wrap in 32 bits, as the rules define them; the absolute value is taken without overflow.
    int32_t dq = Wrap(int64_t{q1} - q2);
    int32_t dr = Wrap(int64_t{r1} - r2);
    int32_t ds = Wrap(int64_t{dq} + dr);
    auto absWrap = [](int32_t v) { return Wrap(std::llabs(int64_t{v})); };
    return std::max(absWrap(dq), std::max(absWrap(dr), absWrap(ds)));
}

int32_t HexCoord::Length() const {
    int64_t sum = std::llabs(int64_t{Q}) + std::llabs(int64_t{R}) + std::llabs(int64_t{Q} + R);
    return Wrap(sum / 2);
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
    double rq = std::round(fq);
    double rr = std::round(fr);
    double rs = std::round(fs);
    double dq = std::fabs(rq - fq);
    double dr = std::fabs(rr - fr);
    double ds = std::fabs(rs - fs);
    if (dq > dr && dq > ds) {
        rq = -rr - rs;
    } else if (dr > ds) {
        rr = -rq - rs;
    }
    return {static_cast<int32_t>(rq), static_cast<int32_t>(rr)};
}

std::string HexCoord::ToString() const { return fmt::format("({},{})", Q, R); }

}  // namespace tarvik
