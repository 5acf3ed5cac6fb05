#pragma once

#include <algorithm>

#include <glm/vec2.hpp>

namespace tarvik {

/// An axis-aligned rectangle in GUI pixels: (X, Y) is the top-left corner, y grows downwards. A negative
/// width or height is tolerated everywhere: it spans the same area as its normalised form.
struct Rect {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;

    [[nodiscard]] constexpr float XMin() const { return std::min(X, X + Width); }
    [[nodiscard]] constexpr float XMax() const { return std::max(X, X + Width); }
    [[nodiscard]] constexpr float YMin() const { return std::min(Y, Y + Height); }
    [[nodiscard]] constexpr float YMax() const { return std::max(Y, Y + Height); }
    /// The same area with a width and height of at least 0.
    [[nodiscard]] constexpr Rect Normalized() const { return {XMin(), YMin(), XMax() - XMin(), YMax() - YMin()}; }
    /// Left and top edges inside, right and bottom edges outside.
    [[nodiscard]] constexpr bool Contains(glm::vec2 p) const {
        return p.x >= XMin() && p.x < XMax() && p.y >= YMin() && p.y < YMax();
    }
    /// Edges that only touch do not overlap.
    [[nodiscard]] constexpr bool Overlaps(const Rect& other) const {
        return XMax() > other.XMin() && XMin() < other.XMax() && YMax() > other.YMin() && YMin() < other.YMax();
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace tarvik
