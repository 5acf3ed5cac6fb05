#pragma once

namespace tarvik {

/// How hard an impact feels: a frame's impacts are scored once, the score gives a grade 1..4, and the grade gives
/// shake, hit-stop and camera punch.
namespace ImpactGrader {

/// Seconds of hit-stop one action may be granted in all.
inline constexpr float MaxHitStopPerAction = 0.4f;

/// damage / 10 + cells + radius * 3 + fallLayers * 0.5 + kills * 25.
[[nodiscard]] float Score(int cells, int damage, int radius, int fallLayers, int kills);
/// 1 below 8, 2 below 25, 3 below 60, else 4.
[[nodiscard]] int Grade(float score);
/// Camera shake amplitude in scene units.
[[nodiscard]] float ShakeOf(int grade);
/// Seconds of hit-stop.
[[nodiscard]] float HitStopOf(int grade);
/// The same, at least 0.06 s for a direct hit.
[[nodiscard]] float HitStopOf(int grade, bool direct);
/// Peak camera punch as a fraction of the camera distance; positive pushes in, negative pulls back.
[[nodiscard]] float PunchOf(int grade);
/// The same, with a direct hit lifting a punch of 0 up to 0.06 to 0.06 (a pull-back is kept).
[[nodiscard]] float PunchOf(int grade, bool direct);

}  // namespace ImpactGrader
}  // namespace tarvik
