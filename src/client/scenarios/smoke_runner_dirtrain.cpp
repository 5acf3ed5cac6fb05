/*
 * Fires two dirt shells in a live battle and checks that the soil is seen, heard and landed where
 * the rules put it. DirtRainScenario searches for a shot, submits it, and watches the world's
 * presented effects until the first added cell appears. It then hands that cell to
 * CheckFallingDirt while the chunks are still in the air. The airburst must come first, because
 * the cloud shot waits for the shooter's next turn and a pass afterwards. The aim search leaves
 * its result in _wxCmd and _wxScore, which are read before firing.
 */
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/app/audio/tarvik_audio.h"
#include "client/app/battle/battle_controller.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_director.h"
#include "client/services/audio/sfx_id.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/fx/cell_motion_fx.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/game_command.h"
#include "host/app/time.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

constexpr int Shooter = 0;
constexpr int Victim = 1;
// Upper limits on the three waits, in seconds of Time::RealSinceStartup; running out ends the
// wait, and the check after it decides the outcome.
constexpr float AirburstSeconds = 12.0f;
constexpr float CloudSeconds = 20.0f;
constexpr float BankSeconds = 30.0f;
// The rig frames a point this high over the cell's top from this far away.
constexpr float FrameLift = 1.5f;
constexpr float FrameDistance = 7.0f;
// A chunk that sank by more than this has moved downwards; the falling dirt must change this many pixels.
constexpr float MinDrop = 0.03f;
constexpr int MinVisiblePixels = 100;

// This is a running total since counting began, so callers compare two readings rather than test
// one value.
int EarthSounds() {
    return SfxDirector::Played[static_cast<size_t>(SfxId::MatEarth)];
}

// A missing link anywhere on the way to the local weather counts as no cloud, so callers may pass
// a null world.
bool HasDirtCloud(BattleWorld* world) {
    EnvView* env = world != nullptr ? world->Env() : nullptr;
    EnvV3View* v3 = env != nullptr ? env->V3() : nullptr;
    LocalWeatherView* locals = v3 != nullptr ? v3->Locals() : nullptr;
    if (locals == nullptr) {
        return false;
    }
    for (const std::shared_ptr<LocalWeatherView::Item>& item : locals->Items()) {
        if (item->Kind == "dirtcloud") {
            return true;
        }
    }
    return false;
}

// A dirt chunk in flight and the height it was seen at.
struct Chunk {
    // Kept as a Ref because the chunk may vanish during the wait between the two height readings;
    // Get() is tested again before use.
    Ref<SceneObject> Object;
    float Height = 0.0f;
};

}  // namespace

