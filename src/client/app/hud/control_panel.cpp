/*
 * Draws the controls for aiming, moving and using items as an immediate-mode GUI: the call that
 * draws a button or slider also returns its click or new value, which goes straight to the
 * BattleController or its AimState. Draw is the entry and runs the left column, the panel of the
 * current mode and the action buttons in that order. Composed texts are cached in members with the
 * inputs they were built from, and rebuilt when an input differs. The refresh methods therefore
 * have to run before the labels that use their members. Layout numbers are virtual units until
 * UiSkin::R or UiSkin::V converts them.
 */
#include "client/app/hud/control_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/aim_state.h"
#include "client/app/hud/item_bar.h"
#include "client/app/hud/move_mode.h"
#include "client/app/hud/move_panel.h"
#include "client/app/hud/weapon_picker.h"
#include "client/app/hud/weapon_view.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/icons.h"
#include "client/match/session/battle_session.h"
#include "client/services/texts/catalog_texts.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/loc_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/battle/statuses/status_view.h"
#include "core/effects/dirt_burial.h"
#include "core/rules/item_catalog.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_def.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

using WeaponView::IconOf;
using WeaponView::IdOf;

constexpr float ColumnTopWithWeather = 106.0f;
constexpr float ColumnTopPlain = 86.0f;
constexpr float ColumnRow = 60.0f;
// Has to stay ColumnRow + ItemBarLead (60 + 58), the sum that LeftColumnBottom uses; otherwise the
// reported bottom no longer matches where the item bar is drawn.
constexpr float ItemBarOffset = 118.0f;
constexpr float ItemBarLead = 58.0f;
constexpr float ItemRowStep = 56.0f;
constexpr float PanelLeft = 244.0f;
constexpr float TextLeft = 254.0f;
constexpr float MinPanelWidth = 160.0f;
// Leaves room for both side columns. At w = 1280 the width is 784 and a mode panel, 8 wider, spans
// 244 to 1036, which is 16 short of the right-hand buttons at w - 228 = 1052. Below w = 656
// MinPanelWidth takes over.
constexpr float PanelReserve = 496.0f;
// Virtual units between a widened weapon name and the count after it.
constexpr float NameCountGap = 6.0f;
constexpr std::string_view JumpJetItem = "jump_jet";
constexpr std::array<std::string_view, 8> CompassPoints{"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

float PanelWidth(float w) {
    return std::max(MinPanelWidth, w - PanelReserve);
}

// The tolerance grows with the values and has a small floor near zero, so float noise in a
// slider's returned value does not count as a drag. At 45 degrees it is about 0.000045.
bool ApproximatelyEqual(float a, float b) {
    float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::epsilon() * 8);
    return std::fabs(a - b) < tolerance;
}

/// Tenths as "0.0", without the C locale.
std::string Tenths(int tenths) {
    // The sign is written separately because integer division drops it for small values: -5 has
    // whole part 0 and must read "-0.5".
    int whole = std::abs(tenths) / 10;
    int part = std::abs(tenths) % 10;
    return fmt::format("{}{}.{}", tenths < 0 ? "-" : "", whole, part);
}

const TankState* CurrentTank(const BattleController& c) {
    const std::shared_ptr<BattleState>& state = c.State();
    return state ? state->Tank(c.CurrentSeat()) : nullptr;
}

}  // namespace

ControlPanel::ControlPanel(BattleController& controller, WeaponPicker& picker, ItemBar& items)
    : _c(controller), _picker(picker), _items(items) {}

// The weather block above pushes the column down, and by WeatherGrowth more when it is taller.
// Without a shown state or its Env the plain top applies.
float ControlPanel::ColumnTop(const BattleController& controller) {
    std::shared_ptr<const BattleState> shown = controller.Shown();
    return shown && shown->Env ? ColumnTopWithWeather + controller.Hud().WeatherGrowth : ColumnTopPlain;
}

float ControlPanel::LeftColumnBottom(const BattleController& controller) {
    return ColumnTop(controller) + ColumnRow + ItemBarLead +
           ItemRowStep * static_cast<float>(ItemBar::RowCount(controller));
}

