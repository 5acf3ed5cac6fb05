#pragma once

#include <array>
#include <memory>
#include <span>

#include "core/hex/cell_key.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class HexLayout;
class HexMarkBuilder;
class Mesh;
class MeshRenderer;

/// The kinds of cell marker, each drawn in its own mesh, colour and height.
enum class HighlightKind : int {
    Move = 0,
    MoveFar = 1,
    Selected = 2,
    ItemTarget = 3,
    ItemTargetSelected = 4,
    /// Outline only, pulsing.
    Danger = 5,
    Ally = 6,
    /// Outline only, dashed.
    Info = 7,
};

/// Marks lists of cells on the terrain, one overlay mesh per marker kind: a faint filled hex under a bright outline
/// (outline only for Danger and Info). On the battle world's child "Markers"; the world forwards its HighlightCells
/// here.
class CellMarkers final : public Behaviour {
public:
    static constexpr int KindCount = 8;
    /// By kind.
    static constexpr std::array<Color32, KindCount> Colors{{
        {80, 220, 255, 150},
        {255, 210, 80, 150},
        {255, 255, 255, 230},
        {255, 90, 230, 190},
        {255, 200, 250, 240},
        {255, 70, 50, 200},
        {90, 230, 120, 170},
        {160, 200, 255, 160},
    }};

    CellMarkers();
    ~CellMarkers() override;
    CellMarkers(const CellMarkers&) = delete;
    CellMarkers& operator=(const CellMarkers&) = delete;

    /// Redraws the kind's mesh with a marker on every cell; no layout or no cells clears the kind. Kinds outside
    /// the enumeration are ignored.
    void Set(const HexLayout* layout, std::span<const CellKey> cells, HighlightKind kind);
    void Set(const HexLayout& layout, std::span<const CellKey> cells, HighlightKind kind) { Set(&layout, cells, kind); }
    /// Empties all eight meshes.
    void ClearAll();

    /// The kind's mesh; none outside the enumeration or once destroyed.
    [[nodiscard]] const Mesh* KindMesh(HighlightKind kind) const;
    [[nodiscard]] MeshRenderer* KindRenderer(HighlightKind kind) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::array<std::shared_ptr<Mesh>, KindCount> _meshes;
    std::array<Ref<MeshRenderer>, KindCount> _renderers;
    std::unique_ptr<HexMarkBuilder> _builder;
};

}  // namespace tarvik
