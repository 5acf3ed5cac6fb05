#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace tarvik {

/// A half-line: Origin plus Direction (unit length) times a distance.
struct Ray {
    glm::vec3 Origin{0.0f};
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};
    [[nodiscard]] glm::vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

/// Projections and conversions between world, viewport and view space, left-handed with +Z into the
/// view. Viewport points have x and y in 0..1 from the lower left and the view depth in z. Every
/// conversion goes through the given projection, so an off-centre projection moves rays as well.
namespace ViewMath {

/// Vertical field of view in degrees; GL's clip depth -1..1.
[[nodiscard]] glm::mat4 Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane);
/// halfHeight is the orthographic size: half the view's height in world units.
[[nodiscard]] glm::mat4 Orthographic(float halfHeight, float aspect, float nearPlane, float farPlane);

[[nodiscard]] glm::vec3 WorldToViewport(const glm::mat4& worldToView, const glm::mat4& viewToClip,
                                        const glm::vec3& world);
[[nodiscard]] glm::vec3 ViewportToWorld(const glm::mat4& worldToView, const glm::mat4& viewToClip,
                                        const glm::vec3& viewport);
/// From the near plane through the viewport point.
[[nodiscard]] Ray ViewportToRay(const glm::mat4& worldToView, const glm::mat4& viewToClip, float x, float y);

}  // namespace ViewMath
}  // namespace tarvik
