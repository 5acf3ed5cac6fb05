// The mobility shells (warp, hurl, swap, tether, lift): a lathed capsule with coloured ends and thin
// cyan glow rings, each with one device of its own.
#include <array>

#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_palette.h"
#include "client/world/shapes/shape_recipes.h"

namespace tarvik {

// Each recipe is handed over as a function pointer and takes nothing but the kit, so all
// differences between the full and lite builds have to be decided inside the recipe through k.
void ShapeRecipes::AddMobility(RecipeMap& map) {
    map.Add("ring_capsule", &RingCapsule);
    map.Add("piston_capsule", &PistonCapsule);
    map.Add("twin_capsule", &TwinCapsule);
    map.Add("magnet_capsule", &MagnetCapsule);
    map.Add("pedestal_capsule", &PedestalCapsule);
    map.Add("petal_capsule", &PetalCapsule);
    map.Add("scope_capsule", &ScopeCapsule);
}

// Each point is (z, radius), ready to be lathed about Z. The radius is 0 at both ends, which
// closes the hull, and the straight barrel lies between points 2 and 3. lenScale stretches z only
// and rScale the radius only: 0.625 and 0.6 give a capsule 1.0 long with a barrel radius of 0.252.
std::array<glm::vec2, 6> ShapeRecipes::CapsuleProfile(float lenScale, float rScale) {
    return {{
        {-0.8f * lenScale, 0.0f},
        {-0.7f * lenScale, 0.3f * rScale},
        {-0.45f * lenScale, 0.42f * rScale},
        {0.45f * lenScale, 0.42f * rScale},
        {0.7f * lenScale, 0.3f * rScale},
        {0.8f * lenScale, 0.0f},
    }};
}

// Keeps the full profile's length and widest radius but spends one shoulder point per end instead
// of two, so parts placed against the full barrel still fit. The colour arrays used with it need
// four entries, not six.
std::array<glm::vec2, 4> ShapeRecipes::CapsuleLiteProfile(float lenScale, float rScale) {
    return {{
        {-0.8f * lenScale, 0.0f},
        {-0.5f * lenScale, 0.42f * rScale},
        {0.5f * lenScale, 0.42f * rScale},
        {0.8f * lenScale, 0.0f},
    }};
}

// Leaves b's transform alone, so a caller's own placement applies to hull and collars alike. The
// colours pair with the profile points by index: the lite hull has the accent at its two tips
// only, the full one at the tips and the outer shoulder points.
void ShapeRecipes::Capsule(ShapeBuilder& b, ShapeKit& k, Color32 accent, float lenScale, float rScale) {
    if (k.Lite) {
        const std::array<Color32, 4> colours{accent, SP::Light, SP::Light, accent};
        b.Lathe(CapsuleLiteProfile(lenScale, rScale), k.Seg(6, 6), SP::Light, colours);
        return;
    }
    const std::array<Color32, 6> colours{accent, accent, SP::Light, SP::Light, accent, accent};
    b.Lathe(CapsuleProfile(lenScale, rScale), k.Seg(12, 6), SP::Light, colours);
    // Two thin dark collars over the shoulders.
    Band(b, -0.47f * lenScale, -0.43f * lenScale, 0.425f * rScale, k.Seg(12, 6), SP::Dark);
    // Radius 0.425 stands 0.005 proud of the 0.42 barrel, and each collar straddles the shoulder
    // at 0.45. These numbers repeat CapsuleProfile's, so a change there must be carried over here.
    Band(b, 0.43f * lenScale, 0.47f * lenScale, 0.425f * rScale, k.Seg(12, 6), SP::Dark);
}

// Sets its own transform and then clears it, so any transform the caller had on b is gone
// afterwards.
void ShapeRecipes::GlowRing(ShapeBuilder& b, ShapeKit& k, float z, float bigR, float r) {
    b.Xf({0.0f, 0.0f, z});
    b.Torus(bigR, r * k.Ex(), k.Seg(14, 8), 3, SP::Cyan);
    b.ResetXf();
}

void ShapeRecipes::RingCapsule(ShapeKit& k) {
    Capsule(k.Body(), k, SP::Purple, 1.0f, 1.0f);
    // The ring slides 0.25 either way along the axis once a second.
    ShapeBuilder& ring = k.Part(0, PartMotion::SlideZ, 1.0f, 0.25f, true);
    // The tube's inner edge is 0.47 - 0.05 = 0.42, the barrel's radius. At either end of the slide
    // the ring is centred at 0.25, still on the straight barrel that ends at 0.45.
    GlowRing(ring, k, 0.0f, 0.47f, 0.05f);
}

void ShapeRecipes::PistonCapsule(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    // A capsule cut flat at z 0.4, the piston plate on the cut face.
    static const std::array<glm::vec2, 5> profile{
        {{-0.8f, 0.0f}, {-0.7f, 0.3f}, {-0.45f, 0.42f}, {0.4f, 0.42f}, {0.4f, 0.0f}}};
    // The last two profile points share z 0.4, so the radius drops from 0.42 to 0 in one plane and
    // forms the flat face. The five colours follow the five points, in the lite build too.
    static const std::array<Color32, 5> colours{SP::Mint, SP::Mint, SP::Light, SP::Light, SP::Light};
    body.Lathe(profile, k.Seg(12, 6), SP::Light, colours);
    body.CylZ(0.4f, 0.48f, k.Lite ? 0.55f : 0.5f, k.Seg(14, 8), SP::Dark, SP::Dark);
    if (k.Lite) {
        return;
    }
    // Both rings sit half sunk in the tapering tail. At z -0.5 the hull's radius is about 0.396
    // and the ring covers 0.345 to 0.415; at z -0.65 the hull has narrowed to 0.324, hence the
    // smaller ring.
    GlowRing(k.Glow(), k, -0.5f, 0.38f, 0.035f);
    GlowRing(k.Glow(), k, -0.65f, 0.3f, 0.035f);
}

// Body and glow are moved together for each twin, and both transforms are cleared only after the
// loop.
void ShapeRecipes::TwinCapsule(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    ShapeBuilder& glow = k.Glow();
    struct Twin {
        float X;
        Color32 Accent;
        float RingTube;
    };
    // The left twin wears a thick ring, the right a thin one.
    static const std::array<Twin, 2> twins{{
        {.X = -0.32f, .Accent = SP::DeepPurple, .RingTube = 0.065f},
        {.X = 0.32f, .Accent = SP::Orange, .RingTube = 0.025f},
    }};
    // Barrel radius 0.252 at x +-0.32 leaves a gap of 0.136 between the twins, which the bar at
    // the end bridges.
    const auto fullProfile = CapsuleProfile(0.625f, 0.6f);
    const auto liteProfile = CapsuleLiteProfile(0.625f, 0.6f);
    for (std::size_t i = 0; i < twins.size(); ++i) {
        const Twin& twin = twins[i];
        const glm::vec3 at(twin.X, 0.0f, 0.0f);
        body.Xf(at);
        if (k.Lite) {
            const std::array<Color32, 4> colours{twin.Accent, twin.Accent, SP::Light, twin.Accent};
            body.Lathe(liteProfile, k.Seg(10, 6), SP::Light, colours);
            if (i + 1 == twins.size()) {
                break;  // the lite right twin goes without its ring
            }
        } else {
            const std::array<Color32, 6> colours{twin.Accent, twin.Accent, SP::Light,
                                                 SP::Light,   twin.Accent, twin.Accent};
            body.Lathe(fullProfile, k.Seg(10, 6), SP::Light, colours);
        }
        glow.Xf(at);
        // The rings reach 0.335 and 0.295 from their centres, 0.63 together against a spacing of
        // 0.64, so they just miss each other. Thicker tubes or closer twins would make them cross.
        glow.Torus(0.27f, twin.RingTube, k.Seg(10, 6), 3, SP::Cyan);
    }
    // The lite build's break arrives here with the right twin's transform still set on the body.
    // It must be cleared before the bar is added, or the bar would be centred on that twin instead
    // of between the two.
    body.ResetXf();
    glow.ResetXf();
    body.Box(glm::vec3(0.0f), {0.4f, 0.06f, 0.1f}, SP::Dark);
}

void ShapeRecipes::MagnetCapsule(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    Capsule(body, k, SP::Purple, 1.0f, 1.0f);
    float radius = k.Lite ? 0.12f : 0.1f;
    // A horseshoe: its bend at (0, 0, 0.4) inside the nose, its open ends at (+-0.35, 0, 0.75).
    body.Xf({0.0f, 0.0f, 0.75f}, Q(-90.0f, 0.0f, 0.0f));
    // Only half the circle is drawn. The turn lays its bend towards -Z, so the bend lands at 0.75
    // - 0.35 = 0.4 and the hull hides the join.
    body.Torus(0.35f, radius, k.Seg(8, 5), k.Lite ? 3 : 4, SP::Dark, 0.0f, 0, 180.0f);
    // Pole tips, starting just behind the horseshoe's ends.
    for (float x : {-0.35f, 0.35f}) {
        body.Xf({x, 0.0f, 0.0f});
        // The tips share the horseshoe's radius and overlap its ends by 0.01, so no gap shows at
        // the joint.
        body.CylZ(0.74f, 0.95f, radius, k.Seg(6, 4), SP::Light, SP::Light);
    }
    body.ResetXf();
    if (!k.Lite) {
        GlowRing(k.Glow(), k, -0.55f, 0.38f, 0.04f);
    }
}

void ShapeRecipes::PedestalCapsule(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    // An upright capsule squashed along its own axis to 1.12 tall, from y -0.46 to 0.66.
    body.Xf({0.0f, 0.1f, 0.0f}, Q(-90.0f, 0.0f, 0.0f), {1.0f, 1.0f, 0.7f});
    if (k.Lite) {
        body.Lathe(CapsuleLiteProfile(1.0f, 1.0f), k.Seg(12, 6), SP::Light);
    } else {
        body.Lathe(CapsuleProfile(1.0f, 1.0f), k.Seg(12, 6), SP::Light);
    }
    // The squash must go as well as the turn, since the pedestal is given directly in upright
    // coordinates.
    body.ResetXf();
    body.HexPrism({0.0f, -0.62f, 0.0f}, k.Lite ? 0.54f : 0.45f, 0.15f, SP::Rock, SP::Dark);
    ShapeBuilder& glow = k.Glow();
    glow.Xf({0.0f, -0.15f, 0.0f}, Q(90.0f, 0.0f, 0.0f));
    glow.Torus(0.45f, 0.045f * k.Ex(), k.Seg(14, 8), 3, SP::Cyan);
    if (!k.Lite) {
        glow.Xf({0.0f, 0.25f, 0.0f}, Q(90.0f, 0.0f, 0.0f));
        glow.Torus(0.33f, 0.04f, 12, 3, SP::Cyan);
    }
    glow.ResetXf();
}

void ShapeRecipes::PetalCapsule(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    Capsule(body, k, SP::Mint, 1.0f, 1.0f);
    // Six radial fins round the middle.
    for (int i = 0; i < 6; ++i) {
        body.Xf(glm::vec3(0.0f), Q(0.0f, 0.0f, 60.0f * static_cast<float>(i)));
        // The box spans 0.4 to 0.6 from the axis before Ex, so its foot is sunk 0.02 into the 0.42
        // barrel. Its front edge is at z 0.075, clear of the glow ring at 0.3.
        body.Box({0.0f, 0.5f, -0.1f}, {0.04f, 0.2f * k.Ex(), 0.35f}, SP::Dark);
    }
    body.ResetXf();
    GlowRing(k.Glow(), k, 0.3f, 0.45f, 0.04f);
}

void ShapeRecipes::ScopeCapsule(ShapeKit& k) {
    ShapeBuilder& body = k.Body();
    Capsule(body, k, SP::Purple, 1.0f, 1.0f);
    // A cross-hair at the nose tip.
    body.Box({0.0f, 0.0f, 0.8f}, {0.5f, 0.04f, 0.04f}, SP::Dark);
    body.Box({0.0f, 0.0f, 0.8f}, {0.04f, 0.5f, 0.04f}, SP::Dark);
    // The inner edge, 0.46 - 0.035 = 0.425, sits just off the barrel.
    GlowRing(k.Glow(), k, 0.25f, 0.46f, 0.035f);
    GlowRing(k.Glow(), k, -0.25f, 0.46f, 0.035f);
}

}  // namespace tarvik
