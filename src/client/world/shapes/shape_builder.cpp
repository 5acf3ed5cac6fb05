/*
 * Collects vertices, normals, colours and triangle indices for one mesh from simple solids. The
 * solids add vertices through V, which applies the current transform at once, and then join them
 * with Tri or TriSmooth, which choose the winding from a normal. A transform therefore has to be
 * set before the geometry it should move, and it stays in force until it is replaced or reset.
 * BuildInto copies the result to a Mesh, and Clear makes the builder ready for the next shape.
 */
#include "client/world/shapes/shape_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "host/math/math.h"
#include "host/render/gpu/mesh.h"

namespace tarvik {
namespace {

// Starting capacities only; the lists grow past them when needed.
constexpr int InitialVertexCapacity = 256;
constexpr int InitialIndexCapacity = 512;
/// Profile points closer than this (squared) are one point for the tangent.
constexpr float ProfileDuplicateSq = 1e-8f;
/// Below this radius a profile point lies on the axis.
constexpr float AxisRadius = 1e-4f;

float Angle(int step, int count) {
    return 2.0f * Math::Pi * static_cast<float>(step) / static_cast<float>(count);
}

}  // namespace

ShapeBuilder::ShapeBuilder() {
    _v.reserve(InitialVertexCapacity);
    _n.reserve(InitialVertexCapacity);
    _c.reserve(InitialVertexCapacity);
    _t.reserve(InitialIndexCapacity);
}

// Emptying the vectors keeps their memory, so a reused builder need not allocate again for a shape
// of similar size.
void ShapeBuilder::Clear() {
    _v.clear();
    _n.clear();
    _c.clear();
    _t.clear();
    ResetXf();
}

// Scales, then rotates, then moves, and replaces the previous transform instead of adding to it.
// With scale 2, a quarter turn about Z and position (0, 0, 1), the point (1, 0, 0) goes to (0, 2,
// 1).
void ShapeBuilder::Xf(glm::vec3 pos, glm::quat rot, glm::vec3 scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pos) * glm::mat4_cast(rot) * glm::scale(glm::mat4(1.0f), scale);
    SetM(m);
}

void ShapeBuilder::Xf(glm::vec3 pos, glm::quat rot) {
    Xf(pos, rot, glm::vec3(1.0f));
}

void ShapeBuilder::Xf(glm::vec3 pos) {
    Xf(pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f));
}

void ShapeBuilder::ResetXf() {
    _m = glm::mat4(1.0f);
    _nm = glm::mat4(1.0f);
}

void ShapeBuilder::SetM(const glm::mat4& m) {
    _m = m;
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling: a scale
    // of (2, 1, 1) takes the normal (1, 1, 0) to (0.5, 1, 0). The matrix must be invertible, so no
    // scale axis may be zero.
    _nm = glm::transpose(glm::inverse(m));
}

// Returns the index of the new vertex. The three lists grow together, so one index serves
// position, normal and colour.
int ShapeBuilder::V(glm::vec3 p, glm::vec3 n, Color32 c) {
    glm::vec3 position = glm::vec3(_m * glm::vec4(p, 1.0f));
    glm::vec3 normal = glm::mat3(_nm) * n;
    float lengthSq = glm::dot(normal, normal);
    // A normal too short to give a direction becomes straight up.
    if (lengthSq <= 1e-12f) {
        normal = glm::vec3(0.0f, 1.0f, 0.0f);
    } else {
        float length = std::sqrt(lengthSq);
        normal = length <= Math::NormalizeEpsilon ? glm::vec3(0.0f) : normal / length;
    }
    _v.push_back(position);
    _n.push_back(normal);
    _c.push_back(c);
    return static_cast<int>(_v.size()) - 1;
}

// Takes indices of stored vertices and a normal in the untransformed frame. The order is swapped
// when the triangle's cross product points against that normal. For (0,0,0), (1,0,0), (0,1,0) it
// points to +Z, so a +Z normal keeps a, b, c and a -Z normal stores a, c, b. Callers can thus list
// corners either way round.
void ShapeBuilder::Tri(int a, int b, int c, glm::vec3 normal) {
    // The stored positions are already transformed, so the normal must be too. Comparing them in
    // that frame also keeps faces right side out under a mirroring scale.
    glm::vec3 reference = glm::mat3(_nm) * normal;
    glm::vec3 face = glm::cross(_v[b] - _v[a], _v[c] - _v[a]);
    _t.push_back(static_cast<std::uint32_t>(a));
    if (glm::dot(reference, face) >= 0.0f) {
        _t.push_back(static_cast<std::uint32_t>(b));
        _t.push_back(static_cast<std::uint32_t>(c));
    } else {
        _t.push_back(static_cast<std::uint32_t>(c));
        _t.push_back(static_cast<std::uint32_t>(b));
    }
}

