/*
 * Pure rules that turn the command line, stored preferences and a measured screen into a window
 * decision and an interface size; nothing is remembered between calls. Decide passes its gates in
 * order and sends a windowed preference through FitWindow, which MaxWindow caps last. Interface
 * sizes go through Resolve, where AutoUiSize has a say only for Auto, and then index the tables of
 * multipliers, names and slugs.
 */
#include "client/app/display/display_policy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "client/ui/loc/app_text.h"
#include "core/math/rounding.h"
#include "core/text/ascii_case.h"

namespace tarvik {
namespace {

constexpr std::string_view ScreenSwitchPrefix = "-screen-";
constexpr std::string_view SmokeSwitchPrefix = "-tarvik-smoke";
constexpr float DenseDpi = 120.0f;
/// Screens with a smaller diagonal get the large interface.
constexpr float SmallScreenInches = 15.6f;
// Counts Auto as well as the four table entries, so a new size has to extend this, the tables and
// the upper bound in ParseUiSize together.
constexpr int UiSizeCount = 5;

// Auto is -1 and fails the lower bound, which keeps it and stray casts from indexing the tables.
bool IsKnownSize(UiSize size) {
    int index = static_cast<int>(size);
    return index >= 0 && index < static_cast<int>(DisplayPolicy::Multipliers.size());
}

}  // namespace

bool DisplayPolicy::IsCommandLineLocked(std::span<const std::string> args) {
    return std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        return !arg.empty() &&
               (AsciiCase::StartsWith(arg, ScreenSwitchPrefix) || AsciiCase::StartsWith(arg, SmokeSwitchPrefix));
    });
}

bool DisplayPolicy::IsAutomation(std::span<const std::string> args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& arg) { return AsciiCase::StartsWith(arg, SmokeSwitchPrefix); });
}

// The early returns leave Apply untouched and give only a reason, which the caller takes as
// leaving the window as it was opened.
DisplayDecision DisplayPolicy::Decide(std::span<const std::string> args, const DisplayPrefs& prefs,
                                      const DisplayEnv& env) {
    DisplayDecision decision;
    if (IsCommandLineLocked(args)) {
        decision.Locked = true;
        decision.Reason = "command line";
        return decision;
    }
    if (env.Platform != DisplayPlatform::Desktop) {
        decision.Reason = "platform " + std::string(PlatformName(env.Platform));
        return decision;
    }
    // Without this gate FitWindow would raise the unknown sides to 1 and open a 1 x 1 window.
    if (env.DisplayWidth <= 0 || env.DisplayHeight <= 0) {
        decision.Reason = "display size unknown";
        return decision;
    }
    decision.Apply = true;
    // Only Windowed leads to a window; nothing stored and unknown modes both fall through to full
    // screen.
    if (prefs.Mode == DisplayPrefs::Windowed) {
        glm::ivec2 size = FitWindow(prefs.WindowWidth, prefs.WindowHeight, env);
        decision.Width = size.x;
        decision.Height = size.y;
        decision.Center = true;
        decision.Reason = "window";
        return decision;
    }
    decision.FullScreen = true;
    decision.Width = env.DisplayWidth;
    decision.Height = env.DisplayHeight;
    decision.Reason = prefs.Mode == DisplayPrefs::FullScreen ? "full screen" : "default full screen";
    return decision;
}

glm::ivec2 DisplayPolicy::FitWindow(int savedWidth, int savedHeight, const DisplayEnv& env) {
    int displayWidth = std::max(1, env.DisplayWidth);
    int displayHeight = std::max(1, env.DisplayHeight);
    glm::ivec2 max = MaxWindow(env);
    int width = savedWidth;
    int height = savedHeight;
    // One bad side discards both, so the saved shape is never half kept: 3000 x 2000 on a 1920 x
    // 1080 display gives 1536 x 864, not a clamped 1920 x 1080.
    if (savedWidth <= 0 || savedHeight <= 0 || savedWidth > displayWidth || savedHeight > displayHeight) {
        width = static_cast<int>(RoundHalfEven(static_cast<float>(displayWidth) * DefaultWindowFraction));
        height = static_cast<int>(RoundHalfEven(static_cast<float>(displayHeight) * DefaultWindowFraction));
    }
    // The minimum first, so that on a display smaller than the minimum the display wins.
    width = std::min(std::max(width, MinWindowWidth), max.x);
    height = std::min(std::max(height, MinWindowHeight), max.y);
    return {width, height};
}

