/*
 * Checks the primitive shapes of the mesh factory: their vertex and triangle counts, their bounds,
 * and that their triangles face outward. A test adds shapes to a factory, calls Build to get a
 * mesh, and reads the mesh's arrays. Odd inputs such as zero sides or negative rings are included,
 * and the last test covers the choice between 16-bit and 32-bit indices.
 */
#include <gtest/gtest.h>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "client/world/terrain/mesh_factory.h"
#include "host/render/gpu/mesh.h"

namespace tarvik {
namespace {

constexpr Color32 Grey{128, 128, 128, 255};

/// Every triangle's winding normal points away from the given centre (outward).
void ExpectOutward(const Mesh& mesh, glm::vec3 centre) {
    const auto& v = mesh.Vertices();
    const auto& t = mesh.Triangles();
    for (std::size_t i = 0; i < t.size(); i += 3) {
        glm::vec3 a = v[t[i]];
        glm::vec3 b = v[t[i + 1]];
        glm::vec3 c = v[t[i + 2]];
        glm::vec3 facing = glm::cross(b - a, c - a);
        // In this left-handed world a triangle seen clockwise from the front has its cross product towards the eye.
        EXPECT_GT(glm::dot(facing, (a + b + c) / 3.0f - centre), 0.0f) << "triangle " << i / 3;
    }
}

TEST(MeshFactoryTest, UnitBoxIsClosedAndFacesOutward) {
    auto box = MeshFactory::UnitBox(Grey);
    EXPECT_EQ(box->Name, "UnitBox");
    // Six faces with four corners of their own, which lets each face keep a flat normal, and 12
    // triangles of 3 indices.
    EXPECT_EQ(box->VertexCount(), 24);
    EXPECT_EQ(box->Triangles().size(), 36u);
    EXPECT_EQ(box->Bounds().Min(), glm::vec3(-0.5f));
    EXPECT_EQ(box->Bounds().Max(), glm::vec3(0.5f));
    ExpectOutward(*box, glm::vec3(0.0f));
}

TEST(MeshFactoryTest, PrimitivesHaveTheirCounts) {
    struct Case {
        const char* Name;
        void (*Make)(MeshFactory&);
        int Vertices;
        std::size_t Triangles;
    };
    const Case cases[] = {
        {"cylinder 12", [](MeshFactory& f) { f.Cylinder({}, 1, 2, 12, Grey, Grey); }, 61, 36},
        {"cylinder 0", [](MeshFactory& f) { f.Cylinder({}, 1, 2, 0, Grey, Grey); }, 1, 0},
        {"hex prism", [](MeshFactory& f) { f.HexPrism({}, 1, 1, Grey, Grey); }, 31, 18},
        {"sphere 16x10", [](MeshFactory& f) { f.Sphere({}, 1, 16, 10, Grey); }, 187, 288},
        {"sphere 16x0", [](MeshFactory& f) { f.Sphere({}, 1, 16, 0, Grey); }, 17, 0},
        {"sphere rings < 0", [](MeshFactory& f) { f.Sphere({}, 1, 16, -1, Grey); }, 0, 0},
    };
    for (const Case& c : cases) {
        MeshFactory factory;
        c.Make(factory);
        auto mesh = factory.Build(c.Name);
        EXPECT_EQ(mesh->VertexCount(), c.Vertices) << c.Name;
        EXPECT_EQ(mesh->Triangles().size(), c.Triangles * 3) << c.Name;
        for (glm::vec3 p : mesh->Vertices()) {
            // A division by a side or ring count of zero could leave NaN positions even when the
            // counts are right.
            EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) << c.Name;
        }
    }
}

TEST(MeshFactoryTest, SolidsFaceOutwardAndHexCornersSitAtThirtyDegreeSteps) {
    MeshFactory prism;
    // The base sits at -0.5 and the height is 1, which puts the middle of the prism at the origin
    // used as the centre below.
    prism.HexPrism({0, -0.5f, 0}, 1, 1, Grey, Grey);
    auto hex = prism.Build("Hex");
    ExpectOutward(*hex, glm::vec3(0.0f));
    for (int k = 0; k < 6; ++k) {
        glm::vec3 corner = hex->Vertices()[1 + static_cast<std::size_t>(k)];
        float degrees = glm::degrees(std::atan2(corner.z, corner.x));
        // atan2 gives negative angles for the lower half, so 210 degrees arrives as -150 and is
        // shifted into 0 to 360 first.
        EXPECT_NEAR(std::fmod(degrees + 360.0f, 360.0f), 30.0f + 60.0f * static_cast<float>(k), 1e-3f);
    }
    MeshFactory sphere;
    sphere.Sphere({0, 0, 0}, 1, 12, 8, Grey);
    ExpectOutward(*sphere.Build("Ball"), glm::vec3(0.0f));
}

TEST(MeshFactoryTest, FrustumWithEqualRadiiIsTheCylinderAndANarrowingOneTiltsUp) {
    MeshFactory a;
    a.Cylinder({0, 0, 0}, 0.5f, 1.0f, 8, Grey, Grey);
    MeshFactory b;
    b.Frustum({0, 0, 0}, 0.5f, 0.5f, 1.0f, 8, Grey, Grey);
    auto cylinder = a.Build("A");
    auto frustum = b.Build("B");
    EXPECT_EQ(cylinder->Vertices(), frustum->Vertices());
    EXPECT_EQ(cylinder->Normals(), frustum->Normals());
    MeshFactory c;
    c.Frustum({0, 0, 0}, 1.0f, 0.5f, 1.0f, 8, Grey, Grey);
    auto cone = c.Build("C");
    EXPECT_GT(cone->Normals().back().y, 0.1f);
    ExpectOutward(*cone, {0, 0.5f, 0});
}

TEST(MeshFactoryTest, QuadsFaceTheirNormalInEitherWindingAndBigMeshesUse32BitIndices) {
    MeshFactory one;
    one.Quad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0}, Grey);
    MeshFactory other;
    other.Quad({0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 1, 0}, Grey);
    for (MeshFactory* f : {&one, &other}) {
        auto quad = f->Build("Q");
        // The centre lies below the quad, so facing outward here means facing up, along the normal
        // that was passed in.
        ExpectOutward(*quad, {0.5f, -1.0f, 0.5f});
    }
    MeshFactory big;
    // At 24 vertices a box this makes 65040, just over the 65000 asked for below. That would still
    // fit 16-bit indices, so the switch comes before the hard limit of 65536.
    for (int i = 0; i < 2710; ++i) {
        big.Box({static_cast<float>(i), 0, 0}, {1, 1, 1}, Grey);
    }
    ASSERT_GT(big.VertexCount(), 65000);
    EXPECT_EQ(big.Build("Big")->Format(), IndexFormat::UInt32);
    EXPECT_EQ(one.Build("Small")->Format(), IndexFormat::UInt16);
}

}  // namespace
}  // namespace tarvik
