/*
 * Converts between core and scene coordinates by one scale factor and passes hex sizes and cell
 * positions from the layout through it.
 */
#include "client/world/scene/world_space.h"

#include <cmath>

#include "core/hex/hex_layout.h"

namespace tarvik::WorldSpace {
namespace {

// Widened from the float so that both directions use the same factor.
constexpr double WideScale = static_cast<double>(Scale);
constexpr float DegreesToRadians = 3.1415927f / 180.0f;

}  // namespace

glm::vec3 ToScene(const Vec3& v) {
    return ToScene(v.X, v.Y, v.Z);
}

glm::vec3 ToScene(double x, double y, double z) {
    return {static_cast<float>(x * WideScale), static_cast<float>(y * WideScale), static_cast<float>(z * WideScale)};
}

Vec3 ToCore(const glm::vec3& p) {
    return {p.x / Scale, p.y / Scale, p.z / Scale};
}

glm::vec3 TopFace(const HexLayout& layout, const CellKey& support) {
    return ToScene(layout.TopFaceCenter(support));
}

glm::vec3 CellCenter(const HexLayout& layout, const CellKey& cell) {
    return ToScene(layout.CellCenter(cell));
}

CellKey CellAt(const HexLayout& layout, const glm::vec3& p) {
    // The layout works in core units, so the point is scaled back first: scene 1.0 becomes about
    // 100.
    return layout.WorldToCell(ToCore(p));
}

float HexRadius(const HexLayout& layout) {
    return static_cast<float>(layout.Radius() * WideScale);
}

float LayerHeight(const HexLayout& layout) {
    return static_cast<float>(layout.LayerHeight() * WideScale);
}

glm::vec3 Corner(int k, float radius) {
    // For k = 0 and radius 1 the angle is 30 degrees, giving (0.866, 0, 0.5); k = 6 is corner 0
    // again.
    float theta = (60.0f * static_cast<float>(k) + 30.0f) * DegreesToRadians;
    return {radius * std::cos(theta), 0.0f, radius * std::sin(theta)};
}

}  // namespace tarvik::WorldSpace
