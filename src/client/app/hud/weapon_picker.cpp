/*
 * Runs the modal weapon chooser on cached texts, with one focus index shared by keyboard and
 * pointer. Show takes the tier and the focus from the current aim; HandleKeys then changes the
 * tier, moves the focus or picks by digit, and Draw lays out the tabs, the grid, the close button
 * and the description. Tiles and digit keys both end in Pick, which selects the weapon through the
 * controller and closes the dialog, or shows a toast and leaves it open. Tabs, tiles and
 * description keep their texts until the values they were built from change.
 */
#include "client/app/hud/weapon_picker.h"

#include <algorithm>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/picker_summary.h"
#include "client/app/hud/weapon_view.h"
#include "client/app/screens/icons.h"
#include "client/services/texts/catalog_texts.h"
#include "client/services/texts/texts.h"
#include "client/ui/input/game_input.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/loc_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_def.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

using WeaponView::IconOf;
using WeaponView::IdOf;

constexpr float MaxWidth = 640.0f;
constexpr float MaxHeight = 430.0f;
constexpr float TabTop = 8.0f;
constexpr float TabHeight = 44.0f;
constexpr float CloseWidth = 88.0f;
// The tabs end at 8 + 44 = 52, which leaves 8 units above the grid.
constexpr float GridTop = 60.0f;
constexpr float MaxRow = 58.0f;
// Short tiers are laid out as if they had four rows, so in a low dialog their tiles do not grow
// taller than those of a four-row tier.
constexpr int MinRows = 4;
constexpr float ColumnGap = 6.0f;
constexpr Color BadgeColour{0.0f, 0.0f, 0.0f, 0.8f};

// The pointer is borrowed from the battle state and does not keep it alive, so callers use it at
// once and do not store it. Null when there is no state or the state has no tank for the seat.
const TankState* CurrentTank(const BattleController& c) {
    const std::shared_ptr<BattleState>& state = c.State();
    return state ? state->Tank(c.CurrentSeat()) : nullptr;
}

// Returns -1 for unlimited ammunition, tested before the tank so that it holds even without one. A
// weapon missing from the tank's ammunition map counts as 0.
int AmmoOf(const TankState* tank, const WeaponDef& w) {
    if (w.UnlimitedAmmo()) {
        return -1;
    }
    if (tank == nullptr) {
        return 0;
    }
    auto found = tank->Ammo.find(IdOf(w));
    return found != tank->Ammo.end() ? found->second : 0;
}

}  // namespace

WeaponPicker::WeaponPicker(BattleController& controller) : _c(controller) {}

int WeaponPicker::TierCount() const {
    return static_cast<int>(CatalogTexts::Tiers.size());
}

std::string_view WeaponPicker::TierId() const {
    // Show stores the tier index unchecked, so the clamp keeps this lookup inside the table. The
    // table must hold at least one tier, here and for the remainder in SetTier.
    return CatalogTexts::Tiers[static_cast<size_t>(std::clamp(_tier, 0, TierCount() - 1))];
}

void WeaponPicker::Show() {
    Open = true;
    // The tier has to be set before SlotOf runs, because SlotOf counts places within the current
    // tier.
    _tier = CatalogTexts::TierIndex(_c.CurrentTier());
    _nav.SetFocus(TierCount() + SlotOf(_c.CurrentAim().WeaponId));
}

void WeaponPicker::HandleKeys() {
    // Every press is a step, however many quick taps came between two frames.
    const int tiers = KeyBindings::Presses(KeyAction::TierNext) - KeyBindings::Presses(KeyAction::TierPrev);
    // The steps are a net count: three presses of next and one of previous move two tiers on. When
    // they cancel out, SetTier still runs and sends the focus to the first tile.
    if (KeyBindings::Down(KeyAction::TierPrev) || KeyBindings::Down(KeyAction::TierNext)) {
        SetTier(_tier + tiers);
    }
    for (int press = KeyBindings::MenuLeftPresses(); press > 0; --press) {
        _nav.Move(-1);
    }
    for (int press = KeyBindings::MenuRightPresses(); press > 0; --press) {
        _nav.Move(1);
    }
    // One row is Columns indexes apart, so up and down move by two where left and right move by
    // one.
    for (int press = KeyBindings::MenuUpPresses(); press > 0; --press) {
        _nav.Move(-Columns);
    }
    for (int press = KeyBindings::MenuDownPresses(); press > 0; --press) {
        _nav.Move(Columns);
    }
    if (KeyBindings::Down(KeyAction::Confirm)) {
        _nav.Activate();
    }
    if (int digit = GameInput::DigitDown(); digit > 0) {
        PickSlot(digit);
    }
}

