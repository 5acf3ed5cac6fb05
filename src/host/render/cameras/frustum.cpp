#include "host/render/cameras/frustum.h"

#include <glm/matrix.hpp>

namespace tarvik {

Frustum::Frustum(const glm::mat4& worldToClip) {
    // Each plane is a row of the matrix plus or minus the w row: -w <= x, y, z <= w inside.
    glm::mat4 rows = glm::transpose(worldToClip);
    _planes = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
               rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
}

bool Frustum::Intersects(const Bounds& bounds) const {
    for (const glm::vec4& plane : _planes) {
        glm::vec3 normal(plane);
        float reach = glm::dot(glm::abs(normal), bounds.Extents);
        if (glm::dot(normal, bounds.Center) + plane.w + reach < 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace tarvik
