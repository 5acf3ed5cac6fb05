/*
 * Times whole host frames over a fixed scene: a thousand boxes, three full particle systems and
 * 300 GUI labels, drawn through a headless window. HostFrameScene builds all of it once; HostFrame
 * tops up the particles, steps a few frames to warm up and then times Frame::Step alone. Beside
 * the time it reports how many bytes the main thread allocated per frame, counted from after the
 * warm-up.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "host/app/event.h"
#include "host/app/frame.h"
#include "host/app/time.h"
#include "host/app/window.h"
#include "host/gui/gui.h"
#include "host/render/cameras/camera.h"
#include "host/render/cameras/rendering.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/mesh.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/renderers/particle_system.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/light.h"
#include "host/render/shading/material.h"
#include "host/render/shading/shader.h"
#include "host/scene/scene.h"
#include "host/system/allocation_counter.h"

namespace tarvik {
namespace {

// Eight corners shared by twelve triangles, two to a side. The normals are worked out last because
// they depend on both the positions and the triangles.
std::shared_ptr<Mesh> Box() {
    auto mesh = std::make_shared<Mesh>();
    const glm::vec3 v[] = {{-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f},
                           {-0.5f, -0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {0.5f, -0.5f, 0.5f}};
    const std::uint32_t t[] = {0, 1, 2, 0, 2, 3, 7, 6, 5, 7, 5, 4, 4, 5, 1, 4, 1, 0,
                               3, 2, 6, 3, 6, 7, 1, 5, 6, 1, 6, 2, 4, 0, 3, 4, 3, 7};
    mesh->SetVertices(v);
    mesh->SetTriangles(t);
    mesh->RecalculateNormals();
    return mesh;
}

// Must stay at one address once built, because the label callback captures this. Systems holds
// plain pointers to components that live on scene objects, so those objects must outlast it.
// Labels is declared after Texts and is therefore destroyed before the strings its callback reads.
struct HostFrameScene {
    std::unique_ptr<Window> Screen;
    std::vector<ParticleSystem*> Systems;
    std::vector<std::string> Texts;
    Subscription Labels;

    HostFrameScene() {
        WindowOptions options;
        options.Headless = true;
        options.Width = 64;
        options.Height = 64;
        WindowFailure failure = WindowFailure::None;
        std::string error;
        Screen = Window::Open(options, failure, error);
        // Without a window nothing else is built; Screen stays null, and the benchmark checks it
        // before touching the rest.
        if (!Screen) {
            return;
        }
        Rendering::Install();
        Time::SetFixedStep(true);

        SceneObject& eye = Scene::Create("Camera");
        eye.Transform().SetPosition({0, 20, -60});
        eye.Transform().LookAt({0, 0, 0});
        Camera& camera = eye.Add<Camera>();
        camera.IsMain = true;
        camera.Clear = CameraClear::SolidColor;
        // A small target keeps the software rasteriser's share down; the draws are all still made.
        camera.Target = std::make_shared<RenderTexture>(32, 32);
        Scene::Create("Sun").Add<Light>();

        auto box = Box();
        std::vector<std::shared_ptr<Material>> materials;
        for (int i = 0; i < 8; ++i) {
            auto material = std::make_shared<Material>(Shader::Find("Lit"));
            material->SetMainColor({0.1f * static_cast<float>(i), 0.5f, 0.8f, 1.0f});
            materials.push_back(material);
        }
        // A grid of 40 columns by 25 rows around the origin: box 999 falls in column 39, row 24,
        // and so stands at x = 19, z = 12. Taking the materials in turn means that two boxes made
        // one after the other never share one, and each material serves 125 boxes.
        for (int i = 0; i < 1000; ++i) {
            const int column = i % 40;
            const int row = i / 40;
            SceneObject& object = Scene::Create("Box");
            object.Transform().SetPosition({static_cast<float>(column) - 20.0f, 0.0f, static_cast<float>(row) - 12.0f});
            auto& renderer = object.Add<MeshRenderer>();
            renderer.Mesh = box;
            renderer.SetMaterial(materials[static_cast<std::size_t>(i % 8)]);
        }
        auto particle = std::make_shared<Material>(Shader::Find("Particle"));
        // Three systems of 500 make up the 1,500 particles reported below. The last one draws
        // stretched billboards, so both render modes are exercised.
        for (int s = 0; s < 3; ++s) {
            auto& system = Scene::Create("Particles").Add<ParticleSystem>();
            system.SetMaxParticles(500);
            system.GravityModifier = 0.2f;
            system.SizeOverLifetimeEnabled = true;
            system.SizeOverLifetime = Curve::EaseInOut(1.0f, 0.25f);
            system.ColorOverLifetimeEnabled = true;
            system.ColorOverLifetime = Gradient({{Color::White(), 0.0f}}, {{1.0f, 0.0f}, {0.9f, 0.6f}, {0.0f, 1.0f}});
            system.RenderMode = s == 2 ? ParticleRenderMode::StretchedBillboard : ParticleRenderMode::Billboard;
            system.SetMaterial(particle);
            Systems.push_back(&system);
        }
        AddLabels();
    }

    // 300 labels of the kinds a battle shows, drawn in the frame's GUI pass.
    void AddLabels() {
        for (int i = 0; i < 300; ++i) {
            switch (i % 4) {
                case 0:
                    Texts.push_back("Player " + std::to_string(i));
                    break;
                case 1:
                    Texts.push_back("<b>HP</b> <color=#ff4040>" + std::to_string(i * 7) + "</color>");
                    break;
                case 2:
                    Texts.push_back("점수 " + std::to_string(i * 13));
                    break;
                default:
                    Texts.push_back("Wind 3.5 m/s");
                    break;
            }
        }
        // The strings are made beforehand and only read here, so building them costs the timed
        // frames nothing. Steps of 10 across and 1 down keep every label's origin inside the 64 by
        // 64 window: label 299 is in column 5, row 49, at x = 50, y = 49. The labels overlap
        // heavily as a result.
        Labels = Gui::AddCallback(0, [this] {
            for (int i = 0; i < 300; ++i) {
                const int column = i % 6;
                const int row = i / 6;
                const float x = static_cast<float>(column * 10);
                const float y = static_cast<float>(row);
                Gui::Label({x, y, 200, 20}, Texts[static_cast<size_t>(i)]);
            }
        });
    }

    void Refill() {
        // Keep every system full: 1,500 live particles in all.
        for (ParticleSystem* system : Systems) {
            ParticleEmission p;
            // Long enough that no particle should run out during the benchmark, so the timed loop
            // never has to emit.
            p.StartLifetime = 1000.0f;
            p.StartSize = 0.3f;
            // A system that is already full is skipped, so calling this again is cheap. The
            // position follows from the count, which gives the same spread on each run: the first
            // particle, n = 0, starts at (0, 8, 10).
            while (system->ParticleCount() < system->MaxParticles()) {
                auto n = static_cast<float>(system->ParticleCount());
                p.Position = {std::sin(n) * 15.0f, 5.0f + std::cos(n * 0.7f) * 3.0f, std::cos(n) * 10.0f};
                p.Velocity = {0.0f, 0.5f, 0.0f};
                system->Emit(p);
            }
        }
    }
};

void HostFrame(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the window and scene are then built only on the first call.
    static HostFrameScene scene;
    if (!scene.Screen) {
        state.SkipWithError("no GL ES context");
        return;
    }
    scene.Refill();
    for (int i = 0; i < 3; ++i) {
        Frame::Step();  // warm up: shaders compiled, buffers grown
    }
    // Read after the warm-up, so that one-time allocations stay out of the per-frame figure.
    std::uint64_t bytes = AllocationCounter::MainThreadBytes();
    std::int64_t frames = 0;
    for (auto _ : state) {
        Frame::Step();
        ++frames;
    }
    // These three are fixed numbers, not measured ones: change them together with the scene's
    // loops. The divisor below is at least 1, so a run without frames does not divide by zero.
    state.counters["renderers"] = 1000;
    state.counters["particles"] = 1500;
    state.counters["labels"] = 300;
    state.counters["bytes_per_frame"] = static_cast<double>(AllocationCounter::MainThreadBytes() - bytes) /
                                        static_cast<double>(std::max<std::int64_t>(frames, 1));
}
BENCHMARK(HostFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace tarvik