// Soil raining down twice: at once from the airburst shell, and from the dust cloud shell at the next world phase.
Routine SmokeRunner::DirtRainScenario() {
    co_await BeginHumanPair();
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }

    // Waits for the bank so that a missing impact sound later cannot be blamed on loading. Without
    // an audio instance the loop ends at once and the check fails, yet the scenario goes on.
    const double bankDeadline = Time::RealSinceStartup() + BankSeconds;
    while (TarvikAudio::Instance() != nullptr && !TarvikAudio::Instance()->Bank().Ready() &&
           Time::RealSinceStartup() < bankDeadline) {
        co_await Wait::NextFrame();
    }
    Check(TarvikAudio::Instance() != nullptr && TarvikAudio::Instance()->Bank().Ready(),
          "sound bank is ready for dirt impacts");

    if ((c = Controller()) == nullptr) {
        co_return;
    }
    // Wind is cleared before the search, so the aim and the live shot are both worked out in still
    // air.
    c->State()->WindX = 0;
    c->State()->WindZ = 0;
    if (TankState* tank = c->State()->Tank(Shooter)) {
        tank->Ammo["dirtburst"] = 1;
    }
    CellKey target = WxTank(Victim);
    // A burst that buries the shooter would turn its next shot into a buried fire, and the dust cloud could never
    // be fired: such a shot does not count as found.
    const auto raisesGround = [target](const ResolveResult& r) {
        // Exactly 0 means found. Four added cells with the shooter free score 0; six added cells
        // that bury the shooter score like a miss, for example 103 when WxNear gives 3.
        const bool enough = WxCount(&r, "CellAdded", std::nullopt, std::nullopt, AnySeat) >= 4;
        const bool buriesShooter = WxCount(&r, "StatusApplied", std::nullopt, "buried", Shooter) > 0;
        return enough && !buriesShooter ? 0 : WxNear(r, target) + 100;
    };
    co_await WxAim(Shooter, "dirtburst", target, raisesGround);
    Check(_wxCmd != nullptr && _wxScore == 0, "dirt rain shot finds terrain under the airburst");
    if (_wxCmd == nullptr || _wxScore != 0 || (c = Controller()) == nullptr) {
        co_return;
    }

    // The airburst: the first dirt the shot itself adds.
    std::optional<EffectEvent> first;
    // Subscribed before Submit so that no early event is lost. The stage test leaves out soil
    // added by the world phase, which is what the second half looks for.
    Subscription observer;
    if (BattleWorld* world = World()) {
        observer = world->EffectPresented.Subscribe([&first](const EffectEvent& e) {
            if (!first.has_value() && e.Kind == "CellAdded" && e.Stage != "world") {
                first = e;
            }
        });
    }
    const int earthBefore = EarthSounds();
    // Submit returns the finished outcome at once, while the world replays it over the following
    // frames. That is why the view is compared with shot.State only after WaitReplay.
    const ResolveResult shot = c->Session().Submit(*_wxCmd);
    Check(shot.Accepted, "dirt rain shell fires in the live battle");
    double deadline = Time::RealSinceStartup() + AirburstSeconds;
    // Stops on the first matching event, on either time limit, or when the replay ends; only the
    // first of these leaves a value in first.
    while (!first.has_value() && !TimeUp() && Time::RealSinceStartup() < deadline) {
        BattleWorld* world = World();
        if (world == nullptr || !world->IsPlaying()) {
            break;
        }
        co_await Wait::NextFrame();
    }
    const bool landed = first.has_value() && first->Cell.has_value();
    Check(landed, "dirt rain reaches the visual replay");
    if (landed) {
        co_await CheckFallingDirt(*first->Cell, "airburst");
    }
    co_await WaitReplay();
    co_await Wait::NextFrame();
    Check(EarthSounds() > earthBefore, "dirt landing plays an earth impact sound");
    observer.Reset();
    if (landed) {
        BattleWorld* world = World();
        // Agreement is tested, not solidity: a cell that is empty again in both the rules and the
        // view passes, while one solid in only one of them fails.
        const bool rules = shot.State != nullptr && shot.State->Terrain.IsSolid(*first->Cell);
        const bool view =
            world != nullptr && world->Terrain() != nullptr && world->Terrain()->Grid().IsSolid(*first->Cell);
        Check(shot.State != nullptr && world != nullptr && world->Terrain() != nullptr && rules == view,
              "landed dirt matches the authoritative terrain");
    }

    co_await WxTurnOf(Shooter);
    c = Controller();
    if (c == nullptr || c->Session().IsOver() || c->State()->CurrentSeat != Shooter) {
        Check(false, "dirt cloud shooter gets a turn");
        co_return;
    }

    // The dust cloud: it hangs until the world phase lets the soil down.
    if (TankState* tank = c->State()->Tank(Shooter)) {
        tank->Ammo["dustcloud"] = 1;
    }
    target = WxTank(Victim);
    // Any added local weather satisfies the search; HasDirtCloud then confirms the kind in the
    // view. No event is watched here, since the cloud must still be there after the shot.
    const auto hangsCloud = [target](const ResolveResult& r) {
        return WxHas(r, "LocalWeatherAdded", AnySeat, std::nullopt) ? 0 : WxNear(r, target) + 100;
    };
    co_await WxShoot(Shooter, "dustcloud", target, hangsCloud, false, std::nullopt);
    const bool hanging = HasDirtCloud(World());
    Check(hanging, "dirt cloud remains until the world phase");
    c = Controller();
    if (!hanging || c == nullptr || c->Session().IsOver()) {
        co_return;
    }
    // The airburst's event has to be cleared first. A value left here would end the wait below at
    // once and keep the new observer from storing anything.
    first.reset();
    if (BattleWorld* world = World()) {
        observer = world->EffectPresented.Subscribe([&first](const EffectEvent& e) {
            if (!first.has_value() && e.Kind == "CellAdded" && e.Stage == "world") {
                first = e;
            }
        });
    }
    // Passes for whichever seat is current, which need not be the shooter.
    const ResolveResult pass = c->Session().Submit(PassCommand(c->State()->CurrentSeat));
    Check(pass.Accepted, "world phase advances to release the dirt cloud");
    deadline = Time::RealSinceStartup() + CloudSeconds;
    while (!first.has_value() && !TimeUp() && Time::RealSinceStartup() < deadline) {
        BattleWorld* world = World();
        if (world == nullptr || !world->IsPlaying()) {
            break;
        }
        co_await Wait::NextFrame();
    }
    const bool released = first.has_value() && first->Cell.has_value();
    Check(released, "dirt cloud releases soil in the visual replay");
    if (released) {
        co_await CheckFallingDirt(*first->Cell, "cloud");
    }
    co_await WaitReplay();
    observer.Reset();
}

