/*
 * Draws a modal list of bindings in two columns and turns clicks and keys into changes of tab,
 * page and visibility. Each `Draw` of the open guide first counts the pages for the height at
 * hand, because the header's layout depends on that count, then draws the header, rows and footer.
 * The filter `Show(binding)` serves both the page count and the row list, so the two agree. Row
 * texts are cached by language version and tab, while the player's choice to hide the guide is
 * read from the preferences whenever it is needed.
 */
#include "client/app/screens/controls_guide.h"

#include <algorithm>
#include <cmath>

#include "client/app/chat/chat_panel.h"
#include "client/app/display/display_notice.h"
#include "client/app/display/display_settings.h"
#include "client/app/screens/controls_guide_layout.h"
#include "client/ui/input/game_input.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"

namespace tarvik {

namespace {

constexpr Color Dim{0.02f, 0.04f, 0.08f, 0.6f};
constexpr float MaxPanelWidth = 820;
constexpr float MaxPanelHeight = 560;
constexpr float HeaderHeight = 56;
constexpr float FooterHeight = 52;
// Room between the header and the display's notice below it.
constexpr float NoticeGap = 4;
constexpr float MaxRowHeight = 26;
constexpr float ColumnGap = 12;
constexpr float LabelShare = 0.55f;
// Room kept between an action and its keys where the action takes more than its share.
constexpr float CellGap = 6;
constexpr float ShortPageButton = 130;

/// Rows in one column of a row area `height` units high.
int PerColumn(float height) {
    return std::max(1, static_cast<int>(std::floor(height / ControlsGuide::MinRowHeight)));
}

/// Draws a label shrunk (or cut) to fit its rect.
bool FittedButton(MenuNav& nav, const Rect& r, const std::string& text, const TextFit::StylePtr& style) {
    TextFit::StylePtr fitted;
    const std::string shown = TextFit::Fit(style, text, r.Width, fitted);
    return nav.Button(r, shown, *fitted);
}

/// As `FittedButton`, but a label that would be cut gives way to its short form.
bool FittedButton(MenuNav& nav, const Rect& r, const std::string& text, const std::string& shortText,
                  const TextFit::StylePtr& style) {
    TextFit::StylePtr fitted;
    const std::string shown = TextFit::Fit(style, text, r.Width, fitted);
    // An unchanged text means it fits whole, at most in a smaller style. Only a changed one falls
    // back to the short form, which may itself still be cut.
    if (shown == text) {
        return nav.Button(r, shown, *fitted);
    }
    return FittedButton(nav, r, shortText, style);
}

}  // namespace

ControlsGuide::ControlsGuide() {
    _nav.LeftRightMoves = true;
}

bool ControlsGuide::PreferTouch() {
    // Decided before the mouse is looked at, so a mouse connected to a phone does not switch the
    // wording to keyboard.
    if (DisplaySettings::Platform() == DisplayPlatform::Mobile || Platform::Kind() == PlatformKind::Android) {
        return true;
    }
    return Platform::HasTouch() && !Platform::HasMouse();
}

bool ControlsGuide::HiddenByPlayer() {
    // With nothing stored the default 0 applies, so a new player gets the guide.
    return Preferences::GetInt(HidePrefKey, 0) == 1;
}

void ControlsGuide::SetHiddenByPlayer(bool hidden) {
    Preferences::SetInt(HidePrefKey, hidden ? 1 : 0);
    (void)Preferences::Flush();
}

void ControlsGuide::Show() {
    _visible = true;
    // Only the page is reset here; `_pages` keeps its last value until the next `Draw` counts
    // again.
    _page = 0;
    _touchTab = PreferTouch();
    _nav.SetFocus(0);
}

void ControlsGuide::ShowIfFirstTime() {
    if (!HiddenByPlayer()) {
        Show();
    }
}

void ControlsGuide::ShowTab(bool touch) {
    _touchTab = touch;
    // The tabs can list different numbers of rows, so a page number from one may not exist in the
    // other.
    _page = 0;
}

void ControlsGuide::NextPage() {
    _page = _pages < 2 ? 0 : (_page + 1) % _pages;
}

void ControlsGuide::PreviousPage() {
    // Adding `_pages` before the modulo keeps the result from going negative: from page 0 of 3 it
    // gives (0 + 2) % 3 = 2.
    _page = _pages < 2 ? 0 : (_page + _pages - 1) % _pages;
}

bool ControlsGuide::Show(const KeyBinding& binding) const {
    // The full-screen row is dropped where the switch is impossible, except in the editor, which
    // lists it regardless.
    if (binding.Action == KeyAction::ToggleFullScreen && !DisplaySettings::CanToggleFullScreen() &&
        DisplaySettings::Platform() != DisplayPlatform::Editor) {
        return false;
    }
    // Where no chat message can be typed (a web page sends the quick messages only), the keys that open the typing
    // are left out; the team button, which also sends the quick messages to the team, stays.
    if (!ChatPanel::TextInputSupported() &&
        (binding.Action == KeyAction::ChatAll || (binding.Action == KeyAction::ChatTeam && !_touchTab))) {
        return false;
    }
    return !_touchTab || binding.TouchKey().has_value();
}

int ControlsGuide::ListedRows() const {
    const std::vector<KeyBinding>& all = KeyBindings::All();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [this](const KeyBinding& b) { return Show(b); }));
}

