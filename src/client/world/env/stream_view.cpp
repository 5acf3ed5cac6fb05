/*
 * Turns the stream cells of the overlay into one mesh of sheets and chevrons plus a list of
 * particle emitters. Each frame Advance compares the overlay's revision with the one last built,
 * calls Rebuild when they differ, and then lets the emitters nearest the camera shed particles
 * through Emit. Init must come first, since it supplies the collaborators and the mesh; without
 * env, terrain, its layout or the mesh nothing is built, and without fx Advance does nothing.
 */
#include "client/world/env/stream_view.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>

#include "client/world/camera/camera_rig.h"
#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/fx/hex_mark_builder.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/terrain_view.h"
#include "core/env/water/stream_system.h"
#include "core/hex/hex_layout.h"
#include "host/app/time.h"
#include "host/math/random.h"
#include "host/render/gpu/mesh.h"

namespace tarvik {

namespace {

constexpr float EmitRate = 6.0f;
constexpr Color SlowWater{0.55f, 0.80f, 1.00f, 0.70f};
constexpr Color FoamWater{0.90f, 0.97f, 1.00f, 0.80f};

}  // namespace

StreamView::StreamView() : _builder(std::make_unique<HexMarkBuilder>()) {}
StreamView::~StreamView() = default;

void StreamView::Init(EnvView* env, TerrainView* terrain, ParticleFx* fx, CameraRig* rig) {
    _env = env;
    _terrain = terrain;
    _fx = fx;
    _rig = rig;
    // Needed on a second Init too: another overlay could carry the same revision number as the old
    // one, and its streams would then not be built.
    _seen = -1;
    if (_mesh == nullptr) {
        HexMarkBuilder::CreateRenderer(Object(), "StreamSheets", _mesh);
    }
}

void StreamView::Rebuild() {
    auto* env = static_cast<EnvView*>(_env.Get());
    auto* terrain = static_cast<TerrainView*>(_terrain.Get());
    if (env == nullptr || terrain == nullptr || !terrain->Layout().has_value() || _mesh == nullptr) {
        return;
    }
    const HexLayout& layout = *terrain->Layout();
    // Noted only after the checks above, so a call that could not build leaves the view stale.
    _seen = env->OverlayRevision();
    _src.clear();
    _builder->Clear();
    float r = WorldSpace::HexRadius(layout);
    for (const auto& entry : env->Overlay().Cells()) {
        if (entry.Cell.Kind != OverlayKind::Stream) {
            continue;
        }
        const CellKey& cell = entry.Key;
        // For stream cells Hp holds a code from which StreamSystem reads the direction and the
        // flow.
        int code = entry.Cell.Hp;
        glm::vec3 base = WorldSpace::ToScene(layout.ColumnPoint(cell.Q, cell.R, layout.CellBottomY(cell.Layer))) +
                         glm::vec3(0.0f, 0.04f, 0.0f);
        _builder->Fill(base, 0.8f * r, Sheet);
        glm::vec3 d = EnvV3View::DirOffset(layout, cell, StreamSystem::Dir(code));
        glm::vec3 dir(0.0f);
        // No offset to a downstream column means a pool: Dir stays zero, which Emit later tests.
        // The chevron and the spot lie 0.01 above the sheet so that they do not share its plane.
        if (glm::dot(d, d) > 0.000001f) {
            float length = glm::length(d);
            dir = length > 0.00001f ? d / length : glm::vec3(0.0f);
            _builder->Arrow(base + glm::vec3(0.0f, 0.01f, 0.0f) - 0.5f * r * dir, dir, 1.05f * r, 0.16f * r, Chevron);
        } else {
            _builder->Fill(base + glm::vec3(0.0f, 0.01f, 0.0f), 0.25f * r, Chevron);
        }
        // A flow of 10 gives speed 1.0; from a flow of 27 on, the upper limit of 2 holds.
        float speed = std::clamp(0.4f + 0.06f * static_cast<float>(StreamSystem::Flow(code)), 0.4f, 2.0f);
        _src.push_back({.Pos = base, .Dir = dir, .Speed = speed, .Dist = 0.0f});
    }
    _builder->BuildInto(*_mesh);
}

void StreamView::Update() {
    Advance(Time::Delta());
}

void StreamView::Advance(float dt) {
    auto* env = static_cast<EnvView*>(_env.Get());
    auto* terrain = static_cast<TerrainView*>(_terrain.Get());
    auto* fx = static_cast<ParticleFx*>(_fx.Get());
    if (env == nullptr || terrain == nullptr || !terrain->Layout().has_value() || fx == nullptr || _mesh == nullptr) {
        return;
    }
    if (_seen != env->OverlayRevision()) {
        Rebuild();
    }
    if (_src.empty()) {
        return;
    }
    // The fraction of a particle left over is carried to the next frame, so the rate does not
    // depend on frame length. At 60 frames a second 0.1 is added per frame, and about every tenth
    // frame emits. The resulting n is the count for each chosen emitter, not a total shared among
    // them.
    _carry += dt * EmitRate;
    int n = static_cast<int>(_carry);
    _carry -= static_cast<float>(n);
    if (n == 0) {
        return;
    }
    auto* rig = static_cast<CameraRig*>(_rig.Get());
    Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    // Without a camera the distances are measured from the world origin.
    glm::vec3 eye = camera != nullptr ? camera->Transform().Position() : glm::vec3(0.0f);
    for (Src& src : _src) {
        glm::vec3 d = src.Pos - eye;
        src.Dist = glm::dot(d, d);
    }
    float r = WorldSpace::HexRadius(*terrain->Layout());
    // A negative setting is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned count.
    std::size_t emitters = std::min(_src.size(), static_cast<std::size_t>(std::max(0, FxQuality::FireEmitters())));
    // A partial selection sort: the nearest emitters move to the front, and the list stays nearly sorted.
    for (std::size_t i = 0; i < emitters; ++i) {
        std::size_t nearest = i;
        for (std::size_t j = i + 1; j < _src.size(); ++j) {
            if (_src[j].Dist < _src[nearest].Dist) {
                nearest = j;
            }
        }
        std::swap(_src[i], _src[nearest]);
        Emit(_src[i], r, n);
    }
}

void StreamView::Emit(const Src& src, float r, int count) {
    auto* fx = static_cast<ParticleFx*>(_fx.Get());
    if (fx == nullptr) {
        return;
    }
    bool pool = glm::dot(src.Dir, src.Dir) < 0.0000000001f;
    for (int i = 0; i < count; ++i) {
        glm::vec2 u = Random::InsideUnitCircle();
        float t = std::clamp(Random::Value(), 0.0f, 1.0f);
        // Particles start in a disc of 0.45 hex radii whose centre lies 0.4 radii upstream, so
        // they drift across the sheet. In a pool Dir is zero and the disc sits at the sheet's
        // centre.
        glm::vec3 p{src.Pos.x + 0.45f * r * u.x - 0.4f * r * src.Dir.x, src.Pos.y + 0.03f,
                    src.Pos.z + 0.45f * r * u.y - 0.4f * r * src.Dir.z};
        Color color = Lerp(SlowWater, FoamWater, t);
        if (pool) {
            fx->Emit(ParticleStyle::Soft, p, {0.0f, 0.05f, 0.0f}, 0.2f * r, 0.8f, color, 1, 0.0f);
        } else {
            fx->Emit(ParticleStyle::Streak, p, src.Dir * src.Speed, 0.05f * r, 0.7f, color, 1, 0.0f);
        }
    }
}

void StreamView::OnDestroy() {
    // Rebuild and Advance both return on a null mesh, so a call after this does nothing.
    _mesh.reset();
}

}  // namespace tarvik
