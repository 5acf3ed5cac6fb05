// Building blocks that recipes of several families share.
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "client/world/shapes/shape_builder.h"
#include "client/world/shapes/shape_palette.h"
#include "client/world/shapes/shape_recipes.h"
#include "host/math/math.h"

namespace tarvik {
namespace {

/// How far a disc's centre stands out of its plane, so that it reads as a low cone.
constexpr float DiscRise = 0.002f;
/// A warning stripe's front edge turns this share of a stripe width against its back edge.
constexpr float StripeSlant = 0.8f;

// Angle in radians of one step when a full turn is cut into count steps. Step count lands on a
// full turn rather than on 0, so the loops below wrap their indices back to the first vertices
// instead of asking for that step.
float Angle(int step, int count) {
    return 2.0f * Math::Pi * static_cast<float>(step) / static_cast<float>(count);
}

}  // namespace

// Angles are in degrees, unlike the radians that Rim takes.
glm::quat ShapeRecipes::Q(float x, float y, float z) {
    return Math::Euler({x, y, z});
}

// Radians from +X towards +Y, so a quarter turn at radius r gives (0, r, z).
glm::vec3 ShapeRecipes::Rim(float a, float r, float z) {
    return {r * std::cos(a), r * std::sin(a), z};
}

// A lathe of a two-point profile makes an open tube with no end caps. Keep z0 below z1: Lathe
// takes its normals from the direction of the profile, and a reversed pair would face the axis.
void ShapeRecipes::Band(ShapeBuilder& b, float z0, float z1, float r, int seg, Color32 c) {
    const std::array<glm::vec2, 2> profile{{{z0, r}, {z1, r}}};
    b.Lathe(profile, seg, c);
}

// An open cone whose tip is only DiscRise away from its rim. The side the tip lies on sets the
// facing: the cone's normals lean to -Z for back and to +Z otherwise. With r 0.5 they are (cos,
// sin, 250) before normalizing, so the disc shades as almost flat.
void ShapeRecipes::Disc(ShapeBuilder& b, float z, float r, int seg, Color32 c, bool back) {
    b.Cone(z, back ? z - DiscRise : z + DiscRise, r, seg, c, false);
}

// Fins are spread evenly round Z, starting from startDeg: a count of 4 and a start of 45 give 45,
// 135, 225 and 315 degrees. The builder's transform is overwritten here and is the identity
// afterwards, so a caller has to set its own again.
void ShapeRecipes::FinRing(ShapeBuilder& b, int count, float startDeg, float r, float zLead, float root, float tip,
                           float span, float thick, float sweep, Color32 c, Color32 tipCol) {
    for (int i = 0; i < count; ++i) {
        float angle = static_cast<float>(i) * 360.0f / static_cast<float>(count) + startDeg;
        glm::quat rotation = Q(0.0f, 0.0f, angle);
        // Xf rotates before it translates, so the offset to the fin's root needs the same
        // rotation, or the fins would turn in place at the top of the body.
        b.Xf(rotation * glm::vec3(0.0f, r, 0.0f) + glm::vec3(0.0f, 0.0f, zLead), rotation);
        b.Fin(root, tip, span, thick, sweep, c, tipCol);
    }
    b.ResetXf();
}

// Extrudes the outline from z0 to z1, multiplying its points by taper at z1. The taper shrinks
// towards the Z axis, not the centroid: with 0.5, the corner (0.4, 0.2) ends at (0.2, 0.1). The
// outline may run either way round, but its centroid must see the whole of it, because the caps
// are fans from there.
void ShapeRecipes::Prism(ShapeBuilder& b, std::span<const glm::vec2> poly, float z0, float z1, float taper,
                         Color32 side, Color32 front, Color32 back) {
    int n = static_cast<int>(poly.size());
    if (n == 0) {
        return;
    }
    glm::vec2 centroid(0.0f);
    for (glm::vec2 p : poly) {
        centroid += p;
    }
    centroid /= static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        glm::vec2 p = poly[i];
        glm::vec2 q = poly[(i + 1) % n];
        glm::vec3 edge(q - p, 0.0f);
        glm::vec3 rise(taper * p - p, z1 - z0);
        glm::vec3 normal = Math::Normalized(glm::cross(edge, rise));
        // The cross product's sign depends on which way the outline runs, so the normal is turned
        // to point away from the centroid.
        if (glm::dot(glm::vec2(normal), (p + q) * 0.5f - centroid) < 0.0f) {
            normal = -normal;
        }
        b.Quad({p, z0}, {q, z0}, {taper * q, z1}, {taper * p, z1}, normal, side);
    }
    const glm::vec3 backward(0.0f, 0.0f, -1.0f);
    int backCentre = b.V({centroid, z0}, backward, back);
    for (glm::vec2 p : poly) {
        b.V({p, z0}, backward, back);
    }
    // The corners sit at backCentre + 1 to backCentre + n. For n = 4, the last step joins corner 4
    // to backCentre + 1 and closes the fan.
    for (int k = 1; k <= n; ++k) {
        b.Tri(backCentre, backCentre + k, backCentre + 1 + k % n, backward);
    }
    const glm::vec3 forward(0.0f, 0.0f, 1.0f);
    int frontCentre = b.V({taper * centroid, z1}, forward, front);
    for (glm::vec2 p : poly) {
        b.V({taper * p, z1}, forward, front);
    }
    for (int k = 1; k <= n; ++k) {
        b.Tri(frontCentre, frontCentre + k, frontCentre + 1 + k % n, forward);
    }
}