void ControlsGuide::Paginate(float height) {
    const int n = ListedRows();
    const int perPage = 2 * PerColumn(height);
    // Division rounded up: with 42 rows to a page, 42 rows give 83 / 42 = 1 page and 43 rows give
    // 84 / 42 = 2. An empty list still counts as one page.
    _pages = std::max(1, (n + perPage - 1) / perPage);
    if (_page >= _pages) {
        _page = 0;
    }
}

void ControlsGuide::HandleKeys() {
    // Closing comes first and ends the method, so a page key or focus move in the same frame has
    // no effect on a closed guide.
    if (KeyBindings::Down(KeyAction::Cancel) || KeyBindings::Down(KeyAction::Guide)) {
        _visible = false;
        return;
    }
    // A page for each press, however many quick taps came between two frames.
    const int down = GameInput::Presses(Key::PageDown);
    const int up = GameInput::Presses(Key::PageUp);
    for (int press = 0; press < down; ++press) {
        NextPage();
    }
    for (int press = 0; press < up; ++press) {
        PreviousPage();
    }
    // Page keys use up the frame, so the focus does not move as well. This holds even when equal
    // presses down and up cancel out.
    if (down > 0 || up > 0) {
        return;
    }
    _nav.HandleKeys();
}

const std::vector<ControlsGuide::Row>& ControlsGuide::Rows() {
    const int tab = _touchTab ? 1 : 0;
    // The tab is 0 or 1, so the starting -1 in `_rowsTab` forces the first build. The reference
    // returned points at the cache itself, whose rows are replaced at the next rebuild.
    if (_rowsVersion == Loc::Version() && _rowsTab == tab) {
        return _rows;
    }
    _rows.clear();
    for (const KeyBinding& b : KeyBindings::All()) {
        if (!Show(b)) {
            continue;
        }
        Row row;
        // These two actions have their own wording on the touch tab; the others use the binding's
        // label on both tabs.
        if (_touchTab && b.Action == KeyAction::WeaponNext) {
            row.Label = Loc::T("ui.a.key.next_weapon_touch");
        } else if (_touchTab && b.Action == KeyAction::Mute) {
            row.Label = Loc::T("ui.a.key.sound_touch");
        } else {
            row.Label = b.Label();
        }
        row.Value = _touchTab ? b.TouchText() : b.KeysText();
        _rows.push_back(std::move(row));
    }
    _rowsVersion = Loc::Version();
    _rowsTab = tab;
    return _rows;
}

