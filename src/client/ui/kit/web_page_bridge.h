#pragma once

#include <optional>

#include "host/gui/rect.h"

namespace tarvik {

/// The one place the client talks to the web page that hosts the web build: its device pixel ratio, full-screen
/// requests, the page's own button and the language of the page's texts. Off the web the page calls reduce to the
/// host's full-screen switch and to remembering the last button request. Main thread only.
namespace WebPageBridge {

/// Full screen: the page's on the web, else the window's.
[[nodiscard]] bool IsFullscreen();
void RequestFullscreen(bool on);
/// The page's device pixel ratio; 1 until the page reports one.
[[nodiscard]] float PixelRatio();
/// Called by the page side when it learns the ratio.
void SetPixelRatio(float ratio);
/// Shows the page's button in `slot` (screen pixels, y down: a corner the screen keeps free for it), or hides it
/// with none. Records the request when it differs from the last one and tells the page (on the web). Called in every
/// repaint pass, it also tells the page the game's language before the button shows, at the first pass and after
/// every change, so that the page's texts follow the language the player picks in the game.
void ShowPageButton(const std::optional<Rect>& slot);
/// The last button state sent: -1 none yet, 0 hidden, 1 shown.
[[nodiscard]] int ButtonShown();
/// Where the button was last shown; none while hidden.
[[nodiscard]] std::optional<Rect> ButtonSlot();

/// Back to the start-up state (tests).
void ResetForTests();

}  // namespace WebPageBridge
}  // namespace tarvik
