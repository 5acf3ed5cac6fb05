#include "client/app/hud/battle_keys.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/item_bar.h"
#include "client/app/hud/move_mode.h"
#include "client/match/session/battle_session.h"
#include "client/ui/input/game_input.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "core/rules/ruleset.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

constexpr float MinOrbitSquared = 1e-10f;
constexpr float ZoomTolerance = 1e-6f;

float Now() {
    return static_cast<float>(Time::UnscaledNow());
}

/// Within a relative 1e-6 of 1, and never closer than a few float steps.
bool ApproximatelyOne(float zoom) {
    float tolerance =
        std::max(ZoomTolerance * std::max(std::fabs(zoom), 1.0f), std::numeric_limits<float>::epsilon() * 8.0f);
    return std::fabs(zoom - 1.0f) < tolerance;
}

/// The menu direction that went down this frame, the first of up, down, left, right; zero for none.
glm::vec2 MenuDirection() {
    if (KeyBindings::MenuUp()) {
        return {0.0f, 1.0f};
    }
    if (KeyBindings::MenuDown()) {
        return {0.0f, -1.0f};
    }
    if (KeyBindings::MenuLeft()) {
        return {-1.0f, 0.0f};
    }
    if (KeyBindings::MenuRight()) {
        return {1.0f, 0.0f};
    }
    return {0.0f, 0.0f};
}

CellHighlighter* Highlighter(BattleController& c) {
    BattleWorld* world = c.World();
    return world != nullptr ? world->Highlights() : nullptr;
}

}  // namespace

BattleKeys::BattleKeys(BattleController& controller) : _c(controller) {}

bool BattleKeys::ItemArmed() const {
    return Now() < _itemArmedUntil;
}

void BattleKeys::Update(const ItemBar& items) {
    const float dt = Time::UnscaledDelta();
    CameraKeys(dt);
    if (KeyBindings::Down(KeyAction::Skip)) {
        BattleWorld* world = _c.World();
        if (world != nullptr && world->IsPlaying()) {
            _c.Skip();
        }
    }
    if (!_c.CanAct()) {
        return;
    }
    const bool fine = KeyBindings::Held(KeyAction::Fine);
    if (!GameInput::Alt()) {
        switch (_c.Mode) {
            case InputMode::Move:
                MoveKeys();
                break;
            case InputMode::ItemTarget:
                TargetKeys();
                break;
            case InputMode::Aim:
                AimKeys(dt, fine);
                break;
        }
    }
    CommonKeys(items);
}

void BattleKeys::CameraKeys(float dt) {
    glm::vec2 orbit{0.0f};
    if (const int steps = KeyBindings::HeldSteps(KeyAction::CameraLeft); steps > 0) {
        orbit.x -= OrbitRate * dt * static_cast<float>(steps);
    }
    if (const int steps = KeyBindings::HeldSteps(KeyAction::CameraRight); steps > 0) {
        orbit.x += OrbitRate * dt * static_cast<float>(steps);
    }
    if (GameInput::Alt()) {
        if (GameInput::Key(Key::Left)) {
            orbit.x -= OrbitRate * dt;
        }
        if (GameInput::Key(Key::Right)) {
            orbit.x += OrbitRate * dt;
        }
        if (GameInput::Key(Key::Up)) {
            orbit.y += TiltRate * dt;
        }
        if (GameInput::Key(Key::Down)) {
            orbit.y -= TiltRate * dt;
        }
    }
    const int zoomIn = KeyBindings::HeldSteps(KeyAction::ZoomIn);
    float zoom = zoomIn > 0 ? std::pow(1.0f / ZoomRate, dt * static_cast<float>(zoomIn)) : 1.0f;
    if (const int zoomOut = KeyBindings::HeldSteps(KeyAction::ZoomOut); zoomOut > 0) {
        zoom *= std::pow(ZoomRate, dt * static_cast<float>(zoomOut));
    }
    if (glm::dot(orbit, orbit) >= MinOrbitSquared || !ApproximatelyOne(zoom)) {
        _c.Bridge().CameraInput(orbit, zoom);
    }
    if (KeyBindings::Down(KeyAction::CenterActive)) {
        _c.CenterOnActive();
    }
    if (KeyBindings::Down(KeyAction::Overview)) {
        _c.ToggleOverview();
    }
}

