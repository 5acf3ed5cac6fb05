/*
 * Finds a shot that ends the battle, submits it and follows its replay through the projectile
 * camera. The search resolves candidates against a weakened opponent, and the first that wins by a
 * projectile is the one played. On the first replay frame that shows both shell and tank, the
 * routine measures the camera's distance, saves a picture, and renders the view again with each of
 * the two hidden to prove that they are drawn. The helpers that change camera targets or renderers
 * put them back even when a capture throws.
 */
#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "client/app/battle/battle_controller.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/fx/projectile_view.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_kinds.h"
#include "core/contracts/game_command.h"
#include "core/projectiles/launch_math.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

// In viewport units: a point is in frame from just above 0.04 to just below 0.96 on both axes.
constexpr float FinaleMargin = 0.04f;
// Yaw wraps at 3600, so 120 is a thirtieth of a turn, or 12 degrees, to either side of the direct
// line.
constexpr std::array<int, 5> FinaleYawOffsets = {-120, -60, 0, 60, 120};
constexpr int FinaleVictimHp = 10;
constexpr float FinaleMinHexRadii = 7.0f;
constexpr int FinaleViewWidth = 1280;
constexpr int FinaleViewHeight = 720;
constexpr int VisiblePixels = 25;

// The projectile that is about to eliminate the victim, in the resolved action.
bool EliminatesByProjectile(const ResolveResult& r, int victim) {
    if (!r.Event) {
        return false;
    }
    for (const EffectEvent& e : r.Event->OrderedEffects) {
        // The projectile id must be zero or more, so an elimination that names no projectile does
        // not pass.
        if (e.Kind == EffectKinds::TankEliminated && e.Seat == victim && e.ProjectileId >= 0) {
            return true;
        }
    }
    return false;
}

std::vector<Renderer*> RenderersUnder(const SceneObject& root) {
    std::vector<Renderer*> renderers;
    root.CollectInDescendants(renderers, true);
    return renderers;
}

}  // namespace

// Depth is tested too, because a point behind the camera can still project to x and y inside the
// frame.
bool SmokeRunner::InFinaleFrame(const Camera& camera, const glm::vec3& point) {
    const glm::vec3 v = camera.WorldToViewportPoint(point);
    return v.z > camera.NearClip && FinaleMargin < v.x && v.x < 1.0f - FinaleMargin && FinaleMargin < v.y &&
           v.y < 1.0f - FinaleMargin;
}

// Returns the earlier states in the order of the span, so parts that were already disabled stay so
// after RestoreFinaleRenderers. Both calls need the same list in the same order.
std::vector<bool> SmokeRunner::SetFinaleRenderers(std::span<Renderer* const> renderers, bool enabled) {
    std::vector<bool> state;
    state.reserve(renderers.size());
    for (Renderer* renderer : renderers) {
        state.push_back(renderer->Enabled());
        renderer->SetEnabled(enabled);
    }
    return state;
}

void SmokeRunner::RestoreFinaleRenderers(std::span<Renderer* const> renderers, const std::vector<bool>& state) {
    for (size_t i = 0; i < renderers.size() && i < state.size(); ++i) {
        renderers[i]->SetEnabled(state[i]);
    }
}