// Both heights end 8 above the canvas's bottom edge (h - 126 + 118 and h - 160 + 152). Any mode
// but Aim gets the taller panel. The result is in virtual units and still needs UiSkin::R.
Rect ControlPanel::ModePanel(InputMode mode, float w, float h) {
    if (mode == InputMode::Aim) {
        return Rect{PanelLeft, h - 126, PanelWidth(w) + 8, 118};
    }
    return Rect{PanelLeft, h - 160, PanelWidth(w) + 8, 152};
}

bool ControlPanel::SmallButton(const Rect& r, std::string_view text, const std::shared_ptr<const GuiStyle>& style) {
    TextFit::StylePtr fitted = TextFit::Style(style, text, r.Width);
    return GuiText::Button(r, text, *fitted);
}

// Half a sector is added first so that each point is centred on its heading. A yaw of 350 gives
// 372.5, wrapped to 12.5, index 0, "N"; -90 gives -67.5, wrapped to 292.5, index 6, "W". Using
// floor makes the wrap work for negative angles too.
std::string_view ControlPanel::Compass(float yawDeg) {
    float t = yawDeg + 22.5f;
    t -= std::floor(t / 360.0f) * 360.0f;
    int index = static_cast<int>(std::floor(t / 45.0f));
    // For a tiny negative t the wrap can round to exactly 360, which would be index 8; the clamp
    // turns that into 7, "NW", the sector just below.
    return CompassPoints[static_cast<size_t>(std::clamp(index, 0, 7))];
}

void ControlPanel::Draw(bool itemsArmed) {
    const float w = UiSkin::Width();
    const float h = UiSkin::Height();
    const UiStyles& styles = UiSkin::Styles();
    BattleWorld* world = _c.World();
    if (world != nullptr && world->IsPlaying()) {
        if (GuiText::Button(UiSkin::R(w - 228, h - 84, 220, 72), LocText::Of("hud.skip"), *styles.Button)) {
            _c.Skip();
        }
        return;
    }
    if (!_c.CanAct()) {
        return;
    }
    DrawLeftColumn(itemsArmed);
    // Mode is read after the left column has run, so a mode changed by its buttons already decides
    // which panel is drawn in this pass.
    switch (_c.Mode) {
        case InputMode::Move:
            MovePanel::Draw(_c, w, h);
            break;
        case InputMode::ItemTarget:
            DrawTarget(w, h);
            break;
        case InputMode::Aim:
            DrawAim(w, h);
            break;
    }
    DrawActions(w, h);
}

void ControlPanel::DrawActions(float w, float h) {
    const UiStyles& styles = UiSkin::Styles();
    if (_c.Mode == InputMode::Aim) {
        const Ruleset& rules = _c.Rules();
        std::shared_ptr<const BattleState> shown = _c.Shown();
        const TankState* tank = shown ? shown->Tank(_c.CurrentSeat()) : nullptr;
        // A tank is found only through a shown state, so the null test on tank also covers the
        // dereference of shown.
        bool buried = tank != nullptr && DirtBurial::IsTrapped(*shown, rules, *tank);
        std::string_view label;
        if (buried) {
            // The damage comes from the rules and the wording from the language, so a change in
            // either rebuilds the text. It lives in a member because label is a view that must
            // still be valid at the button call.
            if (_fireBuriedDamage != rules.BuriedFireDamage || _fireBuriedLoc != Loc::Version()) {
                _fireBuriedText = Loc::F("hud.fire_buried", rules.BuriedFireDamage);
                _fireBuriedDamage = rules.BuriedFireDamage;
                _fireBuriedLoc = Loc::Version();
            }
            label = _fireBuriedText;
        } else {
            label = LocText::Of("hud.fire");
        }
        if (SmallButton(UiSkin::R(w - 228, h - 150, 220, 80), label, styles.Big)) {
            _c.Fire();
        }
    }
    bool armed = _c.PassArmed();
    // The first and the confirming press both go through RequestPass; the armed state belongs to
    // the controller, and this button just shows it by wording and style.
    if (GuiText::Button(UiSkin::R(w - 228, h - 62, 66, 54), LocText::Of(armed ? "hud.pass_confirm" : "hud.pass"),
                        armed ? *styles.Selected : *styles.Button)) {
        _c.RequestPass();
    }
    if (SmallButton(UiSkin::R(w - 158, h - 62, 66, 54), LocText::Of("hud.focus"), styles.Button)) {
        _c.CenterOnActive();
    }
    if (SmallButton(UiSkin::R(w - 88, h - 62, 80, 54), LocText::Of("hud.overview"), styles.Button)) {
        _c.ToggleOverview();
    }
}

