/*
 * Checks the battle camera's cloud sky by drawing frames off screen and comparing how bright and
 * varied they are. SkyCheck sets clear, storm and fog in turn on the weather view and, a frame
 * after each change, hands the camera to SkyFrame, which saves a picture and measures a fixed grid
 * of its pixels. Storm is judged against the clear frame and fog against the storm frame, so their
 * order matters. The same run then goes through a rematch and the exit to the title. Pointers to
 * the camera and the weather view are fetched again after a wait, since the battle may have
 * changed meanwhile.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "client/app/battle/battle_controller.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/camera/battlefield_pip.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/env/weather_view.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/state/battle_state.h"
#include "core/env/state/env_state.h"
#include "core/env/state/sky.h"
#include "host/render/cameras/camera.h"
#include "host/render/cameras/render_pipeline.h"
#include "host/render/cameras/sky_box.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/shading/material.h"
#include "host/render/shading/property_id.h"
#include "host/render/shading/shader.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

constexpr int SkyWidth = 1280;
constexpr int SkyHeight = 720;
// Together with SampleY this gives 30 points in even steps, 244 across and 165 down, from 30
// pixels inside one edge to 30 inside the other (1280 - 30 = 1250, 720 - 30 = 690). A new picture
// size needs new points, or they may fall outside it.
constexpr std::array<int, 6> SampleX = {30, 274, 518, 762, 1006, 1250};
constexpr std::array<int, 5> SampleY = {30, 195, 360, 525, 690};

// Built on the first call and then kept, so nothing is created while the program is still loading.
const PropertyId& CloudWind() {
    static const PropertyId id("_CloudWind");
    return id;
}

// The camera clears to the cloud sky: its sky box is there, on, and drawn with the cloud sky shader.
bool DrawsCloudSky(const Camera* camera) {
    // Null is accepted and counts as no cloud sky, so the result of RigCamera can be passed
    // straight in.
    if (camera == nullptr || camera->Clear != CameraClear::Sky) {
        return false;
    }
    const SkyBox* sky = camera->Object().Get<SkyBox>();
    return sky != nullptr && sky->Enabled() && sky->Material != nullptr && sky->Material->Shader() != nullptr &&
           sky->Material->Shader()->Name() == "Tarvik/CloudSky";
}

// Puts the camera's target and the active target back, whatever happened while they were borrowed.
class SkyFrameRestore {
public:
    explicit SkyFrameRestore(Camera& camera)
        : _camera(camera), _target(camera.Target), _active(RenderTexture::Active()) {}
    ~SkyFrameRestore() {
        _camera.Target = _target;
        RenderTexture::SetActive(_active);
    }
    SkyFrameRestore(const SkyFrameRestore&) = delete;
    SkyFrameRestore& operator=(const SkyFrameRestore&) = delete;

private:
    Camera& _camera;
    // Shared ownership keeps the borrowed-from target alive until it is put back; the active
    // target is a plain pointer and gets no such hold.
    std::shared_ptr<RenderTexture> _target;
    RenderTexture* _active;
};

Camera* RigCamera(const BattleController* c) {
    return c != nullptr && c->Rig() != nullptr ? c->Rig()->Camera() : nullptr;
}

}  // namespace

// The tolerance is a millionth of the larger magnitude, about 0.000004 when comparing with 4. The
// tiny floor matters at zero: the comparison is strict, so without it 0 would not equal 0.
bool SmokeRunner::SkyFloatEquals(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) < std::max(0.000001f * scale, 8.0f * std::numeric_limits<float>::denorm_min());
}

// A state without an environment counts as dry, and so does fog.
bool SmokeRunner::WetSky(const BattleState& s) {
    if (s.Env == nullptr) {
        return false;
    }
    return s.Env->Sky == Sky::Rain || s.Env->Sky == Sky::Downpour || s.Env->Sky == Sky::Storm;
}

// Returns the mean brightness of the sampled pixels, from 0 for black to 1 for white, and sets
// colours to the number of different colours among them, 1 to 30. Throws if the picture cannot be
// written.
float SmokeRunner::SkyFrame(Camera& camera, const std::string& filename, int& colours) {
    float brightness = 0.0f;
    {
        // Declared first in its own block, so the camera and the active target are restored on the
        // normal way out and also when the write below throws.
        SkyFrameRestore restore(camera);
        auto target = std::make_shared<RenderTexture>(SkyWidth, SkyHeight);
        Texture picture(SkyWidth, SkyHeight, false);
        camera.Target = target;
        camera.Render();
        // ReadPixels names no source, so the freshly drawn target has to be the active one before
        // the pixels are copied.
        RenderTexture::SetActive(target.get());
        picture.ReadPixels(0, 0, SkyWidth, SkyHeight, 0, 0);
        picture.Apply(false);
        std::set<int> seen;
        for (const int y : SampleY) {
            for (const int x : SampleX) {
                const Color32 pixel = picture.GetPixel(x, y);
                // Packs the three channels into one number so that equal colours collapse in the
                // set: (1, 2, 3) becomes 65536 + 512 + 3 = 66051.
                seen.insert(pixel.R * 65536 + pixel.G * 256 + pixel.B);
                // 765 is three channels of 255, so a white pixel adds 1 and (51, 102, 153) adds
                // 306 / 765 = 0.4.
                brightness += static_cast<float>(pixel.R + pixel.G + pixel.B) / 765.0f;
            }
        }
        colours = static_cast<int>(seen.size());
        const std::vector<std::uint8_t> png = picture.EncodeToPng();
        const std::string path = (std::filesystem::path(_dir) / filename).string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // One test covers both a file that did not open and a write that failed, since either
        // leaves the stream in a failed state.
        if (!out) {
            throw std::runtime_error("cannot write the sky frame " + path);
        }
    }
    return brightness / static_cast<float>(SampleX.size() * SampleY.size());
}

// The battle camera's animated cloud sky: drawn by the main camera only, changed by storm and fog, moved by the
// wind, kept over a rematch and handed back when the battle is left.
Routine SmokeRunner::SkyCheck() {
    std::unique_ptr<MatchConfig> cfg = ConfigFor("sky-archipelago-wild-s");
    if (cfg == nullptr) {
        co_return;
    }
    cfg->PlayerCount = 2;
    cfg->Seats[0] = SeatKind::Human;
    cfg->Seats[1] = SeatKind::AiEasy;
    GameApp* app = App();
    Check(app != nullptr && app->StartMatch(*cfg), "sky test battle starts");
    AttachRound();
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    c->Session().AiSuspended = true;
    co_await Wait(1.0f);

    c = Controller();
    Camera* camera = RigCamera(c);
    Check(DrawsCloudSky(camera), "main camera uses the cloud sky");
    BattleWorld* world = World();
    BattlefieldPip* pip = world != nullptr ? world->Pip() : nullptr;
    const bool plainPip = pip != nullptr && pip->Camera() != nullptr && pip->Camera()->Clear == CameraClear::SolidColor;
    // The overview camera is drawn only once the pointers are known to be there and its background
    // is a solid colour; otherwise the check fails without rendering.
    Check(plainPip && pip->RenderOnce(), "overview camera keeps its own uncluttered background");
    WeatherView* weather = world != nullptr ? world->Weather() : nullptr;
    if (camera == nullptr || weather == nullptr) {
        co_return;
    }

    weather->SetSky(Sky::Clear, false);
    co_await Wait::NextFrame();
    if ((camera = RigCamera(Controller())) == nullptr || (weather = World()->Weather()) == nullptr) {
        co_return;
    }
    int colours = 0;
    const float clear = SkyFrame(*camera, "sky-clear.png", colours);
    // A flat background would give a single colour across the 30 points, so more than three shows
    // that the sky has structure.
    Check(colours > 3, "clear sky has a varied background");
    weather->SetSky(Sky::Storm, false);
    co_await Wait::NextFrame();
    if ((camera = RigCamera(Controller())) == nullptr || (weather = World()->Weather()) == nullptr) {
        co_return;
    }
    const float storm = SkyFrame(*camera, "sky-storm.png", colours);
    // The margin keeps small differences between frames from passing: with a clear sky at 0.60 the
    // storm must come out below 0.55.
    Check(colours > 3 && storm < clear - 0.05f, "storm changes the sky and keeps its texture");
    weather->SetSky(Sky::Fog, false);
    weather->SetWind({4.0f, 0.0f, -2.0f});
    co_await Wait::NextFrame();
    if ((camera = RigCamera(Controller())) == nullptr) {
        co_return;
    }
    const float fog = SkyFrame(*camera, "sky-fog.png", colours);
    // Compared with the storm, not with the clear sky: after a storm at 0.40 the fog must be above
    // 0.45.
    Check(colours > 3 && fog > storm + 0.05f, "fog softens and brightens the backdrop");
    const SkyBox* sky = camera->Object().Get<SkyBox>();
    // The zero vector only stands in when there is no material; the check below tests the pointers
    // again, so it fails in that case.
    const glm::vec4 wind =
        sky != nullptr && sky->Material != nullptr ? sky->Material->GetVector(CloudWind()) : glm::vec4(0.0f);
    Check(sky != nullptr && sky->Material != nullptr && SkyFloatEquals(wind.x, 4.0f) && SkyFloatEquals(wind.z, -2.0f),
          "cloud motion follows the wind");

    if ((app = App()) == nullptr) {
        co_return;
    }
    app->Rematch();
    AttachRound();
    co_await Wait::NextFrame();
    co_await Wait::NextFrame();
    camera = RigCamera(Controller());
    Check(DrawsCloudSky(camera), "sky remains active after a rematch");
    if (camera == nullptr || (app = App()) == nullptr) {
        co_return;
    }
    // Held by handle: the camera outlives the battle, and the check reads that same camera afterwards.
    Ref<Camera> kept = camera;
    app->ExitToTitle();
    co_await Wait::NextFrame();
    co_await Wait::NextFrame();
    const Camera* after = kept.Get();
    const SkyBox* left = after != nullptr ? after->Object().Get<SkyBox>() : nullptr;
    // Either outcome is accepted for the sky box, gone or merely switched off, as long as the
    // camera clears to a solid colour again.
    Check(after != nullptr && after->Clear == CameraClear::SolidColor && (left == nullptr || !left->Enabled()),
          "leaving battle restores the original camera background");
}

}  // namespace tarvik
