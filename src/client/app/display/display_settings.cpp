/*
 * Holds the player's display settings in one shared state and carries them to the window, the
 * interface skin, the effects and the stored preferences. Initialize comes first: it reads the
 * command line and the preferences, then applies what DisplayPolicy decides. Later changes measure
 * the screen again with CurrentEnv, go to the window through Apply and are written by Save. A
 * window owned by the command line is never stored, and a scenario run stores neither interface
 * size nor see-through level.
 */
#include "client/app/display/display_settings.h"

#include <algorithm>
#include <array>
#include <optional>

#include <fmt/format.h>

#include "client/app/display/display_notice.h"
#include "client/app/display/display_policy.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/kit/web_page_bridge.h"
#include "client/ui/loc/app_text.h"
#include "client/world/fx/fx_quality.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/system/display.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"

namespace tarvik {
namespace {

// The keys name values already stored on players' machines; a renamed key reads as nothing stored.
constexpr std::string_view ModeKey = "Tarvik.Display.Mode";
constexpr std::string_view WidthKey = "Tarvik.Display.WindowWidth";
constexpr std::string_view HeightKey = "Tarvik.Display.WindowHeight";
constexpr std::string_view UiSizeKey = "Tarvik.Display.UiSize";
constexpr std::string_view SeeThroughKey = "Tarvik.Display.SeeThrough";
/// Window tracking ignores size changes this long after the game changed the window itself.
constexpr double SettleSeconds = 1.5;

// Offered besides the sizes the host reports; WindowSizes drops those that do not fit the screen.
constexpr std::array<glm::ivec2, 7> FixedWindowSizes{
    {{1024, 600}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3200, 1800}}};

// Choice is what the player picked and may be Auto; Applied is the size that Auto resolved to when
// the skin was last scaled. Prefs mirrors the stored window preferences, and can differ from the
// window on screen.
struct SettingsState {
    bool Initialized = false;
    UiSize Choice = UiSize::Auto;
    DisplayPrefs Prefs;
    UiSize Applied = UiSize::Normal;
    DisplayDecision Startup;
    bool Locked = false;
    bool Automation = false;
    bool CenterPending = false;
    // In seconds of Time::RealSinceStartup, the clock Apply sets it from.
    double SettleUntil = 0.0;
    std::optional<DisplayPlatform> Platform;
    int SeeThrough = DisplaySettings::SeeThroughNormal;
};

// Built on first use. Reset assigns into the same object, so references held to it stay valid.
SettingsState& State() {
    static SettingsState state;
    return state;
}

DisplayPrefs StoredPrefs() {
    return {.Mode = Preferences::GetInt(ModeKey, DisplayPrefs::NothingStored),
            .WindowWidth = Preferences::GetInt(WidthKey, 0),
            .WindowHeight = Preferences::GetInt(HeightKey, 0)};
}

}  // namespace

// The two command line flags are set first because the reads below depend on Automation. Calls
// after the first do nothing until Reset.
void DisplaySettings::Initialize(std::span<const std::string> args) {
    SettingsState& state = State();
    if (state.Initialized) {
        return;
    }
    state.Initialized = true;
    state.Locked = DisplayPolicy::IsCommandLineLocked(args);
    state.Automation = DisplayPolicy::IsAutomation(args);
    state.Prefs = StoredPrefs();
    // An absent preference reads as -1, which ParseUiSize turns into Auto. A scenario run gets
    // Normal whatever is stored, so the player's choice cannot change its layout.
    state.Choice = state.Automation ? UiSize::Normal : DisplayPolicy::ParseUiSize(Preferences::GetInt(UiSizeKey, -1));
    state.SeeThrough = state.Automation ? SeeThroughNormal
                                        : std::clamp(Preferences::GetInt(SeeThroughKey, SeeThroughNormal),
                                                     SeeThroughOff, SeeThroughHigh);
    // The effects read their own copy of the level; SetSeeThrough changes both together.
    FxQuality::SeeThrough = static_cast<SeeThroughLevel>(state.SeeThrough);
    ApplyUiScale();
    state.Startup = DisplayPolicy::Decide(args, state.Prefs, CurrentEnv());
    if (state.Startup.Apply) {
        Apply(state.Startup.FullScreen, state.Startup.Width, state.Startup.Height);
    }
    std::string applied = state.Startup.Apply ? fmt::format(" {}x{}", state.Startup.Width, state.Startup.Height)
                                              : std::string(" (window left as opened)");
    Log::Info("[Display] start-up: " + state.Startup.Reason + applied + ", UI " +
              DisplayPolicy::Name(EffectiveUiSize()));
}

