/*
 * Starts an eight-seat battle and tests the small overview picture and the aiming aids against
 * independent calculations. The drawn trajectory is measured against a shot simulated on a copy of
 * the battle, and the overview and wind arrow are compared with the main camera at four headings.
 * Sky and wind are changed in the live battle state for this, so the wind checks come last.
 * Because each wait can outlive the battle, controller, world and cameras are looked up again
 * afterwards.
 */
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/status_presenter.h"
#include "client/app/hud/aim_state.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/control_panel.h"
#include "client/app/hud/wind_indicator.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_report.h"
#include "client/scenarios/smoke_runner.h"
#include "client/ui/kit/ui_skin.h"
#include "client/world/camera/battlefield_pip.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/overlays/aim_preview.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/effects/effect_context.h"
#include "core/env/state/env_state.h"
#include "core/env/weather/fog_rules.h"
#include "core/projectiles/projectile_simulator.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/renderers/line_renderer.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

// Shares its index with ExpectedArrows, so both must keep the same order.
constexpr std::array<int, 4> Headings = {0, 90, 180, 270};
// Two directions agree when the cosine between them exceeds this; two headings when they differ by less than this
// many degrees.
constexpr float SameDirection = 0.99f;
constexpr float SameHeadingDegrees = 0.1f;
// The camera has moved when it went further than this; the PIP shows a battlefield when it has this many pixels
// unlike its first.
constexpr float MinCameraMove = 0.05f;
constexpr int MinPipPixels = 100;
// The drawn trajectory may reach this share of the shot's ground range and of its projected length, with a little
// room for rounding.
constexpr float MaxDrawnShare = 0.701f;
constexpr float MinDrawnShare = 0.01f;
// Where a wind toward +x points on the screen at each heading, y up.
constexpr std::array<glm::vec2, 4> ExpectedArrows = {glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, 1.0f),
                                                     glm::vec2(-1.0f, 0.0f), glm::vec2(0.0f, -1.0f)};

// Drops the height so that a tilted camera still gives a direction along the ground. A vector
// pointing straight up or down has nothing left and gives zero instead of dividing by zero.
glm::vec3 Flattened(glm::vec3 v) {
    v.y = 0.0f;
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : glm::vec3(0.0f);
}

glm::vec2 Normalised(glm::vec2 v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : glm::vec2(0.0f);
}

// Rotation about the vertical axis, degrees: 0 looks along +z, 90 along +x.
float YawOf(const Camera& camera) {
    const glm::vec3 f = camera.Object().Transform().Forward();
    // The argument order x, z measures the angle from +z: a forward of (1, 0, 0) gives 90. The
    // result lies between -180 and 180.
    return glm::degrees(std::atan2(f.x, f.z));
}

float WrapDegrees(float d) {
    // After fmod the value lies strictly between -360 and 360, so one correction is enough. Yaws
    // of 179.98 and -179.98 differ by 359.96, which becomes -0.04 and counts as the same heading.
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d < -180.0f) {
        d += 360.0f;
    }
    return d;
}

Camera* MainCamera(const BattleController* c) {
    return c != nullptr && c->Rig() != nullptr ? c->Rig()->Camera() : nullptr;
}

}  // namespace

