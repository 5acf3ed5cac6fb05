/*
 * Keeps one list of transforms per prop kind and draws each list every frame. Foliage and bushes
 * come from the environment overlay; trunks, boulders and rods come from the terrain's object
 * cells. Init must bind both sources first. LateUpdate then compares two revision numbers, lets
 * Rebuild refill the lists when either differs, and calls Draw for each kind. _count, not the
 * vector size, tells how much of a list is current. Turns and random sizes come from cell hashes,
 * so a rebuild gives an unchanged cell the same look.
 */
#include "client/world/env/prop_view.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "client/world/env/env_view.h"
#include "client/world/env/prop_meshes.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/chunk_mesh_builder.h"
#include "client/world/terrain/terrain_view.h"
#include "core/rules/object_types.h"
#include "core/terrain/map_object.h"
#include "core/terrain/terrain_cell.h"
#include "host/math/math.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/mesh.h"
#include "host/render/shading/material.h"

namespace tarvik {

namespace {

constexpr int InitialInstances = 64;
constexpr float BoundsSize = 4000.0f;
constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
// Each trunk segment above a tree's base is this much narrower than the one below; the trunk mesh's own taper
// carries the same factor, so the segments meet.
constexpr float TrunkTaper = 0.92f;

struct KindLook {
    float Sway;
    float Variation;
};

// Indexed by the kind constants, so the rows must keep their order: Looks[3] is the boulder's. A
// new kind needs a row here, a case in MeshOf and a larger Kinds.
constexpr std::array<KindLook, PropView::Kinds> Looks{{
    {.Sway = 0.06f, .Variation = 0.12f},  // Canopy
    {.Sway = 0.08f, .Variation = 0.12f},  // Bush
    {.Sway = 0.01f, .Variation = 0.08f},  // Trunk
    {.Sway = 0.0f, .Variation = 0.1f},    // Boulder
    {.Sway = 0.0f, .Variation = 0.0f},    // Rod
    {.Sway = 0.0f, .Variation = 0.0f},    // RodTip
    {.Sway = 0.01f, .Variation = 0.08f},  // Branches
}};

const std::shared_ptr<Mesh>& MeshOf(int kind) {
    switch (kind) {
        case PropView::Canopy:
            return PropMeshes::Canopy();
        case PropView::Bush:
            return PropMeshes::Bush();
        case PropView::Trunk:
            return PropMeshes::Trunk();
        case PropView::Boulder:
            return PropMeshes::Boulder();
        case PropView::Rod:
            return PropMeshes::Rod();
        case PropView::RodTip:
            return PropMeshes::RodTip();
        default:
            return PropMeshes::Branches();
    }
}

float Hash(const CellKey& k, int salt) {
    return ChunkMeshBuilder::Hash01(k, salt);
}

glm::vec3 Bottom(const HexLayout& layout, const CellKey& k) {
    return WorldSpace::ToScene(layout.ColumnPoint(k.Q, k.R, layout.CellBottomY(k.Layer)));
}

}  // namespace

PropView::PropView() {
    // Extents are half sizes, so the box reaches 2000 to each side of the origin. Every instanced
    // batch passes this one box instead of one fitted to its instances.
    _bounds = Bounds{.Center = glm::vec3(0.0f), .Extents = glm::vec3(BoundsSize * 0.5f)};
}

PropView::~PropView() = default;

void PropView::Init(EnvView& env, TerrainView& terrain) {
    _env = &env;
    _terrain = &terrain;
    _instancing = Graphics::SupportsInstancing();
    if (!_mesh[0]) {
        for (int k = 0; k < Kinds; ++k) {
            auto i = static_cast<size_t>(k);
            _mesh[i] = MeshOf(k);
            _mat[i] = TarvikMaterials::NewProp(Looks[i].Sway, Looks[i].Variation);
            _m[i].resize(InitialInstances);
        }
    }
    // Without this reset, new sources whose revisions happen to equal the old ones would leave the
    // old props on screen.
    _seenOverlay = -1;
    _seenObjects = -1;
}

std::span<const glm::mat4> PropView::Transforms(int kind) const {
    // Cuts the list at _count, because the vector also holds spare or outdated matrices behind it.
    // The span points into the vector and becomes invalid once Add grows it.
    const auto& list = _m[static_cast<size_t>(kind)];
    return {list.data(), static_cast<size_t>(_count[static_cast<size_t>(kind)])};
}

glm::quat PropView::Yaw(const CellKey& c) {
    return Math::AngleAxis(Hash(c, 9) * 360.0f, Up);
}

void PropView::Add(int kind, glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    auto i = static_cast<size_t>(kind);
    std::vector<glm::mat4>& list = _m[i];
    // The 65th instance doubles a list of 64 to 128. The minimum matters for an empty list, where
    // doubling 0 would leave no room for the write below.
    if (static_cast<size_t>(_count[i]) >= list.size()) {
        list.resize(std::max<size_t>(list.size() * 2, InitialInstances));
    }
    // Applied from right to left: scale along the mesh's own axes, then turn, then move. Scaling
    // after the turn would skew props whose x and z scales differ, such as boulders.
    list[static_cast<size_t>(_count[i])] =
        glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), scale);
    ++_count[i];
}