void ControlPanel::DrawLeftColumn(bool itemsArmed) {
    const UiStyles& styles = UiSkin::Styles();
    const float top = ColumnTop(_c);
    // Taken once, before the buttons, so the column keeps one layout for the whole pass even when
    // a click below changes the mode.
    const bool moveMode = _c.Mode == InputMode::Move;
    const std::shared_ptr<BattleState>& state = _c.State();
    const bool moved = state && state->MovedThisTurn;

    bool wasEnabled = Gui::Enabled();
    // The enabled flag is global GUI state. Combining it with wasEnabled keeps a GUI that was
    // disabled outside disabled here, and restoring it right after the move button leaves the aim
    // button usable once the seat has moved.
    Gui::SetEnabled(wasEnabled && !moved);
    if (SmallButton(UiSkin::R(8, top, 112, 54), LocText::Of(moved ? "hud.move_done" : "hud.move"),
                    moveMode ? styles.Selected : styles.Button)) {
        _c.SetMode(moveMode ? InputMode::Aim : InputMode::Move);
    }
    Gui::SetEnabled(wasEnabled);
    if (SmallButton(UiSkin::R(126, top, 112, 54), LocText::Of("hud.aim"),
                    _c.Mode == InputMode::Aim ? styles.Selected : styles.Button)) {
        _c.SetMode(InputMode::Aim);
    }
    if (moveMode) {
        DrawJumpJet(top + ColumnRow);
    } else {
        DrawWeaponButton(top + ColumnRow);
    }
    // Move mode leaves the item bar out unless the caller has items armed; its place in the column
    // is the same either way.
    if (!moveMode || itemsArmed) {
        _items.Draw(8, top + ItemBarOffset, itemsArmed);
    }
}

void ControlPanel::DrawJumpJet(float y) {
    const TankState* tank = CurrentTank(_c);
    // Without at least one jump jet the slot stays empty. A null Move() counts as switched off, so
    // a press then enters move mode with the jet on.
    if (tank == nullptr || tank->ItemCount(JumpJetItem) < 1) {
        return;
    }
    const UiStyles& styles = UiSkin::Styles();
    MoveMode* move = _c.Move();
    const bool on = move != nullptr && move->JumpJet;
    if (SmallButton(UiSkin::R(8, y, 230, 52), LocText::Of(on ? "ui.b.hud.jump_jet_on" : "ui.b.hud.jump_jet_off"),
                    on ? styles.Selected : styles.Button)) {
        _c.EnterMove(!on);
    }
}

