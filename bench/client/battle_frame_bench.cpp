// The battle on screen: a frame of the battle scene on "cloud-fortress-wild-l" with eight tanks in a storm at
// 1280 x 720, idle and while an action plays back, and the build of the world from a state to its first frame.
//
// Each frame is split by frame hooks into the scene's own work (updates, routines, late updates: no GL call), the
// render's submission (draw collection and state set-up, with the GL driver's share of vertex work and validation)
// and the wait for the rasteriser to finish (a one-pixel read-back). "fps" counts whole frames a second.
// "steady_bytes" is what the frames in which nothing new happened allocated on the main thread (idle frames, and
// frames of a shell's flight with no event shown in them or the frame before): it must stay 0.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "core/ai/ai_profile.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/game_command.h"
#include "core/env/state/env_state.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_compile_result.h"
#include "core/maps/map_compiler.h"
#include "core/maps/map_source_json.h"
#include "core/rules/ruleset.h"
#include "host/app/event.h"
#include "host/app/frame.h"
#include "host/app/time.h"
#include "host/app/window.h"
#include "host/render/cameras/camera.h"
#include "host/render/cameras/rendering.h"
#include "host/render/gpu/graphics.h"
#include "host/render/shading/color.h"
#include "host/render/shading/light.h"
#include "host/scene/scene.h"
#include "host/system/allocation_counter.h"
#include "host/system/resources.h"

namespace tarvik {
namespace {

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr const char* MapSlug = "cloud-fortress-wild-l";

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

/// Stage times of the frames run since the last Reset.
struct FrameTimes {
    Clock::time_point Start;
    Clock::time_point RenderBegin;
    Clock::time_point RenderEnd;
    double Scene = 0.0;
    double Submit = 0.0;
    double Finish = 0.0;
    double Cpu = 0.0;
    std::int64_t Frames = 0;
    std::uint64_t Bytes = 0;
    /// Frames of an idle world or of a playback in flight with no event shown in them or the frame before, and what
    /// they allocated.
    std::int64_t SteadyFrames = 0;
    std::uint64_t SteadyBytes = 0;
};

class BattleScene {
public:
    BattleScene() {
        WindowOptions options;
        options.Headless = true;
        options.Width = Width;
        options.Height = Height;
        options.Resizable = false;
        WindowFailure failure = WindowFailure::None;
        _screen = Window::Open(options, failure, Error);
        if (!_screen) {
            return;
        }
        Rendering::Install();
        Time::SetFixedStep(true);
        Time::SetCaptureStep(1.0 / 60.0);

        SceneObject& sun = Scene::Create("Sun");
        sun.Transform().SetLocalEulerAngles({52.0f, -35.0f, 0.0f});
        sun.Add<Light>().Color = {1.0f, 0.96f, 0.88f, 1.0f};
        tarvik::Camera& camera = Scene::Create("Main Camera").Add<tarvik::Camera>();
        camera.IsMain = true;
        _rig = &CameraRig::Attach(camera);

        _rules = Ruleset::CreateV13();
        std::optional<std::string> text = Resources::ReadText(std::string("Maps/") + MapSlug, ".json");
        if (!text) {
            Error = "no map";
            return;
        }
        MapParseResult parsed = MapSourceJson::Parse(*text);
        if (!parsed.Source) {
            Error = "map does not parse";
            return;
        }
        _map = MapCompiler::Compile(*parsed.Source).Map;
        BattleSetup setup = BattleSetup::FreeForAll(8, 11u, 0);
        _battle = std::make_unique<LocalBattle>(_map, _rules, setup);
        _start = _battle->State()->Clone();
        if (_start->Env == nullptr) {
            Error = "the battle has no environment";
            return;
        }
        _start->Env->Sky = Sky::Storm;
        _start->Env->WetLevel = 3;
        _battle->SetState(_start->Clone());

        _hooks[0] = FrameHooks::Add(
            FrameStage::Render, [this] { _times.RenderBegin = Clock::now(); }, -1000000);
        _hooks[1] = FrameHooks::Add(
            FrameStage::Render, [this] { _times.RenderEnd = Clock::now(); }, 1000000);
    }

    [[nodiscard]] bool Ready() const { return _screen != nullptr && Error.empty(); }

    /// A new world on the storm state, rendered once; the old one goes first.
    void Build() {
        DropWorld();
        _battle->SetState(_start->Clone());
        _world = &BattleWorld::Create(*_battle->State(), _rules, *_rig);
        _presented = _world->EffectPresented.Subscribe([this](const EffectEvent&) { ++_events; });
        Step();
    }

    void DropWorld() {
        if (_world != nullptr) {
            _presented.Reset();
            _world->Object().Destroy();
            _world = nullptr;
            Step();
        }
    }

    [[nodiscard]] BattleWorld* World() const { return _world; }

