/*
 * Plays a timed lead-in over the title scene and hands over to the resting title without a jump.
 * Draw starts the clock at its first repaint, turns the elapsed share into a Frame through At, and
 * passes that to TitleOpening for the landscape and the word-mark. Keys and the button merely set
 * a flag that Active reads, so the owner has to poll Active to learn that the intro is over.
 */
#include "client/app/screens/title_intro.h"

#include <algorithm>
#include <string>

#include "client/app/screens/title_layout.h"
#include "client/app/screens/title_opening.h"
#include "client/ui/input/game_input.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/app/time.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr Color LetterboxColour{0.015f, 0.027f, 0.056f, 0.97f};
constexpr Color ProgressColour{1.0f, 0.71f, 0.19f, 0.95f};
constexpr float LogoAspect = 42.0f / 208.0f;

float Smoothstep(float x) {
    return x * x * (3 - 2 * x);
}

float Ramp(float x) {
    return Smoothstep(std::clamp(x, 0.0f, 1.0f));
}

const std::string& SkipLabel() {
    static std::string label;
    static int version = -1;
    // The text is looked up again only when the language version changes, so the reference
    // returned stays usable from frame to frame.
    if (version != Loc::Version()) {
        label = Loc::T("ui.opening.skip");
        version = Loc::Version();
    }
    return label;
}

}  // namespace

TitleIntro::TitleIntro(bool skip) : _skipped(skip), _motion(TitleOpening::Motion()) {}

bool TitleIntro::Active() const {
    if (_skipped) {
        return false;
    }
    // An intro that has not been drawn yet counts as active; otherwise it would be over before its
    // first repaint could start the clock.
    if (_start < 0) {
        return true;
    }
    return static_cast<float>(Time::UnscaledNow()) - _start < Duration();
}

float TitleIntro::Progress() const {
    if (_start < 0) {
        return 0;
    }
    return std::clamp((static_cast<float>(Time::UnscaledNow()) - _start) / Duration(), 0.0f, 1.0f);
}

void TitleIntro::HandleKeys() {
    if (GameInput::Down(Key::Escape) || GameInput::Down(Key::Space) || GameInput::Down(Key::Return) ||
        GameInput::Down(Key::KeypadEnter)) {
        Skip();
    }
}

TitleIntro::Frame TitleIntro::At(float progress, bool motion) {
    if (!motion) {
        return {};
    }
    // The three ramps overlap. At 4.2 s the word-mark fades in from 0.42 s to 1.51 s, the scene
    // settles until 3.7 s, and the move to the menu runs from 2.9 s to the end.
    return {Ramp(progress / 0.88f), Ramp((progress - 0.69f) / 0.31f), Ramp((progress - 0.1f) / 0.26f)};
}

void TitleIntro::Draw(float width, float height) {
    // This host shows no start-up splash, so the first repaint starts the intro.
    if (_start < 0 && Gui::IsRepaint()) {
        _start = static_cast<float>(Time::UnscaledNow());
    }
    if (Gui::IsRepaint()) {
        const float p = Progress();
        const Color saved = Gui::Tint();
        const Frame frame = At(p, _motion);
        TitleOpening::Landscape(width, height, frame.Settle, frame.Menu);
        const glm::vec2 screen = Gui::ScreenSize();
        const float bar = (1 - frame.Menu) * screen.y * 0.062f;
        if (bar > 0) {
            TitleOpening::Paint({0, 0, screen.x, bar}, *UiSkin::Tex(LetterboxColour), Color::White());
            TitleOpening::Paint({0, screen.y - bar, screen.x, bar}, *UiSkin::Tex(LetterboxColour), Color::White());
        }
        const TitleLayout layout = TitleLayout::For(width, height);
        const float opacity = frame.Opacity;
        // The word-mark starts up to 19 % wider than its final size, capped at 72 % of the screen.
        // Position and width blend with Menu and reach layout.Logo at 1, the rect
        // TitleOpening::Draw uses.
        const float lw0 = std::min(1.19f * layout.Logo.Width, 0.72f * width);
        const float lw = lw0 + frame.Menu * (layout.Logo.Width - lw0);
        const float x0 = width < height ? (width - lw) / 2 : 0.061f * width;
        const float y0 = 0.215f * height + 22 * (1 - opacity);
        const Rect logo{x0 + frame.Menu * (layout.Logo.X - x0), y0 + frame.Menu * (layout.Logo.Y - y0), lw,
                        lw * LogoAspect};
        TitleOpening::Brand(logo, opacity, layout.Tagline());
        TitleOpening::Paint({0, screen.y - 3, p * screen.x, 3}, *UiSkin::Tex(ProgressColour), Color::White());
        Gui::SetTint(saved);
    }
    const float bw = std::min(width - 24, 156.0f);
    if (GuiText::Button(UiSkin::R(width - bw - 12, height - 86, bw, 48), SkipLabel(), *UiSkin::Styles().Button)) {
        Skip();
    }
}

}  // namespace tarvik
