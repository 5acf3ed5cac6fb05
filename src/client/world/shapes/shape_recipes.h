#pragma once

#include <array>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "host/render/shading/color.h"

namespace tarvik {

class ShapeBuilder;
class ShapeKit;

/// A recipe writes one shell shape into a kit whose Lite and Detail are set and whose layers are
/// empty; it leaves every layer at the identity transform.
using ShapeRecipe = void (*)(ShapeKit& kit);

/// Shape ids and their recipes, kept in the order they were added.
class RecipeMap {
public:
    /// Adds a recipe under an id; an id already present keeps its first recipe.
    void Add(std::string id, ShapeRecipe recipe);
    /// The recipe of an id, or none.
    [[nodiscard]] ShapeRecipe Find(std::string_view id) const;
    [[nodiscard]] const std::vector<std::string>& Ids() const { return _ids; }

private:
    std::map<std::string, ShapeRecipe, std::less<>> _recipes;
    std::vector<std::string> _ids;
};

/// Turns a shape id into geometry, and holds the building blocks that recipes of several families
/// share.
///
/// A shape id is a base recipe id followed by add-on marks, each led by '+': "clod+hazard+hoop".
/// The marks are "hazard" (a striped band on the Body), "hoop" (a gold hoop on the Glow layer
/// round the X axis) and "glowring" (a cyan ring on the Glow layer round the body); any other mark
/// adds nothing.
///
/// Each of the seven recipe families registers its ids from its own source file through its Add
/// function below, which Ensure calls in a fixed order: basic, tactical, heavy, special, disaster,
/// mobility, vision. A family's recipes and helpers are defined in that family's file
/// (basic_recipes.cpp, tactical_recipes.cpp, heavy_recipes.cpp, special_recipes.cpp,
/// disaster_recipes.cpp, mobility_recipes.cpp, vision_recipes.cpp); helpers that no other family
/// uses may stay file-local there.
class ShapeRecipes {
public:
    ShapeRecipes() = delete;

    /// Profiles as (z, radius) points for ShapeBuilder::Lathe; each starts and ends on the axis.
    /// The standard shell: flat base at z -0.95, widest radius 0.5 at z 0.15, nose at z 1.
    static inline const std::array<glm::vec2, 7> OgiveProfile{{
        {-0.95f, 0.0f},
        {-0.95f, 0.30f},
        {-0.75f, 0.45f},
        {0.15f, 0.50f},
        {0.55f, 0.42f},
        {0.85f, 0.22f},
        {1.00f, 0.0f},
    }};
    static inline const std::array<glm::vec2, 7> EggProfile{{
        {-0.75f, 0.0f},
        {-0.70f, 0.30f},
        {-0.45f, 0.50f},
        {-0.05f, 0.55f},
        {0.35f, 0.48f},
        {0.65f, 0.28f},
        {0.75f, 0.0f},
    }};
    static inline const std::array<glm::vec2, 7> FlaskProfile{{
        {-0.60f, 0.0f},
        {-0.55f, 0.30f},
        {-0.20f, 0.50f},
        {0.15f, 0.40f},
        {0.30f, 0.15f},
        {0.65f, 0.15f},
        {0.65f, 0.0f},
    }};

    // ---- Registry ----

    /// Registers every family once; later calls do nothing.
    static void Ensure();
    /// The 48 registered ids in registration order.
    [[nodiscard]] static const std::vector<std::string>& ShapeIds();
    /// Runs the base recipe (an unknown base builds "ogive_fins"), then each mark in order, then
    /// resets the transform of all four layers. The kit is not reset here. True when the base id is
    /// registered.
    static bool Build(std::string_view shapeId, ShapeKit& k);
    /// Adds one add-on mark; unknown marks (names are case-sensitive) add nothing.
    static void Mark(std::string_view mark, ShapeKit& k);

    /// Each family's registration, defined in its own file.
    static void AddBasic(RecipeMap& map);
    static void AddTactical(RecipeMap& map);
    static void AddHeavy(RecipeMap& map);
    static void AddSpecial(RecipeMap& map);
    static void AddDisaster(RecipeMap& map);
    static void AddMobility(RecipeMap& map);
    static void AddVision(RecipeMap& map);

    // ---- Shared building blocks ----

