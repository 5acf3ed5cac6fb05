// The eight classic shell shapes. Each builds its lite or full body, then the pieces both builds
// share, widening thin parts by the kit's Ex in the lite build.
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_palette.h"
#include "client/world/shapes/shape_recipes.h"
#include "host/math/math.h"

namespace tarvik {
namespace {

/// The bell's throat: a cone from the mouth (base at z `mouth`) pointing back to its apex at z
/// `apex`, seen from the mouth. A cone faces outwards, away from the mouth, and so would leave the
/// open bell see-through; the same surface as a lathe faces the mouth (same vertex and triangle
/// counts).
void Throat(ShapeBuilder& body, float mouth, float apex, float r, int seg) {
    // Runs from the mouth back to the apex, with z falling, the reverse of the bell's own profile.
    // Keep this order: it is what turns the surface towards the mouth.
    const std::array<glm::vec2, 2> profile{{{mouth, r}, {apex, 0.0f}}};
    body.Lathe(profile, seg, SP::Navy);
}

}  // namespace

void ShapeRecipes::AddBasic(RecipeMap& map) {
    map.Add("ogive_fins", &OgiveFins);
    map.Add("screw_drill", &ScrewDrill);
    map.Add("clod", &Clod);
    map.Add("split_canister", &SplitCanister);
    map.Add("split_wedge", &SplitWedge);
    map.Add("ribbed_ball", &RibbedBall);
    map.Add("bell_horn", &BellHorn);
    map.Add("spiked_star", &SpikedStar);
}

void ShapeRecipes::OgiveFins(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    if (k.Lite) {
        static const std::array<glm::vec2, 4> profile{{{-0.95f, 0.0f}, {-0.75f, 0.45f}, {0.40f, 0.48f}, {1.0f, 0.0f}}};
        static const std::array<Color32, 4> colours{SP::Orange, SP::Orange, SP::Orange, SP::Light};
        body.Lathe(profile, k.Seg(6, 6), SP::Orange, colours);
    } else {
        static const std::array<Color32, 7> colours{SP::DarkSteel, SP::Orange, SP::Orange, SP::Orange,
                                                    SP::Orange,    SP::Orange, SP::Light};
        body.Lathe(OgiveProfile, k.Seg(14, 6), SP::Orange, colours);
        Band(body, 0.11f, 0.19f, 0.505f, k.Seg(14, 6), SP::Brass);
    }
    FinRing(body, 4, 45.0f, 0.33f, -0.55f, 0.4f, 0.2f, 0.32f * k.Ex(), 0.05f * k.Ex(), 30.0f, SP::DarkSteel, SP::Dark);
}

void ShapeRecipes::ScrewDrill(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    const glm::vec3 threadStart(0.0f, 0.0f, -0.75f);
    if (k.Lite) {
        body.CylZ(-0.8f, 0.15f, 0.42f, k.Seg(6, 6), SP::Steel, SP::Dark);
        body.Cone(0.15f, 1.15f, 0.44f, k.Seg(6, 6), SP::Brass, false);
        body.Xf(threadStart);
        body.Helix(0.43f, 0.45f, 2.0f, 0.12f, 3, SP::Dark);
        // The placement set by Xf holds for later pieces too, so it must be cleared before
        // anything is added on the centre line.
        body.ResetXf();
        // Nothing below is shared: the lite drill has one thread, with 0.12 in place of 0.06, and
        // no tail piece.
        return;
    }
    body.CylZ(-0.8f, 0.2f, 0.42f, k.Seg(10, 6), SP::Steel, SP::Steel);
    body.Cone(0.2f, 1.1f, 0.42f, k.Seg(10, 6), SP::Brass, false);
    // Two threads half a turn apart. The turns are absolute, each Xf taking the place of the last,
    // so one reset after the loop is enough.
    for (float turn : {0.0f, 180.0f}) {
        body.Xf(threadStart, Q(0.0f, 0.0f, turn));
        body.Helix(0.43f, 0.45f, 2.0f, 0.06f, k.Seg(6, 3), SP::Light);
    }
    body.ResetXf();
    body.CylZ(-0.95f, -0.8f, 0.36f, k.Seg(8, 6), SP::Dark, SP::Dark);
    for (float turn : {0.0f, 120.0f, 240.0f}) {
        body.Xf(glm::vec3(0.0f), Q(0.0f, 0.0f, turn));
        body.Box({0.0f, 0.36f, -0.88f}, {0.12f, 0.05f, 0.1f}, SP::DarkSteel);
    }
    body.ResetXf();
}

void ShapeRecipes::Clod(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    constexpr float Round = -std::numeric_limits<float>::infinity();
    if (k.Lite) {
        body.Lump(glm::vec3(0.0f), 0.5f, 3, 0.22f, k.Seg(10, 6), 4, SP::Brown, SP::DarkBrown, 0.25f, 0.0f, std::nullopt,
                  Round);
    } else {
        body.Lump(glm::vec3(0.0f), 0.5f, 3, 0.18f, k.Seg(10, 6), 7, SP::Brown, SP::DarkBrown, 0.25f, 0.0f, std::nullopt,
                  Round);
        struct Pebble {
            glm::vec3 At;
            int Seed;
            Color32 Colour;
        };
        // The centres lie 0.45, 0.47 and 0.49 from the origin, just under the lump's 0.5, so each
        // pebble is partly sunk in the surface. Different seeds keep them from looking alike.
        static const std::array<Pebble, 3> pebbles{{
            {.At = {0.42f, -0.12f, 0.1f}, .Seed = 5, .Colour = SP::DarkBrown},
            {.At = {-0.35f, -0.2f, -0.25f}, .Seed = 7, .Colour = SP::Tan},
            {.At = {0.05f, -0.3f, 0.38f}, .Seed = 9, .Colour = SP::Light},
        }};
        for (const Pebble& pebble : pebbles) {
            body.Lump(pebble.At, 0.15f, pebble.Seed, 0.04f, 6, 4, pebble.Colour, pebble.Colour, 0.0f, 0.0f,
                      std::nullopt, Round);
        }
    }
    int sprouts = k.Lite ? 1 : 3;
    for (int i = 0; i < sprouts; ++i) {
        float index = static_cast<float>(i);
        // Turn and lean go 0 and -15, 120 and 15, 240 and 45 degrees, so the sprouts spread
        // unevenly; the lite build has only the first.
        body.Xf({0.0f, 0.42f, 0.06f}, Q(0.0f, 120.0f * index, 30.0f * index - 15.0f));
        body.Fin(0.18f, 0.08f, 0.3f * k.Ex(), 0.04f * k.Ex(), 20.0f, SP::Green, SP::Light);
    }
    body.ResetXf();
}

void ShapeRecipes::SplitCanister(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    if (k.Lite) {
        // Pairs are z and radius. The first two share z -0.75, which closes the back with a flat
        // disc; the last has radius 0 and ends in a point.
        static const std::array<glm::vec2, 4> profile{{{-0.75f, 0.0f}, {-0.75f, 0.47f}, {0.45f, 0.47f}, {0.78f, 0.0f}}};
        static const std::array<Color32, 4> colours{SP::Yellow, SP::Yellow, SP::Yellow, SP::Light};
        body.Lathe(profile, k.Seg(6, 6), SP::Yellow, colours);
    } else {
        static const std::array<glm::vec2, 6> profile{
            {{-0.75f, 0.0f}, {-0.75f, 0.45f}, {0.35f, 0.45f}, {0.60f, 0.36f}, {0.75f, 0.15f}, {0.78f, 0.0f}}};
        static const std::array<Color32, 6> colours{SP::Dark, SP::Yellow, SP::Yellow, SP::Yellow, SP::Light, SP::Light};
        body.Lathe(profile, k.Seg(12, 6), SP::Yellow, colours);
        // The bands' radius of 0.46 lies just outside the 0.45 wall; at the same radius the two
        // surfaces would flicker.
        Band(body, -0.5f, -0.4f, 0.46f, k.Seg(12, 6), SP::Red);
        Band(body, 0.05f, 0.15f, 0.46f, k.Seg(12, 6), SP::Red);
    }
    static const std::array<float, 3> turns{90.0f, 210.0f, 330.0f};
    // The lite build leaves out the seam at 330 degrees, while the nose pieces in the next loop
    // are placed at all three turns.
    int seams = k.Lite ? 2 : 3;
    for (int i = 0; i < seams; ++i) {
        body.Xf(glm::vec3(0.0f), Q(0.0f, 0.0f, turns[i]));
        body.Box({0.0f, 0.45f, -0.15f}, {0.05f * k.Ex(), 0.04f, 1.15f}, SP::Dark);
    }
    for (float turn : turns) {
        body.Xf(glm::vec3(0.0f), Q(0.0f, 0.0f, turn));
        body.Box({0.0f, 0.12f, 0.7f}, {0.06f * k.Ex(), 0.24f, 0.2f}, SP::Dark);
    }
    body.ResetXf();
}

void ShapeRecipes::SplitWedge(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    // A 120 degree slice of a disc of radius 0.5 about the apex, seen from behind.
    const glm::vec2 apex(0.0f, -0.25f);
    std::array<glm::vec2, 6> slice{};
    slice[0] = apex;
    // Both counts cover 30 to 150 degrees: three points 60 apart or five points 30 apart. With the
    // apex, the full slice fills all six entries.
    int arcPoints = k.Lite ? 3 : 5;
    float arcStep = k.Lite ? 60.0f : 30.0f;
    for (int i = 0; i < arcPoints; ++i) {
        float angle = (30.0f + arcStep * static_cast<float>(i)) * Math::Deg2Rad;
        // The first point is (0.433, -0.25 + 0.25) = (0.433, 0) and the one at 90 degrees is (0,
        // 0.25), so the slice is centred on the axis in height.
        slice[static_cast<std::size_t>(i) + 1] = apex + 0.5f * glm::vec2(std::cos(angle), std::sin(angle));
    }
    // The span passes only the points that were set: four in the lite build, whose last two
    // entries are still zero and would spoil the outline.
    Prism(body, std::span<const glm::vec2>(slice.data(), static_cast<std::size_t>(arcPoints) + 1), -0.6f, 0.45f, 0.6f,
          SP::Yellow, SP::Light, SP::Dark);
    body.Xf({0.0f, -0.25f, -0.2f}, Q(0.0f, 0.0f, 180.0f));
    body.Fin(0.35f, 0.15f, 0.25f * k.Ex(), 0.05f * k.Ex(), 30.0f, SP::Dark, SP::Dark);
    body.ResetXf();
}

void ShapeRecipes::RibbedBall(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    body.Sphere(glm::vec3(0.0f), 0.5f, k.Seg(8, 6), k.Lite ? 3 : 6, SP::Rust);
    static const std::array<float, 5> fullRibs{-0.32f, -0.16f, 0.0f, 0.16f, 0.32f};
    static const std::array<float, 3> liteRibs{-0.25f, 0.0f, 0.25f};
    std::span<const float> ribs = k.Lite ? std::span<const float>(liteRibs) : std::span<const float>(fullRibs);
    float tube = k.Lite ? 0.084f : 0.05f;
    int tubeSides = k.Lite ? 2 : 3;
    // The ring radius follows the sphere: at z 0.32 it is sqrt(0.25 - 0.1024) + 0.005 = 0.389.
    // Keep every z within -0.5 to 0.5, or the root has no real value.
    for (float z : ribs) {
        body.Xf({0.0f, 0.0f, z});
        // Each rib rests on the ball where it crosses it.
        body.Torus(std::sqrt(0.25f - z * z) + 0.005f, tube, k.Seg(10, 6), tubeSides, SP::Dark);
    }
    body.ResetXf();
    if (!k.Lite) {
        // The flag differs because the front disc must face forwards and the rear one backwards.
        Disc(body, 0.5f, 0.12f, 8, SP::Light, false);
        Disc(body, -0.5f, 0.12f, 8, SP::Light, true);
    }
}

void ShapeRecipes::BellHorn(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    if (k.Lite) {
        static const std::array<glm::vec2, 3> profile{{{-0.9f, 0.0f}, {-0.9f, 0.2f}, {0.85f, 0.6f}}};
        body.Lathe(profile, k.Seg(8, 8), SP::PaleBlue);
        Throat(body, 0.85f, 0.35f, 0.58f, k.Seg(8, 8));
        body.Xf({0.0f, 0.0f, 0.84f});
        body.Torus(0.6f, 0.06f, k.Seg(8, 8), 3, SP::Light);
        body.ResetXf();
        return;
    }
    // A narrow tail flaring into a bell with a turned-in lip, open at the mouth.
    static const std::array<glm::vec2, 6> profile{
        {{-0.9f, 0.0f}, {-0.9f, 0.18f}, {-0.2f, 0.22f}, {0.4f, 0.35f}, {0.8f, 0.55f}, {0.85f, 0.5f}}};
    static const std::array<Color32, 6> colours{SP::Light, SP::Light, SP::PaleBlue, SP::PaleBlue, SP::Light, SP::Light};
    body.Lathe(profile, k.Seg(12, 8), SP::Light, colours);
    // Begins at the radius where the lip ends, 0.5, so that no gap shows between bell and throat.
    Throat(body, 0.84f, 0.4f, 0.5f, k.Seg(12, 8));
    body.Xf({0.0f, 0.0f, 0.72f});
    // Here the throat has radius 0.5 * 0.32 / 0.44 = 0.36, so a ring of 0.3 stands clear inside it
    // instead of being buried.
    body.Torus(0.3f, 0.03f, k.Seg(10, 6), 3, SP::Light);
    body.ResetXf();
    // The fins need no Ex, as the lite build has already returned.
    FinRing(body, 3, 0.0f, 0.19f, -0.55f, 0.35f, 0.15f, 0.25f, 0.05f, 35.0f, SP::Navy, SP::Dark);
}

void ShapeRecipes::SpikedStar(ShapeKit& k) {
    k.Glow().Sphere(glm::vec3(0.0f), 0.35f, k.Seg(8, 6), k.Lite ? 4 : 6, SP::Gold);
    ShapeBuilder& body = k.Body();
    // One spike along each of +Z, -Z, +Y, -Y, +X, -X.
    static const std::array<glm::vec3, 6> turns{{
        {0.0f, 0.0f, 0.0f},
        {0.0f, 180.0f, 0.0f},
        {-90.0f, 0.0f, 0.0f},
        {90.0f, 0.0f, 0.0f},
        {0.0f, 90.0f, 0.0f},
        {0.0f, -90.0f, 0.0f},
    }};
    for (glm::vec3 turn : turns) {
        body.Xf(glm::vec3(0.0f), Q(turn.x, turn.y, turn.z));
        // With Ex at 1 a spike runs from 0.3 to 0.6. Its base rim is sqrt(0.09 + 0.0144) = 0.32
        // from the centre, inside the 0.35 core, so the join is hidden.
        body.Cone(0.3f, 0.3f + 0.3f * k.Ex(), 0.12f * k.Ex(), k.Seg(5, 4), SP::Dark, false);
    }
    body.ResetXf();
    if (!k.Lite) {
        // Tips the ring flat, around the Y axis. Radius 0.37 less the tube's 0.025 is 0.345, so it
        // just bites into the 0.35 core.
        body.Xf(glm::vec3(0.0f), Q(90.0f, 0.0f, 0.0f));
        body.Torus(0.37f, 0.025f, k.Seg(14, 8), 3, SP::Light);
        body.ResetXf();
    }
}

}  // namespace tarvik