// Measured on each call, since the window may move to another screen or the desktop may change its
// scaling; only the platform is remembered.
DisplayEnv DisplaySettings::CurrentEnv() {
    DisplayEnv env;
    env.Platform = PlatformNow();
    glm::ivec2 size = Display::Size();
    env.DisplayWidth = size.x;
    env.DisplayHeight = size.y;
    env.Dpi = Platform::Dpi();
    DisplayRect work = Display::WorkArea();
    // A work area with either side missing is passed on as 0 x 0, which MaxWindow takes as
    // unknown.
    env.WorkWidth = work.Width > 0 && work.Height > 0 ? work.Width : 0;
    env.WorkHeight = work.Width > 0 && work.Height > 0 ? work.Height : 0;
    return env;
}

DisplayPlatform DisplaySettings::PlatformNow() {
    SettingsState& state = State();
    if (!state.Platform.has_value()) {
        switch (Platform::Kind()) {
            case PlatformKind::Desktop:
            case PlatformKind::Windows:
                state.Platform = DisplayPlatform::Desktop;
                break;
            case PlatformKind::Web:
                state.Platform = DisplayPlatform::Web;
                break;
            case PlatformKind::Android:
                state.Platform = DisplayPlatform::Mobile;
                break;
        }
    }
    // A platform kind outside the switch is not remembered and counts as Mobile, for which Decide
    // leaves the window alone.
    return state.Platform.value_or(DisplayPlatform::Mobile);
}

DisplayPlatform DisplaySettings::Platform() {
    return CurrentEnv().Platform;
}

UiSize DisplaySettings::UiSizeChoice() {
    return State().Choice;
}

UiSize DisplaySettings::EffectiveUiSize() {
    return DisplayPolicy::Resolve(State().Choice, CurrentEnv());
}

UiSize DisplaySettings::AppliedUiSize() {
    return State().Applied;
}

float DisplaySettings::UserScale() {
    return DisplayPolicy::Multiplier(State().Applied);
}

int DisplaySettings::SeeThrough() {
    return State().SeeThrough;
}

bool DisplaySettings::CanToggleFullScreen() {
    DisplayPlatform platform = Platform();
    return platform == DisplayPlatform::Desktop || platform == DisplayPlatform::Web;
}

bool DisplaySettings::CanPickWindowSize() {
    // Every desktop player of this game may pick its window size.
    return Platform() == DisplayPlatform::Desktop;
}

// In the browser the page holds the full screen state, so it is asked instead of the host display.
bool DisplaySettings::IsFullScreen() {
    if (Platform() == DisplayPlatform::Web) {
        return WebPageBridge::IsFullscreen();
    }
    return Display::FullScreen();
}

const DisplayDecision& DisplaySettings::Startup() {
    return State().Startup;
}

bool DisplaySettings::Locked() {
    return State().Locked;
}

bool DisplaySettings::Automation() {
    return State().Automation;
}

bool DisplaySettings::CenterPending() {
    return State().CenterPending;
}

void DisplaySettings::SetCenterPending(bool pending) {
    State().CenterPending = pending;
}

double DisplaySettings::SettleUntil() {
    return State().SettleUntil;
}

DisplayPrefs DisplaySettings::Prefs() {
    return State().Prefs;
}

// Applied and the skin's scale are set together here, so UserScale matches what the skin was last
// given.
void DisplaySettings::ApplyUiScale() {
    State().Applied = EffectiveUiSize();
    UiSkin::SetUserScale(DisplayPolicy::Multiplier(State().Applied));
}

