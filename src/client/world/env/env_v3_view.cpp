/*
 * Creates three child views on the first Init, passes them their collaborators, and on each snap
 * forwards the battle state to the local weather and the ground marks. The snap also writes the
 * wind into FireLean, static state that the fire view reads whenever it emits particles, so flames
 * turn with the next ones emitted.
 */
#include "client/world/env/env_v3_view.h"

#include "client/world/env/env_view.h"
#include "client/world/env/fire_lean.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/env/stream_view.h"
#include "client/world/overlays/ground_marks_view.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "core/battle/state/battle_state.h"
#include "core/env/state/env_state.h"
#include "core/env/weather/rain_intensity.h"
#include "host/scene/scene.h"

namespace tarvik {

namespace {

template <class T>
T& MakeChild(SceneObject& parent, const char* name) {
    return Scene::Create(name, &parent).Add<T>();
}

}  // namespace

StreamView* EnvV3View::Streams() const {
    return static_cast<StreamView*>(_streams.Get());
}

LocalWeatherView* EnvV3View::Locals() const {
    return static_cast<LocalWeatherView*>(_locals.Get());
}

GroundMarksView* EnvV3View::Ground() const {
    return static_cast<GroundMarksView*>(_ground.Get());
}

void EnvV3View::Init(EnvView* env, TerrainView* terrain, ParticleFx* fx, CameraRig* rig) {
    // The three children are made together, so the stream reference stands for all of them and a
    // repeated Init adds no second set.
    if (!_streams) {
        _streams = &MakeChild<StreamView>(Object(), "Streams");
        _locals = &MakeChild<LocalWeatherView>(Object(), "LocalWeather");
        _ground = &MakeChild<GroundMarksView>(Object(), "GroundMarks");
    }
    if (StreamView* streams = Streams()) {
        streams->Init(env, terrain, fx, rig);
    }
    if (LocalWeatherView* locals = Locals()) {
        locals->Init(terrain, fx);
    }
    if (GroundMarksView* ground = Ground()) {
        ground->Init(terrain);
    }
}

void EnvV3View::SnapTo(const BattleState& s) {
    const BattleWorld* world = Object().GetInParents<BattleWorld>(true);
    // Without a battle world among the parents the ground marks receive null rules.
    const Ruleset* rules = world != nullptr ? world->RulesPtr().get() : nullptr;
    bool rain = s.Env != nullptr && RainIntensity::AnyRain(s.Env.get());
    // A state without an environment counts as dry. A wind of 10 on an axis then leans flames by
    // 0.45, or by 0.15 in rain.
    FireLean::Set(s.WindX, s.WindZ, rain);
    if (LocalWeatherView* locals = Locals()) {
        locals->SnapTo(s);
    }
    if (GroundMarksView* ground = Ground()) {
        ground->SnapTo(s, rules);
    }
}

}  // namespace tarvik
