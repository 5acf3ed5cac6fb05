/*
 * Works out how weather pushes a shell over one piece of its flight, keeping no state between
 * calls. A windstorm yields an acceleration from the battle wind, while tornadoes yield a velocity
 * change summed over the columns the segment crosses. For each tornado the code finds the foot of
 * its column, clips the segment to that cylinder, and scales the push by the share inside. Both
 * effects use the same strength factor and leave vertical speed alone.
 */
#include "core/projectiles/projectile_wind.h"

#include <algorithm>
#include <cmath>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_layout.h"
#include "core/rules/ruleset.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::ProjectileWind {

namespace {

constexpr double DegenerateLength = 1e-9;
constexpr double ParallelEpsilon = 1e-12;
constexpr double StrengthPercentOfOne = 200.0;

/// The first free layer of the tornado's centre column, from the centre's layer up.
int64_t ColumnBase(const TerrainGrid& terrain, const CellKey& center) {
    // Held in 64 bits because the search may step past the highest 32-bit layer, which counts as
    // free. With the centre at 5 and layers 5 and 6 solid, the foot is 7.
    int64_t base = center.Layer;
    for (int i = 0; i < ColumnSearchLayers; ++i, ++base) {
        if (base > INT32_MAX || !terrain.IsSolid(center.Q, center.R, static_cast<int32_t>(base))) {
            return base;
        }
    }
    return base;
}

}  // namespace

double Strength(const EffectContext& ctx) {
    const EnvState* env = ctx.Env();
    if (env == nullptr || !env->DisasterBalance.has_value()) {
        return 1.0;
    }
    // A multiplier of 200 gives 1, the same as having no balance; 300 gives 1.5.
    return env->DisasterBalance->StackMultiplierPercent / StrengthPercentOfOne;
}

Vec3 StormAcceleration(const EffectContext& ctx) {
    const EnvState* env = ctx.Env();
    if (!ctx.Rules.ProjectileWindZones || env == nullptr || env->Sky != Sky::Windstorm ||
        !env->On(EnvToggles::Windstorm)) {
        return {};
    }
    double scale = ctx.Rules.WindAccelPerUnit * Strength(ctx);
    return {scale * ctx.State.WindX, 0.0, scale * ctx.State.WindZ};
}

Vec3 Impulse(const EffectContext& ctx, const Vec3& from, const Vec3& to, double seconds) {
    const EnvState* env = ctx.Env();
    if (!ctx.Rules.ProjectileWindZones || !(seconds > 0.0) || env == nullptr) {
        return {};
    }
    int limit = std::max(1, env->DisasterBalance.has_value() ? env->DisasterBalance->MaxStacks : DefaultStackLimit);
    const HexLayout& layout = ctx.Layout();
    double strength = Strength(ctx);
    double sumX = 0.0;
    double sumZ = 0.0;
    int count = 0;
    for (const auto& local : env->Local) {
        if (local->Kind != LocalWeatherKinds::Tornado) {
            continue;
        }
        const CellKey& center = local->Center;
        int64_t base = ColumnBase(ctx.Terrain(), center);
        double axisX = layout.CenterX(center.Q, center.R);
        double axisZ = layout.CenterZ(center.R);
        // A weather radius of 1 reaches 3 apothems from the axis; a negative one counts as 0, one
        // apothem.
        double radius = layout.Apothem() * (2 * std::max(0, local->Radius) + 1);
        double bottom = layout.LayerHeight() * static_cast<double>(base);
        double top = bottom + ColumnHeightRadii * layout.Radius();
        double enter = 0.0;
        double exit = 0.0;
        if (!SegmentInterval(from, to, axisX, axisZ, radius, bottom, top, enter, exit)) {
            continue;
        }
        Vec3 mid = Vec3::Lerp(from, to, (enter + exit) / 2);
        double wx = ctx.State.WindX;
        double wz = ctx.State.WindZ;
        // In calm air the tornado's own direction sets the drift; if that is not 0 to 5 either,
        // the drift falls back to +X.
        if (ctx.State.WindX == 0 && ctx.State.WindZ == 0 && local->Dir >= 0 && local->Dir <= 5) {
            HexCoord next = HexCoord(center.Q, center.R).Neighbor(local->Dir);
            wx = layout.CenterX(next.Q, next.R) - axisX;
            wz = layout.CenterZ(next.R) - axisZ;
        }
        double windLength = std::sqrt(wx * wx + wz * wz);
        double dx = 1.0;
        double dz = 0.0;
        if (!(windLength < DegenerateLength)) {
            dx = wx / windLength;
            dz = wz / windLength;
        }
        double ox = mid.X - axisX;
        double oz = mid.Z - axisZ;
        double offset = std::sqrt(ox * ox + oz * oz);
        // On the axis there is no outward direction, so a side vector of the drift stands in,
        // which makes the swirl point along the drift.
        double rx = dz;
        double rz = -dx;
        if (!(offset < DegenerateLength)) {
            rx = ox / offset;
            rz = oz / offset;
        }
        // A segment half inside gets half the push. With drift +X and the shell on the +X side,
        // the brackets give 0.65 along X and 2 along Z.
        double k = (exit - enter) * layout.Radius() * strength * seconds;
        sumX += k * (dx - SwirlFactor * rz - AxisPull * rx);
        sumZ += k * (dz + SwirlFactor * rx - AxisPull * rz);
        // Tornadoes the segment misses never get here, so they do not use up the limit.
        ++count;
        if (count == limit) {
            break;
        }
    }
    // The cap applies to the sum of all columns; scaling both parts alike keeps the direction.
    double cap = layout.Radius() * ImpulseCapRadii * seconds;
    double length = std::sqrt(sumX * sumX + sumZ * sumZ);
    if (length > cap) {
        double scale = cap / length;
        sumX *= scale;
        sumZ *= scale;
    }
    return {sumX, 0.0, sumZ};
}

bool SegmentInterval(const Vec3& from, const Vec3& to, double cx, double cz, double radius, double bottom, double top,
                     double& enter, double& exit) {
    enter = 0.0;
    exit = 1.0;
    if (radius <= 0.0 || bottom >= top) {
        return false;
    }
    double dx = to.X - from.X;
    double dz = to.Z - from.Z;
    double fx = from.X - cx;
    double fz = from.Z - cz;
    double a = dx * dx + dz * dz;
    double c = (fx * fx + fz * fz) - radius * radius;
    // With hardly any sideways movement the quadratic would divide by almost zero, so the start
    // point alone decides.
    if (a < ParallelEpsilon) {
        if (c > 0.0) {
            return false;
        }
    } else {
        double b = 2 * (fx * dx + fz * dz);
        double disc = b * b - 4 * a * c;
        if (disc <= 0.0) {
            return false;
        }
        double root = std::sqrt(disc);
        enter = std::max(enter, (-b - root) / (2 * a));
        exit = std::min(exit, (root - b) / (2 * a));
    }
    double dy = to.Y - from.Y;
    if (std::abs(dy) < ParallelEpsilon) {
        if (from.Y < bottom || from.Y > top) {
            return false;
        }
    } else {
        // Rising from Y 0 to 10 through a column from 2 to 6 gives 0.2 and 0.6; min and max also
        // cover a falling segment.
        double t1 = (bottom - from.Y) / dy;
        double t2 = (top - from.Y) / dy;
        enter = std::max(enter, std::min(t1, t2));
        exit = std::min(exit, std::max(t1, t2));
    }
    return enter < 1.0 && exit > enter && exit > 0.0;
}

}  // namespace tarvik::ProjectileWind
