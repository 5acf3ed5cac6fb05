/*
 * Plays a quake shell and then a tornado shell in a live battle and follows each from the rules to
 * the screen. Both halves take the same path: give the round, search for a shot that scores 0,
 * subscribe to presented effects, submit, wait for the event, then measure the effect while it is
 * running. After the replay they compare the outcome with the rules and the HUD. The search passes
 * its command through _wxCmd and _wxScore, so these are read before another search starts.
 * DisasterScenario prepares the battle that both halves rely on.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/fx/line_fx.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/game_command.h"
#include "host/app/time.h"
#include "host/render/renderers/line_renderer.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/property_id.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

constexpr int Shooter = 0;
constexpr int Victim = 1;
// Longest wait, in seconds, for the awaited event to show up in the replay.
constexpr float PresentSeconds = 12.0f;
// A quake draws more cracks than this and shakes the ground by more than this; the quake and the funnel each change
// more pixels than this.
constexpr int MinCracks = 3;
constexpr float MinQuakeStrength = 0.01f;
constexpr int MinVisiblePixels = 100;
// A thrown tank rises by more than this share of its hex radius.
constexpr float MinLiftRadii = 0.2f;

// The id is built on the first call and shared afterwards, so nothing is created during static
// initialisation.
const PropertyId& QuakeStrength() {
    static const PropertyId id("_TarvikQuakeStrength");
    return id;
}

// Returns null when any link of the chain is missing, including a null world, so callers need just
// one test.
LocalWeatherView* Locals(BattleWorld* world) {
    EnvView* env = world != nullptr ? world->Env() : nullptr;
    EnvV3View* v3 = env != nullptr ? env->V3() : nullptr;
    return v3 != nullptr ? v3->Locals() : nullptr;
}

// The size test must come first: for "nado" and ":tornado" the subtraction 4 - 8 would wrap around
// and substr would throw. "7:tornado" matches, since its last eight characters equal the tail.
bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Sets the count to exactly 1, whatever it was before; a seat without a tank is passed over
// silently.
void GiveRound(BattleController& c, int seat, const std::string& weapon) {
    if (TankState* tank = c.State()->Tank(seat)) {
        tank->Ammo[weapon] = 1;
    }
}

}  // namespace

// The quake shell and then the tornado shell at a live two-seat battle: the rules make the disaster, the replay
// presents it, the battle view draws it and the HUD stays equal to the rules' state.
Routine SmokeRunner::DisasterScenario() {
    if (!StartSkyIslands("random islands available for disaster checks", "disaster-shell battle starts")) {
        co_return;
    }
    BattleController* c = Controller();
    // AI and wind are settled before the first co_await, so no frame runs in between with either
    // of them still active.
    c->Session().AiSuspended = true;
    c->State()->WindX = 0;
    c->State()->WindZ = 0;
    co_await Wait(0.6f);
    co_await DisasterQuake();
    co_await DisasterTornado();
}

// Measures the quake while it shakes, then confirms the terrain change from the stored result once
// the replay is over.
Routine SmokeRunner::DisasterQuake() {
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    GiveRound(*c, Shooter, "quakeshell");
    const CellKey target = WxTank(Victim);
    const auto reshapesGround = [target](const ResolveResult& r) {
        // Both events are required. A quake that strikes without shifting any cell is scored as a
        // miss, so the live shot is sure to have a terrain change to show.
        if (WxHas(r, "QuakeStruck", AnySeat, std::nullopt) && WxHas(r, "CellRemoved", AnySeat, "quake_shift")) {
            return 0;
        }
        return WxNear(r, target) + 100;
    };
    co_await WxAim(Shooter, "quakeshell", target, reshapesGround);
    Check(_wxCmd != nullptr && _wxScore == 0, "quake shell finds an impact that reshapes terrain");
    // The search suspends this routine, so the controller is fetched again instead of trusting the
    // earlier pointer.
    if (_wxCmd == nullptr || _wxScore != 0 || (c = Controller()) == nullptr) {
        co_return;
    }

    bool shown = false;
    Subscription observer;
    // The observer is in place before Submit, so the quake event cannot slip past between firing
    // and listening.
    if (BattleWorld* world = World()) {
        observer = world->EffectPresented.Subscribe([&shown](const EffectEvent& e) {
            if (e.Kind == "QuakeStruck") {
                shown = true;
            }
        });
    }
    auto result = std::make_shared<ResolveResult>(c->Session().Submit(*_wxCmd));
    Check(result->Accepted, "quake shell fires in the live battle");
    const double deadline = Time::RealSinceStartup() + PresentSeconds;
    while (!shown && !TimeUp() && Time::RealSinceStartup() < deadline) {
        BattleWorld* world = World();
        if (world == nullptr || !world->IsPlaying()) {
            break;
        }
        co_await Wait::NextFrame();
    }
    Check(shown, "quake event reaches the visual replay");
    if (shown) {
        // The event only announces the quake; the short pause lets cracks and shaking develop
        // before they are measured.
        co_await Wait(0.25f);
        int cracks = 0;
        BattleWorld* world = World();
        if (world != nullptr && world->Lines() != nullptr) {
            std::vector<LineRenderer*> lines;
            world->Lines()->Object().CollectInDescendants(lines);
            // Only enabled lines count, as the collection may also hold ones that are not being
            // drawn. At least four are needed to exceed MinCracks.
            cracks = static_cast<int>(
                std::count_if(lines.begin(), lines.end(), [](const LineRenderer* line) { return line->Enabled(); }));
        }
        Check(cracks > MinCracks, "earthquake draws visible ground cracks (" + std::to_string(cracks) + ")");
        // A global that was never set reads as 0 and fails the check instead of being skipped.
        const float strength = ShaderGlobals::GetFloat(QuakeStrength()).value_or(0.0f);
        Check(strength > MinQuakeStrength, "earthquake animates the nearby terrain");
        c = Controller();
        Camera* camera = c != nullptr && c->Rig() != nullptr ? c->Rig()->Camera() : nullptr;
        if (camera != nullptr) {
            const std::vector<Color32> moving =
                OcclusionFrame(*camera, true, std::string("earthquake-moving.png"), SeeWidth, SeeHeight);
            // Setting the strength to zero gives a still picture of the same moment. No frame
            // passes between the two captures, so the shaking is all that differs, and the old
            // value is put back before the routine suspends again.
            ShaderGlobals::SetFloat(QuakeStrength(), 0.0f);
            const std::vector<Color32> still =
                OcclusionFrame(*camera, true, std::string("earthquake-still.png"), SeeWidth, SeeHeight);
            ShaderGlobals::SetFloat(QuakeStrength(), strength);
            Check(DifferentPixels(moving, still) > MinVisiblePixels,
                  "earthquake movement is visible in the game camera");
        } else {
            Check(false, "earthquake movement is visible in the game camera");
        }
        co_await Shot("earthquake");
    }
    // Reached even if the event was never shown, so the replay is finished before the HUD is
    // compared and the tornado half begins.
    co_await WaitReplay();
    observer.Reset();
    Check(WxHas(*result, "CellRemoved", AnySeat, "quake_shift"), "quake changes the terrain in Core");
    WxHudCheck("earthquake replay");
}

// Needs the shooter's turn again after the quake, then checks the funnel, the throw and the
// landing in that order, because the first two exist only while the replay runs.
Routine SmokeRunner::DisasterTornado() {
    co_await WxTurnOf(Shooter);
    BattleController* c = Controller();
    if (c == nullptr || c->Session().IsOver() || c->State()->CurrentSeat != Shooter) {
        Check(false, "tornado shooter gets another turn");
        co_return;
    }
    GiveRound(*c, Shooter, "twister");
    // Serves twice: as the aim target, and as the starting cell that the victim must have left by
    // the end.
    const CellKey before = WxTank(Victim);
    const auto throwsVictim = [before](const ResolveResult& r) {
        return WxHas(r, "TankSlid", Victim, "tornado") ? 0 : WxNear(r, before) + 100;
    };
    co_await WxAim(Shooter, "twister", before, throwsVictim);
    Check(_wxCmd != nullptr && _wxScore == 0, "tornado shell finds a throw against a tank");
    if (_wxCmd == nullptr || _wxScore != 0 || (c = Controller()) == nullptr) {
        co_return;
    }

    bool spawned = false;
    bool thrown = false;
    std::optional<CellKey> throwFrom;
    std::optional<CellKey> throwTo;
    Subscription observer;
    if (BattleWorld* world = World()) {
        observer = world->EffectPresented.Subscribe([&](const EffectEvent& e) {
            // The kind is the last part of the detail text, after a colon. A missing detail
            // becomes an empty string and does not match.
            if (e.Kind == "LocalWeatherAdded" && EndsWith(e.Detail.value_or(""), ":tornado")) {
                spawned = true;
            }
            if (e.Kind == "TankSlid" && e.Seat == Victim && e.Detail == "tornado") {
                thrown = true;
                throwFrom = e.Cell;
                throwTo = e.ToCell;
            }
        });
    }
    const ResolveResult result = c->Session().Submit(*_wxCmd);
    Check(result.Accepted, "tornado shell fires in the live battle");
    const double deadline = Time::RealSinceStartup() + PresentSeconds;
    // Waits for the funnel only. The throw's cells are read straight after this loop, so the throw
    // must have been presented by then as well.
    while (!spawned && !TimeUp() && Time::RealSinceStartup() < deadline) {
        BattleWorld* world = World();
        if (world == nullptr || !world->IsPlaying()) {
            break;
        }
        co_await Wait::NextFrame();
    }
    Check(spawned, "tornado spawn reaches the visual replay");
    if (spawned) {
        Ref<SceneObject> funnel;
        if (LocalWeatherView* locals = Locals(World())) {
            for (const std::shared_ptr<LocalWeatherView::Item>& item : locals->Items()) {
                if (item->Kind == "tornado") {
                    funnel = item->Funnel;
                    break;
                }
            }
        }
        Check(funnel && funnel->ActiveInScene(), "tornado renders a visible funnel during the replay");

        if (throwFrom.has_value() && throwTo.has_value() && World() != nullptr) {
            const HexLayout& layout = World()->Layout();
            const glm::vec3 from = WorldSpace::TopFace(layout, *throwFrom);
            const glm::vec3 to = WorldSpace::TopFace(layout, *throwTo);
            const float hx = to.x - from.x;
            const float hz = to.z - from.z;
            // This is the squared horizontal distance. Dividing the dot product below by it gives
            // the share of the path covered, without a square root.
            const float length = hx * hx + hz * hz;
            const float radius = WorldSpace::HexRadius(layout);
            float lift = 0.0f;
            const float end = Time::Now() + 0.85f;
            while (true) {
                BattleWorld* world = World();
                if (TankView* tank = world != nullptr ? world->Tank(Victim) : nullptr) {
                    const glm::vec3 p = tank->Transform().Position();
                    float k = length > 0.0f ? ((p.x - from.x) * hx + (p.z - from.z) * hz) / length : 0.0f;
                    k = std::clamp(k, 0.0f, 1.0f);
                    // Lift is the height above the straight line between both cells. From (0,1,0)
                    // to (4,3,0), a tank at x 1 and y 2.2 has k = 4/16 = 0.25, a line height of
                    // 1.5 and a lift of 0.7. The largest value is kept, so coming down does not
                    // lower it.
                    lift = std::max(lift, p.y - (from.y + (to.y - from.y) * k));
                }
                co_await Wait::NextFrame();
                // Fetched again because the world may have gone during the frame; the tank is
                // looked up anew on each pass for the same reason.
                world = World();
                if (Time::Now() >= end || world == nullptr || !world->IsPlaying() || TimeUp()) {
                    break;
                }
            }
            Check(lift > MinLiftRadii * radius,
                  fmt::format("the tornado lifts the tank into the air during its throw ({:.2f})", lift));
        } else {
            Check(false, "tornado throw starts during the funnel effect");
        }

        // The funnel may have disappeared while the throw was measured. The picture test is then
        // left out, and the test for a remaining funnel at the end covers the loss.
        if (SceneObject* shape = funnel.Get()) {
            MeshRenderer* renderer = shape->Get<MeshRenderer>();
            c = Controller();
            Camera* camera = c != nullptr && c->Rig() != nullptr ? c->Rig()->Camera() : nullptr;
            if (renderer != nullptr && camera != nullptr) {
                renderer->SetEnabled(false);
                const std::vector<Color32> without =
                    OcclusionFrame(*camera, true, std::string("tornado-without-funnel.png"), SeeWidth, SeeHeight);
                renderer->SetEnabled(true);
                const std::vector<Color32> with =
                    OcclusionFrame(*camera, true, std::string("tornado-with-funnel.png"), SeeWidth, SeeHeight);
                Check(DifferentPixels(without, with) > MinVisiblePixels,
                      "tornado funnel is visible in the game camera");
            } else {
                Check(false, "tornado funnel is visible in the game camera");
            }
        }
        co_await Shot("tornado");
        co_await WaitReplay();
    } else {
        co_await WaitReplay();
    }
    observer.Reset();
    // Two separate proofs: the replay presented the slide, and the victim now stands in a
    // different cell.
    Check(thrown && WxTank(Victim) != before, "tornado visibly throws the affected tank to another support");
    bool remains = false;
    if (LocalWeatherView* locals = Locals(World())) {
        // Looks through the items afresh after the replay instead of reusing the earlier funnel,
        // so any active tornado funnel is enough.
        for (const std::shared_ptr<LocalWeatherView::Item>& item : locals->Items()) {
            if (item->Kind == "tornado" && item->Funnel && item->Funnel->ActiveInScene()) {
                remains = true;
            }
        }
    }
    Check(remains, "the tornado funnel remains visible after the shot");
    WxHudCheck("tornado replay");
}

}  // namespace tarvik