    /// Rotation from Euler angles in degrees: Ry(y) Rx(x) Rz(z).
    [[nodiscard]] static glm::quat Q(float x, float y, float z);
    /// (r cos a, r sin a, z), a in radians about Z from +X.
    [[nodiscard]] static glm::vec3 Rim(float a, float r, float z);
    /// Open cylinder band from z0 to z1 at radius r with radial normals; laid just outside a body
    /// it reads as a painted ring.
    static void Band(ShapeBuilder& b, float z0, float z1, float r, int seg, Color32 c);
    /// Almost flat disc at z facing +Z (or -Z when `back`), its centre raised 0.002 that way.
    static void Disc(ShapeBuilder& b, float z, float r, int seg, Color32 c, bool back);
    /// `count` fins evenly round Z from startDeg (0: the first points up), standing out from radius r
    /// with their root leading edge at zLead. Ends at the identity transform.
    static void FinRing(ShapeBuilder& b, int count, float startDeg, float r, float zLead, float root, float tip,
                        float span, float thick, float sweep, Color32 c, Color32 tipCol);
    /// Extrudes an (x, y) polygon from z0 (back) to z1 (front), the front scaled by `taper` about the
    /// origin.
    static void Prism(ShapeBuilder& b, std::span<const glm::vec2> poly, float z0, float z1, float taper, Color32 side,
                      Color32 front, Color32 back);
    /// Open cylinder wall; `outward` +1 turns the normals out, -1 towards the axis.
    static void Wall(ShapeBuilder& b, float z0, float z1, float r, int seg, Color32 c, float outward);
    /// Band of slanted Dark and Hazard stripes round Z, centred at zc; the stripe count is the even
    /// number at or below `seg`, and 6 when that is below 5.
    static void HazardBand(ShapeBuilder& b, float zc, float r, float width, int seg);
    /// Tube section with outer and inner walls and both end rings; the bore stays open.
    static void Pipe(ShapeBuilder& b, float z0, float z1, float rIn, float rOut, int seg, Color32 outer, Color32 inner,
                     Color32 ends);
    /// Flat ring at z between rIn and rOut facing +Z, or -Z when `back`.
    static void Annulus(ShapeBuilder& b, float z, float rIn, float rOut, int seg, Color32 c, bool back);
    /// Strip over a lathe body of the same profile, from point `from` to `to`, centred on `deg` with
    /// half width halfDeg (degrees), floating `lift` above the surface. Nothing when from >= to.
    static void ProfileStrip(ShapeBuilder& b, std::span<const glm::vec2> profile, int from, int to, float deg,
                             float halfDeg, float lift, Color32 c);

    // ---- Basic family ----
    static void OgiveFins(ShapeKit& k);
    static void ScrewDrill(ShapeKit& k);
    static void Clod(ShapeKit& k);
    static void SplitCanister(ShapeKit& k);
    static void SplitWedge(ShapeKit& k);
    static void RibbedBall(ShapeKit& k);
    static void BellHorn(ShapeKit& k);
    static void SpikedStar(ShapeKit& k);

    // ---- Tactical family ----
    static void SawDisc(ShapeKit& k);
    static void Pinwheel(ShapeKit& k);
    static void HexMushroom(ShapeKit& k);
    static void SkipLens(ShapeKit& k);
    static void LightSpear(ShapeKit& k);
    static void SwallowDart(ShapeKit& k);
    static void MolePaddles(ShapeKit& k);
    static void BrickWall(ShapeKit& k);

    // ---- Heavy family ----
    static void ArmoredDrill(ShapeKit& k);
    static void VoidPipe(ShapeKit& k);
    static void SlitEgg(ShapeKit& k);
    static void StrataStack(ShapeKit& k);
    static void RackPod(ShapeKit& k);
    static void HotRock(ShapeKit& k);

    // ---- Special family ----
    static void KeelWedge(ShapeKit& k);
    static void CoilDumbbell(ShapeKit& k);
    static void Flask(ShapeKit& k);
    static void StickBundle(ShapeKit& k);
    static void Droplet(ShapeKit& k);
    static void FireDrop(ShapeKit& k);
    static void HexShield(ShapeKit& k);

    // ---- Disaster family ----
    static void SpikedCore(ShapeKit& k);
    static void CrackleCrystal(ShapeKit& k);
    static void VaneFunnel(ShapeKit& k);
    static void RainCloud(ShapeKit& k);
    static void CrownedOrb(ShapeKit& k);
    static void VentedCan(ShapeKit& k);
    /// Gold hoops on part layer 0, spinning about Y: `count` hoops (one in a lite build) turned by
    /// 180 / count degrees from each other.
    static void SealHoops(ShapeKit& k, int count, float bigR);

    // ---- Mobility family ----
    static void RingCapsule(ShapeKit& k);
    static void PistonCapsule(ShapeKit& k);
    static void TwinCapsule(ShapeKit& k);
    static void MagnetCapsule(ShapeKit& k);
    static void PedestalCapsule(ShapeKit& k);
    static void PetalCapsule(ShapeKit& k);
    static void ScopeCapsule(ShapeKit& k);
    /// Lathed capsule with coloured ends (and two dark collars in the full build), in b's transform.
    static void Capsule(ShapeBuilder& b, ShapeKit& k, Color32 accent, float lenScale, float rScale);
    /// Thin cyan ring round the flight axis at z; resets b's transform.
    static void GlowRing(ShapeBuilder& b, ShapeKit& k, float z, float bigR, float r);
    /// The capsule's (z, radius) profile, lengths scaled by lenScale and radii by rScale.
    [[nodiscard]] static std::array<glm::vec2, 6> CapsuleProfile(float lenScale, float rScale);
    [[nodiscard]] static std::array<glm::vec2, 4> CapsuleLiteProfile(float lenScale, float rScale);

    // ---- Vision family ----
    static void LensCan(ShapeKit& k);
    static void AntennaCan(ShapeKit& k);
    static void ChimneyCan(ShapeKit& k);
    static void NetBag(ShapeKit& k);
    static void NetShred(ShapeKit& k);
    static void Puffball(ShapeKit& k);

private:
    [[nodiscard]] static const RecipeMap& Map();
};

}  // namespace tarvik
