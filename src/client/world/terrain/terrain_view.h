#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "client/world/terrain/chunk_index.h"
#include "client/world/terrain/chunk_mesh_builder.h"
#include "core/hex/hex_layout.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/terrain_grid.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class Mesh;
struct CellChange;

/// The battle's terrain on screen: its own copy of the terrain grid, drawn as chunk meshes, following every change
/// playback makes and rebuilding only the chunks a change touches, within a per-frame budget, nearest to the camera
/// first. It also drives the terrain's quake shake through "_TarvikQuakeCenter" and "_TarvikQuakeStrength".
class TerrainView final : public Behaviour {
public:
    /// One chunk with a scene object.
    struct Chunk {
        Ref<SceneObject> Go;
        std::shared_ptr<tarvik::Mesh> Mesh;
        /// Where distances to the camera are measured from.
        glm::vec3 Center{0.0f};
    };

    /// Orders chunks by squared distance from a point, nearer first.
    class DistanceOrder {
    public:
        explicit DistanceOrder(const TerrainView& view) : _view(&view) {}
        glm::vec3 From{0.0f};
        /// -1, 0 or 1.
        [[nodiscard]] int Compare(const ChunkKey& a, const ChunkKey& b) const;
        [[nodiscard]] bool operator()(const ChunkKey& a, const ChunkKey& b) const { return Compare(a, b) < 0; }

    private:
        const TerrainView* _view;
    };

    TerrainView();

    /// The copy; only the operations below change it.
    [[nodiscard]] const TerrainGrid& Grid() const { return _grid; }
    /// None before Init.
    [[nodiscard]] const std::optional<HexLayout>& Layout() const { return _layout; }
    [[nodiscard]] bool HeightContrast() const { return _builder.HeightContrast; }
    [[nodiscard]] const std::unordered_set<CellKey>& ObjectCells() const { return _objectCells; }
    [[nodiscard]] const std::unordered_map<ChunkKey, Chunk>& Chunks() const { return _chunks; }
    [[nodiscard]] int DirtyCount() const { return static_cast<int>(_dirty.size()); }
    [[nodiscard]] bool IsDirty(const ChunkKey& chunk) const { return _dirty.contains(chunk); }

    /// Chunk builds done so far.
    int RebuildCount = 0;
    /// Bumped when cells of map objects change.
    int ObjectRevision = 0;
    /// Bumped on every cell change.
    int Revision = 0;
    /// Chunk builds allowed a frame when set; unset, the effects quality's budget (6, 10 or 24) read each frame.
    std::optional<int> BuildsPerFrame;

    /// Starts the view on a battle: copies the grid, reuses chunk objects left from an earlier battle, builds all.
    void Init(const TerrainGrid& source, const HexLayout& layout, const MaterialCatalog& materials, bool heightContrast,
              float heightReference);
    /// Puts a cell into the copy, replacing what is there, or removes it when materialId is none.
    void SetCell(const CellKey& key, std::optional<std::string_view> materialId, int durability, int objectId);
    /// Lowers a cell's durability, never below 1; a negative amount raises it.
    void DamageCell(const CellKey& key, int amount);
    void ApplyChanges(std::span<const CellChange> changes);
    /// Makes the listed cells of the copy equal to truth; matching cells are left alone.
    void Reconcile(std::span<const CellKey> keys, const TerrainGrid& truth);
    /// Builds every dirty chunk now.
    void Flush();
    /// A shake of the terrain around centre (scene units): 1.8 s at 0.22 hex, an aftershock 1.0 s at 0.1 hex.
    void ShowQuake(glm::vec3 centre, float radius, bool aftershock);
    [[nodiscard]] glm::vec3 ChunkCenter(const ChunkKey& chunk) const;

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void RebuildAll();
    void BuildChunk(const ChunkKey& chunk);
    Chunk& CreateChunk(const ChunkKey& chunk);
    void AdvanceQuake();
    void MarkDirty(const CellKey& key);

    TerrainGrid _grid;
    std::optional<HexLayout> _layout;
    std::optional<MaterialCatalog> _materials;
    ChunkIndex _index;
    std::unordered_map<ChunkKey, Chunk> _chunks;
    std::unordered_set<ChunkKey> _dirty;
    std::vector<ChunkKey> _queue;
    ChunkMeshBuilder _builder;
    std::unordered_set<CellKey> _objectCells;
    std::optional<DistanceOrder> _byDistance;
    float _quakeRemaining = 0.0f;
    float _quakeDuration = 0.0f;
    float _quakePeak = 0.0f;
};

}  // namespace tarvik
