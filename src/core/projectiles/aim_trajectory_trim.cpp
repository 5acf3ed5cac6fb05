/*
 * Cuts a sampled flight down to a polyline that stops at the nearest of several limits: a share of
 * the path length, a share of the reach along the straight line from first to last sample, or the
 * tick limit. One pass sums the whole length, a second spends it segment by segment as a budget.
 * The limits meet in one fraction f of the current segment, so the end point is interpolated
 * instead of snapped to a sample.
 */
#include <algorithm>
#include <cstdint>

#include "core/projectiles/aim_trajectory.h"

namespace tarvik::AimTrajectory {

namespace {
constexpr double DegenerateChord = 1e-12;
}  // namespace

std::vector<Vec3> Trim(const std::vector<TrajectorySample>& samples, int32_t maxTicks) {
    std::vector<Vec3> points;
    if (maxTicks <= 0 || samples.empty()) {
        return points;
    }
    double total = 0.0;
    for (size_t i = 1; i < samples.size(); ++i) {
        total += (samples[i].Position() - samples[i - 1].Position()).Length();
    }
    double budget = VisibleFraction * total;
    Vec3 first = samples.front().Position();
    Vec3 last = samples.back().Position();
    double cx = last.X - first.X;
    double cz = last.Z - first.Z;
    double c2 = cx * cx + cz * cz;
    // Reach is compared as a dot product with the chord, which avoids a square root: a chord of 10
    // gives c2 = 100 and a limit of 70, met 7 units along.
    double horizontal = VisibleFraction * c2;
    points.push_back(first);
    for (size_t i = 1; i < samples.size() && budget > 0; ++i) {
        const TrajectorySample& prev = samples[i - 1];
        const TrajectorySample& cur = samples[i];
        if (prev.Tick >= maxTicks) {
            break;
        }
        double length = (cur.Position() - prev.Position()).Length();
        if (length <= 0) {
            continue;
        }
        double f = std::min(1.0, budget / length);
        // Ticks 8 to 12 with maxTicks 10 give f = 0.5; the 64-bit differences cannot overflow.
        if (cur.Tick > maxTicks) {
            f = std::min(f, static_cast<double>(static_cast<int64_t>(maxTicks) - prev.Tick) /
                                static_cast<double>(static_cast<int64_t>(cur.Tick) - prev.Tick));
        }
        if (c2 > DegenerateChord) {
            double p0 = cx * (prev.X - first.X) + cz * (prev.Z - first.Z);
            if (horizontal <= p0) {
                break;
            }
            double p1 = cx * (cur.X - first.X) + cz * (cur.Z - first.Z);
            if (p1 > horizontal && p1 > p0) {
                f = std::min(f, (horizontal - p0) / (p1 - p0));
            }
        }
        points.push_back(Vec3::Lerp(prev.Position(), cur.Position(), f));
        if (f < 1) {
            break;
        }
        budget -= length * f;
    }
    return points;
}

}  // namespace tarvik::AimTrajectory
