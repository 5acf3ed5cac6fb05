#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "core/hex/cell_key.h"

namespace tarvik {

class HexLayout;
class TerrainGrid;

/// The point sets the camera frames: the outline of an island of hex columns, a disc for a map whose terrain is not
/// known yet, and the spacing of hex centres. Keeps static scratch state; main thread only.
class CameraFraming {
public:
    /// Directions sampled around the island, 22.5 degrees apart.
    static constexpr int Headings = 16;
    /// Scene units above a column's top, so that tanks standing there are framed too.
    static constexpr float TankHeadroom = 0.8f;

    /// Distance between neighbouring hex centres in scene units.
    [[nodiscard]] static float HexSpacing(const HexLayout& layout);
    /// Clears `into` and fills it with the island outline: for each heading the outermost column's rim at its top
    /// and bottom, then the top over the highest cell and the bottom under the lowest (34 points). Stays empty for
    /// a missing layout or grid, or an empty grid.
    static void IslandPoints(const TerrainGrid* grid, const HexLayout* layout, std::vector<glm::vec3>& into);
    /// Clears `into` and fills it with 32 points: 16 around `center` one unit above it, each followed by its twin
    /// one unit below.
    static void Disc(glm::vec3 center, float radius, std::vector<glm::vec3>& into);
    /// The scene point at height 0 over the centre of the column of `key` (see Key).
    [[nodiscard]] static glm::vec3 ColumnXZ(const HexLayout& layout, std::int64_t key);
    /// Top of a layer plus TankHeadroom, and bottom of a layer, in scene units.
    [[nodiscard]] static float Top(const HexLayout& layout, int layer);
    [[nodiscard]] static float Bottom(const HexLayout& layout, int layer);
    /// (cos, 0, sin) of h x 22.5 degrees.
    [[nodiscard]] static glm::vec3 Heading(int h);
    /// A column as one number: q in the high 32 bits, r (as unsigned) in the low 32.
    [[nodiscard]] static std::int64_t Key(int q, int r);
};

}  // namespace tarvik
