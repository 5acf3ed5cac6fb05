/*
 * Turns each request into a pooled line that is shaped once, shown, and then faded by Update until
 * its life runs out. The four request methods differ only in the settings they write before
 * handing the line to Launch. A renderer's enabled flag marks its line as in use, so hiding a line
 * is enough to retire it. Flickering lines go through Shape again while they live; steady ones
 * keep their first shape.
 */
#include "client/world/fx/line_fx.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>

#include "client/world/scene/tarvik_materials.h"
#include "host/app/time.h"
#include "host/math/random.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

constexpr int BoltPoints = 12;
constexpr int CrackPoints = 8;
constexpr int ArcPoints = 9;
constexpr float CrackJag = 0.12f;
constexpr float ArcJag = 0.14f;
constexpr Color CrackColor{0.12f, 0.08f, 0.06f, 0.9f};
constexpr float MinimumLife = 0.05f;
constexpr float ReshapeSeconds = 0.05f;
// A steady line shows at full strength for its first third, then fades.
constexpr float FadeBoost = 1.5f;

glm::vec3 Unit(glm::vec3 v) {
    float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

}  // namespace

void LineFx::Awake() {
    for (int i = 0; i < PoolSize; ++i) {
        SceneObject& object = Scene::Create("Line" + std::to_string(i), &Object());
        auto& renderer = object.Add<LineRenderer>();
        renderer.SetMaterial(TarvikMaterials::Unlit());
        renderer.UseWorldSpace = true;
        renderer.SetEnabled(false);
        Line& line = _lines[static_cast<std::size_t>(i)];
        line.R = &renderer;
        // Room for every point up front, so that reshaping never grows the renderer's list.
        renderer.SetPositions(line.Points);
    }
}

// The line comes back with its previous user's values, even if it is still showing. The caller
// must set From, To, Flicker, Flat and Jag before Launch, which sets the rest.
LineFx::Line& LineFx::Take() {
    Line& line = _lines[static_cast<std::size_t>(_next)];
    _next = (_next + 1) % PoolSize;
    return line;
}

void LineFx::Bolt(glm::vec3 from, glm::vec3 to, const Color& color, float width, float life, float jag) {
    Line& line = Take();
    line.From = from;
    line.To = to;
    line.Flicker = true;
    line.Flat = false;
    line.Jag = jag;
    Launch(line, color, width, life, BoltPoints);
}

void LineFx::Beam(glm::vec3 from, glm::vec3 to, const Color& color, float width, float life) {
    Line& line = Take();
    line.From = from;
    line.To = to;
    line.Flicker = false;
    line.Flat = false;
    line.Jag = 0.0f;
    Launch(line, color, width, life, 2);
}

void LineFx::Crack(glm::vec3 from, glm::vec3 to, float life, float width) {
    Line& line = Take();
    line.From = from;
    line.To = to;
    line.Flicker = false;
    line.Flat = true;
    // Scales with length, unlike the absolute jag of a Bolt: a crack 10 units long wanders by up
    // to 1.2.
    line.Jag = CrackJag * glm::distance(from, to);
    Launch(line, CrackColor, width, life, CrackPoints);
}

void LineFx::Arc(glm::vec3 from, glm::vec3 to, const Color& color, float width, float life) {
    Line& line = Take();
    line.From = from;
    line.To = to;
    line.Flicker = true;
    line.Flat = true;
    line.Jag = ArcJag * glm::distance(from, to);
    Launch(line, color, width, life, ArcPoints);
}

void LineFx::ClearAll() {
    for (Line& line : _lines) {
        if (LineRenderer* renderer = line.R.Get()) {
            renderer->SetEnabled(false);
        }
    }
}

void LineFx::Launch(Line& line, const Color& color, float width, float life, int points) {
    line.Color = color;
    line.NextJag = 0.0f;
    line.Width = width;
    // The floor also keeps MaxLife above zero, since Update divides by it.
    line.Life = std::max(life, MinimumLife);
    line.MaxLife = line.Life;
    // At least two points, because Shape divides by Count - 1; at most what the Points array
    // holds.
    line.Count = points < 3 ? 2 : std::min(points, MaxPoints);
    // Shaping comes before enabling, so the renderer is not switched on with the previous user's
    // points.
    Shape(line);
    if (LineRenderer* renderer = line.R.Get()) {
        renderer->WidthMultiplier = width;
        renderer->SetEnabled(true);
    }
    Tint(line, 1.0f);
}

void LineFx::Shape(Line& line) {
    glm::vec3 d = line.To - line.From;
    // Horizontal and perpendicular to the line: d = (4, 0, 0) gives (0, 0, 4). It shrinks to
    // nothing as the line nears vertical, so below a horizontal extent of 0.01 the X axis stands
    // in.
    glm::vec3 side = glm::cross(d, glm::vec3(0.0f, 1.0f, 0.0f));
    if (glm::dot(side, side) < 1e-4f) {
        side = glm::vec3(1.0f, 0.0f, 0.0f);
    }
    side = Unit(side);
    glm::vec3 along = Unit(d);
    glm::vec3 lift = glm::cross(along, side);
    int last = line.Count - 1;
    for (int i = 0; i < line.Count; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(last);
        glm::vec3 point = line.From + d * t;
        if (i > 0 && i < last && line.Jag > 0.0f) {
            // The sine pins both ends and allows the full Jag in the middle. For an arc of 9
            // points and Jag 1.4, point 2 has t = 0.25 and may move 0.99 either way, point 4 the
            // full 1.4.
            float a = std::sin(t * std::numbers::pi_v<float>) * line.Jag;
            float sideways = Random::Range(-a, a);
            point += side * sideways;
            if (!line.Flat) {
                float up = Random::Range(-a, a);
                point += lift * (up * 0.5f);
            }
        }
        line.Points[static_cast<std::size_t>(i)] = point;
    }
    if (LineRenderer* renderer = line.R.Get()) {
        renderer->SetPositions(std::span<const glm::vec3>(line.Points.data(), static_cast<std::size_t>(line.Count)));
    }
}

void LineFx::Tint(Line& line, float k) {
    LineRenderer* renderer = line.R.Get();
    if (renderer == nullptr) {
        return;
    }
    _block.SetColor(Material::MainColorId(), {line.Color.R, line.Color.G, line.Color.B, line.Color.A * k});
    renderer->SetPropertyBlock(_block);
}

void LineFx::Update() {
    float dt = Time::Delta();
    for (Line& line : _lines) {
        LineRenderer* renderer = line.R.Get();
        if (renderer == nullptr || !renderer->Enabled()) {
            continue;
        }
        line.Life -= dt;
        if (line.Life <= 0.0f) {
            renderer->SetEnabled(false);
            continue;
        }
        float k = line.Life / line.MaxLife;
        if (line.Flicker) {
            line.NextJag -= dt;
            if (line.NextJag <= 0.0f) {
                Shape(line);
                // Restarts from the full interval without carrying over the overshoot, so a long
                // frame causes one reshape, not several.
                line.NextJag = ReshapeSeconds;
            }
            // The jitter comes before the boost and clamp: at half life the strength lies between
            // 0.45 and 0.75, and even a fresh bolt can drop to about 0.9.
            k *= Random::Range(0.6f, 1.0f);
        }
        Tint(line, std::clamp(k * FadeBoost, 0.0f, 1.0f));
    }
}

}  // namespace tarvik
