#pragma once

#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/app/battle/input_mode.h"
#include "host/gui/gui_style.h"
#include "host/gui/rect.h"

namespace tarvik {

class AimState;
class BattleController;
class ItemBar;
class WeaponPicker;
struct WeaponDef;

/// The touch and mouse controls of the seat whose turn it is: a left column (mode buttons, the weapon button or the
/// jump-jet toggle, the item bar), a mode panel along the bottom (aim sliders, item targeting or the move panel) and
/// a right column of actions (fire, pass, focus, overview); during playback only a skip button. Every press calls
/// the controller; the texts drawn every frame are cached. Virtual units; every rect blocks the world's input.
class ControlPanel {
public:
    ControlPanel(BattleController& controller, WeaponPicker& picker, ItemBar& items);

    /// itemsArmed: the item-key window is open.
    void Draw(bool itemsArmed);

    /// The bottom of the left column, which the camera framing and the overview panel keep clear of.
    [[nodiscard]] static float LeftColumnBottom(const BattleController& controller);
    /// 106 when the shown state has an environment (room for the weather line), else 86.
    [[nodiscard]] static float ColumnTop(const BattleController& controller);
    /// The panel of an input mode along the bottom, right of the left column: the aim sliders, or the taller item
    /// targeting and move panels. Virtual units, on a screen of that virtual size.
    [[nodiscard]] static Rect ModePanel(InputMode mode, float w, float h);
    /// A button whose font shrinks to fit the text into the rect's width (rect in GUI pixels).
    static bool SmallButton(const Rect& r, std::string_view text, const std::shared_ptr<const GuiStyle>& style);

    /// Whether the weapon button last drawn showed its weapon's whole name.
    [[nodiscard]] bool WeaponNameWhole() const { return _weaponFitted == _weaponName; }

    /// "N", "NE", ... for a heading in degrees.
    [[nodiscard]] static std::string_view Compass(float yawDeg);

    void RefreshAimTexts(const AimState& aim);
    [[nodiscard]] const std::string& WeaponSub(std::string_view tier);
    [[nodiscard]] const std::string& RainText(std::string_view rain);
    [[nodiscard]] const std::string& UseKindText(std::string_view itemId);

private:
    void DrawLeftColumn(bool itemsArmed);
    void DrawAim(float w, float h);
    void DrawTarget(float w, float h);
    void DrawJumpJet(float y);
    void DrawWeaponButton(float y);
    void DrawActions(float w, float h);
    void RefreshWeaponTexts(const WeaponDef& weapon);

    BattleController& _c;
    WeaponPicker& _picker;
    ItemBar& _items;

    long long _aimKey = LLONG_MIN;
    int _aimLoc = -1;
    std::string _yawText;
    std::string _pitchText;
    std::string _powerText;
    std::string _useKindFor;
    int _useKindLoc = -1;
    std::string _useKindText;
    std::string _rainFor;
    std::string _rainText;
    std::string _subTier;
    int _subLoc = -1;
    std::string _subText;
    std::string _fireBuriedText;
    int _fireBuriedDamage = INT_MIN;
    int _fireBuriedLoc = -1;
    std::string _weaponFor;
    int _weaponLoc = -1;
    std::string _weaponName;
    std::string _tierName;
    std::string _weaponFitted;
    std::shared_ptr<const GuiStyle> _weaponFitStyle;
    std::shared_ptr<const GuiStyle> _weaponFitBase;
    float _weaponFitWidth = -1.0f;
    /// Pixels: the room the count left the name when it was fitted, and the width the fitted name was given.
    float _weaponFitRoom = -1.0f;
    float _weaponNameWidth = 0.0f;
    /// The name took the whole row; the count stands under it, beside the sub-line.
    bool _weaponNameAlone = false;
    int _rainRevision = INT_MIN;
    int _ammoCount = INT_MIN;
    int _ammoLoc = -1;
    std::string _ammoText;
    /// The count's width in pixels in the style it was measured in.
    float _ammoWidth = 0.0f;
    std::shared_ptr<const GuiStyle> _ammoWidthBase;
    std::string _itemFor;
    int _itemLoc = -1;
    std::string _itemName;
    std::string _itemDescription;
    std::vector<int> _seatLabelFor;
    std::vector<std::string> _seatLabels;
    int _seatLabelLoc = -1;
    int _seatLabelSelf = -1;
};

}  // namespace tarvik
