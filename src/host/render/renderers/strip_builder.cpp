/*
 * Builds a ribbon with two vertices per point, offset to either side across the line of sight, and
 * joins neighbouring pairs with two triangles. Add measures the whole length first, then reserves
 * room in the collector, fills it, and hands it back through AddGenerated. It passes on the bounds
 * its caller gives; BoundsOf computes such bounds from the same points and Style.
 */
#include "host/render/renderers/strip_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "host/render/shading/material.h"

namespace tarvik::StripBuilder {

namespace {

float WidthAt(const Style& style, float t) {
    float curve = style.Width != nullptr ? style.Width->Evaluate(t) : 1.0f;
    return curve * style.WidthMultiplier;
}

// The length test avoids dividing by a length of zero or nearly zero, which would give an
// undefined or meaningless direction.
glm::vec3 Unit(const glm::vec3& v, const glm::vec3& fallback) {
    float length = glm::length(v);
    return length > 1e-6f ? v / length : fallback;
}

}  // namespace

Bounds BoundsOf(std::span<const glm::vec3> points, const Style& style) {
    if (points.empty()) {
        return {};
    }
    glm::vec3 min = points[0];
    glm::vec3 max = points[0];
    for (const glm::vec3& p : points) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    // The widest key bounds the ribbon (an empty curve is its multiplier everywhere).
    float widest = 1.0f;
    if (style.Width != nullptr) {
        widest = std::abs(style.Width->Multiplier);
        if (!style.Width->Keys().empty()) {
            widest = 0.0f;
            for (const Curve::Key& key : style.Width->Keys()) {
                widest = std::max(widest, std::abs(key.Value * style.Width->Multiplier));
            }
        }
    }
    // Width spans the whole ribbon, so each side reaches half of it: a widest value of 2 with
    // WidthMultiplier 1 pads by 1.0001. The small constant gives even a flat, zero-width ribbon a
    // box with some thickness.
    glm::vec3 pad(widest * std::abs(style.WidthMultiplier) * 0.5f + 1e-4f);
    return Bounds::FromMinMax(min - pad, max + pad);
}

void Add(DrawCollector& collector, std::span<const glm::vec3> points, const Style& style, const Material& material,
         const PropertySet* block, const Bounds& worldBounds, int sortingOrder) {
    auto count = static_cast<int>(points.size());
    if (count < 2) {
        return;
    }
    float total = 0.0f;
    for (int i = 1; i < count; ++i) {
        total += glm::distance(points[i - 1], points[i]);
    }
    const RenderSetup& view = collector.Setup();
    DrawCollector::Room room = collector.Reserve(count * 2, (count - 1) * 6);
    float along = 0.0f;
    // Serves the first point if it has no sideways direction of its own.
    glm::vec3 lastSide = view.Right;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            along += glm::distance(points[i - 1], points[i]);
        }
        // Coinciding points have no length to divide by, so the index stands in: three of them get
        // 0, 0.5 and 1.
        float t = total > 0.0f ? along / total : static_cast<float>(i) / static_cast<float>(count - 1);
        const glm::vec3& p = points[i];
        // The clamped indices make this one-sided at both ends and span both neighbours in
        // between.
        glm::vec3 tangent = points[std::min(i + 1, count - 1)] - points[std::max(i - 1, 0)];
        glm::vec3 toEye = view.Orthographic ? -view.Forward : view.Position - p;
        // A segment pointing at the eye has no sideways direction of its own: keep the last one.
        glm::vec3 side = Unit(glm::cross(tangent, toEye), lastSide);
        lastSide = side;
        glm::vec3 half = side * (WidthAt(style, t) * 0.5f);
        Color colour = style.Colors != nullptr ? style.Colors->Evaluate(t) : Color::White();
        Color32 c = colour.ToColor32();
        glm::vec3 normal = Unit(toEye, -view.Forward);
        const std::size_t at = static_cast<std::size_t>(i) * 2;
        room.Vertices[at] = {p - half, normal, {t, 0.0f}, c};
        room.Vertices[at + 1] = {p + half, normal, {t, 1.0f}, c};
    }
    // Point i owns vertices 2i and 2i + 1, so segment 1 with BaseVertex 0 gives triangles 2, 3, 5
    // and 2, 5, 4.
    for (int i = 0; i + 1 < count; ++i) {
        std::uint32_t a = room.BaseVertex + static_cast<std::uint32_t>(i * 2);
        std::span<std::uint32_t> quad = room.Indices.subspan(static_cast<std::size_t>(i) * 6, 6);
        quad[0] = a;
        quad[1] = a + 1;
        quad[2] = a + 3;
        quad[3] = a;
        quad[4] = a + 3;
        quad[5] = a + 2;
    }
    collector.AddGenerated(room, material, block, worldBounds, sortingOrder);
}

}  // namespace tarvik::StripBuilder