// Draws the rig's camera once more into a texture of fixed size, so the picture does not depend on
// the window. A missing camera or a failed write throws.
void SmokeRunner::CaptureFinaleCamera() {
    BattleWorld* world = World();
    CameraRig* rig = world != nullptr ? world->Rig() : nullptr;
    Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    if (camera == nullptr) {
        throw std::logic_error("the battle has no rig camera");
    }
    // The camera's own target and the active target go back however the capture ends.
    struct Restore {
        Camera& Cam;
        // Holds a share of the earlier target, which keeps it alive while the camera points
        // elsewhere.
        std::shared_ptr<RenderTexture> Target;
        RenderTexture* Active;
        ~Restore() {
            Cam.Target = Target;
            RenderTexture::SetActive(Active);
        }
    } restore{*camera, camera->Target, RenderTexture::Active()};
    auto target = std::make_shared<RenderTexture>(FinaleViewWidth, FinaleViewHeight);
    camera->Target = target;
    camera->Render();
    // ReadPixels is given no source, so the new target has to be the active one before the read.
    RenderTexture::SetActive(target.get());
    Texture picture(FinaleViewWidth, FinaleViewHeight, false);
    picture.ReadPixels(0, 0, FinaleViewWidth, FinaleViewHeight, 0, 0);
    picture.Apply(false);
    const std::vector<std::uint8_t> png = picture.EncodeToPng();
    const std::string path = (std::filesystem::path(_dir) / "finale-view.png").string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A stream that did not open stays failed through the write, so this one test covers opening
    // as well.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Renders the same moment three times: complete, without the shell and without the tank. Nothing
// here suspends, so no frame passes between the renders and a difference comes from the hidden
// object.
void SmokeRunner::CheckFinaleVisibility(Camera& camera, ProjectileView& shell, TankView& target) {
    const std::vector<Color32> both = OcclusionFrame(camera, true, "finale-both.png", SeeWidth, SeeHeight);
    const std::vector<Renderer*> shellParts = RenderersUnder(shell.Object());
    std::vector<bool> state = SetFinaleRenderers(shellParts, false);
    std::vector<Color32> noShell;
    // Without the restore on this path, the shell would stay hidden after a failed capture.
    try {
        noShell = OcclusionFrame(camera, true, "finale-no-shell.png", SeeWidth, SeeHeight);
    } catch (...) {
        RestoreFinaleRenderers(shellParts, state);
        throw;
    }
    // The shell has to be back before the tank is hidden; otherwise its missing pixels would be
    // counted as the tank's.
    RestoreFinaleRenderers(shellParts, state);
    const std::vector<Renderer*> tankParts = RenderersUnder(target.Object());
    state = SetFinaleRenderers(tankParts, false);
    std::vector<Color32> noTank;
    try {
        noTank = OcclusionFrame(camera, true, "finale-no-tank.png", SeeWidth, SeeHeight);
    } catch (...) {
        RestoreFinaleRenderers(tankParts, state);
        throw;
    }
    RestoreFinaleRenderers(tankParts, state);
    // More than 25 pixels must differ; exactly 25 still fails.
    Check(DifferentPixels(both, noShell) > VisiblePixels, "the projectile is visibly rendered in the finale camera");
    Check(DifferentPixels(both, noTank) > VisiblePixels, "the target tank is visibly rendered in the finale camera");
}

Routine SmokeRunner::CinematicScenario() {
    std::shared_ptr<MatchConfig> cfg = ConfigFor("three-islands");
    if (!cfg) {
        co_return;
    }
    cfg->PlayerCount = 2;
    cfg->Seats[0] = SeatKind::Human;
    cfg->Seats[1] = SeatKind::Human;
    co_await Begin(cfg);
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    BattleSession& session = c->Session();
    session.AiSuspended = true;
    const std::shared_ptr<BattleState> state = session.State();
    const int shooter = state->CurrentSeat;
    const int victim = shooter == 0 ? 1 : 0;
    // Written straight into the state taken from the session, before the search, so the candidates
    // are resolved against the weakened tank.
    state->Tank(victim)->Hp = FinaleVictimHp;

    // The first deciding shot of the grid: yaw offset, then pitch, then power, each rising.
    const TankState& from = *state->Tank(shooter);
    const TankState& to = *state->Tank(victim);
    const int direct =
        LaunchMath::YawTowards(state->Layout(), from.Support.Q, from.Support.R, to.Support.Q, to.Support.R);
    std::unique_ptr<FireCommand> deciding;
    for (int offset : FinaleYawOffsets) {
        // A find ends the pitch and power loops through their conditions, and the break below ends
        // the yaw loop. At most 5 offsets, 15 pitches and 15 powers are tried, 1125 shots in all.
        for (int pitch = 100; pitch <= 800 && !deciding; pitch += 50) {
            for (int power = 30; power <= 100 && !deciding; power += 5) {
                // The remainder of a negative number is negative in C++, hence the second step:
                // direct 50 with offset -120 gives -70, then 3530.
                const int yaw = ((direct + offset) % 3600 + 3600) % 3600;
                FireCommand fire(shooter, std::string("standard"), yaw, pitch, power);
                const ResolveResult r = BattleResolver::Resolve(state, &fire, *session.Rules);
                // The battle must end and the victim must fall to a projectile; a win by another
                // cause would give the camera no deciding shell to follow.
                if (r.Accepted && r.State->IsEnded() && EliminatesByProjectile(r, victim)) {
                    deciding = std::make_unique<FireCommand>(fire);
                }
            }
        }
        if (deciding) {
            break;
        }
    }
    Check(deciding != nullptr, "found a final projectile hit");
    if (!deciding) {
        co_return;
    }
    const ResolveResult fired = session.Submit(*deciding);
    Check(fired.Accepted && fired.State->IsEnded(), "final shot resolved");

    bool sawProjectileView = false;
    bool framedBoth = false;
    while (true) {
        BattleWorld* world = World();
        // The first pass comes with no wait after Submit, so the replay must already be playing by
        // then; if not, the loop ends at once and the two checks after it fail.
        if (world == nullptr || !world->IsPlaying() || TimeUp()) {
            break;
        }
        CameraRig* rig = world->Rig();
        if (rig != nullptr && rig->InProjectileView()) {
            sawProjectileView = true;
            ProjectileView* shell = world->ActiveShell();
            TankView* target = world->Tank(victim);
            Camera* camera = rig->Camera();
            if (!framedBoth && shell != nullptr && target != nullptr && camera != nullptr &&
                target->Object().ActiveInScene() && InFinaleFrame(*camera, shell->Transform().Position()) &&
                InFinaleFrame(*camera, target->Center())) {
                // Set before the wait, so the measurement and the captures happen once in a
                // replay.
                framedBoth = true;
                const float hex = WorldSpace::HexRadius(world->Layout());
                const float d = glm::distance(camera->Transform().Position(), shell->Transform().Position());
                // With a hex radius of 1.5 the camera must be at least 10.5 units from the shell.
                Check(d >= FinaleMinHexRadii * hex, "finale camera stays behind the projectile at a wider distance (" +
                                                        SmokeReport::F(d / hex, 1) + " hex radii)");
                // The raw pointers may not outlive the wait for the end of the frame. These
                // handles are tested after it, and the visibility check is skipped if one of the
                // objects has gone.
                Ref<ProjectileView> shellRef(shell);
                Ref<TankView> targetRef(target);
                Ref<Camera> cameraRef(camera);
                co_await Wait::EndOfFrame();
                CaptureFinaleCamera();
                if (shellRef && targetRef && cameraRef) {
                    CheckFinaleVisibility(*cameraRef, *shellRef, *targetRef);
                }
            }
        }
        co_await Wait::NextFrame();
    }
    Check(sawProjectileView, "final blow switched to the projectile viewpoint");
    Check(framedBoth, "projectile and deciding tank are both inside the finale frame");
    c = Controller();
    CameraRig* rig = c != nullptr ? c->Rig() : nullptr;
    Check(rig != nullptr && !rig->InProjectileView(), "camera restored after the final replay");
}

}  // namespace tarvik
