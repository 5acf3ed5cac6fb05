#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "host/input/input.h"

namespace tarvik {

/// What a GUI pass is for. `Used` is an input event that a control has already taken.
enum class GuiEventType : std::uint8_t { None, Repaint, MouseDown, MouseUp, MouseDrag, Wheel, KeyDown, Used };

/// The event of the current GUI pass. Positions are GUI pixels in the coordinates of the code reading them:
/// inside a scroll view or under a GUI matrix they are shifted and turned as the drawing is.
struct GuiEvent {
    GuiEventType Type = GuiEventType::None;
    /// Mouse events and repaint: the pointer.
    glm::vec2 Position{0.0f};
    /// MouseDrag: movement since the last event, y down. Wheel: notches, +y away from the player (up).
    glm::vec2 Delta{0.0f};
    PointerButton Button = PointerButton::Left;
    /// KeyDown: the key, or `Key::None` for a typed character.
    Key KeyCode = Key::None;
    /// KeyDown: the character typed (after the input method, with `KeyCode` None), the control character of
    /// Return, Tab, Backspace or Escape (with the key), or 0.
    char32_t Character = 0;
    bool Shift = false;
    bool Control = false;
    bool Alt = false;

    /// Takes the event: the rest of the pass, and lower callbacks, see `Used`. Polled input is unaffected.
    void Use() {
        if (Type != GuiEventType::Repaint && Type != GuiEventType::None) {
            Type = GuiEventType::Used;
        }
    }
    [[nodiscard]] bool IsMouse() const {
        return Type == GuiEventType::MouseDown || Type == GuiEventType::MouseUp || Type == GuiEventType::MouseDrag;
    }
};

}  // namespace tarvik
