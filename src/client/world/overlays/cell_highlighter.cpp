/*
 * Shows move options as coloured slabs and finds the ones under a ray. Show stores copies of its
 * arguments, from which Rebuild fills one mesh shared with the renderer. Pick reads the same
 * stored options and layout and never the mesh, so picking does not depend on the slabs' size or
 * lift. Slabs appear only if Awake has made the mesh before Show.
 */
#include "client/world/overlays/cell_highlighter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/mesh_factory.h"
#include "host/render/cameras/view_math.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

// The lift keeps a slab's underside off the ground face it marks, and a radius share below 1
// leaves gaps between neighbours.
constexpr float SlabLift = 0.02f;
constexpr float SlabRadius = 0.82f;
constexpr float SlabHeight = 0.03f;
/// Rays flatter than this hit no top face.
constexpr float MinRayY = 0.0001f;

}  // namespace

CellHighlighter::CellHighlighter() = default;
CellHighlighter::~CellHighlighter() = default;

void CellHighlighter::Awake() {
    _mesh = std::make_shared<Mesh>();
    _mesh->Name = "MoveHighlights";
    auto& renderer = Object().Add<MeshRenderer>();
    renderer.Mesh = _mesh;
    renderer.SetMaterial(TarvikMaterials::Unlit());
}

// The renderer and this class each hold the mesh, so both let go of it.
void CellHighlighter::OnDestroy() {
    if (auto* renderer = Object().Get<MeshRenderer>()) {
        renderer->Mesh.reset();
    }
    _mesh.reset();
}

void CellHighlighter::Show(const HexLayout& layout, std::span<const MoveOption> options,
                           std::optional<CellKey> selected) {
    _layout = layout;
    _options.assign(options.begin(), options.end());
    _selected = selected;
    Rebuild();
}

// The layout stays, but with no options left Pick finds nothing.
void CellHighlighter::Hide() {
    _options.clear();
    _selected.reset();
    if (_mesh != nullptr) {
        _mesh->Clear();
    }
}

void CellHighlighter::Rebuild() {
    if (_mesh == nullptr || !_layout.has_value()) {
        return;
    }
    const float hex = WorldSpace::HexRadius(*_layout);
    MeshFactory factory;
    for (const MoveOption& option : _options) {
        Color32 colour = Cost1;
        // The selection is tested first, so a selected cell is white whatever it costs.
        if (_selected.has_value() && *_selected == option.Destination) {
            colour = Selected;
        } else if (option.FuelCost > 1) {
            colour = Cost2;
        }
        const glm::vec3 bottom = WorldSpace::TopFace(*_layout, option.Destination) + glm::vec3(0.0f, SlabLift, 0.0f);
        factory.HexPrism(bottom, SlabRadius * hex, SlabHeight, colour, colour);
    }
    factory.BuildInto(*_mesh);
}

// Tests top faces only, so a ray that meets just the side of a column does not pick it.
std::vector<MoveOption> CellHighlighter::Pick(const Ray& ray) const {
    std::vector<MoveOption> picked;
    if (!_layout.has_value() || std::abs(ray.Direction.y) < MinRayY) {
        return picked;
    }
    const MoveOption* best = nullptr;
    float bestT = std::numeric_limits<float>::infinity();
    for (const MoveOption& option : _options) {
        const float y = WorldSpace::TopFace(*_layout, option.Destination).y;
        // Distance along the ray to the face's height: from y = 10 with direction y = -0.5, a top
        // at 4 gives t = 12 and one at 2 gives t = 16, so the higher one wins if its column is
        // hit.
        const float t = (y - ray.Origin.y) / ray.Direction.y;
        // Skips faces behind the origin and those no nearer than the best; on a tie the earlier
        // option stays.
        if (t <= 0.0f || !(t < bestT)) {
            continue;
        }
        const glm::vec3 hit = ray.GetPoint(t);
        // The layout works in core units, so the scene hit is divided by the scale first.
        const HexCoord column = _layout->WorldToHex(hit.x / WorldSpace::Scale, hit.z / WorldSpace::Scale);
        if (column.Q == option.Destination.Q && column.R == option.Destination.R) {
            best = &option;
            bestT = t;
        }
    }
    if (best == nullptr) {
        return picked;
    }
    // The hit settles only the column; options on its other layers are returned too, so the caller
    // can choose among them.
    for (const MoveOption& option : _options) {
        if (option.Destination.SameColumn(best->Destination)) {
            picked.push_back(option);
        }
    }
    // Options on the same layer keep the order in which Show received them.
    std::stable_sort(picked.begin(), picked.end(), [](const MoveOption& a, const MoveOption& b) {
        return a.Destination.Layer < b.Destination.Layer;
    });
    return picked;
}

}  // namespace tarvik
