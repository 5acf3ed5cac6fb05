/*
 * Gives immediate-mode menus a keyboard focus. Controls have no identity beyond their drawing
 * order: Begin resets the index, and each control takes the next one through Next. On the repaint
 * pass End stores the count and the enabled flags, which Move uses for later key presses.
 * HandleKeys, Step and Activate leave requests that the focused control takes during a repaint;
 * End drops what nobody took.
 */
#include "client/ui/kit/menu_nav.h"

#include <algorithm>
#include <string>

#include "client/ui/input/game_input.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr size_t InitialControls = 32;
constexpr Color FrameColour{1.0f, 0.85f, 0.25f, 1.0f};

}  // namespace

MenuNav::MenuNav() : _enabled(InitialControls, false), _nextEnabled(InitialControls, false) {}

void MenuNav::HandleKeys() {
    // Every press counts: at a few frames a second two quick taps of an arrow fall between the same two frames.
    for (int press = KeyBindings::MenuUpPresses(); press > 0; --press) {
        Move(-1);
    }
    for (int press = KeyBindings::MenuDownPresses(); press > 0; --press) {
        Move(+1);
    }
    const int left = KeyBindings::MenuLeftPresses();
    const int right = KeyBindings::MenuRightPresses();
    if (LeftRightMoves) {
        for (int press = left; press > 0; --press) {
            Move(-1);
        }
        for (int press = right; press > 0; --press) {
            Move(+1);
        }
    } else if (left > 0 || right > 0) {
        // Opposite presses cancel out: one left and three right add +2, which the focused Stepper
        // returns as a single value.
        _step += right - left;
        MarkKeyboard();
    }
    if (KeyBindings::Down(KeyAction::Confirm) || GameInput::Down(Key::Space)) {
        _activate = true;
        MarkKeyboard();
    }
}

// Wraps at both ends and passes over disabled controls: with five controls, -1 from index 0 gives
// 4. If all are disabled, the loop comes full circle and the focus stays where it was.
void MenuNav::Move(int delta) {
    MarkKeyboard();
    if (_count <= 0) {
        return;
    }
    int f = _focus;
    for (int i = 0; i < _count; ++i) {
        f = ((f + delta) % _count + _count) % _count;
        if (Enabled(f)) {
            break;
        }
    }
    _focus = f;
}

void MenuNav::Step(int delta) {
    _step = delta;
    MarkKeyboard();
}

void MenuNav::Activate() {
    _activate = true;
    MarkKeyboard();
}

// An index with no recorded flag counts as enabled.
bool MenuNav::Enabled(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _enabled.size()) {
        return true;
    }
    return _enabled[static_cast<size_t>(index)];
}

void MenuNav::Begin() {
    _index = 0;
}

void MenuNav::End() {
    // Other GUI passes must not clear the pending requests, since those are consumed only on a
    // repaint.
    if (!Gui::IsRepaint()) {
        return;
    }
    _count = _index;
    // The flags just collected become current and the old list is reused for the next repaint. Its
    // stale entries past the count do no harm, as Move stays below the count.
    std::swap(_enabled, _nextEnabled);
    if (_count > 0 && _focus >= _count) {
        _focus = _count - 1;
    } else if (_focus < 0) {
        _focus = 0;
    }
    _activate = false;
    _step = 0;
}

bool MenuNav::Next(const Rect& r) {
    const int n = _index;
    const bool focused = n == _focus;
    const bool repaint = Gui::IsRepaint();
    if (repaint) {
        // The index rises by one per control, so a single doubling always makes room.
        if (static_cast<size_t>(n) >= _nextEnabled.size()) {
            _nextEnabled.resize(std::max<size_t>(1, _nextEnabled.size()) * 2, false);
        }
        _nextEnabled[static_cast<size_t>(n)] = Gui::Enabled();
    }
    ++_index;
    if (focused && _keyboardUsed && repaint) {
        DrawFrame(r);
    }
    return focused;
}

bool MenuNav::Button(const Rect& r, std::string_view label, const GuiStyle& style) {
    const bool focused = Next(r);
    if (Gui::Button(r, label, style)) {
        // Next has already moved the index on, so this control's own number is one less. A mouse
        // click thus moves the focus here too.
        _focus = _index - 1;
        return true;
    }
    return focused && Gui::Enabled() && ConsumeActivate();
}

bool MenuNav::FittedButton(const Rect& r, std::string_view label, const std::shared_ptr<const GuiStyle>& style) {
    // The button style's text stays this far inside its left and right edges together.
    constexpr float SidePadding = 12.0f;
    TextFit::StylePtr fitted;
    const std::string shown = TextFit::Fit(style, label, r.Width - SidePadding, fitted);
    return Button(r, shown, *fitted);
}

int MenuNav::Stepper(const Rect& r, std::string_view label, const GuiStyle& style) {
    const bool focused = Next(r);
    const UiStyles& styles = UiSkin::Styles();
    Gui::Box(r, {}, *styles.Panel);
    // The arrows take at most a quarter of the width each: a row 200 wide and 40 high gets arrows
    // of 44 and leaves 112 for the label.
    const float b = std::min(1.1f * r.Height, r.Width / 4.0f);
    const bool left = Gui::Button(Rect{r.X, r.Y, b, r.Height}, "◀", *styles.Button);
    const bool right = Gui::Button(Rect{r.X + r.Width - b, r.Y, b, r.Height}, "▶", *styles.Button);
    Gui::Label(Rect{r.X + b, r.Y, r.Width - 2 * b, r.Height}, label, style);
    const int click = right ? +1 : (left ? -1 : 0);
    if (click != 0) {
        _focus = _index - 1;
    }
    // A click is reported in whichever pass it happens; keyboard steps wait for the repaint.
    if (!focused || !Gui::Enabled() || !Gui::IsRepaint()) {
        return click;
    }
    int value = _step;
    if (value == 0) {
        // A pending step wins; without one, confirming counts as +1.
        value = ConsumeActivate() ? +1 : click;
    }
    _step = 0;
    return value;
}

// ConsumeActivate comes last, so an unfocused or disabled slot leaves the request untouched.
bool MenuNav::Slot(const Rect& r) {
    return Next(r) && Gui::Enabled() && ConsumeActivate();
}

// Clearing the request lets one press activate only one control.
bool MenuNav::ConsumeActivate() {
    if (_activate && Gui::IsRepaint()) {
        _activate = false;
        return true;
    }
    return false;
}

// The bars lie outside the rectangle, and the top and bottom ones are longer by the thickness at
// each end to fill the corners.
void MenuNav::DrawFrame(const Rect& r) {
    const auto texture = UiSkin::Tex(FrameColour);
    const float t = std::max(2.0f, 2.5f * UiSkin::Scale());
    Gui::DrawTexture(Rect{r.X - t, r.Y - t, r.Width + 2 * t, t}, *texture);
    Gui::DrawTexture(Rect{r.X - t, r.Y + r.Height, r.Width + 2 * t, t}, *texture);
    Gui::DrawTexture(Rect{r.X - t, r.Y, t, r.Height}, *texture);
    Gui::DrawTexture(Rect{r.X + r.Width, r.Y, t, r.Height}, *texture);
}

}  // namespace tarvik