void WeaponPicker::SetTier(int tier) {
    const int k = TierCount();
    // The remainder of a negative number is negative in C++, hence the added k: with five tiers,
    // -1 becomes 4, and 5 becomes 0.
    _tier = ((tier % k) + k) % k;
    _nav.SetFocus(k);
}

// Null entries and other tiers' weapons take no slot. SlotOf and RefreshTiles skip by the same
// test, and all three must agree, or the number on a tile would pick a different weapon. A slot
// past the end gives null, which FocusedId relies on when the focus is beyond the tiles.
const WeaponDef* WeaponPicker::WeaponInSlot(int slot) const {
    if (slot < 0) {
        return nullptr;
    }
    std::string_view tier = TierId();
    int index = 0;
    for (const WeaponDef* w : _c.Weapons()) {
        if (w == nullptr || w->Tier != tier) {
            continue;
        }
        if (index == slot) {
            return w;
        }
        ++index;
    }
    return nullptr;
}

void WeaponPicker::PickSlot(int slot) {
    if (const WeaponDef* w = WeaponInSlot(slot - 1)) {
        Pick(*w);
    }
}

void WeaponPicker::Pick(const WeaponDef& w) {
    // Usability is checked here against the current tank, because a digit key arrives through
    // PickSlot without passing the grid's disabled buttons.
    if (BattleController::CanUse(CurrentTank(_c), &w)) {
        _c.SelectWeapon(IdOf(w));
        Open = false;
    } else {
        _c.ShowToast(Texts::Error("NO_AMMO"), BattleController::ToastSeconds);
    }
}

int WeaponPicker::SlotOf(std::string_view weaponId) const {
    std::string_view tier = TierId();
    int index = 0;
    for (const WeaponDef* w : _c.Weapons()) {
        if (w == nullptr || w->Tier != tier) {
            continue;
        }
        if (IdOf(*w) == weaponId) {
            return index;
        }
        ++index;
    }
    return 0;
}

std::optional<std::string> WeaponPicker::FocusedId() const {
    const int k = TierCount();
    if (!_nav.ShowFocus() || _nav.Focus() < k) {
        return std::nullopt;
    }
    const WeaponDef* w = WeaponInSlot(_nav.Focus() - k);
    if (w == nullptr) {
        return std::nullopt;
    }
    // Returns a copy, so the caller does not depend on the weapon's own string.
    return std::string(IdOf(*w));
}

void WeaponPicker::RefreshTabs() {
    // The controller's weapon list is fixed for the battle; only the language changes the tabs.
    if (_tabLoc == Loc::Version()) {
        return;
    }
    _tabLabels.clear();
    _tabHas.clear();
    for (std::string_view tier : CatalogTexts::Tiers) {
        std::optional<std::string> tab = CatalogTextsV3::TabName(tier);
        // Labels and availability flags are pushed in pairs, in tier order, since Draw reads both
        // lists with the same tab index.
        _tabLabels.push_back(tab ? *tab : CatalogTexts::TierName(tier));
        _tabHas.push_back(CatalogTexts::HasTier(_c.Weapons(), tier));
    }
    _tabLoc = Loc::Version();
}

// A 1280 by 720 canvas gives a 640 by 430 box at (320, 145). On a smaller canvas the box shrinks
// to leave 10 units at each side and 8 above and below.
Rect WeaponPicker::Bounds(float screenW, float screenH) {
    const float w = std::min(MaxWidth, screenW - 20);
    const float h = std::min(MaxHeight, screenH - 16);
    return {(screenW - w) / 2, (screenH - h) / 2, w, h};
}

