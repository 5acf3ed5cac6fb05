/*
 * Checks the geometry that HexMarkBuilder gathers for ground marks: vertex and triangle counts,
 * winding, proportions, colours and texture coordinates. Shapes are appended to lists in the
 * builder, BuildInto copies these into a mesh, and Clear empties them for reuse. Many checks
 * address vertices by index and so fix the order in which each shape writes them; bands are
 * written as quads of four, inner edge first. Only the last test needs a scene, for the object
 * that CreateRenderer makes.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/fx/hex_mark_builder.h"
#include "client/world/scene/world_space.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

constexpr Color32 Red{255, 0, 0, 200};

// Signed area of a triangle seen from above (+Y): the direction it faces when drawn.
float FacingUp(const HexMarkBuilder& b, std::size_t triangle) {
    const auto& v = b.Vertices();
    const auto& t = b.Triangles();
    glm::vec3 a = v[t[triangle * 3]];
    glm::vec3 c = v[t[triangle * 3 + 1]];
    glm::vec3 d = v[t[triangle * 3 + 2]];
    // The y of the cross product is twice the area seen from above; callers use only its sign.
    return glm::cross(c - a, d - a).y;
}

TEST(HexMarkBuilderTest, ShapeCountsAndUvs) {
    struct Case {
        const char* Name;
        // A plain function pointer takes only lambdas without captures, so each case has to write
        // its sizes out.
        void (*Append)(HexMarkBuilder&);
        int Vertices;
        int Triangles;
    };
    // Bands cost 4 vertices and 2 triangles per piece: 6 sides give 24 and 12, two dashes per side
    // give 48 and 24, and 40 ring segments give 160 and 80. Fans cost one centre plus the rim. An
    // arrow is a 4-vertex shaft and a 3-vertex head, and adds nothing when its direction has no
    // horizontal part or its length is zero. A shadow without segments still leaves its centre
    // vertex.
    const Case cases[] = {
        {"outline",
         [](HexMarkBuilder& b) {
             b.Outline({0, 0, 0}, 1.0f, 0.1f, Red);
         },
         24, 12},
        {"dashed",
         [](HexMarkBuilder& b) {
             b.DashedOutline({0, 0, 0}, 1.0f, 0.1f, Red);
         },
         48, 24},
        {"fill",
         [](HexMarkBuilder& b) {
             b.Fill({0, 0, 0}, 1.0f, Red);
         },
         7, 6},
        {"ring",
         [](HexMarkBuilder& b) {
             b.Ring({0, 0, 0}, 1.0f, 0.1f, 40, Red);
         },
         160, 80},
        {"ring of none",
         [](HexMarkBuilder& b) {
             b.Ring({0, 0, 0}, 1.0f, 0.1f, 0, Red);
         },
         0, 0},
        {"ring of minus",
         [](HexMarkBuilder& b) {
             b.Ring({0, 0, 0}, 1.0f, 0.1f, -3, Red);
         },
         0, 0},
        {"column",
         [](HexMarkBuilder& b) {
             b.Column({0, 0, 0}, 1.0f, 2.0f, Red);
         },
         24, 12},
        {"arrow",
         [](HexMarkBuilder& b) {
             b.Arrow({0, 0, 0}, {1, 5, 0}, 1.0f, 0.1f, Red);
         },
         7, 3},
        {"upright arrow",
         [](HexMarkBuilder& b) {
             b.Arrow({0, 0, 0}, {0, 1, 0}, 1.0f, 0.1f, Red);
         },
         0, 0},
        {"empty arrow",
         [](HexMarkBuilder& b) {
             b.Arrow({0, 0, 0}, {1, 0, 0}, 0.0f, 0.1f, Red);
         },
         0, 0},
        {"shadow", [](HexMarkBuilder& b) { b.ContactShadow(0.5f, 16); }, 17, 16},
        {"lone shadow", [](HexMarkBuilder& b) { b.ContactShadow(0.5f, 0); }, 1, 0},
    };
    for (const Case& c : cases) {
        HexMarkBuilder b;
        c.Append(b);
        EXPECT_EQ(b.VertexCount(), c.Vertices) << c.Name;
        EXPECT_EQ(b.Triangles().size(), static_cast<std::size_t>(c.Triangles) * 3) << c.Name;
        EXPECT_EQ(b.Colors().size(), b.Vertices().size()) << c.Name;
        EXPECT_EQ(b.Uvs().size(), b.Vertices().size()) << c.Name;
        // An index past the last vertex would make the draw read outside the vertex buffer.
        for (std::uint32_t index : b.Triangles()) {
            EXPECT_LT(index, static_cast<std::uint32_t>(b.VertexCount())) << c.Name;
        }
    }
}

TEST(HexMarkBuilderTest, OutlineBandsFaceDownAndFillFacesUp) {
    HexMarkBuilder b;
    b.Outline({0, 2, 0}, 1.0f, 0.2f, Red);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_LT(FacingUp(b, i), 0.0f) << i;
    }
    // Side 1 runs from corner 1 to corner 2, u from 1 to 2, inner then outer.
    glm::vec3 c1 = WorldSpace::Corner(1, 1.0f);
    // Side 1 starts at vertex 1 * 4 = 4. Its inner corner lies at 1.0 - 0.2 = 0.8 of the radius,
    // and vertex 7 is the outer corner at the same end.
    EXPECT_NEAR(glm::distance(b.Vertices()[4], glm::vec3(0, 2, 0) + c1 * 0.8f), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(b.Vertices()[7], glm::vec3(0, 2, 0) + c1), 0.0f, 1e-6f);
    EXPECT_EQ(b.Uvs()[4].x, 1.0f);
    EXPECT_EQ(b.Uvs()[5].x, 2.0f);

    b.Clear();
    b.Fill({0, 0, 0}, 1.0f, Red);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_GT(FacingUp(b, i), 0.0f) << i;
    }
    // The last fill triangle closes the fan: centre, corner 0, corner 5.
    EXPECT_EQ(b.Triangles()[16], 1u);
    EXPECT_EQ(b.Triangles()[17], 6u);
}

TEST(HexMarkBuilderTest, WideOutlineCollapsesToTheCentre) {
    HexMarkBuilder b;
    // A width of 0.7 on a radius of 0.5 would put the inner edge at -0.2, on the far side of the
    // centre. It is held at 0, so the first two vertices of each quad land exactly on the centre.
    b.Outline({1, 0, 1}, 0.5f, 0.7f, Red);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(b.Vertices()[static_cast<std::size_t>(i * 4)], glm::vec3(1, 0, 1));
        EXPECT_EQ(b.Vertices()[static_cast<std::size_t>(i * 4 + 1)], glm::vec3(1, 0, 1));
    }
}

TEST(HexMarkBuilderTest, DashesCoverTheMiddleOfEachSide) {
    HexMarkBuilder b;
    b.DashedOutline({0, 0, 0}, 1.0f, 0.1f, Red);
    glm::vec3 c0 = WorldSpace::Corner(0, 1.0f);
    glm::vec3 c1 = WorldSpace::Corner(1, 1.0f);
    // The outer edge of the second dash of side 0 runs from 0.56 to 0.94 of the way.
    EXPECT_NEAR(glm::distance(b.Vertices()[7], c0 + (c1 - c0) * 0.56f), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(b.Vertices()[6], c0 + (c1 - c0) * 0.94f), 0.0f, 1e-6f);
    // On this side u runs from 0 to 1 over the dash itself, not over the part of the side it
    // covers.
    EXPECT_EQ(b.Uvs()[4].x, 0.0f);
    EXPECT_EQ(b.Uvs()[5].x, 1.0f);
}

TEST(HexMarkBuilderTest, SixSegmentRingHasCornersOnTheAxes) {
    HexMarkBuilder b;
    b.Ring({0, 0, 0}, 2.0f, 0.5f, 6, Red);
    // In each quad the outer start is vertex 3 and the inner start vertex 0, here at 2.0 and 2.0 -
    // 0.5 = 1.5 on the x axis.
    EXPECT_NEAR(glm::distance(b.Vertices()[3], glm::vec3(2, 0, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(b.Vertices()[0], glm::vec3(1.5f, 0, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(b.Vertices()[2].z, 2.0f * std::sin(glm::radians(60.0f)), 1e-5f);
    // The last segment holds vertices 20 to 23. Its u ends at 6 and does not wrap to 0, which
    // would run the pattern backwards across that segment.
    EXPECT_EQ(b.Uvs()[23].x, 5.0f);
    EXPECT_EQ(b.Uvs()[22].x, 6.0f);
}

TEST(HexMarkBuilderTest, ArrowHeadAndShaftProportions) {
    HexMarkBuilder b;
    // The direction is flattened and normalised first: {0, 3, 2} becomes +z, so the tip is 1.0
    // away, not 2.
    b.Arrow({1, 0.5f, 1}, {0, 3, 2}, 1.0f, 0.1f, Red);
    const auto& v = b.Vertices();
    // Head 0.26 long (2.6 widths), shaft 0.74, head 2.8 times as wide as the shaft; all at the start's height.
    EXPECT_NEAR(v[2].z - 1.0f, 0.74f, 1e-6f);
    EXPECT_NEAR(v[6].z - 1.0f, 1.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(v[4], v[5]), 0.28f, 1e-6f);
    EXPECT_NEAR(glm::distance(v[0], v[1]), 0.1f, 1e-6f);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(v[i].y, 0.5f);
        EXPECT_EQ(b.Uvs()[i].x, 1.5f);
    }
    // A long, thin arrow keeps its head within 0.45 of its length.
    b.Clear();
    // A head of 2.6 widths would be 2.6 long on an arrow of length 1. The limit cuts it to 0.45,
    // so the shaft ends at 0.55.
    b.Arrow({0, 0, 0}, {1, 0, 0}, 1.0f, 1.0f, Red);
    EXPECT_NEAR(b.Vertices()[2].x, 0.55f, 1e-6f);
}

TEST(HexMarkBuilderTest, ColumnFadesToClearAtTheTop) {
    HexMarkBuilder b;
    b.Column({0, 1, 0}, 1.0f, 0.6f, Red);
    for (int i = 0; i < 24; ++i) {
        Color32 c = b.Colors()[static_cast<std::size_t>(i)];
        // In each quad vertices 0 and 1 are at the bottom, 2 and 3 at the top. Only alpha falls to
        // 0; red stays 255, so the column fades without darkening.
        bool top = i % 4 >= 2;
        EXPECT_EQ(c.A, top ? 0 : 200) << i;
        EXPECT_EQ(c.R, 255);
        EXPECT_FLOAT_EQ(b.Vertices()[static_cast<std::size_t>(i)].y, top ? 1.6f : 1.0f);
    }
}

TEST(HexMarkBuilderTest, ContactShadowIsDarkInTheMiddle) {
    HexMarkBuilder b;
    b.ContactShadow(0.5f, 8);
    EXPECT_EQ(b.Colors()[0], (Color32{0, 0, 0, 215}));
    EXPECT_EQ(b.Colors()[8], (Color32{0, 0, 0, 0}));
    // Vertex 3 is the third rim point, a quarter turn round: 2 * 45 = 90 degrees, on the z axis.
    EXPECT_NEAR(glm::distance(b.Vertices()[3], glm::vec3(0, 0, 0.5f)), 0.0f, 1e-6f);
    // The last triangle closes the fan back to the first rim vertex.
    EXPECT_EQ(b.Triangles()[21], 0u);
    EXPECT_EQ(b.Triangles()[22], 1u);
    EXPECT_EQ(b.Triangles()[23], 8u);
}

TEST(HexMarkBuilderTest, BuildSwitchesToWideIndicesAbove65000Vertices) {
    HexMarkBuilder b;
    // 65000 is the last count that gets 16-bit indices, well within the 65535 they can hold; one
    // more vertex switches to 32 bits. Vertices alone decide this, as no triangle is added here.
    for (int i = 0; i < 65000; ++i) {
        b.Add({0, 0, 0}, Red, 0.0f);
    }
    Mesh mesh;
    b.BuildInto(mesh);
    EXPECT_EQ(mesh.Format(), IndexFormat::UInt16);
    EXPECT_EQ(mesh.VertexCount(), 65000);
    b.Add({0, 0, 0}, Red, 0.0f);
    b.BuildInto(mesh);
    EXPECT_EQ(mesh.Format(), IndexFormat::UInt32);
    // The builder keeps its contents; a cleared one builds an empty mesh.
    EXPECT_EQ(b.VertexCount(), 65001);
    b.Clear();
    // Rebuilding into the same mesh replaces its contents, and the format can go back to 16 bits.
    b.BuildInto(mesh);
    EXPECT_EQ(mesh.VertexCount(), 0);
    EXPECT_EQ(mesh.Format(), IndexFormat::UInt16);
}

TEST(HexMarkBuilderTest, BuildCarriesColoursAndUvs) {
    HexMarkBuilder b;
    b.Fill({0, 0, 0}, 1.0f, Red);
    Mesh mesh;
    b.BuildInto(mesh);
    EXPECT_EQ(mesh.Colors().size(), 7u);
    EXPECT_EQ(mesh.Colors()[3], Red);
    // Vertex 3 is corner 2, and its u is the corner's number.
    EXPECT_EQ(mesh.Uvs()[3], glm::vec2(2.0f, 0.0f));
    EXPECT_EQ(mesh.Triangles().size(), 18u);
    // Extents are half sizes, so the fill's x extent equals the x of corner 0.
    EXPECT_NEAR(mesh.Bounds().Extents.x, WorldSpace::Corner(0, 1.0f).x, 1e-5f);
}

class HexMarkRendererTest : public test::HostTest {};

TEST_F(HexMarkRendererTest, CreateRendererMakesANamedChildWithItsOwnMesh) {
    SceneObject& parent = Scene::Create("Marks");
    parent.Transform().SetPosition({3, 0, 0});
    std::shared_ptr<Mesh> mesh;
    MeshRenderer& renderer = HexMarkBuilder::CreateRenderer(parent, "Rings", mesh);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Name, "Rings");
    EXPECT_EQ(renderer.Mesh, mesh);
    EXPECT_EQ(parent.Find("Rings"), &renderer.Object());
    // The child sits at zero relative to its parent, so the marks follow when the parent moves.
    EXPECT_EQ(renderer.Object().Transform().LocalPosition(), glm::vec3(0.0f));
    ASSERT_NE(renderer.Material(), nullptr);
    EXPECT_EQ(renderer.Material()->Name, "TarvikUnlit");
}

}  // namespace
}  // namespace tarvik
