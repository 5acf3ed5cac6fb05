/*
 * Eases an orbit camera towards targets for focus, yaw, pitch and distance, and picks those
 * targets so that an island or the surroundings of a tank fit the screen area the HUD leaves free.
 * Callers change targets, insets, panels or map points, and most of these calls just mark the fit
 * as dirty or move a target. LateUpdate then runs UpdateFit, which calls Refit when the mode's
 * inputs have changed, eases the pose, writes the projection shift and finally places the camera.
 * Refit works from the target angles, not the eased ones, so the distance suits the view the
 * camera is heading for. A projectile view replaces the final pose while the orbit state keeps
 * easing underneath.
 */
#include "client/world/camera/camera_rig.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "client/world/camera/camera_framing.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/terrain/gradient_noise.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/render/gpu/graphics.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

constexpr float StartYaw = 20.0f;
constexpr float StartPitch = 38.0f;
constexpr float PoseRate = 12.0f;
constexpr float ShiftRate = 4.0f;
// Serves twice: an eased shift this close to its target jumps onto it, and a shift smaller than
// this leaves the normal projection in place.
constexpr float ShiftSnap = 0.001f;
constexpr float FollowSeconds = 0.2f;
constexpr float BoundsReach = 1.1f;
// In degrees, compared with the angles of the last fit, so slow turning adds up until it triggers
// a refit.
constexpr float RefitAngle = 0.25f;
constexpr float RefitShift = 0.004f;
// How the free view is cut around one panel: not at all, from the side the panel leans to, or from the top.
enum PanelCut : int { KeepView, CutSide, CutTop, PanelCutCount };
constexpr float InsetTolerance = 0.004f;
// Normalised coordinates span 2 units, so 0.3 is 15 percent of the screen's width or height.
constexpr float MinPanelSpan = 0.3f;
constexpr float ShakeNoiseRate = 31.0f;
constexpr int RingDirections = 12;
constexpr float RingTop = 0.9f;
constexpr float RingBottom = -0.3f;
constexpr float SmallIsland = 0.9f;
// Zoom multiplier above which the Gameplay fit of a small island shows the whole of it; zooming in
// past this goes back to the tank.
constexpr float WholeZoom = 0.95f;
const glm::vec3 WorldUp{0.0f, 1.0f, 0.0f};

// The exponential makes easing independent of frame rate: at rate 12 a step of 1/60 s covers 1 -
// e^-0.2, about 18 percent of the gap, and two steps of half that length cover the same share.
float Ease(float rate, float dt) {
    return Math::Clamp01(1.0f - std::exp(-rate * dt));
}

/// Sum of the moves of the four edges from one rectangle to another.
float EdgeChange(const NdcRect& a, const NdcRect& b) {
    // Shifting a whole rectangle sideways counts twice, once for each vertical edge.
    return std::abs(a.XMin - b.XMin) + std::abs(a.YMin - b.YMin) + std::abs(a.XMax() - b.XMax()) +
           std::abs(a.YMax() - b.YMax());
}

// Crossed edges give a negative width or height; SolveIsland relies on that to discard such a
// rectangle by its span.
NdcRect FromEdges(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

}  // namespace

// Calling this again for the same object reuses its rig and keeps the pose; just the camera
// reference is renewed.
CameraRig& CameraRig::Attach(tarvik::Camera& camera) {
    CameraRig* rig = camera.Object().Get<CameraRig>();
    if (rig == nullptr) {
        rig = &camera.Object().Add<CameraRig>();
    }
    rig->Bind(camera);
    return *rig;
}

void CameraRig::Bind(tarvik::Camera& camera) {
    _camera = &camera;
}

glm::quat CameraRig::Orientation(float pitchDeg, float yawDeg) {
    return Math::Euler({pitchDeg, yawDeg, 0.0f});
}

// --- Framing ---

