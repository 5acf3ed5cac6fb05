#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "client/world/scene/world_space.h"
#include "client/world/terrain/chunk_index.h"
#include "core/hex/cell_key.h"
#include "core/terrain/cell_faces.h"
#include "host/render/shading/color.h"

namespace tarvik {

class HexLayout;
class MaterialCatalog;
class Mesh;
class TerrainGrid;
struct TerrainCell;

/// Builds the mesh of one terrain chunk: flat-shaded hex prisms, visible faces only, with all shading baked into
/// 8-bit vertex colours (material, damage, per-cell and per-face jitter, height contrast, grass relief, corner
/// shading under taller neighbours, a light rim on exposed top edges, a grass lip on turf walls, grass clumps).
/// Vertices carry uv (0, slice + 1), 0 for a material without a palette entry. The buffers are reused from build
/// to build, so a build allocates only when they grow. Deterministic: the same cells give the same mesh.
class ChunkMeshBuilder {
public:
    ChunkMeshBuilder();

    /// Shade tops by height around HeightReference.
    bool HeightContrast = false;
    /// The layer that counts as middle height.
    float HeightReference = 0.0f;
    /// Grass clumps on turf tops; off at the lowest effects quality.
    bool GrassClumps = true;

    /// Replaces the mesh's content with the geometry of the cells (those missing from the grid are skipped).
    /// materials may be null: then nothing darkens with damage.
    void Build(Mesh& mesh, const ChunkIndex::CellSet& cells, const TerrainGrid& grid, const HexLayout& layout,
               const MaterialCatalog* materials);
    void Build(Mesh& mesh, std::span<const CellKey> cells, const TerrainGrid& grid, const HexLayout& layout,
               const MaterialCatalog* materials);

    /// A stable number in 0..1 from a cell and a salt; all variation of terrain and props comes from it.
    [[nodiscard]] static float Hash01(const CellKey& k, int salt);
    /// No cell there, or a cell of a map object (which counts as air for the terrain).
    [[nodiscard]] static bool Open(const TerrainGrid& grid, const CellKey& k);
    [[nodiscard]] static CellFaces ExposedFaces(const TerrainGrid& grid, const CellKey& cell);
    /// Warmer (more red, less blue) on high ground, cooler on low; green and alpha stay.
    [[nodiscard]] static Color32 ReliefGrass(Color32 colour, float height);

private:
    void BuildSorted(Mesh& mesh, const TerrainGrid& grid, const HexLayout& layout, const MaterialCatalog* materials);
    void AddCell(const CellKey& cell, const TerrainCell& terrain, CellFaces faces, const HexLayout& layout,
                 const MaterialCatalog* materials, const TerrainGrid& grid);
    void TopShade(const TerrainGrid& grid, const CellKey& cell);
    void Cap(glm::vec3 centre, glm::vec3 normal, Color32 colour, glm::vec2 uv, const CellKey& cell);
    void Rim(glm::vec3 centre, CellFaces faces, Color32 top, glm::vec2 uv);
    void GrassClump(glm::vec3 centre, const CellKey& cell, Color32 turf, glm::vec2 uv);
    int AddVertex(glm::vec3 position, glm::vec3 normal, Color32 colour, glm::vec2 uv);
    void Tri(int a, int b, int c, glm::vec3 normal);

    std::vector<glm::vec3> _v;
    std::vector<glm::vec3> _n;
    std::vector<Color32> _c;
    std::vector<glm::vec2> _uv;
    std::vector<std::uint32_t> _t;
    std::vector<CellKey> _sorted;
    std::array<glm::vec3, WorldSpace::CornerCount> _corners{};
    std::array<float, WorldSpace::CornerCount> _shade{};
};

}  // namespace tarvik
