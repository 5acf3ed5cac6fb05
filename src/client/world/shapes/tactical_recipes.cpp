// The tactical shells: light shapes whose silhouette says how they fly or what they do. None moves
// a layer of its own; the rig turns the whole shape.
#include <array>
#include <span>

#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_palette.h"
#include "client/world/shapes/shape_recipes.h"

namespace tarvik {

void ShapeRecipes::AddTactical(RecipeMap& map) {
    map.Add("saw_disc", &SawDisc);
    map.Add("pinwheel", &Pinwheel);
    map.Add("hex_mushroom", &HexMushroom);
    map.Add("skip_lens", &SkipLens);
    map.Add("light_spear", &LightSpear);
    map.Add("swallow_dart", &SwallowDart);
    map.Add("mole_paddles", &MolePaddles);
    map.Add("brick_wall", &BrickWall);
}

void ShapeRecipes::SawDisc(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    // The tooth count is fixed per build; only the hub thins with the detail step.
    body.Blade(0.6f, 0.08f, k.Lite ? 6 : 12, SP::Cream, SP::Light);
    body.Xf({0.0f, -0.08f, 0.0f}, Q(-90.0f, 0.0f, 0.0f));
    body.CylZ(0.0f, 0.16f, 0.15f * k.Ex(), k.Seg(10, 6), SP::Dark, SP::DarkSteel);
    body.ResetXf();
}

void ShapeRecipes::Pinwheel(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    const glm::vec3 hub(0.0f, 0.0f, -0.1f);
    if (k.Lite) {
        // One long cone for rod and nose.
        body.Cone(-0.8f, 0.95f, 0.16f, k.Seg(6, 5), SP::Dark, true);
        body.Xf(hub);
        body.Vane(3, 30.0f, 0.6f, 0.4f, 0.1f, SP::Light, SP::Mint, 1);
        body.ResetXf();
        return;
    }
    static const std::array<glm::vec2, 4> rod{{{-0.8f, 0.0f}, {-0.75f, 0.15f}, {0.55f, 0.15f}, {0.6f, 0.0f}}};
    body.Lathe(rod, k.Seg(8, 5), SP::Dark);
    body.Cone(0.6f, 0.95f, 0.15f, k.Seg(8, 5), SP::DarkSteel, false);
    body.Xf(hub);
    body.Vane(3, 60.0f, 0.5f, 0.3f, 0.12f, SP::Light, SP::Mint, 3);
    body.ResetXf();
}

void ShapeRecipes::HexMushroom(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    body.HexPrism({0.0f, 0.05f, 0.0f}, 0.55f, 0.18f, SP::Green, SP::Brown);
    if (!k.Lite) {
        body.HexPrism({0.0f, 0.23f, 0.0f}, 0.4f, 0.02f, SP::Light, SP::Light);
    }
    // The stalk points down from the cap's underside to y -0.4.
    body.Xf({0.0f, 0.05f, 0.0f}, Q(90.0f, 0.0f, 0.0f));
    body.Cone(0.0f, 0.45f, 0.3f, k.Seg(8, 6), SP::Dark, false);
    body.ResetXf();
}

void ShapeRecipes::SkipLens(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    body.Sphere(glm::vec3(0.0f), {0.5f, 0.175f, 0.6f}, k.Seg(12, 8), k.Lite ? 4 : 6, SP::Sky);
    // Stretched along their own Y before the turn, the rings follow the lens's 0.5 by 0.6 oval.
    const glm::quat flat = Q(90.0f, 0.0f, 0.0f);
    const glm::vec3 oval(1.0f, 1.2f, 1.0f);
    body.Xf({0.0f, 0.12f, 0.0f}, flat, oval);
    body.Torus(0.3f, 0.025f * k.Ex(), k.Seg(12, 8), 3, SP::Dark);
    if (!k.Lite) {
        body.Xf(glm::vec3(0.0f), flat, oval);
        body.Torus(0.5f, 0.03f, k.Seg(14, 8), 3, SP::Light);
    }
    body.ResetXf();
}

void ShapeRecipes::LightSpear(ShapeKit& k) {
    // The spear itself is all glow: four-sided, from z -0.9 to its point at 1.3.
    ShapeBuilder& glow = k.Glow();
    glow.Xf({0.0f, 0.0f, 0.1f}, Q(90.0f, 0.0f, 0.0f));
    glow.Crystal(4, k.Lite ? 0.3f : 0.25f, 1.2f, 1.0f, SP::Cyan, SP::White);
    glow.ResetXf();
    if (!k.Lite) {
        ShapeBuilder& body = k.Body();
        body.Xf({0.0f, 0.0f, 0.1f});
        body.Torus(0.17f, 0.04f, 8, 3, SP::Dark);
        body.ResetXf();
    }
}

void ShapeRecipes::SwallowDart(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    if (k.Lite) {
        static const std::array<glm::vec2, 4> profile{{{-0.8f, 0.0f}, {-0.6f, 0.2f}, {0.3f, 0.25f}, {0.8f, 0.0f}}};
        body.Lathe(profile, k.Seg(10, 6), SP::Green);
    } else {
        static const std::array<glm::vec2, 5> profile{
            {{-0.8f, 0.0f}, {-0.7f, 0.15f}, {-0.2f, 0.25f}, {0.4f, 0.22f}, {0.8f, 0.0f}}};
        body.Lathe(profile, k.Seg(10, 6), SP::Green);
        body.Box({0.0f, -0.2f, -0.05f}, {0.14f, 0.08f, 0.9f}, SP::Dark);
    }
    // Fins span their local +Y: side -1 puts a wing on +X and a tail fin leaning to +X, so the
    // tail fins form a V 70 degrees wide.
    for (float side : {-1.0f, 1.0f}) {
        body.Xf({0.0f, 0.0f, 0.25f}, Q(0.0f, 0.0f, 90.0f * side));
        body.Fin(0.45f, 0.15f, 0.5f * k.Ex(), 0.04f, 40.0f, SP::Green, SP::Light);
        body.Xf({0.0f, 0.08f, -0.5f}, Q(0.0f, 0.0f, 35.0f * side));
        body.Fin(0.3f, 0.12f, 0.28f * k.Ex(), 0.04f, 35.0f, SP::Dark, SP::Light);
    }
    body.ResetXf();
}

void ShapeRecipes::MolePaddles(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    if (k.Lite) {
        static const std::array<glm::vec2, 4> profile{{{-0.65f, 0.0f}, {-0.45f, 0.42f}, {0.4f, 0.42f}, {0.65f, 0.0f}}};
        static const std::array<Color32, 4> colours{SP::Brown, SP::Brown, SP::Brown, SP::Dark};
        body.Lathe(profile, k.Seg(10, 6), SP::Brown, colours);
    } else {
        // A dark snout.
        static const std::array<glm::vec2, 7> profile{{{-0.65f, 0.0f},
                                                       {-0.62f, 0.3f},
                                                       {-0.3f, 0.43f},
                                                       {0.25f, 0.45f},
                                                       {0.5f, 0.35f},
                                                       {0.62f, 0.18f},
                                                       {0.65f, 0.0f}}};
        static const std::array<Color32, 7> colours{SP::Brown, SP::Brown, SP::Brown, SP::Brown,
                                                    SP::Brown, SP::Dark,  SP::Dark};
        body.Lathe(profile, k.Seg(10, 6), SP::Brown, colours);
    }
    // Paddles whose leading edges tilt up by 30 degrees.
    for (float side : {-1.0f, 1.0f}) {
        body.Xf({0.48f * side, 0.0f, 0.1f}, Q(-30.0f, 0.0f, 0.0f));
        body.Box(glm::vec3(0.0f), {0.06f, 0.35f * k.Ex(), 0.5f * k.Ex()}, SP::Cream);
    }
    body.ResetXf();
    if (!k.Lite) {
        // A tail spike pointing back.
        body.Cone(-0.62f, -0.9f, 0.08f, 6, SP::Dark, false);
    }
}

void ShapeRecipes::BrickWall(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    // A wall 1.3 wide, 0.5 tall and 0.25 deep that flies face first.
    if (k.Lite) {
        body.Box(glm::vec3(0.0f), {1.3f, 0.5f, 0.25f}, SP::Rock);
        body.Box(glm::vec3(0.0f), {1.32f, 0.1f, 0.27f}, SP::Light);
        return;
    }
    for (int i = -1; i <= 1; ++i) {
        body.Box({0.43f * static_cast<float>(i), 0.0f, 0.02f}, {0.4f, 0.5f, 0.25f}, SP::Rock);
    }
    // Mortar behind and between the bricks, and a line across the middle.
    body.Box({0.0f, 0.0f, -0.02f}, {1.28f, 0.46f, 0.22f}, SP::Dark);
    body.Box(glm::vec3(0.0f), {1.32f, 0.08f, 0.29f}, SP::Light);
}

}  // namespace tarvik