void ControlPanel::DrawWeaponButton(float y) {
    const Ruleset& rules = _c.Rules();
    const AimState& aim = _c.CurrentAim();
    const WeaponDef* weapon = rules.Weapons ? rules.Weapons->TryGet(aim.WeaponId) : nullptr;
    if (weapon == nullptr) {
        return;
    }
    const UiStyles& styles = UiSkin::Styles();
    // The button has no text of its own: it takes the click and paints the background, and the
    // icon and labels must follow it to appear on top.
    if (Gui::Button(UiSkin::R(8, y, 230, 52), {}, *styles.Button)) {
        _picker.Show();
    }
    // Has to come before the name is fitted, because a new weapon or language drops
    // _weaponFitStyle and so forces a new fit.
    RefreshWeaponTexts(*weapon);
    Icons::Draw(UiSkin::V(12, y + 4, 44, 44), IconOf(*weapon), weapon->Family, _weaponName, true);
    const TankState* tank = CurrentTank(_c);
    // -1 stands for unlimited ammo. A limited weapon counts 0 when there is no tank or the tank's
    // Ammo has no entry for it.
    int count = -1;
    if (!weapon->UnlimitedAmmo()) {
        // The empty iterator is just a placeholder for a missing tank; the next line tests tank
        // first, since it may not be compared with a container's end.
        auto found = tank != nullptr ? tank->Ammo.find(IdOf(*weapon)) : TankState::CountMap::const_iterator{};
        count = tank != nullptr && found != tank->Ammo.end() ? found->second : 0;
    }
    if (count != _ammoCount || _ammoLoc != Loc::Version()) {
        _ammoText = Texts::Ammo(count);
        _ammoCount = count;
        _ammoLoc = Loc::Version();
        // New text has a new width, so dropping the base makes the following test measure again
        // even though the style is the same.
        _ammoWidthBase.reset();
    }
    if (_ammoWidthBase != styles.Label) {
        _ammoWidth = styles.Label->CalcSize(_ammoText).x;
        _ammoWidthBase = styles.Label;
    }
    const Rect nameRect = UiSkin::V(62, y + 2, 114, 28);
    const Rect ammoRect = UiSkin::V(180, y, 54, 52);
    // A name that its own width would cut takes the room that the count leaves at the button's end, and the count
    // moves to that end.
    const float room = ammoRect.X + ammoRect.Width - _ammoWidth - NameCountGap * UiSkin::Scale() - nameRect.X;
    // Tries up to three widths and stops at the first that shows the name uncut. At scale 1 with a
    // count 30 wide these are 114, then 234 - 30 - 6 - 62 = 136, then the whole 172. A count wider
    // than 52 leaves no more than 114, so the second try is skipped. The name itself is no part of
    // this key: RefreshWeaponTexts clears the style when it changes.
    if (_weaponFitStyle == nullptr || _weaponFitBase != styles.LabelBold || _weaponFitWidth != nameRect.Width ||
        _weaponFitRoom != room) {
        _weaponFitted = TextFit::Fit(styles.LabelBold, _weaponName, nameRect.Width, _weaponFitStyle);
        _weaponNameWidth = nameRect.Width;
        if (_weaponFitted != _weaponName && room > nameRect.Width) {
            _weaponFitted = TextFit::Fit(styles.LabelBold, _weaponName, room, _weaponFitStyle);
            _weaponNameWidth = room;
        }
        // Still too long: the name takes the whole row and the count steps down beside the sub-line.
        _weaponNameAlone = false;
        const float whole = ammoRect.X + ammoRect.Width - nameRect.X;
        if (_weaponFitted != _weaponName && whole > _weaponNameWidth) {
            _weaponFitted = TextFit::Fit(styles.LabelBold, _weaponName, whole, _weaponFitStyle);
            _weaponNameWidth = whole;
            _weaponNameAlone = true;
        }
        _weaponFitWidth = nameRect.Width;
        _weaponFitRoom = room;
        _weaponFitBase = styles.LabelBold;
    }
    GuiText::Label({nameRect.X, nameRect.Y, _weaponNameWidth, nameRect.Height}, _weaponFitted, *_weaponFitStyle);

    Rect subRect = UiSkin::V(62, y + 28, 120, 22);
    // The sub-line has room for one text, and a rain tag goes before the tier. An empty _rainFor
    // means that there is no tag, whatever _rainText still holds.
    if (!_rainFor.empty()) {
        GuiText::Label(subRect, _rainText, *styles.Tiny);
    } else if (ControlsGuide::PreferTouch()) {
        GuiText::Label(subRect, _tierName, *styles.Tiny);
    } else {
        GuiText::Label(subRect, WeaponSub(weapon->Tier), *styles.Tiny);
    }
    const bool nameWidened = _weaponNameWidth > nameRect.Width;
    const float ammoRight = ammoRect.X + ammoRect.Width;
    Rect countRect = ammoRect;
    // A moved count gets a box exactly as wide as its text, ending at the button's inner right
    // edge, so it cannot reach back under the widened name.
    if (_weaponNameAlone) {
        countRect = {ammoRight - _ammoWidth, subRect.Y, _ammoWidth, subRect.Height};
    } else if (nameWidened) {
        countRect = {ammoRight - _ammoWidth, ammoRect.Y, _ammoWidth, ammoRect.Height};
    }
    GuiText::Label(countRect, _ammoText, *styles.Label);
}