int PropView::KindOf(const TerrainCell& tc) const {
    const auto* env = static_cast<const EnvView*>(_env.Get());
    const MapObject* obj = env != nullptr ? env->Objects().Get(tc.ObjectId) : nullptr;
    // An object of some other type falls through to the material test, as does a cell whose object
    // is not found.
    if (obj != nullptr) {
        if (ObjectTypes::IsTree(obj->Type)) {
            return Trunk;
        }
        if (obj->Type == ObjectTypes::Boulder) {
            return Boulder;
        }
        if (obj->Type == ObjectTypes::Rod) {
            return Rod;
        }
    }
    if (tc.MaterialId == std::string_view("wood")) {
        return Trunk;
    }
    if (tc.MaterialId == std::string_view("metal")) {
        return Rod;
    }
    return Boulder;
}

float PropView::TrunkRadius(int objectId) const {
    const auto* env = static_cast<const EnvView*>(_env.Get());
    const MapObject* obj = env != nullptr ? env->Objects().Get(objectId) : nullptr;
    if (obj != nullptr && obj->Type == ObjectTypes::TreeL) {
        return 0.4f;
    }
    if (obj != nullptr && obj->Type == ObjectTypes::TreeM) {
        return 0.32f;
    }
    return 0.25f;
}

bool PropView::SameObjectAbove(const CellKey& c, int id) const {
    const auto* terrain = static_cast<const TerrainView*>(_terrain.Get());
    if (terrain == nullptr) {
        return false;
    }
    // An empty cell above and a cell of another object both give false, which makes AddObjectCell
    // finish the object here with branches or a rod tip.
    std::optional<TerrainCell> above = terrain->Grid().TryGet(c.Up(1));
    return above.has_value() && above->ObjectId == id;
}

void PropView::LateUpdate() {
    auto* env = static_cast<EnvView*>(_env.Get());
    auto* terrain = static_cast<TerrainView*>(_terrain.Get());
    if (env == nullptr || terrain == nullptr || !terrain->Layout().has_value()) {
        return;
    }
    if (_seenOverlay != env->OverlayRevision() || _seenObjects != terrain->ObjectRevision) {
        Rebuild();
    }
    for (int k = 0; k < Kinds; ++k) {
        Draw(k);
    }
}

void PropView::Rebuild() {
    auto* env = static_cast<EnvView*>(_env.Get());
    auto* terrain = static_cast<TerrainView*>(_terrain.Get());
    if (env == nullptr || terrain == nullptr || !terrain->Layout().has_value()) {
        return;
    }
    // Stored here rather than in LateUpdate, so a direct call to Rebuild spares the next frame a
    // second one.
    _seenOverlay = env->OverlayRevision();
    _seenObjects = terrain->ObjectRevision;
    // Only the counts return to zero; the vectors keep their memory and Add overwrites the old
    // matrices from the front.
    _count.fill(0);
    for (const auto& entry : env->Overlay().Cells()) {
        if (entry.Cell.Kind == OverlayKind::Foliage) {
            AddFoliage(entry.Key, entry.Cell.ObjectId);
        } else if (entry.Cell.Kind == OverlayKind::Bush) {
            const HexLayout& layout = *terrain->Layout();
            float r = WorldSpace::HexRadius(layout);
            float h = WorldSpace::LayerHeight(layout);
            float s = 0.85f + 0.3f * Hash(entry.Key, 4);
            Add(Bush, Bottom(layout, entry.Key) + glm::vec3(0.0f, 0.55f * h, 0.0f), Yaw(entry.Key),
                {0.75f * r * s, 1.5f * h * s, 0.75f * r * s});
        }
    }
    for (const CellKey& m : terrain->ObjectCells()) {
        std::optional<TerrainCell> tc = terrain->Grid().TryGet(m);
        if (tc.has_value()) {
            AddObjectCell(m, *tc);
        }
    }
}

