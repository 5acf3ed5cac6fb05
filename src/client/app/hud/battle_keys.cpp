#include "client/app/hud/battle_keys.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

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

/// Calls `nudge` with the direction of each menu key press of this frame, up, down, left and right in turn: a quick
/// tap of an arrow between two frames is a nudge too.
template <typename Nudge>
void EachMenuPress(Nudge&& nudge) {
    const std::array<std::pair<int, glm::vec2>, 4> presses{{{KeyBindings::MenuUpPresses(), {0.0f, 1.0f}},
                                                            {KeyBindings::MenuDownPresses(), {0.0f, -1.0f}},
                                                            {KeyBindings::MenuLeftPresses(), {-1.0f, 0.0f}},
                                                            {KeyBindings::MenuRightPresses(), {1.0f, 0.0f}}}};
    for (const auto& [count, direction] : presses) {
        for (int press = 0; press < count; ++press) {
            nudge(direction);
        }
    }
}

/// Runs `act` once for each press of the action this frame.
template <typename Act>
void EachPress(KeyAction action, Act&& act) {
    for (int press = KeyBindings::Presses(action); press > 0; --press) {
        act();
    }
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
    CameraKeys();
    if (KeyBindings::Down(KeyAction::Skip)) {
        BattleWorld* world = _c.World();
        if (world != nullptr && world->IsPlaying()) {
            _c.Skip();
        }
    }
    if (!_c.CanAct()) {
        return;
    }
    // Fine is either Shift, which counts for a key pressed with it also when let go before the frame.
    const bool fine = KeyBindings::Held(KeyAction::Fine) || GameInput::Shift();
    if (!GameInput::Alt()) {
        switch (_c.Mode) {
            case InputMode::Move:
                MoveKeys();
                break;
            case InputMode::ItemTarget:
                TargetKeys();
                break;
            case InputMode::Aim:
                AimKeys(fine);
                break;
        }
    }
    CommonKeys(items);
}

void BattleKeys::CameraKeys() {
    glm::vec2 orbit{0.0f};
    orbit.x -= OrbitRate * KeyBindings::RateSeconds(KeyAction::CameraLeft);
    orbit.x += OrbitRate * KeyBindings::RateSeconds(KeyAction::CameraRight);
    if (GameInput::Alt()) {
        orbit.x += OrbitRate * (GameInput::RateSeconds(Key::Right) - GameInput::RateSeconds(Key::Left));
        orbit.y += TiltRate * (GameInput::RateSeconds(Key::Up) - GameInput::RateSeconds(Key::Down));
    }
    const float zoomIn = KeyBindings::RateSeconds(KeyAction::ZoomIn);
    float zoom = zoomIn > 0.0f ? std::pow(1.0f / ZoomRate, zoomIn) : 1.0f;
    if (const float zoomOut = KeyBindings::RateSeconds(KeyAction::ZoomOut); zoomOut > 0.0f) {
        zoom *= std::pow(ZoomRate, zoomOut);
    }
    if (glm::dot(orbit, orbit) >= MinOrbitSquared || !ApproximatelyOne(zoom)) {
        _c.Bridge().CameraInput(orbit, zoom);
    }
    if (KeyBindings::Down(KeyAction::CenterActive)) {
        _c.CenterOnActive();
    }
    EachPress(KeyAction::Overview, [this] { _c.ToggleOverview(); });
}