void ShapeBuilder::TriSmooth(int a, int b, int c) {
    // These normals were transformed by V and must not be transformed again. Their sum has to lean
    // to the visible side; where it lies in the triangle's plane it decides nothing, and Tri with
    // an explicit normal is needed.
    glm::vec3 reference = _n[a] + _n[b] + _n[c];
    glm::vec3 face = glm::cross(_v[b] - _v[a], _v[c] - _v[a]);
    _t.push_back(static_cast<std::uint32_t>(a));
    if (glm::dot(reference, face) >= 0.0f) {
        _t.push_back(static_cast<std::uint32_t>(b));
        _t.push_back(static_cast<std::uint32_t>(c));
    } else {
        _t.push_back(static_cast<std::uint32_t>(c));
        _t.push_back(static_cast<std::uint32_t>(b));
    }
}

void ShapeBuilder::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, Color32 col) {
    QuadC(a, b, c, d, normal, col, col, col, col);
}

// The corners must follow the outline, because the split runs from a to c. The four vertices are
// new for each quad, so neighbouring quads share no normals and their edges stay hard.
void ShapeBuilder::QuadC(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, Color32 ca, Color32 cb,
                         Color32 cc, Color32 cd) {
    int ia = V(a, normal, ca);
    int ib = V(b, normal, cb);
    int ic = V(c, normal, cc);
    int id = V(d, normal, cd);
    Tri(ia, ib, ic, normal);
    Tri(ia, ic, id, normal);
}

void ShapeBuilder::Box(glm::vec3 center, glm::vec3 size, Color32 col) {
    glm::vec3 h = size * 0.5f;
    float x0 = center.x - h.x;
    float x1 = center.x + h.x;
    float y0 = center.y - h.y;
    float y1 = center.y + h.y;
    float z0 = center.z - h.z;
    float z1 = center.z + h.z;
    Quad({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {0.0f, 1.0f, 0.0f}, col);
    Quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0.0f, -1.0f, 0.0f}, col);
    Quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0.0f, 0.0f, 1.0f}, col);
    Quad({x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {0.0f, 0.0f, -1.0f}, col);
    Quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1.0f, 0.0f, 0.0f}, col);
    Quad({x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {-1.0f, 0.0f, 0.0f}, col);
}

// Searches back for a point at a real distance from point i, skipping repeats. Both copies of a
// doubled point thus get the same tangent. Returns i itself when there is none, which gives the
// ends of a profile a one-sided tangent.
int ShapeBuilder::Prev(std::span<const glm::vec2> profile, int i) {
    for (int j = i - 1; j >= 0; --j) {
        glm::vec2 d = profile[j] - profile[i];
        if (glm::dot(d, d) > ProfileDuplicateSq) {
            return j;
        }
    }
    return i;
}

int ShapeBuilder::Next(std::span<const glm::vec2> profile, int i) {
    for (int j = i + 1; j < static_cast<int>(profile.size()); ++j) {
        glm::vec2 d = profile[j] - profile[i];
        if (glm::dot(d, d) > ProfileDuplicateSq) {
            return j;
        }
    }
    return i;
}

