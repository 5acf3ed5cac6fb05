/*
 * Draws the display options panel and, in its place, a page of logged issues, and applies each
 * change in the same pass that draws the control. The rows are laid out downwards from a running
 * position, and which rows appear depends on the platform and on what the display settings allow.
 * Keys go to the topmost layer: issues page, language list, then the panel. Each pass also records
 * where a display notice may stand, and the panel leaves its own text out there while a notice
 * shows.
 */
#include "client/app/screens/display_options_screen.h"

#include <algorithm>

#include "client/app/chat/clipboard.h"
#include "client/app/diagnostics/client_diagnostics.h"
#include "client/app/display/display_notice.h"
#include "client/app/display/display_policy.h"
#include "client/app/display/display_settings.h"
#include "client/app/screens/controls_guide.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/language/language_ui.h"
#include "client/ui/loc/loc.h"
#include "client/world/fx/fx_quality.h"
#include "host/gui/gui.h"
#include "host/system/preferences.h"

namespace tarvik {

namespace {

constexpr Color Dim{0.02f, 0.04f, 0.08f, 0.6f};
constexpr float MaxPanelWidth = 600;
constexpr float MaxIssuesWidth = 690;
constexpr float IssuesHeight = 318;
// Levels wrap modulo this number and the result indexes SeeThroughKeys, so the table needs an
// entry for each.
constexpr int SeeThroughLevels = 4;
// The notice's slot on the info line: at least this high, and this far above the bottom buttons.
constexpr float MinNoticeHeight = 30;
constexpr float NoticeGap = 4;

std::string Text(std::string_view key) {
    return Loc::T(key);
}

/// A modal box centred on the screen, no taller than the screen less 8 units.
Rect CenterPanel(float w, float h) {
    const float height = std::min(h, UiSkin::Height() - 8);
    const Rect r{(UiSkin::Width() - w) / 2, (UiSkin::Height() - height) / 2, w, height};
    Gui::Box(UiSkin::R(r.X, r.Y, r.Width, r.Height), {}, *UiSkin::Styles().Modal);
    return r;
}

// Returns the steps taken in this pass, signed by direction, with zero for none. Callers with an
// on/off choice use only whether the number is odd.
int StepperOn(MenuNav& nav, const Rect& r, const std::string& label) {
    const UiStyles& st = UiSkin::Styles();
    // The arrows take a square at each end; the label is fitted to what lies between.
    const float arrows = 2 * std::min(1.1f * r.Height, r.Width / 4.0f);
    TextFit::StylePtr fitted;
    const std::string shown = TextFit::Fit(st.Center, label, r.Width - arrows, fitted);
    return nav.Stepper(r, shown, *fitted);
}

// Empty lines are dropped, so "a\n\nb\n" gives two entries. An empty history gives an empty list,
// which the issues page shows as its own message.
std::vector<std::string> SplitLines(const std::string& history) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < history.size()) {
        const size_t end = history.find('\n', start);
        const size_t stop = end == std::string::npos ? history.size() : end;
        if (stop > start) {
            lines.push_back(history.substr(start, stop - start));
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace

bool DisplayOptionsScreen::Haptics() {
    // Vibration counts as on until a choice has been stored.
    return Preferences::GetInt(HapticsPrefKey, 1) != 0;
}

void DisplayOptionsScreen::SetHaptics(bool on) {
    Preferences::SetInt(HapticsPrefKey, on ? 1 : 0);
    (void)Preferences::Flush();
}

// Starts on the main page with the first control focused. Dropping the window sizes makes the next
// step ask for the list again, so it is cached for one showing at most.
void DisplayOptionsScreen::Show() {
    _visible = true;
    _nav.SetFocus(0);
    _language.Close();
    _issues.reset();
    _sizes.reset();
}

// Cancel closes one layer at a time: on the issues page it returns to the panel, and only a
// further press hides the screen. An open language list receives all keys itself, Cancel included.
void DisplayOptionsScreen::HandleKeys() {
    if (_issues.has_value()) {
        if (KeyBindings::Down(KeyAction::Cancel)) {
            _issues.reset();
            return;
        }
        _logNav.HandleKeys();
        return;
    }
    if (_language.IsOpen()) {
        _language.HandleKeys();
        return;
    }
    if (KeyBindings::Down(KeyAction::Cancel)) {
        _visible = false;
        return;
    }
    _nav.HandleKeys();
}

// Takes a snapshot of the history, so issues logged while the page is open appear the next time it
// is opened. Having a value in _issues, even an empty list, is what switches drawing and keys to
// that page.
void DisplayOptionsScreen::OpenIssues() {
    _issues = SplitLines(ClientDiagnostics::History());
    _issue = 0;
    _logNav.SetFocus(0);
}

std::optional<Rect> DisplayOptionsScreen::NoticeSlot() const {
    // Drawing returns before it clears the slot when the screen is hidden, so an old slot can
    // remain and must be masked here.
    return _visible ? _noticeSlot : std::nullopt;
}

void DisplayOptionsScreen::Draw() {
    if (!_visible) {
        return;
    }
    const UiStyles& st = UiSkin::Styles();
    const float sw = UiSkin::Width();
    const float sh = UiSkin::Height();
    Gui::DrawTexture(UiSkin::V(0, 0, sw, sh), *UiSkin::Tex(Dim));
    _noticeSlot.reset();
    if (_issues.has_value()) {
        DrawIssues();
        return;
    }
    const bool canToggle = DisplaySettings::CanToggleFullScreen();
    const bool canPick = DisplaySettings::CanPickWindowSize();
    // Interface size, see-through, vibration and language are always there; the display mode and
    // the window size are optional. Six rows ask for a height of 6 * 60 + 56 + 120 = 536.
    const int rows = 4 + (canToggle ? 1 : 0) + (canPick ? 1 : 0);
    const float w = std::min(sw - 16, MaxPanelWidth);
    const float h = std::min(static_cast<float>(rows) * 60 + 56 + 120, sh - 12);
    const float x = (sw - w) / 2;
    const float y = (sh - h) / 2;
    Gui::Box(UiSkin::R(x, y, w, h), {}, *st.Modal);
    TextFit::Label(UiSkin::V(x + 16, y + 6, w - 32, 44), Text("ui.a.display.title"), st.LabelBold);

    const bool full = DisplaySettings::IsFullScreen();
    const bool wasEnabled = Gui::Enabled();
    // While the language list is open the controls beneath it are disabled, so that a click on the
    // list does not also work a row.
    const bool enabled = wasEnabled && !_language.IsOpen();
    _nav.Begin();
    Gui::SetEnabled(enabled);
    // At full height six rows get the whole 60 units. On a screen 360 high the panel is 348, the
    // pitch (348 - 150) / 6 = 33 and a control 25 high.
    const float pitch = std::clamp((h - 150) / static_cast<float>(rows), 30.0f, 60.0f);
    const float controlH = pitch - 8;
    const float cx = x + 20;
    const float cw = w - 40;
    float rowY = y + 56;
    // Captures rowY by reference and reads it on each call, so every row must advance rowY after
    // use or the next one covers it.
    auto row = [&] { return UiSkin::R(cx, rowY, cw, controlH); };

    const DisplayPlatform platform = DisplaySettings::Platform();
    if (platform == DisplayPlatform::Desktop) {
        const std::string mode = Text(full ? "ui.a.display.fullscreen" : "ui.a.display.windowed");
        // Two quick taps of an arrow flip it and back.
        if (StepperOn(_nav, row(), Loc::F("ui.a.display.mode", mode)) % 2 != 0) {
            DisplaySettings::SetFullScreen(!full);
        }
        rowY += pitch;
    } else if (platform == DisplayPlatform::Web) {
        WebButton(row(), full);
        rowY += pitch;
    }

    // The choice may be Auto, in which case the label also names the size in force. Stepping
    // starts from the choice, not from that applied size.
    const UiSize choice = DisplaySettings::UiSizeChoice();
    const std::string size = choice == UiSize::Auto
                                 ? Loc::F("ui.a.display.auto", DisplayPolicy::Name(DisplaySettings::AppliedUiSize()))
                                 : DisplayPolicy::Name(choice);
    if (const int d = StepperOn(_nav, row(), Loc::F("ui.a.display.ui_scale", size)); d != 0) {
        DisplaySettings::SetUiSize(DisplayPolicy::Step(choice, d));
    }
    rowY += pitch;

    // The level shown is the one the battle view uses. The display settings store the choice; they keep a copy of
    // their own and leave the effects quality as it is, so the new level is also put there.
    const int level = static_cast<int>(FxQuality::SeeThrough);
    // The second modulo keeps the index in range for a negative level as well: -1 becomes 3.
    const int shownLevel = ((level % SeeThroughLevels) + SeeThroughLevels) % SeeThroughLevels;
    const std::string seeThrough = Text(SeeThroughKeys[static_cast<size_t>(shownLevel)]);
    if (const int d = StepperOn(_nav, row(), Loc::F("ui.a.display.see_through", seeThrough)); d != 0) {
        // Wraps both ways: one step up from 3 gives 0, and one down from 0 gives 3.
        const int next = ((level + d) % SeeThroughLevels + SeeThroughLevels) % SeeThroughLevels;
        DisplaySettings::SetSeeThrough(next);
        FxQuality::SeeThrough = static_cast<SeeThroughLevel>(next);
    }
    rowY += pitch;

    const bool haptics = Haptics();
    if (StepperOn(_nav, row(), Loc::F("ui.a.display.vibration", Text(haptics ? "ui.a.fx.on" : "ui.a.fx.off"))) % 2 !=
        0) {
        SetHaptics(!haptics);
    }
    rowY += pitch;

    if (canPick) {
        // In full screen the row stays in place, disabled and with a label saying that the size is
        // locked, so the rows below do not move.
        Gui::SetEnabled(enabled && !full);
        const std::string label = full ? Text("ui.a.display.window_size_locked") : WindowSizeLabel();
        const int d = StepperOn(_nav, row(), label);
        if (d != 0 && !full) {
            StepWindowSize(d);
        }
        // The rows below are live again, whatever the window.
        Gui::SetEnabled(enabled);
        rowY += pitch;
    }

    (void)LanguageUi::MenuButton(_nav, row(), *st.Button, _language);
    rowY += pitch;

    // A notice of the display (full screen refused) stands on the info line, which it speaks for while it shows.
    // A panel squeezed by a large interface leaves the line less room above the buttons than the notice's own.
    const float noticeRoom = y + h - 60 - NoticeGap - rowY;
    // With six rows at full height the room is 536 - 60 - 4 - 416 = 56; at a panel height of 348
    // it is 30. std::clamp requires CardHeight to be no smaller than MinNoticeHeight.
    _noticeSlot = Rect{cx, rowY, cw, std::clamp(noticeRoom, MinNoticeHeight, DisplayNotice::CardHeight)};
    if (DisplayNotice::Current().empty()) {
        const Rect info = UiSkin::V(cx, rowY, cw, 52);
        TextWrap::Label(info, Info(platform == DisplayPlatform::Desktop, full), *st.SmallWrap);
    }

    const float bottom = y + h - 60;
    const float half = (w - 40 - 10) / 2;
    if (_nav.Button(UiSkin::R(cx + half + 10, bottom, half, 48), Text("ui.common.close"), *st.Button)) {
        _visible = false;
    }
    if (_nav.Button(UiSkin::R(cx, bottom, half, 48), Text("ui.diagnostics.title"), *st.Button)) {
        OpenIssues();
    }
    // The enabled state must be restored before the language list is drawn, because the rows were
    // disabled on its account. The list comes last so that it lies over the panel.
    Gui::SetEnabled(wasEnabled);
    _nav.End();
    _language.Draw();
}

// Shows one entry at a time with copy, close and paging controls. It dereferences _issues, so it
// may be called only while that holds a list.
void DisplayOptionsScreen::DrawIssues() {
    const UiStyles& st = UiSkin::Styles();
    const Rect panel = CenterPanel(std::min(UiSkin::Width() - 16, MaxIssuesWidth), IssuesHeight);
    const float cx = panel.X + 20;
    const float cw = panel.Width - 40;
    const float py = panel.Y;
    TextFit::Label(UiSkin::V(cx, py + 10, cw, 37), Text("ui.diagnostics.title"), st.CenterBold);
    // A notice of the display stands on the note under the title, clear of the title and of the entry below.
    _noticeSlot = Rect{cx, py + 51, cw, std::clamp(100 - 51 - NoticeGap, MinNoticeHeight, DisplayNotice::CardHeight)};
    if (DisplayNotice::Current().empty()) {
        TextWrap::Label(UiSkin::V(cx, py + 51, cw, 46), Text("ui.diagnostics.note"), *st.SmallWrap);
    }

    const std::vector<std::string>& entries = *_issues;
    const int count = static_cast<int>(entries.size());
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp must not get a
    // bound below its lower one.
    _issue = std::clamp(_issue, 0, std::max(0, count - 1));
    const std::string entry = count == 0 ? Text("ui.diagnostics.empty") : entries[static_cast<size_t>(_issue)];
    Gui::Box(UiSkin::V(cx, py + 100, cw, 94), {}, *st.Panel);
    TextWrap::Label(UiSkin::V(cx + 12, py + 112, cw - 24, 74), entry, *st.SmallWrap);

    const bool wasEnabled = Gui::Enabled();
    _logNav.Begin();
    const float bw = cw / 2 - 4;
    if (_logNav.Button(UiSkin::R(cx + cw / 2 + 4, py + 254, bw, 48), Text("ui.common.close"), *st.Button)) {
        // This destroys the list that entries refers to, so the method leaves at once, after
        // restoring the enabled state and ending the navigation as the normal path does.
        _issues.reset();
        Gui::SetEnabled(wasEnabled);
        _logNav.End();
        return;
    }
    // Without entries the text on show is only the placeholder, which is not offered for copying.
    Gui::SetEnabled(wasEnabled && count > 0);
    if (_logNav.Button(UiSkin::R(cx, py + 254, bw, 48), Text("ui.diagnostics.copy"), *st.Button)) {
        Clipboard::Copy(entry);
    }
    // Paging stops at both ends instead of wrapping. The text above was picked before the arrows
    // ran, so it follows a changed index on the next pass, while the counter below shows it
    // already.
    Gui::SetEnabled(wasEnabled && count > 0 && _issue > 0);
    if (_logNav.Button(UiSkin::R(cx, py + 202, 64, 44), "◀", *st.Button)) {
        --_issue;
    }
    Gui::SetEnabled(wasEnabled && _issue + 1 < count);
    if (_logNav.Button(UiSkin::R(cx + cw - 64, py + 202, 64, 44), "▶", *st.Button)) {
        ++_issue;
    }
    Gui::SetEnabled(wasEnabled);
    const int shown = count == 0 ? 0 : _issue + 1;
    GuiText::Label(UiSkin::V(cx + 64, py + 202, cw - 128, 44), std::to_string(shown) + " / " + std::to_string(count),
                   *st.SmallCenter);
    _logNav.End();
}

// A pointer asks on the press and the button's own activation follows on the release; keys
// activate the button without a press. _webPressed tells the two apart and _webWanted remembers
// which way the press asked.
void DisplayOptionsScreen::WebButton(const Rect& r, bool full) {
    const GuiEvent& e = Gui::Event();
    // This reads the raw event, which the GUI's enabled state does not filter, so the open
    // language list has to be checked here.
    if (e.Type == GuiEventType::MouseDown && r.Contains(e.Position) && !_language.IsOpen()) {
        _webPressed = true;
        _webWanted = !full;
        DisplaySettings::SetFullScreen(!full);
    }
    if (_nav.Button(r, Text(full ? "ui.a.display.web_exit" : "ui.a.display.web_enter"), *UiSkin::Styles().Button)) {
        // By the release, full may already reflect the press. Toggling again would undo a granted
        // request, so after a press only a failed entry is repeated, and leaving full screen never
        // is.
        if (_webPressed) {
            _webPressed = false;
            // A browser counts a mouse's press as a gesture but not a touch's, and refuses full screen outside one:
            // where the press's request came to nothing, the release, which is a gesture, asks again.
            if (_webWanted && !DisplaySettings::IsFullScreen()) {
                DisplaySettings::SetFullScreen(true);
            }
        } else {
            DisplaySettings::SetFullScreen(!full);
        }
    }
    // A press released off the button ends there, so that the keys' next press of it asks for itself.
    if (e.Type == GuiEventType::MouseUp) {
        _webPressed = false;
    }
}

// The first line gives the current size, on desktop also the mode, and a toggle hint unless touch
// is preferred. At most one note follows, with the editor's taking precedence over the locked one.
std::string DisplayOptionsScreen::Info(bool desktop, bool full) const {
    const glm::vec2 screen = Gui::ScreenSize();
    std::string info = Loc::F("ui.a.display.current", static_cast<int>(screen.x), static_cast<int>(screen.y));
    if (desktop) {
        info += " · ";
        info += Text(full ? "ui.a.display.fullscreen" : "ui.a.display.windowed");
        if (!ControlsGuide::PreferTouch()) {
            info += Text("ui.a.display.toggle_hint");
        }
    }
    if (DisplaySettings::Platform() == DisplayPlatform::Editor) {
        info += "\n";
        info += Text("ui.a.display.editor_note");
    } else if (DisplaySettings::Locked()) {
        info += "\n";
        info += Text("ui.a.display.locked_note");
    }
    return info;
}

const std::string& DisplayOptionsScreen::WindowSizeLabel() {
    const glm::vec2 screen = Gui::ScreenSize();
    const int width = static_cast<int>(screen.x);
    const int height = static_cast<int>(screen.y);
    // Packs both sides into one number, 1280 x 720 into 12800720, which is unambiguous while the
    // height stays below 10000. The language version is compared as well, because the label holds
    // translated text.
    const int key = width * 10000 + height;
    if (key != _sizeKey || _sizeVersion != Loc::Version()) {
        _sizeLabel = Loc::F("ui.a.display.window_size", width, height);
        _sizeKey = key;
        _sizeVersion = Loc::Version();
    }
    return _sizeLabel;
}

// Moves to the next larger or smaller window size and wraps at the ends. Only the sign of delta
// counts, and the search relies on the list being ordered by rising area.
void DisplayOptionsScreen::StepWindowSize(int delta) {
    if (!_sizes.has_value()) {
        _sizes = DisplaySettings::WindowSizes();
    }
    const std::vector<glm::ivec2>& sizes = *_sizes;
    if (sizes.empty()) {
        return;
    }
    const glm::vec2 screen = Gui::ScreenSize();
    const glm::ivec2 current{static_cast<int>(screen.x), static_cast<int>(screen.y)};
    // The area is computed in 64 bits so that the product cannot overflow an int.
    const int64_t area = static_cast<int64_t>(current.x) * current.y;
    const int count = static_cast<int>(sizes.size());
    // Starts past the end, which is where a window larger than every listed size stays. From there
    // a step up wraps to the first size and a step down takes the last.
    int index = count;
    for (int i = 0; i < count; ++i) {
        const glm::ivec2 s = sizes[static_cast<size_t>(i)];
        if (static_cast<int64_t>(s.x) * s.y >= area) {
            index = i;
            break;
        }
    }
    // A window between two sizes already has the larger one at index, so only an exact match moves
    // on. With 1280 x 720, 1600 x 900 and 1920 x 1080, a window of 1300 x 730 steps up to 1600 x
    // 900 and down to 1280 x 720.
    const bool exact = index < count && sizes[static_cast<size_t>(index)] == current;
    if (delta > 0) {
        index += exact ? 1 : 0;
    } else {
        index -= 1;
    }
    index = (index % count + count) % count;
    const glm::ivec2 pick = sizes[static_cast<size_t>(index)];
    DisplaySettings::SetWindowSize(pick.x, pick.y, true);
}

}  // namespace tarvik
