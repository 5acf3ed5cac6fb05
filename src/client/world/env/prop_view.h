#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "core/hex/cell_key.h"
#include "host/render/cameras/bounds.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class EnvView;
class Material;
class Mesh;
class TerrainView;
struct TerrainCell;
class HexLayout;
struct MapObject;

/// The island's vegetation and standing objects, drawn instanced with no scene object per prop: crowns on foliage,
/// bushes, trunk segments and branch clusters of trees, boulders, rods and their tips. The transform lists are
/// rebuilt only when the mirror's overlay revision or the terrain view's object revision moves.
class PropView final : public Behaviour {
public:
    /// Instances per instanced draw.
    static constexpr int Batch = 511;
    static constexpr int Kinds = 7;
    static constexpr int Canopy = 0;
    static constexpr int Bush = 1;
    static constexpr int Trunk = 2;
    static constexpr int Boulder = 3;
    static constexpr int Rod = 4;
    static constexpr int RodTip = 5;
    static constexpr int Branches = 6;

    PropView();
    ~PropView() override;

    /// Binds the sources; sets up the seven kinds on the first call; forces a rebuild on the next frame.
    void Init(EnvView& env, TerrainView& terrain);

    /// Instance counts of the last rebuild; 0 before the first.
    [[nodiscard]] int FoliageInstances() const { return _count[Canopy]; }
    [[nodiscard]] int TrunkInstances() const { return _count[Trunk]; }
    [[nodiscard]] int BranchInstances() const { return _count[Branches]; }
    [[nodiscard]] int Count(int kind) const { return _count[kind]; }
    /// The kind's transforms of the last rebuild.
    [[nodiscard]] std::span<const glm::mat4> Transforms(int kind) const;
    /// Draw calls issued by the last Draw of each kind (instanced batches, or single draws without instancing).
    [[nodiscard]] int DrawCalls(int kind) const { return _calls[kind]; }

    /// Where the crown of a foliage cell is drawn: the cell centre, or for a tree's foliage pulled toward the tree's
    /// column and lifted above its branches. The fire view lights burning crowns there.
    [[nodiscard]] static glm::vec3 CrownCenter(const HexLayout& layout, const CellKey& k, const MapObject* object);

    /// Trunk, Boulder or Rod for a terrain cell of a map object: by the mirrored object's type, else by material.
    [[nodiscard]] int KindOf(const TerrainCell& tc) const;
    /// Trunk radius in hex radii: 0.4 "tree.l", 0.32 "tree.m", else 0.25.
    [[nodiscard]] float TrunkRadius(int objectId) const;
    /// The terrain cell one layer above c belongs to object id.
    [[nodiscard]] bool SameObjectAbove(const CellKey& c, int id) const;
    /// A stable turn about the vertical axis for the cell.
    [[nodiscard]] static glm::quat Yaw(const CellKey& c);
    void Add(int kind, glm::vec3 position, glm::quat rotation, glm::vec3 scale);
    void Rebuild();
    /// Issues the kind's draws for this frame.
    void Draw(int k);

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void AddFoliage(const CellKey& k, int objectId);
    void AddObjectCell(const CellKey& m, const TerrainCell& tc);

    std::array<std::vector<glm::mat4>, Kinds> _m;
    std::array<int, Kinds> _count{};
    std::array<int, Kinds> _calls{};
    std::array<std::shared_ptr<Mesh>, Kinds> _mesh;
    std::array<std::shared_ptr<Material>, Kinds> _mat;
    Bounds _bounds;
    Ref<Behaviour> _env;
    Ref<Behaviour> _terrain;
    int _seenOverlay = -1;
    int _seenObjects = -1;
    bool _instancing = false;
};

}  // namespace tarvik