void CameraRig::Frame(glm::vec3 center, float mapRadiusMeters) {
    _focus = center;
    _focusTarget = center;
    _resumeOverview = false;
    CameraFraming::Disc(center, mapRadiusMeters, _discScratch);
    // Passes the current spacing back in, since a disc says nothing about hexes.
    SetMapPoints(_discScratch, _hexSpacing);
    // ShowOverview resets zoom and pitch only when coming from another mode without a pending
    // resume, so Free here and the cleared resume flag force a fresh overview.
    _mode = FitMode::Free;
    _yaw = StartYaw;
    _yawTarget = StartYaw;
    _pitch = StartPitch;
    _pitchTarget = StartPitch;
    ShowOverview(true);
    // Writes the pose now, without waiting for the next late update.
    Apply();
}

void CameraRig::SetBounds(glm::vec3 center, float radiusMeters, float minY, float maxY) {
    _boundsCenter = center;
    _boundsRadius = radiusMeters;
    _minY = minY;
    _maxY = maxY;
}

void CameraRig::SetMapPoints(std::span<const glm::vec3> points, float hexSpacing) {
    if (points.empty()) {
        return;
    }
    _mapPoints.assign(points.begin(), points.end());
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& p : _mapPoints) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // Centre and half diagonal of the bounding box: a box of 20 x 2 x 20 gives an extent of about
    // 14.2. The lower limits on extent and spacing keep the fit from collapsing for a single point
    // or zero spacing.
    _mapCenter = (low + high) * 0.5f;
    _mapExtent = std::max(glm::length(high - low) * 0.5f, 1.0f);
    _hexSpacing = std::max(hexSpacing, 0.1f);
    _fitDirty = true;
}

// --- Fit modes ---

void CameraRig::ShowOverview(bool instant) {
    if (_mapPoints.empty()) {
        return;
    }
    // A view left through LeaveOverview keeps its zoom and pitch, and so does a repeated call
    // while already in the Overview.
    if (!_resumeOverview && _mode != FitMode::Overview) {
        _zoomMul = 1.0f;
        _pitchTarget = AspectPitch();
        if (instant) {
            _pitch = _pitchTarget;
        }
    }
    _resumeOverview = false;
    _mode = FitMode::Overview;
    Refit(instant);
}

void CameraRig::FocusGameplay(glm::vec3 p, bool instant, bool resetZoom) {
    if (resetZoom || _mode != FitMode::Gameplay) {
        _zoomMul = 1.0f;
    }
    _gameplayMoved = false;
    _resumeOverview = false;
    _mode = FitMode::Gameplay;
    // The clamped point is stored twice: _focusTarget may be moved later, while _gameplayFocus
    // remembers the tank for refits.
    glm::vec3 clamped = Clamp(p);
    _focusTarget = clamped;
    _gameplayFocus = clamped;
    if (instant) {
        _focus = clamped;
    }
    Refit(instant);
}

void CameraRig::LeaveOverview() {
    if (_mode == FitMode::Overview) {
        _mode = FitMode::Free;
        _resumeOverview = true;
    }
}

void CameraRig::RefitNow() {
    _fitDirty = true;
}

glm::ivec2 CameraRig::ScreenSize() const {
    if (const tarvik::Camera* camera = _camera.Get()) {
        return {camera->PixelWidth(), camera->PixelHeight()};
    }
    return {Graphics::ScreenWidth(), Graphics::ScreenHeight()};
}

void CameraRig::SetViewInsets(float top, float bottom, float left, float right) {
    glm::ivec2 screen = ScreenSize();
    auto width = static_cast<float>(std::max(screen.x, 1));
    auto height = static_cast<float>(std::max(screen.y, 1));
    // Pixels become normalised units by 2 / size: on a screen 1000 pixels high, a top inset of 100
    // and a bottom one of 200 leave y from -0.6 to 0.8.
    float t = 2.0f * std::max(top, 0.0f) / height;
    float b = 2.0f * std::max(bottom, 0.0f) / height;
    float l = 2.0f * std::max(left, 0.0f) / width;
    float r = 2.0f * std::max(right, 0.0f) / width;
    // A pair of insets never takes more than half of the screen's normalised extent together.
    if (t + b > 1.0f) {
        // Scaling both by their sum keeps their ratio: 0.9 and 0.6 become 0.6 and 0.4, so the free
        // view is never narrower than 1 unit.
        float sum = t + b;
        t /= sum;
        b /= sum;
    }
    if (l + r > 1.0f) {
        float sum = l + r;
        l /= sum;
        r /= sum;
    }
    NdcRect view = FromEdges(-1.0f + l, -1.0f + b, 1.0f - r, 1.0f - t);
    // Compared with the stored view, not the previous call, so tiny changes accumulate until they
    // count.
    if (EdgeChange(view, _viewNdc) < InsetTolerance) {
        return;
    }
    _viewNdc = view;
    _insetsDirty = true;
}

