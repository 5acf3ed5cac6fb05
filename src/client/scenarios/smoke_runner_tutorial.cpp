#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/app/game_app.h"
#include "client/app/hud/label_plan.h"
#include "client/app/hud/tank_tags.h"
#include "client/app/hud/tutorial_overlay.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "client/world/terrain/tank_view.h"
#include "host/render/cameras/camera.h"
#include "host/scene/scene_object.h"
#include "host/scene/transform.h"

namespace tarvik {

namespace {

constexpr int Turns = 6;
// Long enough for the camera to come to rest on the player's tank.
constexpr float SettleSeconds = 1.5f;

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
    for (int turn = 0; turn < Turns && !TimeUp(); ++turn) {
        auto playersTurn = [&] {
            watch();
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
        Check(!CoversATank(*c, *card), "turn " + std::to_string(turn + 1) + ": the card covers no tank or tag");
        c->Fire();
        auto shellFlies = [&] {
            watch();
            return World() == nullptr || World()->IsPlaying();
        };
        co_await WaitUntil(shellFlies, 5.0f);
    }
    // Once at most, to step off what it covered at first: a card that keeps moving takes the player's clicks elsewhere.
    Check(moves <= 1, fmt::format("the card stays where it is over {} turns (moved {} times; shortest stay {:.1f} s)",
                                  Turns, moves, shortestStay));
}

}  // namespace tarvik