    /// One whole frame, rasterised to the end; its stages go into the times.
    void Step() {
        bool flying = _world != nullptr && _world->ReplayTick() >= 0.0f;
        bool playing = _world != nullptr && _world->IsPlaying();
        int events = _events;
        double cpu = ThreadCpuMs();
        std::uint64_t bytes = AllocationCounter::MainThreadBytes();
        _times.Start = Clock::now();
        Frame::Step();
        _screen->Present();
        Graphics::ReadTarget(nullptr, Width / 2, Height / 2, 1, 1, 0, 0, 1, _pixel);
        Clock::time_point end = Clock::now();
        std::uint64_t allocated = AllocationCounter::MainThreadBytes() - bytes;
        _times.Bytes += allocated;
        bool quiet = _events == events && !_eventBefore;
        _eventBefore = _events != events;
        // The frame that drops the world has none left to ask.
        bool steady = _world != nullptr && (playing ? flying && _world->ReplayTick() >= 0.0f : !_world->IsPlaying());
        if (quiet && steady) {
            ++_times.SteadyFrames;
            _times.SteadyBytes += allocated;
        }
        _times.Cpu += ThreadCpuMs() - cpu;
        _times.Scene += Ms(_times.RenderBegin - _times.Start);
        _times.Submit += Ms(_times.RenderEnd - _times.RenderBegin);
        _times.Finish += Ms(end - _times.RenderEnd);
        ++_times.Frames;
    }

    /// Keeps an action playing: when the last one has ended, the AI's next command is submitted and played. True
    /// when a new playback started (that frame is not steady).
    bool KeepPlaying() {
        if (_world->IsPlaying()) {
            return false;
        }
        if (_battle->IsOver()) {
            _battle->SetState(_start->Clone());
            _world->ResetTo(*_battle->State());
        }
        std::unique_ptr<GameCommand> command = _battle->PlanAi(AiProfile::Normal(), 5u + _turn++, -1);
        if (command == nullptr) {
            return false;
        }
        ResolveResult result = _battle->Submit(*command);
        if (result.Accepted) {
            _world->Play(result, *command, nullptr);
        }
        return true;
    }

    void ResetTimes() { _times = FrameTimes{}; }

    void Report(benchmark::State& state) const {
        auto n = static_cast<double>(std::max<std::int64_t>(_times.Frames, 1));
        double total = _times.Scene + _times.Submit + _times.Finish;
        state.counters["scene_ms"] = _times.Scene / n;
        state.counters["submit_ms"] = _times.Submit / n;
        state.counters["finish_ms"] = _times.Finish / n;
        state.counters["main_cpu_ms"] = _times.Cpu / n;
        state.counters["fps"] = total > 0.0 ? 1000.0 * n / total : 0.0;
        state.counters["bytes_per_frame"] = static_cast<double>(_times.Bytes) / n;
        state.counters["steady_frames"] = static_cast<double>(_times.SteadyFrames);
        state.counters["steady_bytes"] = static_cast<double>(_times.SteadyBytes);
    }

    std::string Error;

private:
    std::unique_ptr<Window> _screen;
    CameraRig* _rig = nullptr;
    std::shared_ptr<const Ruleset> _rules;
    std::shared_ptr<const CompiledMap> _map;
    std::unique_ptr<LocalBattle> _battle;
    std::shared_ptr<BattleState> _start;
    BattleWorld* _world = nullptr;
    FrameTimes _times;
    std::array<Subscription, 2> _hooks;
    std::array<Color32, 1> _pixel{};
    std::uint64_t _turn = 0;
    Subscription _presented;
    int _events = 0;
    bool _eventBefore = false;
};

BattleScene& TheScene() {
    static BattleScene scene;
    return scene;
}

bool Prepare(benchmark::State& state) {
    BattleScene& scene = TheScene();
    if (!scene.Ready()) {
        state.SkipWithError(scene.Error.empty() ? "no GL ES context" : scene.Error.c_str());
        return false;
    }
    if (scene.World() == nullptr) {
        scene.Build();
    }
    return true;
}

void BattleFrame(benchmark::State& state) {
    if (!Prepare(state)) {
        return;
    }
    BattleScene& scene = TheScene();
    for (int i = 0; i < 120; ++i) {
        scene.Step();  // the world settles: shaders compiled, the camera in place, buffers grown
    }
    scene.ResetTimes();
    for (auto _ : state) {
        scene.Step();
    }
    scene.Report(state);
}
BENCHMARK(BattleFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BattleFramePlayback(benchmark::State& state) {
    if (!Prepare(state)) {
        return;
    }
    BattleScene& scene = TheScene();
    // One whole action first, so that the pools, the shell views and the buffers that playback uses have grown.
    scene.KeepPlaying();
    for (int i = 0; i < 1800 && scene.World()->IsPlaying(); ++i) {
        scene.Step();
    }
    std::int64_t starts = 0;
    scene.ResetTimes();
    for (auto _ : state) {
        state.PauseTiming();
        starts += scene.KeepPlaying() ? 1 : 0;
        state.ResumeTiming();
        scene.Step();
    }
    scene.Report(state);
    state.counters["playbacks"] = static_cast<double>(starts);
}
BENCHMARK(BattleFramePlayback)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

void WorldBuild(benchmark::State& state) {
    if (!Prepare(state)) {
        return;
    }
    BattleScene& scene = TheScene();
    for (auto _ : state) {
        state.PauseTiming();
        scene.DropWorld();
        state.ResumeTiming();
        scene.Build();
    }
    scene.ResetTimes();
}
BENCHMARK(WorldBuild)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace tarvik
