#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "client/world/camera/camera_fit.h"
#include "host/gui/rect.h"
#include "host/render/cameras/camera.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

/// Who decides the focus and distance targets: callers (Free), the whole-island framing (Overview) or the framing
/// round the acting tank (Gameplay).
enum class FitMode : int { Free = 0, Overview = 1, Gameplay = 2 };

/// The orbit camera of the battle: a behaviour on the main camera's object that every battle world reuses. It keeps
/// a focus, yaw, pitch and distance, each easing late in the frame towards its target, and places the camera on the
/// sphere round the focus; on top of that a chase pose behind a shell, a shake, a vertical screen shift through an
/// off-centre projection, a short follow window and clamping of focus targets to the map. Angles in degrees; a
/// positive pitch looks down. Main thread only.
class CameraRig final : public Behaviour {
public:
    /// Share of the free view rectangle (per half axis) that the framed points may fill.
    static constexpr float OverviewFill = 0.92f;
    /// Hexes round the focus that the Gameplay fit shows, and that bound the closest zoom.
    static constexpr float GameplayHexes = 5.0f;
    static constexpr float CloseHexes = 1.5f;
    /// Overview pitch on a screen at least as wide as high, and on a narrower one.
    static constexpr float LandscapePitch = 38.0f;
    static constexpr float PortraitPitch = 55.0f;
    /// HUD corner panels the fit knows about.
    static constexpr int MaxPanels = 2;

    /// Distance limits (scene units); every refit overwrites both.
    float MinDistance = 4.0f;
    float MaxDistance = 30.0f;
    /// Limits of the pitch target when orbiting.
    float MinPitch = 8.0f;
    float MaxPitch = 82.0f;
    /// Easing rates per second of the focus: normal, and while following.
    float FocusLerp = 4.0f;
    float FollowLerp = 8.0f;
    /// Target vertical screen shift in normalised device units; positive moves the picture up. The battle controller
    /// sets it every frame to leave room for the bottom HUD.
    float ScreenShift = 0.0f;

    /// The rig on the camera's object, added when there is none, bound to the camera.
    static CameraRig& Attach(tarvik::Camera& camera);

    // --- Framing ---
    /// Frames a map before its island outline is known: a disc of the radius round `center`, then the Overview at
    /// once.
    void Frame(glm::vec3 center, float mapRadiusMeters);
    /// Limits for focus targets: within 1.1 radii of the centre horizontally and between the heights. A radius of 0
    /// or less lifts every limit.
    void SetBounds(glm::vec3 center, float radiusMeters, float minY, float maxY);
    /// The island outline to frame (an empty list is ignored) and the spacing of hex centres.
    void SetMapPoints(std::span<const glm::vec3> points, float hexSpacing);

    // --- Fit modes ---
    /// Frames the whole island clear of the HUD; nothing without map points. Resumes a view left by a focus move
    /// with its zoom and pitch.
    void ShowOverview(bool instant);
    /// Centres on a tank so that five hexes round it fit (the whole island when it is small).
    void FocusGameplay(glm::vec3 p, bool instant, bool resetZoom);
    /// From the Overview to Free, resumable; nothing in the other modes.
    void LeaveOverview();
    /// Refits at the next late update.
    void RefitNow();
    /// HUD insets in screen pixels from each edge; an opposite pair never takes more than half the screen together.
    void SetViewInsets(float top, float bottom, float left, float right);
    /// Up to two HUD panels in screen pixels (origin top-left, y down); a zero or negative size means no panel.
    void SetCornerPanels(const Rect& a, const Rect& b);
    [[nodiscard]] bool InOverview() const { return _mode == FitMode::Overview; }
    [[nodiscard]] FitMode Mode() const { return _mode; }
    [[nodiscard]] glm::vec3 GameplayFocus() const { return _gameplayFocus; }
    /// The part of the screen the HUD leaves free.
    [[nodiscard]] const NdcRect& ViewNdc() const { return _viewNdc; }
    /// The HUD panels in normalised device coordinates; PanelCount of them are in use.
    [[nodiscard]] std::span<const NdcRect> Panels() const {
        return {_panelNdc.data(), static_cast<size_t>(_panelCount)};
    }

    // --- Focus and orbit ---
    /// Moves the focus target to the clamped point (and the focus with `instant`); leaves the Overview.
    void SetFocus(glm::vec3 p, bool instant);
    /// SetFocus easing faster for 0.2 s of unscaled time; call it every frame while something moves.
    void Follow(glm::vec3 p);
    /// Adds to the yaw target (unbounded) and to the pitch target within MinPitch..MaxPitch.
    void Orbit(float yawDelta, float pitchDelta);
    /// Scales the distance target; a factor of 0 or less is ignored.
    void Zoom(float factor);
    /// Turns the yaw target to a heading the shorter way.
    void LookAlong(float yawDeg);
    /// A shake of that amplitude (scene units) over that many seconds of unscaled time; never weakens one that runs.
    /// Nothing when camera shake is switched off.
    void Shake(float amplitude, float seconds);
    /// The point inside the bounds nearest to p, as focus targets are clamped.
    [[nodiscard]] glm::vec3 Clamp(glm::vec3 p) const;