void WeaponPicker::Draw() {
    if (!Open) {
        return;
    }
    const UiStyles& styles = UiSkin::Styles();
    const Rect box = Bounds(UiSkin::Width(), UiSkin::Height());
    const float x0 = box.X;
    const float y0 = box.Y;
    const float w = box.Width;
    const float h = box.Height;
    Gui::Box(UiSkin::R(x0, y0, w, h), {}, *styles.Modal);
    // The buttons must be issued as tabs, then tiles, then close: Show, SetTier and FocusedId all
    // treat the index after the last tab as the first tile.
    _nav.Begin();

    RefreshTabs();
    const int k = TierCount();
    // The 96 is the close button with its margin. In a 640 wide box the tabs share 520: five would
    // be 104 each, the last ending at 536, before the close button at 544.
    const float tw = (w - 24 - 96) / static_cast<float>(k);
    const bool wasEnabled = Gui::Enabled();
    for (int t = 0; t < k; ++t) {
        Rect r = UiSkin::R(x0 + 8 + (tw + 2) * static_cast<float>(t), y0 + TabTop, tw, TabHeight);
        const std::string& label = _tabLabels[static_cast<size_t>(t)];
        TextFit::StylePtr style = TextFit::Style(t == _tier ? styles.Selected : styles.Button, label, r.Width);
        // A tier without weapons gets a disabled tab. Combining with the earlier state, and
        // restoring it afterwards, keeps the tabs disabled if the caller had disabled the GUI.
        Gui::SetEnabled(wasEnabled && _tabHas[static_cast<size_t>(t)]);
        bool pressed = _nav.Button(r, label, *style);
        Gui::SetEnabled(wasEnabled);
        if (pressed) {
            SetTier(t);
        }
    }
    // The hovered weapon is found again in each repaint, and other passes keep the last one. It is
    // cleared before the grid, which sets it, and the description, drawn last, reads it.
    if (Gui::IsRepaint()) {
        _hoverId.clear();
    }
    DrawGrid(x0 + 8, y0 + GridTop, w - 16, h - GridTop - DescHeight - 12);
    if (_nav.Button(UiSkin::R(x0 + w - CloseWidth - 8, y0 + TabTop, CloseWidth, TabHeight),
                    LocText::Of("ui.common.close"), *styles.Button)) {
        Open = false;
    }
    DrawDescription(x0 + 8, y0 + h - DescHeight - 8, w - 16);
    _nav.End();
}

void WeaponPicker::RefreshTiles() {
    const int revision = _c.Hud().Revision;
    // The tiles are reused only while all five values match. Anything new that a tile shows must
    // depend on one of them, or it would go stale.
    if (_tilesTier == _tier && _tilesLoc == Loc::Version() && _tilesRevision == revision &&
        _tilesSeat == _c.CurrentSeat() && _tilesAim == _c.CurrentAim().WeaponId) {
        return;
    }
    const TankState* tank = CurrentTank(_c);
    std::shared_ptr<const BattleState> shown = _c.Shown();
    std::string_view tier = TierId();
    _tiles.clear();
    for (const WeaponDef* w : _c.Weapons()) {
        if (w == nullptr || w->Tier != tier) {
            continue;
        }
        Tile tile;
        tile.Weapon = w;
        tile.Name = CatalogTexts::WeaponName(IdOf(*w));
        tile.Count = AmmoOf(tank, *w);
        tile.Ammo = Texts::Ammo(tile.Count);
        tile.Usable = BattleController::CanUse(tank, w);
        if (std::optional<std::string> rain = CatalogTextsV3::RainTag(shown.get(), _c.Rules(), w)) {
            tile.Rain = "<color=#8fd0ff>" + *rain + "</color>";
        }
        _tiles.push_back(std::move(tile));
    }
    _tilesTier = _tier;
    _tilesLoc = Loc::Version();
    _tilesRevision = revision;
    _tilesSeat = _c.CurrentSeat();
    _tilesAim = _c.CurrentAim().WeaponId;
}

