#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "host/gui/gui_style.h"
#include "host/gui/rect.h"

namespace tarvik {

/// Keyboard focus for one immediate-mode menu. The screen feeds it the menu keys once a frame (`HandleKeys`) and
/// draws its focusable controls through it between `Begin` and `End` in every GUI pass; controls are numbered in
/// drawing order and may come and go from frame to frame. The gold focus frame shows only once the keyboard was used
/// in this menu. Rects are screen rects.
class MenuNav {
public:
    MenuNav();

    [[nodiscard]] int Focus() const { return _focus; }
    void SetFocus(int focus) { _focus = focus; }
    [[nodiscard]] bool ShowFocus() const { return _keyboardUsed; }
    [[nodiscard]] int NextIndex() const { return _index; }
    /// Left and right move the focus (true) or step the focused stepper (false, the default).
    bool LeftRightMoves = false;

    void HandleKeys();
    /// Moves the focus by delta over enabled controls, wrapping at both ends.
    void Move(int delta);
    void Step(int delta);
    void Activate();
    [[nodiscard]] bool Enabled(int index) const;

    void Begin();
    void End();
    bool Button(const Rect& r, std::string_view label, const GuiStyle& style);
    /// As `Button`, with the label shrunk or cut to the room inside the button's side padding.
    bool FittedButton(const Rect& r, std::string_view label, const std::shared_ptr<const GuiStyle>& style);
    /// The steps taken this pass: +1 or -1 for a click on an arrow; for the focused stepper on the repaint pass, the
    /// left and right presses of the frame (one for each, so several quick taps give several steps), else +1 for an
    /// activation. A caller whose value moves one step at a time takes them one by one (`EachStep`).
    int Stepper(const Rect& r, std::string_view label, const GuiStyle& style);
    /// A focusable area the caller draws; true when activated by the keyboard.
    bool Slot(const Rect& r);
    /// Registers the next control; true when it has the focus.
    bool Next(const Rect& r);
    [[nodiscard]] bool ConsumeActivate();

    /// The focus frame around a rect; also marks a current row elsewhere.
    static void DrawFrame(const Rect& r);
    /// Calls `once` with +1 or -1 for each step of a stepper's result, in its direction: a toggle or a cycle then
    /// moves as often as the player stepped it.
    template <typename Once>
    static void EachStep(int steps, Once&& once) {
        for (int step = 0; step < (steps < 0 ? -steps : steps); ++step) {
            once(steps < 0 ? -1 : 1);
        }
    }

private:
    void MarkKeyboard() { _keyboardUsed = true; }

    int _focus = 0;
    int _count = 0;
    int _index = 0;
    bool _activate = false;
    int _step = 0;
    bool _keyboardUsed = false;
    std::vector<bool> _enabled;
    std::vector<bool> _nextEnabled;
};

}  // namespace tarvik
