/*
 * Checks the compound pieces of ShapeBuilder, from fins and helices to lumps, blades, vanes and
 * nets, by reading back the raw vertex, normal, colour and triangle arrays. Expected counts follow
 * from the number of sides, steps and stations, and many checks index straight into the arrays, so
 * the order in which a piece emits its vertices is part of what is pinned. FaceNormal derives a
 * direction from a triangle's winding, which the tests compare with the stored normals or with an
 * outward direction.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/shapes/shape_builder.h"
#include "client/world/shapes/shape_palette.h"
#include "client/world/shapes/shape_recipes.h"

namespace tarvik {
namespace {

constexpr float Tolerance = 1e-5f;
// Used as a lump's floor height: no vertex can lie below minus infinity, so nothing is flattened
// and the lump stays round.
constexpr float Round = -std::numeric_limits<float>::infinity();

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = Tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The cross product is left unnormalised because callers use only the sign of its dot products. A
// triangle with no area gives a zero vector and so fails a check for a positive result.
glm::vec3 FaceNormal(const ShapeBuilder& b, int triangle) {
    const auto& t = b.Triangles();
    const auto& v = b.Vertices();
    const std::size_t first = 3 * static_cast<std::size_t>(triangle);
    glm::vec3 a = v[t[first]];
    return glm::cross(v[t[first + 1]] - a, v[t[first + 2]] - a);
}

TEST(ShapeBuilderCompound, Hash01MatchesItsReferenceValues) {
    EXPECT_EQ(ShapeBuilder::Hash01(0, 0), 0.0f);
    EXPECT_NEAR(ShapeBuilder::Hash01(1, 0), 0.07986200f, 1e-8f);
    EXPECT_NEAR(ShapeBuilder::Hash01(0, 1), 0.67828590f, 1e-8f);
    // Negative inputs wrap in unsigned arithmetic and stay in range.
    float negative = ShapeBuilder::Hash01(-7, -123456);
    EXPECT_GE(negative, 0.0f);
    EXPECT_LT(negative, 1.0f);
}

TEST(ShapeBuilderCompound, FinSweepsItsTipBackAndFacesItsEdgesOutwards) {
    ShapeBuilder straight;
    straight.Fin(0.4f, 0.2f, 0.32f, 0.05f, 0.0f, SP::DarkSteel, SP::Dark);
    // Five flat quads with four vertices of their own, so each face can keep a hard-edged normal:
    // 5 x 4 = 20 vertices and 5 x 2 = 10 triangles.
    EXPECT_EQ(straight.VertexCount(), 20);
    EXPECT_EQ(straight.TriangleCount(), 10);
    ExpectNear(straight.Vertices()[1], {0.025f, 0.32f, 0.0f});
    ExpectNear(straight.Normals()[8], {0, 0, 1});  // leading edge
    EXPECT_EQ(straight.Colors()[0], SP::DarkSteel);
    EXPECT_EQ(straight.Colors()[1], SP::Dark);

    ShapeBuilder swept;
    swept.Fin(0.4f, 0.2f, 0.32f, 0.05f, 30.0f, SP::DarkSteel);
    // The tip moves back by height times the tangent of the sweep, here 0.32 x 0.577 = 0.185. The
    // leading edge's normal tilts up by the same 30 degrees, to (0, sin 30, cos 30).
    EXPECT_NEAR(swept.Vertices()[1].z, -0.32f * std::tan(30.0f * 3.14159265f / 180.0f), Tolerance);
    ExpectNear(swept.Normals()[8], {0.0f, 0.5f, std::sqrt(0.75f)});
    EXPECT_LT(swept.Normals()[16].z, 0.0f);  // trailing edge faces back
    // With no tip colour given, the root colour covers the whole fin.
    EXPECT_EQ(swept.Colors()[1], SP::DarkSteel);
    // Each face is wound to its own normal.
    for (int t = 0; t < swept.TriangleCount(); ++t) {
        int corner = static_cast<int>(swept.Triangles()[3 * static_cast<std::size_t>(t)]);
        EXPECT_GT(glm::dot(FaceNormal(swept, t), swept.Normals()[corner]), 0.0f) << t;
    }
}

TEST(ShapeBuilderCompound, HelixStepsRoundAndKeepThree) {
    struct Case {
        int StepsPerTurn;
        float Turns;
        int Vertices;
    };
    // Each station has four vertices and there is one more station than steps. Three steps a turn
    // over two turns make 6 steps, 7 stations and 28 vertices; the single step of the second case
    // is raised to three, giving 4 stations and 16 vertices.
    for (Case c : {Case{3, 2.0f, 28}, Case{1, 1.0f, 16}, Case{6, 2.0f, 52}, Case{5, 2.0f, 44}}) {
        ShapeBuilder b;
        b.Helix(0.43f, 0.45f, c.Turns, 0.06f, c.StepsPerTurn, SP::Light);
        EXPECT_EQ(b.VertexCount(), c.Vertices) << c.StepsPerTurn << " x " << c.Turns;
        // Each step joins two stations with four quads, or 8 triangles, and the open ends add
        // none.
        EXPECT_EQ(b.TriangleCount(), 8 * (c.Vertices / 4 - 1));
    }
    ShapeBuilder b;
    // Six steps put the last station's corners at vertices 24 to 27. Corners 24 and 26 lie
    // opposite each other, so their midpoint is the centre of the cord.
    b.Helix(0.43f, 0.45f, 2.0f, 0.06f, 3, SP::Light);
    // The last station's centre is back at +X, two pitches up.
    glm::vec3 end = (b.Vertices()[24] + b.Vertices()[26]) * 0.5f;
    ExpectNear(end, {0.43f, 0.0f, 0.9f}, 1e-4f);
}

TEST(ShapeBuilderCompound, PlainLumpIsTheSphere) {
    ShapeBuilder sphere;
    ShapeBuilder lump;
    for (ShapeBuilder* b : {&sphere, &lump}) {
        b->Xf({0.3f, -0.2f, 0.1f}, ShapeRecipes::Q(10, 20, 30), {1.5f, 1.0f, 0.8f});
    }
    sphere.Sphere({0.1f, 0.2f, 0.0f}, 0.5f, 10, 7, SP::Brown);
    // With no bumps, speckles, point, underside colour or floor, the lump must match the sphere in
    // vertex order and triangles as well as in shape, even under a rotated and unevenly scaled
    // transform.
    lump.Lump({0.1f, 0.2f, 0.0f}, 0.5f, 3, 0.0f, 10, 7, SP::Brown, SP::Red, 0.0f, 0.0f, std::nullopt, Round);
    ASSERT_EQ(lump.VertexCount(), sphere.VertexCount());
    EXPECT_EQ(lump.Triangles(), sphere.Triangles());
    EXPECT_EQ(lump.Colors(), sphere.Colors());
    for (int i = 0; i < lump.VertexCount(); ++i) {
        ExpectNear(lump.Vertices()[i], sphere.Vertices()[i], 1e-5f);
    }
}

TEST(ShapeBuilderCompound, LumpRisesToAPointFlattensItsFloorAndColoursItsUnderside) {
    ShapeBuilder b;
    b.Box({0, 0, 0}, {1, 1, 1}, SP::Dark);  // the lump must leave earlier vertices alone
    // The floor of 0.1 is measured in the lump's own space, so this shift puts it at a world
    // height of 1.1. Read as a world height it would flatten nothing, since the lump's bottom is
    // near 0.5.
    b.Xf({0.0f, 1.0f, 0.0f});
    b.Lump({0, 0, 0}, 0.5f, 4, 0.0f, 8, 6, SP::Light, SP::Red, 0.0f, 0.5f, SP::Navy, 0.1f);
    EXPECT_EQ(b.Vertices()[0], glm::vec3(-0.5f, 0.5f, -0.5f));
    // Top pole: r (1 + pointTop); everything below the floor sits on it.
    ExpectNear(b.Vertices()[24], {0.0f, 1.0f + 0.75f, 0.0f});
    // Six bands give five rings of eight between the poles. The middle ring, at height 0, is also
    // under the 0.1 floor, so it counts with the two rings beneath it.
    int below = 0;
    for (int i = 24; i < b.VertexCount(); ++i) {
        EXPECT_GE(b.Vertices()[i].y, 1.1f - Tolerance);
        float height = b.Vertices()[i].y - 1.0f;
        below += std::abs(height - 0.1f) < Tolerance ? 1 : 0;
    }
    EXPECT_EQ(below, 1 + 8 * 3);  // the bottom pole and the three lower rings
    EXPECT_EQ(b.Colors().back(), SP::Navy);
    EXPECT_EQ(b.Colors()[24], SP::Light);

    // Speckles win over the underside colour.
    ShapeBuilder speckled;
    speckled.Lump({0, 0, 0}, 0.5f, 4, 0.1f, 8, 6, SP::Light, SP::Red, 1.0f, 0.0f, SP::Navy, Round);
    for (Color32 c : speckled.Colors()) {
        EXPECT_EQ(c, SP::Red);
    }
}

TEST(ShapeBuilderCompound, CrystalAlternatesItsFaces) {
    ShapeBuilder b;
    b.Crystal(4, 0.3f, 0.6f, 0.4f, SP::Cream, SP::Light);
    EXPECT_EQ(b.VertexCount(), 24);
    EXPECT_EQ(b.TriangleCount(), 8);
    for (int face = 0; face < 8; ++face) {
        const std::size_t first = 3 * static_cast<std::size_t>(face);
        // Colours change every two faces: 0 and 1 are cream, 2 and 3 light, 4 and 5 cream, 6 and 7
        // light.
        EXPECT_EQ(b.Colors()[first], face / 2 % 2 == 1 ? SP::Light : SP::Cream) << face;
        glm::vec3 normal = b.Normals()[first];
        glm::vec3 centre = (b.Vertices()[first] + b.Vertices()[first + 1] + b.Vertices()[first + 2]) / 3.0f;
        // The crystal surrounds the origin, so a face's centre doubles as its outward direction.
        EXPECT_GT(glm::dot(normal, centre), 0.0f) << face;
        EXPECT_GT(glm::dot(FaceNormal(b, face), normal), 0.0f) << face;
    }
    ShapeBuilder none;
    none.Crystal(0, 0.3f, 0.6f, 0.4f, SP::Cream, SP::Light);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(ShapeBuilderCompound, BladeCountsAndLeaningTeeth) {
    ShapeBuilder b;
    b.Blade(0.5f, 0.06f, 6, SP::Steel, SP::Light);
    // Six teeth make 12 rim points: 2 cap centres, 2 x 12 cap vertices and 12 rim quads of 4 add
    // up to 74. The caps take the first 24 triangles and the rim the other 24.
    EXPECT_EQ(b.VertexCount(), 74);
    EXPECT_EQ(b.TriangleCount(), 48);
    // The first tooth tip is 0.35 of a step past +X, at full radius.
    float step = 2.0f * 3.14159265f / 12.0f;
    ExpectNear(b.Vertices()[1], {0.5f * std::cos(0.35f * step), 0.03f, 0.5f * std::sin(0.35f * step)});
    EXPECT_EQ(b.Colors()[1], SP::Light);
    EXPECT_EQ(b.Colors()[2], SP::Steel);
    for (int t = 24; t < b.TriangleCount(); ++t) {  // rim quads face out
        glm::vec3 a = b.Vertices()[b.Triangles()[3 * static_cast<std::size_t>(t)]];
        EXPECT_GT(glm::dot(FaceNormal(b, t), glm::vec3(a.x, 0.0f, a.z)), 0.0f) << t;
    }
    ShapeBuilder toothless;
    toothless.Blade(0.5f, 0.06f, 0, SP::Steel, SP::Light);
    // Without teeth only the two cap centres are emitted, and no triangle refers to them.
    EXPECT_EQ(toothless.VertexCount(), 2);
    EXPECT_EQ(toothless.TriangleCount(), 0);
}

TEST(ShapeBuilderCompound, VanesAreDoubleSidedTwistingStrips) {
    ShapeBuilder b;
    b.Vane(3, 90.0f, 0.5f, 0.1f, 0.2f, SP::Light, SP::Mint, 1);
    // Each station has two front and two back vertices, so three vanes of two stations make 24.
    // The one step between stations gives every vane two triangles per side, 12 in all.
    EXPECT_EQ(b.VertexCount(), 24);
    EXPECT_EQ(b.TriangleCount(), 12);
    EXPECT_EQ(b.Colors()[3], SP::Light);
    EXPECT_EQ(b.Colors()[4], SP::Mint);
    // Root chord along the tangent (+Y for the first vane), the tip chord turned onto +Z.
    ExpectNear(b.Vertices()[1] - b.Vertices()[0], {0.0f, 0.1f, 0.0f});
    ExpectNear(b.Vertices()[5] - b.Vertices()[4], {0.0f, 0.0f, 0.1f});
    // The tip lies at root radius plus length, 0.2 + 0.5 = 0.7, and half of the 0.1 chord falls on
    // either side of the centre line.
    ExpectNear(b.Vertices()[4], {0.7f, 0.0f, -0.05f});
    ExpectNear(b.Normals()[0], -b.Normals()[2]);
    // Front and back sheets face opposite ways.
    EXPECT_LT(glm::dot(FaceNormal(b, 0), FaceNormal(b, 2)), 0.0f);

    // A single station (no steps) sits at the root instead of at 0 / 0.
    ShapeBuilder root;
    root.Vane(1, 90.0f, 0.5f, 0.1f, 0.2f, SP::Light, SP::Mint, 0);
    root.FunnelVanes(1, 90.0f, 0.5f, 0.1f, 1.0f, 0.1f, 0, SP::Light, SP::Mint);
    EXPECT_EQ(root.VertexCount(), 8);
    EXPECT_EQ(root.TriangleCount(), 0);
    ExpectNear(root.Vertices()[0], {0.2f, -0.05f, 0.0f});
    ExpectNear(root.Vertices()[4], {0.1f, 0.0f, 0.0f});

    ShapeBuilder none;
    // No vanes, or a negative step count, must add no vertices at all, unlike zero steps.
    none.Vane(0, 90.0f, 0.5f, 0.1f, 0.2f, SP::Light, SP::Mint, 4);
    none.Vane(2, 90.0f, 0.5f, 0.1f, 0.2f, SP::Light, SP::Mint, -1);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(ShapeBuilderCompound, FunnelVanesSpiralUpAndShadeLikeAWall) {
    ShapeBuilder b;
    b.FunnelVanes(4, 270.0f, 0.5f, 0.12f, 1.0f, 0.16f, 8, SP::Light, SP::Mint);
    // Eight steps make nine stations of four vertices, so the last station of vane 0 starts at 8 x
    // 4 = 32.
    EXPECT_EQ(b.VertexCount(), 4 * 4 * 9);
    EXPECT_EQ(b.TriangleCount(), 4 * 4 * 8);
    ExpectNear(b.Vertices()[0], {0.12f, 0.0f, 0.0f});
    // The top station of vane 0 has turned 270 degrees: radius 0.5 towards -Z, at height 1.
    ExpectNear(b.Vertices()[32], {0.0f, 1.0f, -0.5f});
    ExpectNear(b.Normals()[32], {0.0f, 0.0f, -1.0f});
    // The strip's 0.16 width is taken off the radius, 0.5 - 0.16 = 0.34, while the inner edge
    // rises by 0.6 of that width, 0.096.
    ExpectNear(b.Vertices()[33], {0.0f, 1.0f + 0.096f, -0.34f});
    EXPECT_EQ(b.Colors()[35], SP::Mint);
}

TEST(ShapeBuilderCompound, NetRestoresTheTransformAndCountsItsCords) {
    struct Case {
        int Meridians;
        int Parallels;
        int Rings;
    };
    // One closed ring serves as two meridians, so their number is halved, rounding down but
    // keeping at least one: 3 give 1 ring and 6 give 3. Each parallel adds a ring of its own, so 6
    // and 1 make 4.
    for (Case c : {Case{1, 0, 1}, Case{3, 0, 1}, Case{4, 2, 4}, Case{6, 1, 4}}) {
        ShapeBuilder b;
        b.Xf({0.2f, 0.1f, 0.0f}, ShapeRecipes::Q(0, 30, 0), {1.0f, 1.0f, 1.0f});
        glm::mat4 before = b.M();
        b.Net({0, 0, 0}, 0.5f, c.Meridians, c.Parallels, 0.02f, 8, SP::Grey);
        EXPECT_EQ(b.M(), before);
        EXPECT_EQ(b.VertexCount(), c.Rings * 3 * 8) << c.Meridians << "/" << c.Parallels;
        EXPECT_EQ(b.TriangleCount(), c.Rings * 6 * 8);
        // A vertex added after the net must still pass through the caller's transform, so the
        // origin lands on its translation.
        b.V({0, 0, 0}, {0, 1, 0}, SP::Grey);
        ExpectNear(b.Vertices().back(), {0.2f, 0.1f, 0.0f});
    }
    // The first meridian lies in the YZ plane, the parallels flat in XZ.
    ShapeBuilder b;
    // Two meridians make a single ring of 8 x 3 = 24 vertices, so the parallel starts at index 24.
    // The 0.03 tolerance leaves room for the 0.02 cord around each plane.
    b.Net({0, 0, 0}, 0.5f, 2, 1, 0.02f, 8, SP::Grey);
    for (int i = 0; i < 24; ++i) {
        EXPECT_NEAR(b.Vertices()[i].x, 0.0f, 0.03f);
    }
    for (int i = 24; i < 48; ++i) {
        EXPECT_NEAR(b.Vertices()[i].y, 0.0f, 0.03f);
    }
}

}  // namespace
}  // namespace tarvik
