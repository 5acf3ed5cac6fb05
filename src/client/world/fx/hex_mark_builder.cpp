/*
 * Collects flat marks such as outlines, fills, rings and arrows, plus upright columns, as
 * triangles in shared vertex, colour, uv and index lists. Each shape method appends to what is
 * there, so several shapes can end up in one mesh. BuildInto copies the lists into a mesh and
 * leaves them filled; call Clear before starting an unrelated mark. CreateRenderer supplies a
 * scene object with an empty mesh to build into.
 */
#include "client/world/fx/hex_mark_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

constexpr std::size_t InitialVertices = 512;
constexpr std::size_t InitialIndices = 1024;
// Sixteen-bit indices reach 65535; the switch to 32 bits comes a little earlier.
constexpr int SixteenBitLimit = 65000;

// Dashes cover 0.06 to 0.44 and 0.56 to 0.94 of a side. The gap in the middle is 0.12, and the two
// 0.06 ends meeting at a corner make the same gap there.
constexpr float DashStarts[2] = {0.06f, 0.56f};
constexpr float DashLength = 0.38f;
constexpr float ArrowU = 1.5f;
constexpr float ArrowHeadShare = 0.45f;
constexpr float ArrowHeadPerWidth = 2.6f;
constexpr float ArrowHeadHalfWidth = 1.4f;
constexpr Color32 ShadowCentre{0, 0, 0, 215};
constexpr Color32 ShadowRim{0, 0, 0, 0};

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

glm::vec3 Corner(int k, float radius) {
    return WorldSpace::Corner(k, radius);
}

glm::vec3 OnCircle(float angle, float radius) {
    return {std::cos(angle) * radius, 0.0f, std::sin(angle) * radius};
}

// Keeps the colour channels, so a blend towards this vertex changes only the alpha and does not
// darken.
Color32 Transparent(Color32 c) {
    return {c.R, c.G, c.B, 0};
}

}  // namespace

HexMarkBuilder::HexMarkBuilder() {
    _v.reserve(InitialVertices);
    _c.reserve(InitialVertices);
    _uv.reserve(InitialVertices);
    _t.reserve(InitialIndices);
}

// The only place that grows the vertex lists, which keeps them the same length: one index
// addresses position, colour and uv alike.
void HexMarkBuilder::Add(glm::vec3 p, Color32 c, float u) {
    _v.push_back(p);
    _c.push_back(c);
    _uv.emplace_back(u, 0.0f);
}

// Inner-start, inner-end, outer-end, outer-start; wound so that the band faces down (the material draws both).
void HexMarkBuilder::Quad(int s) {
    // Expects the four vertices from s on to be added already, so callers take s from VertexCount
    // before their first Add.
    auto base = static_cast<std::uint32_t>(s);
    for (std::uint32_t i : {base, base + 2, base + 1, base, base + 3, base + 2}) {
        _t.push_back(i);
    }
}

void HexMarkBuilder::Outline(glm::vec3 center, float r, float w, Color32 color) {
    // A band wider than the radius closes at the centre instead of turning inside out.
    float ri = std::max(0.0f, r - w);
    for (int i = 0; i < WorldSpace::CornerCount; ++i) {
        int j = (i + 1) % WorldSpace::CornerCount;
        int s = VertexCount();
        auto u0 = static_cast<float>(i);
        // Sides share no vertices, so u can run on from side to side: the last one ends at
        // CornerCount, although its end corner is corner 0 again.
        auto u1 = static_cast<float>(i + 1);
        Add(center + Corner(i, 1.0f) * ri, color, u0);
        Add(center + Corner(j, 1.0f) * ri, color, u1);
        Add(center + Corner(j, 1.0f) * r, color, u1);
        Add(center + Corner(i, 1.0f) * r, color, u0);
        Quad(s);
    }
}