void ControlPanel::RefreshWeaponTexts(const WeaponDef& weapon) {
    const int revision = _c.Hud().Revision;
    if (IdOf(weapon) != _weaponFor || _weaponLoc != Loc::Version()) {
        _weaponFor.assign(IdOf(weapon));
        _weaponLoc = Loc::Version();
        _weaponName = CatalogTexts::WeaponName(IdOf(weapon));
        _tierName = CatalogTexts::TierName(weapon.Tier);
        _weaponFitStyle.reset();
        // Any value other than the current revision makes the next test true, so a new weapon or
        // language also refreshes the rain tag.
        _rainRevision = revision - 1;
    }
    if (revision != _rainRevision) {
        // The rain tag follows the weather of the shown state, which moves only with the HUD model.
        std::shared_ptr<const BattleState> shown = _c.Shown();
        std::optional<std::string> rain = CatalogTextsV3::RainTag(shown.get(), _c.Rules(), &weapon);
        if (rain) {
            // Called for its effect of filling _rainFor and _rainText; the button reads those
            // members later, so the returned text is not needed.
            static_cast<void>(RainText(*rain));
        } else {
            _rainFor.clear();
        }
        _rainRevision = revision;
    }
}

void ControlPanel::DrawAim(float w, float h) {
    const UiStyles& styles = UiSkin::Styles();
    const Ruleset& rules = _c.Rules();
    AimState& aim = _c.CurrentAim();
    const float a = PanelWidth(w);
    // Runs before the sliders, so a drag in this pass reaches the labels in the next one.
    RefreshAimTexts(aim);
    const Rect panel = ModePanel(InputMode::Aim, w, h);
    Gui::Box(UiSkin::R(panel.X, panel.Y, panel.Width, panel.Height), {}, *styles.Panel);

    Rect yawRect = UiSkin::V(TextLeft, h - 124, a - 12, 22);
    GuiText::Label(yawRect, _yawText, *TextFit::Style(styles.Tiny, _yawText, yawRect.Width));

    Rect pitchRect = UiSkin::V(TextLeft, h - 100, 110, 44);
    GuiText::Label(pitchRect, _pitchText, *TextFit::Style(styles.Label, _pitchText, pitchRect.Width));
    int pitchMin = 0;
    int pitchMax = 0;
    aim.PitchRange(rules, pitchMin, pitchMax);
    float pitch = aim.PitchDeg();
    // PitchRange gives tenths of a degree while the slider works in degrees, hence the division: a
    // limit of 850 becomes 85.0.
    float pitched =
        Gui::HorizontalSlider(UiSkin::R(368, h - 100, a - 126, 44), pitch, static_cast<float>(pitchMin) / 10.0f,
                              static_cast<float>(pitchMax) / 10.0f, *styles.Slider, *styles.Thumb);
    // The aim is written only when the slider really moved, so merely drawing it never alters the
    // stored pitch.
    if (!ApproximatelyEqual(pitched, pitch)) {
        aim.SetPitchDeg(pitched, rules);
    }

    std::shared_ptr<const BattleState> shown = _c.Shown();
    bool hidden = shown && StatusView::PowerHidden(*shown, _c.CurrentSeat());
    const std::string& powerLabel = hidden ? LocText::Of("ui.b.hud.power_hidden") : _powerText;
    Rect powerRect = UiSkin::V(TextLeft, h - 54, 110, 44);
    GuiText::Label(powerRect, powerLabel, *TextFit::Style(styles.Label, powerLabel, powerRect.Width));
    float power = static_cast<float>(aim.Power);
    float powered =
        Gui::HorizontalSlider(UiSkin::R(368, h - 54, a - 126, 44), power, static_cast<float>(rules.PowerMin),
                              static_cast<float>(rules.PowerMax), *styles.Slider, *styles.Thumb);
    // Power is a whole number, so the slider's value is rounded before comparing: from 50, a drag
    // to 50.4 changes nothing and one to 50.6 sets a new power.
    if (static_cast<int>(std::nearbyint(powered)) != aim.Power) {
        aim.SetPower(powered, rules);
    }
}