// Turns a profile of (z, radius) points round the Z axis. Points without an entry in cols use col.
// The profile should run towards +Z for an outer surface; run the other way, it faces the axis.
void ShapeBuilder::Lathe(std::span<const glm::vec2> profile, int seg, Color32 col, std::span<const Color32> cols) {
    int count = static_cast<int>(profile.size());
    std::vector<int>& first = _latheFirst;
    first.resize(profile.size());
    auto onAxis = [&](int i) { return profile[i].y < AxisRadius; };
    for (int i = 0; i < count; ++i) {
        Color32 colour = i < static_cast<int>(cols.size()) ? cols[i] : col;
        glm::vec2 d = profile[Next(profile, i)] - profile[Prev(profile, i)];
        // If the point has no distinct neighbour, a direction along the axis stands in, as a zero
        // vector cannot be normalized.
        if (glm::dot(d, d) < 1e-10f) {
            d = glm::vec2(1.0f, 0.0f);
        }
        d = Math::Normalized(d);
        float dz = d.x;
        float dr = d.y;
        float z = profile[i].x;
        float r = profile[i].y;
        first[i] = VertexCount();
        // A point on the axis becomes a single vertex instead of a ring of coincident ones. Its
        // normal faces -Z where the profile widens from it, as at a tail, and +Z otherwise, as at
        // a nose.
        if (onAxis(i)) {
            V({0.0f, 0.0f, z}, {0.0f, 0.0f, dr > 0.0f ? -1.0f : 1.0f}, colour);
            continue;
        }
        for (int j = 0; j < seg; ++j) {
            float a = Angle(j, seg);
            float cosine = std::cos(a);
            float sine = std::sin(a);
            // The normal is the tangent (dz, dr) turned a quarter turn. A straight tube has the
            // tangent (1, 0) and so a purely radial normal; a nose narrowing at 45 degrees gets
            // equal radial and +Z parts.
            V({r * cosine, r * sine, z}, {dz * cosine, dz * sine, -dr}, colour);
        }
    }
    for (int i = 0; i + 1 < count; ++i) {
        // Two neighbouring axis points enclose no surface.
        if (onAxis(i) && onAxis(i + 1)) {
            continue;
        }
        int ring = first[i];
        int next = first[i + 1];
        for (int j = 0; j < seg; ++j) {
            int k = (j + 1) % seg;
            // A single-vertex end is joined to its ring by a fan, while two full rings are joined
            // by two triangles per segment.
            if (onAxis(i)) {
                TriSmooth(ring, next + j, next + k);
            } else if (onAxis(i + 1)) {
                TriSmooth(ring + j, ring + k, next);
            } else {
                TriSmooth(ring + j, ring + k, next + k);
                TriSmooth(ring + j, next + k, next + j);
            }
        }
    }
}

// The caps have their own rim vertices, apart from the side's, so the edge between them is shaded
// sharp. z0 must be the lower end, since its cap faces -Z.
void ShapeBuilder::CylZ(float z0, float z1, float r, int seg, Color32 side, Color32 cap) {
    const glm::vec3 back(0.0f, 0.0f, -1.0f);
    const glm::vec3 front(0.0f, 0.0f, 1.0f);
    int backCentre = V({0.0f, 0.0f, z0}, back, cap);
    for (int j = 0; j < seg; ++j) {
        V(Rim(j, seg, r, z0), back, cap);
    }
    int frontCentre = V({0.0f, 0.0f, z1}, front, cap);
    for (int j = 0; j < seg; ++j) {
        V(Rim(j, seg, r, z1), front, cap);
    }
    for (int j = 1; j <= seg; ++j) {
        int k = j % seg;
        Tri(backCentre, backCentre + 1 + (j - 1), backCentre + 1 + k, back);
        Tri(frontCentre, frontCentre + 1 + (j - 1), frontCentre + 1 + k, front);
    }
    int sides = VertexCount();
    for (int j = 0; j < seg; ++j) {
        float a = Angle(j, seg);
        glm::vec3 radial(std::cos(a), std::sin(a), 0.0f);
        V(Rim(j, seg, r, z0), radial, side);
        V(Rim(j, seg, r, z1), radial, side);
    }
    for (int j = 0; j < seg; ++j) {
        int k = (j + 1) % seg;
        // Side vertices alternate between z0 and z1, two per step.
        int bottom = sides + 2 * j;
        int bottomNext = sides + 2 * k;
        TriSmooth(bottom, bottomNext, bottomNext + 1);
        TriSmooth(bottom, bottomNext + 1, bottom + 1);
    }
}

