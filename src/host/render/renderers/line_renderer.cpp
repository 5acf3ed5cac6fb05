/*
 * Turns two kinds of point list into world-space points that StripBuilder measures and draws as
 * ribbons. LineRenderer takes its points from the caller, while TrailRenderer records its own
 * position in LateUpdate and lists the points newest first when bounds or draws are asked for.
 * Both keep mutable scratch lists, refilled by const methods, so that their memory is reused.
 */
#include "host/render/renderers/line_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "host/app/time.h"
#include "host/render/renderers/strip_builder.h"
#include "host/scene/transform.h"

namespace tarvik {

void LineRenderer::SetPositions(std::span<const glm::vec3> positions) {
    _positions.assign(positions.begin(), positions.end());
}

// The span points into _positions or _world, so it must not be kept past a change of the positions
// or, in object space, the next call.
std::span<const glm::vec3> LineRenderer::WorldPoints() const {
    if (UseWorldSpace) {
        return _positions;
    }
    const glm::mat4& m = Transform().LocalToWorld();
    _world.resize(_positions.size());
    for (std::size_t i = 0; i < _positions.size(); ++i) {
        _world[i] = glm::vec3(m * glm::vec4(_positions[i], 1.0f));
    }
    return _world;
}

Bounds LineRenderer::WorldBounds() const {
    return StripBuilder::BoundsOf(WorldPoints(), {&Width, WidthMultiplier, &Colors});
}

void LineRenderer::CollectDraws(DrawCollector& collector) {
    const auto& material = Material();
    if (!material || _positions.size() < 2) {
        return;
    }
    std::span<const glm::vec3> points = WorldPoints();
    StripBuilder::Style style{&Width, WidthMultiplier, &Colors};
    Bounds bounds = StripBuilder::BoundsOf(points, style);
    if (!collector.Visible(bounds, Layer)) {
        return;
    }
    StripBuilder::Add(collector, points, style, *material, Block(), bounds, SortingOrder);
}

void TrailRenderer::Clear() {
    _points.clear();
}

void TrailRenderer::Prune(double now) {
    // Points are added in order of birth, so the expired ones sit together at the front and the
    // scan can stop at the first live one.
    std::size_t dead = 0;
    while (dead < _points.size() && now - _points[dead].Born > static_cast<double>(TrailTime)) {
        ++dead;
    }
    _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(dead));
}

void TrailRenderer::Reserve() {
    // A point a frame at most, each kept TrailTime seconds: room for that many at the loop's rate (60 when it runs
    // uncapped), plus the head, lets a trail reach its full length without growing its lists frame by frame.
    int rate = std::max(Time::TargetFrameRate(), Time::FixedStepRate);
    // TrailTime 5 at a rate of 60 gives 302 points; the strip gets one more entry for the head
    // that Gather may add.
    auto wanted = static_cast<std::size_t>(std::ceil(std::max(TrailTime, 0.0f) * static_cast<float>(rate))) + 2;
    if (_points.capacity() < wanted) {
        _points.reserve(wanted);
        _strip.reserve(wanted + 1);
    }
}

void TrailRenderer::LateUpdate() {
    double now = Time::Now();
    // Pruning comes before the Emitting test so that a trail still fades out after emission stops.
    Prune(now);
    if (!Emitting) {
        return;
    }
    Reserve();
    glm::vec3 here = Transform().Position();
    // The distance is measured from the last recorded point, not the last frame, so slow movement
    // adds up until it reaches the threshold.
    if (_points.empty() || glm::distance(_points.back().Position, here) >= MinVertexDistance) {
        _points.push_back({here, now});
    }
}

void TrailRenderer::Gather() const {
    _strip.clear();
    glm::vec3 head = Transform().Position();
    // Joins the ribbon to the object between recorded points. The head is left out when it equals
    // the newest point, which would make a segment of no length, and when emission is off, so the
    // ribbon stays behind.
    if (Emitting && (_points.empty() || _points.back().Position != head)) {
        _strip.push_back(head);
    }
    for (auto point = _points.rbegin(); point != _points.rend(); ++point) {
        _strip.push_back(point->Position);
    }
}

Bounds TrailRenderer::WorldBounds() const {
    Gather();
    return StripBuilder::BoundsOf(_strip, {&Width, WidthMultiplier, &Colors});
}

void TrailRenderer::CollectDraws(DrawCollector& collector) {
    const auto& material = Material();
    if (!material) {
        return;
    }
    Gather();
    // Tested on the strip rather than _points, since one recorded point and the head already make
    // a ribbon.
    if (_strip.size() < 2) {
        return;
    }
    StripBuilder::Style style{&Width, WidthMultiplier, &Colors};
    Bounds bounds = StripBuilder::BoundsOf(_strip, style);
    if (!collector.Visible(bounds, Layer)) {
        return;
    }
    StripBuilder::Add(collector, _strip, style, *material, Block(), bounds, SortingOrder);
}

}  // namespace tarvik
