/*
 * Lays out the held items of the current seat's tank as a grid, turns presses into item actions
 * and draws a details box under the grid. `RowCount`, `ItemAt` and `Draw` walk the catalogue in
 * the same order with the same held test, so that a slot number and the tile showing it name the
 * same item. A repaint clears the hovered id, the tiles set it again, and `DrawDetails` then reads
 * it or falls back to the pending item. Texts are cached against the language version, and the
 * measured heights also against the skin's generation.
 */
#include "client/app/hud/item_bar.h"

#include <algorithm>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/control_panel.h"
#include "client/app/hud/move_mode.h"
#include "client/app/screens/icons.h"
#include "client/services/texts/catalog_texts.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/battle/state/battle_state.h"
#include "core/rules/item_catalog.h"
#include "core/rules/ruleset.h"
#include "host/gui/gui.h"

namespace tarvik {
namespace {

constexpr std::string_view ItemFamily = "item";
// The details box, virtual units: the text's left inset and what the two sides take of its width, the name's line,
// the room under the description, the least height, and the gap kept to the mode's panel.
constexpr float DetailsInset = 6.0f;
constexpr float DetailsSides = 10.0f;
constexpr float DetailsNameHeight = 22.0f;
constexpr float DetailsFoot = 2.0f;
constexpr float DetailsMinHeight = 64.0f;
constexpr float DetailsGap = 8.0f;

const TankState* CurrentTank(const BattleController& c) {
    const std::shared_ptr<BattleState>& state = c.State();
    return state != nullptr ? state->Tank(state->CurrentSeat) : nullptr;
}

// A null entry or one without an id counts as not held; the callers rely on this when they
// dereference `ItemId` after the test.
bool Held(const TankState& tank, const ItemDef* item) {
    return item != nullptr && item->ItemId && tank.ItemCount(item->ItemId) > 0;
}

}  // namespace

ItemBar::ItemBar(BattleController& controller) : _c(controller) {}

std::shared_ptr<GpuTexture> ItemBar::BadgeTex() {
    return UiSkin::Tex({0.0f, 0.0f, 0.0f, 0.72f});
}

int ItemBar::RowCount(const BattleController& controller) {
    const TankState* tank = CurrentTank(controller);
    if (tank == nullptr) {
        return 0;
    }
    int held = 0;
    for (const auto& item : controller.Rules().Items->All()) {
        if (Held(*tank, item.get())) {
            ++held;
        }
    }
    // Rounds up: 5 held items give (5 + 3) / 4 = 2 rows, and none give 3 / 4 = 0.
    return (held + PerRow - 1) / PerRow;
}

int ItemBar::Rows() const {
    return RowCount(_c);
}

std::optional<std::string> ItemBar::ItemAt(int slot) const {
    const TankState* tank = CurrentTank(_c);
    if (tank == nullptr || slot < 1) {
        return std::nullopt;
    }
    int held = 0;
    for (const auto& item : _c.Rules().Items->All()) {
        // The increment runs only for held entries, because && stops before it: with the
        // catalogue's first and third entries held, slot 2 yields the third.
        if (Held(*tank, item.get()) && ++held == slot) {
            return *item->ItemId;
        }
    }
    return std::nullopt;
}

const std::string& ItemBar::PassiveText() {
    static int loc = -1;
    static std::string text;
    if (loc != Loc::Version()) {
        loc = Loc::Version();
        text = "<color=#7dff9a>" + Loc::T("item.use.passive") + "</color>";
    }
    return text;
}

// The index is the place in the catalogue, not in the grid, so gaining or losing an item moves no
// cached name. The stored id catches a catalogue whose entry i has changed, and an empty name is
// looked up again on each call. The returned reference points into `_names`: a later call that
// grows the vector ends its validity.
const std::string& ItemBar::NameAt(size_t i, std::string_view id) {
    if (_namesLoc != Loc::Version()) {
        _namesLoc = Loc::Version();
        _names.clear();
        _namesFor.clear();
    }
    if (_names.size() <= i) {
        _names.resize(i + 1);
        _namesFor.resize(i + 1);
    }
    if (_namesFor[i] != id || _names[i].empty()) {
        _namesFor[i] = std::string(id);
        _names[i] = CatalogTexts::ItemName(id);
    }
    return _names[i];
}

void ItemBar::Draw(float x, float y, bool armed) {
    const TankState* tank = CurrentTank(_c);
    if (tank == nullptr) {
        return;
    }
    // Other GUI passes keep the hover and the box of the last repaint, so they lay out the same
    // details that were painted.
    if (Gui::IsRepaint()) {
        _hoverId.clear();
        _detailsBox = Rect{};
    }
    const UiStyles& styles = UiSkin::Styles();
    const glm::vec2 pointer = Gui::PointerPosition();
    const bool jumpJet = _c.Mode == InputMode::Move && _c.Move() != nullptr && _c.Move()->JumpJet;
    const bool enabled = _c.CanAct();
    const auto& all = _c.Rules().Items->All();
    int i = 0;
    for (size_t k = 0; k < all.size(); ++k) {
        const ItemDef* item = all[k].get();
        if (!Held(*tank, item)) {
            continue;
        }
        const std::string& id = *item->ItemId;
        // The sixth held item has i = 5, so column 1 and row 1: its tile starts 56 right of the
        // grid's corner and 56 below it.
        const int column = i % PerRow;
        const int row = i / PerRow;
        const float ax = x + RowStep * static_cast<float>(column);
        const float ay = y + RowStep * static_cast<float>(row);
        const bool pending = _c.PendingItem.has_value() && *_c.PendingItem == id;
        // A move-flag item can be in use without being pending, so its tile is also lit while the
        // move has its jump-jet flag set.
        const bool selected = pending || (item->UseKind == ItemUseKind::MoveFlag && jumpJet);
        const Rect tile = UiSkin::R(ax, ay, Tile, Tile);
        if (Gui::IsRepaint() && tile.Contains(pointer)) {
            _hoverId = id;
        }
        if (Gui::Button(tile, {}, selected ? *styles.Selected : *styles.Button)) {
            // Only a pending item in the confirm-only state is confirmed by a press; outside that
            // state a press on the pending tile goes to `UseItem` again.
            if (_c.ConfirmOnly() && pending) {
                _c.ConfirmTarget();
            } else {
                _c.UseItem(id);
            }
        }
        // A press may have used the last one: the tank is read again for the count.
        const TankState* now = CurrentTank(_c);
        const int count = now != nullptr ? now->ItemCount(id) : 0;
        Icons::Draw(UiSkin::V(ax + 11.5f, ay + 3.0f, 31.0f, 31.0f), item->IconKey, ItemFamily, NameAt(k, id), enabled);
        Gui::DrawTexture(UiSkin::V(ax + 2.0f, ay + 36.0f, 50.0f, Strip), *BadgeTex());
        GuiText::Label(UiSkin::V(ax + 35.0f, ay + 36.0f, 17.0f, 17.0f), Texts::Num(count), *styles.TinyCenter);
        if (armed) {
            const Rect badge = UiSkin::V(ax + 2.0f, ay + 2.0f, 15.0f, 16.0f);
            Gui::DrawTexture(badge, *BadgeTex());
            GuiText::Label(badge, Texts::Num(i + 1), *styles.TinyCenter);
        }
        if (item->UseKind == ItemUseKind::Passive) {
            GuiText::Label(UiSkin::V(ax + 4.0f, ay + 36.0f, 32.0f, 17.0f), PassiveText(), *styles.Tiny);
            Gui::DrawTexture(UiSkin::V(ax + 2.0f, ay + 2.0f, 50.0f, 3.0f), *UiSkin::Tex(PassiveColor));
        }
        ++i;
        if (CurrentTank(_c) != tank) {
            // The press replaced the state: what is left of the grid is drawn next pass.
            break;
        }
    }
    DrawDetails(x, y);
}

void ItemBar::DrawDetails(float x, float y) {
    const std::string* id = nullptr;
    if (!_hoverId.empty()) {
        // The hovered item wins over the pending one. In the confirm-only state a pending item is
        // described only while the pointer is on it.
        id = &_hoverId;
    } else if (!_c.ConfirmOnly() && _c.PendingItem.has_value()) {
        id = &*_c.PendingItem;
    }
    if (id == nullptr) {
        return;
    }
    // This refresh has to come before the height is asked for, since `DetailsHeight` measures
    // `_detailText` and compares its own keys with the two set here.
    if (_detailFor != *id || _detailLoc != Loc::Version()) {
        _detailFor = *id;
        _detailLoc = Loc::Version();
        _detailName = CatalogTexts::ItemName(*id);
        _detailText = CatalogTexts::ItemDescription(*id);
    }
    const UiStyles& styles = UiSkin::Styles();
    // Two rows put the box 2 * 56 + 2 = 114 below the grid's top.
    const float ty = y + RowStep * static_cast<float>(Rows()) + 2.0f;
    // The mode's panel along the bottom is drawn after the bar: a box reaching down beside it keeps left of it.
    // However narrow, the box is as tall as its wrapped description.
    float width = DetailsWidth;
    float height = DetailsHeight(width);
    const Rect panel = ControlPanel::ModePanel(_c.Mode, UiSkin::Width(), UiSkin::Height());
    if (Rect{x, ty, width, height}.Overlaps(panel)) {
        // With the panel at X = 250 and the bar at x = 10 the width becomes 250 - 8 - 10 = 232.
        // The narrower text wraps into more lines, so the height is taken anew.
        width = std::max(panel.X - DetailsGap - x, MinDetailsWidth);
        height = DetailsHeight(width);
    }
    _detailsBox = UiSkin::V(x, ty, width, height);
    Gui::Box(_detailsBox, {}, *styles.Modal);
    GuiText::Label(UiSkin::V(x + DetailsInset, ty, width - DetailsSides, DetailsNameHeight), _detailName,
                   *styles.LabelBold);
    TextWrap::Label(UiSkin::V(x + DetailsInset, ty + DetailsNameHeight, width - DetailsSides,
                              height - DetailsNameHeight - DetailsFoot),
                    _detailText, *styles.SmallWrap);
}

float ItemBar::DetailsHeight(float width) {
    // The item, the language and the skin each change how the text wraps, so a change of one drops
    // both measures. A dropped measure has width -1, which no real width equals.
    if (_measuredFor != _detailFor || _measuredLoc != _detailLoc || _measuredSkin != UiSkin::Generation()) {
        _measuredFor = _detailFor;
        _measuredLoc = _detailLoc;
        _measuredSkin = UiSkin::Generation();
        _measured = {};
    }
    // The full width and the narrowed one alternate within a frame: each keeps its own measure.
    Measure& slot = _measured[width == DetailsWidth ? 0 : 1];
    // The second slot serves whatever narrowed width came last, so its stored width is compared
    // too: a panel that moves causes a new measure.
    if (slot.Width != width) {
        const GuiStyle& style = *UiSkin::Styles().SmallWrap;
        const Rect text = UiSkin::V(0, 0, width - DetailsSides, 0);
        // The text is measured in GUI pixels and divided back to virtual units; the lower limit
        // keeps a zero scale out of the division.
        const float scale = std::max(UiSkin::Scale(), 0.01f);
        const float lines = style.CalcSize(TextWrap::Wrap(_detailText, &style, text.Width)).y / scale;
        slot = {width, std::max(DetailsMinHeight, DetailsNameHeight + lines + DetailsFoot)};
    }
    return slot.Height;
}

}  // namespace tarvik