// The tip is at z1 and may lie on either side of the base at z0; s carries that direction into the
// normals. Without cap the base stays open.
void ShapeBuilder::Cone(float z0, float z1, float r, int seg, Color32 col, bool cap) {
    float s = z1 - z0 >= 0.0f ? 1.0f : -1.0f;
    int apex = V({0.0f, 0.0f, z1}, {0.0f, 0.0f, s}, col);
    // The axial part of the slope's normal is radius over height: r 0.5 and height 1 give 0.5
    // against a radial part of 1. The lower bound on the height avoids a division by zero for a
    // flat cone.
    float k = s * r / std::max(std::abs(z1 - z0), 1e-4f);
    for (int j = 0; j < seg; ++j) {
        float a = Angle(j, seg);
        V(Rim(j, seg, r, z0), Math::Normalized(glm::vec3(std::cos(a), std::sin(a), k)), col);
    }
    for (int i = 1; i <= seg; ++i) {
        TriSmooth(apex, apex + 1 + (i - 1), apex + 1 + i % seg);
    }
    if (!cap) {
        return;
    }
    glm::vec3 down(0.0f, 0.0f, -s);
    int centre = V({0.0f, 0.0f, z0}, down, col);
    for (int j = 0; j < seg; ++j) {
        V(Rim(j, seg, r, z0), down, col);
    }
    for (int i = 1; i <= seg; ++i) {
        Tri(centre, centre + 1 + (i - 1), centre + 1 + i % seg, down);
    }
}

// The poles lie on the Y axis, with bands - 1 rings between them. A segU of 8 and a segV of 4 make
// 3 rings of 8 and 2 poles, 26 vertices. At least two bands are needed for there to be a ring at
// all.
void ShapeBuilder::Sphere(glm::vec3 center, glm::vec3 radii, int segU, int segV, Color32 col) {
    int bands = std::max(segV, 2);
    int top = V(center + glm::vec3(0.0f, radii.y, 0.0f), {0.0f, 1.0f, 0.0f}, col);
    for (int i = 1; i < bands; ++i) {
        float theta = static_cast<float>(i) * Math::Pi / static_cast<float>(bands);
        float sinTheta = std::sin(theta);
        float cosTheta = std::cos(theta);
        for (int j = 0; j < segU; ++j) {
            float phi = Angle(j, segU);
            float sinPhi = std::sin(phi);
            float cosPhi = std::cos(phi);
            glm::vec3 position =
                center + glm::vec3(radii.x * sinTheta * sinPhi, radii.y * cosTheta, radii.z * sinTheta * cosPhi);
            // On an ellipsoid the normal is the unit-sphere direction divided by the radii, not
            // the direction from the centre. V normalizes it, and the lower bounds avoid a
            // division by zero.
            glm::vec3 normal(sinTheta * sinPhi / std::max(radii.x, 1e-4f), cosTheta / std::max(radii.y, 1e-4f),
                             sinTheta * cosPhi / std::max(radii.z, 1e-4f));
            V(position, normal, col);
        }
    }
    int bottom = V(center - glm::vec3(0.0f, radii.y, 0.0f), {0.0f, -1.0f, 0.0f}, col);
    int firstRing = top + 1;
    // With two bands this equals firstRing, so both pole fans use the same ring.
    int lastRing = firstRing + (bands - 2) * segU;
    for (int j = 0; j < segU; ++j) {
        TriSmooth(top, firstRing + j, firstRing + (j + 1) % segU);
    }
    for (int j = 0; j < segU; ++j) {
        TriSmooth(bottom, lastRing + j, lastRing + (j + 1) % segU);
    }
    for (int i = 0; i + 1 < bands - 1; ++i) {
        int ring = firstRing + i * segU;
        int next = ring + segU;
        for (int j = 0; j < segU; ++j) {
            int k = (j + 1) % segU;
            TriSmooth(ring + j, ring + k, next + k);
            TriSmooth(ring + j, next + k, next + j);
        }
    }
}

void ShapeBuilder::Sphere(glm::vec3 center, float r, int segU, int segV, Color32 col) {
    Sphere(center, glm::vec3(r), segU, segV, col);
}

// Stands upright along Y, with bottom as the centre of its lower face. That lower face takes the
// side colour.
void ShapeBuilder::HexPrism(glm::vec3 bottom, float r, float h, Color32 top, Color32 side) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 lift(0.0f, h, 0.0f);
    int topCentre = V(bottom + lift, up, top);
    for (int k = 0; k < 6; ++k) {
        V(bottom + Hex(k, r) + lift, up, top);
    }
    int bottomCentre = V(bottom, -up, side);
    for (int k = 0; k < 6; ++k) {
        V(bottom + Hex(k, r), -up, side);
    }
    for (int k = 1; k <= 6; ++k) {
        Tri(topCentre, topCentre + k, topCentre + 1 + k % 6, up);
    }
    for (int k = 1; k <= 6; ++k) {
        Tri(bottomCentre, bottomCentre + k, bottomCentre + 1 + k % 6, -up);
    }
    for (int k = 0; k < 6; ++k) {
        glm::vec3 a = Hex(k, r);
        // For k = 5 this asks for corner 6, at 390 degrees, which is the same place as corner 0,
        // so no wrap is needed.
        glm::vec3 b = Hex(k + 1, r);
        glm::vec3 out = Math::Normalized(glm::vec3(a.x + b.x, 0.0f, a.z + b.z));
        Quad(bottom + a, bottom + b, bottom + b + lift, bottom + a + lift, out, side);
    }
}

