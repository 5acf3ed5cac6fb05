#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "host/render/cameras/bounds.h"
#include "host/render/shading/color.h"

namespace tarvik {

class Mesh;

/// One layer of a shell shape: positions, normals and colours per vertex and a triangle list, built
/// from primitives placed by one current transform.
///
/// Frame: left-handed, +X right, +Y up, +Z the nose; shapes are about unit size. Angles about Z run
/// from +X towards +Y. Every triangle is stored so that (b - a) x (c - a) points along its intended
/// normal, the renderer's front face; a surface seen from both sides is built twice. Vertices are
/// stored already transformed: a later transform never moves them.
///
/// Nothing is validated: callers pass indices of vertices already in this builder, and counts of 0
/// or less add no ring vertices (a cylinder or cone still adds its centre or apex).
class ShapeBuilder {
public:
    ShapeBuilder();

    // ---- State and transform ----

    /// Empties the lists, keeping their storage, and resets the transform.
    void Clear();
    [[nodiscard]] int VertexCount() const { return static_cast<int>(_v.size()); }
    [[nodiscard]] int TriangleCount() const { return static_cast<int>(_t.size() / 3); }
    [[nodiscard]] bool IsEmpty() const { return _v.empty(); }

    /// Replaces the transform with T(pos) * R(rot) * S(scale); it does not compose.
    void Xf(glm::vec3 pos, glm::quat rot, glm::vec3 scale);
    void Xf(glm::vec3 pos, glm::quat rot);
    void Xf(glm::vec3 pos);
    /// Back to the identity transform.
    void ResetXf();
    /// Sets any matrix as the transform, for composing with the current one (see M).
    void SetM(const glm::mat4& m);
    /// The current transform.
    [[nodiscard]] const glm::mat4& M() const { return _m; }

    // ---- Appending ----

    /// Appends a vertex at the transformed point and returns its index. The normal goes through the
    /// inverse-transpose and is normalised: +Y when its squared length is at most 1e-12, zero when its
    /// length is at most 1e-5.
    int V(glm::vec3 p, glm::vec3 n, Color32 c);
    /// Appends a triangle wound to face the transformed `normal` (a, b, c or a, c, b).
    void Tri(int a, int b, int c, glm::vec3 normal);
    /// The same, facing the sum of the three stored vertex normals.
    void TriSmooth(int a, int b, int c);
    /// Four new vertices with one normal and colour, two triangles (a b c, a c d); flat-shaded.
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, Color32 col);
    /// The same with one colour per corner.
    void QuadC(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, Color32 ca, Color32 cb, Color32 cc,
               Color32 cd);

    // ---- Core primitives ----

    /// Axis-aligned box of six flat faces: 24 vertices, 12 triangles.
    void Box(glm::vec3 center, glm::vec3 size, Color32 col);
    /// Surface of revolution about Z of (z, radius) points; points of radius below 1e-4 are single
    /// axis vertices. Normals follow the profile's tangent across each point's neighbours, so corners
    /// are smoothed. `cols[i]`, where given, colours point i instead of `col`.
    void Lathe(std::span<const glm::vec2> profile, int seg, Color32 col, std::span<const Color32> cols = {});
    /// Closed cylinder on Z with creased rims: 4 seg + 2 vertices, 4 seg triangles.
    void CylZ(float z0, float z1, float r, int seg, Color32 side, Color32 cap);
    /// Cone with its base circle at z0 and apex at z1; the base is open unless `cap`.
    void Cone(float z0, float z1, float r, int seg, Color32 col, bool cap);
    /// Ellipsoid with poles on Y, segU around and max(segV, 2) bands from pole to pole.
    void Sphere(glm::vec3 center, glm::vec3 radii, int segU, int segV, Color32 col);
    void Sphere(glm::vec3 center, float r, int segU, int segV, Color32 col);
    /// Hexagonal prism standing on Y from `bottom` up by h; corners on +-Z. The underside takes the
    /// side colour. 38 vertices, 24 triangles.
    void HexPrism(glm::vec3 bottom, float r, float h, Color32 top, Color32 side);
    /// Torus about Z (ring radius bigR, tube r), or an open arc from 0 to arcDeg below 359.9 degrees.
    /// With waveCount of 1 or more whole rings shift along Z by waveAmp sin(waveCount angle). segV 3
    /// gives a thin cord, 2 a flat ribbon.
    void Torus(float bigR, float r, int segU, int segV, Color32 col, float waveAmp = 0.0f, int waveCount = 0,
               float arcDeg = 360.0f);

