#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/app/game_app.h"
#include "client/app/hud/callout_layer.h"
#include "client/app/hud/label_plan.h"
#include "client/app/hud/tank_tags.h"
#include "client/app/hud/tutorial_overlay.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/ui/kit/ui_skin.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/fx/projectile_view.h"
#include "client/world/overlays/cell_highlighter.h"
#include "client/world/scene/battle_world.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/state/battle_state.h"
#include "host/render/cameras/camera.h"
#include "host/scene/scene_object.h"
#include "host/scene/transform.h"

namespace tarvik {

namespace {

constexpr int Turns = 6;
constexpr std::string_view TouchFlag = "-tarvik-smoke-touch";
// Long enough for the camera to come to rest on the player's tank.
constexpr float SettleSeconds = 1.5f;

// Room the card keeps from the player's tank, its tag and its lit cells, so that it does not sit against them, and
// from a shell in flight.
constexpr float Clearance = 16.0f;
constexpr float ShellClearance = 8.0f;

Rect Grown(const Rect& r, float by) {
    return {r.X - by, r.Y - by, r.Width + 2.0f * by, r.Height + 2.0f * by};
}

// How far apart two rects lie, virtual units: 0 for rects that meet or touch.
float Apart(const Rect& a, const Rect& b) {
    const float across = std::max({0.0f, a.X - b.XMax(), b.X - a.XMax()});
    const float down = std::max({0.0f, a.Y - b.YMax(), b.Y - a.YMax()});
    return std::max(across, down);
}

// The nearest of the player's tank, its tag and its lit cells to the card, and how far it lies from it.
std::pair<std::string, float> NearestOfPlayer(BattleController& c, const Rect& card) {
    std::pair<std::string, float> nearest{"", 1e9f};
    const auto consider = [&](const char* what, const Rect& r) {
        const float apart = Apart(card, r);
        if (apart < nearest.second) {
            nearest = {what, apart};
        }
    };
    const std::span<const Rect> tags = TankTags::DrawnTags();
    const std::span<const int> seats = TankTags::DrawnTagSeats();
    for (size_t i = 0; i < tags.size() && i < seats.size(); ++i) {
        if (seats[i] == 0) {
            consider("tag", tags[i]);
        }
    }
    const CameraRig* rig = c.Rig();
    const Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    BattleWorld* world = c.World();
    const std::shared_ptr<const BattleState> shown = c.Shown();
    if (camera == nullptr || world == nullptr || shown == nullptr) {
        return nearest;
    }
    const TankView* own = world->Tank(0);
    Rect box;
    if (own != nullptr && LabelPlan::BodyBox(*camera, own->Transform().Position(), box)) {
        consider("tank", box);
    }
    if (const CellHighlighter* lit = world->Highlights()) {
        const HexLayout layout = shown->Layout();
        for (const MoveOption& option : lit->Options()) {
            if (LabelPlan::FaceBox(*camera, layout, option.Destination, box)) {
                consider("a lit cell", box);
            }
        }
    }
    return nearest;
}

// Whether an instruction leaves out the keys' names, which a touch screen has no use for.
bool NamesNoKey(std::string_view text) {
    constexpr std::string_view Keys[] = {"(M)", "(B)", "Tab", "Space", "A / D", "W / S", "Q / E"};
    return std::none_of(std::begin(Keys), std::end(Keys),
                        [text](std::string_view key) { return text.find(key) != std::string_view::npos; });
}

// Whether the card lies over a shell in flight now.
bool CoversTheShell(BattleController& c, const Rect& card) {
    const CameraRig* rig = c.Rig();
    const Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    const ProjectileView* shell = c.World() != nullptr ? c.World()->ActiveShell() : nullptr;
    glm::vec2 g;
    if (camera == nullptr || shell == nullptr ||
        !CalloutLayer::Project(*camera, shell->Object().Transform().Position(), g)) {
        return false;
    }
    const float reach = shell->ScreenPx() / 2.0f / std::max(UiSkin::Scale(), 0.01f) + ShellClearance;
    return Grown(card, reach).Contains(g);
}

// Whether the card covers a tank or its tag now.
bool CoversATank(BattleController& c, const Rect& card) {
    for (const Rect& tag : TankTags::DrawnTags()) {
        if (card.Overlaps(tag)) {
            return true;
        }
    }
    const CameraRig* rig = c.Rig();
    const Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    if (camera == nullptr || c.World() == nullptr) {
        return false;
    }
    for (const TankView* view : c.World()->Tanks()) {
        Rect body;
        if (view != nullptr && view->Object().ActiveInScene() &&
            LabelPlan::BodyBox(*camera, view->Transform().Position(), body) && card.Overlaps(body)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The tutorial against its computer player, turn after turn: the step card keeps its place, so that a click on its
// button lands where the player saw it, and it covers no tank and no name tag.
Routine SmokeRunner::TutorialScenario() {
    if (GameApp* app = App()) {
        app->StartTutorial();
    }
    AttachRound();
    Check(App() != nullptr && App()->Tutorial() != nullptr, "the tutorial starts");
    // Every place the card takes, watched in every frame, and the shortest time it stayed in one.
    std::optional<Rect> place;
    int moves = 0;
    float placedAt = SmokeNow();
    float shortestStay = -1.0f;
    const auto watch = [&] {
        const std::optional<Rect> card = TutorialOverlay::RecentCard();
        if (!card.has_value() || (place.has_value() && *place == *card)) {
            return;
        }
        if (place.has_value()) {
            ++moves;
            const float stayed = SmokeNow() - placedAt;
            shortestStay = shortestStay < 0.0f ? stayed : std::min(shortestStay, stayed);
        }
        place = card;
        placedAt = SmokeNow();
    };
    // Frames in which the card lay over a shell in flight, of those that showed one.
    int shellFrames = 0;
    int shellCovered = 0;
    const auto watchShell = [&] {
        BattleController* c = Controller();
        const std::optional<Rect> card = TutorialOverlay::RecentCard();
        if (c == nullptr || !card.has_value() || c->World() == nullptr || c->World()->ActiveShell() == nullptr) {
            return;
        }
        ++shellFrames;
        shellCovered += CoversTheShell(*c, *card) ? 1 : 0;
    };
    for (int turn = 0; turn < Turns && !TimeUp(); ++turn) {
        auto playersTurn = [&] {
            watch();
            watchShell();
            BattleController* c = Controller();
            return c == nullptr || c->Session().IsOver() ||
                   (c->CanAct() && c->CurrentSeat() == 0 && World() != nullptr && !World()->IsPlaying());
        };
        co_await WaitUntil(playersTurn, 60.0f);
        const float settled = SmokeNow() + SettleSeconds;
        auto cameraRested = [&] {
            watch();
            return SmokeNow() >= settled;
        };
        co_await WaitUntil(cameraRested, 2.0f * SettleSeconds);
        BattleController* c = Controller();
        const std::optional<Rect> card = TutorialOverlay::RecentCard();
        if (c == nullptr || c->Session().IsOver() || !card.has_value()) {
            break;
        }
        co_await Shot("turn-" + std::to_string(turn + 1));
        c = Controller();
        if (c == nullptr) {
            break;
        }
        if (turn == 0 && App() != nullptr && App()->Tutorial() != nullptr) {
            const std::string& text = App()->Tutorial()->InstructionText();
            Check(!HasFlag(TouchFlag) || NamesNoKey(text), "a touch screen's card speaks of taps: \"" + text + "\"");
        }
        Check(!CoversATank(*c, *card), "turn " + std::to_string(turn + 1) + ": the card covers no tank or tag");
        // The cells the player may move to are lit in move mode, where the step asks to pick one.
        c->SetMode(InputMode::Move);
        co_await Wait(0.3f);
        co_await Shot("move-" + std::to_string(turn + 1));
        c = Controller();
        const std::optional<Rect> moving = TutorialOverlay::RecentCard();
        if (c == nullptr || !moving.has_value()) {
            break;
        }
        const auto [nearest, apart] = NearestOfPlayer(*c, *moving);
        Check(apart >= Clearance, fmt::format("turn {}: the card keeps off the player's tank, tag and lit cells (the "
                                              "nearest, {}, {:.0f} apart)",
                                              turn + 1, nearest, apart));
        c->SetMode(InputMode::Aim);
        co_await Wait(0.1f);
        c = Controller();
        if (c == nullptr) {
            break;
        }
        c->Fire();
        auto shellFlies = [&] {
            watch();
            watchShell();
            return World() == nullptr || World()->IsPlaying();
        };
        co_await WaitUntil(shellFlies, 5.0f);
    }
    Check(
        shellFrames > 0 && shellCovered == 0,
        fmt::format("the card lies over no shell in flight ({} of {} frames with a shell)", shellCovered, shellFrames));
    // Once at most, to step off what it covered at first: a card that keeps moving takes the player's clicks elsewhere.
    Check(moves <= 1, fmt::format("the card stays where it is over {} turns (moved {} times; shortest stay {:.1f} s)",
                                  Turns, moves, shortestStay));
}

}  // namespace tarvik
