#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "client/world/scene/world_space.h"
#include "client/world/terrain/chunk_index.h"
#include "core/hex/cell_key.h"
#include "core/hex/chunk_key.h"
#include "core/hex/hex_layout.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class Mesh;
class OverlayGrid;
class TerrainGrid;

/// The water standing in hex cells: every water overlay cell is a hexagonal body with a surface where nothing lies
/// above it and walls toward every neighbour that is neither water nor solid. Cut into the terrain's chunks, one
/// mesh each; the mirror tells it which cells changed and it rebuilds the marked chunks late in the frame.
class WaterView final : public Behaviour {
public:
    struct Chunk {
        Ref<SceneObject> Go;
        std::shared_ptr<tarvik::Mesh> Mesh;
    };

    /// Surface colour and wall colour; the water shader gives the final look.
    static constexpr Color32 SurfaceColor{255, 255, 255, 255};
    static constexpr Color32 WallColor{220, 235, 255, 200};

    WaterView();
    ~WaterView() override;

    /// Rebinds to the mirror's overlay and the terrain view's grid (both must outlive the binding) and rebuilds
    /// everything now.
    void Init(const OverlayGrid& overlay, const TerrainGrid& grid, const HexLayout& layout);
    /// Records whether the cell now holds water and marks the chunks whose meshes depend on it.
    void Mark(const CellKey& cell, bool isWater);
    /// Whether the bound overlay holds water at k; false without one.
    [[nodiscard]] bool Wet(const CellKey& k) const;
    /// Rebuilds every dirty chunk and clears the dirty set; waits while no layout is bound.
    void Rebuild();

    [[nodiscard]] const std::unordered_map<ChunkKey, Chunk>& Chunks() const { return _chunks; }
    [[nodiscard]] int DirtyCount() const { return static_cast<int>(_dirty.size()); }

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void BuildChunk(const ChunkKey& ck);
    Chunk& Create(const ChunkKey& ck);
    void Cap(glm::vec3 c, Color32 colour);
    void Side(glm::vec3 bottom, glm::vec3 a, glm::vec3 b, float h);
    void Add(glm::vec3 p, glm::vec3 n, Color32 c);
    [[nodiscard]] bool Solid(const CellKey& k) const;

    ChunkIndex _index;
    std::unordered_map<ChunkKey, Chunk> _chunks;
    std::unordered_set<ChunkKey> _dirty;
    std::vector<glm::vec3> _v;
    std::vector<glm::vec3> _n;
    std::vector<Color32> _c;
    std::vector<std::uint32_t> _t;
    std::array<glm::vec3, WorldSpace::CornerCount> _corners{};
    const OverlayGrid* _overlay = nullptr;
    const TerrainGrid* _grid = nullptr;
    std::optional<HexLayout> _layout;
};

}  // namespace tarvik
