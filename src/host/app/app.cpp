#include "host/app/app.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/app/error_screen.h"
#include "host/app/frame.h"
#include "host/app/frame_loop.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/app/window.h"
#include "host/async/main_thread.h"
#include "host/async/routine.h"
#include "host/async/task.h"
#include "host/async/timers.h"
#include "host/audio/audio.h"
#include "host/gui/gui_renderer.h"
#include "host/input/input_feed.h"
#include "host/net/http_client.h"
#include "host/net/web_socket.h"
#include "host/render/cameras/rendering.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/image_file.h"
#include "host/render/shading/color.h"
#include "host/render/shading/shader_description.h"
#include "host/scene/scene.h"
#include "host/system/descriptor_limit.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"
#include "host/system/resources.h"

namespace tarvik {
namespace {

constexpr int DefaultWidth = 1280;
constexpr int DefaultHeight = 720;

struct AppState {
    Event<bool&> Vetoes;
    Event<bool> Focus;
    Event<bool> Pause;
    Event<> Quitting;
    bool QuitRequested = false;
    int ExitCode = 0;
    bool Headless = false;
};

AppState& State() {
    static AppState state;
    return state;
}

// The picture's rows run from the bottom; the window wants them from the top.
void SetWindowIcon(Window& window, const char* resource) {
    if (resource == nullptr) {
        return;
    }
    // The desktop entry shares the picture's name in the same folder.
    const std::optional<std::vector<std::uint8_t>> bytes = Resources::ReadBytes(resource, ".png");
    if (!bytes.has_value()) {
        return;
    }
    const std::unique_ptr<Texture> picture = ImageFile::Decode(*bytes);
    if (picture == nullptr) {
        Log::Warning(std::string("the window icon ") + resource + " cannot be read");
        return;
    }
    const int width = picture->Width();
    const int height = picture->Height();
    const std::span<const Color32> pixels = picture->Pixels();
    std::vector<std::uint8_t> rgba;
    rgba.reserve(pixels.size() * 4);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Color32 c = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
            rgba.insert(rgba.end(), {c.R, c.G, c.B, c.A});
        }
    }
    window.SetIcon(rgba, width, height);
}

// None when every required resource is sound; otherwise what the player is told about those that are not.
std::optional<std::string> MissingResources(const AppConfig& config) {
    std::vector<RequiredResource> required = config.RequiredResources;
    required.push_back(
        {.Name = std::string(GuiRenderer::ShaderResource), .Extension = ".shader", .Damage = ShaderFileDamage});
    const std::vector<std::string> problems = RequiredResources::Problems(required);
    if (problems.empty()) {
        return std::nullopt;
    }
    return RequiredResources::Report(problems);
}

void TearDown() {
    Log::Guarded([] { State().Quitting.Raise(); });
    Scene::Clear();
    Routines::StopAll();
    Timers::Clear();
    MainThread::Clear();
    // Requests and sockets still in flight end as cancelled before their waiters are run for the last time.
    HttpClient::Shutdown();
    WebSocket::Shutdown();
    Tasks::StopWorker();
    MainThread::RunPending();
    MainThread::Clear();
    Preferences::Flush();
    Log::DeliverPending();
}

}  // namespace

