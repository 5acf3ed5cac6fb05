// The disaster shells: quake, lightning, tornado, rain, flood and fog. Most stand upright on the Y
// axis, and three wear a cage of gold seal hoops that spins about the vertical.
#include <array>

#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_palette.h"
#include "client/world/shapes/shape_recipes.h"
#include "host/math/math.h"

namespace tarvik {
namespace {

/// One over the square root of 3: a cube diagonal's components.
constexpr float CubeDiagonal = 0.57735f;
/// Seal hoops turn half a turn a second, against the positive sense about Y.
constexpr float SealSpinRate = -0.5f;

}  // namespace

void ShapeRecipes::AddDisaster(RecipeMap& map) {
    map.Add("spiked_core", &SpikedCore);
    map.Add("crackle_crystal", &CrackleCrystal);
    map.Add("vane_funnel", &VaneFunnel);
    map.Add("rain_cloud", &RainCloud);
    map.Add("crowned_orb", &CrownedOrb);
    map.Add("vented_can", &VentedCan);
}

void ShapeRecipes::SealHoops(ShapeKit& k, int count, float bigR) {
    ShapeBuilder& hoops = k.Part(0, PartMotion::SpinY, SealSpinRate, 0.0f, true);
    int shown = k.Lite ? 1 : count;
    float tube = k.Lite ? 0.045f : 0.03f;
    for (int i = 0; i < shown; ++i) {
        // The step divides by the full count, so the lite build's one hoop sits where hoop 0 does.
        hoops.Xf(glm::vec3(0.0f), Q(0.0f, static_cast<float>(i) * 180.0f / static_cast<float>(count), 0.0f));
        hoops.Torus(bigR, tube, k.Seg(12, 8), 3, SP::Gold);
    }
    hoops.ResetXf();
}

void ShapeRecipes::SpikedCore(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    body.Lump(glm::vec3(0.0f), 0.42f, 13, k.Lite ? 0.06f : 0.12f, k.Seg(9, 6), k.Lite ? 3 : 6, SP::Rock, SP::Dark, 0.3f,
              0.0f);
    // Spikes on the eight cube diagonals: (+,+,+), (-,+,+), (+,-,+), (-,-,+), then the same at -z.
    for (int i = 0; i < 8; ++i) {
        glm::vec3 direction((i & 1) != 0 ? -1.0f : 1.0f, (i & 2) != 0 ? -1.0f : 1.0f, i < 4 ? 1.0f : -1.0f);
        body.Xf(glm::vec3(0.0f), Math::LookRotation(direction * CubeDiagonal, glm::vec3(1.0f, 0.0f, 0.0f)));
        body.Cone(0.36f, 0.36f + 0.22f * k.Ex(), 0.09f * k.Ex(), k.Seg(5, 3), SP::Dark, false);
    }
    body.ResetXf();
    if (!k.Lite) {
        ShapeBuilder& glow = k.Glow();
        for (int i = 0; i < 3; ++i) {
            float index = static_cast<float>(i);
            glm::quat turn = Q(20.0f + 50.0f * index, 120.0f * index, 70.0f * index);
            glow.Xf(turn * glm::vec3(0.0f, 0.0f, 0.4f), turn * Q(0.0f, 0.0f, 30.0f));
            glow.Box(glm::vec3(0.0f), {0.05f, 0.35f, 0.04f}, SP::Orange);
        }
        glow.ResetXf();
    }
    SealHoops(k, 3, 0.62f);
}

void ShapeRecipes::CrackleCrystal(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    body.Crystal(6, k.Lite ? 0.36f : 0.3f, 0.6f, 0.4f, SP::Cream, SP::Light);
    if (!k.Lite) {
        // A collar round the waist.
        body.Xf(glm::vec3(0.0f), Q(90.0f, 0.0f, 0.0f));
        body.Torus(0.24f, 0.035f, 6, 3, SP::Dark);
        body.ResetXf();
    }
    SealHoops(k, 3, 0.62f);
}

void ShapeRecipes::VaneFunnel(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    const glm::vec3 foot(0.0f, -0.5f, 0.0f);
    if (k.Lite) {
        // A solid cone from the narrow foot up to the wide top, closed at both ends.
        static const std::array<glm::vec2, 4> funnel{{{0.0f, 0.0f}, {0.0f, 0.12f}, {1.0f, 0.5f}, {1.0f, 0.0f}}};
        static const std::array<Color32, 4> colours{SP::Dark, SP::Dark, SP::Light, SP::Light};
        body.Xf(foot, Q(-90.0f, 0.0f, 0.0f));
        body.Lathe(funnel, k.Seg(6, 6), SP::Light, colours);
        body.Xf(foot);
        body.FunnelVanes(2, 270.0f, 0.53f, 0.15f, 1.0f, 0.06f, 4, SP::Dark, SP::Mint);
        body.ResetXf();
        return;
    }
    body.Xf(foot);
    body.FunnelVanes(4, 270.0f, 0.5f, 0.12f, 1.0f, 0.16f, k.Seg(8, 4), SP::Light, SP::Mint);
    // The spindle up the middle, from y -0.55 to 0.35.
    body.Xf({0.0f, -0.55f, 0.0f}, Q(-90.0f, 0.0f, 0.0f));
    body.Cone(0.0f, 0.9f, 0.08f, 6, SP::Dark, true);
    body.ResetXf();
    ShapeBuilder& glow = k.Glow();
    glow.Xf({0.0f, 0.5f, 0.0f}, Q(90.0f, 0.0f, 0.0f));
    glow.Torus(0.52f, 0.025f, k.Seg(14, 8), 3, SP::Gold);
    glow.Xf(foot, Q(90.0f, 0.0f, 0.0f));
    glow.Torus(0.15f, 0.025f, 8, 3, SP::Gold);
    glow.ResetXf();
}

void ShapeRecipes::RainCloud(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    static const std::array<glm::vec3, 5> fullPuffs{{
        {-0.35f, 0.0f, 0.0f},
        {0.35f, 0.0f, 0.0f},
        {0.0f, 0.1f, 0.0f},
        {-0.15f, 0.05f, 0.18f},
        {0.15f, 0.05f, -0.18f},
    }};
    static const std::array<glm::vec3, 3> litePuffs{{{-0.32f, 0.0f, 0.0f}, {0.32f, 0.0f, 0.0f}, {0.0f, 0.1f, 0.0f}}};
    static const std::array<float, 5> radii{0.28f, 0.28f, 0.36f, 0.25f, 0.25f};
    int puffs = k.Lite ? 3 : 5;
    for (int i = 0; i < puffs; ++i) {
        glm::vec3 centre = k.Lite ? litePuffs[i] : fullPuffs[i];
        float radius = k.Lite ? radii[i] * 1.1f : radii[i];
        // A flat, dark-bottomed cloud: every puff is cut off at the same floor.
        body.Lump(centre, radius, 30 + i, 0.03f, k.Seg(7, 5), k.Lite ? 3 : 4, SP::Light, SP::Light, 0.0f, 0.0f,
                  SP::Navy, -0.15f);
    }
    // Raindrops hanging from the floor, each from y -0.2 down.
    static const std::array<glm::vec2, 4> drop{{{0.0f, 0.0f}, {0.08f, 0.06f}, {0.18f, 0.07f}, {0.25f, 0.0f}}};
    int drops = k.Lite ? 2 : 3;
    float start = k.Lite ? -0.2f : -0.3f;
    float spacing = k.Lite ? 0.4f : 0.3f;
    float size = k.Lite ? 1.2f : 1.0f;
    for (int i = 0; i < drops; ++i) {
        float index = static_cast<float>(i);
        body.Xf({start + spacing * index, -0.2f, 0.02f * index}, Q(90.0f, 0.0f, 0.0f), glm::vec3(size));
        body.Lathe(drop, k.Seg(6, 4), SP::PaleBlue);
    }
    body.ResetXf();
    if (!k.Lite) {
        ShapeBuilder& glow = k.Glow();
        glow.Xf({0.0f, -0.05f, 0.0f}, Q(90.0f, 0.0f, 0.0f));
        glow.Torus(0.62f, 0.03f, k.Seg(14, 8), 3, SP::Gold);
        glow.ResetXf();
    }
}

void ShapeRecipes::CrownedOrb(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    body.Sphere(glm::vec3(0.0f), 0.45f, k.Seg(8, 6), k.Lite ? 4 : 6, SP::DeepBlue);
    // The crown: a ring round the equator that rises and falls eight times.
    body.Xf(glm::vec3(0.0f), Q(90.0f, 0.0f, 0.0f));
    body.Torus(0.48f, 0.05f * k.Ex(), k.Seg(16, 8), 3, SP::Light, 0.08f * k.Ex(), 8);
    if (!k.Lite) {
        body.Xf({0.0f, 0.22f, 0.0f}, Q(90.0f, 0.0f, 0.0f));
        body.Torus(0.39f, 0.03f, 10, 3, SP::PaleBlue);
    }
    body.ResetXf();
    SealHoops(k, 2, 0.62f);
}

void ShapeRecipes::VentedCan(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    body.CylZ(-0.275f, 0.275f, 0.5f, k.Seg(12, 6), SP::Grey, SP::Light);
    // Vents on the front face, the first at 30 degrees.
    int vents = k.Lite ? 3 : 6;
    for (int i = 0; i < vents; ++i) {
        float angle = (static_cast<float>(i) * 360.0f / static_cast<float>(vents) + 30.0f) * Math::Deg2Rad;
        body.Xf(Rim(angle, 0.33f, 0.0f));
        Disc(body, 0.278f, 0.08f * k.Ex(), k.Lite ? 4 : 6, SP::Dark, false);
    }
    body.ResetXf();
    k.Glow().Torus(0.52f, 0.035f * k.Ex(), k.Seg(14, 8), 3, SP::Gold);
}

}  // namespace tarvik
