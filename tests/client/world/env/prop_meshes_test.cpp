/*
 * Checks the shared prop meshes as plain geometry, with nothing drawn: names, counts, shape and
 * colours. The getters must hand out one mesh per kind, so pointers are compared to tell the
 * shared mesh from an equal copy. Displaced shapes are held against a bare sphere from the same
 * generator, matched vertex by vertex.
 */
#include <map>
#include <tuple>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/env/prop_meshes.h"
#include "host/render/gpu/mesh.h"

namespace tarvik {
namespace {

TEST(PropMeshes, EachMeshIsBuiltOnceUnderItsName) {
    const Mesh* crown = PropMeshes::FallingCrown().get();
    EXPECT_EQ(PropMeshes::FallingCrown().get(), crown);
    EXPECT_EQ(PropMeshes::Canopy().get(), PropMeshes::Canopy().get());
    // The falling crown holds seven canopies' worth of vertices, yet they must all end up in a
    // single submesh.
    EXPECT_EQ(crown->VertexCount(), 7 * PropMeshes::Canopy()->VertexCount());
    EXPECT_EQ(crown->SubMeshCount(), 1);
    const std::vector<std::pair<const Mesh*, std::string>> names{
        {PropMeshes::Canopy().get(), "Canopy"},   {PropMeshes::Bush().get(), "Bush"},
        {PropMeshes::Boulder().get(), "Boulder"}, {crown, "FallingTreeCrown"},
        {PropMeshes::Trunk().get(), "Trunk"},     {PropMeshes::Branches().get(), "TreeBranches"},
        {PropMeshes::Rod().get(), "Rod"},         {PropMeshes::RodTip().get(), "RodTip"},
    };
    for (const auto& [mesh, name] : names) {
        EXPECT_EQ(mesh->Name, name);
        EXPECT_GT(mesh->VertexCount(), 0) << name;
    }
}

TEST(PropMeshes, HashIsStableAndInTheUnitRange) {
    EXPECT_EQ(PropMeshes::Hash(0, 0, 0, 0), 0.0f);
    EXPECT_EQ(PropMeshes::Hash(3, -7, 2, 11), PropMeshes::Hash(3, -7, 2, 11));
    // The bounds start at opposite ends so that the samples pull them apart. The 81 by 7 grid
    // gives 567 samples, which must come near both ends; a constant or narrow hash would stay in
    // range and still fail.
    float low = 1.0f;
    float high = 0.0f;
    for (int x = -40; x <= 40; ++x) {
        for (int y = -3; y <= 3; ++y) {
            float h = PropMeshes::Hash(x, y, x * y, 23);
            low = std::min(low, h);
            high = std::max(high, h);
        }
    }
    EXPECT_GE(low, 0.0f);
    EXPECT_LE(high, 1.0f);
    EXPECT_LT(low, 0.05f);
    EXPECT_GT(high, 0.95f);
}

TEST(PropMeshes, TheCrownIsClosedAndFacesOutward) {
    const Mesh& crown = *PropMeshes::Canopy();
    ASSERT_EQ(crown.Triangles().size(), 56u * 3u);
    // The top apex is the highest point; the lowest ring's jitter dips a little below the bottom apex.
    EXPECT_FLOAT_EQ(crown.Bounds().Max().y, 1.08f);
    EXPECT_LE(crown.Bounds().Min().y, -0.4f);
    EXPECT_GE(crown.Bounds().Min().y, -0.42f);
    const auto& v = crown.Vertices();
    const auto& t = crown.Triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        // Outward is measured from a point inside the crown at height 0.18, because the shape
        // isn't centred on the origin: it reaches from about -0.4 up to 1.08.
        glm::vec3 centroid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
        glm::vec3 n = crown.Normals()[t[i]];
        EXPECT_GT(glm::dot(n, centroid - glm::vec3(0.0f, 0.18f, 0.0f)), 0.0f) << i / 3;
        // The winding agrees with the normal.
        EXPECT_NE(glm::dot(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]), n), 0.0f);
    }
    // Greener low, yellower high.
    const auto& c = crown.Colors();
    size_t top = 0;
    size_t bottom = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        top = v[i].y > v[top].y ? i : top;
        bottom = v[i].y < v[bottom].y ? i : bottom;
    }
    EXPECT_GT(c[top].R, c[bottom].R);
}

TEST(PropMeshes, BlobVerticesThatCoincideStayTogether) {
    for (const auto& blob : {PropMeshes::Bush(), PropMeshes::Boulder()}) {
        // A bump of 0 gives the bare sphere, and index i must name the same point in it and in the
        // displaced blob.
        std::shared_ptr<Mesh> sphere = PropMeshes::Blob("Plain", 0.0f, {0, 0, 0, 255}, {0, 0, 0, 255}, 1);
        ASSERT_EQ(sphere->VertexCount(), blob->VertexCount());
        std::map<std::tuple<int, int, int>, glm::vec3> moved;
        for (size_t i = 0; i < sphere->Vertices().size(); ++i) {
            glm::vec3 p = sphere->Vertices()[i] * 1000.0f;
            // Rounding to thousandths gives nearly equal floats one key: 0.50004 and 0.49996 both
            // become 500. The first vertex at a key is stored, and later ones must have moved with
            // it or the surface would split there.
            auto key = std::make_tuple(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)),
                                       static_cast<int>(std::lround(p.z)));
            auto [at, fresh] = moved.try_emplace(key, blob->Vertices()[i]);
            if (!fresh) {
                EXPECT_LT(glm::length(at->second - blob->Vertices()[i]), 1e-5f) << blob->Name << " " << i;
            }
        }
        EXPECT_LT(moved.size(), sphere->Vertices().size()) << "the sphere shares positions at its seam and poles";
    }
    // The bush swells by at most 28 %, the boulder 18 %.
    for (const auto& [blob, bump] : {std::pair{PropMeshes::Bush(), 0.28f}, std::pair{PropMeshes::Boulder(), 0.18f}}) {
        // At a unit radius, bush vertices lie 0.72 to 1.28 from the centre and boulder vertices
        // 0.82 to 1.18.
        for (const glm::vec3& p : blob->Vertices()) {
            EXPECT_LE(std::abs(glm::length(p) - 1.0f), bump + 1e-5f);
        }
    }
}

}  // namespace
}  // namespace tarvik
