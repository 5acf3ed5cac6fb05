#pragma once

#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "host/render/renderers/curve.h"
#include "host/render/renderers/gradient.h"
#include "host/render/renderers/renderer.h"

namespace tarvik {

/// A polyline drawn as a ribbon that faces the camera, with a width curve and a colour gradient
/// over its length; texture u runs 0..1 along it.
class LineRenderer final : public Renderer {
public:
    /// Points in world space, or in the object's space when UseWorldSpace is off.
    void SetPositions(std::span<const glm::vec3> positions);
    [[nodiscard]] std::span<const glm::vec3> Positions() const { return _positions; }
    bool UseWorldSpace = true;

    Curve Width = Curve::Constant(1.0f);
    float WidthMultiplier = 1.0f;
    Gradient Colors;

    [[nodiscard]] Bounds WorldBounds() const override;

protected:
    void CollectDraws(DrawCollector& collector) override;

private:
    std::span<const glm::vec3> WorldPoints() const;

    std::vector<glm::vec3> _positions;
    mutable std::vector<glm::vec3> _world;
};

/// A ribbon behind a moving object: a point each time the object has moved MinVertexDistance,
/// each living TrailTime seconds of scaled time. Width and colour run from the head (0) to the
/// oldest point (1); so does texture u.
class TrailRenderer final : public Renderer {
public:
    float TrailTime = 5.0f;
    float MinVertexDistance = 0.1f;
    bool Emitting = true;
    Curve Width = Curve::Constant(1.0f);
    float WidthMultiplier = 1.0f;
    Gradient Colors;

    /// Drops every point.
    void Clear();
    /// Points kept, head first (the object's own position is not among them).
    [[nodiscard]] int PointCount() const { return static_cast<int>(_points.size()); }

    [[nodiscard]] Bounds WorldBounds() const override;

protected:
    void LateUpdate() override;
    void CollectDraws(DrawCollector& collector) override;

private:
    void Prune(double now);
    void Reserve();
    void Gather() const;

    struct Point {
        glm::vec3 Position;
        double Born;
    };
    std::vector<Point> _points;  // oldest first
    mutable std::vector<glm::vec3> _strip;
};

}  // namespace tarvik
