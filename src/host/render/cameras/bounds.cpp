#include "host/render/cameras/bounds.h"

#include <glm/common.hpp>

namespace tarvik {

Bounds Bounds::FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
}

void Bounds::Encapsulate(const glm::vec3& point) {
    *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

Bounds Bounds::Transformed(const glm::mat4& matrix) const {
    // Centre plus the absolute linear part applied to the extents: the tight box around the eight corners.
    glm::vec3 center = glm::vec3(matrix * glm::vec4(Center, 1.0f));
    glm::vec3 extents{0.0f};
    for (int column = 0; column < 3; ++column) {
        extents += glm::abs(glm::vec3(matrix[column])) * Extents[column];
    }
    return {center, extents};
}

}  // namespace tarvik
