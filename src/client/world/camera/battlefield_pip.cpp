/*
 * Draws a small orthographic picture of a point set into a texture, turned to the main camera's
 * heading. Init must come first, since Frame does nothing without the picture camera. Frame stores
 * the points, Fit places the camera round them, and LateUpdate calls RenderOnce when the picture
 * was marked visible and the interval has passed. RenderOnce refits if the points or the heading
 * changed, then renders with fog and fading altered for that one draw.
 */
#include "client/world/camera/battlefield_pip.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <glm/ext/quaternion_common.hpp>
#include <glm/vec4.hpp>

#include "client/world/camera/camera_rig.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

constexpr Color Background{0.09f, 0.15f, 0.21f, 1.0f};
constexpr float Aspect = 1.5f;
constexpr float NearClip = 0.1f;
constexpr float RefitDegrees = 0.01f;
constexpr float DepthMargin = 25.0f;
constexpr float MinDepth = 30.0f;
constexpr float SizeMargin = 0.56f;

/// Puts the weather's fog range and the fader's switch back as they were, also when the render throws.
class GlobalsRestore {
public:
    // A global that was not set reads as zero here and is therefore written back as zero.
    GlobalsRestore()
        : _fogRange(ShaderGlobals::GetVector(BattlefieldPip::FogRange()).value_or(glm::vec4(0.0f))),
          _fade(ShaderGlobals::GetFloat(BattlefieldPip::FadeEnabled()).value_or(0.0f)) {}
    ~GlobalsRestore() {
        ShaderGlobals::SetVector(BattlefieldPip::FogRange(), _fogRange);
        ShaderGlobals::SetFloat(BattlefieldPip::FadeEnabled(), _fade);
    }
    // A copy would write the saved values back a second time, possibly over newer ones.
    GlobalsRestore(const GlobalsRestore&) = delete;
    GlobalsRestore& operator=(const GlobalsRestore&) = delete;

    [[nodiscard]] const glm::vec4& FogRange() const { return _fogRange; }

private:
    glm::vec4 _fogRange;
    float _fade;
};

}  // namespace

PropertyId BattlefieldPip::FogRange() {
    static const PropertyId id("_TarvikFogRange");
    return id;
}

PropertyId BattlefieldPip::FadeEnabled() {
    static const PropertyId id("_TarvikFadeEnabled");
    return id;
}

void BattlefieldPip::Init(tarvik::Camera* main) {
    _main = main;
    tarvik::Camera& camera = Object().Add<tarvik::Camera>();
    camera.SetEnabled(false);
    _camera = &camera;
    camera.Projection = Projection::Orthographic;
    camera.Clear = CameraClear::SolidColor;
    camera.Background = Background;
    // Without a main camera all 32 layer bits are set. The mask is read once, so later changes to
    // the main camera's mask are not followed.
    camera.CullingMask = main != nullptr ? main->CullingMask : 0xffffffffu;
    camera.NearClip = NearClip;
    camera.Aspect = Aspect;
    // Without a device the camera still exists and can be fitted, but the missing texture makes
    // LateUpdate and RenderOnce return early.
    if (!Graphics::HasContext()) {
        return;
    }
    _texture = std::make_shared<RenderTexture>(ImageWidth, ImageHeight);
    _texture->Name = "BattlefieldPip";
    camera.Target = _texture;
}

void BattlefieldPip::Frame(std::span<const glm::vec3> points) {
    if (points.empty() || !_camera) {
        return;
    }
    _points.assign(points.begin(), points.end());
    _frameDirty = true;
    // Later point sets wait for the next render, so several calls between two renders cost one
    // fit.
    if (!_framed) {
        Fit(CurrentYaw());
    }
}

void BattlefieldPip::MarkVisible() {
    _shownFrame = Time::FrameCount();
}

float BattlefieldPip::CurrentYaw() const {
    const tarvik::Camera* main = _main.Get();
    return main != nullptr ? main->Transform().EulerAngles().y : 0.0f;
}

void BattlefieldPip::Fit(float yaw) {
    tarvik::Camera* camera = _camera.Get();
    if (camera == nullptr) {
        return;
    }
    glm::quat rotation = CameraRig::Orientation(PitchDegrees, yaw);
    glm::quat inverse = glm::conjugate(rotation);
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    // The points are measured in the camera's own axes, so the box is tight for this heading; its
    // centre is turned back to world axes below.
    for (const glm::vec3& p : _points) {
        glm::vec3 local = inverse * p;
        low = glm::min(low, local);
        high = glm::max(high, local);
    }
    glm::vec3 extent = high - low;
    glm::vec3 centre = rotation * ((low + high) * 0.5f);
    // A box 40 deep gives 20 + 25 = 45, which leaves the nearest point 25 in front of the camera;
    // one 4 deep gives 27 and is raised to 30.
    _depth = std::max(extent.z * 0.5f + DepthMargin, MinDepth);
    glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    camera->Transform().SetPositionAndRotation(centre - forward * _depth, rotation);
    // The tighter direction decides: at aspect 1.5, a box 30 wide and 10 high gives 0.56 * max(10,
    // 20) = 11.2. The floor of 1 keeps the size above zero for a single point.
    camera->OrthographicSize = std::max(SizeMargin * std::max(extent.y, extent.x / camera->ActualAspect()), 1.0f);
    camera->FarClip = 2.0f * _depth + 100.0f;
    _frameDirty = false;
    _framed = true;
    _frameYaw = yaw;
}

void BattlefieldPip::LateUpdate() {
    if (!_framed || !_texture) {
        return;
    }
    // A mark from the previous frame still counts, so it does not matter whether the HUD marks
    // before or after this runs.
    if (Time::FrameCount() - _shownFrame > 1) {
        return;
    }
    double now = Time::UnscaledNow();
    if (now < _nextRender) {
        return;
    }
    // The wait is counted from this render, so a long frame is not followed by catch-up renders.
    _nextRender = now + Interval;
    RenderOnce();
}

bool BattlefieldPip::RenderOnce() {
    tarvik::Camera* camera = _camera.Get();
    if (!_framed || camera == nullptr || !_texture) {
        return false;
    }
    float yaw = CurrentYaw();
    // The pitch is fixed, so only new points or a turn of the main camera call for a new fit.
    if (_frameDirty || std::abs(Math::DeltaAngle(yaw, _frameYaw)) > RefitDegrees) {
        Fit(yaw);
    }
    {
        // The picture is orthographic and stands far back: its fog starts and ends one camera depth later, and
        // nothing fades, so every tank and cell reads plainly.
        GlobalsRestore restore;
        glm::vec4 range = restore.FogRange();
        // At a depth of 45 a fog range of 20 to 80 becomes 65 to 125. This must follow the refit,
        // which sets the depth.
        ShaderGlobals::SetVector(FogRange(), {range.x + _depth, range.y + _depth, range.z, range.w});
        ShaderGlobals::SetFloat(FadeEnabled(), 0.0f);
        camera->Render();
    }
    ++_renders;
    return true;
}

void BattlefieldPip::OnDestroy() {
    // The camera and this object each hold the texture, so both must let go before it can be
    // freed.
    if (tarvik::Camera* camera = _camera.Get()) {
        camera->Target.reset();
    }
    _texture.reset();
}

}  // namespace tarvik
