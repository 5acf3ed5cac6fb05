#pragma once

#include <functional>
#include <vector>

#include "host/app/event.h"
#include "host/app/launch_options.h"
#include "host/system/required_resources.h"

namespace tarvik {

/// What the game hands the host at start-up.
struct AppConfig {
    /// Run first, in order, before the scene exists (diagnostics, recorders, scenario runners).
    std::vector<std::function<void()>> StartupHooks;
    /// Runs once after the hooks, with the window open and the scene empty (no camera, no light).
    std::function<void()> Boot;
    const char* Title = "Tarvik";
    /// Resource name of the window's icon picture (a PNG); none, or a missing file, leaves the desktop's default.
    const char* Icon = nullptr;
    /// What the game cannot start without, checked before anything else; the host adds its own (the GUI's shader).
    std::vector<RequiredResource> RequiredResources;
};

/// The application: opens the window, runs frames until asked to quit, then tears down.
namespace App {

/// Runs the game; returns the process exit code. With no display or no OpenGL ES it says so in one
/// line and returns 1. With a required resource missing or damaged it says which and where it looked, on standard
/// error and (with a display) in a message box, and returns 1 once that is closed. Everything else (no sound
/// card, a read-only data folder) is a warning at most.
int Run(const LaunchOptions& options, const AppConfig& config);

/// Asks to quit after this frame. Vetoes are asked first; a veto cancels the request.
void Quit(int exitCode = 0);
[[nodiscard]] bool QuitRequested();

/// A veto returns false to keep the application running (for example to ask the player first).
[[nodiscard]] Subscription AddQuitVeto(std::function<bool()> allowQuit);

/// The application lost or gained the focus; it keeps running either way.
[[nodiscard]] Event<bool>& FocusChanged();
/// The application was sent to the background (true) or came back (false); phones and the web.
[[nodiscard]] Event<bool>& PauseChanged();
/// Raised once when the application is about to quit, before the scene is destroyed.
[[nodiscard]] Event<>& Quitting();

/// Whether the window is an offscreen one (headless run).
[[nodiscard]] bool Headless();

/// Back to start-up: no quit asked, exit code 0, not headless (tests). Vetoes and subscribers stay.
void Reset();

/// For the notices: raised by the window; tests raise them too.
void NotifyFocus(bool focused);
void NotifyPause(bool paused);

}  // namespace App
}  // namespace tarvik
