#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tarvik {

/// An axial hex column coordinate. Direction 0 is +X; 1 and 2 turn towards -Z; d + 3 is the opposite of d.
struct HexCoord {
    static constexpr int DirectionCount = 6;
    static constexpr std::array<int32_t, 6> DirQ{1, 1, 0, -1, -1, 0};
    static constexpr std::array<int32_t, 6> DirR{0, -1, -1, 0, 1, 1};

    int32_t Q = 0;
    int32_t R = 0;

    constexpr HexCoord() = default;
    constexpr HexCoord(int32_t q, int32_t r) : Q(q), R(r) {}

    /// The unit step of a direction 0 to 5; throws std::out_of_range otherwise.
    [[nodiscard]] static HexCoord Direction(int direction) {
        // Defined here so that a loop over the six directions compiles to plain additions, without the check.
        if (direction < 0 || direction >= DirectionCount) {
            ThrowOutsideDirections(direction);
        }
        return {DirQ[direction], DirR[direction]};
    }
    /// The adjacent column in a direction 0 to 5; throws std::out_of_range otherwise.
    [[nodiscard]] HexCoord Neighbor(int direction) const { return *this + Direction(direction); }

    /// Hex distance: max(|dq|, |dr|, |dq + dr|), in 64 bits so that no input overflows.
    [[nodiscard]] static int64_t Distance64(int32_t q1, int32_t r1, int32_t q2, int32_t r2);
    /// Hex distance, saturated at the largest 32-bit integer for coordinates far outside any map.
    [[nodiscard]] static int32_t Distance(int32_t q1, int32_t r1, int32_t q2, int32_t r2);
    [[nodiscard]] static int32_t Distance(HexCoord a, HexCoord b) { return Distance(a.Q, a.R, b.Q, b.R); }
    /// The distance from (0, 0): (|Q| + |R| + |Q + R|) / 2, saturated like Distance.
    [[nodiscard]] int32_t Length() const;

    /// The first direction d with a.Neighbor(d) == b; -1 when b is not adjacent (or equal) to a.
    [[nodiscard]] static int DirectionTo(HexCoord a, HexCoord b);
    /// The column that contains the fractional axial point (fq, fr). Halves round away from zero; the coordinate
    /// with the largest rounding error is recomputed from the other two.
    [[nodiscard]] static HexCoord Round(double fq, double fr);

    /// (Q * 73856093) ^ (R * 19349663), wrapping in 32 bits.
    [[nodiscard]] constexpr int32_t GetHashCode() const {
        return static_cast<int32_t>((static_cast<uint32_t>(Q) * 73856093u) ^ (static_cast<uint32_t>(R) * 19349663u));
    }
    /// "(q,r)".
    [[nodiscard]] std::string ToString() const;

    /// Throws std::out_of_range for a direction outside 0 to 5.
    [[noreturn]] static void ThrowOutsideDirections(int direction);

    friend constexpr bool operator==(const HexCoord&, const HexCoord&) = default;
    friend constexpr HexCoord operator+(HexCoord a, HexCoord b) {
        return {static_cast<int32_t>(static_cast<uint32_t>(a.Q) + static_cast<uint32_t>(b.Q)),
                static_cast<int32_t>(static_cast<uint32_t>(a.R) + static_cast<uint32_t>(b.R))};
    }
    friend constexpr HexCoord operator-(HexCoord a, HexCoord b) {
        return {static_cast<int32_t>(static_cast<uint32_t>(a.Q) - static_cast<uint32_t>(b.Q)),
                static_cast<int32_t>(static_cast<uint32_t>(a.R) - static_cast<uint32_t>(b.R))};
    }
};

}  // namespace tarvik

template <>
struct std::hash<tarvik::HexCoord> {
    size_t operator()(const tarvik::HexCoord& c) const noexcept { return static_cast<uint32_t>(c.GetHashCode()); }
};
