/*
 * Checks the geometry that ShapeBuilder writes into its parallel position, normal and colour
 * arrays and its triangle index list. The tests run primitives, or single V and Tri calls, and
 * then read the arrays back by index, so many expectations depend on the order in which a
 * primitive emits its vertices as well as on its shape. FaceNormal works from the winding alone,
 * which lets facing be tested apart from the stored normals. Later tests cover the transform, the
 * bounds, clearing, and the copy into a Mesh.
 */
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/shapes/shape_builder.h"
#include "client/world/shapes/shape_palette.h"
#include "client/world/shapes/shape_recipes.h"
#include "host/render/gpu/mesh.h"

namespace tarvik {
namespace {

// An absolute limit per component. The values compared are around unit size, where float rounding
// is near 1e-7, so this leaves room for several trigonometric steps.
constexpr float Tolerance = 1e-5f;

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = Tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Takes the cross product of two edges in index order, so swapping two indices flips the result.
// It is left unnormalised: its length is twice the triangle's area, and a collapsed triangle gives
// zero. The triangle argument counts triangles, not indices, and must be below TriangleCount().
glm::vec3 FaceNormal(const ShapeBuilder& b, int triangle) {
    const auto& t = b.Triangles();
    const auto& v = b.Vertices();
    const std::size_t first = 3 * static_cast<std::size_t>(triangle);
    glm::vec3 a = v[t[first]];
    return glm::cross(v[t[first + 1]] - a, v[t[first + 2]] - a);
}

TEST(ShapeBuilder, PrimitiveCountsFollowTheirFormulas) {
    struct Case {
        std::string Name;
        std::function<void(ShapeBuilder&)> Build;
        int Vertices;
        int Triangles;
    };
    // Each point is (z, radius). A radius of zero puts the point on the axis, where the lathe
    // emits one vertex instead of a ring: 1 + 6 + 1 = 8 vertices and two fans of 6 triangles.
    const std::array<glm::vec2, 3> spindle{{{-1.0f, 0.0f}, {0.0f, 0.5f}, {1.0f, 0.0f}}};
    // Vertices are duplicated wherever a normal or colour breaks. The cylinder of 10 sides has two
    // wall rings (20) plus two caps of a centre and a ring (22), giving 42 vertices, and 20 + 10 +
    // 10 = 40 triangles. A capped cone of 5 sides has 6 for the slope and 6 for the cap. With zero
    // or negative sides only the centre or tip vertices remain, and no triangle refers to them.
    const Case cases[] = {
        {"box",
         [](ShapeBuilder& b) {
             // Four vertices for each of the six faces, because a corner shared between faces
             // could hold only one normal.
             b.Box({0, 0, 0}, {1, 1, 1}, SP::Dark);
         },
         24, 12},
        {"spindle lathe", [&](ShapeBuilder& b) { b.Lathe(spindle, 6, SP::Dark); }, 8, 12},
        {"cylinder", [](ShapeBuilder& b) { b.CylZ(0, 1, 0.5f, 10, SP::Dark, SP::Light); }, 42, 40},
        {"cone", [](ShapeBuilder& b) { b.Cone(0, 1, 0.5f, 5, SP::Dark, false); }, 6, 5},
        {"capped cone", [](ShapeBuilder& b) { b.Cone(0, 1, 0.5f, 5, SP::Dark, true); }, 12, 10},
        {"sphere",
         [](ShapeBuilder& b) {
             // Six bands have five rings between the poles: 2 + 5 * 8 = 42 vertices, and 2 * 8 + 4
             // * 16 = 80 triangles.
             b.Sphere({0, 0, 0}, 0.5f, 8, 6, SP::Dark);
         },
         42, 80},
        {"sphere of one band",
         [](ShapeBuilder& b) {
             // One band would leave no ring between the poles, so the count is raised to two: 2 +
             // 8 vertices and 16 triangles, the same as the next case.
             b.Sphere({0, 0, 0}, 0.5f, 8, 1, SP::Dark);
         },
         10, 16},
        {"sphere of two bands",
         [](ShapeBuilder& b) {
             b.Sphere({0, 0, 0}, 0.5f, 8, 2, SP::Dark);
         },
         10, 16},
        {"hex prism",
         [](ShapeBuilder& b) {
             // Top and underside take 7 vertices each, a centre and six corners, and the six sides
             // take 4 each: 14 + 24 = 38. The triangles are 6 + 6 + 12 = 24.
             b.HexPrism({0, 0, 0}, 0.5f, 0.2f, SP::Rock, SP::Dark);
         },
         38, 24},
        {"torus", [](ShapeBuilder& b) { b.Torus(0.5f, 0.05f, 8, 3, SP::Dark); }, 24, 48},
        {"torus at 359.9", [](ShapeBuilder& b) { b.Torus(0.5f, 0.05f, 8, 3, SP::Dark, 0, 0, 359.9f); }, 24, 48},
        {"half torus", [](ShapeBuilder& b) { b.Torus(0.5f, 0.05f, 8, 3, SP::Dark, 0, 0, 180.0f); }, 27, 48},
        {"cylinder of no sides", [](ShapeBuilder& b) { b.CylZ(0, 1, 0.5f, 0, SP::Dark, SP::Dark); }, 2, 0},
        {"cone of no sides", [](ShapeBuilder& b) { b.Cone(0, 1, 0.5f, -2, SP::Dark, true); }, 2, 0},
    };
    for (const Case& c : cases) {
        ShapeBuilder b;
        c.Build(b);
        EXPECT_EQ(b.VertexCount(), c.Vertices) << c.Name;
        EXPECT_EQ(b.TriangleCount(), c.Triangles) << c.Name;
        // Matching counts alone would not reveal an index past the end of the vertex array.
        for (std::uint32_t index : b.Triangles()) {
            EXPECT_LT(index, static_cast<std::uint32_t>(b.VertexCount())) << c.Name;
        }
    }
}

TEST(ShapeBuilder, ClosedPrimitivesFaceOutwards) {
    // Every triangle of a solid centred on the origin faces away from the centre.
    const std::array<glm::vec2, 7>& ogive = ShapeRecipes::OgiveProfile;
    // The dot product test below needs the origin inside each solid. That is why the cones run
    // from -0.3 to 0.6 and back again, and why the prism, whose position is the centre of its
    // underside, is lowered by half its height of 0.2.
    const std::function<void(ShapeBuilder&)> solids[] = {
        [](ShapeBuilder& b) {
            b.Box({0, 0, 0}, {1, 0.6f, 0.4f}, SP::Dark);
        },
        [&](ShapeBuilder& b) { b.Lathe(ogive, 10, SP::Dark); },
        [](ShapeBuilder& b) { b.CylZ(-0.5f, 0.5f, 0.5f, 8, SP::Dark, SP::Light); },
        [](ShapeBuilder& b) { b.Cone(-0.3f, 0.6f, 0.5f, 7, SP::Dark, true); },
        [](ShapeBuilder& b) { b.Cone(0.3f, -0.6f, 0.5f, 7, SP::Dark, true); },
        [](ShapeBuilder& b) {
            b.Sphere({0, 0, 0}, {0.6f, 0.3f, 0.4f}, 9, 5, SP::Dark);
        },
        [](ShapeBuilder& b) {
            b.HexPrism({0, -0.1f, 0}, 0.5f, 0.2f, SP::Rock, SP::Dark);
        },
    };
    for (int s = 0; s < static_cast<int>(std::size(solids)); ++s) {
        ShapeBuilder b;
        solids[s](b);
        for (int t = 0; t < b.TriangleCount(); ++t) {
            const std::size_t first = 3 * static_cast<std::size_t>(t);
            glm::vec3 a = b.Vertices()[b.Triangles()[first]];
            glm::vec3 c = b.Vertices()[b.Triangles()[first + 1]];
            glm::vec3 d = b.Vertices()[b.Triangles()[first + 2]];
            glm::vec3 middle = (a + c + d) / 3.0f;
            // The comparison is strict, so a triangle of zero area fails as well as one wound
            // inwards.
            EXPECT_GT(glm::dot(FaceNormal(b, t), middle), 0.0f) << "solid " << s << " triangle " << t;
        }
    }
}

TEST(ShapeBuilder, LatheNormalsFollowTheProfile) {
    ShapeBuilder spindle;
    const std::array<glm::vec2, 3> profile{{{-1.0f, 0.0f}, {0.0f, 0.5f}, {1.0f, 0.0f}}};
    spindle.Lathe(profile, 6, SP::Dark);
    // Vertex 0 is the first tip and vertex 7 the last, after the ring of six. On the axis no
    // radial direction exists, so the normals there point along z.
    ExpectNear(spindle.Normals()[0], {0, 0, -1});
    ExpectNear(spindle.Normals()[7], {0, 0, 1});

    // A coincident first point takes its tangent from the first distinct neighbour.
    ShapeBuilder twin;
    // The first two points coincide, so the difference between them is zero and gives no
    // direction. The next distinct point lies at the same radius, which makes the tangent run
    // along z and the normal purely radial.
    const std::array<glm::vec2, 4> doubled{{{-0.5f, 0.3f}, {-0.5f, 0.3f}, {0.5f, 0.3f}, {0.6f, 0.0f}}};
    twin.Lathe(doubled, 4, SP::Dark);
    for (int j = 0; j < 4; ++j) {
        ExpectNear(twin.Normals()[j], twin.Normals()[4 + j]);
        EXPECT_NEAR(twin.Normals()[j].z, 0.0f, Tolerance);
    }

    // A band rising along z faces out; falling, it faces the axis. Both ends stay open.
    for (float direction : {1.0f, -1.0f}) {
        ShapeBuilder band;
        const std::array<glm::vec2, 2> ring{{{0.0f, 0.4f}, {0.2f * direction, 0.4f}}};
        band.Lathe(ring, 8, SP::Dark);
        // Two rings of 8 and nothing else: the lathe closes an end only where the profile itself
        // reaches the axis.
        EXPECT_EQ(band.VertexCount(), 16);
        EXPECT_EQ(band.TriangleCount(), 16);
        for (int i = 0; i < band.VertexCount(); ++i) {
            // The outward direction at the vertex, with z dropped. Multiplying by the direction
            // expects the normals to reverse when the same band is listed from high z to low.
            glm::vec3 radial = glm::normalize(glm::vec3(band.Vertices()[i].x, band.Vertices()[i].y, 0.0f));
            ExpectNear(band.Normals()[i], radial * direction);
        }
    }
}

TEST(ShapeBuilder, LathePointColoursOverrideTheDefault) {
    ShapeBuilder b;
    const std::array<glm::vec2, 3> profile{{{-1.0f, 0.0f}, {0.0f, 0.5f}, {1.0f, 0.0f}}};
    const std::array<Color32, 2> colours{SP::Red, SP::Blue};  // shorter than the profile
    b.Lathe(profile, 4, SP::Dark, colours);
    // Colours go by profile point, not by vertex: vertex 0 is the first tip, vertices 1 to 4 are
    // the ring of the second point, and vertex 5 is the third point, which has no entry and takes
    // the default colour.
    EXPECT_EQ(b.Colors()[0], SP::Red);
    EXPECT_EQ(b.Colors()[1], SP::Blue);
    EXPECT_EQ(b.Colors()[4], SP::Blue);
    EXPECT_EQ(b.Colors()[5], SP::Dark);
}

TEST(ShapeBuilder, TorusArcLeavesItsEndsOpen) {
    ShapeBuilder half;
    half.Torus(0.5f, 0.05f, 8, 3, SP::Dark, 0.0f, 0, 180.0f);
    // Eight steps over an open arc need nine rings, 9 * 3 = 27. A full turn reuses ring 0 and
    // stays at 24.
    EXPECT_EQ(half.VertexCount(), 27);
    // The last ring sits at 180 degrees, apart from the first.
    ExpectNear(half.Vertices()[24], {-0.55f, 0.0f, 0.0f});
    ExpectNear(half.Vertices()[0], {0.55f, 0.0f, 0.0f});

    ShapeBuilder wavy;
    // With four vertices to a ring, ring 1 starts at vertex 4, on the outer side of the tube.
    wavy.Torus(0.5f, 0.05f, 8, 4, SP::Dark, 0.1f, 2);
    // Ring 1 at 45 degrees is lifted by 0.1 sin(90 degrees); the wave leaves its normals untilted.
    EXPECT_NEAR(wavy.Vertices()[4].z, 0.1f, Tolerance);
    EXPECT_NEAR(wavy.Normals()[4].z, 0.0f, Tolerance);
}

TEST(ShapeBuilder, FlatRibbonTorusShowsFromBothSides) {
    ShapeBuilder b;
    b.Xf({0.0f, 0.0f, 0.25f});
    // A tube of two sides collapses to a flat ring, traced once over the top and once underneath:
    // 6 * 2 * 2 = 24 triangles.
    b.Torus(0.44f, 0.084f, 6, 2, SP::Dark);
    ASSERT_EQ(b.TriangleCount(), 24);
    int front = 0;
    int back = 0;
    for (int t = 0; t < b.TriangleCount(); ++t) {
        glm::vec3 n = FaceNormal(b, t);
        front += n.z > 0.0f ? 1 : 0;
        back += n.z < 0.0f ? 1 : 0;
    }
    // A triangle seen edge on or without area would count for neither side, so 12 and 12 also
    // prove that none of the 24 is degenerate.
    EXPECT_EQ(front, 12);
    EXPECT_EQ(back, 12);
}

TEST(ShapeBuilder, TriWindsToFaceTheGivenNormal) {
    ShapeBuilder b;
    int p = b.V({0, 0, 0}, {0, 0, 1}, SP::Dark);
    int q = b.V({1, 0, 0}, {0, 0, 1}, SP::Dark);
    int r = b.V({0, 1, 0}, {0, 0, 1}, SP::Dark);
    // The corners run counterclockwise seen from +z, so the first call keeps their order. The
    // second asks for the opposite side and gets the last two indices swapped. Only the winding
    // changes; the stored vertex normals do not.
    b.Tri(p, q, r, {0, 0, 1});
    b.Tri(p, q, r, {0, 0, -1});
    const auto& t = b.Triangles();
    EXPECT_EQ(std::vector<std::uint32_t>(t.begin(), t.begin() + 3), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(std::vector<std::uint32_t>(t.begin() + 3, t.end()), (std::vector<std::uint32_t>{0, 2, 1}));
    EXPECT_GT(FaceNormal(b, 0).z, 0.0f);
    EXPECT_LT(FaceNormal(b, 1).z, 0.0f);
}

TEST(ShapeBuilder, VNormalisesAndCatchesDegenerateNormals) {
    ShapeBuilder b;
    b.V({0, 0, 0}, {0, 0, 3}, SP::Dark);
    b.V({0, 0, 0}, {0, 0, 0}, SP::Dark);
    // Not exactly zero, yet too short to be scaled to unit length. It must come out near zero,
    // neither a unit vector nor the upward fallback that the exact zero above receives.
    b.V({0, 0, 0}, {3e-6f, 0, 0}, SP::Dark);
    ExpectNear(b.Normals()[0], {0, 0, 1});
    ExpectNear(b.Normals()[1], {0, 1, 0});
    ExpectNear(b.Normals()[2], {0, 0, 0});
}

TEST(ShapeBuilder, XfReplacesTheTransformAndNeverMovesEarlierVertices) {
    ShapeBuilder b;
    b.Xf({1, 0, 0});
    b.V({0, 0, 0}, {0, 1, 0}, SP::Dark);
    b.Xf({0, 2, 0}, ShapeRecipes::Q(0, 0, 90));
    b.V({1, 0, 0}, {1, 0, 0}, SP::Dark);
    // The second transform turns (1, 0, 0) to (0, 1, 0) and then adds (0, 2, 0), giving (0, 3, 0).
    // Had the first offset accumulated, x would be 1. The normal is turned but not moved.
    ExpectNear(b.Vertices()[0], {1, 0, 0});
    ExpectNear(b.Vertices()[1], {0, 3, 0});
    ExpectNear(b.Normals()[1], {0, 1, 0});
    b.ResetXf();
    EXPECT_EQ(b.M(), glm::mat4(1.0f));
}

// Under uneven scale, normals cannot be transformed like positions. Halfway between the x and y
// axes the unstretched normal runs along (1, 1, 0); scaling it as a position would give (2, 1, 0),
// while the true normal of the stretched surface runs along (1, 2, 0).
TEST(ShapeBuilder, StretchedSphereKeepsNormalsPerpendicularToItsSurface) {
    ShapeBuilder b;
    b.Xf({0, 0, 0}, ShapeRecipes::Q(0, 0, 0), {2, 1, 1});
    b.Sphere({0, 0, 0}, 0.5f, 12, 8, SP::Dark);
    // On the ellipsoid x^2/1 + (y^2 + z^2)/0.25 = 1 the normal runs along (x, 4y, 4z).
    for (int i = 0; i < b.VertexCount(); ++i) {
        glm::vec3 p = b.Vertices()[i];
        glm::vec3 expected = glm::normalize(glm::vec3(p.x, 4.0f * p.y, 4.0f * p.z));
        ExpectNear(b.Normals()[i], expected, 1e-4f);
    }
}

TEST(ShapeBuilder, RimAndHexPointsFollowTheirAngles) {
    // Step 1 of 4 is 90 degrees, so the radius of 2 lands on y. Hex corners lie in the xz plane
    // instead and start at 30 degrees, 0.5236 radians, so corner 1 is at 90 degrees on z.
    ExpectNear(ShapeBuilder::Rim(1, 4, 2.0f, 0.5f), {0.0f, 2.0f, 0.5f});
    ExpectNear(ShapeBuilder::Hex(0, 1.0f), {std::cos(0.5236f), 0.0f, 0.5f}, 1e-4f);
    ExpectNear(ShapeBuilder::Hex(1, 1.0f), {0.0f, 0.0f, 1.0f});
}

TEST(ShapeBuilder, ConeSlantsItsRimNormalsAndThePrismsUndersideTakesTheSideColour) {
    ShapeBuilder cone;
    cone.Cone(0.0f, 1.0f, 0.5f, 4, SP::Dark, true);
    // The side falls from radius 0.5 to 0 over a height of 1, so its normal has 0.5 of z for each
    // 1 of radius. Vertex 0 is the tip and the rim starts at 1.
    ExpectNear(cone.Normals()[1], glm::normalize(glm::vec3(1.0f, 0.0f, 0.5f)));
    ExpectNear(cone.Normals()[6], {0.0f, 0.0f, -1.0f});  // the cap's second ring
    ShapeBuilder backwards;
    backwards.Cone(0.0f, -1.0f, 0.5f, 4, SP::Dark, false);
    ExpectNear(backwards.Normals()[0], {0.0f, 0.0f, -1.0f});
    ExpectNear(backwards.Normals()[1], glm::normalize(glm::vec3(1.0f, 0.0f, -0.5f)));

    ShapeBuilder prism;
    prism.HexPrism({0.0f, 0.0f, 0.0f}, 0.5f, 0.2f, SP::Green, SP::Rock);
    for (int i = 0; i < prism.VertexCount(); ++i) {
        // Emission order is the top's seven vertices, then the underside's seven from index 7,
        // then four per side from index 14.
        bool topFace = i < 7;
        EXPECT_EQ(prism.Colors()[i], topFace ? SP::Green : SP::Rock) << i;
    }
    ExpectNear(prism.Vertices()[7], {0.0f, 0.0f, 0.0f});
    ExpectNear(prism.Normals()[7], {0.0f, -1.0f, 0.0f});
    // The first side, between the corners at 30 and 90 degrees, faces 60 degrees round.
    ExpectNear(prism.Normals()[14], {0.5f, 0.0f, std::sqrt(0.75f)});
}

TEST(ShapeBuilder, BoundsHoldEveryStoredPosition) {
    ShapeBuilder b;
    // An empty builder returns the default Bounds rather than bounds computed from no points.
    EXPECT_EQ(b.Bounds(), Bounds{});
    b.Box({0.0f, 0.0f, 0.5f}, {0.2f, 0.2f, 0.2f}, SP::Dark);
    ExpectNear(b.Bounds().Center, {0.0f, 0.0f, 0.5f});
    // Box takes its full size, not half extents: 0.2 along z around 0.5 reaches from 0.4 to 0.6.
    ExpectNear(b.Bounds().Size(), {0.2f, 0.2f, 0.2f});
}

TEST(ShapeBuilder, ClearKeepsStorageAndResetsTheTransform) {
    ShapeBuilder b;
    b.Xf({1, 2, 3});
    b.Sphere({0, 0, 0}, 0.5f, 40, 20, SP::Dark);
    // The sphere has 2 + 19 * 40 = 762 vertices, so an unchanged capacity shows that refilling the
    // builder to that size needs no new allocation.
    std::size_t capacity = b.Vertices().capacity();
    b.Clear();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.TriangleCount(), 0);
    EXPECT_EQ(b.Vertices().capacity(), capacity);
    EXPECT_EQ(b.M(), glm::mat4(1.0f));
}

TEST(ShapeBuilder, BuildIntoCopiesTheLayerWithSixteenBitIndices) {
    ShapeBuilder b;
    b.CylZ(0.0f, 1.0f, 0.5f, 6, SP::Steel, SP::Dark);
    Mesh mesh;
    // The mesh starts with the wider index format and three foreign vertices, so the checks below
    // show that BuildInto replaces both rather than adding to them.
    mesh.SetIndexFormat(IndexFormat::UInt32);
    mesh.SetVertices(std::vector<glm::vec3>(3, glm::vec3(9.0f)));
    b.BuildInto(mesh);
    EXPECT_EQ(mesh.Format(), IndexFormat::UInt16);
    EXPECT_EQ(mesh.Vertices(), b.Vertices());
    EXPECT_EQ(mesh.Normals(), b.Normals());
    EXPECT_EQ(mesh.Colors(), b.Colors());
    EXPECT_EQ(mesh.Triangles(0), b.Triangles());
    EXPECT_EQ(mesh.SubMeshCount(), 1);
    ExpectNear(mesh.Bounds().Center, b.Bounds().Center);
    ExpectNear(mesh.Bounds().Extents, b.Bounds().Extents);
}

}  // namespace
}  // namespace tarvik
