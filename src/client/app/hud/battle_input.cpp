/*
 * Turns raw touches or the mouse into taps, aim turns and camera moves. `Update` picks one source
 * per frame, and both feed the same `StartOne`, `DragOne`, `ReleaseOne` sequence, sharing
 * `_oneDown`, `_last` and `_travel`. Two fingers take a separate path that compares the pair with
 * the previous frame. Distances are divided by the UI scale, so a gesture has the same effect at
 * any resolution.
 */
#include "client/app/hud/battle_input.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <glm/geometric.hpp>

#include "client/app/battle/battle_controller.h"
#include "client/ui/kit/ui_skin.h"
#include "client/world/camera/camera_rig.h"
#include "host/input/input.h"

namespace tarvik {

namespace {
constexpr float WheelDeadZone = 0.01f;
constexpr float RadiansToDegrees = 57.29577951308232f;
constexpr float FullTurn = 360.0f;
constexpr float HalfTurn = 180.0f;
/// Finger distances at or below this (pixels) give no pinch.
constexpr float MinPinchDistance = 1.0f;
}  // namespace

BattleInput::BattleInput(BattleController& controller) : _c(controller) {}

void BattleInput::Update() {
    if (!Input::Touches().empty()) {
        UpdateTouches();
        return;
    }
    _touchOrigins.Clear();
    _twoActive = false;
    // Clears a finger press whose end was never reported. A mouse press leaves `_fingerId` at -1,
    // so a mouse drag in progress survives this check.
    if (_fingerId >= 0) {
        _oneDown = false;
        _fingerId = -1;
    }
    UpdateMouse();
}

void BattleInput::UpdateTouches() {
    std::span<const Touch> touches = Input::Touches();
    // Origins are recorded for all new touches first, since the two-finger test below asks about
    // them in the same frame.
    for (const Touch& touch : touches) {
        if (touch.Phase == TouchPhase::Began) {
            _touchOrigins.Begin(touch.Id, UiSkin::IsOverUi(touch.Position));
        }
    }
    if (touches.size() >= 2) {
        // The remaining finger stays inert until it is lifted and put down again.
        _oneDown = false;
        if (_touchOrigins.Allows(touches[0].Id, touches[1].Id)) {
            TwoFinger(touches[0], touches[1]);
        } else {
            _twoActive = false;
        }
    } else {
        _twoActive = false;
        const Touch& touch = touches[0];
        switch (touch.Phase) {
            case TouchPhase::Began:
                StartOne(touch.Position);
                // A finger that lands on the HUD gets no id, so its later moves and release match
                // nothing.
                _fingerId = _oneDown ? touch.Id : -1;
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (_oneDown && touch.Id == _fingerId) {
                    DragOne(touch.Position);
                }
                break;
            case TouchPhase::Ended:
                if (_oneDown && touch.Id == _fingerId) {
                    ReleaseOne(touch.Position);
                }
                _fingerId = -1;
                break;
            case TouchPhase::Cancelled:
                _oneDown = false;
                _fingerId = -1;
                break;
        }
    }
    // Origins are dropped last, because `Allows` may still ask about a finger on the frame it
    // lifts.
    for (const Touch& touch : touches) {
        if (touch.Phase == TouchPhase::Ended || touch.Phase == TouchPhase::Cancelled) {
            _touchOrigins.End(touch.Id);
        }
    }
}

void BattleInput::UpdateMouse() {
    glm::vec2 p = Input::PointerPosition();
    if (Input::PointerDown(PointerButton::Left)) {
        StartOne(p);
    } else if (Input::PointerHeld(PointerButton::Left) && _oneDown) {
        DragOne(p);
    }
    // Not an `else`, so a press and release within one frame still make a tap.
    if (Input::PointerUp(PointerButton::Left) && _oneDown) {
        ReleaseOne(p);
    }
    if (Input::PointerDown(PointerButton::Right) && !UiSkin::IsOverUi(p)) {
        _mouseRightLast = p;
        _mouseRight = true;
    }
    if (_mouseRight && Input::PointerHeld(PointerButton::Right)) {
        float scale = UiSkin::Scale();
        // Pixels become units, then degrees: 20 pixels at scale 2 are 10 units, or 3 degrees. The
        // vertical part is negated, so an upward drag lowers the pitch.
        Orbit((p.x - _mouseRightLast.x) / scale * OrbitPerUnit, -(p.y - _mouseRightLast.y) / scale * OrbitPerUnit);
        _mouseRightLast = p;
    }
    if (Input::PointerUp(PointerButton::Right)) {
        _mouseRight = false;
    }
    float scroll = Input::Wheel().y;
    if (std::fabs(scroll) > WheelDeadZone && !UiSkin::IsOverUi(p)) {
        // A power makes notches compound: +2 gives 0.88 * 0.88 = 0.7744, and -1 gives about 1.136.
        Zoom(std::pow(ZoomPerNotch, scroll));
    }
}

void BattleInput::StartOne(glm::vec2 p) {
    _last = p;
    _travel = 0.0f;
    _oneDown = !UiSkin::IsOverUi(p);
}

void BattleInput::DragOne(glm::vec2 p) {
    glm::vec2 d = (p - _last) / UiSkin::Scale();
    _last = p;
    // Adds up the path, not the distance from the start, so a finger that wanders and comes back
    // is no tap. `_last` has already moved on, so the slop is not applied later as a jump: steps
    // of 10 and 6 units turn the aim by 6 * 0.35 = 2.1 degrees.
    _travel += glm::length(d);
    if (_travel < TapSlopUnits) {
        return;
    }
    if (_c.Mode == InputMode::Aim && _c.CanAct()) {
        _c.DragYaw(d.x * YawPerUnit);
    } else {
        Orbit(d.x * OrbitPerUnit, -d.y * OrbitPerUnit);
    }
}

void BattleInput::ReleaseOne(glm::vec2 p) {
    _oneDown = false;
    if (_travel < TapSlopUnits) {
        _c.Tap(p);
    }
}

void BattleInput::TwoFinger(const Touch& a, const Touch& b) {
    glm::vec2 ab = b.Position - a.Position;
    float angle = std::atan2(ab.y, ab.x) * RadiansToDegrees;
    glm::vec2 center = (a.Position + b.Position) * 0.5f;
    float dist = glm::length(ab);
    // The first frame of a pair only stores its values; without that, the camera would jump by the
    // difference from an older gesture.
    if (_twoActive && a.Phase != TouchPhase::Began && b.Phase != TouchPhase::Began) {
        if (dist > MinPinchDistance && _twoDistance > MinPinchDistance) {
            Zoom(_twoDistance / dist);
        }
        float t = angle - _twoAngle;
        // Takes the shorter way round: from 179 to -179 degrees the difference is -358, which
        // wraps to 2, while -2 wraps to 358 and is brought back to -2 below.
        float twist = std::clamp(t - std::floor(t / FullTurn) * FullTurn, 0.0f, FullTurn);
        if (twist > HalfTurn) {
            twist -= FullTurn;
        }
        float scale = UiSkin::Scale();
        Orbit((center.x - _twoCenter.x) / scale * OrbitPerUnit - twist,
              -(center.y - _twoCenter.y) / scale * OrbitPerUnit);
        _twoDistance = dist;
        _twoAngle = angle;
    } else {
        _twoDistance = dist;
        _twoAngle = angle;
        _twoActive = true;
    }
    _twoCenter = center;
}

void BattleInput::Orbit(float yaw, float pitch) {
    // Without a rig the gesture is dropped.
    if (CameraRig* rig = _c.Rig()) {
        rig->Orbit(yaw, pitch);
    }
}

void BattleInput::Zoom(float factor) {
    if (CameraRig* rig = _c.Rig()) {
        rig->Zoom(factor);
    }
}

}  // namespace tarvik