// Parameters are taken by value because the routine suspends, and a reference to a caller's
// temporary could dangle by the time it resumes.
Routine SmokeRunner::CheckFallingDirt(CellKey cell, std::string source) {
    BattleController* c = Controller();
    BattleWorld* world = World();
    // A missing rig is not reported here; the camera test further down fails for it.
    if (c != nullptr && c->Rig() != nullptr && world != nullptr) {
        c->Rig()->Frame(WorldSpace::TopFace(world->Layout(), cell) + glm::vec3(0.0f, FrameLift, 0.0f), FrameDistance);
    }
    std::vector<Chunk> chunks;
    if (world != nullptr && world->Motion() != nullptr) {
        for (const CellMotionFx::Proxy& proxy : world->Motion()->Proxies()) {
            SceneObject* object = proxy.T.Get();
            if (object != nullptr && object->Name().starts_with("Proxy") && object->ActiveInScene()) {
                chunks.push_back({proxy.T, object->Transform().Position().y});
            }
        }
    }
    Check(!chunks.empty(), source + " starts with visible chunks above the ground");
    co_await Wait(0.3f);
    int lower = 0;
    std::vector<MeshRenderer*> hidden;
    for (const Chunk& chunk : chunks) {
        SceneObject* object = chunk.Object.Get();
        if (object == nullptr || !object->ActiveInScene()) {
            continue;
        }
        // With MinDrop at 0.03, a chunk first seen at height 2.00 counts as falling only below
        // 1.97. Chunks that have not sunk still go into the hidden list.
        if (object->Transform().Position().y < chunk.Height - MinDrop) {
            ++lower;
        }
        if (MeshRenderer* renderer = object->Get<MeshRenderer>()) {
            hidden.push_back(renderer);
        }
    }
    Check(lower > 0, source + " dirt chunks move downwards (" + std::to_string(lower) + ")");
    c = Controller();
    Camera* camera = c != nullptr && c->Rig() != nullptr ? c->Rig()->Camera() : nullptr;
    if (camera == nullptr) {
        Check(false, source + " falling dirt is visible in the game camera");
        co_return;
    }
    // The same view is captured without and then with the chunks. Nothing is awaited between
    // collecting the renderers and the second capture, so the raw pointers stay valid and the
    // chunks do not move on, which leaves the dirt itself as the difference.
    for (MeshRenderer* renderer : hidden) {
        renderer->SetEnabled(false);
    }
    const std::vector<Color32> without =
        OcclusionFrame(*camera, true, "dirt-" + source + "-hidden.png", SeeWidth, SeeHeight);
    for (MeshRenderer* renderer : hidden) {
        renderer->SetEnabled(true);
    }
    const std::vector<Color32> with =
        OcclusionFrame(*camera, true, "dirt-" + source + "-falling.png", SeeWidth, SeeHeight);
    Check(DifferentPixels(without, with) > MinVisiblePixels, source + " falling dirt is visible in the game camera");
}

}  // namespace tarvik
