#pragma once

namespace tarvik {

class PageNavigator;
class WebPage;

/// The page the web build runs in: the platform's page and the page navigator from start-up. Off the web there is
/// none and both are null.
namespace BrowserPage {

[[nodiscard]] WebPage* Page();
[[nodiscard]] PageNavigator* Navigator();
/// Whether the browser has a touch screen, and a mouse or another fine pointer. Off the web: no touch screen, and a
/// mouse is taken to be there.
[[nodiscard]] bool TouchScreen();
[[nodiscard]] bool Mouse();

}  // namespace BrowserPage
}  // namespace tarvik
