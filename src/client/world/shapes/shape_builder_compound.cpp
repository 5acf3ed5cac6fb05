// The compound primitives: fins, coils, lumps, crystals, blades, vanes and nets.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "client/world/shapes/shape_builder.h"
#include "core/math/rounding.h"
#include "host/math/math.h"

namespace tarvik {
namespace {

// The division is unchecked: callers reach it only with a positive count. A step equal to count
// gives a full turn, which closes Crystal's last side.
float Angle(int step, int count) {
    return 2.0f * Math::Pi * static_cast<float>(step) / static_cast<float>(count);
}

/// Station fraction i / steps; a single station (steps 0) sits at the root.
float Fraction(int i, int steps) {
    return steps > 0 ? static_cast<float>(i) / static_cast<float>(steps) : 0.0f;
}

/// The two double-sided sheets of a strip whose stations hold four vertices each: the front pair,
/// then the same pair with the reversed normal.
void StripSheets(ShapeBuilder& b, int first, int steps) {
    // Station i starts at first + 4i, so s + 4 and s + 5 are the next station's front pair. With 0
    // steps the station's vertices stay but no triangle uses them.
    for (int i = 0; i < steps; ++i) {
        int s = first + 4 * i;
        b.TriSmooth(s, s + 1, s + 5);
        b.TriSmooth(s, s + 5, s + 4);
        b.TriSmooth(s + 2, s + 3, s + 7);
        b.TriSmooth(s + 2, s + 7, s + 6);
    }
}

}  // namespace

void ShapeBuilder::Fin(float root, float tip, float span, float thick, float sweepDeg, Color32 col, Color32 tipCol) {
    float t = thick * 0.5f;
    // Sweep moves the tip towards -Z: 45 degrees over a span of 0.5 gives s = -0.5, so a tip chord
    // of 0.3 runs from z -0.5 to -0.8.
    float s = -std::tan(sweepDeg * Math::Deg2Rad) * span;
    QuadC({t, 0.0f, 0.0f}, {t, span, s}, {t, span, s - tip}, {t, 0.0f, -root}, {1.0f, 0.0f, 0.0f}, col, tipCol, tipCol,
          col);
    QuadC({-t, 0.0f, 0.0f}, {-t, 0.0f, -root}, {-t, span, s - tip}, {-t, span, s}, {-1.0f, 0.0f, 0.0f}, col, col,
          tipCol, tipCol);
    // Edge normals: perpendicular to X and to the edge, turned to face forward (leading) or back.
    glm::vec3 leading(0.0f, -s, span);
    // The vector is already perpendicular to the edge (0, span, s); its Z is span, so only a
    // negative span flips it.
    if (leading.z < 0.0f) {
        leading = -leading;
    }
    QuadC({-t, 0.0f, 0.0f}, {-t, span, s}, {t, span, s}, {t, 0.0f, 0.0f}, Math::Normalized(leading), col, tipCol,
          tipCol, col);
    Quad({-t, span, s}, {-t, span, s - tip}, {t, span, s - tip}, {t, span, s}, {0.0f, 1.0f, 0.0f}, tipCol);
    glm::vec3 trailing(0.0f, s - tip + root, -span);
    if (trailing.z > 0.0f) {
        trailing = -trailing;
    }
    QuadC({-t, 0.0f, -root}, {t, 0.0f, -root}, {t, span, s - tip}, {-t, span, s - tip}, Math::Normalized(trailing), col,
          col, tipCol, tipCol);
}

void ShapeBuilder::Fin(float root, float tip, float span, float thick, float sweepDeg, Color32 col) {
    Fin(root, tip, span, thick, sweepDeg, col, col);
}

void ShapeBuilder::Helix(float r, float pitch, float turns, float thick, int stepsPerTurn, Color32 col) {
    // At least three segments, so the division by n below is defined; 8 steps a turn over 2.5
    // turns gives 20 segments and 21 stations.
    int n = std::max(3, static_cast<int>(RoundHalfEven(static_cast<float>(stepsPerTurn) * turns)));
    float h = thick * 0.5f;
    const glm::vec3 forward(0.0f, 0.0f, 1.0f);
    int first = VertexCount();
    for (int i = 0; i <= n; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(n);
        float a = 2.0f * Math::Pi * turns * f;
        glm::vec3 radial(std::cos(a), std::sin(a), 0.0f);
        glm::vec3 centre(r * radial.x, r * radial.y, pitch * turns * f);
        // The four corners go round the square in order: outer front, outer back, inner back,
        // inner front. The side loop below relies on neighbours being consecutive. Diagonal
        // normals blend the shading across the coil's edges.
        V(centre + h * radial + h * forward, radial + forward, col);
        V(centre + h * radial - h * forward, radial - forward, col);
        V(centre - h * radial - h * forward, -radial - forward, col);
        V(centre - h * radial + h * forward, -radial + forward, col);
    }
    for (int i = 0; i < n; ++i) {
        int station = first + 4 * i;
        for (int k = 0; k < 4; ++k) {
            // Corner 3 wraps to corner 0, which closes the tube's fourth side.
            int k1 = (k + 1) % 4;
            TriSmooth(station + k, station + k1, station + 4 + k1);
            TriSmooth(station + k, station + 4 + k1, station + 4 + k);
        }
    }
}

float ShapeBuilder::Hash01(int seed, int i) {
    // Unsigned arithmetic makes the products wrap; the same in signed int would be undefined on
    // overflow.
    std::uint32_t h = static_cast<std::uint32_t>(seed) * 374761393u + static_cast<std::uint32_t>(i) * 668265263u;
    h ^= h >> 13;
    h *= 1274126177u;
    // Both operands fit in 24 bits, so the float holds the integer exactly and the quotient can't
    // round up to 1.
    return static_cast<float>((h & 0xFFFFFFu) ^ (h >> 16)) / 16777216.0f;
}

void ShapeBuilder::Lump(glm::vec3 center, float r, int seed, float amp, int segU, int segV, Color32 col,
                        Color32 speckle, float speckleShare, float pointTop, std::optional<Color32> under,
                        float floorY) {
    int first = VertexCount();
    Sphere(center, r, segU, segV, col);
    // Sphere has stored its vertices already transformed, so each is taken back to the local
    // frame, displaced there and transformed again. This needs an invertible current transform.
    glm::mat4 toLocal = glm::inverse(_m);
    float safeR = std::max(r, 1e-4f);
    // k counts from the lump's own first vertex, so the noise depends on the seed and not on what
    // the builder held before.
    for (int k = 0; first + k < VertexCount(); ++k) {
        std::size_t index = static_cast<std::size_t>(first) + static_cast<std::size_t>(k);
        glm::vec3 d = glm::vec3(toLocal * glm::vec4(_v[index], 1.0f)) - center;
        float lengthSq = glm::dot(d, d);
        glm::vec3 u(0.0f, 1.0f, 0.0f);
        if (lengthSq > 1e-8f) {
            float length = std::sqrt(lengthSq);
            u = length <= Math::NormalizeEpsilon ? glm::vec3(0.0f) : d / length;
        }
        // The hash is stretched to [-1, 1) and amp divided by the radius, which makes amp a
        // distance. With r 0.5, amp 0.05 and a hash of 0.75, f is 1.05 and the vertex moves out by
        // 0.025.
        float f = 1.0f + (2.0f * Hash01(seed, k) - 1.0f) * amp / safeR;
        if (pointTop > 0.0f && u.y > 0.6f) {
            // The rise grows linearly from 0 at u.y 0.6 to pointTop at the pole: at u.y 0.8 a
            // pointTop of 0.5 adds 0.25 to f.
            f += (u.y - 0.6f) * pointTop / 0.4f;
        }
        glm::vec3 local = center + u * r * f;
        // floorY is a height in the local frame, not relative to center; the default of minus
        // infinity leaves every vertex alone.
        local.y = std::max(local.y, floorY);
        _v[index] = glm::vec3(_m * glm::vec4(local, 1.0f));
        if (under.has_value() && u.y < -0.15f) {
            _c[index] = *under;
        }
        // Tested for every vertex, above or below, and after the underside colour, so speckle wins
        // where both apply. The shifted seed keeps the speckles from following the radial noise.
        if (speckleShare > 0.0f && Hash01(seed + 17, k) < speckleShare) {
            _c[index] = speckle;
        }
    }
}

void ShapeBuilder::Crystal(int sides, float r, float hTop, float hBot, Color32 col, Color32 edge) {
    for (int i = 0; i < sides; ++i) {
        float a1 = Angle(i, sides);
        float a2 = Angle(i + 1, sides);
        glm::vec3 p1(r * std::cos(a1), 0.0f, r * std::sin(a1));
        glm::vec3 p2(r * std::cos(a2), 0.0f, r * std::sin(a2));
        // Both faces of a side share its colour. With an odd count the first and last sides match:
        // of 5, sides 0 and 4 are neighbours and both take col.
        Color32 colour = i % 2 == 1 ? edge : col;
        for (glm::vec3 apex : {glm::vec3(0.0f, hTop, 0.0f), glm::vec3(0.0f, -hBot, 0.0f)}) {
            glm::vec3 normal = Math::Normalized(glm::cross(p1 - apex, p2 - apex));
            // The cross product's sign differs between the upper and lower apex, so the normal is
            // compared with the direction to the side's midpoint and turned outwards.
            if (normal.x * (p1.x + p2.x) + normal.z * (p1.z + p2.z) < 0.0f) {
                normal = -normal;
            }
            int a = V(apex, normal, colour);
            int b = V(p1, normal, colour);
            int c = V(p2, normal, colour);
            Tri(a, b, c, normal);
        }
    }
}

void ShapeBuilder::Blade(float r, float thick, int teeth, Color32 disc, Color32 tooth) {
    int n = 2 * teeth;
    auto outline = [&](int i) {
        // Wrapping makes outline(n) the same point as outline(0), so the last rim quad meets the
        // first.
        int k = i % n;
        bool tipPoint = k % 2 == 0;
        // Tips are pushed 0.35 of a step forward, which makes the teeth lean. With 8 teeth a step
        // is 22.5 degrees: the tip at 7.9 is 14.6 from the next notch and 30.4 from the previous
        // one.
        float a = (static_cast<float>(k) + (tipPoint ? 0.35f : 0.0f)) * 2.0f * Math::Pi / static_cast<float>(n);
        float rho = tipPoint ? r : 0.8f * r;
        return glm::vec3(rho * std::cos(a), 0.0f, rho * std::sin(a));
    };
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    glm::vec3 h(0.0f, thick * 0.5f, 0.0f);
    for (float side : {1.0f, -1.0f}) {
        glm::vec3 normal = side * up;
        int centre = V(side * h, normal, disc);
        for (int i = 0; i < n; ++i) {
            V(outline(i) + side * h, normal, i % 2 == 0 ? tooth : disc);
        }
        for (int k = 1; k <= n; ++k) {
            // Rim vertices are centre + 1 to centre + n; k % n brings the last triangle back to
            // centre + 1.
            Tri(centre, centre + k, centre + 1 + k % n, normal);
        }
    }
    for (int i = 0; i < n; ++i) {
        glm::vec3 p = outline(i);
        glm::vec3 q = outline(i + 1);
        glm::vec3 normal = Math::Normalized(glm::cross(q - p, up));
        // The edge normal lies in the disc's plane, and p + q points from the axis to the edge's
        // middle, so a negative dot product means it faces inwards.
        if (glm::dot(normal, p + q) < 0.0f) {
            normal = -normal;
        }
        Quad(p - h, q - h, q + h, p + h, normal, tooth);
    }
}

void ShapeBuilder::Vane(int count, float twistDeg, float len, float width, float rootR, Color32 col, Color32 tip,
                        int steps) {
    if (count < 1 || steps < 0) {
        return;
    }
    const glm::vec3 forward(0.0f, 0.0f, 1.0f);
    for (int v = 0; v < count; ++v) {
        float a = Angle(v, count);
        glm::vec3 radial(std::cos(a), std::sin(a), 0.0f);
        glm::vec3 tangent(-std::sin(a), std::cos(a), 0.0f);
        int first = VertexCount();
        for (int i = 0; i <= steps; ++i) {
            float t = Fraction(i, steps);
            float w = t * twistDeg * Math::Deg2Rad;
            // The chord turns from the tangent towards +Z and stays perpendicular to radial. A
            // twist of 40 degrees over 4 steps places stations at 0, 10, 20, 30 and 40.
            glm::vec3 chord = tangent * std::cos(w) + forward * std::sin(w);
            glm::vec3 normal = Math::Normalized(glm::cross(radial, chord));
            glm::vec3 centre = radial * (rootR + t * len);
            glm::vec3 half = chord * (width * 0.5f);
            Color32 colour = i == steps ? tip : col;
            // StripSheets depends on this order: front pair first, then the same two points with
            // the reversed normal.
            V(centre - half, normal, colour);
            V(centre + half, normal, colour);
            V(centre - half, -normal, colour);
            V(centre + half, -normal, colour);
        }
        StripSheets(*this, first, steps);
    }
}

void ShapeBuilder::FunnelVanes(int count, float twistDeg, float rTop, float rBot, float h, float width, int steps,
                               Color32 col, Color32 tip) {
    if (count <= 0) {
        return;
    }
    for (int v = 0; v < count && steps >= 0; ++v) {
        float a = Angle(v, count);
        int first = VertexCount();
        for (int j = 0; j <= steps; ++j) {
            float t = Fraction(j, steps);
            float b = a + t * twistDeg * Math::Deg2Rad;
            float rho = rBot + (rTop - rBot) * std::clamp(t, 0.0f, 1.0f);
            glm::vec3 out(std::cos(b), 0.0f, std::sin(b));
            glm::vec3 outer(rho * out.x, t * h, rho * out.z);
            // The inner edge lies width closer to the axis and 0.6 width higher, so a width of 0.1
            // tilts the strip by 0.06.
            glm::vec3 inner = outer - width * out + glm::vec3(0.0f, 0.6f * width, 0.0f);
            Color32 colour = j == steps ? tip : col;
            V(outer, out, colour);
            V(inner, out, colour);
            V(outer, -out, colour);
            V(inner, -out, colour);
        }
        StripSheets(*this, first, steps);
    }
}

void ShapeBuilder::Net(glm::vec3 center, float r, int meridians, int parallels, float cordR, int segU, Color32 col) {
    // The matrix and its normal matrix are saved and restored together, because V needs the two to
    // match.
    glm::mat4 saved = _m;
    glm::mat4 savedNormal = _nm;
    int rings = std::max(1, meridians / 2);
    glm::mat4 atCentre = glm::translate(saved, center);
    for (int i = 0; i < rings; ++i) {
        // A whole ring crosses the sphere as two meridians, so half as many rings spread over 180
        // degrees suffice: 6 meridians give rings at 0, 60 and 120.
        float turn = static_cast<float>(i) * 180.0f / static_cast<float>(rings);
        // The right-hand rotation applies first: it turns the torus axis from Z to X, so the ring
        // passes through both Y poles before being turned about Y.
        glm::quat rotation = Math::Euler({0.0f, turn, 0.0f}) * Math::Euler({0.0f, 90.0f, 0.0f});
        SetM(atCentre * glm::mat4_cast(rotation));
        // Adding cordR puts the cord's centre line just outside the sphere instead of on its
        // surface.
        Torus(r + cordR, cordR, segU, 3, col, 0.0f, 0, 360.0f);
    }
    glm::mat4 flat = glm::mat4_cast(Math::Euler({90.0f, 0.0f, 0.0f}));
    for (int i = 1; i <= parallels; ++i) {
        // phi is measured from +Y and skips both poles: 3 parallels lie at 45, 90 and 135 degrees.
        float phi = static_cast<float>(i) * Math::Pi / static_cast<float>(parallels + 1);
        SetM(glm::translate(saved, center + glm::vec3(0.0f, r * std::cos(phi), 0.0f)) * flat);
        Torus(r * std::sin(phi) + cordR, cordR, segU, 3, col, 0.0f, 0, 360.0f);
    }
    _m = saved;
    _nm = savedNormal;
}

}  // namespace tarvik
