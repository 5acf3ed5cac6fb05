/*
 * Turns a set of hex cells into one mesh by collecting vertices and indices in member buffers and
 * handing them over at the end. Both Build overloads copy the cells into the sort buffer and go
 * through BuildSorted, which computes the corner offsets, drops cells that show no face and passes
 * the rest to AddCell. AddCell works out the cell's colours and emits caps, rim, walls and grass,
 * with AddVertex and Tri beneath them all. The corner offsets must be filled before a cell is
 * added, and the corner shades before its top cap. The grid, not the cell list, decides which
 * faces are exposed.
 */
#include "client/world/terrain/chunk_mesh_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "client/world/scene/material_palette.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/gradient_noise.h"
#include "core/hex/hex_coord.h"
#include "core/hex/hex_layout.h"
#include "core/math/rounding.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/terrain_grid.h"
#include "host/render/gpu/mesh.h"

namespace tarvik {
namespace {

using TarvikMaterials::Scale;

// Starting sizes for the buffers and no limits: a larger chunk makes the vectors grow, and they
// keep that size for later builds.
constexpr std::size_t VertexCapacity = 4096;
constexpr std::size_t IndexCapacity = 8192;
constexpr std::size_t CellCapacity = 256;
// Beyond this many vertices the mesh takes 32-bit indices; a 16-bit index reaches no further than
// 65535.
constexpr std::size_t MaxUInt16Vertices = 65000;
constexpr float MinLength = 0.00001f;
constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 Down{0.0f, -1.0f, 0.0f};

// Salts of Hash01.
constexpr int BrightnessSalt = 0;
// The corner, side and blade salts each start a range, to which the corner, direction or blade
// number is added: 1 to 6, 12 to 17 and 26 to 28. Keep the ranges apart, or two features of a cell
// would vary in step.
constexpr int CornerSalt = 1;
constexpr int SideSalt = 12;
constexpr int ClumpSalt = 24;
constexpr int ClumpCornerSalt = 25;
constexpr int BladeSalt = 26;

constexpr Color32 RimTarget{247, 238, 173, 255};
constexpr Color32 BladeTipTarget{236, 246, 133, 255};
constexpr float ClumpShare = 0.36f;
// The grass overhang covers the top 26 % of a turf wall.
constexpr float LipWall = 0.74f;

// A vector too short to have a usable direction gives zero instead of a division by almost
// nothing.
glm::vec3 NormalOrZero(glm::vec3 v) {
    float length = glm::length(v);
    return length <= MinLength ? glm::vec3(0.0f) : v / length;
}

// The difference is taken as int because it may be negative. With a share in 0..1 the result stays
// between the two bytes, so the cast cannot leave the range: 100 towards 247 by 0.32 gives 147.04,
// stored as 147.
std::uint8_t Towards(std::uint8_t c, std::uint8_t target, float share) {
    float moved = static_cast<float>(c) + static_cast<float>(static_cast<int>(target) - static_cast<int>(c)) * share;
    return static_cast<std::uint8_t>(moved);
}

/// Each channel moved a share of the way towards the target, truncated.
Color32 Towards(Color32 c, Color32 target, float share) {
    return {Towards(c.R, target.R, share), Towards(c.G, target.G, share), Towards(c.B, target.B, share),
            Towards(c.A, target.A, share)};
}

// Clamped before the cast, since converting a float outside the byte's range is undefined.
std::uint8_t RoundedByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(RoundHalfEven(value), 0.0f, 255.0f));
}

// Built on the first call and kept, so testing a cell for turf does not construct an id from text
// each time.
MaterialId Turf() {
    static const MaterialId turf("turf");
    return turf;
}

}  // namespace

ChunkMeshBuilder::ChunkMeshBuilder() {
    _v.reserve(VertexCapacity);
    _n.reserve(VertexCapacity);
    _c.reserve(VertexCapacity);
    _uv.reserve(VertexCapacity);
    _t.reserve(IndexCapacity);
    _sorted.reserve(CellCapacity);
}

