#pragma once

#include <span>
#include <string_view>

#include <glm/vec2.hpp>

#include "host/input/input.h"

namespace tarvik {

class GuiDrawList;

/// Runs the GUI callbacks for a frame. The frame's GUI stage does this by itself once a callback exists;
/// tests drive it directly, with no window.
namespace GuiRunner {

/// One pass per input event (typed text becomes key-down events with a character; composition events only
/// update the composition), then exactly one repaint pass, which refills the draw list. `pointer` is in
/// window pixels with y down.
void RunFrame(std::span<const InputEvent> events, glm::vec2 pointer, glm::vec2 screenSize,
              std::string_view composition = {});
/// The quads of the last repaint.
[[nodiscard]] const GuiDrawList& DrawList();
/// A field has keyboard focus, so text input (and the input method) should be on.
[[nodiscard]] bool WantsTextInput();
/// Where the focused field's caret was last drawn, in window pixels (for placing the input method's window).
[[nodiscard]] glm::vec2 CaretPosition();
/// Forgets callbacks, focus, the pressed control and the clipboard stand-in; tests.
void Reset();

}  // namespace GuiRunner
}  // namespace tarvik