// Changes the window but neither Prefs nor storage; callers do that. The settle time is set on
// each call: a change at 10.0 seconds settles at 11.5, so the sizes reported meanwhile are not
// taken for the player's own resizing.
void DisplaySettings::Apply(bool fullScreen, int width, int height) {
    Display::SetFullScreen(fullScreen, width, height);
    SettingsState& state = State();
    state.CenterPending = !fullScreen;
    state.SettleUntil = Time::RealSinceStartup() + SettleSeconds;
}

void DisplaySettings::SetUiSize(UiSize size) {
    State().Choice = size;
    ApplyUiScale();
    // Asks Automation and not Locked: a window fixed by the command line does not keep the
    // player's interface size from being stored.
    if (!State().Automation) {
        Preferences::SetInt(UiSizeKey, static_cast<int>(size));
        Preferences::Flush();
    }
}

void DisplaySettings::SetSeeThrough(int level) {
    State().SeeThrough = level;
    FxQuality::SeeThrough = static_cast<SeeThroughLevel>(level);
    if (!State().Automation) {
        Preferences::SetInt(SeeThroughKey, level);
        Preferences::Flush();
    }
}

// Follows a changed screen only while the choice is Auto. The comparison spares the skin a new
// scale when the outcome is the same, for example Normal before and after.
void DisplaySettings::RefreshAutoUiSize() {
    if (State().Choice == UiSize::Auto && EffectiveUiSize() != State().Applied) {
        ApplyUiScale();
    }
}

void DisplaySettings::ToggleFullScreen() {
    SetFullScreen(!IsFullScreen());
}

void DisplaySettings::SetFullScreen(bool on) {
    DisplayPlatform platform = Platform();
    if (platform == DisplayPlatform::Web) {
        // Only a request to the page: no preference changes, and IsFullScreen goes on reporting
        // what the page says.
        WebPageBridge::RequestFullscreen(on);
        return;
    }
    if (platform != DisplayPlatform::Desktop) {
        return;
    }
    SettingsState& state = State();
    DisplayEnv env = CurrentEnv();
    if (on) {
        Apply(true, env.DisplayWidth, env.DisplayHeight);
        // Only the mode changes; the remembered window size stays in Prefs, so leaving full screen
        // returns to it.
        state.Prefs.Mode = DisplayPrefs::FullScreen;
    } else {
        glm::ivec2 size = DisplayPolicy::FitWindow(state.Prefs.WindowWidth, state.Prefs.WindowHeight, env);
        Apply(false, size.x, size.y);
        state.Prefs.Mode = DisplayPrefs::Windowed;
    }
    Save();
}

void DisplaySettings::OnFullScreenRefused() {
    DisplayNotice::Show(AppText::T("app.display.fullscreen_refused"));
    // Going through SetFullScreen stores the windowed mode as well, so the next start does not ask
    // for the refused full screen again.
    if (!State().Locked) {
        SetFullScreen(false);
    } else if (const DisplayEnv env = CurrentEnv(); env.DisplayWidth > 0 && env.DisplayHeight > 0) {
        // The command line's window keeps its size where the screen holds it, and is stored nowhere; but the window it
        // goes on in lies within the screen's work area, centred there, as a window the game chose would.
        const glm::ivec2 size = Display::WindowSize();
        // Capped with MaxWindow rather than FitWindow, which would raise a command line window of
        // 800 x 500 to 1024 x 600.
        const glm::ivec2 max = DisplayPolicy::MaxWindow(env);
        Apply(false, std::min(size.x, max.x), std::min(size.y, max.y));
    }
    // Told after the window took the size it goes on in: the one it was refused in is gone by now.
    glm::ivec2 size = Display::WindowSize();
    Log::Warning(
        fmt::format("[Display] full screen refused by the desktop; staying in a window of {}x{}", size.x, size.y));
}

