// The fixtures that must never hide a tank: a crater, an overhang and a tower grown round it until it is hidden, a
// wall beside it that must not open a window, and a camera pan over the crater that must not flicker.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/scenarios/occlusion_probe.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/state/battle_state.h"
#include "core/hex/hex_coord.h"
#include "host/app/log.h"
#include "host/render/cameras/camera.h"
#include "host/scene/scene_object.h"

namespace tarvik {

using OcclusionProbe::CentrePixels;
using OcclusionProbe::EachPixel;

namespace {

// A fixture is grown until at most this share of the tank's pixels remain without visibility aids, of a tank that
// shows at least this many pixels in the open.
constexpr float HiddenShare = 0.35f;
constexpr int MinFullPixels = 40;
// At every see-through level the tank must show this share of its pixels, and never fewer than this many.
constexpr float ShownShare = 0.3f;
// The floor decides for small tanks: of 50 full pixels the share asks for only 15, so 25 are
// needed, while of 200 the share asks for about 60.
constexpr float MinShownPixels = 25.0f;
constexpr float FixtureSettleSeconds = 0.15f;

// The window beside a tank may reach this many silhouette half-sizes (plus a margin in pixels) from its centre; the
// silhouette must be at least this many pixels across each way.
constexpr float WindowReach = 1.6f;
constexpr float ReachMargin = 8.0f;
constexpr float MinSilhouette = 4.0f;

// The pan: degrees the rig orbits each frame, the frames between saved pictures, and the largest frame-to-frame
// change, as a share of the mean, that does not count as flicker.
constexpr float PanStepDegrees = 1.5f;
constexpr int PanPictureEvery = 10;
constexpr float MaxJump = 0.35f;
// The pan's crater takes the height that the last fixture settled on, or a low rim when that was lower than this.
constexpr int MinSettledHeight = 3;
// The overhang and tower cases both start at height 3, so either one leaves a height of at least 3
// once it has run its loop; the low rim serves when no such height was stored.
constexpr int LowRimHeight = 2;

/// The level as the check labels say it, and as the picture names say it.
struct LevelWords {
    std::string_view Label;
    std::string_view File;
};

// The file word becomes part of a picture's name, so changing one renames the saved pictures.
LevelWords WordsOf(SeeThroughLevel level) {
    switch (level) {
        case SeeThroughLevel::Off:
            return {"Off", "off"};
        case SeeThroughLevel::Low:
            return {"Low", "low"};
        case SeeThroughLevel::Normal:
            return {"Normal", "normal"};
        case SeeThroughLevel::High:
            return {"High", "high"};
    }
    // Reached only by a value outside the four levels, which is then worded as Normal.
    return {"Normal", "normal"};
}

// Counts 60 of 200 pixels as hidden and 100 of 200 as not. Zero of zero also counts as hidden, so
// a caller must check separately that the tank was measured at all.
bool Hidden(int hidden, int full) {
    return static_cast<float>(hidden) <= static_cast<float>(full) * HiddenShare;
}

// A full count of zero still asks for MinShownPixels, so a measurement that never happened cannot
// pass.
bool ShowsEnough(int shown, int full) {
    return static_cast<float>(shown) >= std::max(static_cast<float>(full) * ShownShare, MinShownPixels);
}

}  // namespace

// Runs the cases one after another on the same tank and terrain. Each puts back the cells it
// changed but leaves its own see-through level set, so the level is saved and restored here. The
// pan must come after the tower, because it reads the height that the latest fixture case stored.
Routine SmokeRunner::CheckNeverHidden() {
    BattleController* c = Controller();
    // Only tank 0 is measured. Tank 1 is taken out of view until the end so that it cannot stand
    // in front of it.
    if (TankView* other = SeeTank(1)) {
        other->SetVisible(false);
    }
    if (c != nullptr && c->Rig() != nullptr && SeeTank(0) != nullptr) {
        // A fixed focus and heading come first, since the fixtures are built toward wherever the
        // camera is.
        c->Rig()->SetFocus(SeeTank(0)->Center(), true);
        c->Rig()->LookAlong(0.0f);
    }
    co_await Wait(OcclusionProbe::SettleSeconds);
    const SeeThroughLevel saved = FxQuality::SeeThrough;
    co_await NeverHiddenCase("crater", 1, 6, &SmokeRunner::Crater);
    co_await NeverHiddenCase("overhang", 3, 6, &SmokeRunner::Overhang);
    co_await NeverHiddenCase("tower", 3, 14, &SmokeRunner::Tower);
    co_await CheckWindowBeside();
    co_await CheckPanStability();
    FxQuality::SeeThrough = saved;
    if (TankView* other = SeeTank(1)) {
        other->SetVisible(true);
    }
    // Fetched again because the battle may have ended during the waits; a pointer taken before a
    // co_await is not relied on after it.
    if ((c = Controller()) != nullptr) {
        c->CenterOnActive();
    }
    co_await Wait(0.3f);
}

// Grows the fixture one height at a time until the tank is hidden, then keeps that terrain and
// measures the tank at each see-through level. The name is taken by value so that the coroutine
// owns it across its suspensions.
Routine SmokeRunner::NeverHiddenCase(std::string name, int fromHeight, int toHeight, SeeFixture fixture) {
    BattleController* c = Controller();
    Camera* camera = SeeCamera();
    if (c == nullptr || camera == nullptr || SeeTank(0) == nullptr || c->State()->Tank(0) == nullptr) {
        co_return;
    }
    const CellKey support = c->State()->Tank(0)->Support;
    const int toCamera = DirectionToCamera(support, *camera, false);
    std::vector<OcclusionCell> saved;
    bool applied = false;
    int height = fromHeight;
    int full = 0;
    int hidden = 0;
    for (; height <= toHeight; ++height) {
        // The previous height's cells go back before the next fixture is applied; otherwise the
        // saved cells would be those of the smaller fixture, and the final restore would leave
        // parts of it standing.
        if (applied) {
            RestoreCells(saved);
        }
        std::vector<CellKey> solid;
        (this->*fixture)(support, toCamera, height, solid);
        saved = ApplyFixture(support, solid);
        applied = true;
        co_await Wait(FixtureSettleSeconds);
        // The level is set before a frame is awaited, so that the counts below come from a frame
        // that began with it.
        FxQuality::SeeThrough = SeeThroughLevel::Off;
        co_await Wait::NextFrame();
        if ((camera = SeeCamera()) == nullptr || SeeTank(0) == nullptr) {
            break;
        }
        // Both counts use the same view at level Off and differ only in the flag: with it the
        // count is the yardstick for the whole case, without it the count is what remains in view
        // without visibility aids.
        full = TankPixels(*camera, *SeeTank(0), true, std::nullopt);
        hidden = TankPixels(*camera, *SeeTank(0), false, std::nullopt);
        if (Hidden(hidden, full)) {
            break;
        }
    }
    // Kept for the camera pan. Each case overwrites it, so the last one to get this far decides.
    _seeFixtureHeight = height;
    // If the camera or tank vanished on the first pass both counts are still 0, which Hidden
    // accepts; the minimum of full pixels makes the check fail then. When no height hides the tank
    // the loop ends one past toHeight, so the label clamps it: the tower reports 14, not 15.
    Check(Hidden(hidden, full) && full > MinFullPixels,
          fmt::format("{}: the fixture hides the tank without visibility aids ({} of {} pixels, height {})", name,
                      hidden, full, std::min(height, toHeight)));
    for (const SeeThroughLevel level : SeeLevels) {
        FxQuality::SeeThrough = level;
        co_await Wait::NextFrame();
        // Stays 0 when the camera or tank is gone, which fails the check for this level.
        int shown = 0;
        if ((camera = SeeCamera()) != nullptr && SeeTank(0) != nullptr) {
            const std::string file = "occlusion-" + name + "-" + std::string(WordsOf(level).File) + ".png";
            shown = TankPixels(*camera, *SeeTank(0), true, file);
        }
        Check(ShowsEnough(shown, full), fmt::format("{}: tank shows at see-through {} ({} of {} pixels)", name,
                                                    WordsOf(level).Label, shown, full));
    }
    FxQuality::SeeThrough = SeeThroughLevel::Normal;
    co_await Wait::NextFrame();
    co_await Shot("occlusion-" + name);
    RestoreCells(saved);
    co_await Wait(0.1f);
}

// Compares three frames of one view. The opaque frame with and without the tank gives the
// silhouette's half-sizes; the opaque and see-through frames give the pixels that the window
// changed. Those must lie close to the silhouette.
Routine SmokeRunner::CheckWindowBeside() {
    BattleController* c = Controller();
    Camera* camera = SeeCamera();
    if (c == nullptr || camera == nullptr || SeeTank(0) == nullptr || c->State()->Tank(0) == nullptr) {
        co_return;
    }
    const CellKey support = c->State()->Tank(0)->Support;
    const int d = DirectionToCamera(support, *camera, true);
    const HexCoord next = HexCoord(support.Q, support.R).Neighbor(d);
    std::vector<CellKey> solid;
    // Both ends are included, so the wall stands WallLayers + 1 layers high, starting at the layer
    // of the tank's support.
    for (int layer = support.Layer; layer <= support.Layer + OcclusionProbe::WallLayers; ++layer) {
        solid.emplace_back(next.Q, next.R, layer);
    }
    const std::vector<OcclusionCell> saved = ApplyFixture(support, solid);
    co_await Wait(FixtureSettleSeconds);
    FxQuality::SeeThrough = SeeThroughLevel::High;
    co_await Wait::NextFrame();
    if ((camera = SeeCamera()) != nullptr && SeeTank(0) != nullptr) {
        TankView& tank = *SeeTank(0);
        const glm::vec2 centre = CentrePixels(*camera, tank, SeeWidth, SeeHeight);
        const std::vector<Color32> a =
            OcclusionFrame(*camera, false, std::string("occlusion-beside-opaque.png"), SeeWidth, SeeHeight);
        // The tank is missing for this one frame only. Nothing is awaited before it is switched
        // back on, so the game does not run on without it.
        SetTankRenderers(tank, false);
        const std::vector<Color32> b = OcclusionFrame(*camera, false, std::nullopt, SeeWidth, SeeHeight);
        SetTankRenderers(tank, true);
        const float radius = TankRadiusPixels(*camera, tank, SeeHeight);
        float h = 0.0f;
        float w = 0.0f;
        // The search is kept near the tank so that differences farther off cannot widen the
        // silhouette. If either frame is empty, h and w stay 0 and the MinSilhouette test fails.
        EachPixel(centre, SeeWidth, SeeHeight, [&](size_t i, float, int x, int y) {
            const float dy = std::abs(static_cast<float>(y) - centre.y);
            const float dx = std::abs(static_cast<float>(x) - centre.x);
            if (dy <= WindowReach * radius && dx <= WindowReach * radius && i < a.size() && i < b.size() &&
                Changed(a[i], b[i])) {
                h = std::max(h, dy);
                w = std::max(w, dx);
            }
        });
        const std::vector<Color32> seeThrough =
            OcclusionFrame(*camera, true, std::string("occlusion-beside-see-through.png"), SeeWidth, SeeHeight);
        int changed = 0;
        float maxReach = 0.0f;
        EachPixel(centre, SeeWidth, SeeHeight, [&](size_t i, float, int x, int y) {
            if (i < a.size() && i < seeThrough.size() && Changed(a[i], seeThrough[i])) {
                ++changed;
                // Distance on each axis in units of half-size plus margin, the larger one
                // counting. With w at 20 the unit is 28 pixels: a change 30 pixels out reaches
                // 1.07 and passes, one 50 pixels out reaches 1.79 and fails. The margin also keeps
                // the divisor above zero.
                const float reach = std::max(std::abs(static_cast<float>(y) - centre.y) / (h + ReachMargin),
                                             std::abs(static_cast<float>(x) - centre.x) / (w + ReachMargin));
                maxReach = std::max(maxReach, reach);
            }
        });
        Check(h > MinSilhouette && w > MinSilhouette && maxReach <= WindowReach,
              fmt::format("scenery beside a tank that does not block it stays solid (window reach {:.2f} x the "
                          "silhouette {:.0f}x{:.0f} px, {} pixels changed)",
                          maxReach, w, h, changed));
    }
    RestoreCells(saved);
    co_await Wait(0.1f);
}

// Turns the rig 45 degrees in 30 steps round a crater that stays as first built, and records two
// series: the tank's pixels and the pixels that see-through changes near it. The lowest tank count
// tests visibility, the jumps between neighbouring frames test flicker.
Routine SmokeRunner::CheckPanStability() {
    constexpr int Frames = 30;
    BattleController* c = Controller();
    Camera* camera = SeeCamera();
    if (c == nullptr || camera == nullptr || SeeTank(0) == nullptr || c->State()->Tank(0) == nullptr) {
        co_return;
    }
    const CellKey support = c->State()->Tank(0)->Support;
    std::vector<CellKey> solid;
    Crater(support, DirectionToCamera(support, *camera, false),
           _seeFixtureHeight >= MinSettledHeight ? _seeFixtureHeight : LowRimHeight, solid);
    const std::vector<OcclusionCell> saved = ApplyFixture(support, solid);
    co_await Wait(FixtureSettleSeconds);
    FxQuality::SeeThrough = SeeThroughLevel::Off;
    co_await Wait::NextFrame();
    int full = 0;
    if ((camera = SeeCamera()) != nullptr && SeeTank(0) != nullptr) {
        // Measured once, before the rig turns, and used as the yardstick for all the frames.
        full = TankPixels(*camera, *SeeTank(0), true, std::nullopt);
    }
    FxQuality::SeeThrough = SeeThroughLevel::Normal;
    co_await Wait::NextFrame();
    // Frames not reached because the camera or tank vanished stay 0, so the least count then fails
    // the visibility check.
    std::vector<int> shown(Frames, 0);
    std::vector<int> window(Frames, 0);
    for (int f = 0; f < Frames; ++f) {
        if ((c = Controller()) != nullptr && c->Rig() != nullptr) {
            c->Rig()->Orbit(PanStepDegrees, 0.0f);
        }
        co_await Wait::NextFrame();
        if ((camera = SeeCamera()) == nullptr || SeeTank(0) == nullptr) {
            break;
        }
        const std::optional<std::string> file =
            f % PanPictureEvery == 0 ? std::optional<std::string>(fmt::format("occlusion-pan-{:02}.png", f))
                                     : std::nullopt;
        shown[static_cast<size_t>(f)] = TankPixels(*camera, *SeeTank(0), true, file);
        // Both frames are taken from one pose with no wait between them, so their difference is
        // down to see-through and not to the pan.
        const std::vector<Color32> off = OcclusionFrame(*camera, false, std::nullopt, SeeWidth, SeeHeight);
        const std::vector<Color32> on = OcclusionFrame(*camera, true, std::nullopt, SeeWidth, SeeHeight);
        window[static_cast<size_t>(f)] =
            ChangedNear(*camera, *SeeTank(0), off, on, SeeWidth, SeeHeight, OcclusionProbe::VisibleRadii);
    }
    const int least = *std::min_element(shown.begin(), shown.end());
    const auto mean = [](const std::vector<int>& values) {
        float sum = 0.0f;
        for (const int v : values) {
            sum += static_cast<float>(v);
        }
        return sum / static_cast<float>(values.size());
    };
    // The change is divided by the mean of the series, not by the previous value. With a mean of
    // 200, a step from 180 to 260 is 0.40 and too much, one from 180 to 230 is 0.25 and passes.
    // The floor of 1 avoids dividing by zero when a series is all zeros.
    const auto jump = [](const std::vector<int>& values, float average) {
        float largest = 0.0f;
        for (size_t i = 0; i + 1 < values.size(); ++i) {
            largest =
                std::max(largest, static_cast<float>(std::abs(values[i + 1] - values[i])) / std::max(average, 1.0f));
        }
        return largest;
    };
    const float tankJump = jump(shown, mean(shown));
    const float windowJump = jump(window, mean(window));
    Check(ShowsEnough(least, full),
          fmt::format("tank in the crater stays visible in every frame of a camera pan (least {} of {} pixels over {} "
                      "frames)",
                      least, full, Frames));
    Check(tankJump <= MaxJump && windowJump <= MaxJump,
          fmt::format("see-through does not flicker while the camera pans (largest frame-to-frame change: tank "
                      "{:.0f}%, faded area {:.0f}%)",
                      tankJump * 100.0f, windowJump * 100.0f));
    // The checks report only the extremes; the full series in the log show at which frame a jump
    // came.
    std::string line = "[Smoke] pan tank pixels ";
    for (int f = 0; f < Frames; ++f) {
        line += (f > 0 ? "," : "") + std::to_string(shown[static_cast<size_t>(f)]);
    }
    line += " | window ";
    for (int f = 0; f < Frames; ++f) {
        line += (f > 0 ? "," : "") + std::to_string(window[static_cast<size_t>(f)]);
    }
    Log::Info(line);
    RestoreCells(saved);
    co_await Wait(0.1f);
}

}  // namespace tarvik
