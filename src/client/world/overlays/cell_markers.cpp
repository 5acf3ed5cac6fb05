/*
 * Draws cell highlights as one overlay mesh per marker kind. Awake creates a renderer and a mesh
 * for each kind and sets its pulse or dash; Set then rebuilds a single kind's mesh from a list of
 * cells through a shared builder and leaves the other kinds as they were. The enum value indexes
 * the looks, colours, meshes and renderers alike, so their orders must agree. Before Awake and
 * after OnDestroy the mesh slots are empty and Set does nothing.
 */
#include "client/world/overlays/cell_markers.h"

#include <string>

#include "client/world/fx/hex_mark_builder.h"
#include "client/world/scene/world_space.h"
#include "core/hex/hex_layout.h"
#include "host/render/gpu/mesh.h"
#include "host/render/shading/material.h"

namespace tarvik {
namespace {

/// A kind's look beyond its colour.
struct KindLook {
    const char* Name;
    /// "_Pulse" rate; 0 sets none.
    float Pulse = 0.0f;
    /// "_Dash" cycles; 0 sets none.
    float Dash = 0.0f;
    bool Fill = true;
};

// Rows follow the numeric order of HighlightKind. A new kind needs a row here, one in Colors and a
// higher KindCount; a missing row would leave Name null, and Awake appends Name to a string.
constexpr std::array<KindLook, CellMarkers::KindCount> Looks{{
    {.Name = "Move"},
    {.Name = "MoveFar"},
    {.Name = "Selected"},
    {.Name = "ItemTarget", .Pulse = 5.0f},
    {.Name = "ItemTargetSelected"},
    {.Name = "Danger", .Pulse = 5.0f, .Fill = false},
    {.Name = "Ally"},
    {.Name = "Info", .Dash = 0.5f, .Fill = false},
}};

// Radii and widths are fractions of the layout's hex radius; Set scales them.
constexpr float FillRadius = 0.78f;
constexpr float OutlineRadius = 0.9f;
constexpr float OutlineWidth = 0.12f;
constexpr float SelectedOutlineWidth = 0.2f;
/// Height above the top face of the first kind, and the step between kinds, so that kinds never fight.
constexpr float BaseLift = 0.025f;
// With eight kinds the lift runs from 0.025 for Move to 0.025 + 7 * 0.004 = 0.053 for Info.
constexpr float KindLift = 0.004f;

// The enum has an int base, so a cast can carry any int; this test has to pass before a kind
// indexes an array.
bool InRange(HighlightKind kind) {
    int k = static_cast<int>(kind);
    return k >= 0 && k < CellMarkers::KindCount;
}

}  // namespace

CellMarkers::CellMarkers() = default;
CellMarkers::~CellMarkers() = default;

void CellMarkers::Awake() {
    _builder = std::make_unique<HexMarkBuilder>();
    PropertyBlock block;
    for (int k = 0; k < KindCount; ++k) {
        const KindLook& look = Looks[static_cast<std::size_t>(k)];
        std::shared_ptr<Mesh> mesh;
        MeshRenderer& renderer = HexMarkBuilder::CreateRenderer(Object(), std::string("Marks") + look.Name, mesh);
        // The block is reused across kinds: without this, ItemTarget's pulse would carry over to
        // ItemTargetSelected.
        block.Clear();
        if (look.Pulse > 0.0f) {
            block.SetFloat("_Pulse", look.Pulse);
        }
        if (look.Dash > 0.0f) {
            block.SetFloat("_Dash", look.Dash);
        }
        renderer.SetPropertyBlock(block);
        _meshes[static_cast<std::size_t>(k)] = std::move(mesh);
        _renderers[static_cast<std::size_t>(k)] = &renderer;
    }
}

void CellMarkers::OnDestroy() {
    for (std::shared_ptr<Mesh>& mesh : _meshes) {
        mesh.reset();
    }
}

void CellMarkers::Set(const HexLayout* layout, std::span<const CellKey> cells, HighlightKind kind) {
    if (!InRange(kind)) {
        return;
    }
    const auto k = static_cast<std::size_t>(kind);
    Mesh* mesh = _meshes[k].get();
    if (mesh == nullptr) {
        return;
    }
    // Cleared before the layout test, so a null layout or an empty list still reaches BuildInto,
    // with nothing in the builder, and the kind's old marks go away.
    _builder->Clear();
    if (layout != nullptr) {
        const float hex = WorldSpace::HexRadius(*layout);
        const Color32 colour = Colors[k];
        Color32 faint = colour;
        // Integer division gives the fill a third of the outline's alpha: 150 becomes 50, 230
        // becomes 76.
        faint.A = static_cast<std::uint8_t>(colour.A / 3);
        const bool selected = kind == HighlightKind::Selected || kind == HighlightKind::ItemTargetSelected;
        const float width = (selected ? SelectedOutlineWidth : OutlineWidth) * hex;
        const glm::vec3 lift(0.0f, BaseLift + KindLift * static_cast<float>(k), 0.0f);
        for (const CellKey& cell : cells) {
            const glm::vec3 centre = WorldSpace::TopFace(*layout, cell) + lift;
            if (Looks[k].Fill) {
                _builder->Fill(centre, FillRadius * hex, faint);
            }
            _builder->Outline(centre, OutlineRadius * hex, width, colour);
        }
    }
    _builder->BuildInto(*mesh);
}

void CellMarkers::ClearAll() {
    for (const std::shared_ptr<Mesh>& mesh : _meshes) {
        if (mesh != nullptr) {
            mesh->Clear();
        }
    }
}

const Mesh* CellMarkers::KindMesh(HighlightKind kind) const {
    return InRange(kind) ? _meshes[static_cast<std::size_t>(kind)].get() : nullptr;
}

MeshRenderer* CellMarkers::KindRenderer(HighlightKind kind) const {
    return InRange(kind) ? _renderers[static_cast<std::size_t>(kind)].Get() : nullptr;
}

}  // namespace tarvik
