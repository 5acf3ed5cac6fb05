#include "host/system/browser_page.h"

namespace tarvik::BrowserPage {

// Off the web no page hosts the game.
WebPage* Page() {
    return nullptr;
}

PageNavigator* Navigator() {
    return nullptr;
}

bool TouchScreen() {
    return false;
}

bool Mouse() {
    return true;
}

}  // namespace tarvik::BrowserPage