// Lies in the XY plane round the Z axis. An open arc needs one more ring than it has segments: 90
// degrees with segU 6 makes 7 rings, 15 degrees apart. Its ends are left open.
void ShapeBuilder::Torus(float bigR, float r, int segU, int segV, Color32 col, float waveAmp, int waveCount,
                         float arcDeg) {
    if (segU <= 0 || segV <= 0) {
        return;
    }
    bool closed = arcDeg >= 359.9f;
    int rings = closed ? segU : segU + 1;
    float arc = arcDeg * Math::Deg2Rad;
    int first = VertexCount();
    for (int i = 0; i < rings; ++i) {
        float theta = arc * static_cast<float>(i) / static_cast<float>(segU);
        // The tube's centre moves along Z by whole waves per full turn, so a closed ring meets
        // itself at the same height. The normals do not follow the wave.
        float wave = waveCount >= 1 ? waveAmp * std::sin(static_cast<float>(waveCount) * theta) : 0.0f;
        float cosTheta = std::cos(theta);
        float sinTheta = std::sin(theta);
        for (int j = 0; j < segV; ++j) {
            float phi = Angle(j, segV);
            glm::vec3 n(cosTheta * std::cos(phi), sinTheta * std::cos(phi), std::sin(phi));
            V(glm::vec3(bigR * cosTheta, bigR * sinTheta, wave) + r * n, n, col);
        }
    }
    // A ribbon's two sheets lie in one plane, where the vertex normals cannot tell its sides apart:
    // wind the first sheet to face +Z and the second -Z, so that it shows from both sides.
    bool ribbon = segV == 2;
    for (int i = 0; i < segU; ++i) {
        int ring = first + i * segV;
        // Only a closed torus wraps to its first ring; an open one has the extra ring to step to.
        int next = first + (closed ? (i + 1) % segU : i + 1) * segV;
        for (int j = 0; j < segV; ++j) {
            int k = (j + 1) % segV;
            if (ribbon) {
                glm::vec3 side(0.0f, 0.0f, j == 0 ? 1.0f : -1.0f);
                Tri(ring + j, ring + k, next + k, side);
                Tri(ring + j, next + k, next + j, side);
            } else {
                TriSmooth(ring + j, ring + k, next + k);
                TriSmooth(ring + j, next + k, next + j);
            }
        }
    }
}

glm::vec3 ShapeBuilder::Rim(int s, int seg, float r, float z) {
    float a = Angle(s, seg);
    return {r * std::cos(a), r * std::sin(a), z};
}

// Corners lie at 30, 90, 150 degrees and so on, which puts a corner on +Z and a flat side facing
// +X.
glm::vec3 ShapeBuilder::Hex(int k, float r) {
    float b = (60.0f * static_cast<float>(k) + 30.0f) * Math::Deg2Rad;
    return {r * std::cos(b), 0.0f, r * std::sin(b)};
}

void ShapeBuilder::BuildInto(Mesh& mesh) const {
    mesh.Clear();
    // Indices of 16 bits reach vertices 0 to 65535, so a mesh built here has to stay within that
    // many.
    mesh.SetIndexFormat(IndexFormat::UInt16);
    mesh.SetVertices(_v);
    mesh.SetNormals(_n);
    mesh.SetColors(_c);
    mesh.SetTriangles(_t, 0);
    mesh.RecalculateBounds();
}

// Measured on the transformed positions, and a default Bounds when there are no vertices.
tarvik::Bounds ShapeBuilder::Bounds() const {
    if (_v.empty()) {
        return {};
    }
    glm::vec3 low = _v.front();
    glm::vec3 high = _v.front();
    for (const glm::vec3& p : _v) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return tarvik::Bounds::FromMinMax(low, high);
}

}  // namespace tarvik