void DisplaySettings::SetWindowSize(int width, int height, bool center) {
    if (Platform() != DisplayPlatform::Desktop) {
        return;
    }
    glm::ivec2 size = DisplayPolicy::FitWindow(width, height, CurrentEnv());
    Apply(false, size.x, size.y);
    SettingsState& state = State();
    // Must follow Apply, which marks each window for centring and would overwrite a false given
    // here.
    state.CenterPending = center;
    // The fitted size is remembered, not the one asked for.
    state.Prefs = {.Mode = DisplayPrefs::Windowed, .WindowWidth = size.x, .WindowHeight = size.y};
    Save();
}

void DisplaySettings::RememberWindowSize(int width, int height) {
    SettingsState& state = State();
    // An unchanged size returns before Save, which writes and flushes the preferences each time.
    if (width == state.Prefs.WindowWidth && height == state.Prefs.WindowHeight) {
        return;
    }
    state.Prefs.WindowWidth = width;
    state.Prefs.WindowHeight = height;
    Save();
}

void DisplaySettings::Save() {
    SettingsState& state = State();
    if (state.Locked) {
        return;
    }
    Preferences::SetInt(ModeKey, state.Prefs.Mode);
    // A size that was never set is not written, so the stored one is not replaced by zeros.
    if (state.Prefs.WindowWidth > 0 && state.Prefs.WindowHeight > 0) {
        Preferences::SetInt(WidthKey, state.Prefs.WindowWidth);
        Preferences::SetInt(HeightKey, state.Prefs.WindowHeight);
    }
    Preferences::Flush();
}

std::vector<glm::ivec2> DisplaySettings::WindowSizes() {
    DisplayEnv env = CurrentEnv();
    glm::ivec2 max = DisplayPolicy::MaxWindow(env);
    std::vector<glm::ivec2> candidates = Display::Resolutions();
    candidates.insert(candidates.end(), FixedWindowSizes.begin(), FixedWindowSizes.end());
    // With no saved size this yields the default, 80% of the display raised to the minimum and
    // capped.
    candidates.push_back(DisplayPolicy::FitWindow(0, 0, env));
    if (!IsFullScreen()) {
        candidates.push_back(Display::WindowSize());
    }
    std::vector<glm::ivec2> sizes;
    // On a 1920 x 1080 display with a work height of 1040 the cap is 1920 x 1000: of the fixed
    // sizes those up to 1600 x 900 stay, and the default adds 1536 x 864.
    for (const glm::ivec2& size : candidates) {
        // A window as tall as the display is never offered: it would hide its own title bar.
        bool fits = size.x >= DisplayPolicy::MinWindowWidth && size.y >= DisplayPolicy::MinWindowHeight &&
                    size.x <= max.x && size.y <= max.y && size.y < env.DisplayHeight;
        if (fits && std::find(sizes.begin(), sizes.end(), size) == sizes.end()) {
            sizes.push_back(size);
        }
    }
    std::stable_sort(sizes.begin(), sizes.end(), [](const glm::ivec2& a, const glm::ivec2& b) {
        // Areas are multiplied in 64 bits against overflow. Equal areas go by width, which settles
        // the order fully because duplicates are already gone.
        long long areaA = static_cast<long long>(a.x) * a.y;
        long long areaB = static_cast<long long>(b.x) * b.y;
        return areaA != areaB ? areaA < areaB : a.x < b.x;
    });
    return sizes;
}

// Reads storage, not the shared state, so it shows what was really saved. A last part of -1 means
// either that Auto was stored or that nothing was.
std::string DisplaySettings::PrefsSnapshot() {
    DisplayPrefs stored = StoredPrefs();
    return fmt::format("{}/{}x{}/{}", stored.Mode, stored.WindowWidth, stored.WindowHeight,
                       Preferences::GetInt(UiSizeKey, -1));
}

// Clears the shared state only; stored preferences, the window, the skin's scale and the effects'
// level stay as they are. Initialize can then run again.
void DisplaySettings::Reset() {
    State() = SettingsState();
}

}  // namespace tarvik
