/*
 * Tests segments and points against hexagonal prisms and lists the columns worth testing. Segment
 * feeds three side slabs and one height slab through Clip, which keeps narrowing one shared
 * interval of fractions along the segment.
 */
#include "core/projectiles/prism_intersect.h"

#include <algorithm>
#include <cmath>

#include "core/hex/hex_layout.h"

namespace tarvik::PrismIntersect {

bool Clip(double lo, double hi, double d, double& t0, double& t1) {
    // A parallel segment is inside the slab for its whole length or not at all, so the interval
    // stays as it is and nothing is divided by almost zero.
    if (std::abs(d) < ParallelEpsilon) {
        return lo <= 0.0 && 0.0 <= hi;
    }
    double ta = lo / d;
    double tb = hi / d;
    double enter = std::min(ta, tb);
    double exit = std::max(ta, tb);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, exit);
    return t0 <= t1;
}

// Example: from X -3 to X 1 against a prism at 0 with apothem 1, the first axis clips 2 to 4 by 4,
// so entry is at 0.5. tEnter is left unwritten on a miss.
bool Segment(const Vec3& a, const Vec3& b, double cx, double cz, double apothem, double y0, double y1, double& tEnter) {
    double t0 = 0.0;
    double t1 = 1.0;
    for (size_t axis = 0; axis < Nx.size(); ++axis) {
        double s = (a.X - cx) * Nx[axis] + (a.Z - cz) * Nz[axis];
        double dd = (b.X - a.X) * Nx[axis] + (b.Z - a.Z) * Nz[axis];
        if (!Clip(-apothem - s, apothem - s, dd, t0, t1)) {
            return false;
        }
    }
    if (!Clip(y0 - a.Y, y1 - a.Y, b.Y - a.Y, t0, t1)) {
        return false;
    }
    tEnter = t0;
    return true;
}

bool Contains(const Vec3& p, double cx, double cz, double apothem, double y0, double y1) {
    if (p.Y < y0 || p.Y > y1) {
        return false;
    }
    for (size_t axis = 0; axis < Nx.size(); ++axis) {
        double s = (p.X - cx) * Nx[axis] + (p.Z - cz) * Nz[axis];
        if (s < -apothem || s > apothem) {
            return false;
        }
    }
    return true;
}

void CandidateColumns(const HexLayout& layout, const Vec3& a, const Vec3& b, std::vector<HexCoord>& out) {
    out.clear();
    double h = (b - a).HorizontalLength();
    // The extra 1 keeps n above zero for a vertical segment, where the division below would
    // otherwise fail. A length of 3 with apothem 1 gives n = 7.
    auto n = static_cast<int64_t>(std::ceil(h / (layout.Apothem() * 0.5))) + 1;
    for (int64_t i = 0; i <= n; ++i) {
        Vec3 p = Vec3::Lerp(a, b, static_cast<double>(i) / static_cast<double>(n));
        HexCoord column = layout.WorldToHex(p.X, p.Z);
        // Consecutive samples mostly fall in one column; its neighbours are then already listed.
        if (!out.empty() && out.back() == column) {
            continue;
        }
        for (int d = 0; d < HexCoord::DirectionCount; ++d) {
            out.push_back(column + HexCoord(HexCoord::DirQ[d], HexCoord::DirR[d]));
        }
        // Pushed last so that back() is the sampled column in the check above.
        out.push_back(column);
    }
    std::sort(out.begin(), out.end(), [](HexCoord x, HexCoord y) { return x.Q != y.Q ? x.Q < y.Q : x.R < y.R; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::vector<HexCoord> CandidateColumns(const HexLayout& layout, const Vec3& a, const Vec3& b) {
    std::vector<HexCoord> columns;
    CandidateColumns(layout, a, b, columns);
    return columns;
}

}  // namespace tarvik::PrismIntersect