void HexMarkBuilder::DashedOutline(glm::vec3 center, float r, float w, Color32 color) {
    float ri = std::max(0.0f, r - w);
    for (int i = 0; i < WorldSpace::CornerCount; ++i) {
        int j = (i + 1) % WorldSpace::CornerCount;
        glm::vec3 a = Corner(i, 1.0f);
        glm::vec3 b = Corner(j, 1.0f);
        for (float f0 : DashStarts) {
            float f1 = std::min(1.0f, f0 + DashLength);
            // Dash ends are placed on the unit hexagon and scaled afterwards, so the inner and
            // outer end of a cut lie on one line from the centre. Here u runs 0 to 1 along each
            // dash rather than counting sides.
            glm::vec3 p0 = a + (b - a) * f0;
            glm::vec3 p1 = a + (b - a) * f1;
            int s = VertexCount();
            Add(center + p0 * ri, color, 0.0f);
            Add(center + p1 * ri, color, 1.0f);
            Add(center + p1 * r, color, 1.0f);
            Add(center + p0 * r, color, 0.0f);
            Quad(s);
        }
    }
}

void HexMarkBuilder::Fill(glm::vec3 center, float r, Color32 color) {
    int s = VertexCount();
    Add(center, color, 0.0f);
    for (int k = 0; k < WorldSpace::CornerCount; ++k) {
        Add(center + Corner(k, r), color, static_cast<float>(k));
    }
    auto base = static_cast<std::uint32_t>(s);
    constexpr auto Corners = static_cast<std::uint32_t>(WorldSpace::CornerCount);
    for (std::uint32_t k = 0; k < Corners; ++k) {
        _t.push_back(base);
        // A fan around the centre vertex; the modulo joins the last corner back to the first. The
        // later corner comes first, which gives the same facing as Quad.
        _t.push_back(base + 1 + (k + 1) % Corners);
        _t.push_back(base + 1 + k);
    }
}

void HexMarkBuilder::Ring(glm::vec3 center, float r, float w, int segments, Color32 color) {
    if (segments <= 0) {
        return;
    }
    float ri = std::max(0.0f, r - w);
    auto count = static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        float a0 = TwoPi * static_cast<float>(i) / count;
        // Both angles come from the segment number, so no rounding error builds up around the
        // ring. With 4 segments, the second runs from a quarter to a half turn.
        float a1 = TwoPi * static_cast<float>(i + 1) / count;
        int s = VertexCount();
        auto u0 = static_cast<float>(i);
        auto u1 = static_cast<float>(i + 1);
        Add(center + OnCircle(a0, ri), color, u0);
        Add(center + OnCircle(a1, ri), color, u1);
        Add(center + OnCircle(a1, r), color, u1);
        Add(center + OnCircle(a0, r), color, u0);
        Quad(s);
    }
}

void HexMarkBuilder::Column(glm::vec3 bottom, float r, float height, Color32 color) {
    glm::vec3 up(0.0f, height, 0.0f);
    for (int i = 0; i < WorldSpace::CornerCount; ++i) {
        int j = (i + 1) % WorldSpace::CornerCount;
        int s = VertexCount();
        auto u0 = static_cast<float>(i);
        auto u1 = static_cast<float>(i + 1);
        Add(bottom + Corner(i, r), color, u0);
        Add(bottom + Corner(j, r), color, u1);
        // The top edge has zero alpha, so the wall fades out upwards. The column has no lid or
        // floor.
        Add(bottom + Corner(j, r) + up, Transparent(color), u1);
        Add(bottom + Corner(i, r) + up, Transparent(color), u0);
        auto base = static_cast<std::uint32_t>(s);
        // Winds the opposite way to Quad, so the walls are written out here.
        for (std::uint32_t index : {base, base + 1, base + 2, base, base + 2, base + 3}) {
            _t.push_back(index);
        }
    }
}

