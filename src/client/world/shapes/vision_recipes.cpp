// The vision shells (flash, jamming and smoke canisters), the soft dirt shells registered with
// them, and the loose net cords that a torn net scatters.
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_palette.h"
#include "client/world/shapes/shape_recipes.h"
#include "host/math/math.h"

namespace tarvik {
namespace {

/// How far each antenna leans about Z; its lean about X is 0.6 of that.
constexpr std::array<float, 3> AntennaTilts{-35.0f, 10.0f, 50.0f};

}  // namespace

void ShapeRecipes::AddVision(RecipeMap& map) {
    map.Add("lens_can", &LensCan);
    map.Add("antenna_can", &AntennaCan);
    map.Add("chimney_can", &ChimneyCan);
    map.Add("net_bag", &NetBag);
    map.Add("net_shred", &NetShred);
    map.Add("puffball", &Puffball);
}

void ShapeRecipes::LensCan(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    body.CylZ(-0.45f, 0.2f, 0.38f, k.Seg(12, 6), SP::Grey, SP::Dark);
    // A flared hood round the lens, open at both ends.
    float mouth = k.Lite ? 0.54f : 0.5f;
    const std::array<glm::vec2, 3> hood{{{0.18f, 0.38f}, {0.4f, mouth}, {0.43f, mouth}}};
    body.Lathe(hood, k.Seg(12, 6), SP::DarkSteel);
    // The lite lens grows by 1.08, less than the kit's usual widening.
    glm::vec3 lens(0.44f, 0.44f, 0.16f);
    if (k.Lite) {
        lens *= 1.08f;
    }
    k.Glow().Sphere({0.0f, 0.0f, 0.36f}, lens, k.Seg(10, 6), k.Lite ? 3 : 4, SP::White);
    k.AnimateGlow(PartMotion::Pulse, 2.0f, 0.05f);
    if (!k.Lite) {
        // A small ring at the back, standing in the YZ plane.
        body.Xf({0.0f, 0.12f, -0.55f}, Q(0.0f, 90.0f, 0.0f));
        body.Torus(0.1f, 0.025f, 8, 3, SP::Dark);
        body.ResetXf();
    }
}

void ShapeRecipes::AntennaCan(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    ShapeBuilder& glow = k.Glow();
    body.CylZ(-0.375f, 0.375f, 0.38f, k.Seg(12, 6), SP::DarkSteel, SP::Steel);
    float mast = k.Lite ? 0.07f : 0.035f;
    float tipRadius = k.Lite ? 0.078f : 0.065f;
    int tipAround = k.Lite ? 4 : 6;
    int tipBands = k.Lite ? 2 : 3;
    for (int i = 0; i < 3; ++i) {
        float index = static_cast<float>(i);
        float tilt = AntennaTilts[static_cast<std::size_t>(i)];
        glm::vec3 foot(0.15f * index - 0.15f, 0.3f, 0.2f * index - 0.2f);
        glm::quat lean = Q(0.6f * tilt, 0.0f, tilt);
        body.Xf(foot, lean);
        body.Box({0.0f, 0.3f, 0.0f}, {mast, 0.6f, mast}, SP::Dark);
        glow.Xf(foot, lean);
        glow.Sphere({0.0f, 0.62f, 0.0f}, tipRadius, tipAround, tipBands, SP::White);
    }
    body.ResetXf();
    glow.ResetXf();
    if (k.Lite) {
        return;
    }
    // Rails along the underside, at 150, 180 and 210 degrees from +Y.
    for (int i = 0; i < 3; ++i) {
        body.Xf(glm::vec3(0.0f), Q(0.0f, 0.0f, 30.0f * static_cast<float>(i) + 150.0f));
        body.Box({0.0f, 0.385f, 0.0f}, {0.03f, 0.02f, 0.6f}, SP::Dark);
    }
    body.ResetXf();
}

void ShapeRecipes::ChimneyCan(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    body.CylZ(-0.475f, 0.475f, 0.35f, k.Seg(12, 6), SP::Olive, SP::Grey);
    // A smoke stack bent like a periscope: up from y 0.3 to 0.65, then back from z 0.2 to -0.18.
    float pipe = k.Lite ? 0.12f : 0.1f;
    body.Xf({0.0f, 0.3f, 0.15f}, Q(-90.0f, 0.0f, 0.0f));
    body.CylZ(0.0f, 0.35f, pipe, k.Seg(6, 5), SP::Dark, SP::Dark);
    body.Xf({0.0f, 0.6f, 0.2f}, Q(0.0f, 180.0f, 0.0f));
    body.CylZ(0.0f, 0.38f, pipe, k.Seg(6, 5), SP::Dark, SP::Dark);
    body.ResetXf();
    if (!k.Lite) {
        Band(body, -0.06f, 0.06f, 0.355f, 12, SP::Light);
    }
}

void ShapeRecipes::NetBag(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    body.Lump(glm::vec3(0.0f), 0.45f, 41, 0.05f, k.Seg(8, 5), k.Lite ? 4 : 6, SP::Brown, SP::DarkBrown, 0.25f, 0.0f);
    body.Net(glm::vec3(0.0f), 0.46f, k.Lite ? 4 : 6, k.Lite ? 0 : 3, k.Lite ? 0.04f : 0.025f, k.Seg(10, 6), SP::Cream);
    // The tie knot at the back.
    body.Sphere({0.0f, 0.0f, -0.52f}, k.Lite ? 0.108f : 0.09f, k.Seg(6, 4), 3, SP::Tan);
    if (k.Lite) {
        return;
    }
    // Two tassels pointing backwards, each turned 35 degrees towards the other side, so that they
    // cross behind the knot.
    for (float side : {-1.0f, 1.0f}) {
        body.Xf({0.05f * side, 0.0f, -0.55f}, Q(0.0f, 35.0f * side + 180.0f, 0.0f));
        body.Cone(0.0f, 0.18f, 0.05f, 5, SP::Tan, false);
    }
    body.ResetXf();
}

void ShapeRecipes::NetShred(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    float cord = k.Lite ? 0.04f : 0.03f;
    // Open arcs without end caps.
    for (int b = 0; b < 2; ++b) {
        float index = static_cast<float>(b);
        body.Xf({0.08f * index, 0.0f, 0.0f}, Q(0.0f, 25.0f * index + 90.0f, 0.0f));
        body.Torus(0.46f, cord, k.Seg(8, 5), 3, SP::Cream, 0.0f, 0, 70.0f);
    }
    body.Xf({0.0f, 0.2f, 0.0f}, Q(90.0f, 0.0f, 0.0f));
    body.Torus(0.4f, cord, k.Seg(8, 5), 3, SP::Tan, 0.0f, 0, 60.0f);
    if (!k.Lite) {
        // A loose strand.
        body.Xf({0.1f, 0.35f, 0.25f}, Q(30.0f, 20.0f, 0.0f));
        body.CylZ(0.0f, 0.22f, 0.03f, 4, SP::Tan, SP::Tan);
    }
    body.ResetXf();
}

void ShapeRecipes::Puffball(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    // A puffball drawn up to a peak, with a vent on the peak.
    body.Lump(glm::vec3(0.0f), 0.48f, 51, 0.04f, k.Seg(9, 6), k.Lite ? 4 : 6, SP::Ochre, SP::Brown, 0.15f, 0.12f);
    const glm::vec3 peak(0.0f, 0.56f, 0.0f);
    body.Xf(peak, Q(-90.0f, 0.0f, 0.0f));
    Disc(body, 0.0f, 0.14f * k.Ex(), k.Seg(8, 5), SP::Dark, false);
    body.Xf(peak, Q(90.0f, 0.0f, 0.0f));
    body.Torus(0.16f * k.Ex(), 0.045f, k.Seg(10, 6), 3, SP::Cream);
    body.ResetXf();
    if (k.Lite) {
        return;
    }
    // Warts alternating above and below the equator, the first above on +X.
    for (int i = 0; i < 8; ++i) {
        float angle = 45.0f * static_cast<float>(i) * Math::Deg2Rad;
        glm::vec3 direction(std::cos(angle), i % 2 == 0 ? 0.2f : -0.25f, std::sin(angle));
        body.Sphere(0.47f * glm::normalize(direction), 0.06f, 5, 3, SP::Brown);
    }
}

}  // namespace tarvik
