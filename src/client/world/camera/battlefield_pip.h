#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "host/render/cameras/camera.h"
#include "host/render/shading/property_id.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class RenderTexture;

/// A small overview picture of the whole island for the HUD: an orthographic camera looking steeply down, turned to
/// the main camera's heading and framed round the island outline, drawn into a 384 x 256 texture at most fifteen
/// times a second and only while the HUD shows it. Lives on the battle world's child "BattlefieldPip".
class BattlefieldPip final : public Behaviour {
public:
    static constexpr int ImageWidth = 384;
    static constexpr int ImageHeight = 256;
    /// Seconds of unscaled time between renders.
    static constexpr float Interval = 0.06666667f;
    /// The fixed downward pitch, degrees.
    static constexpr float PitchDegrees = 68.0f;

    /// The global fog range ("_TarvikFogRange") and see-through switch ("_TarvikFadeEnabled") that a render
    /// changes and restores.
    [[nodiscard]] static PropertyId FogRange();
    [[nodiscard]] static PropertyId FadeEnabled();

    /// Makes the disabled picture camera and, where there is a graphics device, its texture. main may be none.
    void Init(tarvik::Camera* main);
    /// The points to frame (an empty list is ignored); frames at once when nothing was framed yet.
    void Frame(std::span<const glm::vec3> points);
    /// The HUD shows the picture in this frame.
    void MarkVisible();
    /// Renders now; false unless framed with a camera and a texture.
    bool RenderOnce();

    [[nodiscard]] tarvik::Camera* Camera() const { return _camera.Get(); }
    [[nodiscard]] const std::shared_ptr<RenderTexture>& Texture() const { return _texture; }
    [[nodiscard]] bool Framed() const { return _framed; }
    void SetFramed(bool framed) { _framed = framed; }
    /// Distance of the camera from the framed centre.
    [[nodiscard]] float Depth() const { return _depth; }
    /// Yaw of the last framing, degrees.
    [[nodiscard]] float FrameYaw() const { return _frameYaw; }
    /// Renders so far (each counted render went through RenderOnce).
    [[nodiscard]] int RenderCount() const { return _renders; }

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    [[nodiscard]] float CurrentYaw() const;
    void Fit(float yaw);

    std::vector<glm::vec3> _points;
    Ref<tarvik::Camera> _main;
    Ref<tarvik::Camera> _camera;
    std::shared_ptr<RenderTexture> _texture;
    float _depth = 30.0f;
    double _nextRender = 0.0;
    float _frameYaw = 0.0f;
    bool _frameDirty = false;
    std::int64_t _shownFrame = -100;
    bool _framed = false;
    int _renders = 0;
};

}  // namespace tarvik
