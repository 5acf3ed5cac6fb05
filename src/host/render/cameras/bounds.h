#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace tarvik {

/// An axis-aligned box given by its centre and half size.
struct Bounds {
    glm::vec3 Center{0.0f};
    glm::vec3 Extents{0.0f};

    [[nodiscard]] static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max);
    [[nodiscard]] glm::vec3 Min() const { return Center - Extents; }
    [[nodiscard]] glm::vec3 Max() const { return Center + Extents; }
    [[nodiscard]] glm::vec3 Size() const { return Extents * 2.0f; }

    /// Grows the box to hold the point.
    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);

    /// The box around this one after a transform (its eight corners transformed).
    [[nodiscard]] Bounds Transformed(const glm::mat4& matrix) const;

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace tarvik
