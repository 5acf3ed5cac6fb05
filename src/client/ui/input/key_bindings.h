#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/input/key.h"

namespace tarvik {

/// The bindable actions.
enum class KeyAction : int32_t {
    YawLeft = 0,
    YawRight = 1,
    PitchUp = 2,
    PitchDown = 3,
    PowerDown = 4,
    PowerUp = 5,
    Fine = 6,
    Fire = 7,
    Pass = 8,
    MoveMode = 9,
    Confirm = 10,
    Cancel = 11,
    LayerUp = 12,
    LayerDown = 13,
    WeaponNext = 14,
    WeaponList = 15,
    TierPrev = 16,
    TierNext = 17,
    WeaponSlot = 18,
    ItemMode = 19,
    PickCell = 20,
    MouseAim = 21,
    MouseOrbit = 22,
    CameraLeft = 23,
    CameraRight = 24,
    CameraOrbit = 25,
    ZoomIn = 26,
    ZoomOut = 27,
    CenterActive = 28,
    Overview = 29,
    Skip = 30,
    Guide = 31,
    ToggleFullScreen = 32,
    MenuSelect = 33,
    ShopTab = 34,
    ResultView = 35,
    Mute = 36,
    ChatAll = 37,
    ChatTeam = 38,
    QuickChat = 39,
    ChatUser = 40,
};

/// One row of the fixed key table: the action, its keys in test order, and the texts the controls guide lists.
class KeyBinding {
public:
    static constexpr std::string_view LabelPrefix = "ui.a.key.";
    static constexpr std::string_view KeysPrefix = "ui.a.keys.";
    static constexpr std::string_view TouchPrefix = "ui.a.touch.";

    /// A keys text that begins with "@" names a localised text; a touch text "-" means no touch equivalent.
    KeyBinding(KeyAction action, std::string_view id, std::string_view keysText, std::string_view touchText,
               std::vector<tarvik::Key> keys);

    KeyAction Action;
    std::vector<tarvik::Key> Keys;
    std::string Id;

    [[nodiscard]] std::string Label() const;
    /// The localised keys text, or the literal one ("Q", "A / ←").
    [[nodiscard]] std::string KeysText() const;
    /// The localised touch gesture, or "-".
    [[nodiscard]] std::string TouchText() const;
    /// The localisation keys the row uses (for checks of the tables).
    [[nodiscard]] const std::string& LabelKey() const { return _labelKey; }
    [[nodiscard]] const std::optional<std::string>& KeysKey() const { return _keysKey; }
    [[nodiscard]] const std::optional<std::string>& TouchKey() const { return _touchKey; }

private:
    std::string _labelKey;
    std::string _keys;
    std::optional<std::string> _keysKey;
    std::optional<std::string> _touchKey;
};

/// The fixed key table, in the controls guide's order, and the queries on it. Every query goes through `GameInput`.
namespace KeyBindings {

[[nodiscard]] const std::vector<KeyBinding>& All();
/// The row of an action; none when there is none.
[[nodiscard]] const KeyBinding* Get(KeyAction action);
/// One of the action's keys went down this frame. Enter with Alt held belongs to the full-screen chord, so Confirm
/// reads false then.
[[nodiscard]] bool Down(KeyAction action);
[[nodiscard]] bool Held(KeyAction action);
/// How many times the action's keys went down this frame, all of them counted (read false as Down does for Confirm
/// with Alt held): a slow frame sees every quick tap between two frames.
[[nodiscard]] int Presses(KeyAction action);
/// The seconds of movement that an action moved at a rate gives this frame (`GameInput::RateSeconds` over its keys):
/// the time its keys were held, each press at least a fixed step. Taps of both keys of a row add up, a step each even
/// in a frame shorter than their steps, but two keys held at once move no further than one, the frame's key span at
/// most.
[[nodiscard]] float RateSeconds(KeyAction action);
/// Seconds of this frame's key span during which one of the action's keys was held (the longest of them).
[[nodiscard]] float HeldSeconds(KeyAction action);
[[nodiscard]] bool MenuUp();
[[nodiscard]] bool MenuDown();
[[nodiscard]] bool MenuLeft();
[[nodiscard]] bool MenuRight();
/// How many times a menu direction's keys (the arrow and its letter) went down this frame: every quick tap between two
/// frames is a step of the focus or of a nudge.
[[nodiscard]] int MenuUpPresses();
[[nodiscard]] int MenuDownPresses();
[[nodiscard]] int MenuLeftPresses();
[[nodiscard]] int MenuRightPresses();

}  // namespace KeyBindings
}  // namespace tarvik
