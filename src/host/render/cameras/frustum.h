#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "host/render/cameras/bounds.h"

namespace tarvik {

/// The six planes of a view volume, taken from its world-to-clip matrix; for culling.
class Frustum {
public:
    explicit Frustum(const glm::mat4& worldToClip);

    /// False only when the box lies wholly outside one plane.
    [[nodiscard]] bool Intersects(const Bounds& bounds) const;

private:
    std::array<glm::vec4, 6> _planes;
};

}  // namespace tarvik
