#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "client/app/display/display_types.h"

namespace tarvik {

/// The display rules, without side effects: the start-up decision, fitting a window to the screen, the
/// automatic interface size and the interface size names, multipliers and cycle.
namespace DisplayPolicy {

inline constexpr int MinWindowWidth = 1024;
inline constexpr int MinWindowHeight = 600;
inline constexpr float DefaultWindowFraction = 0.8f;
/// Kept free below the work area's top for the window's title bar, in pixels.
inline constexpr int TitleBarAllowance = 40;
/// Small to XLarge.
inline constexpr std::array<float, 4> Multipliers{0.85f, 1.0f, 1.2f, 1.4f};
inline constexpr std::array<std::string_view, 4> NameKeys{"app.display.ui_size.small", "app.display.ui_size.normal",
                                                          "app.display.ui_size.large", "app.display.ui_size.xlarge"};
inline constexpr std::array<std::string_view, 4> Slugs{"small", "normal", "large", "xlarge"};

/// Some argument starts with "-screen-" or "-tarvik-smoke" (ignoring case): the command line owns the window.
[[nodiscard]] bool IsCommandLineLocked(std::span<const std::string> args);
/// Some argument starts with "-tarvik-smoke" (ignoring case): a scenario run.
[[nodiscard]] bool IsAutomation(std::span<const std::string> args);
/// Full screen, a remembered window or nothing, and why.
[[nodiscard]] DisplayDecision Decide(std::span<const std::string> args, const DisplayPrefs& prefs,
                                     const DisplayEnv& env);
/// The saved size, or 80% of the display when it has none or does not fit; then at least 1024 x 600 and at most
/// MaxWindow (the maximum wins).
[[nodiscard]] glm::ivec2 FitWindow(int savedWidth, int savedHeight, const DisplayEnv& env);
/// The display, limited to the work area less the title bar; at least 1 x 1.
[[nodiscard]] glm::ivec2 MaxWindow(const DisplayEnv& env);
/// Large for dense or small screens, else Normal.
[[nodiscard]] UiSize AutoUiSize(const DisplayEnv& env);
/// The chosen size, or the automatic one for Auto.
[[nodiscard]] UiSize Resolve(UiSize chosen, const DisplayEnv& env);
/// 1 for Auto and unknown values.
[[nodiscard]] float Multiplier(UiSize size);
/// Localised.
[[nodiscard]] std::string Name(UiSize size);
[[nodiscard]] std::string_view Slug(UiSize size);
/// Cycles Auto, Small, Normal, Large, XLarge by delta, wrapping at both ends.
[[nodiscard]] UiSize Step(UiSize size, int delta);
/// A stored size 0 to 3, else Auto.
[[nodiscard]] UiSize ParseUiSize(int stored);
/// "Desktop", "Web", "Mobile" or "Editor".
[[nodiscard]] std::string_view PlatformName(DisplayPlatform platform);

}  // namespace DisplayPolicy
}  // namespace tarvik
