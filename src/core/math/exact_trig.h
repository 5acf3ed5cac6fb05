#pragma once

#include <cstdint>

namespace tarvik {

/// The sine and cosine of one angle.
struct SinCos {
    double Sin = 0.0;
    double Cos = 1.0;
};

/// The rules' trigonometry. A C library's sin, cos and atan2 may differ from another's in the last bit, and a
/// state hash compared across machines would then differ too: these give the correctly rounded value (the exact
/// value rounded to the nearest double), which is the same everywhere. Only IEEE additions, multiplications,
/// divisions and a checked-in table are used, so every compiler and platform computes the same bytes.
namespace ExactTrig {

/// Tenths of a degree in a full turn.
inline constexpr int32_t TenthsPerTurn = 3600;

/// The angle in radians that the rules give tenths of a degree: ((tenths / 10.0) * pi) / 180.0, each step rounded
/// to the nearest double, pi being the double nearest to pi.
[[nodiscard]] double RadiansOfTenths(int32_t tenths);

/// The correctly rounded sine and cosine of RadiansOfTenths(tenths), for tenths within a turn either way (-3599 to
/// 3599). An angle beyond is first brought within a turn, keeping its sign (tenths % 3600); within a turn, -t and
/// 3600 - t are two roundings apart and may differ in the last bit.
[[nodiscard]] SinCos OfTenths(int32_t tenths);

/// atan2(y, x) in radians, -pi to pi, with the C library's signs of zero and results on infinities; NaN for a NaN.
/// Worked to about 100 bits before the one final rounding, so correctly rounded unless the exact value lies that
/// close to halfway between two doubles, which no quotient of doubles does where the ratio is tiny; the tests check it
/// against MPFR on every offset between hex columns within the largest map bounds and on a broad sample. A subnormal
/// result (below 2^-1022, a ratio no map gives) may be one unit above.
[[nodiscard]] double Atan2(double y, double x);

}  // namespace ExactTrig
}  // namespace tarvik
