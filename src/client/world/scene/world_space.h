#pragma once

#include <glm/vec3.hpp>

#include "core/hex/cell_key.h"
#include "core/hex/vec3.h"

namespace tarvik {

class HexLayout;

/// Scene space: core units times 0.01 in single precision, Y up, axes one to one. With the default map
/// geometry a hex has radius 1 and a layer is 0.3 scene units high.
namespace WorldSpace {

inline constexpr float Scale = 0.01f;
/// A hex's corners, as many as its sides.
inline constexpr int CornerCount = 6;

/// Each coordinate times Scale, formed in double and narrowed to float.
[[nodiscard]] glm::vec3 ToScene(const Vec3& v);
[[nodiscard]] glm::vec3 ToScene(double x, double y, double z);
/// Each coordinate divided by Scale in single precision.
[[nodiscard]] Vec3 ToCore(const glm::vec3& p);
/// Centre of the support cell's top face, where a tank standing on it rests.
[[nodiscard]] glm::vec3 TopFace(const HexLayout& layout, const CellKey& support);
/// Centre of the cell's prism.
[[nodiscard]] glm::vec3 CellCenter(const HexLayout& layout, const CellKey& cell);
/// The cell whose prism holds the scene point.
[[nodiscard]] CellKey CellAt(const HexLayout& layout, const glm::vec3& p);
/// Centre to corner of a hex, in scene units.
[[nodiscard]] float HexRadius(const HexLayout& layout);
[[nodiscard]] float LayerHeight(const HexLayout& layout);
/// Corner k of a pointy-top hex of that radius around the origin in the X-Z plane, at 60k + 30 degrees from +X
/// towards +Z.
[[nodiscard]] glm::vec3 Corner(int k, float radius);
/// The edge facing hex direction d (0..5) runs from corner 5 - d to corner (6 - d) mod 6.
[[nodiscard]] constexpr int EdgeFirstCorner(int d) {
    return CornerCount - 1 - d;
}
[[nodiscard]] constexpr int EdgeSecondCorner(int d) {
    return (CornerCount - d) % CornerCount;
}

}  // namespace WorldSpace
}  // namespace tarvik
