/*
 * Computes vector lengths and formats vectors as short text.
 */
#include "core/hex/vec3.h"

#include <fmt/format.h>

#include <cmath>

namespace tarvik {
namespace {

/// At most two decimals, trailing zeros dropped.
std::string ShortNumber(double value) {
    std::string text = fmt::format("{:.2f}", value);
    // The two fixed decimals stop this loop at the point, so 100 goes from "100.00" to "100." and
    // then "100".
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    // -0.001 arrives here as "-0" and loses its sign.
    if (text == "-0") {
        text = "0";
    }
    return text;
}

}  // namespace

double Vec3::Length() const {
    return std::sqrt((X * X + Y * Y) + Z * Z);
}

double Vec3::HorizontalLength() const {
    return std::sqrt(X * X + Z * Z);
}

std::string Vec3::ToString() const {
    return fmt::format("({}, {}, {})", ShortNumber(X), ShortNumber(Y), ShortNumber(Z));
}

}  // namespace tarvik
