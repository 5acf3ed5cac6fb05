#pragma once

#include <cstdint>
#include <memory>

#include "host/gui/rect.h"

namespace tarvik {

class BattleController;
class BattleInput;
class BattleKeys;
class BattlefieldPipHud;
class ControlPanel;
class GameApp;
class ItemBar;
class Overlays;
class ResultScreen;
class WeaponPicker;
class WeatherPanel;

/// The interface of one battle: it owns every input handler and panel of the battle screen, gives each frame's battle
/// input to exactly one handler in a fixed priority, and draws the HUD in a fixed order, each section of which
/// `HudProbe` can switch off. Made by the application for every local round and online battle; it keeps no state
/// beyond its panels and a draw counter (pause lives in the session, modes and the toast in the controller).
class BattleHud {
public:
    /// Messages of the HUD's own handlers last this long, seconds.
    static constexpr float ToastSeconds = 2.2f;

    BattleHud(GameApp& app, BattleController& controller);
    ~BattleHud();
    BattleHud(const BattleHud&) = delete;
    BattleHud& operator=(const BattleHud&) = delete;

    /// Once per frame, before the controller's update.
    void HandleInput();
    /// The Cancel action; always true.
    bool HandleBack();
    /// Once per GUI event, inside the skin's begin/end pair.
    void Draw();

    [[nodiscard]] WeaponPicker& Picker() { return *_picker; }
    [[nodiscard]] ResultScreen& Result() { return *_result; }
    [[nodiscard]] BattleKeys& Keys() { return *_keys; }
    [[nodiscard]] ControlPanel& Controls() { return *_controls; }
    [[nodiscard]] ItemBar& Items() { return *_items; }
    [[nodiscard]] const WeatherPanel& Weather() const { return *_weather; }
    /// The overview panel's virtual rect.
    [[nodiscard]] Rect PipBounds() const;
    /// The session is over and nothing plays back.
    [[nodiscard]] bool ShowingResult() const;
    /// A hot-seat hand-off is pending and the results are not shown.
    [[nodiscard]] bool InHandoff() const;
    /// The weather panel's width on a screen of that virtual width: half of it less 224, within 150..300.
    [[nodiscard]] static float WeatherWidth(float virtualWidth);
    /// The bottom of the HUD's top band, virtual units: the top bar's turn chips and, in a battle with weather, the
    /// forecast panel under the pause button, grown by the lines it wrapped.
    [[nodiscard]] static float TopBandBottom(const BattleController& controller);

    /// The plate behind the item-number hint as last drawn, GUI pixels; empty before it was drawn.
    [[nodiscard]] const Rect& ItemHintPlate() const { return _itemHintPlate; }

    /// Draw calls since construction; the scenario runner resets it to prove that a modal screen hid the HUD.
    int DrawCount = 0;

private:
    void DrawFlashed();
    void DrawPauseButton();
    void DrawItemHint();
    void DrawToast();
    [[nodiscard]] bool Paused() const;

    GameApp& _app;
    BattleController& _c;
    std::unique_ptr<WeatherPanel> _weather;
    std::unique_ptr<BattleInput> _input;
    std::unique_ptr<BattleKeys> _keys;
    std::unique_ptr<WeaponPicker> _picker;
    std::unique_ptr<ItemBar> _items;
    std::unique_ptr<ControlPanel> _controls;
    std::unique_ptr<Overlays> _overlays;
    std::unique_ptr<ResultScreen> _result;
    std::unique_ptr<BattlefieldPipHud> _pip;
    // The item-number hint's text width in virtual units, for the language version and skin it was measured in.
    float _itemHintWidth = 0.0f;
    int _itemHintLoc = -1;
    std::uint64_t _itemHintSkin = 0;
    Rect _itemHintPlate;
};

}  // namespace tarvik
