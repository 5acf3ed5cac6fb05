// The walled-in tank of the occlusion scenario: rock all round one tank must fade in front of it and nowhere else,
// keep its edge, stay opaque on the minimap, and reveal neither a hidden nor a blindness-concealed tank.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/status_presenter.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/occlusion_probe.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/camera/battlefield_pip.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/occlusion_fader.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/effects/effect_context.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/material_catalog.h"
#include "host/render/cameras/camera.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene_object.h"

namespace tarvik {

using OcclusionProbe::CentrePixels;
using OcclusionProbe::EachPixel;

namespace {

// The view on the walled-in tank: the rig's zoom, then how far it orbits for the turned-camera check.
constexpr float WalledZoom = 0.7f;
constexpr float TurnDegrees = 60.0f;
// Within this many tank radii a pixel lies in front of the tank, within this many on its core.
constexpr float FrontRadii = 0.8f;
// The 0.5 nests inside the 0.8: for a tank 40 pixels in radius, pixels closer than 32 to its
// centre are in front, and those closer than 20 are core as well.
constexpr float CoreRadii = 0.5f;
// Changed pixels in front of the tank that make the wall count as faded, and team-coloured ones it must gain.
constexpr int MinFrontPixels = 50;
constexpr int MinShowThroughGain = 10;
// Faded cover keeps at least this share of its core pixels as they were: it is faded, never removed.
constexpr float KeptShare = 0.15f;

}  // namespace

// Works through one wall in a set order: build it, compare frames with the fade off and on, turn
// the camera, test the minimap, then hide and conceal the tank, and put everything back last.
// World, controller, camera and tank are looked up again after waits, because a pointer taken
// before a co_await may be stale once the routine resumes.
Routine SmokeRunner::CheckOccludedTank(int seat) {
    BattleWorld* world = World();
    BattleController* c = Controller();
    // A missing piece is reported as a failed check with 0 pixels, not skipped in silence. Nothing
    // has been changed at this point, so there is nothing to put back.
    if (world == nullptr || c == nullptr || SeeTank(seat) == nullptr || c->State()->Tank(seat) == nullptr) {
        Check(false, fmt::format("terrain in front of tank {} becomes translucent (0 pixels)", seat));
        co_return;
    }
    // Holds one entry per slot of the tank list, null slots included as false, so that the loop at
    // the end can match entries by index.
    std::vector<bool> wasVisible;
    for (TankView* view : world->Tanks()) {
        wasVisible.push_back(view != nullptr && view->Object().ActiveSelf());
        if (view != nullptr) {
            // Other tanks are hidden so that their colours and see-through windows stay out of the
            // pixel counts.
            view->SetVisible(view->Seat() == seat);
        }
    }
    // Copied before the first wait; the wall is built round this cell even if the state moves on
    // meanwhile.
    const CellKey support = c->State()->Tank(seat)->Support;
    const Color team = c->SeatColor(seat);
    if (CameraRig* rig = c->Rig()) {
        rig->SetFocus(SeeTank(seat)->Center(), true);
        // A set heading and zoom give both seats the same kind of view, so one set of pixel limits
        // serves both.
        rig->LookAlong(0.0f);
        rig->Zoom(WalledZoom);
    }
    co_await Wait(OcclusionProbe::SettleSeconds);

    // The wall ring.
    std::vector<OcclusionCell> saved;
    // The null tests come before the uses and assign as they go, so the block works on pointers
    // fetched after the wait.
    if ((world = World()) != nullptr && world->Terrain() != nullptr && (c = Controller()) != nullptr) {
        TerrainView& terrain = *world->Terrain();
        const int durability = c->Session().Rules->Materials->Get("rock").Durability;
        for (int d = 0; d < HexCoord::DirectionCount; ++d) {
            const HexCoord next = HexCoord(support.Q, support.R).Neighbor(d);
            // The upper bound is inclusive, so each column is WallLayers + 1 cells high. With a
            // support layer of 3 and four wall layers it would fill layers 3 to 7.
            for (int layer = support.Layer; layer <= support.Layer + OcclusionProbe::WallLayers; ++layer) {
                const CellKey k(next.Q, next.R, layer);
                // Cells off the map are neither saved nor set, so a tank at the border gets an
                // incomplete ring.
                if (!BoundsMath::Contains(c->State()->Bounds(), k)) {
                    continue;
                }
                const std::optional<TerrainCell> found = terrain.Grid().TryGet(k);
                // Must come before SetCell overwrites the cell. The flag records whether anything
                // stood there, as a default TerrainCell alone would not tell an empty cell from a
                // filled one.
                saved.push_back({k, found.has_value(), found.value_or(TerrainCell())});
                terrain.SetCell(k, "rock", durability, 0);
            }
        }
        // One flush after the loops covers the whole batch of edits.
        terrain.Flush();
    }
    co_await Wait(0.4f);

    // The cover in front of the tank.
    if (Camera* camera = SeeCamera(); camera != nullptr && SeeTank(seat) != nullptr) {
        const TankView& tank = *SeeTank(seat);
        // Both frames are taken with no wait between them, so the fade switch is the difference
        // being measured.
        const std::vector<Color32> off =
            OcclusionFrame(*camera, false, fmt::format("occlusion-opaque-{}.png", seat), SeeWidth, SeeHeight);
        const std::vector<Color32> on =
            OcclusionFrame(*camera, true, fmt::format("occlusion-faded-{}.png", seat), SeeWidth, SeeHeight);
        const float radius = TankRadiusPixels(*camera, tank, SeeHeight);
        int front = 0;
        int cover = 0;
        int kept = 0;
        int away = 0;
        int offTank = 0;
        int onTank = 0;
        EachPixel(CentrePixels(*camera, tank, SeeWidth, SeeHeight), SeeWidth, SeeHeight,
                  [&](size_t i, float d, int, int) {
                      // An empty or short frame adds nothing to the counters, so a failed capture
                      // makes the front check fail instead of reading out of range.
                      if (i >= off.size() || i >= on.size()) {
                          return;
                      }
                      const bool changed = Changed(off[i], on[i]);
                      // Pixels between FrontRadii and FarRadii fall in neither branch: the border
                      // of the window may change or not without affecting a check.
                      if (d < FrontRadii * radius) {
                          front += changed ? 1 : 0;
                          offTank += TankColour(off[i], team) ? 1 : 0;
                          onTank += TankColour(on[i], team) ? 1 : 0;
                          // Cover pixels are core pixels that do not show the team colour with the
                          // fade on; kept ones are those that also look the same in both frames.
                          // With 200 cover pixels, 31 kept pass and 30 fail.
                          if (d < CoreRadii * radius && !TankColour(on[i], team)) {
                              ++cover;
                              kept += changed ? 0 : 1;
                          }
                      } else if (d > OcclusionProbe::FarRadii * radius && changed) {
                          ++away;
                      }
                  });
        Check(front > MinFrontPixels,
              fmt::format("terrain in front of tank {} becomes translucent ({} pixels)", seat, front));
        // The gain must exceed ten: 40 team-coloured pixels without the fade call for at least 51
        // with it.
        Check(offTank + MinShowThroughGain < onTank,
              fmt::format("occluded tank {} becomes more visible through the terrain", seat));
        Check(away < OcclusionProbe::MaxFarChanges,
              fmt::format("terrain away from tank {} remains opaque ({} pixels changed)", seat, away));
        Check(cover > 0 && static_cast<float>(kept) > KeptShare * static_cast<float>(cover),
              fmt::format("terrain in front of tank {} is faded, never removed ({} of {} cover pixels kept)", seat,
                          kept, cover));
        // Has to run while the wall stands, since the levels differ only where there is cover to
        // fade. The camera and tank of this block are not used after it.
        co_await CheckSeeThroughLevels(seat);
    }
    co_await CheckSeeThroughOff(seat, team, fmt::format("tank {}", seat));
    co_await Shot(fmt::format("occlusion-tank-{}", seat));

    // A turned camera and the minimap.
    if ((c = Controller()) != nullptr && c->Rig() != nullptr) {
        // The ring closes off every side of the tank, so rock should be in front of it from the
        // new heading too.
        c->Rig()->Orbit(TurnDegrees, 0.0f);
    }
    co_await Wait(0.5f);
    if (Camera* camera = SeeCamera(); camera != nullptr && SeeTank(seat) != nullptr) {
        const std::vector<Color32> off =
            OcclusionFrame(*camera, false, fmt::format("occlusion-rotated-opaque-{}.png", seat), SeeWidth, SeeHeight);
        const std::vector<Color32> on = OcclusionFrame(
            *camera, true, fmt::format("occlusion-rotated-see-through-{}.png", seat), SeeWidth, SeeHeight);
        const int n = ChangedNear(*camera, *SeeTank(seat), off, on, SeeWidth, SeeHeight, 1.0f);
        // A missing fader counts as strength 0, so changed pixels alone cannot pass the check.
        const float s = SeeFader() != nullptr ? SeeFader()->Strength(seat) : 0.0f;
        Check(n > MinFrontPixels && s > OcclusionProbe::OpenWindow,
              fmt::format("terrain stays see-through around tank {} as the camera turns ({} pixels)", seat, n));
    }
    world = World();
    BattlefieldPip* pip = world != nullptr ? world->Pip() : nullptr;
    // The minimap has to render first: the global read next shows what that render left behind for
    // the main view.
    if (pip != nullptr && pip->RenderOnce()) {
        static const PropertyId fadeSwitch("_TarvikFadeEnabled");
        // A switch that was never set reads as 0 and fails the comparison with 1.
        const float v = ShaderGlobals::GetFloat(fadeSwitch).value_or(0.0f);
        Check(SkyFloatEquals(v, 1.0f), "minimap renders without changing the main camera's fade state");
        const std::vector<Color32> a = OcclusionPipFrame(*pip, 0.0f);
        const std::vector<Color32> b = OcclusionPipFrame(*pip, 1.0f);
        // Uses the exact comparison, so one differing pixel is enough to fail.
        const int m = OcclusionProbe::ExactlyDifferent(a, b);
        Check(m == 0, fmt::format("minimap terrain stays opaque while the main view fades ({} pixels changed)", m));
    } else {
        Check(false, "minimap renders without changing the main camera's fade state");
    }
    if (TankView* tank = SeeTank(seat)) {
        // The wall is still up, so a window that stays open now could not be put down to missing
        // cover.
        tank->SetVisible(false);
    }
    // The next check wants a strength of exactly zero, so the fader gets time to react.
    co_await Wait(0.2f);

    // A hidden tank.
    Check(SeeFader() != nullptr && SeeFader()->Strength(seat) == 0.0f,
          "a hidden tank does not reveal itself through terrain");
    if (Camera* camera = SeeCamera()) {
        const std::vector<Color32> off =
            OcclusionFrame(*camera, false, fmt::format("occlusion-hidden-opaque-{}.png", seat), SeeWidth, SeeHeight);
        const std::vector<Color32> on =
            OcclusionFrame(*camera, true, fmt::format("occlusion-hidden-enabled-{}.png", seat), SeeWidth, SeeHeight);
        Check(DifferentPixels(off, on) == 0, "a hidden tank has no visible silhouette");
    }
    if (TankView* tank = SeeTank(seat)) {
        // Shown again before the blindness test; otherwise plain hiding would give the zero
        // strength by itself.
        tank->SetVisible(true);
    }

    // A tank that a blinded viewer cannot see.
    c = Controller();
    // Seat 0 is the blinded viewer and seat 1 the tank to conceal, so the test needs seat 1 under
    // check while seat 0 has the turn.
    if (seat == 1 && c != nullptr && c->State()->CurrentSeat == 0) {
        // The status goes into the state the controller shows, or the session's own state if there
        // is none. Shown() hands out a const state, hence the cast before the change.
        std::shared_ptr<BattleState> shown = std::const_pointer_cast<BattleState>(c->Shown());
        if (shown == nullptr) {
            shown = c->State();
        }
        {
            // The context refers to the state and rules, and the braces end it before the routine
            // waits.
            EffectContext ctx(*shown, *c->Session().Rules);
            StatusEffects::Apply(ctx, 0, "blind", 1, 0, false);
        }
        co_await Wait(0.2f);
        Check(StatusPresenter::IsConcealed(seat) && SeeFader() != nullptr && SeeFader()->Strength(seat) == 0.0f,
              "blindness-concealed tanks do not reveal themselves through terrain");
        if (Camera* camera = SeeCamera()) {
            const std::vector<Color32> off =
                OcclusionFrame(*camera, false, std::string("occlusion-concealed-opaque.png"), SeeWidth, SeeHeight);
            const std::vector<Color32> on =
                OcclusionFrame(*camera, true, std::string("occlusion-concealed-enabled.png"), SeeWidth, SeeHeight);
            Check(DifferentPixels(off, on) == 0, "blindness-concealed tanks have no visible silhouette");
        }
        // Takes the status out again by hand, so that blindness does not conceal tanks in later
        // checks.
        if (shown->Env != nullptr) {
            shown->Env->Status.erase(0);
        }
    }

    // Everything back as it was.
    if ((world = World()) != nullptr && world->Terrain() != nullptr) {
        RestoreCells(saved);
        size_t i = 0;
        for (TankView* view : world->Tanks()) {
            // The index also advances past null slots, as it did when recording. The size test
            // covers a tank list that has grown during the waits.
            if (view != nullptr && i < wasVisible.size()) {
                view->SetVisible(wasVisible[i]);
            }
            ++i;
        }
    }
    co_await Wait(0.2f);
}

}  // namespace tarvik
