// The add-on marks that tiers put on a base shape.
#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_palette.h"
#include "client/world/shapes/shape_recipes.h"

namespace tarvik {
namespace {

/// A band just outside a body of radius 0.5, behind its middle.
void HazardMark(ShapeKit& k) {
    ShapeRecipes::HazardBand(k.Body(), -0.2f, 0.53f, 0.16f, k.Seg(12, 8));
}

/// A gold hoop standing in the YZ plane, round the side-to-side axis.
void HoopMark(ShapeKit& k) {
    ShapeBuilder& glow = k.Glow();
    glow.Xf(glm::vec3(0.0f), ShapeRecipes::Q(0.0f, 90.0f, 0.0f));
    glow.Torus(0.62f, 0.03f * k.Ex(), k.Seg(14, 8), 3, SP::Gold);
}

/// A cyan ring girdling the body at z 0.
void GlowRingMark(ShapeKit& k) {
    ShapeBuilder& glow = k.Glow();
    glow.Xf(glm::vec3(0.0f));
    glow.Torus(0.47f, 0.05f * k.Ex(), k.Seg(14, 8), 3, SP::Cyan);
}

}  // namespace

void ShapeRecipes::Mark(std::string_view mark, ShapeKit& k) {
    if (mark == "hazard") {
        HazardMark(k);
    } else if (mark == "hoop") {
        HoopMark(k);
    } else if (mark == "glowring") {
        GlowRingMark(k);
    }
}

}  // namespace tarvik