NdcRect CameraRig::ToNdc(const Rect& r) const {
    glm::ivec2 screen = ScreenSize();
    auto w = static_cast<float>(std::max(screen.x, 1));
    auto h = static_cast<float>(std::max(screen.y, 1));
    float xMin = 2.0f * r.X / w - 1.0f;
    // Flips y, as pixel rows grow downwards: on a 1000 x 500 screen, a 250 x 100 panel at (0, 400)
    // becomes xMin -1, yMin -1, width 0.5, height 0.4.
    float yMin = 1.0f - 2.0f * (r.Y + r.Height) / h;
    float width = 2.0f * (r.X + r.Width) / w - 1.0f - xMin;
    float height = 1.0f - 2.0f * r.Y / h - yMin;
    return {xMin, yMin, width, height};
}

void CameraRig::SetCornerPanels(const Rect& a, const Rect& b) {
    std::array<NdcRect, MaxPanels> slots{NdcRect{0, 0, 0, 0}, NdcRect{0, 0, 0, 0}};
    int count = 0;
    for (const Rect* panel : {&a, &b}) {
        if (panel->Width > 0.0f && panel->Height > 0.0f) {
            // Panels in use are packed to the front, so a lone second panel lands in slot 0 and
            // loops over _panelCount need no gaps.
            slots[static_cast<std::size_t>(count++)] = ToNdc(*panel);
        }
    }
    bool changed = count != _panelCount;
    for (int i = 0; i < count && !changed; ++i) {
        changed =
            EdgeChange(slots[static_cast<std::size_t>(i)], _panelNdc[static_cast<std::size_t>(i)]) >= InsetTolerance;
    }
    if (!changed) {
        return;
    }
    _panelNdc = slots;
    _panelCount = count;
    _insetsDirty = true;
}

// --- Focus and orbit ---

void CameraRig::SetFocus(glm::vec3 p, bool instant) {
    // Leaving the Overview comes first; in that mode the next refit would overwrite the focus
    // target with the island's. _gameplayMoved protects the target in the same way in Gameplay
    // mode.
    LeaveOverview();
    _gameplayMoved = true;
    _focusTarget = Clamp(p);
    if (instant) {
        _focus = _focusTarget;
    }
}

void CameraRig::Follow(glm::vec3 p) {
    SetFocus(p, false);
    // Keeps the raw point for FollowedShell, whereas the focus target is clamped to the bounds.
    _seeShell = p;
    _followUntil = Time::UnscaledNow() + FollowSeconds;
}

void CameraRig::Orbit(float yawDelta, float pitchDelta) {
    _yawTarget += yawDelta;
    _pitchTarget = std::clamp(_pitchTarget + pitchDelta, MinPitch, MaxPitch);
}

void CameraRig::Zoom(float factor) {
    if (factor <= 0.0f) {
        return;
    }
    _distanceTarget = std::clamp(_distanceTarget * factor, MinDistance, MaxDistance);
    if (_mode != FitMode::Free && _fitDistance > 0.0f) {
        // Stored relative to the fit so that a later refit keeps the user's zoom. With a fit of 20
        // and a limit of 26, a factor of 1.5 from 20 gives 26 and a multiplier of 1.3.
        _zoomMul = _distanceTarget / _fitDistance;
        // Crossing WholeZoom changes what a small island's fit should frame, which needs a refit
        // to settle.
        if (_mode == FitMode::Gameplay && _gameplayWhole != (_zoomMul > WholeZoom)) {
            _fitDirty = true;
        }
    }
}

void CameraRig::LookAlong(float yawDeg) {
    // Measured from the current yaw: at 350, a heading of 10 gives a target of 370, a turn of 20
    // degrees.
    _yawTarget = _yaw + Math::DeltaAngle(_yaw, yawDeg);
}

