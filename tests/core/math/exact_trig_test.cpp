#include "core/math/exact_trig.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>

#include "core/hex/hex_layout.h"

namespace tarvik {
namespace {

/// MPFR at the precision of a double: every result is the exact value rounded to the nearest double.
class Reference {
public:
    Reference() {
        mpfr_inits2(53, _a, _b, _result, static_cast<mpfr_ptr>(nullptr));
        mpfr_init2(_pi, 53);
        mpfr_const_pi(_pi, MPFR_RNDN);
    }
    ~Reference() { mpfr_clears(_a, _b, _result, _pi, static_cast<mpfr_ptr>(nullptr)); }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    /// ((tenths / 10) * pi) / 180 with each step rounded to a double, as the rules define the angle.
    double RadiansOfTenths(int tenths) {
        mpfr_set_si(_a, tenths, MPFR_RNDN);
        mpfr_div_ui(_a, _a, 10, MPFR_RNDN);
        mpfr_mul(_a, _a, _pi, MPFR_RNDN);
        mpfr_div_ui(_a, _a, 180, MPFR_RNDN);
        return mpfr_get_d(_a, MPFR_RNDN);
    }
    double Sin(double x) {
        mpfr_set_d(_a, x, MPFR_RNDN);
        mpfr_sin(_result, _a, MPFR_RNDN);
        return mpfr_get_d(_result, MPFR_RNDN);
    }
    double Cos(double x) {
        mpfr_set_d(_a, x, MPFR_RNDN);
        mpfr_cos(_result, _a, MPFR_RNDN);
        return mpfr_get_d(_result, MPFR_RNDN);
    }
    double Atan2(double y, double x) {
        mpfr_set_d(_a, y, MPFR_RNDN);
        mpfr_set_d(_b, x, MPFR_RNDN);
        mpfr_atan2(_result, _a, _b, MPFR_RNDN);
        return mpfr_get_d(_result, MPFR_RNDN);
    }

private:
    mpfr_t _a;
    mpfr_t _b;
    mpfr_t _result;
    mpfr_t _pi;
};

/// Equal to the bit, so that +0 and -0 differ and a NaN equals a NaN.
bool SameBits(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ExactTrigTest, EveryTenthOfADegreeWithinATurnHasTheCorrectlyRoundedSineAndCosine) {
    Reference reference;
    int wrong = 0;
    for (int tenths = -3599; tenths <= 3599; ++tenths) {
        double angle = ExactTrig::RadiansOfTenths(tenths);
        SinCos values = ExactTrig::OfTenths(tenths);
        bool right = SameBits(angle, reference.RadiansOfTenths(tenths)) && SameBits(values.Sin, reference.Sin(angle)) &&
                     SameBits(values.Cos, reference.Cos(angle));
        if (!right && ++wrong <= 5) {
            ADD_FAILURE() << "tenths " << tenths;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(ExactTrigTest, AnglesBeyondATurnAreBroughtWithinItKeepingTheirSign) {
    auto same = [](SinCos a, SinCos b) { return SameBits(a.Sin, b.Sin) && SameBits(a.Cos, b.Cos); };
    for (int tenths : {0, 1, 899, 900, 1800, 3599}) {
        for (int turns : {1, 2, 596522}) {
            EXPECT_TRUE(
                same(ExactTrig::OfTenths(tenths + turns * ExactTrig::TenthsPerTurn), ExactTrig::OfTenths(tenths)))
                << tenths << " " << turns;
            EXPECT_TRUE(
                same(ExactTrig::OfTenths(-tenths - turns * ExactTrig::TenthsPerTurn), ExactTrig::OfTenths(-tenths)))
                << -tenths << " " << turns;
        }
    }
    int32_t lowest = std::numeric_limits<int32_t>::min();
    EXPECT_TRUE(same(ExactTrig::OfTenths(lowest), ExactTrig::OfTenths(lowest % ExactTrig::TenthsPerTurn)));
    // Within a turn, minus a whole turn is another angle: the rounded radians of -3599 and 1 tenths differ.
    EXPECT_FALSE(same(ExactTrig::OfTenths(-3599), ExactTrig::OfTenths(1)));
}

TEST(ExactTrigTest, Atan2IsCorrectlyRoundedOnEveryOffsetBetweenColumnsOfAMap) {
    // Column centres within the largest map's bounds (32 hexes from the centre): x is (q + r / 2) times the hex
    // width, z is r times one and a half radii. Signs mirror exactly, so one half-plane of each suffices.
    constexpr int BoundsRadius = 32;
    Reference reference;
    int wrong = 0;
    int64_t checked = 0;
    for (int radius : {100, 1, 37, 1000, 2147483647}) {
        HexLayout layout(radius, 30.0);
        // A centre's x depends on q + r / 2 alone: h halves are the column (h / 2, 0), or ((h - 1) / 2, 1) when odd.
        auto centerXOfHalves = [&layout](int halves) {
            return halves % 2 == 0 ? layout.CenterX(halves / 2, 0) : layout.CenterX((halves - 1) / 2, 1);
        };
        int step = radius == 100 ? 1 : 7;
        for (int fromHalves = -2 * BoundsRadius; fromHalves <= 2 * BoundsRadius; ++fromHalves) {
            double fromX = centerXOfHalves(fromHalves);
            for (int toHalves = fromHalves + 1; toHalves <= 2 * BoundsRadius; toHalves += step) {
                double toX = centerXOfHalves(toHalves);
                double dx = toX - fromX;
                for (int dr = 0; dr <= 2 * BoundsRadius; ++dr) {
                    double dz = layout.CenterZ(dr) - layout.CenterZ(0);
                    ++checked;
                    if (!SameBits(ExactTrig::Atan2(dx, dz), reference.Atan2(dx, dz)) && ++wrong <= 5) {
                        ADD_FAILURE() << "atan2(" << dx << ", " << dz << ")";
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << checked;
}

TEST(ExactTrigTest, Atan2IsCorrectlyRoundedOnABroadSample) {
    Reference reference;
    std::mt19937_64 random(20261230);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(-500, 500);
    std::uniform_int_distribution<int> nearExponent(-3, 3);
    int wrong = 0;
    constexpr int Samples = 400000;
    for (int i = 0; i < Samples; ++i) {
        // Half the pairs lie within a factor of 8 of each other, where every step of the reduction is exercised.
        int ey = exponent(random);
        int ex = i % 2 == 0 ? ey + nearExponent(random) : exponent(random);
        double y = std::ldexp(mantissa(random), ey) * (random() % 2 == 0 ? 1 : -1);
        double x = std::ldexp(mantissa(random), ex) * (random() % 2 == 0 ? 1 : -1);
        if (!SameBits(ExactTrig::Atan2(y, x), reference.Atan2(y, x)) && ++wrong <= 5) {
            ADD_FAILURE() << std::hexfloat << "atan2(" << y << ", " << x << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(ExactTrigTest, Atan2KeepsTheSignsAndLimitsOfTheCLibrary) {
    Reference reference;
    constexpr double Inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0, -0.0, 1.0, -1.0, 0x1p-1074, -0x1p-1074, 0x1.fffffffffffffp+1023, Inf, -Inf};
    for (double y : values) {
        for (double x : values) {
            EXPECT_TRUE(SameBits(ExactTrig::Atan2(y, x), reference.Atan2(y, x))) << y << ", " << x;
        }
    }
    EXPECT_TRUE(std::isnan(ExactTrig::Atan2(std::numeric_limits<double>::quiet_NaN(), 1.0)));
    EXPECT_TRUE(std::isnan(ExactTrig::Atan2(1.0, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(ExactTrig::Atan2(1.0, 1.0), std::numbers::pi / 4);
    EXPECT_EQ(ExactTrig::Atan2(1.0, 0.0), std::numbers::pi / 2);
}

}  // namespace
}  // namespace tarvik