// With outward 1 the wall faces away from the axis, with -1 towards it. The sign needs to change
// only the normals, since TriSmooth takes the winding from them.
void ShapeRecipes::Wall(ShapeBuilder& b, float z0, float z1, float r, int seg, Color32 c, float outward) {
    int first = b.VertexCount();
    for (int i = 0; i < seg; ++i) {
        float a = Angle(i, seg);
        glm::vec3 normal = glm::vec3(std::cos(a), std::sin(a), 0.0f) * outward;
        b.V(Rim(a, r, z0), normal, c);
        b.V(Rim(a, r, z1), normal, c);
    }
    for (int i = 0; i < seg; ++i) {
        // Vertices alternate rear and front, so column i starts at first + 2 * i and its front
        // vertex is one further.
        int bottom = first + 2 * i;
        int bottomNext = first + 2 * ((i + 1) % seg);
        b.TriSmooth(bottom, bottomNext, bottomNext + 1);
        b.TriSmooth(bottom, bottomNext + 1, bottom + 1);
    }
}

void ShapeRecipes::HazardBand(ShapeBuilder& b, float zc, float r, float width, int seg) {
    // The stripe count must be even, or two stripes of one colour would meet at the seam. A seg of
    // 13 gives 12 stripes, and 5 drops to 4 and is then raised to 6.
    int n = seg % 2 == 0 ? seg : seg - 1;
    if (n < 5) {
        n = 6;
    }
    float step = 2.0f * Math::Pi / static_cast<float>(n);
    float slant = StripeSlant * step;
    float back = zc - width * 0.5f;
    float front = zc + width * 0.5f;
    for (int i = 0; i < n; ++i) {
        float a0 = static_cast<float>(i) * step;
        float a1 = static_cast<float>(i + 1) * step;
        // The angle at the stripe's middle, slant included. With 12 stripes a step is 30 degrees
        // and the slant 24, so stripe 0 faces 27 degrees.
        float m = (a0 + a1) * 0.5f + slant * 0.5f;
        // The quad is split along its short diagonal, from the rear corner at a1 to the front one at
        // a0 + slant: split along the long one, its flat triangles would sink into the body beneath.
        b.Quad(Rim(a1, r, back), Rim(a1 + slant, r, front), Rim(a0 + slant, r, front), Rim(a0, r, back),
               {std::cos(m), std::sin(m), 0.0f}, i % 2 == 0 ? SP::Dark : SP::Hazard);
    }
}

void ShapeRecipes::Pipe(ShapeBuilder& b, float z0, float z1, float rIn, float rOut, int seg, Color32 outer,
                        Color32 inner, Color32 ends) {
    Wall(b, z0, z1, rOut, seg, outer, 1.0f);
    Wall(b, z0, z1, rIn, seg, inner, -1.0f);
    Annulus(b, z1, rIn, rOut, seg, ends, false);
    Annulus(b, z0, rIn, rOut, seg, ends, true);
}

void ShapeRecipes::Annulus(ShapeBuilder& b, float z, float rIn, float rOut, int seg, Color32 c, bool back) {
    if (seg <= 0) {
        return;
    }
    glm::vec3 normal(0.0f, 0.0f, back ? -1.0f : 1.0f);
    int first = b.VertexCount();
    for (int i = 0; i < seg; ++i) {
        float a = Angle(i, seg);
        b.V(Rim(a, rIn, z), normal, c);
        b.V(Rim(a, rOut, z), normal, c);
    }
    for (int i = 0; i < seg; ++i) {
        int inner = first + 2 * i;
        int innerNext = first + 2 * ((i + 1) % seg);
        b.Tri(inner, innerNext, innerNext + 1, normal);
        b.Tri(inner, innerNext + 1, inner + 1, normal);
    }
}

// Lays a strip over a lathed body along profile points from to to, given as (z, radius). The index
// to is itself read, so it must be a valid point. With deg 90 and halfDeg 10 the strip spans 80 to
// 100 degrees. One radial normal serves the whole strip, whatever the profile's slope.
void ShapeRecipes::ProfileStrip(ShapeBuilder& b, std::span<const glm::vec2> profile, int from, int to, float deg,
                                float halfDeg, float lift, Color32 c) {
    if (from >= to) {
        return;
    }
    float low = (deg - halfDeg) * Math::Deg2Rad;
    float high = (deg + halfDeg) * Math::Deg2Rad;
    float centre = deg * Math::Deg2Rad;
    glm::vec3 normal(std::cos(centre), std::sin(centre), 0.0f);
    for (int j = from; j < to; ++j) {
        glm::vec2 p = profile[j];
        glm::vec2 q = profile[j + 1];
        // The lift is added to the radius, which keeps the strip clear of the surface it follows.
        float rp = p.y + lift;
        float rq = q.y + lift;
        b.Quad(Rim(low, rp, p.x), Rim(high, rp, p.x), Rim(high, rq, q.x), Rim(low, rq, q.x), normal, c);
    }
}

}  // namespace tarvik
