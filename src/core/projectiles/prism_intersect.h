#pragma once

#include <array>
#include <vector>

#include "core/hex/hex_coord.h"
#include "core/hex/vec3.h"

namespace tarvik {

class HexLayout;

/// Segment-against-hex-prism clipping for pointy-top hexes. Touching a face or an edge exactly counts as a hit.
namespace PrismIntersect {

/// The three face-normal axes of a pointy-top hex in the X-Z plane.
inline constexpr std::array<double, 3> Nx{1.0, 0.5, -0.5};
inline constexpr std::array<double, 3> Nz{0.0, 0.8660254037844386, 0.8660254037844386};

/// Below this the segment is taken as parallel to a slab.
inline constexpr double ParallelEpsilon = 1e-12;

/// Whether the segment a to b meets the prism of centre (cx, cz) and the given apothem from height y0 to y1;
/// tEnter is the entry fraction, 0 when a is already inside.
[[nodiscard]] bool Segment(const Vec3& a, const Vec3& b, double cx, double cz, double apothem, double y0, double y1,
                           double& tEnter);

/// The point lies inside such a prism, borders included.
[[nodiscard]] bool Contains(const Vec3& p, double cx, double cz, double apothem, double y0, double y1);

/// One slab step: narrows [t0, t1] to where lo <= s + d t <= hi; false once the interval is empty.
[[nodiscard]] bool Clip(double lo, double hi, double d, double& t0, double& t1);

/// The columns a segment may touch: a sample every half apothem, each with its six neighbours, sorted by Q, then R.
[[nodiscard]] std::vector<HexCoord> CandidateColumns(const HexLayout& layout, const Vec3& a, const Vec3& b);

/// As above into a caller's buffer, which is cleared first (the hit scan reuses one).
void CandidateColumns(const HexLayout& layout, const Vec3& a, const Vec3& b, std::vector<HexCoord>& out);

}  // namespace PrismIntersect
}  // namespace tarvik