void ControlPanel::RefreshAimTexts(const AimState& aim) {
    // Yaw, pitch and power go into separate bit ranges of one number, so a single comparison
    // notices a change in any of them. Different aims keep different keys as long as pitch and
    // power each fit in 20 bits.
    long long key = (static_cast<long long>(aim.Yaw10) << 40) ^ (static_cast<long long>(aim.Pitch10) << 20) ^
                    static_cast<long long>(aim.Power);
    // The test for an empty text makes the first call build the labels even if the aim happens to
    // match the initial key.
    if (key == _aimKey && _aimLoc == Loc::Version() && !_yawText.empty()) {
        return;
    }
    std::string yaw = Tenths(aim.Yaw10);
    _yawText = Loc::F(ControlsGuide::PreferTouch() ? "ui.b.hud.heading_touch" : "ui.b.hud.heading_keys", yaw);
    _yawText += " · ";
    _yawText += Compass(aim.YawDeg());
    _pitchText = Loc::F("ui.b.hud.angle", Tenths(aim.Pitch10));
    _powerText = Loc::F("ui.b.hud.power", aim.Power);
    _aimKey = key;
    _aimLoc = Loc::Version();
}

void ControlPanel::DrawTarget(float w, float h) {
    const UiStyles& styles = UiSkin::Styles();
    const float a = PanelWidth(w);
    static const std::string noItem;
    // The static empty string gives the reference something lasting to bind to when no item is
    // pending.
    const std::string& item = _c.PendingItem ? *_c.PendingItem : noItem;
    if (item != _itemFor || _itemLoc != Loc::Version()) {
        _itemFor = item;
        _itemLoc = Loc::Version();
        _itemName = CatalogTexts::ItemName(item);
        _itemDescription = CatalogTexts::ItemDescription(item);
    }
    const Rect panel = ModePanel(InputMode::ItemTarget, w, h);
    Gui::Box(UiSkin::R(panel.X, panel.Y, panel.Width, panel.Height), {}, *styles.Panel);
    GuiText::Label(UiSkin::R(TextLeft, h - 156, a, 30), _itemName, *styles.LabelBold);
    GuiText::Label(UiSkin::V(a + 98, h - 156, 150, 30), UseKindText(item), *styles.SmallBold);

    const std::vector<int>& seats = _c.SeatTargets();
    // The middle of the panel has three forms: an item that just needs confirming shows its
    // description, one without seat targets shows a hint for picking on the map, and otherwise
    // there is a button per seat.
    if (_c.ConfirmOnly()) {
        TextWrap::Label(UiSkin::V(TextLeft, h - 124, a - 6, 56), _itemDescription, *styles.SmallWrap);
    } else if (seats.empty()) {
        bool touch = ControlsGuide::PreferTouch();
        bool picked = _c.TargetIndex >= 0;
        std::string_view key = touch ? (picked ? "ui.b.hud.target_confirm_touch" : "ui.b.hud.target_pick_touch")
                                     : (picked ? "ui.b.hud.target_confirm_keys" : "ui.b.hud.target_pick_keys");
        GuiText::Label(UiSkin::R(TextLeft, h - 122, a, 30), LocText::Of(key), *styles.Small);
    } else {
        const int n = static_cast<int>(seats.size());
        // Buttons shrink to share the row, with 6 between them and 120 as the upper limit. At a =
        // 784, eight seats get 776 / 8 - 6 = 91 each, and four would get 188, cut to 120. The
        // branch guarantees n > 0.
        const float bw = std::min(120.0f, (a - 8) / static_cast<float>(n) - 6);
        // The current seat is part of the key because its own button reads as "self" instead of
        // the seat's name.
        if (seats != _seatLabelFor || _seatLabelLoc != Loc::Version() || _seatLabelSelf != _c.CurrentSeat()) {
            _seatLabels.clear();
            for (int seat : seats) {
                _seatLabels.push_back(seat == _c.CurrentSeat() ? LocText::Of("ui.b.hud.target_self")
                                                               : _c.SeatName(seat));
            }
            _seatLabelFor = seats;
            _seatLabelLoc = Loc::Version();
            _seatLabelSelf = _c.CurrentSeat();
        }
        for (int i = 0; i < n; ++i) {
            const std::string& label = _seatLabels[static_cast<size_t>(i)];
            const auto& style = i == _c.TargetIndex ? styles.Selected : styles.Button;
            if (SmallButton(UiSkin::R(TextLeft + (bw + 6) * static_cast<float>(i), h - 120, bw, 48), label, style)) {
                _c.SelectTarget(i);
                // Stops after the click, so the loop does not go on with a count and style choices
                // taken before the controller changed its selection.
                break;
            }
        }
    }
    bool wasEnabled = Gui::Enabled();
    // Use needs a chosen target, and this holds for items that just need confirming too:
    // TargetIndex must be 0 or more. Cancel is drawn after the flag is restored, so it stays
    // available without a target.
    Gui::SetEnabled(wasEnabled && _c.TargetIndex >= 0);
    if (GuiText::Button(UiSkin::R(TextLeft, h - 66, 160, 56), LocText::Of("hud.use"), *styles.Big)) {
        _c.ConfirmTarget();
    }
    Gui::SetEnabled(wasEnabled);
    if (GuiText::Button(UiSkin::R(422, h - 66, 120, 56), LocText::Of("hud.cancel"), *styles.Button)) {
        _c.CancelTargeting();
    }
}