namespace App {

int Run(const LaunchOptions& options, const AppConfig& config) {
    std::signal(SIGPIPE, SIG_IGN);
    MainThread::Adopt();
    // Sockets of the sign-in's loopback listener, the HTTP client and the WebSocket all draw on one budget.
    DescriptorLimit::RaiseToHard();
    CommandLine::SetArgs(options.Args);
    Time::SetFixedStep(options.FixedStep);
    AppState& state = State();
    App::Reset();
    state.Headless = options.Headless;
    // Without its files the game cannot run: the player is told which files and where they were looked for, and
    // nothing of the game starts.
    const std::optional<std::string> missing = MissingResources(config);
    if (missing) {
        std::fprintf(stderr, "tarvik: cannot start. %s\n", missing->c_str());
        if (options.Headless) {
            return ErrorScreen::ExitCode;
        }
    } else {
        for (const auto& hook : config.StartupHooks) {
            Log::Guarded(hook);
        }
    }

    WindowOptions windowOptions;
    windowOptions.Title = config.Title;
    windowOptions.Width = options.ScreenWidth.value_or(DefaultWidth);
    windowOptions.Height = options.ScreenHeight.value_or(DefaultHeight);
    windowOptions.FullScreen = options.FullScreen.value_or(false);
    windowOptions.Headless = options.Headless;
    WindowFailure failure = WindowFailure::None;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(windowOptions, failure, error);
    if (!window) {
        std::fprintf(stderr, "tarvik: %s\n", error.c_str());
        return 1;
    }
    if (!options.Headless && !missing) {
        SetWindowIcon(*window, config.Icon);
    }
    Platform::SetDpi(options.Headless ? 0.0f : 96.0f);
    // What the frames need outlives this call on the web, where the browser runs them after it returned.
    struct Running {
        std::unique_ptr<Window> Shown;
        Subscription Input;
        Subscription Present;
        Subscription Error;
    };
    auto running = std::make_shared<Running>();
    running->Shown = std::move(window);
    Window* shown = running->Shown.get();
    running->Input = FrameHooks::Add(
        FrameStage::Input, [shown] { shown->PumpEvents(); }, -1000);
    running->Present = FrameHooks::Add(
        FrameStage::Present, [shown] { shown->Present(); }, 1000);
    Rendering::Install();
    // A fixed-step run keeps the audio clock on the frame clock as well, so that what sounds and
    // when stays repeatable.
    if (!options.Headless && !options.FixedStep && !missing) {
        Audio::OpenDevice();
    }

    if (missing) {
        running->Error = ErrorScreen::Show(std::string(config.Title) + " cannot start", *missing);
    } else if (config.Boot) {
        Log::Guarded(config.Boot);
    }
    auto frame = [] {
        if (State().QuitRequested) {
            return false;
        }
        Frame::Step();
        return !State().QuitRequested;
    };
    auto finish = [running, failed = missing.has_value()] {
        TearDown();
        Audio::CloseDevice();
        GuiRenderer::Release();
        Rendering::Shutdown();
        running->Error.Reset();
        running->Input.Reset();
        running->Present.Reset();
        running->Shown.reset();
        // However the screen that said so was closed, a game that could not start did not succeed.
        return failed ? ErrorScreen::ExitCode : State().ExitCode;
    };
    return FrameLoop::Run(frame, finish);
}

void Quit(int exitCode) {
    AppState& state = State();
    bool allow = true;
    state.Vetoes.Raise(allow);
    if (allow) {
        state.QuitRequested = true;
        state.ExitCode = exitCode;
    }
}

bool QuitRequested() {
    return State().QuitRequested;
}

Subscription AddQuitVeto(std::function<bool()> allowQuit) {
    return State().Vetoes.Subscribe([allowQuit = std::move(allowQuit)](bool& allow) {
        try {
            if (!allowQuit()) {
                allow = false;
            }
        } catch (...) {
            Log::CurrentException();
        }
    });
}

Event<bool>& FocusChanged() {
    return State().Focus;
}
Event<bool>& PauseChanged() {
    return State().Pause;
}
Event<>& Quitting() {
    return State().Quitting;
}

bool Headless() {
    return State().Headless;
}

void Reset() {
    AppState& state = State();
    state.QuitRequested = false;
    state.ExitCode = 0;
    state.Headless = false;
}

void NotifyFocus(bool focused) {
    Log::Guarded([&] { State().Focus.Raise(focused); });
}
void NotifyPause(bool paused) {
    Log::Guarded([&] { State().Pause.Raise(paused); });
}

}  // namespace App
}  // namespace tarvik
