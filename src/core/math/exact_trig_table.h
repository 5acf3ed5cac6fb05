#pragma once

#include "core/math/exact_trig.h"

/// The values behind ExactTrig, written as exact hexadecimal doubles into exact_trig_table.cpp by
/// scripts/trig-table/make-trig-table from MPFR. Each is the exact value rounded to the nearest double.
namespace tarvik::ExactTrigTable {

using ExactTrig::TenthsPerTurn;

/// Steps of the atan table: atan is taken at i / 64 for i 0 to 64.
inline constexpr int AtanSteps = 64;

/// An unevaluated sum Hi + Lo of two doubles, |Lo| at most half a unit in the last place of Hi: about 106 bits.
struct DoubleDouble {
    double Hi = 0.0;
    double Lo = 0.0;
};

/// {sin, cos} of ExactTrig::RadiansOfTenths(tenths) for tenths 0 to 3599.
extern const SinCos Tenths[TenthsPerTurn];

/// atan(i / 64) for i 0 to 64.
extern const DoubleDouble AtanOfSteps[AtanSteps + 1];

extern const DoubleDouble Pi;
extern const DoubleDouble HalfPi;

}  // namespace tarvik::ExactTrigTable