void CameraRig::Shake(float amplitude, float seconds) {
    if (seconds <= 0.0f || !FxQuality::CameraShake) {
        return;
    }
    // The running shake fades linearly, so one of amplitude 0.4 has 0.2 left halfway through; a
    // new one of 0.1 then starts at 0.2. Its duration still replaces the old one.
    float remaining = _shakeAmp * (1.0f - _shakeTime / std::max(_shakeDuration, 0.01f));
    _shakeDuration = seconds;
    _shakeTime = 0.0f;
    _shakeAmp = std::max(amplitude, remaining);
}

glm::vec3 CameraRig::Clamp(glm::vec3 p) const {
    if (_boundsRadius <= 0.0f) {
        return p;
    }
    float reach = BoundsReach * _boundsRadius;
    // Reach is measured in the horizontal plane; height has its own limits below and is clamped
    // even for points within reach.
    glm::vec2 away(p.x - _boundsCenter.x, p.z - _boundsCenter.z);
    float length = glm::length(away);
    if (length > reach) {
        glm::vec2 direction = length <= Math::NormalizeEpsilon ? glm::vec2(0.0f) : away / length;
        p = _boundsCenter + glm::vec3(direction.x * reach, p.y, direction.y * reach);
    }
    p.y = std::clamp(p.y, _minY, _maxY);
    return p;
}

// --- Projectile view ---

void CameraRig::SetProjectileView(glm::vec3 position, glm::vec3 direction, float hexRadius,
                                  std::optional<glm::vec3> target) {
    if (glm::dot(direction, direction) < 0.00000001f) {
        return;
    }
    glm::vec3 dir = Math::Normalized(direction);
    bool aimed = false;
    if (target.has_value()) {
        glm::vec3 toward = *target - position;
        if (glm::dot(toward, toward) > 0.01f) {
            glm::vec3 t = Math::Normalized(toward);
            // Accepts targets up to about 98 degrees off the flight direction. The view then turns
            // 60 percent of the way, so a target 50 degrees off turns it by 30.
            if (glm::dot(dir, t) > -0.15f) {
                glm::quat turn = Math::Slerp(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), Math::FromToRotation(dir, t), 0.6f);
                dir = Math::Normalized(turn * dir);
                aimed = true;
            }
        }
    }
    glm::vec3 side = glm::cross(WorldUp, dir);
    // In near vertical flight the cross product almost vanishes and cannot be normalised reliably,
    // so a fixed axis takes over.
    if (glm::dot(side, side) < 0.001f) {
        side = glm::vec3(1.0f, 0.0f, 0.0f);
    }
    side = Math::Normalized(side);
    float r = std::max(hexRadius, 0.25f);
    // For r = 1 and a direction along +z the eye sits at (1, 1.15, -8.2) from the shell: behind,
    // slightly above and to one side, so the shell does not cover what lies ahead.
    glm::vec3 eye = position - dir * (8.2f * r) + WorldUp * (1.15f * r) + side * r;
    glm::vec3 look = aimed ? position + (*target - position) * 0.45f : position + dir * (2.0f * r);
    glm::vec3 lookDirection = Math::Normalized(look - eye);
    // A look direction nearly parallel to the up vector leaves roll undefined, so another up axis
    // is used within about 11 degrees of vertical.
    glm::vec3 upHint = std::abs(glm::dot(lookDirection, WorldUp)) > 0.98f ? glm::vec3(0.0f, 0.0f, 1.0f) : WorldUp;
    _projectilePosition = eye;
    _projectileRotation = Math::LookRotation(lookDirection, upHint);
    _projectileView = true;
    // A target that was too close or too far behind to aim at is noted as no target.
    NoteProjectile(position, aimed ? target : std::nullopt);
    if (tarvik::Camera* camera = _camera.Get()) {
        camera->Transform().SetPositionAndRotation(_projectilePosition, _projectileRotation);
    }
}

void CameraRig::EndProjectileView() {
    _projectileView = false;
}

