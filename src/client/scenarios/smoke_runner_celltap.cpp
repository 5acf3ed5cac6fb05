#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/cell_pick.h"
#include "client/app/hud/move_mode.h"
#include "client/match/match_config.h"
#include "client/scenarios/smoke_runner.h"
#include "client/ui/kit/ui_skin.h"
#include "client/world/camera/camera_rig.h"
#include "core/battle/state/battle_state.h"
#include "host/app/log.h"
#include "host/input/input_feed.h"
#include "host/render/cameras/camera.h"
#include "host/system/display.h"
#include "host/system/platform.h"

namespace tarvik {

namespace {

// In the web build with this switch the browser touches the cell itself, once the log asks for it.
constexpr std::string_view PageTouchFlag = "-tarvik-page-touch";
// Seconds on the run clock for the camera to settle over the lit cells before the tap.
constexpr float SettleSeconds = 1.5f;
// Run-clock seconds to wait for the tap to pick the cell; a tree that loses it waits them all.
constexpr float PickSeconds = 10.0f;
// Kept clear of the window's edges, pixels.
constexpr float EdgeMargin = 24.0f;
// The finger of the tap, as the window would number it.
constexpr std::int64_t Finger = 7;

// The screen point (pixels, y up) of the first lit cell that the camera shows in the clear of the HUD; none when
// there is none.
std::optional<glm::vec2> LitCellPoint(const BattleController& c) {
    const MoveMode* move = c.Move();
    const CameraRig* rig = c.Rig();
    const glm::ivec2 size = Display::WindowSize();
    if (move == nullptr || rig == nullptr || rig->Camera() == nullptr || c.State() == nullptr) {
        return std::nullopt;
    }
    for (const MoveOption& option : move->Options()) {
        const glm::vec3 p =
            rig->Camera()->WorldToScreenPoint(CellPick::TopFace(c.State()->Layout(), option.Destination));
        const glm::vec2 at(p.x, p.y);
        if (p.z > 0.0f && at.x > EdgeMargin && at.y > EdgeMargin && at.x < static_cast<float>(size.x) - EdgeMargin &&
            at.y < static_cast<float>(size.y) - EdgeMargin && !UiSkin::IsOverUi(at)) {
            return at;
        }
    }
    return std::nullopt;
}

}  // namespace

// A quick touch on a lit cell in move mode, begun and ended between two frames (as a slow phone sees a player's tap)
// picks the cell, as a longer touch does. The touch comes from the window's input or, with "-tarvik-page-touch" on
// the web, from the browser's own touch events, dispatched within one task of a slowed page.
Routine SmokeRunner::CellTapScenario() {
    std::shared_ptr<MatchConfig> cfg = HumanAgainstEasyAi("three-islands");
    if (!cfg) {
        co_return;
    }
    co_await Begin(cfg);
    co_await KeyTurn();
    BattleController* c = Controller();
    if (c == nullptr || !c->CanAct()) {
        Check(false, "the player's turn comes");
        co_return;
    }
    c->SetMode(InputMode::Move);
    co_await Wait(SettleSeconds);
    c = Controller();
    const std::optional<glm::vec2> point = c != nullptr ? LitCellPoint(*c) : std::nullopt;
    if (!point) {
        Check(false, "a lit cell shows in the clear of the HUD");
        co_return;
    }
    const glm::ivec2 size = Display::WindowSize();
    const glm::vec2 down(point->x, static_cast<float>(size.y) - point->y);  // the window's y down
    if (HasFlag(PageTouchFlag) && Platform::Kind() == PlatformKind::Web) {
        // The browser test touches when it reads this line: where, as fractions of the canvas from its top left.
        Log::Info(fmt::format("[Smoke] page touch at {:.4f} {:.4f}", down.x / static_cast<float>(size.x),
                              down.y / static_cast<float>(size.y)));
    } else {
        InputFeed::TouchChanged(Finger, TouchPhase::Began, down);
        InputFeed::TouchChanged(Finger, TouchPhase::Ended, down);
    }
    const float deadline = SmokeNow() + PickSeconds;
    bool picked = false;
    while (!TimeUp() && SmokeNow() < deadline && !picked) {
        co_await Wait::NextFrame();
        c = Controller();
        const MoveMode* move = c != nullptr ? c->Move() : nullptr;
        picked = move != nullptr && (move->Selected() != nullptr || !move->LayerChoices().empty());
    }
    Check(picked, "a quick touch on a lit cell, begun and ended between two frames, picks it");
    co_await Wait(0.3f);
    co_await Shot("cell-tapped");
}

}  // namespace tarvik