// Unsigned arithmetic wraps, so negative coordinates are well defined. Folding the upper 16 bits
// onto the lower gives 0..65535, and the division makes both 0 and 1 possible results; code that
// scales the value to an index must allow for exactly 1.
float ChunkMeshBuilder::Hash01(const CellKey& k, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(salt) * 1442695041u + static_cast<std::uint32_t>(k.Q) * 374761393u +
                      static_cast<std::uint32_t>(k.Layer) * 2147483647u + static_cast<std::uint32_t>(k.R) * 668265263u;
    h = h ^ (h >> 13);
    h = h * 1274126177u;
    return static_cast<float>((h >> 16) ^ (h & 0xFFFFu)) / 65535.0f;
}

// BuildSorted draws nothing for cells with an object id, so the terrain faces next to them have to
// be drawn or there would be holes.
bool ChunkMeshBuilder::Open(const TerrainGrid& grid, const CellKey& k) {
    std::optional<TerrainCell> cell = grid.TryGet(k);
    return !cell.has_value() || cell->ObjectId != 0;
}

// Looks up neighbours in the whole grid, so the border of a chunk gets no walls where the terrain
// goes on. It follows that a changed cell can alter the faces of cells in a neighbouring chunk.
// Side bits are numbered by neighbour direction, the same number AddCell and Rim use to find the
// edge's two corners.
CellFaces ChunkMeshBuilder::ExposedFaces(const TerrainGrid& grid, const CellKey& cell) {
    CellFaces faces = CellFaces::None;
    if (Open(grid, cell.Up(1))) {
        faces |= CellFaces::Top;
    }
    if (Open(grid, cell.Up(-1))) {
        faces |= CellFaces::Bottom;
    }
    HexCoord column(cell.Q, cell.R);
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        HexCoord n = column.Neighbor(d);
        if (Open(grid, {n.Q, n.R, cell.Layer})) {
            faces |= SideFace(d);
        }
    }
    return faces;
}

// The effect levels off about 4.5 units from zero, where the clamp takes hold. Height 2 gives t =
// 0.44, so a red of 100 becomes 120 and a blue of 100 becomes 90.
Color32 ChunkMeshBuilder::ReliefGrass(Color32 colour, float height) {
    float t = std::clamp(height * 0.22f, -1.0f, 1.0f);
    colour.R = RoundedByte((1.0f + 0.46f * t) * static_cast<float>(colour.R));
    colour.B = RoundedByte((1.0f - 0.22f * t) * static_cast<float>(colour.B));
    return colour;
}

void ChunkMeshBuilder::Build(Mesh& mesh, const ChunkIndex::CellSet& cells, const TerrainGrid& grid,
                             const HexLayout& layout, const MaterialCatalog* materials) {
    _sorted.clear();
    _sorted.insert(_sorted.end(), cells.begin(), cells.end());
    BuildSorted(mesh, grid, layout, materials);
}

// Duplicates in the span are not removed: a cell listed twice is emitted twice.
void ChunkMeshBuilder::Build(Mesh& mesh, std::span<const CellKey> cells, const TerrainGrid& grid,
                             const HexLayout& layout, const MaterialCatalog* materials) {
    _sorted.clear();
    _sorted.insert(_sorted.end(), cells.begin(), cells.end());
    BuildSorted(mesh, grid, layout, materials);
}

void ChunkMeshBuilder::BuildSorted(Mesh& mesh, const TerrainGrid& grid, const HexLayout& layout,
                                   const MaterialCatalog* materials) {
    _v.clear();
    _n.clear();
    _c.clear();
    _uv.clear();
    _t.clear();
    // The order of the cells fixes the order of the vertices, so sorting makes the mesh
    // independent of the order in which the caller's container yields them.
    std::sort(_sorted.begin(), _sorted.end());
    float radius = WorldSpace::HexRadius(layout);
    for (int j = 0; j < WorldSpace::CornerCount; ++j) {
        _corners[static_cast<std::size_t>(j)] = WorldSpace::Corner(j, radius);
    }
    for (const CellKey& cell : _sorted) {
        std::optional<TerrainCell> terrain = grid.TryGet(cell);
        // Cells may have left the grid since the list was made, and cells of objects get no
        // terrain geometry.
        if (!terrain.has_value() || terrain->ObjectId != 0) {
            continue;
        }
        CellFaces faces = ExposedFaces(grid, cell);
        if (faces != CellFaces::None) {
            AddCell(cell, *terrain, faces, layout, materials, grid);
        }
    }
    // Runs even when nothing was emitted, so a chunk that has become empty or fully buried loses
    // its old geometry.
    mesh.Clear();
    mesh.SetIndexFormat(_v.size() > MaxUInt16Vertices ? IndexFormat::UInt32 : IndexFormat::UInt16);
    mesh.SetVertices(_v);
    mesh.SetNormals(_n);
    mesh.SetColors(_c);
    mesh.SetUvs(_uv);
    mesh.SetTriangles(_t);
    mesh.RecalculateBounds();
}