bool CameraRig::FollowedShell(glm::vec3& shell, glm::vec3& target, bool& hasTarget) const {
    // The outputs are written even when the result is false; they then hold the last noted values.
    shell = _seeShell;
    target = _seeTarget;
    hasTarget = _projectileView && _seeHasTarget;
    return _projectileView || Time::UnscaledNow() < _followUntil;
}

void CameraRig::NoteProjectile(glm::vec3 shell, std::optional<glm::vec3> target) {
    _seeShell = shell;
    _seeHasTarget = target.has_value();
    if (target.has_value()) {
        _seeTarget = *target;
    }
}

// --- Late update ---

void CameraRig::LateUpdate() {
    if (!_camera) {
        _camera = Object().Get<tarvik::Camera>();
    }
    // Runs before the easing so that targets from a refit take effect in the same frame.
    UpdateFit();
    float dt = Time::UnscaledDelta();
    float a = Ease(PoseRate, dt);
    _yaw += a * Math::DeltaAngle(_yaw, _yawTarget);
    _pitch += a * (_pitchTarget - _pitch);
    _distance += a * (_distanceTarget - _distance);
    float rate = Time::UnscaledNow() < _followUntil ? FollowLerp : FocusLerp;
    _focus += Ease(rate, dt) * (_focusTarget - _focus);
    _shift += Ease(ShiftRate, dt) * (ScreenShift - _shift);
    if (std::abs(_shift - ScreenShift) < ShiftSnap) {
        _shift = ScreenShift;
    }
    ApplyShift();
    if (_projectileView) {
        if (tarvik::Camera* camera = _camera.Get()) {
            // Drops the shift that ApplyShift has just set, as the chase pose uses the plain
            // projection. Returning before Apply also pauses a running shake, whose clock advances
            // there.
            camera->ResetProjectionMatrix();
            camera->Transform().SetPositionAndRotation(_projectilePosition, _projectileRotation);
        }
        return;
    }
    Apply();
}

void CameraRig::Apply() {
    glm::quat rotation = Orientation(_pitch, _yaw);
    glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec3 position = _focus - forward * _distance;
    if (_shakeDuration > 0.0f && _shakeDuration > _shakeTime) {
        _shakeTime += Time::UnscaledDelta();
        float amp = _shakeAmp * (1.0f - _shakeTime / _shakeDuration);
        auto b = static_cast<float>(Time::UnscaledNow() * ShakeNoiseRate);
        // Each axis samples the noise along a different path so that the axes do not move in step;
        // subtracting 0.5 centres the values. The offset goes into the camera position, not the
        // focus, so it leaves no drift.
        glm::vec3 jitter(GradientNoise::Sample(b, 0.3f) - 0.5f, GradientNoise::Sample(0.7f, b) - 0.5f,
                         GradientNoise::Sample(b, 0.5f * b) - 0.5f);
        position += 2.0f * amp * jitter;
    }
    if (tarvik::Camera* camera = _camera.Get()) {
        camera->Transform().SetPositionAndRotation(position, rotation);
    }
}

void CameraRig::ApplyShift() {
    tarvik::Camera* camera = _camera.Get();
    if (camera == nullptr) {
        return;
    }
    // Resetting first makes the shift start from a fresh matrix and restores the plain one once
    // the shift has eased to nothing.
    camera->ResetProjectionMatrix();
    if (std::abs(_shift) >= ShiftSnap) {
        // The view looks along +z, so clip w is the view depth: adding shift x depth to clip y moves every
        // projected point up by the shift.
        glm::mat4 projection = camera->ProjectionMatrix();
        // glm indexes the column first, so this is the z column of the y row.
        projection[2][1] = _shift;
        camera->SetProjectionMatrix(projection);
    }
}

// --- Fitting ---

float CameraRig::AspectPitch() const {
    float aspect = 1.0f;
    if (const tarvik::Camera* camera = _camera.Get()) {
        aspect = camera->ActualAspect();
    } else {
        glm::ivec2 screen = ScreenSize();
        aspect = static_cast<float>(screen.x) / static_cast<float>(std::max(screen.y, 1));
    }
    return aspect < 1.0f ? PortraitPitch : LandscapePitch;
}

