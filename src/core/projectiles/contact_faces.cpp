/*
 * Names the struck face by comparing the contact height with the cell's planes and looking at the
 * neighbour above or below. The open top is tested first, through RollerMotion, and a contact on a
 * covered top plane ends up as Side.
 */
#include "core/projectiles/contact_faces.h"

#include <cmath>

#include "core/effects/effect_context.h"
#include "core/hex/hex_layout.h"
#include "core/projectiles/projectile_hit.h"
#include "core/projectiles/roller_motion.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::ContactFaces {

ContactFace Classify(const EffectContext& ctx, const ProjectileHit& hit) {
    if (!hit.Found || hit.IsTank) {
        return ContactFace::Any;
    }
    if (RollerMotion::IsTopContact(ctx, hit)) {
        return ContactFace::Top;
    }
    double bottom = ctx.Layout().LayerHeight() * hit.Cell.Layer;
    if (std::abs(hit.Point.Y - bottom) > FaceEpsilon) {
        return ContactFace::Side;
    }
    // A contact at the base of layer 3 is Bottom only if layer 2 is empty there; over a solid cell
    // that plane is a closed seam and counts as Side.
    return ctx.Terrain().IsSolid(hit.Cell.Up(-1)) ? ContactFace::Side : ContactFace::Bottom;
}

}  // namespace tarvik::ContactFaces

namespace tarvik::RollerMotion {

bool IsTopContact(const EffectContext& ctx, const ProjectileHit& hit) {
    if (hit.IsTank) {
        return false;
    }
    if (std::abs(hit.Point.Y - ctx.Layout().CellTopY(hit.Cell.Layer)) > TopFaceEpsilon) {
        return false;
    }
    return !ctx.Terrain().IsSolid(hit.Cell.Up(1));
}

}  // namespace tarvik::RollerMotion
