/*
 * Walks through the game's screens at each UI size, checking that controls are published and stay
 * on screen and taking a picture of each. DisplayCheck first runs the table-driven cases, then the
 * full-screen keys, the title, guide and display screens, and lastly a whole match by way of
 * DisplayBattle. EachUiSize is the shared step and leaves the last size set, so code that needs
 * the normal size has to set it again. A snapshot of the display preferences taken at the start
 * must equal the one at the end.
 */
#include <vector>

#include <fmt/format.h>

#include "client/app/audio/sound_corner_cases.h"
#include "client/app/battle/battle_controller.h"
#include "client/app/display/display_controller.h"
#include "client/app/display/display_policy.h"
#include "client/app/display/display_policy_cases.h"
#include "client/app/display/display_settings.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/weapon_picker.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/display_options_screen.h"
#include "client/app/screens/setup_screen.h"
#include "client/app/screens/title_screen.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/ui/kit/ui_skin.h"
#include "client/world/camera/camera_rig.h"
#include "core/math/rounding.h"
#include "host/app/launch_options.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/gui/rect.h"
#include "host/render/gpu/graphics.h"
#include "host/system/preferences.h"

namespace tarvik {

namespace {

// Slack, in the units of UiSkin's rectangles, before a control counts as off screen.
constexpr float OffscreenTolerance = 2.0f;
// The largest size must leave the canvas at least this wide unless it does not enlarge at all.
constexpr float MinXLargeCanvas = 900.0f;
constexpr int DisplaySeats = 8;
constexpr int DisplayRounds = 3;
constexpr float DisplayTimeScale = 3.0f;

std::string RectText(const Rect& r) {
    return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", r.X, r.Y, r.Width, r.Height);
}

int Whole(float value) {
    return static_cast<int>(RoundHalfEven(value));
}

}  // namespace

// Nothing may touch the display settings before the snapshot on the next line, or the final
// comparison would miss the change.
Routine SmokeRunner::DisplayCheck() {
    const std::string before = DisplaySettings::PrefsSnapshot();
    if (CommandLine::Has(SelfTestFlag)) {
        DisplaySelfTest();
    }
    const std::vector<std::string> policy = DisplayPolicyCases::Run();
    // Each returned line is one failed case. An empty list is reported as a single pass, so the
    // report also shows that the cases ran.
    for (const std::string& line : policy) {
        Check(false, "display policy: " + line);
    }
    if (policy.empty()) {
        Check(true, "display policy cases pass");
    }
    const std::vector<std::string> corner = SoundCornerCases::Run();
    for (const std::string& line : corner) {
        Check(false, "sound corner: " + line);
    }
    if (corner.empty()) {
        Check(true, "sound corner slot clear on every screen, UI size and resolution");
    }
    // The run must keep the window it was launched with: settings locked, automation on, and a
    // startup decision that applies nothing.
    Check(DisplaySettings::Locked() && DisplaySettings::Automation() && !DisplaySettings::Startup().Apply,
          "smoke run keeps its launch window " + std::to_string(Graphics::ScreenWidth()) + "x" +
              std::to_string(Graphics::ScreenHeight()) + " (" + DisplaySettings::Startup().Reason + ")");

    co_await ToggleKeys();

    if (GameApp* app = App()) {
        app->ExitToTitle();
    }
    co_await EachUiSize("title");
    if (GameApp* app = App()) {
        app->OpenGuide();
    }
    co_await EachUiSize("guide");
    if (GameApp* app = App()) {
        // The guide is hidden before the next screen opens, so that its controls do not enter the
        // next count.
        if (app->Guide() != nullptr) {
            app->Guide()->Hide();
        }
        app->OpenDisplaySettings();
    }
    co_await EachUiSize("display");
    if (GameApp* app = App(); app != nullptr && app->DisplayOptions() != nullptr) {
        app->DisplayOptions()->Hide();
    }
    co_await DisplayBattle();

    // Undoes the size left behind by the last EachUiSize call before the preferences are compared.
    DisplaySettings::SetUiSize(UiSize::Normal);
    Check(DisplaySettings::PrefsSnapshot() == before,
          "display preferences untouched by the smoke run (" + before + ")");
}

// Drives the real key handling with synthetic keys and counts toggles against a starting value, so
// earlier presses do not matter: from 4, Alt+Enter must give 5 and F11 then 6.
Routine SmokeRunner::ToggleKeys() {
    if (GameApp* app = App()) {
        app->ExitToTitle();
        if (app->Title() != nullptr) {
            // Focus sits on the first entry, so a Return that leaked through to the menu would
            // start a battle and be caught by the Battle() test.
            app->Title()->SetFocus(0);
        }
    }
    GameInput::SetSynthetic(&_keys);
    const int presses = DisplayController::TogglePresses();
    co_await Wait::NextFrame();

    // Alt is held for longer than the tap needs. The 0.4 second wait afterwards outlasts the 0.3
    // second hold, so F11 is pressed without Alt.
    _keys.Hold(Key::LeftAlt, 0.3f);
    co_await Tap(Key::Return, false);
    GameApp* app = App();
    Check(app != nullptr && app->Battle() == nullptr && DisplayController::TogglePresses() == presses + 1,
          "Alt+Enter toggles full screen and does not start Quick Practice");
    co_await Wait(0.4f);

    co_await Tap(Key::F11, false);
    Check(DisplayController::TogglePresses() == presses + 2, "F11 toggles full screen");

    // Real input is restored before the keys are released; leaving _keys attached would cut later
    // steps off from it.
    GameInput::SetSynthetic(nullptr);
    _keys.ReleaseAll();
    co_await Wait::NextFrame();
}

// Takes the name by value since it is used again after each suspension.
Routine SmokeRunner::EachUiSize(std::string screen) {
    for (UiSize size : SmokeUiSizes) {
        DisplaySettings::SetUiSize(size);
        // Lets the screen be laid out at the new size before its rectangles are counted.
        co_await Wait(0.3f);
        Rect first;
        const int offscreen = UiSkin::CountOffscreen(OffscreenTolerance, first);
        const std::string head = fmt::format("{} {} (scale {:.2f}, canvas {}x{})", screen, DisplayPolicy::Name(size),
                                             UiSkin::Scale(), Whole(UiSkin::Width()), Whole(UiSkin::Height()));
        if (offscreen > 0) {
            Check(false, fmt::format("{}: {} rect(s) off screen, first {}", head, offscreen, RectText(first)));
        } else {
            // Zero controls is a failure too, otherwise a blank screen would pass as having
            // nothing off screen.
            const int count = UiSkin::PublishedRectCount();
            Check(count > 0, fmt::format("{}: {} controls on screen", head, count));
        }
        if (size == UiSize::XLarge) {
            // A canvas 899.6 wide passes thanks to the half-unit slack. At 899.4 it passes only if
            // the scale is no larger than the base scale.
            Check(UiSkin::Width() >= MinXLargeCanvas - 0.5f || UiSkin::Scale() <= UiSkin::BaseScale() + 0.001f,
                  fmt::format("{}: enlarging keeps the canvas at least {} wide", head,
                              static_cast<int>(MinXLargeCanvas)));
        }
        co_await Shot(screen + "-" + std::string(DisplayPolicy::Slug(size)));
    }
}

// Takes one match through setup, HUD, picker, pause, result and shop. Every step depends on the
// state the one before it left, so the order is fixed.
Routine SmokeRunner::DisplayBattle() {
    std::unique_ptr<MatchConfig> made = ConfigFor("cloud-fortress-wild-l");
    if (!made) {
        co_return;
    }
    // The setup screen receives a raw pointer to this config, which therefore has to stay alive
    // through the waits until that screen is hidden.
    std::shared_ptr<MatchConfig> cfg = std::move(made);
    cfg->PlayerCount = DisplaySeats;
    cfg->Seats[0] = SeatKind::Human;
    for (int seat = 1; seat < DisplaySeats; ++seat) {
        cfg->Seats[static_cast<size_t>(seat)] = SeatKind::AiEasy;
    }
    cfg->Rounds = DisplayRounds;
    _report.map = cfg->MapSlug;
    _report.seed = std::to_string(MatchSeed);
    if (GameApp* app = App(); app != nullptr && app->Setup() != nullptr) {
        app->Setup()->Show(cfg.get());
    }
    co_await EachUiSize("setup");

    GameApp* app = App();
    if (app != nullptr && app->Setup() != nullptr) {
        app->Setup()->Hide();
    }
    Check(app != nullptr && app->StartMatch(*cfg), "8-seat 3-round set starts");
    AttachRound();
    if (Controller() == nullptr) {
        co_return;
    }
    // Speeds up the computer seats until seat 0 may act. Every way out of the loop is a break, so
    // the normal scale is always restored below it.
    Time::SetScale(DisplayTimeScale);
    while (true) {
        BattleController* c = Controller();
        if (TimeUp() || c == nullptr || c->Session().IsOver() || (c->CanAct() && c->CurrentSeat() == 0)) {
            break;
        }
        co_await Wait::NextFrame();
    }
    Time::SetScale(1.0f);
    if (BattleController* c = Controller()) {
        // Stops the computer seats, so the battle stays put while the HUD is shown at each size.
        c->Session().AiSuspended = true;
    }
    co_await WaitReplay();

    co_await EachUiSize("hud");
    CheckPipFrame();
    co_await OverviewShot();

    BattleController* c = Controller();
    app = App();
    if (c != nullptr && c->CanAct() && app != nullptr && app->Hud() != nullptr) {
        app->Hud()->Picker().Show();
        co_await EachUiSize("picker");
        if (GameApp* now = App(); now != nullptr && now->Hud() != nullptr) {
            now->Hud()->Picker().Hide();
        }
    }
    if (BattleController* now = Controller()) {
        now->SetPaused(true);
        co_await EachUiSize("pause");
    }

    c = Controller();
    if (c != nullptr) {
        // Pause and AI suspension are lifted before the surrenders, so the round can run to its
        // end. If it is over already, only the replay is awaited.
        c->SetPaused(false);
        c->Session().AiSuspended = false;
        if (c->Session().IsOver()) {
            co_await WaitReplay();
        } else {
            co_await SurrenderAllBut([](int seat) { return seat == 0; });
            co_await WaitReplay();
        }
    }
    co_await Wait(0.5f);
    co_await EachUiSize("result");

    app = App();
    if (app != nullptr) {
        app->OpenShop();
    }
    Check(app != nullptr && app->Shop() != nullptr, "shop opens after round 1");
    if (app == nullptr || app->Shop() == nullptr) {
        co_return;
    }
    co_await EachUiSize("shop");
}

// Starts by setting the normal size, because the HUD pass before it ends on another one, and
// leaves the camera back on the active tank for the screens that follow.
Routine SmokeRunner::OverviewShot() {
    DisplaySettings::SetUiSize(UiSize::Normal);
    if (BattleController* c = Controller()) {
        c->ToggleOverview();
    }
    co_await Wait(1.2f);
    BattleController* c = Controller();
    CameraRig* rig = c != nullptr ? c->Rig() : nullptr;
    // Controller and rig must both report the overview, so a mode switch that never reached the
    // camera fails.
    Check(c != nullptr && c->InOverview() && rig != nullptr && rig->InOverview(),
          "V / Overview frames the whole island");
    co_await Shot("overview");

    if (BattleController* now = Controller()) {
        now->CenterOnActive();
    }
    co_await Wait(1.2f);
    c = Controller();
    rig = c != nullptr ? c->Rig() : nullptr;
    Check(rig != nullptr && !rig->InOverview(), "C / Focus returns to the active tank");
    CheckActiveInView("C / Focus");
    co_await Shot("turn-start");
}

// Works out what a launch without locking arguments would do; the decision is only logged and
// checked, never applied.
void SmokeRunner::DisplaySelfTest() {
    std::vector<std::string> args;
    for (const std::string& arg : CommandLine::Args()) {
        // Each argument is judged alone, in an array of one, and those that would lock the display
        // are dropped. The rest stand in for a normal launch.
        const std::string one[] = {arg};
        if (!DisplayPolicy::IsCommandLineLocked(one)) {
            args.push_back(arg);
        }
    }
    DisplayPrefs prefs;
    // The default keeps "never stored" apart from a stored mode; the stored sizes fall back to 0.
    prefs.Mode = Preferences::GetInt("Tarvik.Display.Mode", DisplayPrefs::NothingStored);
    prefs.WindowWidth = Preferences::GetInt("Tarvik.Display.WindowWidth", 0);
    prefs.WindowHeight = Preferences::GetInt("Tarvik.Display.WindowHeight", 0);
    const DisplayEnv env = DisplaySettings::CurrentEnv();
    const DisplayDecision d = DisplayPolicy::Decide(args, prefs, env);
    std::string applied = "nothing";
    if (d.Apply) {
        applied = (d.FullScreen ? "borderless full screen " : "window ") + std::to_string(d.Width) + "x" +
                  std::to_string(d.Height);
    }
    Log::Info(
        fmt::format("[Display] self-test: a normal launch applies {} ({}); display {}x{}, dpi {}, auto UI {}, "
                    "stored {}",
                    applied, d.Reason, env.DisplayWidth, env.DisplayHeight, env.Dpi,
                    DisplayPolicy::Name(DisplayPolicy::AutoUiSize(env)), DisplaySettings::PrefsSnapshot()));
    bool ok = d.Apply && !d.Locked;
    // Only a stored windowed mode may give a window. Any other value, including nothing stored,
    // must give full screen at the display's own size, so a 2560x1440 display requires exactly
    // 2560x1440.
    if (prefs.Mode == DisplayPrefs::Windowed) {
        ok = ok && !d.FullScreen;
    } else {
        ok = ok && d.FullScreen && d.Width == env.DisplayWidth && d.Height == env.DisplayHeight;
    }
    Check(ok, "self-test: a normal launch applies " + applied + " (" + d.Reason + ")");
}

}  // namespace tarvik
