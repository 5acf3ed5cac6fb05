#pragma once

#include <array>
#include <memory>
#include <string>

#include "client/ui/kit/menu_nav.h"
#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class BattleController;
class GameApp;

/// The battle's modal overlays, the pause menu and the hot-seat hand-off prompt (opaque, so the next player sees
/// nothing of the last one's view), and two drawing operations many screens share: a modal box centred on the
/// screen and an opaque full-screen backdrop. Virtual units. Main thread only.
class Overlays {
public:
    static constexpr Color BackdropColor{0.02f, 0.04f, 0.08f, 1.0f};

    Overlays(GameApp& app, BattleController& controller);

    /// Draws the pause menu and acts on clicks or keyboard activation.
    void Pause();
    /// Draws the hand-off prompt and acts on clicks or keyboard activation.
    void Handoff();
    void HandlePauseKeys();
    void HandleHandoffKeys();

    /// A modal box of w × min(h, height − 8) centred on the screen; returns its virtual rect.
    static Rect CenterPanel(float w, float h);
    /// The virtual rect of a `CenterPanel` of that size, without drawing it.
    [[nodiscard]] static Rect CenterBounds(float w, float h);
    /// The virtual rect the pause menu covers.
    [[nodiscard]] static Rect PauseBounds();
    /// Fills the whole screen, safe area or not.
    static void Backdrop();

private:
    GameApp& _app;
    BattleController& _c;
    MenuNav _pauseNav;
    MenuNav _handoffNav;
    std::string _handoffTitle;
    int _handoffSeat = -1;
    int _handoffLoc = -1;
    /// The menu's texts, made again after a language change.
    void EnsureTexts();
    std::array<std::string, 11> _texts;
    int _textsLoc = -1;
};

}  // namespace tarvik