void ChunkMeshBuilder::AddCell(const CellKey& cell, const TerrainCell& terrain, CellFaces faces,
                               const HexLayout& layout, const MaterialCatalog* materials, const TerrainGrid& grid) {
    const std::string& material = terrain.MaterialId.Name();
    bool turf = terrain.MaterialId == Turf();
    glm::vec3 base = WorldSpace::ToScene(layout.ColumnPoint(cell.Q, cell.R, layout.CellBottomY(cell.Layer)));
    glm::vec3 up{0.0f, WorldSpace::LayerHeight(layout), 0.0f};

    // Full durability leaves the colour alone and none left darkens it to 0.6: 50 of 200 gives 0.6
    // + 0.4 x 0.25 = 0.7. Without a definition, or with a durability of 0 that could not be
    // divided by, the factor stays 1.
    float damage = 1.0f;
    if (materials != nullptr) {
        const MaterialDef* def = materials->TryGet(terrain.MaterialId);
        if (def != nullptr && def->Durability > 0) {
            float health = static_cast<float>(terrain.Durability) / static_cast<float>(def->Durability);
            damage = 0.6f + (1.0f - 0.6f) * std::clamp(health, 0.0f, 1.0f);
        }
    }
    float jitter = 0.94f + 0.06f * Hash01(cell, BrightnessSalt);
    float height = 1.0f;
    if (HeightContrast) {
        // Brightness changes by 3.5 % per layer, so two layers above the reference give 1.07. The
        // clamp ends the effect four layers below it and between four and five above.
        height = std::clamp(1.0f + 0.035f * (static_cast<float>(cell.Layer) - HeightReference), 0.86f, 1.16f);
    }

    Color32 top0 = MaterialPalette::TopColor(material);
    if (turf) {
        // Sampled at scene position, so the pattern runs on across cells and chunks; one noise
        // lattice step spans 1 / 0.16 = 6.25 scene units.
        float noise = GradientNoise::Sample(base.x * 0.16f + 32.7f, base.z * 0.16f + 18.4f);
        float relief = HeightContrast ? static_cast<float>(cell.Layer) - HeightReference : 0.0f;
        // Noise counts as up to 6 layers of height either way: a sample of 0.75 acts like 3 layers
        // up. The real layer is added only with HeightContrast.
        top0 = ReliefGrass(top0, (noise - 0.5f) * 12.0f + relief);
    }
    Color32 top = Scale(top0, jitter * damage * height);
    // Walls take half of the height contrast: 1.16 on the top becomes 1.08 here.
    Color32 side = Scale(MaterialPalette::SideColor(material), jitter * damage * (1.0f + 0.5f * (height - 1.0f)));
    Color32 bottom = Scale(side, 0.7f);
    glm::vec2 uv{0.0f, static_cast<float>(MaterialPalette::Slice(material) + 1)};

    bool topVisible = HasFace(faces, CellFaces::Top);
    if (topVisible) {
        // Has to come before Cap, which reads the shades; they would otherwise still be those of
        // an earlier cell.
        TopShade(grid, cell);
        Cap(base + up, Up, top, uv, cell);
        Rim(base + up, faces, top, uv);
        if (turf && GrassClumps && Hash01(cell, ClumpSalt) < ClumpShare) {
            GrassClump(base + up, cell, top, uv);
        }
    }
    if (HasFace(faces, CellFaces::Bottom)) {
        Cap(base, Down, bottom, uv, cell);
    }
    // A turf cell with a covered top gets no overhang, and its walls then run the full height.
    bool lip = topVisible && turf;
    glm::vec3 wall = lip ? up * LipWall : up;
    for (int i = 0; i < HexCoord::DirectionCount; ++i) {
        if (!HasFace(faces, SideFace(i))) {
            continue;
        }
        glm::vec3 a = _corners[static_cast<std::size_t>(WorldSpace::EdgeFirstCorner(i))];
        glm::vec3 b = _corners[static_cast<std::size_t>(WorldSpace::EdgeSecondCorner(i))];
        // Corners are offsets from the hex centre, so the middle of an edge points straight out of
        // its wall.
        glm::vec3 normal = NormalOrZero((a + b) / 2.0f);
        Color32 lit = Scale(side, 0.95f + 0.1f * Hash01(cell, SideSalt + i));
        // The lower vertices are darker than the upper ones, which interpolates to a gradient down
        // the wall.
        Color32 dark = Scale(lit, 0.78f);
        int first = AddVertex(base + b, normal, dark, uv);
        AddVertex(base + a, normal, dark, uv);
        AddVertex(base + a + wall, normal, lit, uv);
        AddVertex(base + b + wall, normal, lit, uv);
        Tri(first, first + 1, first + 2, normal);
        Tri(first, first + 2, first + 3, normal);
        if (lip) {
            // The lip has its own four vertices because its lower edge starts in a different
            // colour from the wall that ends there.
            Color32 shadow = Scale(top, 0.61f);
            int band = AddVertex(base + b + wall, normal, shadow, uv);
            AddVertex(base + a + wall, normal, shadow, uv);
            AddVertex(base + a + up, normal, top, uv);
            AddVertex(base + b + up, normal, top, uv);
            Tri(band, band + 1, band + 2, normal);
            Tri(band, band + 2, band + 3, normal);
        }
    }
}