void HexMarkBuilder::Arrow(glm::vec3 from, glm::vec3 dir, float len, float width, Color32 color) {
    // Only the horizontal part of dir counts. Below a length of about 0.0001 it cannot be
    // normalised reliably, so a vertical or zero direction draws nothing.
    if (len <= 0.0f || dir.x * dir.x + dir.z * dir.z < 1e-8f) {
        return;
    }
    glm::vec3 d = glm::normalize(glm::vec3(dir.x, 0.0f, dir.z));
    glm::vec3 side(-d.z, 0.0f, d.x);
    // The head takes at most 45 % of the length, so a short arrow keeps a shaft. With width 0.1, a
    // length of 1 gets a head of 0.26 and a length of 0.4 one of 0.18.
    float head = std::min(ArrowHeadShare * len, ArrowHeadPerWidth * width);
    glm::vec3 end = from + d * (len - head);
    glm::vec3 half = side * (width / 2.0f);
    int s = VertexCount();
    Add(from - half, color, ArrowU);
    Add(from + half, color, ArrowU);
    Add(end + half, color, ArrowU);
    Add(end - half, color, ArrowU);
    Quad(s);
    int h0 = VertexCount();
    // The head's base is 2.8 times as wide as the shaft, and its tip lies exactly len from the
    // start.
    Add(end - side * (ArrowHeadHalfWidth * width), color, ArrowU);
    Add(end + side * (ArrowHeadHalfWidth * width), color, ArrowU);
    Add(from + d * len, color, ArrowU);
    auto base = static_cast<std::uint32_t>(h0);
    _t.push_back(base);
    _t.push_back(base + 2);
    _t.push_back(base + 1);
}

// Centred on the origin, so the object that carries the mesh has to place it. Alpha falls from 215
// in the middle to 0 at the rim.
void HexMarkBuilder::ContactShadow(float radius, int segments) {
    int s = VertexCount();
    Add(glm::vec3(0.0f), ShadowCentre, 0.0f);
    if (segments <= 0) {
        return;
    }
    auto count = static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        Add(OnCircle(TwoPi * static_cast<float>(i) / count, radius), ShadowRim, 0.0f);
    }
    auto base = static_cast<std::uint32_t>(s);
    auto n = static_cast<std::uint32_t>(segments);
    for (std::uint32_t i = 1; i <= n; ++i) {
        _t.push_back(base);
        // Rim vertices start at base + 1. With 8 segments the last triangle joins base + 8 to base
        // + 1 and closes the disc.
        _t.push_back(base + 1 + i % n);
        _t.push_back(base + i);
    }
}

void HexMarkBuilder::BuildInto(Mesh& mesh) const {
    mesh.Clear();
    // The index format is chosen before the triangles are handed over, since it decides how large
    // an index can be.
    mesh.SetIndexFormat(VertexCount() > SixteenBitLimit ? IndexFormat::UInt32 : IndexFormat::UInt16);
    mesh.SetVertices(_v);
    mesh.SetColors(_c);
    mesh.SetUvs(_uv);
    mesh.SetTriangles(_t);
    mesh.RecalculateBounds();
}

// Keeps the vectors' capacity, so a builder reused for marks of similar size need not allocate
// again.
void HexMarkBuilder::Clear() {
    _v.clear();
    _c.clear();
    _uv.clear();
    _t.clear();
}

MeshRenderer& HexMarkBuilder::CreateRenderer(SceneObject& parent, const std::string& name,
                                             std::shared_ptr<Mesh>& mesh) {
    SceneObject& object = Scene::Create(name, &parent);
    // Replaces whatever the caller's pointer held. Renderer and caller then share the new mesh, so
    // a later BuildInto through that pointer changes what is drawn.
    mesh = std::make_shared<Mesh>();
    mesh->Name = name;
    auto& renderer = object.Add<MeshRenderer>();
    renderer.Mesh = mesh;
    renderer.SetMaterial(TarvikMaterials::Unlit());
    return renderer;
}

}  // namespace tarvik
