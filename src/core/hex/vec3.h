#pragma once

#include <string>

namespace tarvik {

/// A world vector of the simulation in core units; Y is up. Operation order is part of the rules.
struct Vec3 {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    constexpr Vec3() = default;
    constexpr Vec3(double x, double y, double z) : X(x), Y(y), Z(z) {}

    /// sqrt((X * X + Y * Y) + Z * Z).
    [[nodiscard]] double Length() const;
    /// sqrt(X * X + Z * Z).
    [[nodiscard]] double HorizontalLength() const;
    /// a + (b - a) * t, componentwise; t is not clamped.
    [[nodiscard]] static constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, double t) {
        return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, a.Z + (b.Z - a.Z) * t};
    }
    /// "(x, y, z)", each with at most two decimals.
    [[nodiscard]] std::string ToString() const;

    friend constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
    friend constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
    friend constexpr Vec3 operator*(const Vec3& a, double s) { return {a.X * s, a.Y * s, a.Z * s}; }
    friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
};

}  // namespace tarvik
