/*
 * Draws the two overlays that cover a battle, the pause menu and the handoff between seats, and
 * turns their button presses into calls on the app or the controller. Both refresh the shared
 * texts first, then place their buttons between Begin and End of their own navigator, to which the
 * key handlers pass the keyboard. Layout is worked out in virtual units and converted by UiSkin at
 * each draw call; the backdrop alone takes the real screen size.
 */
#include "client/app/hud/overlays.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "client/app/battle/battle_controller.h"
#include "client/app/game_app.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"

namespace tarvik {
namespace {

// These values index both Keys and the built texts, so the order here and in Keys must match entry
// by entry. A new text needs a name here, its key at the same position and a larger array size.
enum Text : size_t {
    PauseTitle,
    Resume,
    Restart,
    Guide,
    Display,
    Setup,
    MainMenu,
    Quit,
    NoPeeking,
    Ready,
    HandoffPause,
};

constexpr std::array<std::string_view, 11> Keys{"ui.a.pause.title",     "ui.a.pause.resume", "ui.a.pause.restart",
                                                "ui.title.guide",       "ui.title.display",  "ui.a.pause.setup",
                                                "ui.a.pause.main_menu", "update.quit",       "ui.a.handoff.no_peeking",
                                                "ui.a.handoff.ready",   "ui.a.handoff.pause"};

constexpr float PauseWidth = 360.0f;
// The last button row starts 54 + 278 = 332 below the panel's top and is 44 high, so it ends at
// 376 and leaves 16 free. Another row needs a taller panel.
constexpr float PauseHeight = 392.0f;
constexpr float ButtonWidth = 300.0f;

}  // namespace

Overlays::Overlays(GameApp& app, BattleController& controller) : _app(app), _c(controller) {}

// Texts are looked up again only when the language version changes, so calling this on each draw
// is cheap.
void Overlays::EnsureTexts() {
    if (_textsLoc == Loc::Version()) {
        return;
    }
    _textsLoc = Loc::Version();
    for (size_t i = 0; i < Keys.size(); ++i) {
        _texts[i] = Loc::T(Keys[i]);
    }
}

Rect Overlays::CenterBounds(float w, float h) {
    const float width = UiSkin::Width();
    const float height = UiSkin::Height();
    // The height is cut to leave 4 units above and below: a 392 panel on a screen 380 high becomes
    // 372 and starts at 4. At 720 it keeps 392 and starts at 164. The width is not cut.
    const float shown = std::min(h, height - 8.0f);
    return {(width - w) / 2.0f, (height - shown) / 2.0f, w, shown};
}

Rect Overlays::PauseBounds() {
    return CenterBounds(PauseWidth, PauseHeight);
}

// The returned bounds are still virtual, although the box was drawn with converted ones; callers
// add their offsets and convert the result once themselves.
Rect Overlays::CenterPanel(float w, float h) {
    const Rect r = CenterBounds(w, h);
    Gui::Box(UiSkin::R(r.X, r.Y, r.Width, r.Height), {}, *UiSkin::Styles().Modal);
    return r;
}

void Overlays::Backdrop() {
    const glm::vec2 screen = Gui::ScreenSize();
    Gui::DrawTexture({0.0f, 0.0f, screen.x, screen.y}, *UiSkin::Tex(BackdropColor));
}

void Overlays::HandlePauseKeys() {
    _pauseNav.HandleKeys();
}

void Overlays::HandleHandoffKeys() {
    _handoffNav.HandleKeys();
}

void Overlays::Pause() {
    EnsureTexts();
    const UiStyles& styles = UiSkin::Styles();
    const Rect panel = CenterPanel(PauseWidth, PauseHeight);
    GuiText::Label(UiSkin::V(panel.X, panel.Y + 6.0f, panel.Width, 44.0f), _texts[PauseTitle], *styles.Center);

    // Answers that end the battle leave this HUD alive to the end of the frame: the app retires it.
    const bool canQuit = _app.CanQuit();
    const float x = panel.X + 30.0f;
    const float top = panel.Y + 54.0f;
    // Without quit the main menu button takes the full 300. With it the row is split into two of
    // 146 and a gap of 8, which adds up to the same 300.
    const float w = canQuit ? 146.0f : ButtonWidth;
    _pauseNav.Begin();
    if (_pauseNav.Button(UiSkin::R(x, top, ButtonWidth, 56.0f), _texts[Resume], *styles.Big)) {
        _c.SetPaused(false);
    }
    if (_pauseNav.Button(UiSkin::R(x, top + 62.0f, ButtonWidth, 48.0f), _texts[Restart], *styles.Button)) {
        _c.Restart();
    }
    if (_pauseNav.Button(UiSkin::R(x, top + 116.0f, ButtonWidth, 48.0f), _texts[Guide], *styles.Button)) {
        _app.OpenGuide();
    }
    if (_pauseNav.Button(UiSkin::R(x, top + 170.0f, ButtonWidth, 48.0f), _texts[Display], *styles.Button)) {
        _app.OpenDisplaySettings();
    }
    if (_pauseNav.Button(UiSkin::R(x, top + 224.0f, ButtonWidth, 48.0f), _texts[Setup], *styles.Button)) {
        _app.OpenSetup();
    }
    const Rect mainRect = UiSkin::R(x, top + 278.0f, w, 44.0f);
    // At half width a long translation may not fit, so the style is chosen for the text and the
    // width of this button.
    if (_pauseNav.Button(mainRect, _texts[MainMenu],
                         *TextFit::Style(styles.Button, _texts[MainMenu], mainRect.Width))) {
        _app.ExitToTitle();
    }
    if (canQuit) {
        const Rect quitRect = UiSkin::R(x + w + 8.0f, top + 278.0f, w, 44.0f);
        if (_pauseNav.Button(quitRect, _texts[Quit], *TextFit::Style(styles.Button, _texts[Quit], quitRect.Width))) {
            _app.QuitGame();
        }
    }
    _pauseNav.End();
}

void Overlays::Handoff() {
    EnsureTexts();
    const int seat = _c.HandoffSeat;
    // The title holds the seat's name, so it is rebuilt for another seat as well as for another
    // language.
    if (seat != _handoffSeat || _handoffLoc != Loc::Version()) {
        _handoffSeat = seat;
        _handoffLoc = Loc::Version();
        _handoffTitle = Loc::F("ui.a.handoff.title", _c.SeatName(seat));
    }
    // The backdrop comes first because later draws land on top of it; drawn after them it would
    // cover the title and buttons.
    Backdrop();
    const UiStyles& styles = UiSkin::Styles();
    const float width = UiSkin::Width();
    const float height = UiSkin::Height();
    const float cx = width / 2.0f;
    const float ty = height * 0.28f;
    Gui::DrawTexture(UiSkin::V(cx - 160.0f, ty, 320.0f, 8.0f), *UiSkin::Tex(_c.SeatColor(seat)));
    GuiText::Label(UiSkin::V(0.0f, ty + 16.0f, width, 60.0f), _handoffTitle, *styles.Title);
    GuiText::Label(UiSkin::V(0.0f, ty + 80.0f, width, 30.0f), _texts[NoPeeking], *styles.Center);

    _handoffNav.Begin();
    if (_handoffNav.Button(UiSkin::R(cx - 150.0f, height * 0.58f, 300.0f, 64.0f), _texts[Ready], *styles.Big)) {
        _c.AcknowledgeHandoff();
    }
    // The button sits 12 below the 64 high one above it. Pausing does not acknowledge the handoff;
    // of the two buttons, just the ready one does.
    if (_handoffNav.Button(UiSkin::R(cx - 100.0f, height * 0.58f + 76.0f, 200.0f, 48.0f), _texts[HandoffPause],
                           *styles.Button)) {
        _c.SetPaused(true);
    }
    _handoffNav.End();
}

}  // namespace tarvik
