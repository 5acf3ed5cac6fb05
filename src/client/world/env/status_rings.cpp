/*
 * Draws the sight circle, the area ring and its arrow with three line renderers on child objects.
 * Awake makes them once, disabled; the Show methods then replace their points and enable them, and
 * the Hide methods only disable them. They are held as Refs and tested for null before use, so a
 * line that is gone is passed over.
 */
#include "client/world/env/status_rings.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "client/world/scene/battle_world.h"
#include "client/world/scene/tarvik_materials.h"
#include "host/math/math.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

constexpr float RingLift = 0.08f;
// Higher than RingLift by 0.02, so the arrow does not lie in the plane of the ring it crosses.
constexpr float ArrowLift = 0.1f;
constexpr float MinArrowSquared = 0.0001f;

}  // namespace

StatusRings& StatusRings::For(BattleWorld& world) {
    SceneObject& root = world.Object();
    for (SceneObject* child : root.Children()) {
        // A destroyed child can still be listed under its old name; skipping it leads to a fresh
        // object instead of rings that are going away.
        if (child->Name() == "StatusRings" && !child->Destroyed()) {
            if (auto* rings = child->Get<StatusRings>()) {
                return *rings;
            }
        }
    }
    return Scene::Create("StatusRings", &root).Add<StatusRings>();
}

void StatusRings::Awake() {
    _sight = Line("Sight", {0.8f, 0.85f, 0.95f, 0.8f}, 0.06f, Segments + 1);
    _area = Line("Area", {1.0f, 0.85f, 0.4f, 0.85f}, 0.05f, Segments + 1);
    _arrow = Line("Arrow", {0.85f, 0.95f, 1.0f, 0.9f}, 0.08f, 2);
}

LineRenderer* StatusRings::Line(const std::string& name, Color c, float width, int points) {
    SceneObject& go = Scene::Create(name, &Object());
    auto& line = go.Add<LineRenderer>();
    line.UseWorldSpace = true;
    line.Colors = Gradient::Solid(c);
    line.Width = Curve::Constant(1.0f);
    line.WidthMultiplier = width;
    line.SetMaterial(TarvikMaterials::Unlit());
    // Placeholder points at the origin; the line stays disabled until Circle or ShowArea lays real
    // ones.
    std::vector<glm::vec3> start(static_cast<size_t>(points), glm::vec3(0.0f));
    line.SetPositions(start);
    line.SetEnabled(false);
    return &line;
}

void StatusRings::Circle(LineRenderer* l, glm::vec3 center, float radius) {
    if (l == nullptr) {
        return;
    }
    std::array<glm::vec3, Segments + 1> points{};
    for (int i = 0; i <= Segments; ++i) {
        // Step 12 of 48 gives a quarter turn, the point at +z; step 48 gives a full turn and
        // closes the loop.
        float a = static_cast<float>(i) * 2.0f * Math::Pi / static_cast<float>(Segments);
        points[static_cast<size_t>(i)] = {center.x + std::cos(a) * radius, center.y + RingLift,
                                          center.z + std::sin(a) * radius};
    }
    l->SetPositions(points);
    l->SetEnabled(true);
}

void StatusRings::ShowSight(glm::vec3 center, float radius) {
    Circle(_sight.Get(), center, radius);
}

void StatusRings::HideSight() {
    if (LineRenderer* sight = _sight.Get()) {
        sight->SetEnabled(false);
    }
}

void StatusRings::ShowArea(glm::vec3 center, float radius, glm::vec3 arrow) {
    // Kept without the lift, and set even when there is no line to draw the ring.
    AreaCenter = center;
    Circle(_area.Get(), center, radius);
    LineRenderer* line = _arrow.Get();
    if (line == nullptr) {
        return;
    }
    // Arrows shorter than 0.01 count as none. Disabling the line here also removes an arrow left
    // by an earlier call.
    if (glm::dot(arrow, arrow) < MinArrowSquared) {
        line->SetEnabled(false);
        return;
    }
    glm::vec3 lift{0.0f, ArrowLift, 0.0f};
    std::array<glm::vec3, 2> points{center + lift, center + arrow + lift};
    line->SetPositions(points);
    line->SetEnabled(true);
}

void StatusRings::HideArea() {
    LineRenderer* area = _area.Get();
    if (area == nullptr) {
        return;
    }
    area->SetEnabled(false);
    if (LineRenderer* arrow = _arrow.Get()) {
        arrow->SetEnabled(false);
    }
}

}  // namespace tarvik
