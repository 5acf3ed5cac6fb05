#include "client/ui/kit/web_page_bridge.h"

#include <string>

#include "client/ui/loc/loc.h"
#include "host/system/display.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"

namespace tarvik {

namespace {

struct BridgeState {
    int ButtonShown = -1;
    float Ratio = 1.0f;
    // The language the page was last told; empty before the first.
    std::string Language;
};

BridgeState& State() {
    static BridgeState state;
    return state;
}

WebPage* Page() {
    return Platform::Kind() == PlatformKind::Web ? Platform::Page() : nullptr;
}

}  // namespace

namespace WebPageBridge {

bool IsFullscreen() {
    if (WebPage* page = Page()) {
        return page->FullScreen();
    }
    return Display::FullScreen();
}

void RequestFullscreen(bool on) {
    if (WebPage* page = Page()) {
        page->SetFullScreen(on);
        return;
    }
    Display::SetFullScreen(on);
}

float PixelRatio() {
    return State().Ratio;
}

void SetPixelRatio(float ratio) {
    State().Ratio = ratio;
}

void ShowPageButton(bool show) {
    WebPage* page = Page();
    if (page != nullptr && State().Language != Loc::CurrentCode()) {
        State().Language = Loc::CurrentCode();
        page->SetLanguage(State().Language);
    }
    int wanted = show ? 1 : 0;
    if (State().ButtonShown == wanted) {
        return;
    }
    State().ButtonShown = wanted;
    if (page != nullptr) {
        page->ShowPageButton(show);
    }
}

int ButtonShown() {
    return State().ButtonShown;
}

void ResetForTests() {
    State() = BridgeState{};
}

}  // namespace WebPageBridge
}  // namespace tarvik