// Fills one factor per corner for the next upward Cap. A neighbour one layer higher darkens both
// ends of the shared edge, and the factors multiply: a corner between two taller terrain cells
// gets 0.76 x 0.76, about 0.58. Objects shade less, and one standing on the cell itself dims all
// corners to 0.7 first.
void ChunkMeshBuilder::TopShade(const TerrainGrid& grid, const CellKey& cell) {
    std::optional<TerrainCell> above = grid.TryGet(cell.Up(1));
    _shade.fill(above.has_value() && above->ObjectId != 0 ? 0.7f : 1.0f);
    HexCoord column(cell.Q, cell.R);
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        HexCoord n = column.Neighbor(d);
        std::optional<TerrainCell> taller = grid.TryGet({n.Q, n.R, cell.Up(1).Layer});
        if (!taller.has_value()) {
            continue;
        }
        float factor = taller->ObjectId == 0 ? 0.76f : 0.86f;
        _shade[static_cast<std::size_t>(WorldSpace::EdgeSecondCorner(d))] *= factor;
        _shade[static_cast<std::size_t>(WorldSpace::EdgeFirstCorner(d))] *= factor;
    }
}

// A fan around a middle vertex that keeps the plain colour, so jitter and shade fade from the
// corners inwards.
void ChunkMeshBuilder::Cap(glm::vec3 centre, glm::vec3 normal, Color32 colour, glm::vec2 uv, const CellKey& cell) {
    int middle = AddVertex(centre, normal, colour, uv);
    for (int j = 0; j < WorldSpace::CornerCount; ++j) {
        float factor = 0.96f + 0.08f * Hash01(cell, CornerSalt + j);
        // The shades belong to the top; a bottom cap must not pick them up.
        if (normal.y > 0.0f) {
            factor *= _shade[static_cast<std::size_t>(j)];
        }
        AddVertex(centre + _corners[static_cast<std::size_t>(j)], normal, Scale(colour, factor), uv);
    }
    for (int j = 0; j < WorldSpace::CornerCount; ++j) {
        // The modulo closes the fan, joining the last corner to the first.
        Tri(middle, middle + 1 + j, middle + 1 + (j + 1) % WorldSpace::CornerCount, normal);
    }
}