void ControlsGuide::Draw() {
    if (!_visible) {
        return;
    }
    const UiStyles& st = UiSkin::Styles();
    const float sw = UiSkin::Width();
    const float sh = UiSkin::Height();
    Gui::DrawTexture(UiSkin::V(0, 0, sw, sh), *UiSkin::Tex(Dim));
    const float w = std::min(sw - 16, MaxPanelWidth);
    const float h = std::min(sh - 12, MaxPanelHeight);
    const float x = (sw - w) / 2;
    const float y = (sh - h) / 2;
    Gui::Box(UiSkin::R(x, y, w, h), {}, *st.Modal);
    const float rowArea = h - HeaderHeight - FooterHeight;
    Paginate(rowArea);

    const GuideHeader header = ControlsGuideLayout::Header(w, _pages > 1);
    // The layout gives rectangles relative to the panel's corner; this moves them to the panel's
    // place on the screen.
    auto place = [x, y](const Rect& r) { return Rect{r.X + x, r.Y + y, r.Width, r.Height}; };
    const Rect title = place(header.Title);
    const std::string titleText = Loc::T("ui.a.guide.title");
    const Rect titleRect = UiSkin::V(title.X, title.Y, title.Width, title.Height);
    GuiText::Label(titleRect, titleText, *TextFit::Style(st.LabelBold, titleText, titleRect.Width));

    _nav.Begin();
    const bool touchFirst = PreferTouch();
    const std::string keyboard = Loc::T("ui.a.guide.keyboard");
    const std::string keyboardShort = Loc::T("ui.a.guide.keyboard_short");
    const std::string touch = Loc::T("ui.a.guide.touch");
    const std::string& firstLabel = touchFirst ? touch : keyboard;
    const std::string& firstShort = touchFirst ? touch : keyboardShort;
    const std::string& secondLabel = touchFirst ? keyboard : touch;
    const std::string& secondShort = touchFirst ? keyboardShort : touch;
    // Fixed before the tab buttons run. If it were worked out again after a click on the first
    // tab, the second button would lose its highlight in a pass where the first was already drawn
    // without one.
    const bool preferredShown = _touchTab == touchFirst;
    const Rect first = place(header.FirstTab);
    if (FittedButton(_nav, UiSkin::R(first.X, first.Y, first.Width, first.Height), firstLabel, firstShort,
                     preferredShown ? st.Selected : st.Button)) {
        ShowTab(touchFirst);
    }
    const Rect second = place(header.SecondTab);
    if (FittedButton(_nav, UiSkin::R(second.X, second.Y, second.Width, second.Height), secondLabel, secondShort,
                     preferredShown ? st.Button : st.Selected)) {
        ShowTab(!touchFirst);
    }
    // A tab click above leaves `_pages` alone, so this test agrees with the one the header was
    // laid out by.
    if (_pages > 1) {
        const Rect page = place(header.Page);
        // Pages count from 0 inside and from 1 on screen: page 0 of 2 reads "1/2 >".
        const std::string shortLabel = std::to_string(_page + 1) + "/" + std::to_string(_pages) + " >";
        const std::string label =
            page.Width < ShortPageButton ? shortLabel : Loc::F("ui.a.guide.next_page", _page + 1, _pages);
        if (FittedButton(_nav, UiSkin::R(page.X, page.Y, page.Width, page.Height), label, shortLabel, st.Button)) {
            NextPage();
        }
    }
    const Rect close = place(header.Close);
    if (FittedButton(_nav, UiSkin::R(close.X, close.Y, close.Width, close.Height), Loc::T("ui.common.close"),
                     st.Button)) {
        _visible = false;
    }

    // Comes after the tab buttons, so a click shows the new tab's rows in the same pass, still
    // with the page count made for the previous tab.
    DrawRows(x + 14, y + HeaderHeight, w - 28, rowArea);
    // Shares the top of the row area, and is cut to that area's height where the window is too low
    // for a full card.
    _noticeSlot = Rect{x + 14, y + HeaderHeight + NoticeGap, w - 28, std::min(DisplayNotice::CardHeight, rowArea)};

    const float bottom = y + h - 48;
    const bool hidden = HiddenByPlayer();
    if (FittedButton(_nav, UiSkin::R(x + 14, bottom, 240, 40),
                     Loc::T(hidden ? "ui.a.guide.dont_show_on" : "ui.a.guide.dont_show_off"), st.Button)) {
        SetHiddenByPlayer(!hidden);
    }
    const Rect hint = UiSkin::V(x + 270, bottom, w - 290, 40);
    TextFit::Label(hint, Loc::T(touchFirst ? "ui.a.guide.reopen_touch" : "ui.a.guide.reopen_hint"), st.Tiny);
    _nav.End();
}

