#include <array>

#include <fmt/format.h>
#include <glm/vec2.hpp>

#include "client/app/audio/sound_corner_cases.h"
#include "client/app/screens/title_screen.h"
#include "client/scenarios/smoke_runner.h"
#include "host/app/app.h"
#include "host/gui/rect.h"

namespace tarvik {

namespace {

// Screen shapes the title's utility row must fit: a short landscape, the usual landscape, a tall phone.
constexpr std::array<glm::vec2, 3> QuitScreens = {glm::vec2{900.0f, 500.0f}, glm::vec2{1280.0f, 720.0f},
                                                  glm::vec2{720.0f, 1600.0f}};
constexpr int UtilityButtons = 3;

// Height the title keeps free at the bottom for its footer; narrow screens wrap it onto two lines.
float TitleReserve(float width) {
    return width < 700.0f ? 64.0f : 36.0f;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

}  // namespace

bool SmokeRunner::CancelQuitForCheck() {
    _quitRequested = true;
    return false;
}

Routine SmokeRunner::QuitCheck() {
    for (const glm::vec2& size : QuitScreens) {
        const float usable = size.y - TitleReserve(size.x);
        Rect previous;
        for (int i = 0; i < UtilityButtons; ++i) {
            const Rect r = TitleScreen::UtilitySlot(size.x, size.y, i, UtilityButtons);
            bool ok = r.X >= 0.0f && r.X + r.Width <= size.x && r.Y >= 0.0f && r.Y + r.Height <= usable;
            if (i > 0) {
                ok = ok && !Overlap(r, previous);
            }
            Check(ok, fmt::format("title utility button {} fits ({:.2f}, {:.2f})", i, size.x, size.y));
            previous = r;
        }
    }
    for (std::string& line : SoundCornerCases::Run()) {
        Check(false, std::move(line));
    }
    GameApp* app = App();
    Check(app != nullptr && app->CanQuit(), "exit is available in the player");
    {
        // The veto lives in this scope only, so it goes also when the routine is abandoned at a wait.
        Subscription veto = tarvik::App::AddQuitVeto([this] { return CancelQuitForCheck(); });
        if (app != nullptr) {
            app->QuitGame();
        }
        co_await Wait::NextFrame();
        co_await Wait::NextFrame();
        Check(_quitRequested, "exit requests the player to close");
    }
}

}  // namespace tarvik
