/*
 * Fires a rain-cloud shell and then a flood shell at the same target, and checks what each leaves
 * behind once its shot is over. For the rain these are the cloud, the ambience, the streak
 * particles and the changed pixels; for the flood, the interaction with the rain, its radius and
 * the water mesh. The order matters, since the flood has to meet rain that is already falling.
 * Each visual test hides the renderers, captures a frame, shows them again and captures a second
 * one.
 */
#include <memory>
#include <string>
#include <vector>

#include "client/app/battle/battle_controller.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/audio/ambience_director.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/env/state/env_state.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/particle_system.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

constexpr int Shooter = 0;
constexpr int Victim = 1;
// The rig frames a point this high over the rain cloud's ground from this far away, and the flood from a little
// lower and further.
constexpr float RainFrameLift = 1.5f;
constexpr float RainFrameDistance = 7.0f;
constexpr float FloodFrameLift = 1.0f;
constexpr float FloodFrameDistance = 8.0f;
// Streak particles of a sustained rain, and the pixels that the rain and the flood must each change.
constexpr int MinStreakParticles = 20;
constexpr int MinVisiblePixels = 300;

// Null at any link, or a null world, yields null.
LocalWeatherView* Locals(BattleWorld* world) {
    EnvView* env = world != nullptr ? world->Env() : nullptr;
    EnvV3View* v3 = env != nullptr ? env->V3() : nullptr;
    return v3 != nullptr ? v3->Locals() : nullptr;
}

// Hands out shared ownership, so the item outlives the waits in the scenario even if the view
// drops it meanwhile. Returns null if no item of that kind exists.
std::shared_ptr<LocalWeatherView::Item> FirstItem(BattleWorld* world, std::string_view kind) {
    if (LocalWeatherView* locals = Locals(world)) {
        for (const std::shared_ptr<LocalWeatherView::Item>& item : locals->Items()) {
            if (item->Kind == kind) {
                return item;
            }
        }
    }
    return nullptr;
}

// The streak system is recognised by its object name alone, so renaming that object makes the rain
// checks fail.
ParticleSystem* FindStreak(BattleWorld* world) {
    if (world == nullptr || world->Particles() == nullptr) {
        return nullptr;
    }
    std::vector<ParticleSystem*> systems;
    world->Particles()->Object().CollectInDescendants(systems);
    for (ParticleSystem* system : systems) {
        if (system->Object().Name() == "ParticlesStreak") {
            return system;
        }
    }
    return nullptr;
}

}  // namespace

