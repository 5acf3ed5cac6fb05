#pragma once

namespace tarvik {

class PageNavigator;
class WebPage;

/// The page the web build runs in: the platform's page and the page navigator from start-up. Off the web there is
/// none and both are null.
namespace BrowserPage {

[[nodiscard]] WebPage* Page();
[[nodiscard]] PageNavigator* Navigator();

}  // namespace BrowserPage
}  // namespace tarvik
