// The heavy shells: big armoured bodies in dark, industrial colours, marked with diagonal warning
// bands and lit by orange or cream details.
#include <array>
#include <cmath>

#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_palette.h"
#include "client/world/shapes/shape_recipes.h"
#include "host/math/math.h"

namespace tarvik {

void ShapeRecipes::AddHeavy(RecipeMap& map) {
    map.Add("armored_drill", &ArmoredDrill);
    map.Add("void_pipe", &VoidPipe);
    map.Add("slit_egg", &SlitEgg);
    map.Add("strata_stack", &StrataStack);
    map.Add("rack_pod", &RackPod);
    map.Add("hot_rock", &HotRock);
}

void ShapeRecipes::ArmoredDrill(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    // Drum and nose share one count, so their seams line up.
    int sides = k.Seg(12, 6);
    body.CylZ(-0.9f, 0.3f, 0.5f, sides, SP::DeepPurple, SP::Dark);
    body.Cone(0.3f, 0.95f, 0.5f, sides, SP::Steel, false);
    body.Xf({0.0f, 0.0f, -0.95f});
    body.Torus(k.Lite ? 0.5775f : 0.55f, 0.07f * k.Ex(), k.Seg(14, 8), k.Lite ? 3 : 4, SP::Light);
    body.ResetXf();
    if (k.Lite) {
        return;
    }
    // A screw thread at the drum's own radius, from the rear band into the front one.
    body.Xf({0.0f, 0.0f, -0.6f});
    body.Helix(0.5f, 0.55f, 1.4f, 0.06f, 6, SP::Light);
    body.ResetXf();
    HazardBand(body, -0.6f, 0.51f, 0.14f, 12);
    HazardBand(body, 0.12f, 0.51f, 0.14f, 12);
    for (int i = 0; i < 4; ++i) {
        body.Xf(glm::vec3(0.0f), Q(0.0f, 0.0f, 90.0f * static_cast<float>(i) + 45.0f));
        body.Box({0.0f, 0.52f, -0.95f}, {0.05f, 0.1f, 0.16f}, SP::Dark);
    }
    body.ResetXf();
}

void ShapeRecipes::VoidPipe(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    int sides = k.Seg(12, 8);
    Pipe(body, -0.35f, 0.35f, 0.3f, 0.5f, sides, SP::DarkBrown, SP::Dark, SP::Dark);
    // A glowing lip just in front of the front rim.
    Annulus(k.Glow(), 0.355f, 0.3f, 0.42f, sides, SP::Orange, false);
    if (k.Lite) {
        return;
    }
    HazardBand(body, 0.0f, 0.505f, 0.16f, 12);
    // A three-spoke spider inside the bore, meeting at the axle.
    for (int i = 0; i < 3; ++i) {
        body.Xf(glm::vec3(0.0f), Q(0.0f, 0.0f, 120.0f * static_cast<float>(i)));
        body.Box({0.0f, 0.16f, 0.0f}, {0.05f, 0.3f, 0.06f}, SP::DarkSteel);
    }
    body.ResetXf();
    body.CylZ(-0.3f, 0.3f, 0.07f, 6, SP::Light, SP::Light);
}

void ShapeRecipes::SlitEgg(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    body.Lathe(EggProfile, k.Seg(12, 6), SP::Dark);
    // Glowing slits down the egg from point 1 to point 5, the first at 45 degrees.
    int slits = k.Lite ? 2 : 4;
    float halfWidth = k.Lite ? 8.4f : 7.0f;
    for (int i = 0; i < slits; ++i) {
        float angle = static_cast<float>(i) * 360.0f / static_cast<float>(slits) + 45.0f;
        ProfileStrip(k.Glow(), EggProfile, 1, 5, angle, halfWidth, 0.012f, SP::Cream);
    }
    // The slits breathe: scale 1 +- 0.04 twice a second.
    k.AnimateGlow(PartMotion::Pulse, 2.0f, 0.04f);
    // Just proud of the egg's widest radius, 0.55.
    HazardBand(body, -0.05f, 0.565f, 0.14f, k.Seg(12, 8));
    if (k.Lite) {
        return;
    }
    Band(body, -0.5f, -0.42f, 0.49f, 12, SP::Red);
    FinRing(body, 4, 0.0f, 0.25f, -0.55f, 0.25f, 0.12f, 0.2f, 0.06f, 30.0f, SP::DarkSteel, SP::Red);
}

void ShapeRecipes::StrataStack(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    // Three staggered hex slabs of ground, stacked up the Y axis; the lighter the higher.
    static const std::array<Color32, 3> tops{SP::DarkBrown, SP::Brown, SP::Light};
    static const std::array<Color32, 3> sides{SP::Dark, SP::DarkBrown, SP::Brown};
    for (int i = 0; i < 3; ++i) {
        float index = static_cast<float>(i);
        body.HexPrism({0.12f * index - 0.12f, 0.2f * index - 0.3f, 0.0f}, 0.45f, 0.2f, tops[i], sides[i]);
    }
    if (k.Lite) {
        return;
    }
    // Turned upright, the band rings the stack about Y at height -0.05.
    body.Xf(glm::vec3(0.0f), Q(-90.0f, 0.0f, 0.0f));
    HazardBand(body, -0.05f, 0.46f, 0.08f, 12);
    body.ResetXf();
    for (int i = 0; i < 4; ++i) {
        float angle = (90.0f * static_cast<float>(i) + 45.0f) * Math::Deg2Rad;
        glm::vec3 centre(0.45f * std::cos(angle), static_cast<float>(i % 3) * 0.2f - 0.3f, 0.45f * std::sin(angle));
        body.Lump(centre, 0.08f, 11 + i, 0.02f, 5, 3, SP::Brown, SP::Brown, 0.0f, 0.0f);
    }
}

void ShapeRecipes::RackPod(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    body.CylZ(-0.6f, 0.6f, 0.5f, k.Seg(12, 6), SP::Crimson, SP::Light);
    // Four rocket noses out of the front cap, placed by position only so that all point along +Z.
    for (int i = 0; i < 4; ++i) {
        body.Xf(Q(0.0f, 0.0f, 90.0f * static_cast<float>(i)) * glm::vec3(0.0f, 0.25f, 0.0f));
        body.Cone(0.6f, 0.6f + 0.28f * k.Ex(), 0.14f * k.Ex(), k.Seg(6, 4), SP::Orange, false);
    }
    body.ResetXf();
    if (k.Lite) {
        return;
    }
    HazardBand(body, -0.05f, 0.505f, 0.16f, 12);
    FinRing(body, 4, 45.0f, 0.45f, -0.3f, 0.3f, 0.15f, 0.25f, 0.05f, 30.0f, SP::Dark, SP::Dark);
}

void ShapeRecipes::HotRock(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    body.Lump(glm::vec3(0.0f), 0.35f, 21, 0.07f, k.Seg(8, 5), k.Lite ? 4 : 5, SP::DarkSteel, SP::Dark, 0.3f, 0.0f);
    ShapeBuilder& glow = k.Glow();
    int cracks = k.Lite ? 1 : 3;
    for (int i = 0; i < cracks; ++i) {
        float index = static_cast<float>(i);
        glm::quat turn = Q(35.0f * index, 120.0f * index, 40.0f * index + 20.0f);
        glow.Xf(turn * glm::vec3(0.0f, 0.33f, 0.0f), turn);
        glow.Box(glm::vec3(0.0f), {0.05f * k.Ex(), 0.04f, 0.4f}, SP::Orange);
    }
    glow.ResetXf();
}

}  // namespace tarvik
