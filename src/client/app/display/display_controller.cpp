/*
 * Runs the display's per-frame work. Update handles the toggle press and the interface size on
 * every platform, then on a desktop takes up a full-screen refusal, a pending centring and the
 * window's size, in that order. DisplaySettings holds the shared state and carries out the
 * changes, while this class keeps only timers, a frame count and the last size seen. Attach
 * initialises those settings before the controller exists, so Update can rely on them.
 */
#include "client/app/display/display_controller.h"

#include <algorithm>
#include <exception>
#include <string>

#include "client/app/display/display_policy.h"
#include "client/app/display/display_settings.h"
#include "client/ui/input/game_input.h"
#include "client/ui/input/key_bindings.h"
#include "host/app/launch_options.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/input/input.h"
#include "host/scene/scene_object.h"
#include "host/system/display.h"

namespace tarvik {
namespace {

/// The new size has taken effect by the third frame after a change.
constexpr int CenterAfterFrames = 3;
constexpr double AutoCheckSeconds = 1.0;

int& PressCount() {
    static int presses = 0;
    return presses;
}

}  // namespace

DisplayController& DisplayController::Attach(SceneObject& host) {
    DisplaySettings::Initialize(CommandLine::Args());
    return host.Add<DisplayController>();
}

bool DisplayController::TogglePressed() {
    if (KeyBindings::Down(KeyAction::ToggleFullScreen)) {
        return true;
    }
    // Through the game's key layer like every other key, so scripted keys reach it too.
    return GameInput::Alt() && (GameInput::Down(Key::Return) || GameInput::Down(Key::KeypadEnter));
}

int DisplayController::TogglePresses() {
    return PressCount();
}

void DisplayController::ResetTogglePresses() {
    PressCount() = 0;
}

void DisplayController::Update() {
    double now = Time::RealSinceStartup();
    if (TogglePressed()) {
        // Counted even when the toggle is not allowed or automation is on.
        ++PressCount();
        if (DisplaySettings::CanToggleFullScreen() && !DisplaySettings::Automation()) {
            DisplaySettings::ToggleFullScreen();
        }
    }
    // The first frame checks at once. The next check is timed from now, so a long stall causes one
    // check, not several.
    if (now >= _autoCheckAt) {
        _autoCheckAt = now + AutoCheckSeconds;
        DisplaySettings::RefreshAutoUiSize();
    }
    if (DisplaySettings::Platform() != DisplayPlatform::Desktop) {
        return;
    }
    if (Display::TakeFullScreenRefusal()) {
        DisplaySettings::OnFullScreenRefused();
    }
    if (DisplaySettings::CenterPending()) {
        CenterStep();
    }
    TrackWindow();
}

void DisplayController::CenterStep() {
    if (++_centerFrames < CenterAfterFrames) {
        return;
    }
    _centerFrames = 0;
    // Cleared before the attempt, so full screen or a failed move ends the request instead of
    // repeating it.
    DisplaySettings::SetCenterPending(false);
    if (Display::FullScreen()) {
        return;
    }
    try {
        DisplayRect area = Display::WorkArea();
        if (area.Width <= 0) {
            glm::ivec2 display = Display::Size();
            area = {.X = 0, .Y = 0, .Width = display.x, .Height = display.y};
        }
        glm::ivec2 window = Display::WindowSize();
        // An area 1920 wide and a window of 1280 give an offset of 320; a window larger than the
        // area starts at the area's left or top edge instead of beyond it.
        Display::MoveWindow(area.X + std::max(0, (area.Width - window.x) / 2),
                            area.Y + std::max(0, (area.Height - window.y) / 2));
    } catch (const std::exception& error) {
        Log::Warning(std::string("[Display] could not center the window: ") + error.what());
    }
}

void DisplayController::TrackWindow() {
    glm::ivec2 size = Display::WindowSize();
    double now = Time::RealSinceStartup();
    // Every change restarts the wait, so a drag ending at 5.0 s is handled in the first frame from
    // 5.75 s on. The stored size starts at 0 by 0, so the opening size also counts as a change.
    if (size.x != _lastWidth || size.y != _lastHeight) {
        _lastWidth = size.x;
        _lastHeight = size.y;
        _changedAt = now;
        return;
    }
    if (_changedAt < 0.0 || now - _changedAt < StableSeconds) {
        return;
    }
    // Ended before the checks below: a size that settles while they forbid it is dropped, not
    // taken up later.
    _changedAt = -1.0;
    if (DisplaySettings::Locked() || now < DisplaySettings::SettleUntil() || Display::FullScreen()) {
        return;
    }
    // Both sides must reach their minimum to be remembered; otherwise only the short side is
    // raised and the other keeps its length.
    if (size.x >= DisplayPolicy::MinWindowWidth && size.y >= DisplayPolicy::MinWindowHeight) {
        DisplaySettings::RememberWindowSize(size.x, size.y);
    } else {
        // A window dragged below the minimum snaps back to it.
        DisplaySettings::SetWindowSize(std::max(size.x, DisplayPolicy::MinWindowWidth),
                                       std::max(size.y, DisplayPolicy::MinWindowHeight), false);
    }
}

}  // namespace tarvik