// Returns a reference to a member, valid until the next call with another item or language. An
// unknown item, or rules without an item catalog, gives an empty text, which is cached as well.
const std::string& ControlPanel::UseKindText(std::string_view itemId) {
    if (itemId == _useKindFor && _useKindLoc == Loc::Version()) {
        return _useKindText;
    }
    _useKindFor.assign(itemId);
    _useKindLoc = Loc::Version();
    const Ruleset& rules = _c.Rules();
    const ItemDef* def = rules.Items ? rules.Items->TryGet(itemId) : nullptr;
    if (def == nullptr) {
        _useKindText.clear();
        return _useKindText;
    }
    // Items that cost the turn's action get their own colour and all other kinds share the second;
    // the tags need a label style that reads rich text.
    const char* open = def->UseKind == ItemUseKind::TurnAction ? "<color=#ff9b7a>" : "<color=#9fe3a8>";
    _useKindText = open + CatalogTexts::UseKindText(def->UseKind) + "</color>";
    return _useKindText;
}

// The tier and the language are the whole key, so switching between weapons of the same tier
// reuses the text.
const std::string& ControlPanel::WeaponSub(std::string_view tier) {
    if (tier != _subTier || _subLoc != Loc::Version()) {
        _subText = Loc::F("ui.b.hud.weapon_sub", CatalogTexts::TierName(tier));
        _subTier.assign(tier);
        _subLoc = Loc::Version();
    }
    return _subText;
}

const std::string& ControlPanel::RainText(std::string_view rain) {
    // _rainFor is both the cache key and the sign that a tag exists, so it has to be set together
    // with the coloured text.
    if (rain != _rainFor || _rainText.empty()) {
        _rainFor.assign(rain);
        _rainText = "<color=#8fd0ff>" + _rainFor + "</color>";
    }
    return _rainText;
}

}  // namespace tarvik
