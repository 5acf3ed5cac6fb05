/*
 * Builds simple solids as coloured triangles in growing buffers and copies out a mesh on request.
 * The shape methods work through Vertex, which appends and returns an index, and Tri, which orders
 * three stored vertices to face along a given normal. Shapes add to what is already there, so one
 * factory can combine several into one mesh. Building leaves the buffers as they are: a later
 * build contains the earlier shapes too.
 */
#include "client/world/terrain/mesh_factory.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "client/world/scene/world_space.h"
#include "host/render/gpu/mesh.h"

namespace tarvik {
namespace {

constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;
constexpr float MinLength = 0.00001f;
constexpr int MaxUInt16Vertices = 65000;
constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};

// Vectors of nearly no length give zero, which avoids dividing by it.
glm::vec3 NormalOrZero(glm::vec3 v) {
    float length = glm::length(v);
    return length <= MinLength ? glm::vec3(0.0f) : v / length;
}

glm::vec3 Horizontal(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

// Position, normal and colour share one index, so the three arrays must always grow together.
int MeshFactory::Vertex(glm::vec3 position, glm::vec3 normal, Color32 colour) {
    _v.push_back(position);
    _n.push_back(normal);
    _c.push_back(colour);
    return static_cast<int>(_v.size()) - 1;
}

// If the cross product of the edges points against the normal, the last two indices swap. A
// triangle without area, or a zero normal, gives 0 and keeps the order given. Only the winding
// depends on the normal here; the stored vertex normals are untouched.
void MeshFactory::Tri(int ia, int ib, int ic, glm::vec3 normal) {
    glm::vec3 pa = _v[static_cast<std::size_t>(ia)];
    glm::vec3 pb = _v[static_cast<std::size_t>(ib)];
    glm::vec3 pc = _v[static_cast<std::size_t>(ic)];
    bool along = glm::dot(glm::cross(pb - pa, pc - pa), normal) >= 0.0f;
    _t.push_back(static_cast<std::uint32_t>(ia));
    _t.push_back(static_cast<std::uint32_t>(along ? ib : ic));
    _t.push_back(static_cast<std::uint32_t>(along ? ic : ib));
}

// The corners must go round the outline, as both triangles share the diagonal from a to c; a
// crossed order would give overlapping triangles.
void MeshFactory::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, Color32 colour) {
    int i0 = Vertex(a, normal, colour);
    int i1 = Vertex(b, normal, colour);
    int i2 = Vertex(c, normal, colour);
    int i3 = Vertex(d, normal, colour);
    Tri(i0, i1, i2, normal);
    Tri(i0, i2, i3, normal);
}

void MeshFactory::Facet(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal, Color32 colour) {
    int i0 = Vertex(a, normal, colour);
    int i1 = Vertex(b, normal, colour);
    int i2 = Vertex(c, normal, colour);
    Tri(i0, i1, i2, normal);
}

// Size is the full extent, halved to either side of the centre. Corners are not shared between
// faces, because each face needs its own normal.
void MeshFactory::Box(glm::vec3 centre, glm::vec3 size, Color32 colour) {
    float x0 = centre.x - size.x / 2.0f;
    float x1 = centre.x + size.x / 2.0f;
    float y0 = centre.y - size.y / 2.0f;
    float y1 = centre.y + size.y / 2.0f;
    float z0 = centre.z - size.z / 2.0f;
    float z1 = centre.z + size.z / 2.0f;
    Quad({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {0, 1, 0}, colour);
    Quad({x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {0, -1, 0}, colour);
    Quad({x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}, {0, 0, 1}, colour);
    Quad({x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {0, 0, -1}, colour);
    Quad({x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}, {1, 0, 0}, colour);
    Quad({x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {-1, 0, 0}, colour);
}

// Starts on +Z and turns towards +X: with 4 segments, point 1 is at (radius, 0, 0). Segments must
// not be 0.
glm::vec3 MeshFactory::Ring(int i, int segments, float radius) {
    float theta = static_cast<float>(i) * TwoPi / static_cast<float>(segments);
    return {radius * std::sin(theta), 0.0f, radius * std::cos(theta)};
}

void MeshFactory::Cylinder(glm::vec3 bottom, float radius, float height, int segments, Color32 side, Color32 cap) {
    Frustum(bottom, radius, radius, height, segments, side, cap);
}

// The cap is a fan around a centre vertex, and each side is a quad with one normal. With fewer
// than one segment just the centre vertex is appended, without triangles.
void MeshFactory::Frustum(glm::vec3 bottom, float lowerRadius, float upperRadius, float height, int segments,
                          Color32 side, Color32 cap) {
    glm::vec3 top = bottom + Up * height;
    int centre = Vertex(top, Up, cap);
    if (segments < 1) {
        return;
    }
    for (int i = 0; i < segments; ++i) {
        Vertex(top + Ring(i, segments, upperRadius), Up, cap);
    }
    for (int v = 1; v <= segments; ++v) {
        // Cap corners sit at offsets 1 to segments from the centre, so the last one wraps to 1 and
        // not to 0, which is the centre itself.
        int next = v == segments ? 1 : v + 1;
        Tri(centre, centre + v, centre + next, Up);
    }
    // The side normal's rise per unit outwards: radii 1 and 0.5 over a height of 1 give 0.5, so
    // the side faces partly up. A frustum that widens upwards gets a negative value and faces
    // down.
    float slope = (lowerRadius - upperRadius) / height;
    bool straight = lowerRadius == upperRadius;
    for (int i = 0; i < segments; ++i) {
        glm::vec3 l0 = Ring(i, segments, lowerRadius);
        glm::vec3 l1 = Ring(i + 1, segments, lowerRadius);
        glm::vec3 u0 = Ring(i, segments, upperRadius);
        glm::vec3 u1 = Ring(i + 1, segments, upperRadius);
        glm::vec3 h = NormalOrZero(Horizontal((l0 + l1) / 2.0f));
        // Equal radii keep the plain horizontal normal (also for a zero height, where the slope is undefined).
        glm::vec3 normal = straight ? h : NormalOrZero({h.x, slope, h.z});
        Quad(bottom + l0, bottom + l1, top + u1, top + u0, normal, side);
    }
}

// One centre and six corners for the top, then four vertices for each of six sides, make the 31.
// The sides repeat the top's corners because they need horizontal normals.
void MeshFactory::HexPrism(glm::vec3 bottom, float radius, float height, Color32 top, Color32 side) {
    glm::vec3 lift = Up * height;
    glm::vec3 t = bottom + lift;
    int centre = Vertex(t, Up, top);
    for (int k = 0; k < WorldSpace::CornerCount; ++k) {
        Vertex(t + WorldSpace::Corner(k, radius), Up, top);
    }
    for (int k = 0; k < WorldSpace::CornerCount; ++k) {
        Tri(centre, centre + 1 + k, centre + 1 + (k + 1) % WorldSpace::CornerCount, Up);
    }
    for (int k = 0; k < WorldSpace::CornerCount; ++k) {
        glm::vec3 ck = WorldSpace::Corner(k, radius);
        glm::vec3 cn = WorldSpace::Corner((k + 1) % WorldSpace::CornerCount, radius);
        // Corners are offsets from the axis, so the middle of two neighbours points outwards.
        glm::vec3 normal = NormalOrZero((ck + cn) / 2.0f);
        Quad(bottom + ck, bottom + cn, bottom + cn + lift, bottom + ck + lift, normal, side);
    }
}

// Lays out a grid of latitude rows, with the column at angle 0 repeated at a full turn so that
// every row has segments + 1 entries. A negative ring count appends nothing.
void MeshFactory::Sphere(glm::vec3 centre, float radius, int segments, int rings, Color32 colour) {
    if (rings < 0) {
        return;
    }
    // The factory may already hold other shapes, so the grid's indices start from here.
    int first = static_cast<int>(_v.size());
    int stride = segments + 1;
    for (int i = 0; i <= rings; ++i) {
        // Without rings or segments the angle steps are undefined: the lone ring sits at the pole, the lone
        // segment at angle 0.
        float phi = rings == 0 ? 0.0f : static_cast<float>(i) * Pi / static_cast<float>(rings);
        for (int j = 0; j <= segments; ++j) {
            float theta = segments == 0 ? 0.0f : static_cast<float>(j) * TwoPi / static_cast<float>(segments);
            // On a unit sphere the direction from the centre is also the normal, which gives the
            // smooth shading.
            glm::vec3 u{std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta)};
            Vertex(centre + radius * u, u, colour);
        }
    }
    if (rings == 0) {
        return;
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            int p = first + i * stride + j;
            int q = p + stride;
            int p1 = p + 1;
            int q1 = q + 1;
            // Used for the winding alone: the sum of two opposite corners' normals points out of
            // the patch.
            glm::vec3 normal = NormalOrZero(_n[static_cast<std::size_t>(p)] + _n[static_cast<std::size_t>(q1)]);
            // In the first row p and p1 both lie on the top pole, and in the last row q and q1
            // both on the bottom one. Leaving out those triangles without area gives 2 x segments
            // x (rings - 1): 288 for 16 segments and 10 rings.
            if (i > 0) {
                Tri(p, q, p1, normal);
            }
            if (i < rings - 1) {
                Tri(p1, q, q1, normal);
            }
        }
    }
}

std::shared_ptr<Mesh> MeshFactory::Build(std::string name) const {
    auto mesh = std::make_shared<Mesh>();
    mesh->Name = std::move(name);
    BuildInto(*mesh);
    return mesh;
}

// The index width follows from the vertex count at this moment, so it is chosen anew on each call.
void MeshFactory::BuildInto(Mesh& mesh) const {
    mesh.Clear();
    mesh.SetIndexFormat(_v.size() > MaxUInt16Vertices ? IndexFormat::UInt32 : IndexFormat::UInt16);
    mesh.SetVertices(_v);
    mesh.SetNormals(_n);
    mesh.SetColors(_c);
    mesh.SetTriangles(_t);
    mesh.RecalculateBounds();
}

// Makes a new mesh on each call; nothing is cached here.
std::shared_ptr<Mesh> MeshFactory::UnitBox(Color32 colour) {
    MeshFactory factory;
    factory.Box({0, 0, 0}, {1, 1, 1}, colour);
    return factory.Build("UnitBox");
}

}  // namespace tarvik
