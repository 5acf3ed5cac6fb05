/*
 * Finds an index into a caller's list of cells by plain geometry, keeping no state between calls.
 * Pick works from a ray and Nudge from a key direction; both place cells through TopFace, so the
 * choice agrees with what is drawn. Nudge has Aim flatten the camera's axes once, lets Score rank
 * cells by distance and angle, and falls back to list order when none qualifies. Layer compares
 * layers within one column and needs no camera.
 */
#include "client/app/hud/cell_pick.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>

#include "client/world/scene/world_space.h"
#include "core/hex/hex_layout.h"
#include "host/render/cameras/camera.h"
#include "host/render/cameras/view_math.h"
#include "host/scene/transform.h"

namespace tarvik::CellPick {

namespace {
constexpr float WorldPerCore = 0.01f;
constexpr float LevelRay = 1e-4f;
constexpr float FlatForward = 1e-5f;
constexpr float TooClose = 0.001f;
/// cos 60 degrees: cells further off the direction do not count.
constexpr float MinAlignment = 0.5f;
}  // namespace

glm::vec3 TopFace(const HexLayout& layout, const CellKey& cell) {
    // Exactly where the scene draws the face.
    return WorldSpace::TopFace(layout, cell);
}

ScreenAim Aim(const Camera& camera, glm::vec2 dir) {
    ScreenAim aim;
    aim.Right = camera.Transform().Right();
    glm::vec3 forward = camera.Transform().Forward();
    forward.y = 0.0f;
    const float forwardLength = glm::length(forward);
    // Looking straight down leaves no level part to divide by; with the zero vector sy is 0 in
    // Score, so just the sideways offset counts.
    aim.Forward = forwardLength > FlatForward ? forward / forwardLength : glm::vec3(0.0f);
    const float dirLength = glm::length(dir);
    aim.Direction = dirLength > 0.0f ? dir / dirLength : glm::vec2(0.0f);
    return aim;
}

std::optional<float> Score(const ScreenAim& aim, glm::vec3 offset) {
    const float sx = glm::dot(offset, aim.Right);
    const float sy = glm::dot(offset, aim.Forward);
    const float len = std::sqrt(sx * sx + sy * sy);
    if (len < TooClose) {
        return std::nullopt;
    }
    const float c = (sx / len) * aim.Direction.x + (sy / len) * aim.Direction.y;
    // A zero aim direction gives c = 0 for any offset, so no cell passes and Nudge goes by list
    // order.
    if (c < MinAlignment) {
        return std::nullopt;
    }
    // Straightness can beat nearness: 2.0 away dead ahead (c = 1) scores 2.0, while 1.5 away at c
    // = 0.6 scores 2.1 and loses.
    return len * (2.0f - c);
}

int Pick(const Ray& ray, const HexLayout* layout, const std::vector<CellKey>& cells) {
    if (layout == nullptr || std::fabs(ray.Direction.y) < LevelRay) {
        return -1;
    }
    float best = FLT_MAX;
    int result = -1;
    for (size_t i = 0; i < cells.size(); ++i) {
        float y = TopFace(*layout, cells[i]).y;
        float t = (y - ray.Origin.y) / ray.Direction.y;
        // Each cell is tested on the plane of its own top face, so list order does not matter: a
        // smaller t wins, and t <= 0 lies behind the ray's start.
        if (t <= 0.0f || t >= best) {
            continue;
        }
        glm::vec3 hit = ray.Origin + t * ray.Direction;
        HexCoord hex =
            layout->WorldToHex(static_cast<double>(hit.x / WorldPerCore), static_cast<double>(hit.z / WorldPerCore));
        if (hex.Q == cells[i].Q && hex.R == cells[i].R) {
            result = static_cast<int>(i);
            best = t;
        }
    }
    return result;
}

int Nudge(const std::vector<CellKey>& cells, int current, const CellKey& origin, glm::vec2 dir, const Camera* camera,
          const HexLayout& layout) {
    const int n = static_cast<int>(cells.size());
    if (n == 0) {
        return -1;
    }
    if (camera == nullptr) {
        return (current + 1) % n;
    }
    const glm::vec3 o = TopFace(layout, origin);
    const ScreenAim aim = Aim(*camera, dir);

    int best = -1;
    float bestScore = FLT_MAX;
    for (int i = 0; i < n; ++i) {
        const CellKey& cell = cells[static_cast<size_t>(i)];
        if (i == current || cell.SameColumn(origin)) {
            continue;
        }
        const std::optional<float> score = Score(aim, TopFace(layout, cell) - o);
        if (score.has_value() && *score < bestScore) {
            bestScore = *score;
            best = i;
        }
    }
    if (best >= 0) {
        return best;
    }
    int step = dir.x + dir.y >= 0.0f ? 1 : -1;
    // Adding n before the second remainder keeps the index from going negative: current 0, step
    // -1, n 5 gives -1, then 4.
    return ((current + step) % n + n) % n;
}

int Layer(const std::vector<CellKey>& cells, int current, int dir) {
    if (current < 0 || current >= static_cast<int>(cells.size())) {
        return current;
    }
    const CellKey& here = cells[static_cast<size_t>(current)];
    int best = INT_MAX;
    int taken = current;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].SameColumn(here)) {
            continue;
        }
        int diff = cells[i].Layer - here.Layer;
        // Widened so that the product cannot overflow; a diff of 0 fails the test, which leaves
        // out current itself.
        if (static_cast<long long>(diff) * dir > 0 && std::abs(diff) < best) {
            taken = static_cast<int>(i);
            best = std::abs(diff);
        }
    }
    return taken;
}

}  // namespace tarvik::CellPick
