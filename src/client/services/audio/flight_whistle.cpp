/*
 * Drives one looping voice from the shell in flight: height change sets the pitch, distance to the
 * camera the loudness. Update runs each frame and keeps the last position and a smoothed vertical
 * speed between calls. The voice is borrowed and must outlive this object.
 */
#include "client/services/audio/flight_whistle.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "client/services/audio/loop_voice.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/fx/projectile_view.h"
#include "client/world/scene/battle_world.h"
#include "host/render/cameras/camera.h"

namespace tarvik {
namespace {

// The whistle's own fade: a sixth of a second from silence to full.
constexpr float WhistleRate = 6.0f;
constexpr float CenterHz = 950.0f;
constexpr float BendHz = 450.0f;
constexpr float FullSpeed = 10.0f;

}  // namespace

FlightWhistle::FlightWhistle(LoopVoice& voice) : _voice(voice) {
    _voice.Rate = WhistleRate;
}

float FlightWhistle::FrequencyFor(float verticalSpeed) {
    // A climb at 5 gives 1175 Hz; beyond 10 either way the tone stays at 1400 or 500.
    return CenterHz + BendHz * std::clamp(verticalSpeed / FullSpeed, -1.0f, 1.0f);
}

void FlightWhistle::Update(const BattleWorld* world, float dt, float pitchScale, float sfxBus) {
    const ProjectileView* shell = world != nullptr && world->ReplayTick() >= 0.0f ? world->ActiveShell() : nullptr;
    const CameraRig* rig = world != nullptr ? world->Rig() : nullptr;
    const Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    if (shell == nullptr || rig == nullptr || camera == nullptr) {
        // Forgetting the position keeps the jump to the next shell from counting as speed. The
        // voice is still updated, so it fades out.
        _hasPrevious = false;
        _voice.Target = 0.0f;
        _voice.Update(dt, sfxBus);
        return;
    }
    const glm::vec3 p = shell->Transform().Position();
    if (dt > 0.0f && _hasPrevious) {
        // Capped at 1, so a frame of 0.1 seconds or longer takes the new speed outright instead of
        // overshooting.
        const float k = std::clamp(10.0f * dt, 0.0f, 1.0f);
        // Divided by the replay scale, the speed is measured in full-speed terms and slow motion keeps the bend.
        _vy += k * ((p.y - _previous.y) / dt / std::max(pitchScale, 0.2f) - _vy);
    }
    _previous = p;
    _hasPrevious = true;
    const float d = glm::distance(camera->Transform().Position(), p);
    // Full up to 13.5 units, half at 36 and silent from 58.5.
    _voice.Target = std::clamp(1.3f - d / 45.0f, 0.0f, 1.0f);
    _voice.Pitch = std::clamp(pitchScale, 0.5f, 2.0f) * FrequencyFor(_vy) / BaseHz;
    _voice.MoveTo(p);
    _voice.Update(dt, sfxBus);
}

void FlightWhistle::Silence() {
    _hasPrevious = false;
    _voice.Silence();
}

}  // namespace tarvik
