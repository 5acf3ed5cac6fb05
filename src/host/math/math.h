#pragma once

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tarvik {

/// Vector and rotation helpers for the left-handed, Y-up, +Z-forward world. Angles in degrees.
/// None of them returns NaN for zero, parallel or opposite input.
namespace Math {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
/// A vector of this length or less normalises to zero.
inline constexpr float NormalizeEpsilon = 1e-5f;

[[nodiscard]] glm::vec3 Normalized(glm::vec3 v);
[[nodiscard]] glm::vec2 Normalized(glm::vec2 v);

/// Rotation of Euler angles (x, y, z): Ry * Rx * Rz (roll, then pitch, then yaw).
[[nodiscard]] glm::quat Euler(glm::vec3 degrees);
/// Euler angles of a rotation, each in [0, 360).
[[nodiscard]] glm::vec3 ToEuler(glm::quat rotation);
/// Turns +Z to `forward` with +Y as near `up` as possible. Zero forward gives identity; forward
/// along `up` uses another up so that the result stays a valid rotation.
[[nodiscard]] glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = glm::vec3(0.0f, 1.0f, 0.0f));
/// The shortest rotation from one direction to another; identity for a zero vector, a half turn
/// about a perpendicular axis for opposite ones.
[[nodiscard]] glm::quat FromToRotation(glm::vec3 from, glm::vec3 to);
/// Rotation by `degrees` about `axis` (90 about +Y turns +Z into +X); identity for a zero axis.
[[nodiscard]] glm::quat AngleAxis(float degrees, glm::vec3 axis);
/// Angle in degrees between two rotations, in [0, 180].
[[nodiscard]] float Angle(glm::quat a, glm::quat b);
/// Angle in degrees between two directions, in [0, 180]; 0 when either is zero.
[[nodiscard]] float Angle(glm::vec3 a, glm::vec3 b);
/// Signed angle from `a` to `b` about `axis`, in (-180, 180].
[[nodiscard]] float SignedAngle(glm::vec3 a, glm::vec3 b, glm::vec3 axis);
/// Spherical interpolation along the shorter arc; t clamped to [0, 1].
[[nodiscard]] glm::quat Slerp(glm::quat a, glm::quat b, float t);
/// Rotates towards `to` by at most `maxDegrees`, landing on it exactly.
[[nodiscard]] glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees);

[[nodiscard]] float Clamp01(float t);
/// Linear interpolation with t clamped to [0, 1].
[[nodiscard]] float Lerp(float a, float b, float t);
[[nodiscard]] glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float t);
[[nodiscard]] glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t);
[[nodiscard]] float LerpUnclamped(float a, float b, float t);
/// Where `value` lies between a and b, clamped to [0, 1]; 0 when a equals b.
[[nodiscard]] float InverseLerp(float a, float b, float value);
/// Moves by at most maxDelta and lands on the target exactly.
[[nodiscard]] float MoveTowards(float current, float target, float maxDelta);
[[nodiscard]] glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDelta);
/// Shortest difference between two angles in degrees, in [-180, 180].
[[nodiscard]] float DeltaAngle(float from, float to);
[[nodiscard]] float MoveTowardsAngle(float current, float target, float maxDelta);
/// A critically damped spring towards the target; `velocity` is carried between calls.
[[nodiscard]] float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
[[nodiscard]] glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                                   float deltaTime);
/// t wrapped into [0, length).
[[nodiscard]] float Repeat(float t, float length);
/// |a - b| within a relative tolerance of 1e-6 (and above the smallest float times 8).
[[nodiscard]] bool Approximately(float a, float b);

}  // namespace Math
}  // namespace tarvik
