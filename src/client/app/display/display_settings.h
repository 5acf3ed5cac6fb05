#pragma once

#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "client/app/display/display_types.h"

namespace tarvik {

/// The display as the player set it up: reads the host's display, applies decisions to the main window and
/// stores every change in the preferences at once (unless the command line owns the window, or a scenario
/// runs). Main thread.
namespace DisplaySettings {

/// The see-through levels of scenery.
inline constexpr int SeeThroughOff = 0;
inline constexpr int SeeThroughNormal = 2;
inline constexpr int SeeThroughHigh = 3;

/// Reads the stored choices, sets the interface scale and makes the start-up decision; once per process.
void Initialize(std::span<const std::string> args);

[[nodiscard]] DisplayEnv CurrentEnv();
/// Detected once.
[[nodiscard]] DisplayPlatform PlatformNow();
[[nodiscard]] DisplayPlatform Platform();

[[nodiscard]] UiSize UiSizeChoice();
[[nodiscard]] UiSize EffectiveUiSize();
[[nodiscard]] UiSize AppliedUiSize();
/// The interface's user scale for the applied size.
[[nodiscard]] float UserScale();
/// The see-through level of scenery, Off to High.
[[nodiscard]] int SeeThrough();

[[nodiscard]] bool CanToggleFullScreen();
/// The window size can be picked on this desktop.
[[nodiscard]] bool CanPickWindowSize();
[[nodiscard]] bool IsFullScreen();
/// The start-up decision.
[[nodiscard]] const DisplayDecision& Startup();
/// The command line owns the window: nothing is applied at start-up or saved.
[[nodiscard]] bool Locked();
/// A scenario run: player choices are not stored.
[[nodiscard]] bool Automation();
/// A window change waits to be centred.
[[nodiscard]] bool CenterPending();
void SetCenterPending(bool pending);
/// Real time before which window tracking ignores size changes.
[[nodiscard]] double SettleUntil();
/// The remembered window.
[[nodiscard]] DisplayPrefs Prefs();

void ApplyUiScale();
/// Full screen or a plain window of this size; a window is centred a few frames later.
void Apply(bool fullScreen, int width, int height);
void SetUiSize(UiSize size);
void SetSeeThrough(int level);
/// Follows the automatic size when it changed (the window moved to another display).
void RefreshAutoUiSize();
void ToggleFullScreen();
void SetFullScreen(bool on);
/// The desktop left a full-screen request unanswered: the player is told once, and the game goes on in a window of
/// the remembered size, now the stored mode (a window that the command line opened stays as it is).
void OnFullScreenRefused();
/// A window of this size, fitted to the screen; desktop only.
void SetWindowSize(int width, int height, bool center);
void RememberWindowSize(int width, int height);
void Save();
/// The window sizes on offer, by area, then width.
[[nodiscard]] std::vector<glm::ivec2> WindowSizes();
/// The stored preferences as "mode/WxH/ui", read again from storage.
[[nodiscard]] std::string PrefsSnapshot();

/// Back to before Initialize (tests).
void Reset();

}  // namespace DisplaySettings
}  // namespace tarvik
