#pragma once

namespace tarvik {

/// The one place the client talks to the web page that hosts the web build: its device pixel ratio, full-screen
/// requests and the page's own button. Off the web the page calls reduce to the host's full-screen switch and to
/// remembering the last button request. Main thread only.
namespace WebPageBridge {

/// Full screen: the page's on the web, else the window's.
[[nodiscard]] bool IsFullscreen();
void RequestFullscreen(bool on);
/// The page's device pixel ratio; 1 until the page reports one.
[[nodiscard]] float PixelRatio();
/// Called by the page side when it learns the ratio.
void SetPixelRatio(float ratio);
/// Records the request when it differs from the last one and tells the page (on the web).
void ShowPageButton(bool show);
/// The last button state sent: -1 none yet, 0 hidden, 1 shown.
[[nodiscard]] int ButtonShown();

/// Back to the start-up state (tests).
void ResetForTests();

}  // namespace WebPageBridge
}  // namespace tarvik