    // ---- Compound primitives ----

    /// Swept fin at the origin rising along +Y: root chord from z 0 back to -root, tip chord of
    /// `tip` at height `span`, its leading edge moved back by tan(sweepDeg) span; thickness on X.
    /// Root corners take `col`, tip corners `tipCol`. No root face: 20 vertices, 10 triangles.
    void Fin(float root, float tip, float span, float thick, float sweepDeg, Color32 col, Color32 tipCol);
    void Fin(float root, float tip, float span, float thick, float sweepDeg, Color32 col);
    /// Square-section coil of radius r rising along +Z by `pitch` a turn; open ends.
    void Helix(float r, float pitch, float turns, float thick, int stepsPerTurn, Color32 col);
    /// A sphere with hashed radial noise of up to `amp`, its top raised to a point by pointTop, its
    /// underside flattened at floorY; vertices below u.y -0.15 take `under` where given, and a hashed
    /// share of them the speckle colour.
    void Lump(glm::vec3 center, float r, int seed, float amp, int segU, int segV, Color32 col, Color32 speckle,
              float speckleShare, float pointTop, std::optional<Color32> under = std::nullopt,
              float floorY = -std::numeric_limits<float>::infinity());
    /// A pure hash of two ints in [0, 1), a multiple of 2^-24.
    [[nodiscard]] static float Hash01(int seed, int i);
    /// Faceted double pyramid on Y: `sides` girdle corners at radius r, apexes hTop above and hBot
    /// below; faces alternate `col` and `edge`. Flat-shaded, 6 sides vertices, 2 sides triangles.
    void Crystal(int sides, float r, float hTop, float hBot, Color32 col, Color32 edge);
    /// Saw-toothed disc in the XZ plane, tips at r and notches at 0.8 r, leaning one way.
    void Blade(float r, float thick, int teeth, Color32 disc, Color32 tooth);
    /// `count` double-sided strips radiating about Z from rootR, twisting from flat to twistDeg.
    void Vane(int count, float twistDeg, float len, float width, float rootR, Color32 col, Color32 tip, int steps);
    /// `count` double-sided strips spiralling up Y by h from radius rBot to rTop, shaded like a
    /// funnel wall.
    void FunnelVanes(int count, float twistDeg, float rTop, float rBot, float h, float width, int steps, Color32 col,
                     Color32 tip);
    /// Cage of three-sided cords over a sphere: meridians / 2 (at least 1) meridian rings and
    /// `parallels` flat rings. Leaves the transform as it found it.
    void Net(glm::vec3 center, float r, int meridians, int parallels, float cordR, int segU, Color32 col);

    // ---- Points ----

    /// Point s of seg on a circle of radius r about Z at height z.
    [[nodiscard]] static glm::vec3 Rim(int s, int seg, float r, float z);
    /// Corner k of a hexagon in the XZ plane, at 60 k + 30 degrees: corners on +-Z.
    [[nodiscard]] static glm::vec3 Hex(int k, float r);
    /// The nearest earlier (later) profile point more than 1e-4 from point i, or i itself.
    [[nodiscard]] static int Prev(std::span<const glm::vec2> profile, int i);
    [[nodiscard]] static int Next(std::span<const glm::vec2> profile, int i);

    // ---- Output ----

    /// Replaces the mesh's contents with this layer: 16-bit indices, positions, normals, colours,
    /// one submesh; recomputes its bounds.
    void BuildInto(Mesh& mesh) const;
    /// The box around every stored position; a zero box at the origin when empty.
    [[nodiscard]] tarvik::Bounds Bounds() const;

    [[nodiscard]] const std::vector<glm::vec3>& Vertices() const { return _v; }
    [[nodiscard]] const std::vector<glm::vec3>& Normals() const { return _n; }
    [[nodiscard]] const std::vector<Color32>& Colors() const { return _c; }
    /// Three vertex indices a triangle.
    [[nodiscard]] const std::vector<std::uint32_t>& Triangles() const { return _t; }

private:
    std::vector<glm::vec3> _v;
    std::vector<glm::vec3> _n;
    std::vector<Color32> _c;
    std::vector<std::uint32_t> _t;
    glm::mat4 _m{1.0f};
    glm::mat4 _nm{1.0f};
    /// Lathe's first vertex of each profile point (its axis vertex or the start of its ring),
    /// kept to spare an allocation per call.
    std::vector<int> _latheFirst;
};

}  // namespace tarvik