float ControlsGuide::LabelWidth(const std::string& label, const std::string& value,
                                const std::shared_ptr<const GuiStyle>& valueStyle, float columnW) {
    const float share = LabelShare * columnW;
    const float scale = UiSkin::Scale();
    // `CalcSize` measures at the drawn scale; dividing by it gives virtual units, the same as
    // `columnW`.
    const float labelNeeds = UiSkin::Styles().Small->CalcSize(label).x / scale + CellGap;
    if (labelNeeds <= share) {
        return share;
    }
    // A long action takes room from a short key beside it rather than lose its end.
    const float valueNeeds = valueStyle->CalcSize(value).x / scale + CellGap;
    // In a column of 390 the share is 214.5. An action needing 260 gets all of it beside a key
    // needing 100, but 240 beside one needing 150, and falls back to 214.5 beside one needing 200.
    // The early return above guarantees that the lower limit is below the upper one, as
    // `std::clamp` requires.
    return std::clamp(columnW - valueNeeds, share, labelNeeds);
}

bool ControlsGuide::DrawCell(const Rect& r, const std::string& text, const std::shared_ptr<const GuiStyle>& style) {
    TextFit::StylePtr fitted;
    const std::string shown = TextFit::Fit(style, text, r.Width, fitted);
    GuiText::Label(r, shown, *fitted);
    return shown == text;
}

void ControlsGuide::DrawRows(float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    const std::vector<Row>& rows = Rows();
    _shortened = 0;
    const int n = static_cast<int>(rows.size());
    // A single page takes every row, even when a tab clicked in this pass has more than the count
    // was made for; the rows then get lower instead of being left out.
    const int perPage = _pages >= 2 ? 2 * PerColumn(h) : n;
    const int first = perPage * _page;
    const int count = std::max(0, std::min(perPage, n - first));
    // Rounded up, so the left column takes the odd row: 7 rows split into 4 and 3. With no rows
    // this is 0, but the loop that divides by it does not run then.
    const int perColumn = (count + 1) / 2;
    // Rows share the height up to a limit: 21 in 452 units get about 21.5 each, while 10 would get
    // 45.2 and are held to 26.
    const float rowH = std::min(MaxRowHeight, perColumn >= 2 ? h / static_cast<float>(perColumn) : h);
    const float columnW = (w - ColumnGap) / 2;
    for (int j = 0; j < count; ++j) {
        const Row& row = rows[static_cast<size_t>(first) + static_cast<size_t>(j)];
        const int column = j / perColumn;
        const int line = j % perColumn;
        const float left = x + (columnW + ColumnGap) * static_cast<float>(column);
        const float top = y + rowH * static_cast<float>(line);
        const std::shared_ptr<const GuiStyle>& valueStyle = _touchTab ? st.Small : st.SmallBold;
        const float labelW = LabelWidth(row.Label, row.Value, valueStyle, columnW);
        _shortened += DrawCell(UiSkin::V(left, top, labelW, rowH), row.Label, st.Small) ? 0 : 1;
        // The key's cell takes what the action's cell leaves, so the two fill the column exactly.
        _shortened += DrawCell(UiSkin::V(left + labelW, top, columnW - labelW, rowH), row.Value, valueStyle) ? 0 : 1;
    }
}

}  // namespace tarvik