void ChunkMeshBuilder::Rim(glm::vec3 centre, CellFaces faces, Color32 top, glm::vec2 uv) {
    Color32 inner = Scale(top, 0.98f);
    Color32 outer = Towards(top, RimTarget, 0.32f);
    // Raises the strip just above the cap, as two surfaces in the same plane would flicker.
    glm::vec3 lift{0.0f, 0.004f, 0.0f};
    for (int i = 0; i < HexCoord::DirectionCount; ++i) {
        if (!HasFace(faces, SideFace(i))) {
            continue;
        }
        glm::vec3 a = _corners[static_cast<std::size_t>(WorldSpace::EdgeFirstCorner(i))];
        glm::vec3 b = _corners[static_cast<std::size_t>(WorldSpace::EdgeSecondCorner(i))];
        int first = AddVertex(centre + b + lift, Up, outer, uv);
        AddVertex(centre + a + lift, Up, outer, uv);
        AddVertex(centre + 0.91f * a + lift, Up, inner, uv);
        AddVertex(centre + 0.91f * b + lift, Up, inner, uv);
        Tri(first, first + 1, first + 2, Up);
        Tri(first, first + 2, first + 3, Up);
    }
}

void ChunkMeshBuilder::GrassClump(glm::vec3 centre, const CellKey& cell, Color32 turf, glm::vec2 uv) {
    // The factor stays below 6 because the hash can be exactly 1: 5.99 truncates to 5, the last
    // corner, where 6 would index past the array.
    int anchor = static_cast<int>(Hash01(cell, ClumpCornerSalt) * 5.99f);
    Color32 root = Scale(turf, 0.68f);
    Color32 tipColour = Towards(turf, BladeTipTarget, 0.6f);
    glm::vec3 corner = _corners[static_cast<std::size_t>(anchor)];
    for (int k = 0; k < 3; ++k) {
        // Steps of two corners lean the three blades 120 degrees apart; anchor 5 gives corners 5,
        // 1 and 3.
        glm::vec3 c = _corners[static_cast<std::size_t>((anchor + 2 * k) % WorldSpace::CornerCount)];
        glm::vec3 base = centre + 0.55f * corner + 0.05f * c;
        // (-z, 0, x) is c turned by a right angle, so a blade's foot lies across the direction it
        // leans in. Foot and lean scale with the hex radius, while the height below is in scene
        // units.
        glm::vec3 p0 = base + 0.053f * glm::vec3(-c.z, 0.0f, c.x);
        glm::vec3 p1 = base + 0.053f * glm::vec3(c.z, 0.0f, -c.x);
        float height = 0.12f + 0.12f * Hash01(cell, BladeSalt + k);
        glm::vec3 tip = base + 0.105f * c + glm::vec3(0.0f, height, 0.0f);
        auto first = static_cast<std::uint32_t>(AddVertex(p0, Up, root, uv));
        AddVertex(p1, Up, root, uv);
        AddVertex(tip, Up, tipColour, uv);
        // Both windings: a blade shows from either side.
        _t.insert(_t.end(), {first, first + 1, first + 2, first, first + 2, first + 1});
    }
}

// The four arrays must grow together, since one index addresses them all. Callers also count on
// consecutive indices and derive the others from the first one returned.
int ChunkMeshBuilder::AddVertex(glm::vec3 position, glm::vec3 normal, Color32 colour, glm::vec2 uv) {
    _v.push_back(position);
    _n.push_back(normal);
    _c.push_back(colour);
    _uv.push_back(uv);
    return static_cast<int>(_v.size()) - 1;
}

// Compares the winding's own normal with the wanted one and swaps b and c if they oppose, so
// callers need not care about corner order. The vertices must already be stored.
void ChunkMeshBuilder::Tri(int a, int b, int c, glm::vec3 normal) {
    glm::vec3 pa = _v[static_cast<std::size_t>(a)];
    glm::vec3 pb = _v[static_cast<std::size_t>(b)];
    glm::vec3 pc = _v[static_cast<std::size_t>(c)];
    bool along = glm::dot(glm::cross(pb - pa, pc - pa), normal) >= 0.0f;
    _t.push_back(static_cast<std::uint32_t>(a));
    _t.push_back(static_cast<std::uint32_t>(along ? b : c));
    _t.push_back(static_cast<std::uint32_t>(along ? c : b));
}

}  // namespace tarvik
