/*
 * Builds one mesh per chunk from the water cells in it, leaving out faces that touch other water
 * or solid ground. Init and Mark record water cells in _index and put chunk keys in _dirty;
 * Rebuild, run by Init at once and otherwise by LateUpdate, hands each dirty chunk to BuildChunk.
 * BuildChunk fills the shared vertex and index buffers through Cap and Side and copies them into
 * the chunk's mesh. The cells drawn come from _index while neighbours are looked up in the bound
 * overlay, so the two must agree when a rebuild runs.
 */
#include "client/world/env/water_view.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "core/hex/hex_coord.h"
#include "core/terrain/overlay_grid.h"
#include "core/terrain/terrain_grid.h"
#include "host/math/math.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene.h"

namespace tarvik {

namespace {

constexpr size_t VertexCapacity = 1024;
constexpr size_t IndexCapacity = 2048;
// The surface stands a little below the layer's top, so water reads as held inside its cell.
constexpr float SurfaceShare = 0.85f;
constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};

}  // namespace

WaterView::WaterView() {
    _v.reserve(VertexCapacity);
    _n.reserve(VertexCapacity);
    _c.reserve(VertexCapacity);
    _t.reserve(IndexCapacity);
}

WaterView::~WaterView() = default;

void WaterView::Init(const OverlayGrid& overlay, const TerrainGrid& grid, const HexLayout& layout) {
    _overlay = &overlay;
    _grid = &grid;
    _layout = layout;
    _index.Clear();
    for (const auto& entry : overlay.Cells()) {
        if (entry.Cell.Kind == OverlayKind::Water) {
            _index.Add(entry.Key);
        }
    }
    // Chunks built for an earlier binding are marked too; otherwise those without water in the new
    // overlay would go on showing their old mesh.
    for (const auto& [key, chunk] : _chunks) {
        _dirty.insert(key);
    }
    std::vector<ChunkKey> held;
    _index.Chunks(held);
    _dirty.insert(held.begin(), held.end());
    Rebuild();
}

void WaterView::Mark(const CellKey& cell, bool isWater) {
    if (isWater) {
        _index.Add(cell);
    } else {
        _index.Remove(cell);
    }
    // Only marks: several changes to one chunk within a frame end in a single rebuild, as _dirty
    // is a set.
    ChunkRefresh::AddTo(_dirty, cell);
}

bool WaterView::Wet(const CellKey& k) const {
    return _overlay != nullptr && _overlay->IsWater(k);
}

bool WaterView::Solid(const CellKey& k) const {
    return _grid != nullptr && _grid->IsSolid(k);
}

void WaterView::Rebuild() {
    if (!_layout.has_value()) {
        return;
    }
    float radius = WorldSpace::HexRadius(*_layout);
    // Cap and Side read these corners, so they must match the current layout before any chunk is
    // built.
    for (int i = 0; i < WorldSpace::CornerCount; ++i) {
        _corners[static_cast<size_t>(i)] = WorldSpace::Corner(i, radius);
    }
    for (const ChunkKey& ck : _dirty) {
        BuildChunk(ck);
    }
    _dirty.clear();
}

void WaterView::LateUpdate() {
    if (!_dirty.empty()) {
        Rebuild();
    }
}

