// The special shells, one distinctive object each: a keel-breaking wedge, a coil between two balls,
// a fire flask and the flame drops it spills, a bundle of timed charges, a water drop, a shield.
#include <array>
#include <cmath>
#include <span>

#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_palette.h"
#include "client/world/shapes/shape_recipes.h"
#include "host/math/math.h"

namespace tarvik {
namespace {

/// The shield's tapered front face: apothem 0.5 cos 30 * 0.88 and edge length 0.5 * 0.88.
constexpr float ShieldFrontApothem = 0.38104f;
constexpr float ShieldFrontEdge = 0.44f;

}  // namespace

void ShapeRecipes::AddSpecial(RecipeMap& map) {
    map.Add("keel_wedge", &KeelWedge);
    map.Add("coil_dumbbell", &CoilDumbbell);
    map.Add("flask", &Flask);
    map.Add("stick_bundle", &StickBundle);
    map.Add("droplet", &Droplet);
    map.Add("fire_drop", &FireDrop);
    map.Add("hex_shield", &HexShield);
}

void ShapeRecipes::KeelWedge(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    // A triangular wedge, apex up, its front face 0.45 of its back.
    static const std::array<glm::vec2, 3> wedge{{{-0.4f, -0.25f}, {0.4f, -0.25f}, {0.0f, 0.35f}}};
    Prism(body, wedge, -0.7f, 0.7f, 0.45f, SP::DarkSteel, SP::Steel, SP::Dark);
    // The keel ridge along the top edge, dipping towards the nose with it.
    body.Xf({0.0f, 0.265f, 0.0f}, Q(7.8f, 0.0f, 0.0f));
    body.Box(glm::vec3(0.0f), {0.06f * k.Ex(), 0.06f * k.Ex(), 1.4f}, SP::Light);
    body.ResetXf();
    if (k.Lite) {
        return;
    }
    body.Box({0.0f, -0.02f, -0.74f}, {0.95f, 0.55f, 0.08f}, SP::Dark);
    // A hazard V on each sloping side face: the roll lays a stick flat on the face, the tilt about
    // its own X axis comes first.
    for (float side : {-1.0f, 1.0f}) {
        glm::quat face = Q(0.0f, 0.0f, 33.7f * side);
        body.Xf({0.187f * side, 0.045f, -0.37f}, face * Q(-45.0f, 0.0f, 0.0f));
        body.Box(glm::vec3(0.0f), {0.03f, 0.05f, 0.2f}, SP::Hazard);
        body.Xf({0.187f * side, 0.045f, -0.23f}, face * Q(45.0f, 0.0f, 0.0f));
        body.Box(glm::vec3(0.0f), {0.03f, 0.05f, 0.2f}, SP::Hazard);
    }
    body.ResetXf();
}

void ShapeRecipes::CoilDumbbell(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    if (k.Lite) {
        body.CylZ(-0.5f, 0.5f, 0.14f, k.Seg(6, 5), SP::Dark, SP::Dark);
        body.Sphere({0.0f, 0.0f, 0.6f}, 0.36f, k.Seg(6, 6), 4, SP::Light);
        body.Sphere({0.0f, 0.0f, -0.6f}, 0.36f, k.Seg(6, 6), 4, SP::Light);
        return;
    }
    static const std::array<glm::vec2, 4> rod{{{-0.6f, 0.0f}, {-0.6f, 0.12f}, {0.6f, 0.12f}, {0.6f, 0.0f}}};
    body.Lathe(rod, k.Seg(8, 6), SP::Dark);
    // A coil from z -0.36 to 0.36.
    body.Xf({0.0f, 0.0f, -0.36f});
    body.Helix(0.2f, 0.24f, 3.0f, 0.06f, k.Seg(6, 4), SP::Copper);
    body.ResetXf();
    body.Sphere({0.0f, 0.0f, 0.62f}, 0.28f, k.Seg(8, 6), 6, SP::Light);
    body.Sphere({0.0f, 0.0f, -0.62f}, 0.28f, k.Seg(8, 6), 6, SP::Light);
    Band(body, -0.2f, 0.2f, 0.13f, 8, SP::Violet);
}

void ShapeRecipes::Flask(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    if (k.Lite) {
        // The dark neck stands for the stopper.
        static const std::array<glm::vec2, 6> profile{
            {{-0.6f, 0.0f}, {-0.25f, 0.5f}, {0.2f, 0.3f}, {0.3f, 0.16f}, {0.75f, 0.16f}, {0.78f, 0.0f}}};
        static const std::array<Color32, 6> colours{SP::Orange, SP::Orange, SP::Orange, SP::Orange, SP::Dark, SP::Dark};
        body.Lathe(profile, k.Seg(6, 6), SP::Orange, colours);
        return;
    }
    static const std::array<Color32, 7> colours{SP::Orange, SP::Orange, SP::Yellow, SP::Orange,
                                                SP::Orange, SP::Orange, SP::Orange};
    body.Lathe(FlaskProfile, k.Seg(12, 6), SP::Orange, colours);
    Band(body, -0.35f, -0.12f, 0.49f, k.Seg(12, 6), SP::Yellow);
    // A highlight on the bulb.
    ProfileStrip(body, FlaskProfile, 1, 3, 60.0f, 9.0f, 0.012f, SP::Light);
    body.CylZ(0.6f, 0.85f, 0.13f, 8, SP::Dark, SP::DarkBrown);
}

void ShapeRecipes::StickBundle(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    // Three sticks along Z, placed by position only.
    for (int i = 0; i < 3; ++i) {
        glm::quat turn = Q(0.0f, 0.0f, 120.0f * static_cast<float>(i) + 90.0f);
        body.Xf(turn * glm::vec3(0.21f, 0.0f, 0.0f));
        body.CylZ(-0.5f, 0.5f, 0.18f, k.Seg(8, 6), SP::Red, SP::Cream);
    }
    // A clock face on the right side, facing +X.
    body.Xf({0.39f, -0.1f, 0.0f}, Q(0.0f, 90.0f, 0.0f));
    Disc(body, 0.0f, 0.17f * k.Ex(), k.Seg(10, 6), SP::Light, false);
    body.ResetXf();
    if (k.Lite) {
        return;
    }
    body.Box({0.405f, -0.05f, 0.03f}, {0.01f, 0.12f, 0.03f}, SP::Red);
    Band(body, -0.3f, -0.2f, 0.4f, 12, SP::Dark);
    Band(body, 0.2f, 0.3f, 0.4f, 12, SP::Dark);
    // A fuse wire standing up at the back, with its spark.
    body.Box({0.0f, 0.42f, -0.4f}, {0.03f, 0.35f, 0.03f}, SP::Dark);
    body.Sphere({0.0f, 0.6f, -0.4f}, 0.04f, 4, 3, SP::Light);
}

void ShapeRecipes::Droplet(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    // A drop with its point trailing: the tail point Dark, every other point Blue.
    static const std::array<glm::vec2, 7> fullProfile{
        {{-0.85f, 0.0f}, {-0.6f, 0.2f}, {-0.2f, 0.45f}, {0.15f, 0.5f}, {0.4f, 0.42f}, {0.55f, 0.25f}, {0.6f, 0.0f}}};
    static const std::array<glm::vec2, 4> liteProfile{{{-0.85f, 0.0f}, {-0.2f, 0.45f}, {0.3f, 0.47f}, {0.6f, 0.0f}}};
    std::span<const glm::vec2> profile =
        k.Lite ? std::span<const glm::vec2>(liteProfile) : std::span<const glm::vec2>(fullProfile);
    std::array<Color32, fullProfile.size()> colours{};
    colours.fill(SP::Blue);
    colours[0] = SP::Dark;
    body.Lathe(profile, k.Seg(12, 6), SP::Blue, std::span<const Color32>(colours.data(), profile.size()));
    if (k.Lite) {
        return;
    }
    Band(body, -0.05f, 0.05f, 0.5f, 12, SP::Light);
    Band(body, -0.33f, -0.25f, 0.38f, 12, SP::Light);
}

void ShapeRecipes::FireDrop(ShapeKit& k) {
    static const std::array<glm::vec2, 5> profile{
        {{-0.85f, 0.0f}, {-0.25f, 0.42f}, {0.2f, 0.5f}, {0.55f, 0.25f}, {0.65f, 0.0f}}};
    static const std::array<Color32, 5> colours{SP::Orange, SP::Orange, SP::Yellow, SP::Yellow, SP::Light};
    k.Body().Lathe(profile, k.Seg(10, 6), SP::Orange, colours);
    // A glowing core inside the flame.
    k.Glow().Sphere(glm::vec3(0.0f), 0.32f, k.Seg(8, 6), 5, SP::Orange);
}

void ShapeRecipes::HexShield(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    ShapeBuilder& glow = k.Glow();
    // The shield faces +X; in its own plane a corner points up.
    const glm::quat facing = Q(0.0f, 90.0f, 0.0f);
    std::array<glm::vec2, 6> hexagon{};
    for (int i = 0; i < 6; ++i) {
        float angle = (60.0f * static_cast<float>(i) + 30.0f) * Math::Deg2Rad;
        hexagon[static_cast<std::size_t>(i)] = 0.5f * glm::vec2(std::cos(angle), std::sin(angle));
    }
    body.Xf(glm::vec3(0.0f), facing);
    Prism(body, hexagon, -0.12f, 0.12f, 0.88f, SP::Sky, SP::PaleBlue, SP::DeepBlue);
    // The boss on the front face.
    body.Sphere({0.0f, 0.0f, 0.12f}, glm::vec3(0.15f, 0.15f, 0.07f) * k.Ex(), k.Seg(8, 6), k.Seg(5, 4), SP::Cyan);
    glow.Xf(glm::vec3(0.0f), facing);
    glow.Torus(0.58f, 0.025f * k.Ex(), k.Seg(14, 8), 3, SP::Cyan);
    if (!k.Lite) {
        // Trims along the edges of the tapered front face.
        for (int i = 0; i < 6; ++i) {
            float degrees = 60.0f * static_cast<float>(i) + 60.0f;
            float angle = degrees * Math::Deg2Rad;
            glm::vec3 edge(ShieldFrontApothem * std::cos(angle), ShieldFrontApothem * std::sin(angle), 0.135f);
            body.Xf(facing * edge, facing * Q(0.0f, 0.0f, degrees + 90.0f));
            body.Box(glm::vec3(0.0f), {ShieldFrontEdge, 0.06f, 0.05f}, SP::Light);
        }
    }
    body.ResetXf();
    glow.ResetXf();
}

}  // namespace tarvik