glm::vec3 PropView::CrownCenter(const HexLayout& layout, const CellKey& k, const MapObject* object) {
    glm::vec3 p = WorldSpace::CellCenter(layout, k);
    if (object != nullptr && ObjectTypes::IsTree(object->Type)) {
        // Leaves hang toward their own tree and sit above the branches.
        float r = WorldSpace::HexRadius(layout);
        float h = WorldSpace::LayerHeight(layout);
        // Only x and z of this point are used, so the height of 0.0 has no effect on the crown.
        glm::vec3 base = WorldSpace::ToScene(layout.ColumnPoint(object->Base.Q, object->Base.R, 0.0));
        p.x = base.x + (p.x - base.x) * 0.72f;
        p.z = base.z + (p.z - base.z) * 0.72f;
        // Where layers are thin, the lift follows the hex radius instead: h = 0.5 and r = 1 give
        // 0.4, not 0.175.
        p.y = p.y + std::max(0.35f * h, 0.4f * r);
    }
    return p;
}

// Like AddObjectCell, relies on Rebuild having checked both sources and the layout, and
// dereferences them without a test.
void PropView::AddFoliage(const CellKey& k, int objectId) {
    const auto& env = *static_cast<const EnvView*>(_env.Get());
    const HexLayout& layout = *static_cast<const TerrainView*>(_terrain.Get())->Layout();
    float r = WorldSpace::HexRadius(layout);
    float h = WorldSpace::LayerHeight(layout);
    glm::vec3 p = CrownCenter(layout, k, env.Objects().Get(objectId));
    float s = 0.9f + 0.25f * Hash(k, 3);
    Add(Canopy, p, Yaw(k), {0.82f * r * s, std::max(1.1f * h, 0.64f * r) * s, 0.82f * r * s});
}

void PropView::AddObjectCell(const CellKey& m, const TerrainCell& tc) {
    const auto& env = *static_cast<const EnvView*>(_env.Get());
    const HexLayout& layout = *static_cast<const TerrainView*>(_terrain.Get())->Layout();
    float r = WorldSpace::HexRadius(layout);
    float h = WorldSpace::LayerHeight(layout);
    glm::vec3 bottom = Bottom(layout, m);
    switch (KindOf(tc)) {
        case Trunk: {
            const MapObject* obj = env.Objects().Get(tc.ObjectId);
            // Counts layers above the object's base: two steps up a large tree give 0.92 * 0.92 *
            // 0.4, about 0.339 hex radii. The clamp keeps a cell below the base from becoming
            // wider than the base.
            int steps = obj != nullptr ? std::max(0, m.Layer - obj->Base.Layer) : 0;
            float w = std::pow(TrunkTaper, static_cast<float>(steps)) * r * TrunkRadius(tc.ObjectId);
            // All segments of an object take the turn of its base cell, so their sides line up; a
            // turn per cell would twist the trunk at each joint.
            glm::quat q = obj != nullptr ? Yaw(obj->Base) : Yaw(m);
            Add(Trunk, bottom, q, {w, h, w});
            if (obj != nullptr && ObjectTypes::IsTree(obj->Type) && !SameObjectAbove(m, tc.ObjectId)) {
                Add(Branches, bottom + glm::vec3(0.0f, 0.78f * h, 0.0f), q,
                    {0.72f * r, std::max(0.8f * h, 0.65f * r), 0.72f * r});
            }
            break;
        }
        case Boulder:
            Add(Boulder, bottom + glm::vec3(0.0f, 0.55f * h, 0.0f), Math::AngleAxis(Hash(m, 5) * 360.0f, Up),
                {0.85f * r, 1.4f * h, 0.8f * r});
            break;
        default:
            Add(Rod, bottom, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), {0.1f * r, h, 0.1f * r});
            if (!SameObjectAbove(m, tc.ObjectId)) {
                Add(RodTip, bottom + glm::vec3(0.0f, h, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                    {0.2f * r, h, 0.2f * r});
            }
            break;
    }
}

void PropView::Draw(int k) {
    auto i = static_cast<size_t>(k);
    // Cleared before the early return, so a kind with nothing to draw reports 0 instead of the
    // previous frame's number.
    _calls[i] = 0;
    int count = _count[i];
    if (count == 0 || !_mesh[i] || !_mat[i]) {
        return;
    }
    const std::vector<glm::mat4>& list = _m[i];
    if (_instancing) {
        for (int start = 0; start < count; start += Batch) {
            // 1200 instances go out in three calls of 511, 511 and 178.
            int n = std::min(count - start, Batch);
            Graphics::DrawMeshInstanced(_mesh[i], 0, _mat[i], {list.data() + start, static_cast<size_t>(n)}, _bounds);
            ++_calls[i];
        }
        return;
    }
    for (int n = 0; n < count; ++n) {
        Graphics::DrawMesh(_mesh[i], list[static_cast<size_t>(n)], _mat[i]);
        ++_calls[i];
    }
}

void PropView::OnDestroy() {
    for (auto& material : _mat) {
        material.reset();
    }
}

}  // namespace tarvik
