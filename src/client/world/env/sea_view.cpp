/*
 * Places a sea disc and a forecast ghost at heights derived from map layers, and passes the water
 * height to the terrain shader. Init stores the layout and builds both objects; before it,
 * SetLevel and SetGhost do nothing. SetLevel either puts the disc in place or records a start and
 * an end height with _t at 0, and Update then carries _t to 1. Both publish the surface from the
 * disc's actual position, so the shader follows the water while it moves.
 */
#include "client/world/env/sea_view.h"

#include <cmath>
#include <vector>

#include "client/world/fx/hex_mark_builder.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "core/env/state/env_state.h"
#include "core/maps/map_bounds.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/render/gpu/mesh.h"
#include "host/render/shading/material.h"
#include "host/render/shading/property_id.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"

namespace tarvik {

namespace {

constexpr int DiscSegments = 48;
constexpr int GhostSegments = 64;
// The opaque middle of the disc; beyond it the rim fades to nothing.
constexpr float InnerShare = 0.82f;
// The surface sits this far below the layer's top, so shore cells keep a visible lip.
constexpr float SurfaceDrop = 0.04f;
constexpr float GhostLift = 0.02f;
constexpr float GhostPulse = 3.0f;
constexpr Color32 GhostRim{120, 200, 255, 200};
constexpr Color32 GhostFill{120, 200, 255, 40};

// The sea as the terrain shader sees it: x the surface's world height, y 1 while a sea shows, z one layer's height
// (the shore band that reads soaked above the surface).
const PropertyId& SeaGlobalId() {
    static const PropertyId id("_TarvikSea");
    return id;
}

}  // namespace

SeaView::SeaView() : _level(EnvState::NoSea) {}

SeaView::~SeaView() = default;

SceneObject* SeaView::GhostObject() const {
    MeshRenderer* ghost = _ghost.Get();
    return ghost != nullptr ? &ghost->Object() : nullptr;
}

float SeaView::SurfaceY(int level) const {
    if (!_layout.has_value()) {
        return 0.0f;
    }
    // The drop is subtracted after scaling, so it is 0.04 scene units whatever the layer height.
    return static_cast<float>(_layout->CellTopY(level) * static_cast<double>(WorldSpace::Scale)) - SurfaceDrop;
}

void SeaView::Init(const HexLayout& layout, const MapBounds& bounds, int level) {
    // Must come before SetLevel below, which reads the layout through SurfaceY.
    _layout = layout;
    float hex = WorldSpace::HexRadius(layout);
    if (!_sea) {
        SceneObject& plane = Scene::Create("SeaPlane", &Object());
        _sea = &plane;
        // With a hex radius of 1 and a map radius of 10 the disc reaches 12.5 * 1.75 = 21.875 and
        // stays opaque to 0.82 of that, about 17.9.
        float radius = hex * (static_cast<float>(bounds.Radius) + 2.5f) * 1.75f;
        _seaMesh = BuildDisc(radius, DiscSegments);
        auto& renderer = plane.Add<MeshRenderer>();
        renderer.Mesh = _seaMesh;
        renderer.SetMaterial(TarvikMaterials::Water());

        MeshRenderer& ghost = HexMarkBuilder::CreateRenderer(Object(), "SeaGhost", _ghostMesh);
        PropertyBlock block;
        block.SetFloat("_Pulse", GhostPulse);
        ghost.SetPropertyBlock(block);
        _ghost = &ghost;
        HexMarkBuilder builder;
        glm::vec3 origin{0.0f};
        builder.Ring(origin, 0.9f * radius, 0.02f * radius, GhostSegments, GhostRim);
        builder.Ring(origin, 0.88f * radius, 0.86f * radius, GhostSegments, GhostFill);
        builder.BuildInto(*_ghostMesh);
    }
    if (SceneObject* ghost = GhostObject()) {
        ghost->SetActive(false);
    }
    SetLevel(level, false);
}

std::shared_ptr<Mesh> SeaView::BuildDisc(float radius, int segments) {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<Color32> colours;
    std::vector<std::uint32_t> triangles;
    // One centre vertex and two rings: indices 1 to s are the inner ring, s + 1 to 2s the rim. The
    // rim is appended last so that s + j lies straight outward from j. 48 segments make 97
    // vertices.
    const size_t count = static_cast<size_t>(segments) * 2 + 1;
    vertices.reserve(count);
    colours.reserve(count);
    normals.assign(count, glm::vec3(0.0f, 1.0f, 0.0f));
    vertices.emplace_back(0.0f);
    colours.push_back({255, 255, 255, 255});
    std::vector<glm::vec3> rim;
    rim.reserve(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        float a = static_cast<float>(i) * 2.0f * Math::Pi / static_cast<float>(segments);
        glm::vec3 direction{std::cos(a), 0.0f, std::sin(a)};
        vertices.push_back(direction * (InnerShare * radius));
        colours.push_back({255, 255, 255, 255});
        rim.push_back(direction * radius);
    }
    for (const glm::vec3& p : rim) {
        vertices.push_back(p);
        colours.push_back({255, 255, 255, 0});
    }
    auto s = static_cast<std::uint32_t>(segments);
    // Each segment gets one triangle at the centre and two between the rings. The last one wraps
    // round: for s = 48 and j = 48, n is 1, which gives 0-1-48, 48-1-49 and 48-49-96.
    for (std::uint32_t j = 1; j <= s; ++j) {
        std::uint32_t n = j == s ? 1 : j + 1;
        triangles.insert(triangles.end(), {0, n, j, j, n, s + n, j, s + n, s + j});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->Name = "SeaDisc";
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetColors(colours);
    mesh->SetTriangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

void SeaView::SetLevel(int level, bool animate) {
    SceneObject* plane = _sea.Get();
    if (plane == nullptr) {
        return;
    }
    int old = _level;
    _level = level;
    if (level == EnvState::NoSea) {
        plane->SetActive(false);
        // Ends a rise in progress; otherwise Update would go on moving the hidden disc and
        // Animating would stay true.
        _t = 1.0f;
        PublishSurface();
        return;
    }
    float y = SurfaceY(level);
    plane->SetActive(true);
    if (animate && old != EnvState::NoSea) {
        // Starts from where the disc stands, not from the old level's height, so a change during a
        // rise continues without a jump.
        _fromY = plane->Transform().LocalPosition().y;
        _toY = y;
        _t = 0.0f;
    } else {
        plane->Transform().SetLocalPosition({0.0f, y, 0.0f});
        _t = 1.0f;
    }
    PublishSurface();
}

void SeaView::Update() {
    SceneObject* plane = _sea.Get();
    if (plane == nullptr) {
        return;
    }
    if (_t < 1.0f) {
        _t = std::min(1.0f, _t + Time::Delta() / RiseSeconds);
        // Smoothstep, slow at both ends: 0.15 s into the 0.6 s, _t is 0.25 and e is 0.0625 * 2.5,
        // so the disc has covered about 16 % of the way.
        float e = _t * _t * (3.0f - 2.0f * _t);
        plane->Transform().SetLocalPosition({0.0f, _fromY + e * (_toY - _fromY), 0.0f});
    }
    PublishSurface();
}

void SeaView::PublishSurface() const {
    SceneObject* plane = _sea.Get();
    const bool shown = plane != nullptr && plane->ActiveInScene() && _layout.has_value();
    const float band = _layout.has_value() ? WorldSpace::LayerHeight(*_layout) : 0.0f;
    // The plane is a child of this object, so the shader needs its scene position, not the local
    // one that SetLevel and Update write.
    ShaderGlobals::SetVector(SeaGlobalId(),
                             shown ? glm::vec4(plane->Transform().Position().y, 1.0f, band, 0.0f) : glm::vec4(0.0f));
}

void SeaView::SetGhost(std::optional<int> level) {
    SceneObject* ghost = GhostObject();
    if (ghost == nullptr) {
        return;
    }
    // NoSea is a marker and not a layer, so it must be ruled out before SurfaceY turns the level
    // into a height.
    bool show = level.has_value() && *level != EnvState::NoSea && *level != _level;
    ghost->SetActive(show);
    if (show) {
        ghost->Transform().SetLocalPosition({0.0f, SurfaceY(*level) + GhostLift, 0.0f});
    }
}

void SeaView::OnDestroy() {
    // The global does not belong to this object; left as it is, it would keep telling the terrain
    // shader that a sea shows.
    ShaderGlobals::SetVector(SeaGlobalId(), glm::vec4(0.0f));
    if (_seaMesh) {
        _seaMesh->Clear();
    }
    if (_ghostMesh) {
        _ghostMesh->Clear();
    }
}

}  // namespace tarvik