// A rain-cloud shell leaves a cloud that rains, sounds and shows; a flood shell fired into that rain grows with it
// and draws its water.
Routine SmokeRunner::DisasterWeatherScenario() {
    co_await BeginHumanPair();
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    // This reference into the controller's battle is used only up to the next co_await; later
    // steps fetch the controller again.
    BattleState& state = *c->State();
    // The flood is to grow from this rain alone: a disaster balance would have it announced and sized its own way.
    if (state.Env != nullptr) {
        state.Env->DisasterBalance.reset();
    }
    state.WindX = 0;
    state.WindZ = 0;
    // Both rounds are handed out now, so the flood shot needs no further preparation.
    if (TankState* tank = state.Tank(Shooter)) {
        tank->Ammo["raincloud"] = 1;
        tank->Ammo["floodshell"] = 1;
    }
    const CellKey target = WxTank(Victim);

    const auto seedsCloud = [target](const ResolveResult& r) {
        // Unlike the searches that aim for 0, this one accepts any shot that makes local weather
        // and ranks it by WxNear; shots without weather get NoScore.
        return WxHas(r, "LocalWeatherAdded", AnySeat, std::nullopt) ? WxNear(r, target) : NoScore;
    };
    co_await WxShoot(Shooter, "raincloud", target, seedsCloud, false, std::nullopt);
    const std::shared_ptr<LocalWeatherView::Item> rain = FirstItem(World(), "cloud");
    Check(rain != nullptr && rain->Cloud, "rain shell creates a persistent visible cloud");
    // The item alone is not enough: its cloud object is what the picture test hides later.
    if (rain == nullptr || !rain->Cloud) {
        co_return;
    }
    c = Controller();
    if (c == nullptr || c->Rig() == nullptr || World() == nullptr) {
        co_return;
    }
    // Up(-1) steps to the cell below the cloud's centre, so the camera is aimed from the ground's
    // top face and not from the air cell.
    c->Rig()->Frame(WorldSpace::TopFace(World()->Layout(), rain->Center.Up(-1)) + glm::vec3(0.0f, RainFrameLift, 0.0f),
                    RainFrameDistance);
    // Gives the rain time to build up, as the ambience and the particle count are read right after
    // it.
    co_await Wait(1.2f);
    Check(AmbienceDirector::LocalRain(World()) > 0.0f, "nearby rain cloud contributes rain ambience");
    ParticleSystem* streak = FindStreak(World());
    Check(streak != nullptr && streak->ParticleCount() > MinStreakParticles,
          "rain shell emits visible sustained rain streaks");
    c = Controller();
    Camera* camera = c != nullptr && c->Rig() != nullptr ? c->Rig()->Camera() : nullptr;
    // Tested again after the wait, because holding the item does not keep its cloud object alive.
    MeshRenderer* cloud = rain->Cloud ? rain->Cloud->Get<MeshRenderer>() : nullptr;
    if (camera != nullptr) {
        if (cloud != nullptr) {
            cloud->SetEnabled(false);
        }
        if (streak != nullptr) {
            streak->SetEnabled(false);
        }
        // Cloud and streaks are hidden together, so their changes add up: 250 pixels from the
        // cloud and 100 separate ones from the streaks pass the limit of 300.
        const std::vector<Color32> hidden =
            OcclusionFrame(*camera, true, std::string("rain-hidden.png"), SeeWidth, SeeHeight);
        if (cloud != nullptr) {
            cloud->SetEnabled(true);
        }
        if (streak != nullptr) {
            streak->SetEnabled(true);
        }
        const std::vector<Color32> visible =
            OcclusionFrame(*camera, true, std::string("rain-visible.png"), SeeWidth, SeeHeight);
        Check(DifferentPixels(hidden, visible) > MinVisiblePixels,
              "rain cloud and streaks are visible in the game camera");
    } else {
        Check(false, "rain cloud and streaks are visible in the game camera");
    }

    // Only a flood that reacts with the rain scores 0; one that merely lands well gets WxNear plus
    // 100.
    const auto floodsInRain = [target](const ResolveResult& r) {
        return WxHas(r, "DisasterInteraction", AnySeat, "rain_flood") ? 0 : WxNear(r, target) + 100;
    };
    co_await WxShoot(Shooter, "floodshell", target, floodsInRain, false, std::nullopt);
    Check(_wxLast != nullptr && WxHas(*_wxLast, "DisasterInteraction", AnySeat, "rain_flood"),
          "flood shell is strengthened by the rain");
    const std::shared_ptr<LocalWeatherView::Item> flood = FirstItem(World(), "flood");
    // A flood with another radius fails here but is still followed to its water; only a missing
    // flood ends the scenario.
    Check(flood != nullptr && flood->Radius == 3, "strengthened flood survives in the visual replay");
    if (flood == nullptr) {
        co_return;
    }
    c = Controller();
    if (c == nullptr || c->Rig() == nullptr || World() == nullptr) {
        co_return;
    }
    c->Rig()->Frame(
        WorldSpace::TopFace(World()->Layout(), flood->Center.Up(-1)) + glm::vec3(0.0f, FloodFrameLift, 0.0f),
        FloodFrameDistance);
    co_await Wait(1.2f);
    LocalWeatherView* locals = Locals(World());
    SceneObject* water = locals != nullptr ? locals->Object().Find("FloodWater") : nullptr;
    MeshRenderer* surface = water != nullptr ? water->Get<MeshRenderer>() : nullptr;
    // The vertex count matters because a renderer can exist with an empty mesh, which would draw
    // nothing.
    Check(surface != nullptr && surface->Mesh != nullptr && surface->Mesh->VertexCount() > 0,
          "flood creates a visible water surface across the affected ground");
    if (surface == nullptr) {
        co_return;
    }
    c = Controller();
    camera = c != nullptr && c->Rig() != nullptr ? c->Rig()->Camera() : nullptr;
    if (camera == nullptr) {
        Check(false, "flood water is visible in the game camera");
        co_return;
    }
    // Both captures happen without a co_await in between, so waves, rain and camera do not advance
    // and the water surface accounts for the difference.
    surface->SetEnabled(false);
    const std::vector<Color32> dry =
        OcclusionFrame(*camera, true, std::string("flood-hidden.png"), SeeWidth, SeeHeight);
    surface->SetEnabled(true);
    const std::vector<Color32> wet =
        OcclusionFrame(*camera, true, std::string("flood-visible.png"), SeeWidth, SeeHeight);
    Check(DifferentPixels(dry, wet) > MinVisiblePixels, "flood water is visible in the game camera");
}

}  // namespace tarvik