void CameraRig::UpdateFit() {
    glm::ivec2 screen = ScreenSize();
    bool changed = _fitDirty || screen.x != _fitW || screen.y != _fitH;
    bool pitchMoved = std::abs(_pitchTarget - _fitPitch) > RefitAngle;
    bool yawMoved = std::abs(Math::DeltaAngle(_fitYaw, _yawTarget)) > RefitAngle;
    bool refit = false;
    switch (_mode) {
        case FitMode::Free:
            // Free keeps its focus, but a refit still renews the distance limits and the far clip.
            refit = changed || _insetsDirty;
            break;
        case FitMode::Overview:
            refit = changed || _insetsDirty || pitchMoved || std::abs(ScreenShift - _fitShift) > RefitShift || yawMoved;
            break;
        case FitMode::Gameplay:
            // Insets and panels alone wait for the next refit here.
            if (_gameplayWhole && !_gameplayMoved) {
                refit = changed || pitchMoved || yawMoved;
            } else {
                refit = changed || pitchMoved;
            }
            break;
    }
    if (refit) {
        Refit(false);
    }
}

void CameraRig::Refit(bool instant) {
    // Flags and fit inputs are recorded before the early return, so a refit without a camera or
    // points is not repeated every frame.
    _fitDirty = false;
    _insetsDirty = false;
    glm::ivec2 screen = ScreenSize();
    _fitW = screen.x;
    _fitH = screen.y;
    _fitYaw = _yawTarget;
    _fitPitch = _pitchTarget;
    _fitShift = ScreenShift;
    tarvik::Camera* camera = _camera.Get();
    if (camera == nullptr || _mapPoints.empty()) {
        return;
    }
    float tanV = std::tan(glm::radians(camera->FieldOfView) * 0.5f);
    float aspect = std::max(camera->ActualAspect(), 0.2f);
    glm::quat rotation = Orientation(_pitchTarget, _yawTarget);
    float far = std::max(12.0f * _mapExtent, 60.0f);

    glm::vec2 offset(0.0f);
    float island = SolveIsland(rotation, tanV, aspect, far, offset);
    float ring5 = RingFit(GameplayHexes, rotation, tanV, aspect, far);
    float close = RingFit(CloseHexes, rotation, tanV, aspect, far);
    // With island 20, five-hex ring 12 and close ring 5, the limits are 5 and 26. The maximum
    // stays at least 2 above the minimum, which keeps the clamps below valid.
    MinDistance = std::max(std::min({island, ring5, close}), 2.5f);
    MaxDistance = std::max(1.3f * island, MinDistance + 2.0f);
    camera->FarClip = std::max(MaxDistance + 3.0f * _mapExtent, 200.0f);

    // The offset lies in the camera's right and up axes; the rotation carries it into the scene.
    glm::vec3 islandFocus = _mapCenter + rotation * glm::vec3(offset.x, offset.y, 0.0f);
    bool focusSet = false;
    if (_mode == FitMode::Overview) {
        _fitDistance = island;
        _focusTarget = islandFocus;
        focusSet = true;
    } else if (_mode == FitMode::Gameplay) {
        // With island 14 and ring 13, 13 >= 12.6 makes the island small: multiplier 1 frames it
        // whole at 14, while 0.9 centres on the tank at 13 x 0.9 = 11.7.
        if (ring5 >= SmallIsland * island) {
            _gameplayWhole = _zoomMul > WholeZoom;
            _fitDistance = _gameplayWhole ? island : std::min(island, ring5);
            if (!_gameplayMoved) {
                _focusTarget = _gameplayWhole ? islandFocus : _gameplayFocus;
                focusSet = true;
            }
        } else {
            _gameplayWhole = false;
            _fitDistance = ring5;
            if (!_gameplayMoved) {
                _focusTarget = _gameplayFocus;
                focusSet = true;
            }
        }
    }
    if (focusSet && instant) {
        _focus = _focusTarget;
    }
    if (_mode != FitMode::Free) {
        _distanceTarget = _fitDistance * _zoomMul;
    }
    _distanceTarget = std::clamp(_distanceTarget, MinDistance, MaxDistance);
    if (instant) {
        _distance = _distanceTarget;
    }
}