glm::ivec2 DisplayPolicy::MaxWindow(const DisplayEnv& env) {
    int width = std::max(1, env.DisplayWidth);
    if (env.WorkWidth > 0) {
        width = std::min(width, env.WorkWidth);
    }
    int height = std::max(1, env.DisplayHeight);
    // The title bar is subtracted only from a known work height: 560 leaves 520. A work height
    // under 40 goes negative here and is lifted to 1 at the return.
    if (env.WorkHeight > 0) {
        height = std::min(height, env.WorkHeight - TitleBarAllowance);
    }
    return {std::max(1, width), std::max(1, height)};
}

UiSize DisplayPolicy::AutoUiSize(const DisplayEnv& env) {
    // Also guards the division by Dpi below.
    if (env.Platform == DisplayPlatform::Mobile || env.Dpi <= 0.0f) {
        return UiSize::Normal;
    }
    if (env.Dpi >= DenseDpi) {
        return UiSize::Large;
    }
    // Squared in 64 bits so that large displays cannot overflow an int. 1280 x 720 at 96 dpi has a
    // diagonal of about 1469 pixels, or 15.3 inches, and gets Large; 1366 x 768 comes to 16.3 and
    // stays Normal.
    std::int64_t width = env.DisplayWidth;
    std::int64_t height = env.DisplayHeight;
    float inches = std::sqrt(static_cast<float>(width * width + height * height)) / env.Dpi;
    return inches > 0.0f && inches < SmallScreenInches ? UiSize::Large : UiSize::Normal;
}

UiSize DisplayPolicy::Resolve(UiSize chosen, const DisplayEnv& env) {
    return chosen == UiSize::Auto ? AutoUiSize(env) : chosen;
}

float DisplayPolicy::Multiplier(UiSize size) {
    return IsKnownSize(size) ? Multipliers[static_cast<std::size_t>(size)] : 1.0f;
}

std::string DisplayPolicy::Name(UiSize size) {
    return AppText::T(IsKnownSize(size) ? NameKeys[static_cast<std::size_t>(size)] : "app.display.ui_size.auto");
}

std::string_view DisplayPolicy::Slug(UiSize size) {
    return IsKnownSize(size) ? Slugs[static_cast<std::size_t>(size)] : "auto";
}

UiSize DisplayPolicy::Step(UiSize size, int delta) {
    // Adding 1 moves Auto from -1 to 0 for the remainder. XLarge plus 1 gives 5 % 5 = 0, which is
    // Auto; Auto minus 1 gives -1, which keeps its sign in C++ and needs the correction to 4,
    // XLarge.
    int m = (static_cast<int>(size) + delta + 1) % UiSizeCount;
    if (m < 0) {
        m += UiSizeCount;
    }
    return static_cast<UiSize>(m - 1);
}

UiSize DisplayPolicy::ParseUiSize(int stored) {
    return stored >= 0 && stored <= 3 ? static_cast<UiSize>(stored) : UiSize::Auto;
}

std::string_view DisplayPolicy::PlatformName(DisplayPlatform platform) {
    switch (platform) {
        case DisplayPlatform::Desktop:
            return "Desktop";
        case DisplayPlatform::Web:
            return "Web";
        case DisplayPlatform::Mobile:
            return "Mobile";
        case DisplayPlatform::Editor:
            return "Editor";
    }
    return "Desktop";
}

}  // namespace tarvik
