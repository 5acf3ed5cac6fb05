#pragma once

#include "core/rules/weapon_def.h"

namespace tarvik {

class EffectContext;
struct ProjectileHit;

/// Which face of a cell a contact struck.
namespace ContactFaces {

/// How far from a face plane a contact may lie and still be on it.
inline constexpr double FaceEpsilon = 1e-6;

/// Any for no hit or a tank; Top for an open top face; Bottom on the lower plane over an empty cell; else Side.
[[nodiscard]] ContactFace Classify(const EffectContext& ctx, const ProjectileHit& hit);

}  // namespace ContactFaces
}  // namespace tarvik
