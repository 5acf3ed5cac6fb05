/*
 * Builds the meshes of trees, bushes, boulders and rods in code, each on its first request, and
 * hands out the same one from then on. Irregular shapes and shades come from Hash instead of a
 * random generator, so every run yields the same props. The accessors at the end go through Keep,
 * which calls the matching builder when its slot is empty; the falling crown is itself put
 * together from the kept canopy. The slots have no lock, so first requests belong on one thread.
 */
#include "client/world/env/prop_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "client/world/scene/tarvik_materials.h"
#include "client/world/terrain/mesh_factory.h"
#include "core/math/rounding.h"
#include "host/math/math.h"
#include "host/render/gpu/mesh.h"

namespace tarvik::PropMeshes {

namespace {

constexpr float TwoPi = 2.0f * Math::Pi;
constexpr int CrownSides = 7;
constexpr int CrownRings = 4;
// Indexed from the lowest ring to the highest, in step with RingHeight.
constexpr std::array<float, CrownRings> RingRadius{0.48f, 0.92f, 0.88f, 0.48f};
constexpr std::array<float, CrownRings> RingHeight{-0.38f, -0.1f, 0.38f, 0.84f};
constexpr glm::vec3 CrownBottom{0.0f, -0.4f, 0.0f};
// A little off the axis, so the top facets lean unevenly.
constexpr glm::vec3 CrownTop{0.05f, 1.08f, -0.03f};
// Facets face away from this point, a little above the crown's base.
constexpr glm::vec3 CrownHeart{0.0f, 0.18f, 0.0f};
// Feeds both the shape and the shades of the crown; another value gives another tree.
constexpr int CrownSeed = 11;

constexpr Color32 TrunkSide{112, 72, 43, 255};
constexpr Color32 TrunkCap{165, 122, 76, 255};
constexpr Color32 LimbColor{117, 78, 46, 255};

// Corner j of ring i. It depends on its arguments alone, so facets that share a corner get exactly
// the same point and the crown stays closed. Odd rings are turned by 0.16 of a side, about 8
// degrees; the radius varies by a tenth and the height by 0.04 either way.
glm::vec3 CrownPoint(int i, int j) {
    float theta = (static_cast<float>(j) + 0.16f * static_cast<float>(i % 2)) * TwoPi / static_cast<float>(CrownSides);
    float f = 0.9f + 0.2f * Hash(j, i, 0, CrownSeed);
    float radius = RingRadius[static_cast<size_t>(i)];
    return {f * radius * std::sin(theta),
            RingHeight[static_cast<size_t>(i)] + (Hash(j, i, 1, CrownSeed) - 0.5f) * 0.08f,
            f * radius * std::cos(theta)};
}

// Truncates toward zero.
std::uint8_t Channel(float v) {
    // The clamp is needed because casting a float outside the byte's range is undefined.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Works in float so that high may be below low. From 48 to 96 at t 0.5 gives 72.
std::uint8_t Blend(std::uint8_t low, std::uint8_t high, float t) {
    return Channel(static_cast<float>(low) + t * (static_cast<float>(high) - static_cast<float>(low)));
}

// Built on first use and kept for the run: the meshes outlive every battle, and their GL buffers go with the
// renderer's context, never from a static destructor.
const std::shared_ptr<Mesh>& Keep(std::shared_ptr<Mesh>*& slot, std::shared_ptr<Mesh> (*make)()) {
    if (slot == nullptr) {
        // The slot is filled only after make has returned, so if it throws, the next call tries
        // again.
        slot = new std::shared_ptr<Mesh>(make());
    }
    return *slot;
}

}  // namespace

// Mixes the coordinates in unsigned arithmetic, where overflow wraps and negative inputs are
// allowed. The last line folds the upper 16 bits into the lower, giving 0 to 65535 and so a result
// from 0 to 1, both included. Changing a constant reshapes every prop that uses it.
float Hash(int x, int y, int z, int seed) {
    std::uint32_t a = (static_cast<std::uint32_t>(z) * 83492791u) ^ (static_cast<std::uint32_t>(seed) * 2654435761u) ^
                      (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
    a = a ^ (a >> 13);
    a = a * 1274126177u;
    return static_cast<float>((a >> 16) ^ (a & 65535u)) / 65535.0f;
}

void CrownFacet(MeshFactory& f, glm::vec3 a, glm::vec3 b, glm::vec3 c, int side, int band) {
    glm::vec3 n = Math::Normalized(glm::cross(b - a, c - a));
    float m = (a.y + b.y + c.y) / 3.0f;
    // Higher facets are brighter. A mean height of -0.4 gives 0.19 and the colour 51, 128, 88;
    // from about 0.85 up it stays at 1, which is 157, 210, 77.
    float e = Math::Clamp01(0.65f * m + 0.45f);
    Color32 base{Channel(130.0f * e + 27.0f), Channel(101.0f * e + 109.0f), Channel(91.0f - 14.0f * e), 255};
    float k = 0.9f + 0.18f * Hash(side, band, 2, CrownSeed);
    Color32 colour = TarvikMaterials::Scale(base, k);
    glm::vec3 centroid = (a + b + c) / 3.0f;
    // Corner order doesn't fix the normal's side: one that points toward the heart is turned
    // round.
    if (glm::dot(n, centroid - CrownHeart) < 0.0f) {
        n = -n;
    }
    f.Facet(a, b, c, n, colour);
}

// A fan of triangles closes the bottom, three bands of two triangles per side follow, and a fan
// meets at the top: 8 facets a side, 56 in all.
std::shared_ptr<Mesh> Crown() {
    MeshFactory f;
    for (int j = 0; j < CrownSides; ++j) {
        // Wraps, so the last side joins the first.
        int n = (j + 1) % CrownSides;
        CrownFacet(f, CrownBottom, CrownPoint(0, j), CrownPoint(0, n), j, 0);
        for (int i = 0; i < CrownRings - 1; ++i) {
            CrownFacet(f, CrownPoint(i, j), CrownPoint(i, n), CrownPoint(i + 1, n), j, i + 1);
            // The offset of 13 gives the second triangle of a pair its own shade, as sides run
            // only from 0 to 6.
            CrownFacet(f, CrownPoint(i, j), CrownPoint(i + 1, n), CrownPoint(i + 1, j), j + 13, i + 1);
        }
        CrownFacet(f, CrownPoint(CrownRings - 1, j), CrownPoint(CrownRings - 1, n), CrownTop, j, CrownRings);
    }
    return f.Build("Canopy");
}

// Pushes the points of a unit sphere in or out by up to bump and colours them from low at the
// bottom to high at the top. With bump 0.28 the radius runs from 0.72 to 1.28; bump should stay
// below 1 to keep it positive.
std::shared_ptr<Mesh> Blob(const std::string& name, float bump, Color32 low, Color32 high, int seed) {
    MeshFactory f;
    f.Sphere({0.0f, 0.0f, 0.0f}, 1.0f, 10, 7, high);
    std::shared_ptr<Mesh> mesh = f.Build(name);
    std::vector<glm::vec3> positions = mesh->Vertices();
    std::vector<Color32> colours = mesh->Colors();
    for (size_t i = 0; i < positions.size(); ++i) {
        glm::vec3 d = Math::Normalized(positions[i]);
        // Vertices that share a position share this rounded direction, so the sphere's seams stay closed.
        int qx = static_cast<int>(RoundHalfEven(d.x * 50.0f));
        int qy = static_cast<int>(RoundHalfEven(d.y * 50.0f));
        int qz = static_cast<int>(RoundHalfEven(d.z * 50.0f));
        float u = Hash(qx, qy, qz, seed) - 0.5f;
        positions[i] = d * (1.0f + 2.0f * u * bump);
        // Uses the same u as the shape, so bulges come out lighter than dents.
        float t = Math::Clamp01(0.5f + 0.5f * d.y + 0.3f * u);
        colours[i] = {Blend(low.R, high.R, t), Blend(low.G, high.G, t), Blend(low.B, high.B, t),
                      Blend(low.A, high.A, t)};
    }
    mesh->SetVertices(positions);
    mesh->SetColors(colours);
    // The sphere's own normals and bounds no longer fit the moved points.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// A five-sided limb from the origin to end, thinning from 0.18 to 0.06 and open at both ends. The
// end must not lie straight above or below the origin: the cross product with the vertical would
// be zero and give no sideways direction.
void Branch(MeshFactory& f, glm::vec3 end) {
    glm::vec3 d = Math::Normalized(end);
    glm::vec3 u = Math::Normalized(glm::cross(d, glm::vec3(0.0f, 1.0f, 0.0f)));
    glm::vec3 w = Math::Normalized(glm::cross(d, u));
    for (int i = 0; i < 5; ++i) {
        float a0 = 72.0f * static_cast<float>(i) * Math::Deg2Rad;
        float a1 = 72.0f * static_cast<float>(i + 1) * Math::Deg2Rad;
        glm::vec3 r0 = u * std::cos(a0) + w * std::sin(a0);
        glm::vec3 r1 = u * std::cos(a1) + w * std::sin(a1);
        glm::vec3 n = Math::Normalized(r0 + r1);
        f.Quad(0.18f * r0, 0.18f * r1, end + 0.06f * r1, end + 0.06f * r0, n, LimbColor);
    }
}

namespace {

std::shared_ptr<Mesh> MakeBush() {
    return Blob("Bush", 0.28f, {48, 112, 50, 255}, {96, 160, 70, 255}, 23);
}

std::shared_ptr<Mesh> MakeBoulder() {
    return Blob("Boulder", 0.18f, {104, 102, 108, 255}, {150, 148, 154, 255}, 5);
}

std::shared_ptr<Mesh> MakeFallingCrown() {
    // Kept for the whole run, so the pointers in parts stay valid through Combine.
    const Mesh& crown = *Canopy();
    std::array<CombinePart, 7> parts;
    for (int i = 0; i < 7; ++i) {
        glm::vec3 at{0.0f};
        // The first copy stays in the centre; the other six stand around it 60 degrees apart.
        if (i > 0) {
            float theta = static_cast<float>(i - 1) * 60.0f * Math::Deg2Rad;
            at = {0.65f * std::sin(theta), 0.0f, 0.65f * std::cos(theta)};
        }
        // Read from right to left: narrow, turn, then move. Each copy is turned 41 degrees
        // further, so that the same crown doesn't show the same side seven times.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), at) *
                      glm::mat4_cast(Math::AngleAxis(41.0f * static_cast<float>(i), {0.0f, 1.0f, 0.0f})) *
                      glm::scale(glm::mat4(1.0f), {0.43f, 1.0f, 0.43f});
        parts[static_cast<size_t>(i)] = {&crown, m};
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->Name = "FallingTreeCrown";
    mesh->Combine(parts);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> MakeTrunk() {
    MeshFactory f;
    f.Frustum({0.0f, 0.0f, 0.0f}, 1.0f, 0.92f, 1.0f, 7, TrunkSide, TrunkCap);
    return f.Build("Trunk");
}

std::shared_ptr<Mesh> MakeBranches() {
    MeshFactory f;
    f.Frustum({0.0f, 0.0f, 0.0f}, 0.2f, 0.12f, 1.0f, 5, TrunkSide, TrunkCap);
    // The three limbs point about 6, 125 and 245 degrees around the trunk, roughly a third of a
    // turn apart.
    Branch(f, {0.78f, 0.65f, 0.08f});
    Branch(f, {-0.46f, 0.56f, 0.65f});
    Branch(f, {-0.34f, 0.72f, -0.72f});
    return f.Build("TreeBranches");
}

std::shared_ptr<Mesh> MakeRod() {
    MeshFactory f;
    f.Cylinder({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 8, {150, 170, 190, 255}, {190, 205, 220, 255});
    return f.Build("Rod");
}

std::shared_ptr<Mesh> MakeRodTip() {
    MeshFactory f;
    f.Cylinder({0.0f, -0.2f, 0.0f}, 0.25f, 1.4f, 6, {200, 210, 225, 255}, {255, 230, 120, 255});
    // The ball reaches from 0.85 to 1.65 and so covers the shaft's upper end.
    f.Sphere({0.0f, 1.25f, 0.0f}, 0.4f, 8, 5, {255, 220, 90, 255});
    return f.Build("RodTip");
}

// Plain null pointers need no constructor to run, so an accessor works even during static
// initialisation.
std::shared_ptr<Mesh>* _canopy = nullptr;
std::shared_ptr<Mesh>* _bush = nullptr;
std::shared_ptr<Mesh>* _boulder = nullptr;
std::shared_ptr<Mesh>* _fallingCrown = nullptr;
std::shared_ptr<Mesh>* _trunk = nullptr;
std::shared_ptr<Mesh>* _branches = nullptr;
std::shared_ptr<Mesh>* _rod = nullptr;
std::shared_ptr<Mesh>* _tip = nullptr;

}  // namespace

// The reference is to the kept pointer itself and stays valid for the run.
const std::shared_ptr<Mesh>& Canopy() {
    return Keep(_canopy, Crown);
}
const std::shared_ptr<Mesh>& Bush() {
    return Keep(_bush, MakeBush);
}
const std::shared_ptr<Mesh>& Boulder() {
    return Keep(_boulder, MakeBoulder);
}
const std::shared_ptr<Mesh>& FallingCrown() {
    return Keep(_fallingCrown, MakeFallingCrown);
}
const std::shared_ptr<Mesh>& Trunk() {
    return Keep(_trunk, MakeTrunk);
}
const std::shared_ptr<Mesh>& Branches() {
    return Keep(_branches, MakeBranches);
}
const std::shared_ptr<Mesh>& Rod() {
    return Keep(_rod, MakeRod);
}
const std::shared_ptr<Mesh>& RodTip() {
    return Keep(_tip, MakeRodTip);
}

}  // namespace tarvik::PropMeshes