// The battlefield picture-in-picture and the aiming aids of an eight-seat battle: where the overview sits, that it
// renders and turns with the camera, that the drawn trajectory stops short of the shot, and how the wind arrow
// turns and hides.
Routine SmokeRunner::PipCheck() {
    std::unique_ptr<MatchConfig> cfg = ConfigFor("cloud-fortress-wild-l");
    if (cfg == nullptr) {
        co_return;
    }
    cfg->PlayerCount = 8;
    // Seat 0 is the human one, and its tank is the reference point for the direction checks later
    // on.
    cfg->Seats[0] = SeatKind::Human;
    for (int seat = 1; seat < 8; ++seat) {
        cfg->Seats[seat] = SeatKind::AiEasy;
    }
    GameApp* app = App();
    Check(app != nullptr && app->StartMatch(*cfg), "eight-seat battle starts for the PIP check");
    AttachRound();
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    // Keeps the bots from acting while the checks wait, as the aim of the current seat is measured
    // before and after the camera moves.
    c->Session().AiSuspended = true;
    co_await Wait(1.0f);

    app = App();
    if (app != nullptr && app->Hud() != nullptr && app->Hud()->DrawCount > 0) {
        // Requests a test drawing of the arrow. The check after the wait needs the flag to be
        // cleared again, so it fails if no drawing took the request, whatever the tip holds.
        _checkWindRotation = true;
        co_await Wait(0.3f);
        Check(!_checkWindRotation && glm::dot(_rotatedWindTip, glm::vec2(1.0f, 0.0f)) > SameDirection,
              "a rightward wind rotates the drawn arrow to the right");
    }
    CheckPipFrame();

    c = Controller();
    app = App();
    if (c == nullptr) {
        co_return;
    }
    const BattleHud* hud = app != nullptr ? app->Hud() : nullptr;
    if (hud != nullptr) {
        const Rect pip = hud->PipBounds();
        // The left edge must be exactly 8. With a screen height of 720 the lower edge may reach
        // 712, and the top must not overlap the column of controls.
        Check(pip.X == 8.0f && pip.Y + pip.Height <= UiSkin::Height() - 8.0f &&
                  pip.Y >= ControlPanel::LeftColumnBottom(*c),
              "PIP is at the bottom left below the battle controls");
    } else {
        Check(false, "PIP is at the bottom left below the battle controls");
    }
    BattleWorld* world = World();
    AimPreview* aim = world != nullptr ? world->Aim() : nullptr;
    Check(aim != nullptr && aim->EndPoint.has_value(), "aiming trajectory is visible");
    CheckAimRange();

    Camera* camera = MainCamera(c);
    if (camera != nullptr) {
        // Taken before the orbit and compared after the wait, so the move is measured on the
        // camera itself and not on the rig's target values.
        const glm::vec3 before = camera->Object().Transform().Position();
        c->Rig()->Orbit(35.0f, 7.0f);
        co_await Wait(1.2f);
        c = Controller();
        camera = MainCamera(c);
        Check(camera != nullptr && glm::length(camera->Object().Transform().Position() - before) > MinCameraMove,
              "camera moves during the trajectory check");
    } else {
        Check(false, "camera moves during the trajectory check");
    }
    // The second run measures the same aim from the new viewpoint, where the projected lengths
    // differ.
    CheckAimRange();

    world = World();
    BattlefieldPip* pip = world != nullptr ? world->Pip() : nullptr;
    if (pip == nullptr) {
        Check(false, "PIP camera renders to its own texture");
        co_return;
    }
    const bool rendered = pip->RenderOnce();
    Check(rendered, "PIP camera renders to its own texture");
    if (!rendered || !pip->Texture()) {
        co_return;
    }
    {
        // Reading back needs the overview's texture as the active target. The former one is kept
        // and restored, so later drawing does not land in the overview.
        RenderTexture* active = RenderTexture::Active();
        const std::shared_ptr<RenderTexture>& texture = pip->Texture();
        Texture picture(texture->Width(), texture->Height(), false);
        RenderTexture::SetActive(texture.get());
        picture.ReadPixels(0, 0, texture->Width(), texture->Height(), 0, 0);
        picture.Apply(false);
        RenderTexture::SetActive(active);
        const std::span<const Color32> pixels = picture.Pixels();
        // Counts pixels whose colour differs from the first one, ignoring alpha. A picture cleared
        // to a single colour gives 0, and exactly 100 still fails.
        int count = 0;
        if (!pixels.empty()) {
            const Color32 first = pixels[0];
            for (const Color32 p : pixels) {
                if (p.R != first.R || p.G != first.G || p.B != first.B) {
                    ++count;
                }
            }
        }
        Check(count > MinPipPixels, "PIP texture contains rendered battlefield pixels");
        // The same pixels that were counted are written next to the screenshots, so a failed count
        // can be looked at.
        const std::vector<std::uint8_t> png = picture.EncodeToPng();
        std::ofstream out(std::filesystem::path(_dir) / "battlefield-pip.png", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // Passes a Ref instead of the raw pointer, because the overview can disappear during the
    // waits; the routine tests Get for null at each heading.
    co_await CheckPipAndWindDirections(Ref<BattlefieldPip>(pip));
}

// Fires the current aim in a simulation and measures how much of that path the drawn line covers,
// first along the ground and then on the screen. It has no waits, so the pointers it takes stay
// valid throughout.
void SmokeRunner::CheckAimRange() {
    static constexpr std::string_view Simulated = "trajectory range can be checked against the simulated shot";
    BattleController* c = Controller();
    BattleWorld* world = World();
    AimPreview* aim = world != nullptr ? world->Aim() : nullptr;
    if (c == nullptr || c->State() == nullptr) {
        Check(false, std::string(Simulated));
        return;
    }
    const Ruleset& rules = c->Rules();
    const AimState& current = c->CurrentAim();
    const int seat = c->CurrentSeat();
    // The simulated shot works on a clone, which leaves the running battle untouched. The clone
    // also gets its own copy of the terrain as the view shows it.
    std::shared_ptr<BattleState> work = c->State()->Clone();
    if (const TerrainView* terrain = world != nullptr ? world->Terrain() : nullptr) {
        work->Terrain = terrain->Grid().Clone();
    }
    std::vector<ProjectileTrace> traces;
    // Must come from the clone, after it was made, so that shooter and effect context belong to
    // the same state.
    const TankState* shooter = work->Tank(seat);
    const WeaponDef* weapon = rules.Weapons->TryGet(current.WeaponId);
    if (shooter != nullptr && weapon != nullptr) {
        EffectContext ctx(*work, rules);
        ctx.ActorSeat = seat;
        ctx.CommandSeat = seat;
        ctx.SourceSeat = seat;
        traces = ProjectileSimulator::Fire(ctx, *shooter, *weapon, current.Yaw10, current.Pitch10, current.Power);
    }
    // Two samples are the minimum for a path with a start and an end. Nothing fired, an unknown
    // weapon or a missing aim point also end here as a failure.
    if (traces.empty() || traces[0].Samples.size() < 2 || aim == nullptr || !aim->EndPoint) {
        Check(false, std::string(Simulated));
        return;
    }
    const ProjectileTrace& trace = traces[0];
    const glm::vec3 s = WorldSpace::ToScene(trace.Samples.front().Position());
    const glm::vec3 e = WorldSpace::ToScene(trace.Samples.back().Position());
    const glm::vec3 p = *aim->EndPoint;
    const glm::vec2 g(e.x - s.x, e.z - s.z);
    const float gg = glm::dot(g, g);
    // This is a squared length, so the limit corresponds to 0.0001 units on the ground. It keeps a
    // shot straight up from dividing by almost zero below.
    if (gg < 0.00000001f) {
        Check(false, "trajectory has enough horizontal range to check");
        return;
    }
    // Share of the ground range reached, as a projection onto the line from start to impact. With
    // the start at (0, 0), the impact at (100, 0) and the aim point at (65, 3), it is 6500 / 10000
    // = 0.65; the sideways 3 does not count.
    const float fraction = glm::dot(glm::vec2(p.x - s.x, p.z - s.z), g) / gg;
    const LineRenderer* line = aim->Line();
    // Ties the measured point to the picture: the line must be enabled and its last point must lie
    // on the aim point. Otherwise the share would describe something that is not drawn.
    const bool drawn = line != nullptr && line->Enabled() && line->Positions().size() > 1 &&
                       glm::length(line->Positions().back() - p) <= 0.001f;
    Check(fraction >= 0.0f && fraction <= MaxDrawnShare && drawn,
          "rendered trajectory stops within 70% of the shot's ground range (" + SmokeReport::F(fraction, 3) + ")");

    const Camera* camera = MainCamera(c);
    // A missing or too short line has already failed the check above, as drawn was false.
    if (line == nullptr || line->Positions().size() < 2 || camera == nullptr) {
        return;
    }
    float path = 0.0f;
    bool inFront = true;
    glm::vec3 last{0.0f};
    for (size_t i = 0; i < trace.Samples.size(); ++i) {
        const glm::vec3 screen = camera->WorldToScreenPoint(WorldSpace::ToScene(trace.Samples[i].Position()));
        // A point behind the camera has no meaningful screen position, so a single one makes the
        // projected length useless and leads to the failure at the end.
        if (screen.z <= 0.0f) {
            inFront = false;
        }
        if (i > 0) {
            path += glm::length(glm::vec2(screen.x - last.x, screen.y - last.y));
        }
        last = screen;
    }
    float shown = 0.0f;
    const std::span<const glm::vec3> points = line->Positions();
    // Starts at 1 because each step measures the segment from the point before.
    for (size_t i = 1; i < points.size(); ++i) {
        const glm::vec3 a = camera->WorldToScreenPoint(points[i - 1]);
        const glm::vec3 b = camera->WorldToScreenPoint(points[i]);
        shown += glm::length(glm::vec2(b.x - a.x, b.y - a.y));
    }
    if (inFront && path > 0.0f) {
        // Both lengths are in screen pixels, so the resolution cancels out: 260 of 400 gives 0.65
        // and passes. The lower limit catches a line that is next to invisible.
        const float ratio = shown / path;
        Check(ratio > MinDrawnShare && ratio <= MaxDrawnShare,
              "trajectory occupies at most 70% of its projected path (" + SmokeReport::F(ratio, 3) + ")");
    } else {
        Check(false, "the simulated path is in front of the camera for the projection check");
    }
}

// Turns the camera through the four headings with a fixed wind, then stays at the last one and
// goes through clear, fog, jam and calm. Each weather step undoes the one before, so their order
// matters.
Routine SmokeRunner::CheckPipAndWindDirections(Ref<BattlefieldPip> pipRef) {
    BattleController* c = Controller();
    if (c == nullptr || c->State() == nullptr || c->State()->Env == nullptr) {
        co_return;
    }
    // The shared pointer keeps the state alive through the waits. It is the battle's own state and
    // not a clone, so changes made here appear on the screen.
    const std::shared_ptr<BattleState> state = c->State();
    const std::shared_ptr<const Ruleset> rules = c->Session().Rules;
    const int32_t windX = state->WindX;
    const int32_t windZ = state->WindZ;
    const Sky sky = state->Env->Sky;
    state->Env->Sky = Sky::Clear;
    // A wind purely toward +x, as ExpectedArrows assumes. The sky is cleared first so that the
    // weather does not alter what is shown.
    state->WindX = 9;
    state->WindZ = 0;

    for (size_t i = 0; i < Headings.size(); ++i) {
        const std::string heading = std::to_string(Headings[i]);
        if ((c = Controller()) == nullptr || c->Rig() == nullptr) {
            co_return;
        }
        c->Rig()->LookAlong(static_cast<float>(Headings[i]));
        // Time for the rig to finish turning, as the yaw comparison below allows only a tenth of a
        // degree.
        co_await Wait(0.7f);
        c = Controller();
        BattlefieldPip* pip = pipRef.Get();
        Camera* camera = MainCamera(c);
        if (c == nullptr || pip == nullptr || camera == nullptr) {
            // The overview went with its battle: nothing rendered at this heading.
            Check(false, "PIP renders at camera heading " + heading);
            co_return;
        }
        Check(pip->RenderOnce(), "PIP renders at camera heading " + heading);
        const Camera* pipCamera = pip->Camera();
        Check(pipCamera != nullptr && std::fabs(WrapDegrees(YawOf(*pipCamera) - YawOf(*camera))) < SameHeadingDegrees,
              "PIP follows camera heading " + heading);
        CheckPipFrame();

        BattleWorld* world = World();
        const TankView* tank = world != nullptr ? world->Tank(0) : nullptr;
        // Takes the yaw from the rig, while the overview is compared with the main camera's actual
        // transform. At yaw 90 the camera looks along +x, so this wind blows away from the viewer
        // and the arrow points up.
        const glm::vec2 a = WindIndicator::RelativeDirection({9.0f, 0.0f}, c->Rig()->Yaw());
        if (pipCamera != nullptr && tank != nullptr) {
            const glm::vec3 k = tank->Center();
            const glm::vec3 f = Flattened(camera->Object().Transform().Forward());
            const glm::vec3 r = Flattened(camera->Object().Transform().Right());
            const glm::vec3 vk = pipCamera->WorldToViewportPoint(k);
            // Steps one unit from the tank along the main camera's right and forward, and expects
            // the overview to show these as right and up. Only the order of the coordinates is
            // compared, so the zoom does not matter.
            Check(pipCamera->WorldToViewportPoint(k + r).x > vk.x && pipCamera->WorldToViewportPoint(k + f).y > vk.y,
                  "PIP forward and right agree with the main camera");
            Check(glm::dot(a, ExpectedArrows[i]) > SameDirection, "wind arrow follows camera heading " + heading);
            const glm::vec3 q = pipCamera->WorldToViewportPoint(k + glm::vec3(1.0f, 0.0f, 0.0f));
            // Viewport coordinates run from 0 to 1 on both axes whatever the shape of the picture.
            // Multiplying x by the aspect restores true angles: at aspect 2, a step of (0.05, 0.1)
            // becomes (0.1, 0.1), which is 45 degrees.
            const glm::vec2 t = Normalised({(q.x - vk.x) * pipCamera->ActualAspect(), q.y - vk.y});
            Check(glm::dot(a, t) > SameDirection, "wind arrow agrees with the PIP direction");
        } else {
            // Without a camera or tank the two comparisons are recorded as failures under their
            // usual names; the arrow's own check needs neither and still runs.
            Check(false, "PIP forward and right agree with the main camera");
            Check(glm::dot(a, ExpectedArrows[i]) > SameDirection, "wind arrow follows camera heading " + heading);
            Check(false, "wind arrow agrees with the PIP direction");
        }
        if (i == 0) {
            co_await Shot("wind-right");
        } else if (i == 1) {
            co_await Shot("wind-forward");
        }
    }

    if ((c = Controller()) == nullptr) {
        co_return;
    }
    glm::vec2 wind{0.0f};
    bool approximate = false;
    bool shown = WindIndicator::TryShownWind(c, wind, approximate);
    // Compares by squared distance, so the limit of 1e-10 corresponds to 0.00001 units.
    const glm::vec2 d = wind - glm::vec2(9.0f, 0.0f);
    Check(shown && glm::dot(d, d) < 1e-10f && !approximate, "clear weather shows the real wind");

    state->Env->Sky = Sky::Fog;
    // Unequal strengths with opposite signs, so that swapped axes or a lost sign can show up in
    // the comparison.
    state->WindX = 7;
    state->WindZ = -4;
    shown = WindIndicator::TryShownWind(c, wind, approximate);
    Check(shown && approximate && wind.x == static_cast<float>(FogRules::ShownWind(state.get(), *rules, 7)) &&
              wind.y == static_cast<float>(FogRules::ShownWind(state.get(), *rules, -4)),
          "fog shows only the approximate wind direction and strength");
    co_await Wait(0.2f);
    co_await Shot("wind-fog");

    if ((c = Controller()) == nullptr) {
        co_return;
    }
    // Ends the fog first, so that only the status applied next can be the reason for a hidden
    // wind.
    state->Env->Sky = Sky::Clear;
    const int viewer = StatusPresenter::Viewer(*c);
    // A negative viewer has no seat to put the status on; the check below then fails through the
    // same condition.
    if (viewer >= 0) {
        EffectContext ctx(*state, *rules);
        StatusEffects::Apply(ctx, viewer, "jam", 1, 0, false);
    }
    shown = WindIndicator::TryShownWind(c, wind, approximate);
    // wind and approximate still hold the fog's values from the previous call, so this also proves
    // that the call resets them when it shows nothing.
    Check(viewer >= 0 && !shown && wind == glm::vec2(0.0f) && !approximate,
          "jam hides both wind strength and direction");
    co_await Wait(0.2f);
    co_await Shot("wind-hidden");

    if ((c = Controller()) == nullptr) {
        co_return;
    }
    // Removes the jam again by dropping the viewer's status entry; otherwise the calm wind would
    // be hidden instead of shown.
    state->Env->Status.erase(viewer);
    state->WindX = 0;
    state->WindZ = 0;
    shown = WindIndicator::TryShownWind(c, wind, approximate);
    // Calm differs from jammed in the return value: the wind is zero in both cases, but here it
    // counts as shown.
    Check(shown && wind == glm::vec2(0.0f), "calm wind has no direction");
    co_await Wait(0.2f);
    co_await Shot("wind-calm");

    // Puts back the wind and sky saved before the first heading, after the last picture has been
    // taken.
    state->WindX = windX;
    state->WindZ = windZ;
    state->Env->Sky = sky;
}

}  // namespace tarvik
