/*
 * Builds left-handed projection matrices and converts points between world and viewport space.
 * Going in, a point is multiplied through both matrices and divided by w; coming back, the
 * projection is inverted to find the line behind a viewport point, which then yields either the
 * point at a given depth or a ray.
 */
#include "host/render/cameras/view_math.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

namespace tarvik::ViewMath {

namespace {

/// The view-space points where the line through a viewport point meets the near and far planes.
void ViewLine(const glm::mat4& viewToClip, float x, float y, glm::vec3& nearPoint, glm::vec3& farPoint) {
    glm::mat4 clipToView = glm::inverse(viewToClip);
    // Viewport 0..1 becomes clip -1..1 (0.25 gives -0.5), with -1 and 1 as the near and far
    // depths. Dividing by w below undoes the perspective.
    glm::vec4 n = clipToView * glm::vec4(x * 2.0f - 1.0f, y * 2.0f - 1.0f, -1.0f, 1.0f);
    glm::vec4 f = clipToView * glm::vec4(x * 2.0f - 1.0f, y * 2.0f - 1.0f, 1.0f, 1.0f);
    nearPoint = glm::vec3(n) / n.w;
    farPoint = glm::vec3(f) / f.w;
}

}  // namespace

glm::mat4 Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane) {
    // The cotangent of half the angle: 90 degrees gives 1.
    float f = 1.0f / std::tan(glm::radians(fieldOfView) * 0.5f);
    glm::mat4 m(0.0f);
    m[0][0] = f / aspect;
    m[1][1] = f;
    // With m[3][2] this maps near to -1 and far to 1 after the division by w, which is view z. For
    // planes 1 and 3 the terms are 2 and -3: z = 1 gives -1, z = 3 gives 3 / 3 = 1.
    m[2][2] = (farPlane + nearPlane) / (farPlane - nearPlane);
    m[2][3] = 1.0f;
    m[3][2] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    return m;
}

glm::mat4 Orthographic(float halfHeight, float aspect, float nearPlane, float farPlane) {
    float halfWidth = halfHeight * aspect;
    glm::mat4 m(1.0f);
    m[0][0] = 1.0f / halfWidth;
    m[1][1] = 1.0f / halfHeight;
    m[2][2] = 2.0f / (farPlane - nearPlane);
    m[3][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return m;
}

glm::vec3 WorldToViewport(const glm::mat4& worldToView, const glm::mat4& viewToClip, const glm::vec3& world) {
    glm::vec4 view = worldToView * glm::vec4(world, 1.0f);
    glm::vec4 clip = viewToClip * view;
    // A perspective w of 0 means a point level with the camera; the tiny value avoids dividing by
    // zero. Behind the camera w is negative and mirrors x and y, which the caller can tell from a
    // negative z.
    float w = clip.w != 0.0f ? clip.w : 1e-20f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

glm::vec3 ViewportToWorld(const glm::mat4& worldToView, const glm::mat4& viewToClip, const glm::vec3& viewport) {
    glm::vec3 nearPoint;
    glm::vec3 farPoint;
    ViewLine(viewToClip, viewport.x, viewport.y, nearPoint, farPoint);
    // View depth is linear along the line, so the point at depth z is found by proportion.
    float span = farPoint.z - nearPoint.z;
    // Not clamped: with planes at 1 and 3, depth 2 gives 0.5 and depth 5 gives 2, beyond the far
    // plane.
    float t = span != 0.0f ? (viewport.z - nearPoint.z) / span : 0.0f;
    glm::vec3 view = nearPoint + (farPoint - nearPoint) * t;
    return glm::vec3(glm::inverse(worldToView) * glm::vec4(view, 1.0f));
}

Ray ViewportToRay(const glm::mat4& worldToView, const glm::mat4& viewToClip, float x, float y) {
    glm::vec3 nearPoint;
    glm::vec3 farPoint;
    ViewLine(viewToClip, x, y, nearPoint, farPoint);
    glm::mat4 viewToWorld = glm::inverse(worldToView);
    glm::vec3 origin = glm::vec3(viewToWorld * glm::vec4(nearPoint, 1.0f));
    glm::vec3 end = glm::vec3(viewToWorld * glm::vec4(farPoint, 1.0f));
    return {origin, glm::normalize(end - origin)};
}

}  // namespace tarvik::ViewMath
