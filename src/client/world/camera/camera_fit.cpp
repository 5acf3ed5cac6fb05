/*
 * Finds how far back a camera must stand for points to fit a screen rectangle, and tests whether
 * the points then cover another one. Solve turns the points into camera axes once and stores them
 * in the shared scratch; Fits and Bounds then try distances by adding to the stored depths.
 * Overlaps projects the same stored points, so it answers for the latest Solve, and uses BuildHull
 * for the exact test. The projected points and the hull are overwritten by each Overlaps call that
 * gets that far.
 */
#include "client/world/camera/camera_fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include <glm/geometric.hpp>

namespace tarvik {
namespace {

constexpr int StartCapacity = 64;
// Matches the rule in Grow for 64 points: 2 * 64 + 2 = 130.
constexpr int StartHullCapacity = 130;
constexpr int CentringPasses = 4;
// Each step halves the search range, so 24 steps cut it by about 16.8 million, near the precision
// of a float.
constexpr int Bisections = 24;

/// The points of the latest solve in camera axes and their latest projection. Shared by every call.
struct Scratch {
    std::vector<float> X = std::vector<float>(StartCapacity);
    std::vector<float> Y = std::vector<float>(StartCapacity);
    std::vector<float> Z = std::vector<float>(StartCapacity);
    int Count = 0;
    std::vector<float> Px = std::vector<float>(StartCapacity);
    std::vector<float> Py = std::vector<float>(StartCapacity);
    std::vector<int> Sorted = std::vector<int>(StartCapacity);
    std::vector<int> Hull = std::vector<int>(StartHullCapacity);
    int HullCount = 0;
};

Scratch& S() {
    static Scratch scratch;
    return scratch;
}

// Arrays only grow, so a smaller later set leaves old values behind its end. Loops must therefore
// run to the point count and not to the array size.
void Grow(int count) {
    Scratch& s = S();
    auto size = static_cast<std::size_t>(count);
    if (s.X.size() < size) {
        s.X.resize(size);
        s.Y.resize(size);
        s.Z.resize(size);
    }
    if (s.Px.size() < size) {
        s.Px.resize(size);
        s.Py.resize(size);
        s.Sorted.resize(size);
    }
    if (s.Hull.size() < 2 * size + 2) {
        s.Hull.resize(2 * size + 2);
    }
}

}  // namespace

// The full view with a fill of 0.9 gives centre (0, 0) and half sizes of 0.9: fill shrinks the
// target about its centre.
CameraFit::View::View(float tanV, float tanH, const NdcRect& rect, float fill, float shift)
    : TanV(tanV),
      TanH(tanH),
      Cx(rect.XMin + rect.Width / 2.0f),
      Cy(rect.YMin + rect.Height / 2.0f),
      Hx(rect.Width / 2.0f * fill),
      Hy(rect.Height / 2.0f * fill),
      Shift(shift) {}

float CameraFit::Solve(std::span<const glm::vec3> points, glm::vec3 pivot, glm::quat rot, float tanV, float aspect,
                       const NdcRect& ndc, float fill, float shift, bool center, float lo, float hi,
                       glm::vec2& offset) {
    offset = glm::vec2(0.0f);
    Scratch& s = S();
    // Clearing the count matters: Overlaps would otherwise answer for the points of an earlier
    // call.
    if (points.empty()) {
        s.Count = 0;
        return lo;
    }
    int n = static_cast<int>(points.size());
    Grow(n);
    glm::vec3 right = rot * glm::vec3(1.0f, 0.0f, 0.0f);
    glm::vec3 up = rot * glm::vec3(0.0f, 1.0f, 0.0f);
    glm::vec3 forward = rot * glm::vec3(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
        glm::vec3 d = points[static_cast<std::size_t>(i)] - pivot;
        s.X[static_cast<std::size_t>(i)] = glm::dot(right, d);
        s.Y[static_cast<std::size_t>(i)] = glm::dot(up, d);
        s.Z[static_cast<std::size_t>(i)] = glm::dot(forward, d);
    }
    // Set before the search, so Overlaps can use the points whichever way the search ends.
    s.Count = n;
    View view(tanV, tanV * aspect, ndc, fill, shift);

    // The far end is tried first. If it fails there is no fitting end to bisect from, and hi is
    // returned as the fallback.
    if (!Fits(n, hi, view, center, offset)) {
        return hi;
    }
    // Tries write to their own variable, so a failed one cannot overwrite the offset that belongs
    // to the best distance so far.
    glm::vec2 attempt(0.0f);
    if (Fits(n, lo, view, center, attempt)) {
        offset = attempt;
        return lo;
    }
    // Throughout the loop `failing` is a distance that did not fit and `fitting` one that did.
    // Returning `fitting` gives a distance that was really tested, together with its offset.
    float failing = lo;
    float fitting = hi;
    for (int i = 0; i < Bisections; ++i) {
        float middle = (failing + fitting) * 0.5f;
        if (Fits(n, middle, view, center, attempt)) {
            fitting = middle;
            offset = attempt;
        } else {
            failing = middle;
        }
    }
    return fitting;
}

bool CameraFit::Bounds(int n, float d, glm::vec2 offset, const View& view, Extent& extent) {
    const Scratch& s = S();
    extent = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
              std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (int i = 0; i < n; ++i) {
        auto k = static_cast<std::size_t>(i);
        // The camera stands d behind the pivot, so a point's depth is its own forward part plus d.
        float depth = s.Z[k] + d;
        if (depth < NearDepth) {
            return false;
        }
        // With TanH 0.5 and depth 20 the half width of the view is 10, so a point 10 to the right
        // lands at 1, the right edge.
        float sx = (s.X[k] - offset.x) / (depth * view.TanH);
        float sy = view.Shift + (s.Y[k] - offset.y) / (depth * view.TanV);
        extent.MinX = std::min(extent.MinX, sx);
        extent.MaxX = std::max(extent.MaxX, sx);
        extent.MinY = std::min(extent.MinY, sy);
        extent.MaxY = std::max(extent.MaxY, sy);
    }
    return true;
}

bool CameraFit::Fits(int n, float d, const View& view, bool center, glm::vec2& offset) {
    offset = glm::vec2(0.0f);
    Extent e{};
    if (!center) {
        return Bounds(n, d, offset, view, e) && e.MinX >= view.Cx - view.Hx && e.MaxX <= view.Cx + view.Hx &&
               e.MinY >= view.Cy - view.Hy && e.MaxY <= view.Cy + view.Hy;
    }
    // One shift is exact only for points at the pivot's depth, as nearer points move more on
    // screen and farther ones less. Repeating it lets the centre settle.
    for (int pass = 0; pass < CentringPasses; ++pass) {
        if (!Bounds(n, d, offset, view, e)) {
            return false;
        }
        // Turns the screen error into a distance at the pivot's depth: an error of 0.2 with TanH
        // 0.5 and d = 20 moves the camera by 2.
        offset.x += view.TanH * ((e.MinX + e.MaxX) / 2.0f - view.Cx) * d;
        offset.y += view.TanV * ((e.MinY + e.MaxY) / 2.0f - view.Cy) * d;
    }
    if (!Bounds(n, d, offset, view, e)) {
        return false;
    }
    // Only the size is compared here, because the passes above have already dealt with the
    // position.
    return e.MaxX - e.MinX <= 2.0f * view.Hx && e.MaxY - e.MinY <= 2.0f * view.Hy;
}

bool CameraFit::Overlaps(float d, glm::vec2 o, float tanV, float aspect, float shift, const NdcRect& r) {
    Scratch& s = S();
    int n = s.Count;
    if (n == 0) {
        return false;
    }
    // The floor keeps a zero or very small aspect from blowing up the division below.
    float wide = std::max(aspect, 0.2f);
    float minX = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    float minY = minX;
    float maxY = maxX;
    for (int i = 0; i < n; ++i) {
        auto k = static_cast<std::size_t>(i);
        float depth = s.Z[k] + d;
        if (depth < NearDepth) {
            return true;
        }
        s.Px[k] = (s.X[k] - o.x) / (wide * tanV * depth);
        s.Py[k] = (s.Y[k] - o.y) / (depth * tanV) + shift;
        minX = std::min(minX, s.Px[k]);
        maxX = std::max(maxX, s.Px[k]);
        minY = std::min(minY, s.Py[k]);
        maxY = std::max(maxY, s.Py[k]);
    }
    // Compares bounding boxes first, which settles clear misses without a hull. Boxes that merely
    // touch do not count as overlapping.
    if (r.XMin >= maxX || r.XMax() <= minX || r.YMin >= maxY || r.YMax() <= minY) {
        return false;
    }
    int hull = BuildHull(n);
    constexpr int RectCorners = 4;
    const float cornersX[RectCorners] = {r.XMin, r.XMax(), r.XMin, r.XMax()};
    const float cornersY[RectCorners] = {r.YMin, r.YMin, r.YMax(), r.YMax()};
    // If all four corners lie outside one hull edge, that edge's line separates the two shapes.
    // Together with the box test this covers the edge directions of both convex shapes.
    for (int j = 0; j < hull; ++j) {
        auto a = static_cast<std::size_t>(s.Hull[static_cast<std::size_t>(j)]);
        auto b = static_cast<std::size_t>(s.Hull[static_cast<std::size_t>((j + 1) % hull)]);
        float ex = s.Px[b] - s.Px[a];
        float ey = s.Py[b] - s.Py[a];
        bool separates = true;
        for (int c = 0; c < RectCorners && separates; ++c) {
            separates = Outside(ex, ey, s.Px[a], s.Py[a], cornersX[c], cornersY[c]);
        }
        if (separates) {
            return false;
        }
    }
    return true;
}

int CameraFit::BuildHull(int n) {
    Scratch& s = S();
    Grow(n);
    // Stable insertion sort: equal points keep their order.
    for (int i = 0; i < n; ++i) {
        s.Sorted[static_cast<std::size_t>(i)] = i;
    }
    for (int i = 1; i < n; ++i) {
        const int moving = s.Sorted[static_cast<std::size_t>(i)];
        auto hole = static_cast<std::size_t>(i);
        while (hole > 0 && Less(moving, s.Sorted[hole - 1])) {
            s.Sorted[hole] = s.Sorted[hole - 1];
            --hole;
        }
        s.Sorted[hole] = moving;
    }
    int k = 0;
    auto at = [&s](int i) { return s.Hull[static_cast<std::size_t>(i)]; };
    for (int i = 0; i < n; ++i) {
        int p = s.Sorted[static_cast<std::size_t>(i)];
        // Drops the middle point on a right turn and also on a straight line: (0,0), (1,0), (2,0)
        // gives a cross product of 0, so (1,0) goes.
        while (k >= 2 && Cross(at(k - 2), at(k - 1), p) <= 0.0f) {
            --k;
        }
        s.Hull[static_cast<std::size_t>(k++)] = p;
    }
    // The upper chain may pop back to, but never into, the lower chain.
    int lower = k + 1;
    for (int i = n - 2; i >= 0; --i) {
        int p = s.Sorted[static_cast<std::size_t>(i)];
        while (k >= lower && Cross(at(k - 2), at(k - 1), p) <= 0.0f) {
            --k;
        }
        s.Hull[static_cast<std::size_t>(k++)] = p;
    }
    // The upper chain ends by adding the first point again, so the last entry is not counted. A
    // single point has no upper chain, and the minimum of 1 keeps it.
    s.HullCount = std::max(1, k - 1);
    return s.HullCount;
}

bool CameraFit::Less(int a, int b) {
    const Scratch& s = S();
    auto ia = static_cast<std::size_t>(a);
    auto ib = static_cast<std::size_t>(b);
    if (s.Px[ia] != s.Px[ib]) {
        return s.Px[ia] < s.Px[ib];
    }
    return s.Py[ia] < s.Py[ib];
}

float CameraFit::Cross(int o, int a, int b) {
    const Scratch& s = S();
    auto io = static_cast<std::size_t>(o);
    auto ia = static_cast<std::size_t>(a);
    auto ib = static_cast<std::size_t>(b);
    // Positive for a left turn with y up: o (0,0), a (1,0), b (0,1) gives 1. BuildHull keeps left
    // turns, so the hull runs counter-clockwise.
    return (s.Px[ia] - s.Px[io]) * (s.Py[ib] - s.Py[io]) - (s.Py[ia] - s.Py[io]) * (s.Px[ib] - s.Px[io]);
}

bool CameraFit::Outside(float ex, float ey, float ax, float ay, float x, float y) {
    // The inside of a counter-clockwise hull is left of each edge, so zero or less means outside
    // or on the line: edge (1,0) from the origin and point (0,-1) give -1.
    return (y - ay) * ex - (x - ax) * ey <= 0.0f;
}

int CameraFit::Count() {
    return S().Count;
}

int CameraFit::HullIndex(int i) {
    return S().Hull[static_cast<std::size_t>(i)];
}

}  // namespace tarvik
