/*
 * Turns the shown battle state and the camera into target levels for six looping voices, and plays
 * one-shot sounds for world events. Each frame Update either computes new targets or sets them to
 * zero, and then Apply advances the voices towards them at the current ambience volume. Targets
 * are rebuilt from scratch each frame; only the clock that drives the gusts and the last count of
 * forecast quakes carry over. OnWorldEvent is a separate path that goes straight to the sound
 * director and leaves the loops alone.
 */
#include "client/services/audio/ambience_director.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>

#include "client/services/audio/audio_prefs.h"
#include "client/services/audio/loop_voice.h"
#include "client/services/audio/sfx_bus.h"
#include "client/services/audio/sfx_director.h"
#include "client/services/audio/sfx_id.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_event.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/state/env_state.h"
#include "core/rules/ruleset.h"
#include "host/math/random.h"
#include "host/render/cameras/camera.h"

namespace tarvik {
namespace {

// Fade speed in level per second: at 0.5 a loop needs two seconds from silence to full, at 0.8 the
// void loop needs 1.25.
constexpr float LoopRate = 0.5f;
constexpr float VoidRate = 0.8f;
// Keeps the divisor of the void loop's reach above zero, even if the map radius is set to 0.
constexpr float MinMapRadius = 5.0f;
constexpr float RadToDeg = 57.29578f;
constexpr float DegToRad = 0.017453292f;
// A wind this strong (in ruleset units) gusts.
constexpr float GustWind = 7.0f;

std::unique_ptr<LoopVoice> MakeLoop(SceneObject* parent, const char* name, SfxId id, SfxBank& bank, float rate) {
    auto voice = std::make_unique<LoopVoice>(parent, name, id, bank, 0.0f);
    voice->Rate = rate;
    return voice;
}

// Ignores height, so a raised focus or a cloud high in the air counts by its place on the ground
// plane.
float HorizontalDistance(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The size test must come first: with a longer tail the unsigned subtraction would wrap and substr
// would throw.
bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

AmbienceDirector::AmbienceDirector(SfxDirector& sfx, SfxBank& bank, SceneObject* parent)
    : _sfx(sfx),
      _wind(MakeLoop(parent, "AmbWind", SfxId::WindLoop, bank, LoopRate)),
      _howl(MakeLoop(parent, "AmbHowl", SfxId::HowlLoop, bank, LoopRate)),
      _rainLight(MakeLoop(parent, "AmbRainLight", SfxId::RainLightLoop, bank, LoopRate)),
      _rainHeavy(MakeLoop(parent, "AmbRainHeavy", SfxId::RainHeavyLoop, bank, LoopRate)),
      _fire(MakeLoop(parent, "AmbFire", SfxId::FireLoop, bank, LoopRate)),
      _void(MakeLoop(parent, "AmbVoid", SfxId::VoidLoop, bank, VoidRate)) {}

// Defined here because the header only forward-declares LoopVoice, and unique_ptr needs the
// complete type to delete it.
AmbienceDirector::~AmbienceDirector() = default;

void AmbienceDirector::SetMapRadius(float meters) {
    _mapRadius = std::max(MinMapRadius, meters);
}

void AmbienceDirector::Update(const BattleWorld* world, const BattleState* shown, float dt) {
    _time += dt;
    const float bus = AudioPrefs::Bus(SfxBus::Ambience);
    if (world == nullptr || shown == nullptr || world->Rig() == nullptr) {
        // Only the targets drop to zero; Apply below still runs, so the loops fade out instead of
        // cutting off. The quake count stays as it was.
        SilenceTargets();
    } else {
        SetTargets(*world, *shown);
        CheckQuakeForecast(shown);
    }
    Apply(dt, bus);
}

void AmbienceDirector::SilenceTargets() {
    for (LoopVoice* voice : {_wind.get(), _howl.get(), _rainLight.get(), _rainHeavy.get(), _fire.get(), _void.get()}) {
        voice->Target = 0.0f;
    }
}

void AmbienceDirector::SetTargets(const BattleWorld& world, const BattleState& shown) {
    const CameraRig& rig = *world.Rig();
    // The lower bound of 1 keeps WindMix out of its branch for a zero maximum; without rules the
    // scale is 10.
    const int windMax = world.RulesPtr() != nullptr ? std::max(1, world.RulesPtr()->WindMax) : 10;
    float level = 0.0f;
    float pan = 0.0f;
    WindMix(shown.WindX, shown.WindZ, windMax, rig.Yaw(), level, pan);
    const float magnitude = std::sqrt(static_cast<float>(shown.WindX * shown.WindX + shown.WindZ * shown.WindZ));
    // Two sines of unrelated speeds keep the gusts from sounding regular, and the factor stays
    // within 0.7 to 1.3. Wind (5, 5) has a magnitude of 7.07 and gusts, while (4, 5) with 6.4
    // stays steady.
    const float gust =
        magnitude >= GustWind ? 1.0f + 0.3f * std::sin(1.7f * _time) * std::sin(0.43f * _time + 1.0f) : 1.0f;
    _wind->Target = gust * 0.8f * level;
    _wind->Pitch = 0.85f + 0.4f * level;
    _wind->Pan = pan;

    const EnvState* env = shown.Env.get();
    const Sky sky = env != nullptr ? env->Sky : Sky::Clear;
    _rainLight->Target = sky == Sky::Rain ? 0.8f : 0.0f;
    const float skyRain = sky == Sky::Downpour ? 0.8f : sky == Sky::Storm ? 1.0f : 0.0f;
    // Takes the louder source rather than the sum, so the level can't pass 1. A local cloud can
    // thus bring heavy rain even under a clear sky.
    _rainHeavy->Target = std::max(skyRain, LocalRain(&world));

    // A dry storm howls like a storm although it sets no rain level above.
    _howl->Target = sky == Sky::Storm || sky == Sky::DryStorm ? 0.5f : sky == Sky::Windstorm ? 0.9f : 0.0f;
    _howl->Pan = 0.6f * pan;

    const int burning = env != nullptr ? env->Fire.Count() : 0;
    // Burning cells and hazards count alike: two fires and one hazard give 3 / 6 * 0.8 = 0.4, and
    // from six on the level stays at 0.8.
    const auto fires = static_cast<float>(burning + static_cast<int>(shown.Hazards.size()));
    _fire->Target = std::clamp(fires / 6.0f, 0.0f, 1.0f) * 0.8f;

    // The drone starts when the focus passes 70 % of the island's radius and is full at 115 %, louder the more the
    // camera looks down past the edge.
    const float reach = HorizontalDistance(rig.Focus(), glm::vec3(0.0f)) / _mapRadius;
    const float e = std::clamp((reach - 0.7f) / 0.45f, 0.0f, 1.0f);
    // Smoothstep: the level leaves 0 and reaches 1 without a kink.
    const float smooth = 3.0f * e * e - 2.0f * e * e * e;
    const float p = (rig.Pitch() - 20.0f) / 45.0f;
    // Looking down 20 degrees or less gives 0.4, 65 or more gives 1. With radius 30, a focus 27.75
    // from the centre and pitch 42.5, smooth is 0.5 and tilt 0.7, so the target becomes 0.28.
    const float tilt = p < 0.0f ? 0.4f : 0.4f + 0.6f * std::min(p, 1.0f);
    _void->Target = tilt * smooth * 0.8f;
}

void AmbienceDirector::Apply(float dt, float bus) {
    _wind->Update(dt, bus);
    _howl->Update(dt, bus);
    _rainLight->Update(dt, bus);
    _rainHeavy->Update(dt, bus);
    _fire->Update(dt, bus);
    _void->Update(dt, bus);
}

void AmbienceDirector::WindMix(int windX, int windZ, int windMax, float cameraYawDeg, float& level, float& pan) {
    const auto x = static_cast<float>(windX);
    const auto z = static_cast<float>(windZ);
    const float m = std::sqrt(x * x + z * z);
    // Calm air still leaves a floor of 0.12. With a maximum of 10, wind (3, 4) has m = 5 and gives
    // 0.44 + 0.12 = 0.56; full wind gives 1.
    level = windMax <= 0 ? 0.12f : std::clamp(m * 0.88f / static_cast<float>(windMax) + 0.12f, 0.0f, 1.0f);
    // The angle is measured from +z towards +x, like atan2(x, z), and the camera yaw is taken off
    // it. Wind (10, 0) pans to 0.7 at yaw 0 and to the middle at yaw 90. Near-zero wind has no
    // usable direction and stays centred.
    pan = m < 0.01f ? 0.0f : 0.7f * std::sin((std::atan2(x, z) * RadToDeg - cameraYawDeg) * DegToRad);
}

float AmbienceDirector::LocalRain(const BattleWorld* world) {
    const EnvView* env = world != nullptr ? world->Env() : nullptr;
    const EnvV3View* weather = env != nullptr ? env->V3() : nullptr;
    const LocalWeatherView* locals = weather != nullptr ? weather->Locals() : nullptr;
    const CameraRig* rig = world != nullptr ? world->Rig() : nullptr;
    if (locals == nullptr || rig == nullptr) {
        return 0.0f;
    }
    const float r = WorldSpace::HexRadius(world->Layout());
    float best = 0.0f;
    for (const std::shared_ptr<LocalWeatherView::Item>& item : locals->Items()) {
        if (item == nullptr || item->Kind != "cloud") {
            continue;
        }
        // Reach grows with the cloud's radius in cells but is at least one hex radius, which also
        // keeps the division below away from a zero reach for any real layout.
        const float reach = std::max(r, r * static_cast<float>(item->Radius + 1) * 1.73f);
        const float d = HorizontalDistance(item->Pos, rig->Focus());
        // Full level holds up to 0.35 of the reach and fades to nothing at 1.35. The strongest
        // cloud wins, so overlapping clouds don't add up.
        best = std::max(best, std::clamp(1.35f - d / reach, 0.0f, 1.0f) * 0.8f);
    }
    return best;
}

void AmbienceDirector::CheckQuakeForecast(const BattleState* s) {
    int n = 0;
    if (s != nullptr && s->Env != nullptr) {
        for (const std::shared_ptr<ForecastItem>& item : s->Env->Pending) {
            if (item != nullptr && item->Kind == ForecastKinds::Quake) {
                ++n;
            }
        }
    }
    // Only a rise in the count rumbles. The count is stored either way, so after a quake leaves
    // the forecast the next one is noticed again.
    if (n > _quakeForecasts) {
        _sfx.Play2D(SfxId::QuakeRumble, 0.8f, 0.35f, 0.0f);
    }
    _quakeForecasts = n;
}

void AmbienceDirector::OnWorldEvent(const EffectEvent& e, glm::vec3 pos) {
    // The views point into the event's own strings and are used only within this call. An absent
    // kind becomes an empty view, which matches no branch.
    const std::string_view kind = e.Kind.has_value() ? std::string_view(*e.Kind) : std::string_view();
    const std::string_view detail = e.Detail.has_value() ? std::string_view(*e.Detail) : std::string_view();
    if (kind == "LightningStruck") {
        _sfx.Play(SfxId::LightningCrack, pos, 1.0f, 1.0f, 1.0f, 0.0f);
        const float pitch = Random::Range(0.9f, 1.05f);
        // The crack plays at the strike at once; the thunder follows unpositioned, later the
        // farther the camera is, with a slightly random pitch so that strikes differ.
        _sfx.Play2D(SfxId::Thunder, pitch, 0.9f, ThunderDelay(pos));
    } else if (kind == "QuakeStruck") {
        const bool aftershock = detail == "aftershock";
        _sfx.Play2D(SfxId::QuakeRumble, aftershock ? 1.15f : 1.0f, aftershock ? 0.6f : 1.0f, 0.0f);
    } else if (kind == "SeaLevelChanged") {
        _sfx.Play2D(SfxId::FloodGurgle, 0.9f, 0.8f, 0.0f);
    } else if (kind == "CellTransformed" && e.Detail.has_value() && EndsWith(detail, ">ice")) {
        _sfx.Play(SfxId::IceCrackle, pos, 1.0f, 1.0f, 1.0f, 0.0f);
    } else if (kind == "WeatherChanged" && (detail == "storm" || detail == "drystorm")) {
        // The event names the sky in lower case.
        _sfx.Play2D(SfxId::Thunder, 0.85f, 0.5f, 0.3f);
    }
}

float AmbienceDirector::ThunderDelay(glm::vec3 strike) const {
    const Camera* camera = Camera::Main();
    const float d = camera != nullptr ? glm::distance(camera->Transform().Position(), strike) : 20.0f;
    // A strike 68 units away gives 0.6 + 0.2 = 0.8 seconds; the upper limit is reached at about
    // 147 units. Without a camera the assumed 20 units give about 0.38.
    return std::clamp(d / 340.0f * 0.3f * 10.0f + 0.2f, 0.2f, 1.5f);
}

void AmbienceDirector::Silence() {
    _wind->Silence();
    _howl->Silence();
    _rainLight->Silence();
    _rainHeavy->Silence();
    _fire->Silence();
    _void->Silence();
}

}  // namespace tarvik
