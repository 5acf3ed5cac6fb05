#pragma once

#include <span>
#include <vector>

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tarvik {

/// A rectangle in normalised device coordinates: x and y from -1 to 1 across the view, y up.
struct NdcRect {
    float XMin = -1.0f;
    float YMin = -1.0f;
    float Width = 2.0f;
    float Height = 2.0f;

    [[nodiscard]] float XMax() const { return XMin + Width; }
    [[nodiscard]] float YMax() const { return YMin + Height; }

    friend bool operator==(const NdcRect&, const NdcRect&) = default;
};

/// How far back a camera of a given orientation and field of view must stand for a point set to fit into part of
/// the screen, optionally shifted sideways to centre it, and whether the points seen from there cover a screen
/// rectangle. Keeps static scratch arrays: calls must not interleave, and Overlaps reads the latest Solve.
class CameraFit {
public:
    /// A point closer to the camera than this (along the view) makes a distance unusable.
    static constexpr float NearDepth = 0.5f;

    /// The target area of one solve.
    struct View {
        View(float tanV, float tanH, const NdcRect& rect, float fill, float shift);
        /// Tangents of half the vertical and the horizontal field of view.
        float TanV;
        float TanH;
        /// Centre, and half size times the fill share, of the target rectangle.
        float Cx;
        float Cy;
        float Hx;
        float Hy;
        /// Vertical screen shift added to every projected y.
        float Shift;
    };

    /// Least and greatest projected x and y of the points.
    struct Extent {
        float MinX;
        float MinY;
        float MaxX;
        float MaxY;
    };

    /// The distance from the pivot, along the rotation's forward direction, at which the points fit into ndc filled
    /// to `fill`, searched between lo and hi: lo when they fit there, hi when they do not fit even there, else the
    /// nearest fitting distance found by bisection. With `center` the camera may move sideways; `offset` (along
    /// the rotation's right and up) is the shift of the returned distance.
    static float Solve(std::span<const glm::vec3> points, glm::vec3 pivot, glm::quat rot, float tanV, float aspect,
                       const NdcRect& ndc, float fill, float shift, bool center, float lo, float hi, glm::vec2& offset);

    /// Whether the points of the latest Solve, seen from distance d with offset o, overlap the rectangle r. A point
    /// behind or too near the camera counts as an overlap.
    [[nodiscard]] static bool Overlaps(float d, glm::vec2 o, float tanV, float aspect, float shift, const NdcRect& r);

    // The steps of the two above, open for tests.
    /// Whether the first n points of the latest Solve fit at distance d; with centring the offset that does it.
    [[nodiscard]] static bool Fits(int n, float d, const View& view, bool center, glm::vec2& offset);
    /// The projected extent at distance d and offset; false when a point is nearer than NearDepth.
    [[nodiscard]] static bool Bounds(int n, float d, glm::vec2 offset, const View& view, Extent& extent);
    /// Convex hull (monotone chain) of the first n projected points into the scratch hull; its vertex count.
    static int BuildHull(int n);
    /// Hull order: by x, ties by y, both ascending.
    [[nodiscard]] static bool Less(int a, int b);
    /// (a - o) x (b - o) over the projected points.
    [[nodiscard]] static float Cross(int o, int a, int b);
    /// The point lies on the outer side of (or on) the edge (ex, ey) from (ax, ay).
    [[nodiscard]] static bool Outside(float ex, float ey, float ax, float ay, float x, float y);

    /// Points of the latest Solve.
    [[nodiscard]] static int Count();
    /// Hull vertex i (index of a projected point) after BuildHull.
    [[nodiscard]] static int HullIndex(int i);
};

}  // namespace tarvik
