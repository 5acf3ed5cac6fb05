#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/hex/cell_key.h"

namespace tarvik {

class Camera;
class HexLayout;
struct Ray;

/// Chooses one cell out of a list of legal target cells: the one under a tap, the next one in a screen direction
/// for keys, and the next one up or down the same column. Cells are placed at the centres of their top faces in
/// world units (core units x 0.01).
namespace CellPick {

/// The candidate whose top face the ray meets first inside its own hex; -1 for none, for no layout and for a ray
/// that is nearly level. Terrain that is no candidate does not block.
[[nodiscard]] int Pick(const Ray& ray, const HexLayout* layout, const std::vector<CellKey>& cells);
/// The index to select after current for a screen direction (x right, y away from the camera), seen from origin:
/// the nearest cell within 60 degrees of it, else the next or previous cell in list order. -1 for no cells.
[[nodiscard]] int Nudge(const std::vector<CellKey>& cells, int current, const CellKey& origin, glm::vec2 dir,
                        const Camera* camera, const HexLayout& layout);
/// The nearest cell above (dir > 0) or below (dir < 0) current in its column, else current.
[[nodiscard]] int Layer(const std::vector<CellKey>& cells, int current, int dir);

/// The centre of the cell's top face in world units.
[[nodiscard]] glm::vec3 TopFace(const HexLayout& layout, const CellKey& cell);

/// A screen direction laid on the ground as the camera sees it: the camera's right, its forward made level (zero
/// when it looks straight down), and the direction made unit length (zero for none).
struct ScreenAim {
    glm::vec3 Right{0.0f};
    glm::vec3 Forward{0.0f};
    glm::vec2 Direction{0.0f};
};

[[nodiscard]] ScreenAim Aim(const Camera& camera, glm::vec2 dir);
/// How well a point at this world offset from the origin answers the aim: lower is better, nearer and straighter
/// ahead; nullopt for a point at the origin or more than 60 degrees off the direction.
[[nodiscard]] std::optional<float> Score(const ScreenAim& aim, glm::vec3 offset);

}  // namespace CellPick
}  // namespace tarvik
