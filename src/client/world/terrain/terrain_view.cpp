/*
 * Keeps its own copy of the terrain cells and turns it into one mesh per chunk, rebuilding just
 * the chunks marked dirty. Init copies the grid and builds everything at once; later edits go
 * through SetCell, which keeps grid, chunk index and object set in step. LateUpdate works off the
 * dirty set, wholly if the frame's budget allows, otherwise nearest to the camera first. Init has
 * to run before a chunk is built, because building reads the layout it stores. The view also fades
 * a quake through shader globals, which belong to the last view that ran Init.
 */
#include "client/world/terrain/terrain_view.h"

#include <algorithm>

#include <fmt/format.h>
#include <glm/vec4.hpp>

#include "client/world/fx/fx_quality.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "core/contracts/action_changes.h"
#include "host/app/time.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"

namespace tarvik {
namespace {

// Only reserved up front; the queue may grow past it.
constexpr std::size_t QueueCapacity = 64;
constexpr float QuakeLength = 1.8f;
constexpr float AftershockLength = 1.0f;
// Peaks are in hex radii, so ShowQuake multiplies them by the layout's hex size.
constexpr float QuakePeakHexes = 0.22f;
constexpr float AftershockPeakHexes = 0.1f;
constexpr float QuakeFadeSeconds = 0.6f;
constexpr float MinQuakeRadius = 0.1f;

const PropertyId& QuakeCenterId() {
    static const PropertyId id("_TarvikQuakeCenter");
    return id;
}

const PropertyId& QuakeStrengthId() {
    static const PropertyId id("_TarvikQuakeStrength");
    return id;
}

// The terrain view that ran Init last; only it drives the quake globals.
TerrainView* QuakeOwner = nullptr;

float DistanceSquared(glm::vec3 a, glm::vec3 b) {
    // The root is left out because the distances are only compared, and squaring keeps their
    // order.
    glm::vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

int TerrainView::DistanceOrder::Compare(const ChunkKey& a, const ChunkKey& b) const {
    float da = DistanceSquared(From, _view->ChunkCenter(a));
    float db = DistanceSquared(From, _view->ChunkCenter(b));
    if (da < db) {
        return -1;
    }
    return da > db ? 1 : 0;
}

TerrainView::TerrainView() {
    _queue.reserve(QueueCapacity);
}

void TerrainView::Init(const TerrainGrid& source, const HexLayout& layout, const MaterialCatalog& materials,
                       bool heightContrast, float heightReference) {
    _layout = layout;
    QuakeOwner = this;
    _quakeRemaining = 0.0f;
    // Clears any strength an earlier owner left in the global, so the new terrain starts still.
    ShaderGlobals::SetFloat(QuakeStrengthId(), 0.0f);
    _materials = materials;
    _builder.HeightContrast = heightContrast;
    _builder.HeightReference = heightReference;
    // A clone, so edits made here do not reach the source grid; Reconcile later compares the two
    // sides.
    _grid = source.Clone();
    _objectCells.clear();
    for (const auto& entry : _grid.Cells()) {
        if (entry.Cell.ObjectId != 0) {
            _objectCells.insert(entry.Key);
        }
    }
    ++ObjectRevision;
    ++Revision;
    RebuildAll();
}

void TerrainView::RebuildAll() {
    _index.Rebuild(_grid);
    _queue.clear();
    _index.Chunks(_queue);
    // The queue serves only as scratch space here; the dirty set merges chunks that appear in both
    // sources.
    _dirty.insert(_queue.begin(), _queue.end());
    // Chunks left from an earlier battle that now hold no cells are built empty.
    for (const auto& [chunk, record] : _chunks) {
        _dirty.insert(chunk);
    }
    _queue.clear();
    Flush();
}

void TerrainView::SetCell(const CellKey& key, std::optional<std::string_view> materialId, int durability,
                          int objectId) {
    // Read before the grid changes, because the index and object updates below depend on what was
    // there.
    std::optional<TerrainCell> old = _grid.TryGet(key);
    if (!materialId.has_value()) {
        if (!old.has_value()) {
            return;
        }
        _grid.Remove(key);
        _index.Remove(key);
    } else {
        _grid.Set(key, TerrainCell(*materialId, durability, objectId));
        // A replaced cell is already in the index; only a new one has to be added.
        if (!old.has_value()) {
            _index.Add(key);
        }
    }
    // The old object counts too: clearing or swapping one changes the object set as much as
    // placing one. A plain terrain edit leaves ObjectRevision alone.
    if (objectId != 0 || (old.has_value() && old->ObjectId != 0)) {
        ++ObjectRevision;
        if (materialId.has_value() && objectId != 0) {
            _objectCells.insert(key);
        } else {
            _objectCells.erase(key);
        }
    }
    ++Revision;
    MarkDirty(key);
}

void TerrainView::MarkDirty(const CellKey& key) {
    // Nothing is rebuilt yet, so several edits to one chunk before LateUpdate cost a single build.
    ChunkRefresh::AddTo(_dirty, key);
}

void TerrainView::DamageCell(const CellKey& key, int amount) {
    std::optional<TerrainCell> cell = _grid.TryGet(key);
    if (!cell.has_value()) {
        return;
    }
    // Widened: a large damage amount must not wrap round to a high durability.
    long long lowered = static_cast<long long>(cell->Durability) - amount;
    // The floor of 1 means damage alone never removes a cell: durability 10 less 25 gives -15 and
    // is stored as 1. The upper bound keeps the cast in range when a negative amount raises the
    // value.
    int durability = static_cast<int>(std::clamp<long long>(lowered, 1, INT32_MAX));
    SetCell(key, std::string_view(cell->MaterialId.Name()), durability, cell->ObjectId);
}

void TerrainView::ApplyChanges(std::span<const CellChange> changes) {
    for (const CellChange& change : changes) {
        std::optional<std::string_view> material;
        // A change without a material leaves the optional empty, which SetCell takes as removal.
        if (change.Material.has_value()) {
            material = *change.Material;
        }
        SetCell(change.Cell, material, change.Durability, change.ObjectId);
    }
}

void TerrainView::Reconcile(std::span<const CellKey> keys, const TerrainGrid& truth) {
    for (const CellKey& key : keys) {
        std::optional<TerrainCell> mine = _grid.TryGet(key);
        std::optional<TerrainCell> real = truth.TryGet(key);
        if (mine.has_value() && !real.has_value()) {
            SetCell(key, std::nullopt, 0, 0);
        }
        if (real.has_value()) {
            // Equal cells are skipped so that they cause no revision bump and no rebuild. A key
            // absent on both sides falls through without any effect.
            if (mine.has_value() && *mine == *real) {
                continue;
            }
            SetCell(key, std::string_view(real->MaterialId.Name()), real->Durability, real->ObjectId);
        }
    }
}

void TerrainView::Flush() {
    for (const ChunkKey& chunk : _dirty) {
        BuildChunk(chunk);
    }
    _dirty.clear();
}

glm::vec3 TerrainView::ChunkCenter(const ChunkKey& chunk) const {
    auto at = _chunks.find(chunk);
    // A known chunk answers with its stored centre; the layout gives an estimate for one not
    // created yet.
    if (at != _chunks.end()) {
        return at->second.Center;
    }
    if (_layout.has_value()) {
        return WorldSpace::ToScene(_layout->ColumnPoint(ChunkKey::SizeQ * chunk.Cq + 4, ChunkKey::SizeR * chunk.Cr + 4,
                                                        _layout->CellBottomY(ChunkKey::SizeLayer * chunk.Cl)));
    }
    return glm::vec3(0.0f);
}

void TerrainView::BuildChunk(const ChunkKey& chunk) {
    const ChunkIndex::CellSet& cells = _index.CellsIn(chunk);
    auto at = _chunks.find(chunk);
    // An existing chunk goes on even without cells, since its old mesh has to be emptied.
    if (at == _chunks.end() && cells.empty()) {
        return;
    }
    Chunk& record = at != _chunks.end() ? at->second : CreateChunk(chunk);
    _builder.GrassClumps = FxQuality::Level() != FxQualityLevel::Low;
    _builder.Build(*record.Mesh, cells, _grid, *_layout, _materials.has_value() ? &*_materials : nullptr);
    bool filled = record.Mesh->VertexCount() > 0;
    if (SceneObject* go = record.Go.Get()) {
        go->SetActive(filled);
    }
    // An emptied chunk keeps its last centre, so it can still be sorted by distance.
    if (filled) {
        record.Center = record.Mesh->Bounds().Center;
    }
    ++RebuildCount;
}

TerrainView::Chunk& TerrainView::CreateChunk(const ChunkKey& chunk) {
    std::string name = fmt::format("Chunk({},{},{})", chunk.Cq, chunk.Cr, chunk.Cl);
    // Taken before the record exists, so it is the layout's estimate. It serves until a build
    // yields real bounds.
    glm::vec3 nominal = ChunkCenter(chunk);
    SceneObject& go = Scene::Create(name, &Object());
    auto mesh = std::make_shared<tarvik::Mesh>();
    mesh->Name = name;
    auto& renderer = go.Add<MeshRenderer>();
    renderer.Mesh = mesh;
    renderer.SetMaterial(TarvikMaterials::TerrainLit());
    return _chunks.emplace(chunk, Chunk{.Go = &go, .Mesh = std::move(mesh), .Center = nominal}).first->second;
}

void TerrainView::ShowQuake(glm::vec3 centre, float radius, bool aftershock) {
    float length = aftershock ? AftershockLength : QuakeLength;
    // A new call replaces a running quake's time and peak instead of adding to them.
    _quakeRemaining = length;
    _quakeDuration = length;
    float hex = _layout.has_value() ? WorldSpace::HexRadius(*_layout) : 1.0f;
    _quakePeak = (aftershock ? AftershockPeakHexes : QuakePeakHexes) * hex;
    // The radius travels in w and is held at 0.1 or more, so the shader never receives a zero
    // radius.
    ShaderGlobals::SetVector(QuakeCenterId(), glm::vec4(centre, std::max(radius, MinQuakeRadius)));
    ShaderGlobals::SetFloat(QuakeStrengthId(), _quakePeak);
}

void TerrainView::AdvanceQuake() {
    if (QuakeOwner != this || _quakeRemaining <= 0.0f) {
        return;
    }
    _quakeRemaining = std::max(0.0f, _quakeRemaining - Time::Delta());
    // Full strength holds until the last 0.6 s, then falls in a straight line. With 0.3 s left the
    // share is 0.5, so a 0.22 peak shows as 0.11. The divisor is never zero, because time can only
    // remain after ShowQuake has set a duration.
    float share = std::clamp(_quakeRemaining / std::min(_quakeDuration, QuakeFadeSeconds), 0.0f, 1.0f);
    ShaderGlobals::SetFloat(QuakeStrengthId(), share * _quakePeak);
}

void TerrainView::LateUpdate() {
    AdvanceQuake();
    if (_dirty.empty()) {
        return;
    }
    int budget = BuildsPerFrame.value_or(FxQuality::ChunkBuildsPerFrame());
    if (budget >= static_cast<int>(_dirty.size())) {
        Flush();
        return;
    }
    _queue.clear();
    // Sorting needs a sequence, and the copy also keeps each key valid while it is erased from the
    // dirty set below.
    _queue.insert(_queue.end(), _dirty.begin(), _dirty.end());
    if (!_byDistance.has_value()) {
        _byDistance.emplace(*this);
    }
    Camera* camera = Camera::Main();
    // Refreshed on each sort because the camera moves; without one, distances count from the world
    // origin.
    _byDistance->From = camera != nullptr ? camera->Transform().Position() : glm::vec3(0.0f);
    std::sort(_queue.begin(), _queue.end(), *_byDistance);
    for (int i = 0; i < budget; ++i) {
        const ChunkKey& chunk = _queue[static_cast<std::size_t>(i)];
        BuildChunk(chunk);
        // Only built chunks leave the set: with 10 dirty and a budget of 3, 7 wait and are sorted
        // afresh next time.
        _dirty.erase(chunk);
    }
}

void TerrainView::OnDestroy() {
    // A view that has lost ownership must not touch the strength, or it would cut off the newer
    // view's quake.
    if (QuakeOwner == this) {
        QuakeOwner = nullptr;
        ShaderGlobals::SetFloat(QuakeStrengthId(), 0.0f);
    }
    // The chunk objects may outlive this view: their meshes go with it.
    for (auto& [chunk, record] : _chunks) {
        // The renderer shares this mesh, so dropping the record alone would not empty it.
        record.Mesh->Clear();
    }
    _chunks.clear();
}

}  // namespace tarvik
