#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>

#include "host/input/key.h"

namespace tarvik {

enum class PointerButton : std::uint8_t { Left, Right, Middle };
enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Cancelled };

/// One finger on a touch screen; positions in window pixels, y up.
struct Touch {
    std::int64_t Id = 0;
    TouchPhase Phase = TouchPhase::Began;
    glm::vec2 Position{0.0f};
    glm::vec2 Delta{0.0f};
};

/// What happened this frame, in order, for the GUI: positions are window pixels with y DOWN
/// (GUI convention). Drags are merged per frame (one per button), plain moves are not reported.
enum class InputEventKind : std::uint8_t { KeyDown, MouseDown, MouseUp, MouseDrag, Wheel, Text, Composition };

struct InputEvent {
    InputEventKind Kind = InputEventKind::KeyDown;
    Key KeyCode = Key::None;  // KeyDown
    /// KeyDown: the control character of Return, Tab, Backspace or Escape, else 0 (typed text comes as
    /// Text events); Text: the character typed.
    char32_t Character = 0;
    PointerButton Button = PointerButton::Left;  // mouse events
    glm::vec2 Position{0.0f};                    // mouse events: window pixels, y down
    glm::vec2 Delta{0.0f};                       // MouseDrag: movement, y down; Wheel: notches (+y is up)
    bool Shift = false;
    bool Control = false;
    bool Alt = false;
    /// KeyDown: the system's auto-repeat of a held key (polled input sees no press for it).
    bool Repeat = false;
};

/// The frame's input: what arrived since the previous frame, published at the start of this one and
/// constant during it. Main thread.
namespace Input {

/// Held now (as of this frame's start).
[[nodiscard]] bool Held(Key key);
/// Went down during the last frame; true also for a press released again within it. No auto-repeat.
[[nodiscard]] bool Down(Key key);
/// How many times the key went down during the last frame: each of several taps pressed and released between two
/// frames counts, as a slow frame (a browser on a software renderer draws 6 to 9 a second) sees them. No auto-repeat.
[[nodiscard]] int Presses(Key key);
/// Went up during the last frame.
[[nodiscard]] bool Up(Key key);

/// The stretch of time that this frame's keys account for, in seconds on the key clock: from the previous frame's start
/// to this one's. The key clock is real time, or, while a fixed or capture step is set, the frames' own steps (so that
/// such a run stays repeatable); a key change that the platform timed lands where it happened within the stretch, one
/// it did not at the stretch's end.
struct KeySpan {
    double Start = 0.0;
    double End = 0.0;
    [[nodiscard]] double Seconds() const { return End - Start; }
};
[[nodiscard]] KeySpan Span();
/// The longest real stretch that one frame's keys account for, seconds: a key held through a stall moves no further.
inline constexpr double MaxSpanSeconds = 1.0;
/// The least a press of a key that moves something at a rate counts for, seconds: one frame at 60 frames a second.
inline constexpr float TapSeconds = 1.0f / 60.0f;
/// Seconds of this frame's stretch during which the key was held, as the key's changes were timed: a key pressed late
/// in the stretch counts only the rest of it, one released early only the part before.
[[nodiscard]] float HeldSeconds(Key key);
/// The seconds of movement that a key moved at a rate gives this frame: the time held, where each press made in this
/// frame counts for at least `TapSeconds`. So a tap is one fixed step at any frame rate, several taps between two
/// frames are as many steps, and a hold moves its time held, also one that ended before the next frame.
[[nodiscard]] float RateSeconds(Key key);

/// Pointer in window pixels, y up from the bottom edge. The first finger on a touch screen moves it and
/// holds the left button.
[[nodiscard]] glm::vec2 PointerPosition();
[[nodiscard]] bool PointerHeld(PointerButton button);
[[nodiscard]] bool PointerDown(PointerButton button);
[[nodiscard]] bool PointerUp(PointerButton button);
/// Wheel notches this frame: +1 a notch away from the player (up), -1 towards.
[[nodiscard]] glm::vec2 Wheel();

/// The fingers down this frame, and those lifted since the last. A touch that began and ended between two frames reads
/// as begun in this frame and ended in the next (a quick tap on a slow frame is seen to begin, as a slow one is).
[[nodiscard]] std::span<const Touch> Touches();
[[nodiscard]] std::span<const InputEvent> Events();
/// Text of the input method's composition under way (UTF-8), empty when none.
[[nodiscard]] std::string_view Composition();

}  // namespace Input
}  // namespace tarvik
