/*
 * Runs the display rules and an interface scale rule on fixed inputs and collects the text of each
 * case that comes out wrong. Run passes one list of failures through the four groups in turn, and
 * the groups add to it through Check, so a failing case does not stop those after it. Expected
 * values are written out by hand, so a changed constant in the rules shows up here as failures.
 * Nothing here touches the real window or the stored preferences.
 */
#include "client/app/display/display_policy_cases.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "client/app/display/display_policy.h"
#include "client/ui/kit/ui_skin.h"
#include "core/math/rounding.h"

namespace tarvik {
namespace {

// Static because callers pass it on as a span, which does not own the strings. The single entry is
// a program name and matches no switch prefix, so these cases reach the later gates of Decide.
const std::vector<std::string>& NoArgs() {
    static const std::vector<std::string> args{"Tarvik.exe"};
    return args;
}

constexpr DisplayPrefs NoPrefs{.Mode = DisplayPrefs::NothingStored, .WindowWidth = 0, .WindowHeight = 0};

// A work area left at 0 counts as unknown, and MaxWindow then limits the window by the display
// alone, with no title bar taken off.
DisplayEnv Desktop(int width, int height, float dpi, int workWidth = 0, int workHeight = 0) {
    return {.Platform = DisplayPlatform::Desktop,
            .DisplayWidth = width,
            .DisplayHeight = height,
            .Dpi = dpi,
            .WorkWidth = workWidth,
            .WorkHeight = workHeight};
}

DisplayEnv Other(DisplayPlatform platform, int width, int height, float dpi) {
    DisplayEnv env = Desktop(width, height, dpi);
    env.Platform = platform;
    return env;
}

DisplayPrefs Window(int width, int height) {
    return {.Mode = DisplayPrefs::Windowed, .WindowWidth = width, .WindowHeight = height};
}

/// A text ending in "(" gets the outcome and the closing bracket.
std::string WithOutcome(std::string_view what, std::string_view outcome) {
    std::string text(what);
    // Texts without the open bracket come back unchanged and the outcome is dropped, so the table
    // can mix both kinds.
    if (text.ends_with('(')) {
        text += outcome;
        text += ')';
    }
    return text;
}

void StartupGroup(std::vector<std::string>& failures) {
    using DisplayPolicyCases::Check;
    DisplayEnv wide = Desktop(2560, 1440, 96);
    DisplayDecision plain = DisplayPolicy::Decide(NoArgs(), NoPrefs, wide);
    Check(failures, plain.Apply && plain.FullScreen && plain.Width == 2560 && plain.Height == 1440,
          "no preference: borderless full screen at native 2560x1440");
    // Mode 7 matches neither Windowed nor FullScreen and must end in the same branch as nothing
    // stored.
    DisplayDecision unknown = DisplayPolicy::Decide(NoArgs(), {.Mode = 7}, wide);
    Check(failures, unknown.Apply && unknown.FullScreen, "unknown stored mode: full screen");

    const std::vector<std::string> smoke{"Tarvik.exe", "-tarvik-smoke", "build/smoke"};
    // A windowed preference goes in together with the switch, so the case also shows that the
    // command line wins over a stored window.
    DisplayDecision smoked = DisplayPolicy::Decide(smoke, Window(1600, 900), wide);
    Check(failures, !smoked.Apply && smoked.Locked, "-tarvik-smoke: nothing applied, preference locked");
    const std::vector<std::string> screen{"Tarvik.exe", "-screen-fullscreen", "0", "-screen-width", "1600"};
    DisplayDecision screened = DisplayPolicy::Decide(screen, NoPrefs, wide);
    Check(failures, !screened.Apply && screened.Locked, "-screen-*: nothing applied, preference locked");

    const std::vector<std::string> mixedCase{"x", "-Screen-Height", "900"};
    Check(failures, DisplayPolicy::IsCommandLineLocked(mixedCase), "-screen-* is matched case-insensitively");
    // Shares the "-tarvik-" beginning with the smoke switch and differs only after it, so a prefix
    // cut too short would fail here.
    const std::vector<std::string> build{"x", "-tarvik-build=7"};
    Check(failures, !DisplayPolicy::IsCommandLineLocked(build), "other arguments do not lock");
    Check(failures, DisplayPolicy::IsAutomation(smoke) && !DisplayPolicy::IsAutomation(screen),
          "only smoke runs are automation");

    // The size and dpi are valid, so it is the platform gate alone that can stop this decision;
    // the same holds for the web case below.
    Check(failures, !DisplayPolicy::Decide(NoArgs(), NoPrefs, Other(DisplayPlatform::Mobile, 2400, 1080, 400)).Apply,
          "mobile: window left alone");
    Check(failures, !DisplayPolicy::Decide(NoArgs(), NoPrefs, Other(DisplayPlatform::Web, 1920, 1080, 96)).Apply,
          "web: page owns the canvas");
    Check(failures, !DisplayPolicy::Decide(NoArgs(), NoPrefs, Desktop(0, 0, 96)).Apply,
          "unknown display size: nothing applied");
}

void WindowsGroup(std::vector<std::string>& failures) {
    // Width and Height are the expected outcome of Decide for Env and Prefs; What names the case.
    struct Case {
        DisplayEnv Env;
        DisplayPrefs Prefs;
        int Width;
        int Height;
        std::string_view What;
    };
    // The sixth row goes through each step of FitWindow: 80% of 1024 x 600 is 819 x 480, the
    // minimum raises it to 1024 x 600, and the work area caps the height at 560 - 40 = 520. In the
    // seventh the saved size equals the display, which still counts as fitting, so it is not
    // replaced by 80% but only capped at 1040 - 40 = 1000.
    const Case cases[] = {
        {Desktop(1920, 1080, 96), Window(0, 0), 1536, 864, "window without a saved size: 80% of 1920x1080 ("},
        {Desktop(1920, 1080, 96), Window(800, 500), 1024, 600, "small saved window grows to 1024x600 ("},
        {Desktop(1920, 1080, 96), Window(3000, 2000), 1536, 864, "saved window larger than the display: 80% instead"},
        {Desktop(1280, 720, 96), Window(0, 0), 1024, 600, "80% of 1280x720 is below the minimum: 1024x600 ("},
        {Desktop(1000, 560, 96), Window(0, 0), 1000, 560,
         "display smaller than the minimum: the window never exceeds it"},
        {Desktop(1024, 600, 96, 1024, 560), Window(0, 0), 1024, 520,
         "1024x600 display with a 40 px taskbar: the window fits the work area less the title bar ("},
        {Desktop(1920, 1080, 96, 1920, 1040), Window(1920, 1080), 1920, 1000,
         "a saved display-sized window is clamped to the work area ("},
        {Desktop(1920, 1080, 96, 1920, 1040), Window(1600, 900), 1600, 900,
         "a saved window inside the work area is kept"},
    };
    // Checked apart from the table, whose rows compare only the size and would miss a wrong Apply,
    // FullScreen or Center.
    DisplayDecision restored = DisplayPolicy::Decide(NoArgs(), Window(1600, 900), Desktop(2560, 1440, 96));
    DisplayPolicyCases::Check(
        failures,
        restored.Apply && !restored.FullScreen && restored.Width == 1600 && restored.Height == 900 && restored.Center,
        "saved window 1600x900 restored and centered");
    for (const Case& c : cases) {
        DisplayDecision decision = DisplayPolicy::Decide(NoArgs(), c.Prefs, c.Env);
        bool ok = decision.Width == c.Width && decision.Height == c.Height;
        DisplayPolicyCases::Check(failures, ok,
                                  WithOutcome(c.What, fmt::format("{}x{}", decision.Width, decision.Height)));
    }
}

void UiSizesGroup(std::vector<std::string>& failures) {
    using DisplayPolicy::AutoUiSize;
    using DisplayPolicyCases::Check;
    Check(failures, AutoUiSize(Desktop(1920, 1080, 96)) == UiSize::Normal, "auto: 24in 1080p at 100% is Normal");
    Check(failures, AutoUiSize(Desktop(1920, 1080, 144)) == UiSize::Large, "auto: 150% scaling is Large");
    Check(failures, AutoUiSize(Desktop(1280, 720, 96)) == UiSize::Large,
          "auto: a 15.3in panel (1280x720 at 96 dpi) is Large");
    Check(failures, AutoUiSize(Desktop(1366, 768, 96)) == UiSize::Normal, "auto: 16.3in 1366x768 at 100% is Normal");
    // 400 dpi is far above the dense limit, so this passes only while the Mobile check comes first
    // in AutoUiSize.
    Check(failures, AutoUiSize(Other(DisplayPlatform::Mobile, 2400, 1080, 400)) == UiSize::Normal,
          "auto: phones keep Normal (DPI floor)");
    Check(failures, AutoUiSize(Desktop(1920, 1080, 0)) == UiSize::Normal, "auto: unknown DPI is Normal");
    Check(failures,
          DisplayPolicy::Resolve(UiSize::Small, Desktop(1280, 720, 96)) == UiSize::Small &&
              DisplayPolicy::Resolve(UiSize::XLarge, Other(DisplayPlatform::Mobile, 2400, 1080, 400)) == UiSize::XLarge,
          "an explicit choice wins over auto");
    // The step of 5 is a full turn: Normal is 1, and (1 + 5 + 1) % 5 - 1 is 1 again.
    Check(failures,
          DisplayPolicy::Step(UiSize::XLarge, 1) == UiSize::Auto &&
              DisplayPolicy::Step(UiSize::Auto, -1) == UiSize::XLarge &&
              DisplayPolicy::Step(UiSize::Normal, 5) == UiSize::Normal,
          "UI size cycle wraps");
    // All stored values share one flag, so a failure is reported once and does not tell which
    // value caused it.
    bool parsing = true;
    for (int stored = 0; stored <= 3; ++stored) {
        parsing = parsing && DisplayPolicy::ParseUiSize(stored) == static_cast<UiSize>(stored);
    }
    // Covers both neighbours of the valid range 0 to 3 and values far outside it.
    for (int stored : {-7, -1, 4, 99}) {
        parsing = parsing && DisplayPolicy::ParseUiSize(stored) == UiSize::Auto;
    }
    Check(failures, parsing, "stored UI size parsing");
    Check(failures,
          DisplayPolicyCases::Approximately(DisplayPolicy::Multiplier(UiSize::Small), 0.85f) &&
              DisplayPolicyCases::Approximately(DisplayPolicy::Multiplier(UiSize::XLarge), 1.4f),
          "UI size multipliers");
}

// The arguments of scale are screen height, safe width, safe height, dpi, user multiplier and
// pixel ratio, in that order; the ratio is 0 except in the two web cases.
void ScalesGroup(std::vector<std::string>& failures, const DisplayPolicyCases::ScaleRule& scale) {
    using DisplayPolicyCases::Approximately;
    using DisplayPolicyCases::Check;
    float normal = scale(720, 1280, 720, 96, 1, 0);
    Check(failures, Approximately(normal, 1.0f), WithOutcome("1280x720 Normal: scale 1 (", fmt::format("{}", normal)));

    const int sizes[][2] = {{1280, 720}, {1920, 1080}, {1920, 1200}, {1024, 600}, {2560, 1080}};
    for (float user : {1.2f, 1.4f}) {
        for (const auto& size : sizes) {
            float width = static_cast<float>(size[0]);
            float height = static_cast<float>(size[1]);
            float s = scale(height, width, height, 96, user, 0);
            float automatic = scale(height, width, height, 96, 1, 0);
            // The canvas is the screen divided by the scale, and an enlarged interface must leave
            // about 900 x 500 units of it; the half unit absorbs rounding. At 1920 x 1080 a scale
            // of 2.1 leaves 914 x 514 and passes. Where the room is missing, the scale must equal
            // the automatic one, and it may never fall below that.
            bool roomy = width / s >= 899.5f && height / s >= 499.5f;
            bool ok = (roomy || Approximately(s, automatic)) && s >= automatic - 0.0001f;
            Check(failures, ok,
                  fmt::format("{}x{} x{}: canvas {}x{}", size[0], size[1], user,
                              static_cast<int>(RoundHalfEven(width / s)), static_cast<int>(RoundHalfEven(height / s))));
        }
    }
    Check(failures, Approximately(scale(1080, 1920, 1080, 440, 1.4f, 0), scale(1080, 1920, 1080, 440, 1, 0)),
          "phone already below the minimum canvas: Extra Large keeps the automatic scale");
    Check(failures, Approximately(scale(1080, 2400, 1080, 400, 1, 0), 2.125f),
          "phone scale unchanged by the user multiplier code");
    float small = scale(720, 1280, 720, 96, 0.85f, 0);
    // 12 / 14 is 0.857143, a little above the 0.85 asked for, at which 14-unit text would be only
    // 11.9 pixels high.
    Check(failures, std::fabs(small - 0.85714287f) < 0.001f,
          WithOutcome("Small at 720p stops where 14-unit text is 12 px (", fmt::format("{}", small)));
    // Scale times 15 units gives canvas pixels, and half of that CSS pixels at ratio 2, so the
    // scale has to be at least 1.6 to reach 12.
    float webText = scale(780, 1688, 780, 192, 1, 2) * 15.0f * 0.5f;
    Check(failures, webText >= 12.0f,
          WithOutcome("web phone 844x390 CSS at 2 canvas px per CSS px: 15-unit text at least 12 CSS px (",
                      fmt::format("{}", webText)));
    float webDesktop = scale(1080, 1920, 1080, 96, 1, 1);
    Check(failures, Approximately(webDesktop, 1.5f),
          WithOutcome("web desktop 1920x1080 at ratio 1 keeps height / 720 (", fmt::format("{}", webDesktop)));
    Check(failures, scale(400, 640, 400, 96, 0.85f, 0) >= 0.6f, "Small never below 0.6");
}

}  // namespace

std::vector<std::string> DisplayPolicyCases::Run(const ScaleRule& computeScale) {
    std::vector<std::string> failures;
    StartupGroup(failures);
    WindowsGroup(failures);
    UiSizesGroup(failures);
    // An empty function tests false, so calling Run without an argument checks the skin's own
    // rule.
    ScalesGroup(failures, computeScale ? computeScale : ScaleRule(&UiSkin::ComputeScale));
    return failures;
}

void DisplayPolicyCases::Check(std::vector<std::string>& failures, bool ok, std::string_view what) {
    if (!ok) {
        failures.emplace_back(what);
    }
}

bool DisplayPolicyCases::Approximately(float a, float b) {
    // The tolerance grows with the values: near 1.5 it is 0.0000015. The second term keeps it
    // above zero when both are 0, since the comparison is strict and 0 < 0 would fail. A NaN on
    // either side never passes.
    float tolerance =
        std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(a - b) < tolerance;
}

}  // namespace tarvik