void WeaponPicker::DrawGrid(float x, float y, float w, float h) {
    RefreshTiles();
    const UiStyles& styles = UiSkin::Styles();
    const int n = static_cast<int>(_tiles.size());
    int total = 0;
    bool unlimited = false;
    for (const Tile& tile : _tiles) {
        // A negative count marks unlimited ammunition and must stay out of the sum: counts of -1,
        // 3 and 2 pass -1 to the summary, not 4 or 5.
        if (tile.Count < 0) {
            unlimited = true;
        } else {
            total += tile.Count;
        }
    }
    // Rounds up, so five weapons take three rows. In a 430 high box the grid has 266 units: four
    // rows stay at the 58 limit, five shrink to 53.2.
    const int rows = (n + Columns - 1) / Columns;
    const float r = std::min(MaxRow, h / static_cast<float>(std::max(MinRows, rows)));
    const float cw = (w - ColumnGap * (Columns - 1)) / Columns;
    const std::string& current = _c.CurrentAim().WeaponId;
    const bool wasEnabled = Gui::Enabled();
    const glm::vec2 pointer = Gui::PointerPosition();
    for (int i = 0; i < n; ++i) {
        const Tile& tile = _tiles[static_cast<size_t>(i)];
        const int column = i % Columns;
        const int row = i / Columns;
        const float bx = x + (cw + ColumnGap) * static_cast<float>(column);
        const float by = y + r * static_cast<float>(row);
        Rect button = UiSkin::R(bx, by, cw, r - 4);
        const bool selected = IdOf(*tile.Weapon) == current;
        Gui::SetEnabled(wasEnabled && tile.Usable);
        bool pressed = _nav.Button(button, {}, selected ? *styles.Selected : *styles.Button);
        // The test uses the tile's rectangle and not its enabled state, so a weapon that cannot be
        // fired still shows its description.
        if (Gui::IsRepaint() && button.Contains(pointer)) {
            _hoverId.assign(IdOf(*tile.Weapon));
        }
        Gui::DrawTexture(UiSkin::V(bx + 3, by + (r - 4) / 2 - 11, 20, 22), *UiSkin::Tex(BadgeColour));
        GuiText::Label(UiSkin::V(bx + 3, by + (r - 4) / 2 - 11, 20, 22), SlotText(i + 1), *styles.SmallCenter);
        Icons::Draw(UiSkin::V(bx + 26, by + 4, r - 12, r - 12), IconOf(*tile.Weapon), tile.Weapon->Family, tile.Name,
                    tile.Usable);
        // With 58 unit rows and 309 unit columns the name runs from 78 to 253, between the icon,
        // which ends at 72, and the ammunition at 255.
        GuiText::Label(UiSkin::V(bx + r + 20, by, cw - r - 76, r - 4), tile.Name, *styles.Small);
        if (!tile.Rain.empty()) {
            GuiText::Label(UiSkin::V(bx + r + 20, by + r - 24, cw - r - 76, 20), tile.Rain, *styles.Tiny);
        }
        GuiText::Label(UiSkin::V(bx + cw - 54, by, 50, r - 4), tile.Ammo, *styles.Label);
        Gui::SetEnabled(wasEnabled);
        if (pressed) {
            // Picking closes the dialog or shows a toast; the tiles stay as they are this pass.
            Pick(*tile.Weapon);
            break;
        }
    }
    // The summary takes the free cell after the last tile.
    if (n % Columns != 0) {
        const int column = n % Columns;
        const int row = n / Columns;
        PickerSummary::Draw(x + (cw + ColumnGap) * static_cast<float>(column), y + r * static_cast<float>(row), cw,
                            r - 4, _tier, n, unlimited ? -1 : total);
    }
}

// Slots count from 1. The list grows on demand, so asking for 3 first also builds 1 and 2. A later
// call that grows it may invalidate the returned reference, so use it at once.
const std::string& WeaponPicker::SlotText(int slot) {
    while (static_cast<int>(_slotTexts.size()) < slot) {
        _slotTexts.push_back(Texts::Num(static_cast<int>(_slotTexts.size()) + 1));
    }
    return _slotTexts[static_cast<size_t>(slot - 1)];
}

void WeaponPicker::DrawDescription(float x, float y, float w) {
    const UiStyles& styles = UiSkin::Styles();
    // Declared outside the branches because the id may be a view into it and is read until the end
    // of the texts' refresh.
    std::optional<std::string> focused;
    std::string_view id;
    // The pointer wins over the keyboard focus, and the aimed weapon is the fallback.
    if (!_hoverId.empty()) {
        id = _hoverId;
    } else if ((focused = FocusedId())) {
        id = *focused;
    } else {
        id = _c.CurrentAim().WeaponId;
    }
    if (id != _descFor || _descLoc != Loc::Version()) {
        _descFor.assign(id);
        _descLoc = Loc::Version();
        _descName = CatalogTexts::WeaponName(id);
        _descText = CatalogTexts::WeaponDescription(id, &_c.Rules());
    }
    Gui::Box(UiSkin::R(x, y, w, DescHeight), {}, *styles.Panel);
    GuiText::Label(UiSkin::V(x + 8, y + 2, w - 16, 26), _descName, *styles.LabelBold);
    Rect body = UiSkin::V(x + 8, y + 28, w - 16, 62);
    std::shared_ptr<const GuiStyle> style;
    const std::string& wrapped = PickerSummary::Wrap(_descText, body.Width, style);
    GuiText::Label(body, wrapped, *style);
}

}  // namespace tarvik