    [[nodiscard]] tarvik::Camera* Camera() const { return _camera.Get(); }
    [[nodiscard]] glm::vec3 Focus() const { return _focus; }
    [[nodiscard]] glm::vec3 FocusTarget() const { return _focusTarget; }
    [[nodiscard]] float Yaw() const { return _yaw; }
    [[nodiscard]] float Pitch() const { return _pitch; }
    [[nodiscard]] float Distance() const { return _distance; }
    [[nodiscard]] float YawTarget() const { return _yawTarget; }
    [[nodiscard]] float PitchTarget() const { return _pitchTarget; }
    [[nodiscard]] float DistanceTarget() const { return _distanceTarget; }
    /// User zoom relative to the fitted distance, and the distance of the last fit (-1 before any).
    [[nodiscard]] float ZoomMultiplier() const { return _zoomMul; }
    [[nodiscard]] float FitDistance() const { return _fitDistance; }
    /// The Gameplay fit frames the whole (small) island.
    [[nodiscard]] bool GameplayWhole() const { return _gameplayWhole; }
    /// Seconds the running shake has lasted, and its length (0 before any shake).
    [[nodiscard]] float ShakeTime() const { return _shakeTime; }
    [[nodiscard]] float ShakeDuration() const { return _shakeDuration; }
    [[nodiscard]] float ShakeAmplitude() const { return _shakeAmp; }
    /// The eased screen shift in use.
    [[nodiscard]] float CurrentShift() const { return _shift; }

    // --- Projectile view ---
    /// A chase pose behind a shell at `position` flying along `direction`, turned partly towards `target` (the aimed
    /// tank's centre) when that lies ahead. A zero direction is ignored.
    void SetProjectileView(glm::vec3 position, glm::vec3 direction, float hexRadius, std::optional<glm::vec3> target);
    /// Back to the orbit pose at the next late update.
    void EndProjectileView();
    [[nodiscard]] bool InProjectileView() const { return _projectileView; }
    /// The shell and target last noted; true in projectile view or while the follow window is open. hasTarget only
    /// in projectile view with a target.
    bool FollowedShell(glm::vec3& shell, glm::vec3& target, bool& hasTarget) const;

    /// Orientation of (pitch, yaw) with no roll: forward (sin yaw cos pitch, -sin pitch, cos yaw cos pitch).
    [[nodiscard]] static glm::quat Orientation(float pitchDeg, float yawDeg);

protected:
    void LateUpdate() override;

private:
    void Bind(tarvik::Camera& camera);
    void UpdateFit();
    void Refit(bool instant);
    float SolveIsland(glm::quat rot, float tanV, float aspect, float far, glm::vec2& offset);
    [[nodiscard]] bool HitsIgnoredPanel(int combination, float d, glm::vec2 offset, float tanV, float aspect) const;
    float RingFit(float hexes, glm::quat rot, float tanV, float aspect, float far);
    [[nodiscard]] float AspectPitch() const;
    void Apply();
    void ApplyShift();
    void NoteProjectile(glm::vec3 shell, std::optional<glm::vec3> target);
    [[nodiscard]] NdcRect ToNdc(const Rect& r) const;
    /// The camera's pixel size, else the screen's.
    [[nodiscard]] glm::ivec2 ScreenSize() const;

    Ref<tarvik::Camera> _camera;
    // Pose.
    glm::vec3 _focus{0.0f};
    glm::vec3 _focusTarget{0.0f};
    float _yaw = 20.0f;
    float _pitch = 38.0f;
    float _distance = 16.0f;
    float _yawTarget = 20.0f;
    float _pitchTarget = 38.0f;
    float _distanceTarget = 16.0f;
    // Follow window, unscaled time.
    double _followUntil = 0.0;
    // Bounds.
    glm::vec3 _boundsCenter{0.0f};
    float _boundsRadius = -1.0f;
    float _minY = -50.0f;
    float _maxY = 200.0f;
    // Shake.
    float _shakeAmp = 0.0f;
    float _shakeTime = 0.0f;
    float _shakeDuration = 0.0f;
    float _shift = 0.0f;
    // Projectile view.
    bool _projectileView = false;
    glm::vec3 _projectilePosition{0.0f};
    glm::quat _projectileRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _seeShell{0.0f};
    glm::vec3 _seeTarget{0.0f};
    bool _seeHasTarget = false;
    // Fit.
    FitMode _mode = FitMode::Free;
    std::vector<glm::vec3> _mapPoints;
    glm::vec3 _mapCenter{0.0f};
    float _mapExtent = 10.0f;
    float _hexSpacing = 1.7320508f;
    float _zoomMul = 1.0f;
    float _fitDistance = -1.0f;
    NdcRect _viewNdc;
    bool _fitDirty = false;
    bool _insetsDirty = false;
    int _fitW = 0;
    int _fitH = 0;
    float _fitYaw = 0.0f;
    float _fitPitch = 0.0f;
    float _fitShift = 0.0f;
    glm::vec3 _gameplayFocus{0.0f};
    bool _gameplayWhole = false;
    bool _gameplayMoved = false;
    bool _resumeOverview = false;
    std::array<NdcRect, MaxPanels> _panelNdc{NdcRect{0, 0, 0, 0}, NdcRect{0, 0, 0, 0}};
    int _panelCount = 0;
    std::vector<glm::vec3> _discScratch;
    std::vector<glm::vec3> _ring;
};

}  // namespace tarvik
