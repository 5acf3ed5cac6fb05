#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "host/render/cameras/render_pipeline.h"
#include "host/render/cameras/view_math.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"

namespace tarvik {

class RenderTexture;

enum class Projection : std::uint8_t { Perspective, Orthographic };

/// Looks along its object's +Z and renders the scene. Enabled cameras render every frame, lowest
/// Depth first; a disabled camera renders only when asked (Render), into its target or the screen.
/// Screen points are in pixels of the whole target (a camera that draws into part of it starts at
/// that part's corner), viewport points in 0..1 of the camera's own part; both have y up and the
/// view depth in z.
class Camera final : public Behaviour {
public:
    tarvik::Projection Projection = tarvik::Projection::Perspective;
    /// Vertical, in degrees.
    float FieldOfView = 60.0f;
    /// Half the view's height in world units, for an orthographic camera.
    float OrthographicSize = 5.0f;
    float NearClip = 0.3f;
    float FarClip = 1000.0f;
    /// Width over height; none takes the target's.
    std::optional<float> Aspect;
    CameraClear Clear = CameraClear::Sky;
    Color Background{0.19f, 0.30f, 0.47f, 1.0f};
    /// Layers (bits 0..31) of the renderers it draws.
    std::uint32_t CullingMask = 0xffffffffu;
    float Depth = 0.0f;
    /// None renders to the screen.
    std::shared_ptr<RenderTexture> Target;
    /// Part of the target drawn into, in 0..1 from the lower left: x, y, width, height.
    glm::vec4 Viewport{0.0f, 0.0f, 1.0f, 1.0f};
    /// Marks the camera that Main() returns.
    bool IsMain = false;

    /// The first enabled camera marked IsMain, active in the scene; none when there is none.
    [[nodiscard]] static Camera* Main();

    /// The projection in use: the one set, else built from the fields above.
    [[nodiscard]] glm::mat4 ProjectionMatrix() const;
    /// Fixes the projection (for example shifted off centre) until ResetProjectionMatrix.
    void SetProjectionMatrix(const glm::mat4& projection) { _customProjection = projection; }
    void ResetProjectionMatrix() { _customProjection.reset(); }
    [[nodiscard]] glm::mat4 WorldToViewMatrix() const;

    [[nodiscard]] int PixelWidth() const;
    [[nodiscard]] int PixelHeight() const;
    [[nodiscard]] float ActualAspect() const;

    [[nodiscard]] glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    [[nodiscard]] glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    [[nodiscard]] glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    [[nodiscard]] glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    [[nodiscard]] Ray ViewportPointToRay(const glm::vec2& viewport) const;
    [[nodiscard]] Ray ScreenPointToRay(const glm::vec2& screen) const;

    /// Renders now, whether enabled or not.
    void Render();

    /// Renders every enabled camera active in the scene, by Depth (equal depths in order of enabling).
    static void RenderAll();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    [[nodiscard]] RenderSetup Setup() const;
    /// Lower left corner of the camera's part of its target, in pixels.
    [[nodiscard]] int PixelX() const;
    [[nodiscard]] int PixelY() const;

    std::optional<glm::mat4> _customProjection;
};

}  // namespace tarvik