void WaterView::BuildChunk(const ChunkKey& ck) {
    const ChunkIndex::CellSet& cells = _index.CellsIn(ck);
    auto found = _chunks.find(ck);
    // A chunk that never held water gets no object. One that has dried out goes on instead, so its
    // mesh is emptied and its object switched off but kept for later water.
    if (found == _chunks.end() && cells.empty()) {
        return;
    }
    Chunk& chunk = found != _chunks.end() ? found->second : Create(ck);
    _v.clear();
    _n.clear();
    _c.clear();
    _t.clear();
    float layerHeight = WorldSpace::LayerHeight(*_layout);
    for (const CellKey& k : cells) {
        glm::vec3 bottom = WorldSpace::ToScene(_layout->ColumnPoint(k.Q, k.R, _layout->CellBottomY(k.Layer)));
        CellKey above = k.Up(1);
        float h = layerHeight;
        // An open cell ends at 0.85 of a layer and gets a surface. A covered one keeps full height
        // and no surface, so its walls meet the cell above: water two layers deep stands 1.85
        // layers high.
        if (!Wet(above) && !Solid(above)) {
            h = SurfaceShare * layerHeight;
            Cap(bottom + glm::vec3(0.0f, h, 0.0f), SurfaceColor);
        }
        HexCoord column(k.Q, k.R);
        for (int d = 0; d < HexCoord::DirectionCount; ++d) {
            HexCoord n = column.Neighbor(d);
            CellKey beside{n.Q, n.R, k.Layer};
            if (Wet(beside) || Solid(beside)) {
                continue;
            }
            Side(bottom, _corners[static_cast<size_t>(WorldSpace::EdgeSecondCorner(d))],
                 _corners[static_cast<size_t>(WorldSpace::EdgeFirstCorner(d))], h);
        }
    }
    Mesh& mesh = *chunk.Mesh;
    mesh.Clear();
    // 16-bit indices reach no further than 65,536 vertices; the switch comes a little earlier. The
    // format is chosen before the triangles are set.
    mesh.SetIndexFormat(_v.size() > 65000 ? IndexFormat::UInt32 : IndexFormat::UInt16);
    mesh.SetVertices(_v);
    mesh.SetNormals(_n);
    mesh.SetColors(_c);
    mesh.SetTriangles(_t);
    mesh.RecalculateBounds();
    if (SceneObject* go = chunk.Go.Get()) {
        go->SetActive(mesh.VertexCount() > 0);
    }
}

WaterView::Chunk& WaterView::Create(const ChunkKey& ck) {
    std::string name = fmt::format("Water({},{},{})", ck.Cq, ck.Cr, ck.Cl);
    SceneObject& go = Scene::Create(name, &Object());
    auto mesh = std::make_shared<tarvik::Mesh>();
    mesh->Name = name;
    auto& renderer = go.Add<MeshRenderer>();
    renderer.Mesh = mesh;
    renderer.SetMaterial(TarvikMaterials::Water());
    // References into an unordered_map stay valid when other chunks are added, so the caller may
    // keep this one while it fills the mesh.
    return _chunks.emplace(ck, Chunk{.Go = &go, .Mesh = std::move(mesh)}).first->second;
}

void WaterView::Cap(glm::vec3 c, Color32 colour) {
    auto s = static_cast<std::uint32_t>(_v.size());
    Add(c, Up, colour);
    for (const glm::vec3& corner : _corners) {
        Add(c + corner, Up, colour);
    }
    constexpr auto Corners = static_cast<std::uint32_t>(WorldSpace::CornerCount);
    // A fan round the centre vertex s, with the corners from s + 1 on. The modulo closes it: with
    // six corners the last triangle is s, s + 1, s + 6.
    for (std::uint32_t i = 0; i < Corners; ++i) {
        _t.push_back(s);
        _t.push_back(s + 1 + ((i + 1) % Corners));
        _t.push_back(s + 1 + i);
    }
}

void WaterView::Side(glm::vec3 bottom, glm::vec3 a, glm::vec3 b, float h) {
    // Corners are relative to the cell's centre, so the middle of the edge, taken as a direction,
    // points out of the cell.
    glm::vec3 n = Math::Normalized((a + b) / 2.0f);
    auto s = static_cast<std::uint32_t>(_v.size());
    glm::vec3 lift{0.0f, h, 0.0f};
    glm::vec3 p = bottom + a;
    glm::vec3 q = bottom + b;
    glm::vec3 r = bottom + b + lift;
    Add(p, n, WallColor);
    Add(q, n, WallColor);
    Add(r, n, WallColor);
    Add(bottom + a + lift, n, WallColor);
    // Tests which way the corners p, q, r turn as seen from outside and picks the index order to
    // match. Both branches therefore give a wall facing along n, whichever order a and b come in.
    if (glm::dot(n, glm::cross(q - p, r - p)) >= 0.0f) {
        _t.insert(_t.end(), {s, s + 1, s + 2, s, s + 2, s + 3});
    } else {
        _t.insert(_t.end(), {s, s + 2, s + 1, s, s + 3, s + 2});
    }
}

void WaterView::Add(glm::vec3 p, glm::vec3 n, Color32 c) {
    _v.push_back(p);
    _n.push_back(n);
    _c.push_back(c);
}

void WaterView::OnDestroy() {
    // The chunk objects go with this view's object; their meshes go with the view.
    for (auto& [key, chunk] : _chunks) {
        // Whoever still shares the mesh is left with an empty one.
        chunk.Mesh->Clear();
    }
    _chunks.clear();
}

}  // namespace tarvik