void BattleKeys::AimKeys(bool fine) {
    const float k = fine ? FineScale : 1.0f;
    const Ruleset& rules = _c.Rules();
    AimState& aim = _c.CurrentAim();
    // A key moves for as long as it was held within the frame, and a tap one fixed step: at a browser's few frames a
    // second a quick tap of W raises the barrel as little as it does at sixty, and half a second of D turns it as far.
    if (const float seconds = KeyBindings::RateSeconds(KeyAction::YawLeft); seconds > 0.0f) {
        _c.DragYaw(-YawRate * k * seconds);
    }
    if (const float seconds = KeyBindings::RateSeconds(KeyAction::YawRight); seconds > 0.0f) {
        _c.DragYaw(YawRate * k * seconds);
    }
    if (const float seconds = KeyBindings::RateSeconds(KeyAction::PitchUp); seconds > 0.0f) {
        aim.SetPitchDeg(aim.PitchDeg() + PitchRate * k * seconds, rules);
    }
    if (const float seconds = KeyBindings::RateSeconds(KeyAction::PitchDown); seconds > 0.0f) {
        aim.SetPitchDeg(aim.PitchDeg() - PitchRate * k * seconds, rules);
    }
    // Every press is a step, however many came between two frames.
    if (const int presses = KeyBindings::Presses(KeyAction::PowerDown); presses > 0) {
        aim.SetPower(static_cast<float>(aim.Power - presses), rules);
    }
    if (const int presses = KeyBindings::Presses(KeyAction::PowerUp); presses > 0) {
        aim.SetPower(static_cast<float>(aim.Power + presses), rules);
    }
    // Held, power runs at its rate for as long as the key was held beyond its press, also when let go before the
    // frame; both keys held together cancel.
    const float held = KeyBindings::HeldSeconds(KeyAction::PowerUp) - KeyBindings::HeldSeconds(KeyAction::PowerDown);
    _power += k * PowerRate * held;
    if (std::fabs(_power) >= 1.0f) {
        float whole = std::trunc(_power);
        _power -= whole;
        aim.SetPower(static_cast<float>(aim.Power) + whole, rules);
    }
    // What is left of a step goes with the key (and while both are held).
    if (KeyBindings::Held(KeyAction::PowerUp) == KeyBindings::Held(KeyAction::PowerDown)) {
        _power = 0.0f;
    }
}

void BattleKeys::MoveKeys() {
    MoveMode* move = _c.Move();
    if (move == nullptr) {
        return;
    }
    CellHighlighter* highlights = Highlighter(_c);
    CameraRig* rig = _c.Rig();
    const Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    EachMenuPress([&](glm::vec2 d) { move->Nudge(d, camera, highlights); });
    EachPress(KeyAction::LayerUp, [&] { move->CycleLayer(1, highlights); });
    EachPress(KeyAction::LayerDown, [&] { move->CycleLayer(-1, highlights); });
    if (KeyBindings::Down(KeyAction::Confirm)) {
        _c.ConfirmMove();
    }
}

void BattleKeys::TargetKeys() {
    EachMenuPress([this](glm::vec2 d) { _c.NudgeTarget(d); });
    EachPress(KeyAction::LayerUp, [this] { _c.CycleTargetLayer(1); });
    EachPress(KeyAction::LayerDown, [this] { _c.CycleTargetLayer(-1); });
    if (KeyBindings::Down(KeyAction::Confirm)) {
        _c.ConfirmTarget();
    }
}

void BattleKeys::CommonKeys(const ItemBar& items) {
    // Each press is a step or a toggle of its own, however many fell between two frames.
    EachPress(KeyAction::MoveMode,
              [this] { _c.SetMode(_c.Mode == InputMode::Move ? InputMode::Aim : InputMode::Move); });
    const int weaponStep = GameInput::Shift() ? -1 : 1;
    EachPress(KeyAction::WeaponNext, [this, weaponStep] { _c.CycleWeapon(weaponStep); });
    EachPress(KeyAction::TierPrev, [this] { _c.CycleTier(-1); });
    EachPress(KeyAction::TierNext, [this] { _c.CycleTier(1); });
    EachPress(KeyAction::ItemMode, [this] { _itemArmedUntil = ItemArmed() ? -1.0f : Now() + ItemWindowSeconds; });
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
    // P twice passes, also when both taps came between two frames.
    EachPress(KeyAction::Pass, [this] { _c.RequestPass(); });
}

}  // namespace tarvik