float CameraRig::SolveIsland(glm::quat rot, float tanV, float aspect, float far, glm::vec2& offset) {
    // Tries every mix of cuts, 3 per panel: 1, 3 or 9 combinations. The number is read in base 3,
    // lowest digit for panel 0, so 7 cuts panel 0 from the side and panel 1 from the top.
    int combinations = 1;
    for (int i = 0; i < _panelCount; ++i) {
        combinations *= PanelCutCount;
    }
    float best = std::numeric_limits<float>::max();
    bool accepted = false;
    for (int combination = 0; combination < combinations; ++combination) {
        float xMin = _viewNdc.XMin;
        float xMax = _viewNdc.XMax();
        float yMin = _viewNdc.YMin;
        float yMax = _viewNdc.YMax();
        int digits = combination;
        for (int i = 0; i < _panelCount; ++i) {
            const NdcRect& panel = _panelNdc[static_cast<std::size_t>(i)];
            const int choice = digits % PanelCutCount;
            digits /= PanelCutCount;
            if (choice == CutSide) {
                // The panel's centre decides its side: left of the middle it raises xMin,
                // otherwise it lowers xMax.
                if (panel.XMin + panel.Width / 2.0f < 0.0f) {
                    xMin = std::max(xMin, panel.XMax());
                } else {
                    xMax = std::min(xMax, panel.XMin);
                }
            } else if (choice == CutTop) {
                yMax = std::min(yMax, panel.YMin);
            }
        }
        NdcRect rect = FromEdges(xMin, yMin, xMax, yMax);
        if (rect.Width < MinPanelSpan || rect.Height < MinPanelSpan) {
            continue;
        }
        glm::vec2 tried(0.0f);
        float d = CameraFit::Solve(_mapPoints, _mapCenter, rot, tanV, aspect, rect, OverviewFill, ScreenShift, true,
                                   1.0f, far, tried);
        // The shortest distance shows the island largest. A result that runs into a panel left
        // uncut is refused, and on a tie the earlier combination stays.
        if (d < best && !HitsIgnoredPanel(combination, d, tried, tanV, aspect)) {
            best = d;
            offset = tried;
            accepted = true;
        }
    }
    if (!accepted) {
        // When no cut works, the island is fitted to the free view as if there were no panels, so
        // they may cover part of it.
        best = CameraFit::Solve(_mapPoints, _mapCenter, rot, tanV, aspect, _viewNdc, OverviewFill, ScreenShift, true,
                                1.0f, far, offset);
    }
    return best;
}

bool CameraRig::HitsIgnoredPanel(int combination, float d, glm::vec2 offset, float tanV, float aspect) const {
    int digits = combination;
    for (int i = 0; i < _panelCount; ++i) {
        // Must split the number exactly as SolveIsland does: 3 matches PanelCutCount and 0 matches
        // KeepView, so a change to that enum has to be carried over here.
        int choice = digits % 3;
        digits /= 3;
        if (choice == 0 &&
            CameraFit::Overlaps(d, offset, tanV, aspect, ScreenShift, _panelNdc[static_cast<std::size_t>(i)])) {
            return true;
        }
    }
    return false;
}

float CameraRig::RingFit(float hexes, glm::quat rot, float tanV, float aspect, float far) {
    _ring.clear();
    // Builds 24 points, two heights in each of 12 directions, around the origin, so the distance
    // holds for any focus. Spacing 1.732 and 5 hexes give a radius of 8.66.
    float r = _hexSpacing * hexes;
    for (int k = 0; k < RingDirections; ++k) {
        float angle = glm::radians(static_cast<float>(k) * 30.0f);
        float x = r * std::cos(angle);
        float z = r * std::sin(angle);
        _ring.emplace_back(x, RingTop, z);
        _ring.emplace_back(x, RingBottom, z);
    }
    glm::vec2 offset(0.0f);
    return CameraFit::Solve(_ring, glm::vec3(0.0f), rot, tanV, aspect, _viewNdc, OverviewFill, ScreenShift, false, 0.5f,
                            far, offset);
}

}  // namespace tarvik
