#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "client/app/hud/touch_origin_filter.h"

namespace tarvik {

class BattleController;
struct Touch;

/// Touches and the mouse on the battle: a tap picks a lit cell in move or target mode, a one-finger (or left-button)
/// drag turns the aim in aim mode and orbits the camera otherwise, a right-button drag orbits, the wheel zooms, and
/// two fingers pinch to zoom, drag to orbit and twist to turn. A press that begins on the HUD never reaches the world.
/// Positions are screen pixels, y up; movements count in virtual units. Allocates nothing per frame.
class BattleInput {
public:
    /// Travel below which a release is a tap, virtual units.
    static constexpr float TapSlopUnits = 14.0f;
    /// Aim heading per virtual unit of horizontal drag, degrees.
    static constexpr float YawPerUnit = 0.35f;
    /// Camera orbit per virtual unit, degrees.
    static constexpr float OrbitPerUnit = 0.3f;
    /// A wheel of +1 multiplies the camera distance by this.
    static constexpr float ZoomPerNotch = 0.88f;

    explicit BattleInput(BattleController& controller);

    /// The frame's gestures; the mouse is ignored while any touch is present.
    void Update();

    [[nodiscard]] bool OneDown() const { return _oneDown; }
    [[nodiscard]] bool TwoActive() const { return _twoActive; }

private:
    void UpdateTouches();
    void UpdateMouse();
    void StartOne(glm::vec2 p);
    void DragOne(glm::vec2 p);
    void ReleaseOne(glm::vec2 p);
    void TwoFinger(const Touch& a, const Touch& b);
    void Orbit(float yaw, float pitch);
    void Zoom(float factor);

    BattleController& _c;
    TouchOriginFilter _touchOrigins;
    bool _oneDown = false;
    int64_t _fingerId = -1;
    glm::vec2 _last{0.0f};
    float _travel = 0.0f;
    bool _mouseRight = false;
    glm::vec2 _mouseRightLast{0.0f};
    bool _twoActive = false;
    float _twoDistance = 0.0f;
    float _twoAngle = 0.0f;
    glm::vec2 _twoCenter{0.0f};
};

}  // namespace tarvik
