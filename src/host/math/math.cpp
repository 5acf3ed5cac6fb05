/*
 * Builds, measures and interpolates rotations, directions and scalars, taking and returning
 * degrees while glm works in radians. Direction inputs pass through `Normalized`, whose exact zero
 * vector marks input too short to use; callers test for it and return identity or a zero angle
 * before dividing or crossing. The stepping functions build on the measuring ones: `RotateTowards`
 * on `Angle`, `MoveTowardsAngle` on `DeltaAngle` and `Repeat`. Nothing is remembered between
 * calls; `SmoothDamp` keeps its speed in the caller's `velocity`.
 */
#include "host/math/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace tarvik::Math {
namespace {

// Angle in degrees wrapped into [0, 360).
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    // `fmod` keeps the sign of its input, so -30 stays -30 here and becomes 330.
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in a float, which must read
    // as 0.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// Expects a vector of usable length. The cross product with X vanishes only when `v` lies along X,
// and then Y is certain to work.
glm::vec3 AnyPerpendicular(glm::vec3 v) {
    glm::vec3 axis = glm::cross(v, glm::vec3(1.0f, 0.0f, 0.0f));
    if (glm::length(axis) <= NormalizeEpsilon) {
        axis = glm::cross(v, glm::vec3(0.0f, 1.0f, 0.0f));
    }
    return glm::normalize(axis);
}

}  // namespace

glm::vec3 Normalized(glm::vec3 v) {
    float length = glm::length(v);
    return length > NormalizeEpsilon ? v / length : glm::vec3(0.0f);
}

glm::vec2 Normalized(glm::vec2 v) {
    float length = glm::length(v);
    return length > NormalizeEpsilon ? v / length : glm::vec2(0.0f);
}

glm::quat Euler(glm::vec3 degrees) {
    glm::quat yaw = glm::angleAxis(degrees.y * Deg2Rad, glm::vec3(0.0f, 1.0f, 0.0f));
    glm::quat pitch = glm::angleAxis(degrees.x * Deg2Rad, glm::vec3(1.0f, 0.0f, 0.0f));
    glm::quat roll = glm::angleAxis(degrees.z * Deg2Rad, glm::vec3(0.0f, 0.0f, 1.0f));
    return yaw * pitch * roll;
}

glm::vec3 ToEuler(glm::quat rotation) {
    // For Ry * Rx * Rz: m12 = -sin x, (m02, m22) = cos x (sin y, cos y), (m10, m11) = cos x (sin z, cos z).
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto at = [&m](int row, int column) { return m[column][row]; };  // glm stores columns
    // Rounding can push the element just past 1, where `asin` would give NaN.
    float sinX = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    // Within about 0.8 degrees of vertical, cos x is too small for the usual `atan2` arguments to
    // be reliable. Pitch 90, yaw 50, roll 20 comes back as yaw 30, roll 0: the same rotation, but
    // other angles.
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: yaw and roll turn about one axis; all of it goes to yaw.
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    glm::vec3 f = Normalized(forward);
    if (f == glm::vec3(0.0f)) {
        return {1.0f, 0.0f, 0.0f, 0.0f};
    }
    glm::vec3 right = glm::cross(Normalized(up), f);
    if (glm::length(right) <= NormalizeEpsilon) {
        // Along the up vector: pitch straight up or down, with the top of the view towards -Z or +Z.
        glm::vec3 alternative(0.0f, 0.0f, f.y > 0.0f ? -1.0f : 1.0f);
        // A zero `up` also arrives here. Below 0.5 the forward is far enough from Y to cross with
        // it; otherwise it cannot be parallel to Z, so `right` is never zero.
        if (std::abs(f.y) < 0.5f) {
            alternative = glm::vec3(0.0f, 1.0f, 0.0f);
        }
        right = glm::cross(alternative, f);
    }
    right = glm::normalize(right);
    glm::vec3 trueUp = glm::cross(f, right);
    // The columns are the images of +X, +Y and +Z, so their order decides which axis faces
    // `forward`.
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

glm::quat FromToRotation(glm::vec3 from, glm::vec3 to) {
    glm::vec3 a = Normalized(from);
    glm::vec3 b = Normalized(to);
    if (a == glm::vec3(0.0f) || b == glm::vec3(0.0f)) {
        return {1.0f, 0.0f, 0.0f, 0.0f};
    }
    float cosine = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    // Nearly parallel directions, under about 0.08 degrees apart, have a cross product too short
    // to give a dependable axis.
    if (cosine >= 1.0f - 1e-6f) {
        return {1.0f, 0.0f, 0.0f, 0.0f};
    }
    if (cosine <= -1.0f + 1e-6f) {
        return glm::angleAxis(Pi, AnyPerpendicular(a));
    }
    return glm::angleAxis(std::acos(cosine), glm::normalize(glm::cross(a, b)));
}

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
    glm::vec3 n = Normalized(axis);
    if (n == glm::vec3(0.0f)) {
        return {1.0f, 0.0f, 0.0f, 0.0f};
    }
    return glm::angleAxis(degrees * Deg2Rad, n);
}

