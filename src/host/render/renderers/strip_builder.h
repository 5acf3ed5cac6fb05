#pragma once

#include <span>

#include <glm/vec3.hpp>

#include "host/render/cameras/bounds.h"
#include "host/render/cameras/render_pipeline.h"
#include "host/render/renderers/curve.h"
#include "host/render/renderers/gradient.h"

namespace tarvik {

class Material;
class PropertySet;

/// Turns a polyline into a ribbon that faces the camera: width from a curve and colour from a
/// gradient, both over the fraction of the length; u runs 0..1 along the length, v 0..1 across.
namespace StripBuilder {

struct Style {
    const Curve* Width = nullptr;
    float WidthMultiplier = 1.0f;
    const Gradient* Colors = nullptr;
};

/// Bounds of the points grown by half the widest width.
[[nodiscard]] Bounds BoundsOf(std::span<const glm::vec3> points, const Style& style);

/// Adds the ribbon of at least two points to the render.
void Add(DrawCollector& collector, std::span<const glm::vec3> points, const Style& style, const Material& material,
         const PropertySet* block, const Bounds& worldBounds, int sortingOrder);

}  // namespace StripBuilder
}  // namespace tarvik
