/*
 * Maps the game's actions to keys and to the texts that describe them, through one table of
 * KeyBinding rows. The query functions find an action's row with Get, ask GameInput about each of
 * its keys and combine the answers, so the silence during typing applies here too. An action
 * without a row, or whose row lists no keys, reads as not pressed. The Menu functions bypass the
 * table and read the arrow and WASD keys directly.
 */
#include "client/ui/input/key_bindings.h"

#include <algorithm>

#include "client/ui/input/game_input.h"
#include "client/ui/loc/loc.h"
#include "host/input/input.h"

namespace tarvik {

// A keysText that starts with '@' names a translated text, and any other is shown as written:
// "@left_drag" is looked up as KeysPrefix plus "left_drag", while "Q" stays "Q". A touchText is a
// translation key unless it is "-", which stands for no touch equivalent and is shown as it is.
KeyBinding::KeyBinding(KeyAction action, std::string_view id, std::string_view keysText, std::string_view touchText,
                       std::vector<tarvik::Key> keys)
    : Action(action),
      Keys(std::move(keys)),
      Id(id),
      _labelKey(std::string(LabelPrefix) + std::string(id)),
      _keys(keysText) {
    if (keysText.starts_with('@')) {
        _keysKey = std::string(KeysPrefix) + std::string(keysText.substr(1));
    }
    if (touchText != "-") {
        _touchKey = std::string(TouchPrefix) + std::string(touchText);
    }
}

std::string KeyBinding::Label() const {
    return Loc::T(_labelKey);
}

// The translation is looked up on each call; the row stores only its key.
std::string KeyBinding::KeysText() const {
    return _keysKey ? Loc::T(*_keysKey) : _keys;
}

std::string KeyBinding::TouchText() const {
    return _touchKey ? Loc::T(*_touchKey) : std::string("-");
}

namespace KeyBindings {

// Built once on first use and never changed, so pointers into it from Get stay valid. A row's text
// and its key list are independent, and editing one does not update the other: the full-screen
// row's text names F11 and Alt + Enter, but its list holds F11 alone. Rows with an empty list
// serve for their texts only, and Down, Held and Presses never report them.
const std::vector<KeyBinding>& All() {
    using enum KeyAction;
    using K = tarvik::Key;
    // The plus and question-mark keys are the shifted equals and slash keys of the host's keyboard.
    static const std::vector<KeyBinding> table{
        {YawLeft, "aim_left", "A / ←", "drag_lr", {K::A, K::Left}},
        {YawRight, "aim_right", "D / →", "drag_lr", {K::D, K::Right}},
        {PitchUp, "angle_up", "W / ↑", "angle_bar", {K::W, K::Up}},
        {PitchDown, "angle_down", "S / ↓", "angle_bar", {K::S, K::Down}},
        {MouseAim, "aim_mouse", "@left_drag", "-", {}},
        {PowerDown, "power_down", "Q", "power_bar", {K::Q}},
        {PowerUp, "power_up", "E", "power_bar", {K::E}},
        {Fine, "fine", "Shift", "-", {K::LeftShift, K::RightShift}},
        {Fire, "fire", "Space", "fire_button", {K::Space}},
        {Pass, "pass", "@p_twice", "pass_twice", {K::P}},
        {MoveMode, "move_mode", "M", "move_button", {K::M}},
        {PickCell, "pick_hex", "@arrows_wasd_click", "tap_hex", {}},
        {Confirm, "confirm", "Enter", "confirm_use", {K::Return, K::KeypadEnter}},
        {Cancel, "cancel_pause", "Esc", "cancel_pause", {K::Escape}},
        {LayerUp, "level_up", "PageUp", "level_picker", {K::PageUp}},
        {LayerDown, "level_down", "PageDown", "level_picker", {K::PageDown}},
        {WeaponNext, "next_weapon", "Tab", "weapon_list", {K::Tab}},
        {WeaponList, "weapon_list", "B", "weapon_button", {K::B}},
        {TierPrev, "prev_tier", "[", "tier_tabs", {K::LeftBracket}},
        {TierNext, "next_tier", "]", "tier_tabs", {K::RightBracket}},
        {WeaponSlot, "pick_in_tier", "1 ~ 9", "tap_weapon", {K::Digit1}},
        {ItemMode, "use_item", "@item_keys", "item_slot", {K::I}},
        {MouseOrbit, "cam_rotate", "@right_drag", "-", {}},
        {CameraLeft, "cam_left", "J", "twist", {K::J}},
        {CameraRight, "cam_right", "L", "twist", {K::L}},
        {CameraOrbit, "cam_tilt", "@alt_arrows", "two_finger_drag", {K::LeftAlt, K::RightAlt}},
        {ZoomIn, "zoom_in", "@zoom_in", "spread", {K::Equals, K::KeypadPlus}},
        {ZoomOut, "zoom_out", "@zoom_out", "pinch", {K::Minus, K::KeypadMinus}},
        {CenterActive, "focus_tank", "C", "focus_button", {K::C}},
        {Overview, "overview", "V", "overview_button", {K::V}},
        {Skip, "skip_fx", "X", "skip_button", {K::X}},
        {Guide, "show_controls", "F1 / ?", "pause_controls", {K::F1, K::Slash}},
        {ToggleFullScreen, "fullscreen", "F11 / Alt + Enter", "display_menu", {K::F11}},
        {MenuSelect, "menu_nav", "@menu_keys", "tap_buttons", {}},
        {ShopTab, "shop_tab", "[ / ]", "tap_tabs", {}},
        {ResultView, "results_map", "Esc", "view_map_button", {}},
        {Mute, "sound", "F7 / Shift + F7", "pause_sound", {K::F7}},
        {ChatAll, "chat", "Enter", "chat_type", {}},
        {ChatTeam, "team_chat", "@team_chat_keys", "team_button", {}},
        {QuickChat, "quick_chat", "G → 1 ~ 0", "quick_chat_button", {}},
        {ChatUser, "mute_report", "@right_click_name", "long_press_name", {}},
    };
    return table;
}

// A linear search that returns the first match, so a second row for the same action would never be
// reached. Null when the action has no row; the callers below check for it.
const KeyBinding* Get(KeyAction action) {
    for (const KeyBinding& row : All()) {
        if (row.Action == action) {
            return &row;
        }
    }
    return nullptr;
}

bool Down(KeyAction action) {
    const KeyBinding* row = Get(action);
    if (row == nullptr) {
        return false;
    }
    // Alt + Enter is the full-screen chord, and Enter is also a Confirm key: without this test the
    // chord would confirm as well. GameInput::Alt also catches an Alt let go before the frame.
    // Presses makes the same exception, so the two agree.
    if (action == KeyAction::Confirm && GameInput::Alt()) {
        return false;
    }
    for (tarvik::Key key : row->Keys) {
        if (GameInput::Down(key)) {
            return true;
        }
    }
    return false;
}

bool Held(KeyAction action) {
    const KeyBinding* row = Get(action);
    if (row == nullptr) {
        return false;
    }
    for (tarvik::Key key : row->Keys) {
        if (GameInput::Key(key)) {
            return true;
        }
    }
    return false;
}

int Presses(KeyAction action) {
    const KeyBinding* row = Get(action);
    if (row == nullptr || (action == KeyAction::Confirm && GameInput::Alt())) {
        return 0;
    }
    // Keys of one row add up: A and Left each tapped once in a frame give 2 for YawLeft.
    int presses = 0;
    for (tarvik::Key key : row->Keys) {
        presses += GameInput::Presses(key);
    }
    return presses;
}

float RateSeconds(KeyAction action) {
    const KeyBinding* row = Get(action);
    if (row == nullptr) {
        return 0.0f;
    }
    // In a span of 0.1 s, A held for 0.03 s and then Left for 0.04 s, with no new press, give the
    // sum, 0.07. Both held throughout sum to 0.2 and are cut to 0.1, so two keys move no faster
    // than one. If both are tapped in a span shorter than TapSeconds, the cut would lose a step,
    // and the press count restores 2 * TapSeconds.
    float longest = 0.0f;
    float sum = 0.0f;
    for (tarvik::Key key : row->Keys) {
        const float seconds = GameInput::RateSeconds(key);
        longest = std::max(longest, seconds);
        sum += seconds;
    }
    // The row's keys held together are held no longer than the span; each press's step is never lost, also where
    // presses of both keys come in a frame no longer than their steps.
    return std::max({longest, std::min(sum, static_cast<float>(Input::Span().Seconds())),
                     static_cast<float>(Presses(action)) * GameInput::TapSeconds});
}

float HeldSeconds(KeyAction action) {
    const KeyBinding* row = Get(action);
    if (row == nullptr) {
        return 0.0f;
    }
    // The longest single key, not the sum as in RateSeconds: keys held for 0.03 s and 0.04 s one
    // after the other give 0.04 here.
    float longest = 0.0f;
    for (tarvik::Key key : row->Keys) {
        longest = std::max(longest, GameInput::HeldSeconds(key));
    }
    return longest;
}

// The menu directions share their keys with the aiming rows, W and Up with PitchUp for instance,
// and nothing here tells the two uses apart. The caller has to ask only for the one that fits its
// screen.
bool MenuUp() {
    return GameInput::Down(tarvik::Key::Up) || GameInput::Down(tarvik::Key::W);
}

bool MenuDown() {
    return GameInput::Down(tarvik::Key::Down) || GameInput::Down(tarvik::Key::S);
}

bool MenuLeft() {
    return GameInput::Down(tarvik::Key::Left) || GameInput::Down(tarvik::Key::A);
}

bool MenuRight() {
    return GameInput::Down(tarvik::Key::Right) || GameInput::Down(tarvik::Key::D);
}

// Counts each tap where MenuUp only says yes or no: Up twice and W once between two frames give 3,
// so a slow frame need not swallow steps.
int MenuUpPresses() {
    return GameInput::Presses(tarvik::Key::Up) + GameInput::Presses(tarvik::Key::W);
}

int MenuDownPresses() {
    return GameInput::Presses(tarvik::Key::Down) + GameInput::Presses(tarvik::Key::S);
}

int MenuLeftPresses() {
    return GameInput::Presses(tarvik::Key::Left) + GameInput::Presses(tarvik::Key::A);
}

int MenuRightPresses() {
    return GameInput::Presses(tarvik::Key::Right) + GameInput::Presses(tarvik::Key::D);
}

}  // namespace KeyBindings
}  // namespace tarvik
