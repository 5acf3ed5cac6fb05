#include <string>

#include "client/app/chat/chat_panel.h"
#include "client/app/game_app.h"
#include "client/app/screens/controls_guide.h"
#include "client/scenarios/smoke_runner.h"
#include "client/ui/input/key_bindings.h"

namespace tarvik {

namespace {

// Given on a device that has a touch screen and no mouse (a phone's browser): the game must have learnt so.
constexpr std::string_view TouchFlag = "-tarvik-smoke-touch";

ControlsGuide* GuideOf(GameApp* app) {
    return app != nullptr ? app->Guide() : nullptr;
}

// Whether the guide's current tab lists a row that only opens the chat's typing.
bool ListsChatTyping(const ControlsGuide& guide) {
    const KeyBinding* chat = KeyBindings::Get(KeyAction::ChatAll);
    const KeyBinding* team = KeyBindings::Get(KeyAction::ChatTeam);
    return (chat != nullptr && guide.Show(*chat)) || (!guide.TouchTab() && team != nullptr && guide.Show(*team));
}

}  // namespace

// The controls guide opened from the title, as the player meets it: on the device's own tab (the touch tab on a
// touch screen without a mouse), every action and key whole on every page, and where no chat message can be typed
// (a web page) without the keys that would open the typing, on either tab.
Routine SmokeRunner::GuideScenario() {
    const bool touchDevice = HasFlag(TouchFlag);
    if (touchDevice) {
        Check(ControlsGuide::PreferTouch(), "the game knows the device for a touch screen without a mouse");
    }
    if (GameApp* app = App()) {
        app->OpenGuide();
    }
    co_await Wait(0.5f);
    const bool typing = ChatPanel::TextInputSupported();
    for (const bool deviceTab : {true, false}) {
        ControlsGuide* guide = GuideOf(App());
        if (guide == nullptr || !guide->Visible()) {
            Check(false, "the guide opens from the title");
            co_return;
        }
        const std::string tab = guide->TouchTab() ? "touch" : "keyboard";
        if (deviceTab) {
            Check(guide->TouchTab() == touchDevice, "the guide opens on its " + tab + " tab");
        }
        Check(ListsChatTyping(*guide) == typing, typing ? "the " + tab + " tab lists the chat's typing keys"
                                                        : "the " + tab +
                                                              " tab lists no chat keys that only open the "
                                                              "typing");
        // Every page: the chat's rows come last.
        const int pages = guide->Pages();
        int shortened = 0;
        for (int page = 0; page < pages; ++page) {
            co_await Shot("guide-" + tab + "-" + std::to_string(page + 1));
            guide = GuideOf(App());
            if (guide == nullptr) {
                co_return;
            }
            shortened += guide->ShortenedCells();
            guide->NextPage();
            co_await Wait(0.2f);
            guide = GuideOf(App());
            if (guide == nullptr) {
                co_return;
            }
        }
        Check(shortened == 0, "every action and key of the " + tab + " tab reads whole");
        guide->ShowTab(!guide->TouchTab());
        co_await Wait(0.3f);
    }
    if (ControlsGuide* guide = GuideOf(App())) {
        guide->Hide();
    }
}

}  // namespace tarvik
