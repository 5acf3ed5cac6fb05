#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

#include "host/input/input.h"

namespace tarvik {

/// Writes the input state: the window feeds it real events, tests feed it their own. What is fed
/// between two frames is what the second one sees. Main thread.
namespace InputFeed {

/// Publishes what was fed since the last call as this frame's input; called by the frame.
void Publish();

/// A key going down or up. `at` is when it happened, seconds on `Now`'s clock, where the platform says (its own event
/// times); without it the change counts as made when the frame that reads it begins.
void KeyChanged(Key key, bool down, char32_t character = 0, std::optional<double> at = std::nullopt);
/// The clock that key changes are timed on, seconds: the host's real time since start-up, measured also under a fixed
/// step (when platform-timed changes are placed in the frames' own steps by their share of the real stretch).
[[nodiscard]] double Now();
/// Keys accounted in real time also under a fixed or capture step, so that a run checking a platform's own key times
/// can measure them; off by default. Not repeatable while on.
void SetRealKeyTime(bool on);
/// The system's auto-repeat of a held key: one more GUI key-down event (marked `Repeat`), so that a held
/// Backspace keeps deleting; polled keys see no new press. Ignored for a key that is not held.
void KeyRepeated(Key key, char32_t character = 0);
/// Text typed (after the input method); UTF-8, one event per character.
void Text(std::string_view utf8);
void Composition(std::string_view utf8);
/// Pointer positions in window pixels with y DOWN, as windows report them.
void PointerMoved(glm::vec2 position);
void Button(PointerButton button, bool down, glm::vec2 position);
void Wheel(glm::vec2 notches);
/// A finger in window pixels with y DOWN. The first finger down while no button is held also works the
/// left button and the pointer until it lifts, so touches drive the GUI (and polled pointer input) as the
/// mouse does; further fingers only appear among the touches.
void TouchChanged(std::int64_t id, TouchPhase phase, glm::vec2 position);
/// Height of the window in pixels, to turn y down into y up.
void SetWindowHeight(int height);
/// Lets go of everything held (focus lost).
void ReleaseAll();
/// Clears everything; tests.
void Reset();

}  // namespace InputFeed
}  // namespace tarvik
