#include "core/math/exact_trig.h"

#include <array>
#include <cmath>
#include <numbers>

#include "core/math/exact_trig_table.h"

namespace tarvik::ExactTrig {

namespace {

using ExactTrigTable::AtanSteps;
using Dd = ExactTrigTable::DoubleDouble;

/// Ratios below this are their own arctangent to far more than a double's precision, and the double-double steps
/// would lose bits to underflow.
constexpr double TinyRatio = 0x1p-900;
/// 3 pi / 4 and pi / 4, rounded to the nearest double: atan2 of equal infinities.
constexpr double ThreeQuarterPi = 0x1.2d97c7f3321d2p+1;
constexpr double QuarterPi = 0x1.921fb54442d18p-1;
/// 2^27 + 1: splits a double into two halves whose products are exact.
constexpr double Splitter = 134217729.0;

// Double-double arithmetic from IEEE operations alone (no fused multiply-add, whose presence differs between
// machines): Knuth's and Dekker's error-free transformations.
Dd TwoSum(double a, double b) {
    double sum = a + b;
    double bPart = sum - a;
    double error = (a - (sum - bPart)) + (b - bPart);
    return {sum, error};
}

/// TwoSum for |a| >= |b|.
Dd QuickTwoSum(double a, double b) {
    double sum = a + b;
    double error = b - (sum - a);
    return {sum, error};
}

Dd TwoProduct(double a, double b) {
    double product = a * b;
    double aSplit = Splitter * a;
    double aHigh = aSplit - (aSplit - a);
    double aLow = a - aHigh;
    double bSplit = Splitter * b;
    double bHigh = bSplit - (bSplit - b);
    double bLow = b - bHigh;
    double error = ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
    return {product, error};
}

Dd Add(Dd a, Dd b) {
    Dd high = TwoSum(a.Hi, b.Hi);
    Dd low = TwoSum(a.Lo, b.Lo);
    high.Lo += low.Hi;
    high = QuickTwoSum(high.Hi, high.Lo);
    high.Lo += low.Lo;
    return QuickTwoSum(high.Hi, high.Lo);
}

Dd Negate(Dd a) {
    return {-a.Hi, -a.Lo};
}

Dd Sub(Dd a, Dd b) {
    return Add(a, Negate(b));
}

Dd Mul(Dd a, Dd b) {
    Dd product = TwoProduct(a.Hi, b.Hi);
    product.Lo += a.Hi * b.Lo + a.Lo * b.Hi;
    return QuickTwoSum(product.Hi, product.Lo);
}

Dd Div(Dd a, Dd b) {
    double first = a.Hi / b.Hi;
    Dd rest = Sub(a, Mul(b, {first, 0.0}));
    double second = rest.Hi / b.Hi;
    rest = Sub(rest, Mul(b, {second, 0.0}));
    double third = rest.Hi / b.Hi;
    return Add(QuickTwoSum(first, second), {third, 0.0});
}

/// (-1)^k / (2k + 1) for k 0 to 7: the series of atan u = u - u^3/3 + u^5/5 - ..., which for |u| <= 1/128 has
/// gained 112 bits by its eighth term.
const std::array<Dd, 8>& SeriesCoefficients() {
    static const std::array<Dd, 8> coefficients = [] {
        std::array<Dd, 8> result{};
        for (size_t k = 0; k < result.size(); ++k) {
            Dd term = Div({1.0, 0.0}, {static_cast<double>(2 * k + 1), 0.0});
            result[k] = k % 2 == 0 ? term : Negate(term);
        }
        return result;
    }();
    return coefficients;
}

/// atan of t in [0, 1]: atan(c) from the table at the nearest step c = i / 64, plus atan((t - c) / (1 + t c)).
Dd AtanOfUnitRatio(Dd t) {
    auto step = static_cast<int>(t.Hi * AtanSteps + 0.5);
    Dd c = {static_cast<double>(step) / AtanSteps, 0.0};
    Dd u = Div(Sub(t, c), Add({1.0, 0.0}, Mul(t, c)));
    Dd uSquared = Mul(u, u);
    const std::array<Dd, 8>& coefficients = SeriesCoefficients();
    Dd series = coefficients.back();
    for (size_t k = coefficients.size() - 1; k-- > 0;) {
        series = Add(Mul(series, uSquared), coefficients[k]);
    }
    return Add(ExactTrigTable::AtanOfSteps[step], Mul(u, series));
}

/// atan2 of finite, non-zero y and x.
double Atan2OfFinite(double y, double x) {
    double ay = std::fabs(y);
    double ax = std::fabs(x);
    bool steep = ay > ax;
    double numerator = steep ? ax : ay;
    double denominator = steep ? ay : ax;
    // Scaling both by one power of two leaves the ratio exact and keeps every step clear of overflow and underflow.
    int exponent = 0;
    std::frexp(denominator, &exponent);
    double scaledNumerator = std::ldexp(numerator, -exponent);
    double scaledDenominator = std::ldexp(denominator, -exponent);
    Dd angle;
    if (scaledNumerator < TinyRatio) {
        // atan t lies within t^3 / 3 below t, far closer than any quotient of doubles comes to a rounding boundary.
        angle = {numerator / denominator, 0.0};
    } else {
        angle = AtanOfUnitRatio(Div({scaledNumerator, 0.0}, {scaledDenominator, 0.0}));
    }
    if (steep) {
        angle = Sub(ExactTrigTable::HalfPi, angle);
    }
    if (x < 0.0) {
        angle = Sub(ExactTrigTable::Pi, angle);
    }
    double result = angle.Hi + angle.Lo;
    return std::signbit(y) ? -result : result;
}

}  // namespace

double RadiansOfTenths(int32_t tenths) {
    return (tenths / 10.0) * std::numbers::pi / 180.0;
}

SinCos OfTenths(int32_t tenths) {
    int32_t withinTurn = tenths % TenthsPerTurn;
    // The angle of -t is exactly minus the angle of t: each rounding step is symmetric.
    if (withinTurn < 0) {
        const SinCos& entry = ExactTrigTable::Tenths[-withinTurn];
        return {-entry.Sin, entry.Cos};
    }
    return ExactTrigTable::Tenths[withinTurn];
}

double Atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) {
        return x + y;
    }
    if (y == 0.0) {
        return std::signbit(x) ? std::copysign(ExactTrigTable::Pi.Hi, y) : y;
    }
    if (x == 0.0) {
        return std::copysign(ExactTrigTable::HalfPi.Hi, y);
    }
    if (std::isinf(y)) {
        if (std::isinf(x)) {
            return std::copysign(x > 0.0 ? QuarterPi : ThreeQuarterPi, y);
        }
        return std::copysign(ExactTrigTable::HalfPi.Hi, y);
    }
    if (std::isinf(x)) {
        return x > 0.0 ? std::copysign(0.0, y) : std::copysign(ExactTrigTable::Pi.Hi, y);
    }
    return Atan2OfFinite(y, x);
}

}  // namespace tarvik::ExactTrig
