/*
 * Routes each request by platform: `Page` yields the web page on the web and null elsewhere, and
 * callers branch on that pointer. Full-screen calls go to the page or the host display, while the
 * ratio, last button request and last language sent stay in one shared `BridgeState`.
 */
#include "client/ui/kit/web_page_bridge.h"

#include <string>

#include "client/ui/loc/loc.h"
#include "host/system/display.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"

namespace tarvik {

namespace {

struct BridgeState {
    // Neither 0 nor 1, so the first request is recorded even when it only hides the button.
    int ButtonShown = -1;
    std::optional<Rect> Slot;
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

void ShowPageButton(const std::optional<Rect>& slot) {
    WebPage* page = Page();
    BridgeState& state = State();
    // Runs ahead of the early return below, so a language change reaches the page even when the
    // slot stays the same.
    if (page != nullptr && state.Language != Loc::CurrentCode()) {
        state.Language = Loc::CurrentCode();
        page->SetLanguage(state.Language);
    }
    const int wanted = slot.has_value() ? 1 : 0;
    if (state.ButtonShown == wanted && state.Slot == slot) {
        return;
    }
    state.ButtonShown = wanted;
    state.Slot = slot;
    if (page != nullptr) {
        page->ShowPageButton(slot);
    }
}

int ButtonShown() {
    return State().ButtonShown;
}

std::optional<Rect> ButtonSlot() {
    return State().Slot;
}

void ResetForTests() {
    State() = BridgeState{};
}

}  // namespace WebPageBridge
}  // namespace tarvik