void BattleKeys::AimKeys(float dt, bool fine) {
    const float k = fine ? FineScale : 1.0f;
    const Ruleset& rules = _c.Rules();
    AimState& aim = _c.CurrentAim();
    // A key held at a rate moves as far as the frame lasted, and a tap pressed and released between two frames as
    // far as one frame of holding: at a browser's few frames a second a quick tap of W still raises the barrel.
    if (const int steps = KeyBindings::HeldSteps(KeyAction::YawLeft); steps > 0) {
        _c.DragYaw(-YawRate * k * dt * static_cast<float>(steps));
    }
    if (const int steps = KeyBindings::HeldSteps(KeyAction::YawRight); steps > 0) {
        _c.DragYaw(YawRate * k * dt * static_cast<float>(steps));
    }
    if (const int steps = KeyBindings::HeldSteps(KeyAction::PitchUp); steps > 0) {
        aim.SetPitchDeg(aim.PitchDeg() + PitchRate * k * dt * static_cast<float>(steps), rules);
    }
    if (const int steps = KeyBindings::HeldSteps(KeyAction::PitchDown); steps > 0) {
        aim.SetPitchDeg(aim.PitchDeg() - PitchRate * k * dt * static_cast<float>(steps), rules);
    }
    // Every press is a step, however many came between two frames.
    if (const int presses = KeyBindings::Presses(KeyAction::PowerDown); presses > 0) {
        aim.SetPower(static_cast<float>(aim.Power - presses), rules);
    }
    if (const int presses = KeyBindings::Presses(KeyAction::PowerUp); presses > 0) {
        aim.SetPower(static_cast<float>(aim.Power + presses), rules);
    }
    const bool up = KeyBindings::Held(KeyAction::PowerUp);
    const bool down = KeyBindings::Held(KeyAction::PowerDown);
    if (up != down) {
        _power += k * (up ? 1.0f : -1.0f) * PowerRate * dt;
        if (std::fabs(_power) >= 1.0f) {
            float whole = std::trunc(_power);
            _power -= whole;
            aim.SetPower(static_cast<float>(aim.Power) + whole, rules);
        }
    } else {
        _power = 0.0f;
    }
}

void BattleKeys::MoveKeys() {
    MoveMode* move = _c.Move();
    if (move == nullptr) {
        return;
    }
    CellHighlighter* highlights = Highlighter(_c);
    glm::vec2 d = MenuDirection();
    if (d.x != 0.0f || d.y != 0.0f) {
        CameraRig* rig = _c.Rig();
        move->Nudge(d, rig != nullptr ? rig->Camera() : nullptr, highlights);
    }
    if (KeyBindings::Down(KeyAction::LayerUp)) {
        move->CycleLayer(1, highlights);
    }
    if (KeyBindings::Down(KeyAction::LayerDown)) {
        move->CycleLayer(-1, highlights);
    }
    if (KeyBindings::Down(KeyAction::Confirm)) {
        _c.ConfirmMove();
    }
}

void BattleKeys::TargetKeys() {
    glm::vec2 d = MenuDirection();
    if (d.x != 0.0f || d.y != 0.0f) {
        _c.NudgeTarget(d);
    }
    if (KeyBindings::Down(KeyAction::LayerUp)) {
        _c.CycleTargetLayer(1);
    }
    if (KeyBindings::Down(KeyAction::LayerDown)) {
        _c.CycleTargetLayer(-1);
    }
    if (KeyBindings::Down(KeyAction::Confirm)) {
        _c.ConfirmTarget();
    }
}

void BattleKeys::CommonKeys(const ItemBar& items) {
    if (KeyBindings::Down(KeyAction::MoveMode)) {
        _c.SetMode(_c.Mode == InputMode::Move ? InputMode::Aim : InputMode::Move);
    }
    if (KeyBindings::Down(KeyAction::WeaponNext)) {
        _c.CycleWeapon(GameInput::Shift() ? -1 : 1);
    }
    if (KeyBindings::Down(KeyAction::TierPrev)) {
        _c.CycleTier(-1);
    }
    if (KeyBindings::Down(KeyAction::TierNext)) {
        _c.CycleTier(1);
    }
    if (KeyBindings::Down(KeyAction::ItemMode)) {
        _itemArmedUntil = ItemArmed() ? -1.0f : Now() + ItemWindowSeconds;
    }
    if (int digit = GameInput::DigitDown(); digit > 0) {
        if (ItemArmed()) {
            DisarmItems();
            std::optional<std::string> item = items.ItemAt(digit);
            if (item) {
                _c.UseItem(*item);
            } else {
                _c.ShowToast(Loc::F("ui.b.hud.no_item_slot", digit), BattleController::ToastSeconds);
            }
        } else {
            _c.SelectWeaponInTier(digit);
        }
    }
    if (KeyBindings::Down(KeyAction::Fire)) {
        _c.Fire();
    }
    if (KeyBindings::Down(KeyAction::Pass)) {
        _c.RequestPass();
    }
}

}  // namespace tarvik