float Angle(glm::quat a, glm::quat b) {
    // A quaternion and its negation are the same rotation, hence the absolute value. Differences
    // below about 0.16 degrees read as 0, so `RotateTowards` then lands on its target.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Rad2Deg;
}

float Angle(glm::vec3 a, glm::vec3 b) {
    glm::vec3 na = Normalized(a);
    glm::vec3 nb = Normalized(b);
    if (na == glm::vec3(0.0f) || nb == glm::vec3(0.0f)) {
        return 0.0f;
    }
    return std::acos(std::clamp(glm::dot(na, nb), -1.0f, 1.0f)) * Rad2Deg;
}

float SignedAngle(glm::vec3 a, glm::vec3 b, glm::vec3 axis) {
    float angle = Angle(a, b);
    // From +Z to +X the cross product is +Y, so about +Y the angle is +90 and about -Y it is -90.
    // Opposite vectors give +180.
    float sign = glm::dot(axis, glm::cross(a, b)) < 0.0f ? -1.0f : 1.0f;
    return angle * sign;
}

glm::quat Slerp(glm::quat a, glm::quat b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= 0.0f || maxDegrees >= angle) {
        return to;
    }
    // With 90 degrees to go and a limit of 30, this covers a third of the arc. A negative limit
    // stays at `from`.
    return glm::normalize(glm::slerp(from, to, std::max(0.0f, maxDegrees) / angle));
}

float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float t) {
    return a + (b - a) * Clamp01(t);
}
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float value) {
    // Descending ranges work too: from 10 to 0, the value 7 gives -3 / -10 = 0.3.
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDelta) {
    glm::vec3 towards = target - current;
    float distance = glm::length(towards);
    // The zero test matters for a negative `maxDelta`, which would otherwise divide by a zero
    // distance.
    if (distance <= maxDelta || distance == 0.0f) {
        return target;
    }
    return current + towards / distance * maxDelta;
}

float DeltaAngle(float from, float to) {
    float delta = Repeat(to - from, 360.0f);
    // From 350 to 10, `Repeat(-340)` gives 20; from 10 to 350, 340 becomes -20.
    return delta > 180.0f ? delta - 360.0f : delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    // Aims at the target's nearest equivalent, so the result may leave [0, 360): 350 towards 10 by
    // at most 15 gives 365.
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // Keeps `omega` finite when the smoothing time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // No overshoot past the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = deltaTime > 0.0f ? (result - target) / deltaTime : 0.0f;
    }
    return result;
}

glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime, float deltaTime) {
    glm::vec3 result;
    for (int axis = 0; axis < 3; ++axis) {
        // Axes are damped separately, so one may stop at its target while the others still move.
        result[axis] = SmoothDamp(current[axis], target[axis], velocity[axis], smoothTime, deltaTime);
    }
    return result;
}

float Repeat(float t, float length) {
    if (length <= 0.0f) {
        return 0.0f;
    }
    // `floor` rounds down for negatives too, so -30 over 360 becomes 330. The clamp absorbs
    // rounding just outside the range.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

bool Approximately(float a, float b) {
    // The tiny floor lets two zeros pass the strict comparison below. The tolerance at 1000000 is
    // 1, so 1000000.5 matches it.
    float tolerance =
        std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::abs(b - a) < tolerance;
}

}  // namespace tarvik::Math
