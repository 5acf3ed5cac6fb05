#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "client/app/audio/tarvik_audio.h"
#include "client/app/battle/battle_controller.h"
#include "client/app/hud/aim_state.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/battle_keys.h"
#include "client/app/hud/weapon_picker.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/setup_screen.h"
#include "client/app/screens/title_screen.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/audio/audio_prefs.h"
#include "client/ui/input/game_input.h"
#include "client/world/camera/camera_rig.h"
#include "core/battle/resolver/local_battle.h"
#include "core/contracts/action_resolved.h"
#include "core/rules/ruleset.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/app/window.h"
#include "host/input/input.h"
#include "host/input/input_feed.h"
#include "host/system/platform.h"

namespace tarvik {

namespace {

// The Start button is the setup screen's second control.
constexpr int SetupStartControl = 1;
// Long enough for an armed pass to lapse.
constexpr float PassLapseSeconds = 1.7f;
// Quick taps of E over a few frames, as a browser drawing 6 to 9 frames a second receives eight of them.
constexpr std::array<int, 3> PowerTapsByFrame{3, 3, 2};
// In the web build with this switch the browser's own key events tap instead, once the log asks for them.
// The frames they fall between last this long, as a browser on a software renderer draws them.
constexpr float SlowFrameSeconds = 0.27f;
constexpr std::string_view PageTapsFlag = "-tarvik-page-taps";
// The aim the page's taps start from: clear of the limits, so that every step shows.
constexpr float PageTapsPitch = 30.0f;
constexpr int PageTapsPower = 40;
constexpr int PageTapsOfE = 8;
// Run-clock seconds to wait for the taps; a tree that loses taps waits them all.
constexpr float PageTapsSeconds = 30.0f;
// Frames watched after the last step, for taps counted twice.
constexpr int PageTapsSettleFrames = 10;

// Holds at slow frames, each from an aim clear of the limits. The gain is in power units for E and in tenths of a
// degree of heading for D; the script's holds are exact, the browser's real ones within a tolerance.
// In the browser the last hold comes just after the key was typed into the page's text prompt, which keeps that press
// from the game.
struct SlowHold {
    Key Pressed;
    std::string_view PageCode;
    float Seconds;
    float FrameSeconds;
    int Gain;
    int PageTolerance;
    bool AfterPagePrompt;
    std::string_view Label;
};
constexpr std::array<SlowHold, 3> SlowHolds{{
    {Key::E, "KeyE", 0.08f, 0.29f, 3, 1, false, "an 80 ms hold of E over 0.29 s frames gives its step and two more"},
    {Key::D, "KeyD", 0.5f, 0.4f, 300, 50, false, "half a second of D over 0.4 s frames turns the barrel 30 degrees"},
    {Key::D, "KeyD", 0.1f, 0.4f, 60, 30, true, "a tenth of a second of D within one 0.4 s frame turns it 6 degrees"},
}};
constexpr std::string_view AfterPagePromptWords = " after the page's text prompt";
constexpr float HoldAimPitch = 30.0f;
constexpr int HoldAimPower = 40;
constexpr int HoldAimYaw10 = 100;
// Frames that the gain must stay put for before it is read, after the hold's end.
constexpr int HoldSettleFrames = 4;
// Run-clock seconds to wait for a hold of the browser's to show.
constexpr float PageHoldSeconds = 15.0f;

// The gain of a hold: power units for E, tenths of a degree of heading for D (the shorter way round).
int HoldGain(const SlowHold& hold, const AimState& before, const AimState& now) {
    if (hold.Pressed == Key::E) {
        return now.Power - before.Power;
    }
    return (now.Yaw10 - before.Yaw10 + 3600 + 1800) % 3600 - 1800;
}

size_t HistoryLength(const BattleController* c) {
    return c != nullptr ? c->Session().Battle().History().size() : 0;
}

// Whether the history holds an entry at `index` of the command type.
bool EntryIs(const BattleController* c, size_t index, std::string_view type) {
    if (c == nullptr || c->Session().Battle().History().size() <= index) {
        return false;
    }
    const std::shared_ptr<ActionResolved>& entry = c->Session().Battle().History()[index];
    return entry != nullptr && entry->CommandType == type;
}

bool SetupVisible(const GameApp* app) {
    return app != nullptr && app->Setup() != nullptr && app->Setup()->Visible();
}

bool GuideVisible(const GameApp* app) {
    return app != nullptr && app->Guide() != nullptr && app->Guide()->Visible();
}

bool Paused(const BattleController* c) {
    return c != nullptr && c->Session().Paused;
}

}  // namespace

Routine SmokeRunner::Keyboard() {
    GameInput::SetSynthetic(&_keys);
    co_await MenuKeys();
    std::shared_ptr<MatchConfig> cfg = HumanAgainstEasyAi("three-islands");
    if (!cfg) {
        GameInput::SetSynthetic(nullptr);
        co_return;
    }
    co_await Begin(cfg);
    co_await KeyTurn();
    co_await GuideKeys();
    co_await SoundPanelKeys();

    BattleController* c = Controller();
    if (c == nullptr) {
        GameInput::SetSynthetic(nullptr);
        co_return;
    }
    const AimState remembered = c->CurrentAim();
    co_await Hold(Key::D, 0.4f);
    co_await Hold(Key::W, 0.3f);
    co_await Tap(Key::E, false);
    c = Controller();
    const AimState* aim = c != nullptr ? &c->CurrentAim() : nullptr;
    Check(aim != nullptr && aim->Yaw10 != remembered.Yaw10, "D turns the barrel");
    Check(aim != nullptr && aim->Pitch10 != remembered.Pitch10, "W raises the barrel");
    Check(aim != nullptr && (aim->Power == remembered.Power + 1 || remembered.Power >= c->Rules().PowerMax),
          "E raises power");
    co_await TapsBetweenFrames();

    co_await Tap(Key::Tab, false);
    c = Controller();
    aim = c != nullptr ? &c->CurrentAim() : nullptr;
    Check(aim != nullptr && (aim->WeaponId != remembered.WeaponId || c->Weapons().size() < 2), "Tab cycles the weapon");
    co_await Tap(Key::Tab, true);
    c = Controller();
    aim = c != nullptr ? &c->CurrentAim() : nullptr;
    Check(aim != nullptr && aim->WeaponId == remembered.WeaponId, "Shift+Tab cycles back");

    co_await Tap(Key::B, false);
    GameApp* app = App();
    Check(app != nullptr && app->Hud() != nullptr && app->Hud()->Picker().Open, "B opens the weapon list");
    co_await Tap(Key::Escape, false);
    app = App();
    Check(app != nullptr && app->Hud() != nullptr && !app->Hud()->Picker().Open, "Esc closes the weapon list");

    size_t before = HistoryLength(Controller());
    co_await Tap(Key::P, false);
    c = Controller();
    Check(c != nullptr && HistoryLength(c) == before && c->PassArmed(), "a single P only asks before passing");
    co_await Wait(PassLapseSeconds);

    co_await Tap(Key::M, false);
    c = Controller();
    Check(c != nullptr && c->Mode == InputMode::Move, "M enters move mode");
    co_await Tap(Key::Right, false);
    co_await Wait(0.3f);
    co_await Shot("move-mode");
    co_await Tap(Key::Return, false);
    c = Controller();
    const bool moved = HistoryLength(c) > before && EntryIs(c, before, "Move");
    Check(moved, "arrow + Enter moves the tank");
    if (!moved) {
        co_await Tap(Key::Escape, false);
    }
    co_await WaitReplay();
    co_await KeyTurn();

    before = HistoryLength(Controller());
    co_await Tap(Key::Space, false);
    c = Controller();
    Check(HistoryLength(c) > before && EntryIs(c, before, "Fire"), "Space fires");
    co_await WaitReplay();
    co_await Tap(Key::X, false);

    GameInput::SetSynthetic(nullptr);
    co_await SurrenderAllBut([](int seat) { return seat == 0; });
    co_await Shot("result");
}

Routine SmokeRunner::MenuKeys() {
    if (GameApp* app = App()) {
        app->ExitToTitle();
        if (app->Title() != nullptr) {
            app->Title()->SetFocus(0);
        }
    }
    co_await Wait::NextFrame();
    co_await Tap(Key::Down, false);
    co_await Tap(Key::Return, false);
    Check(SetupVisible(App()), "Down + Enter opens Match Setup from the title");
    co_await Tap(Key::Escape, false);
    Check(!SetupVisible(App()), "Esc goes back to the title");

    std::unique_ptr<MatchConfig> invalid = ConfigFor("twin-plateaus-m");
    if (!invalid) {
        co_return;
    }
    invalid->PlayerCount = 4;
    invalid->Mode = MatchMode::Teams;
    invalid->TeamCount = 2;
    for (int seat = 0; seat < 4; ++seat) {
        invalid->Teams[static_cast<size_t>(seat)] = 0;
    }
    const std::optional<std::string> reason = invalid->Validate();
    GameApp* app = App();
    const bool refused = app != nullptr && !app->StartMatch(*invalid);
    Check(reason.has_value() && refused && App() != nullptr && App()->Battle() == nullptr,
          "StartMatch refuses an invalid setup (" + reason.value_or("") + ")");

    app = App();
    if (app != nullptr && app->Setup() != nullptr) {
        app->Setup()->Show(invalid.get());
        app->Setup()->FocusControl(SetupStartControl);
    }
    co_await Wait::NextFrame();
    co_await Tap(Key::Return, false);
    co_await Wait::NextFrame();
    app = App();
    Check(app != nullptr && app->Battle() == nullptr && SetupVisible(app), "Enter on the disabled Start does nothing");
    if (app != nullptr && app->Setup() != nullptr) {
        app->Setup()->Hide();
    }
    co_await Wait::NextFrame();
}

Routine SmokeRunner::GuideKeys() {
    co_await Tap(Key::F1, false);
    GameApp* app = App();
    Check(GuideVisible(app), "F1 opens the controls guide");
    const int draws = app != nullptr && app->Hud() != nullptr ? app->Hud()->DrawCount : -1;
    co_await Wait(0.3f);
    co_await Shot("guide");
    app = App();
    Check(app != nullptr && app->Hud() != nullptr && app->Hud()->DrawCount == draws,
          "guide is modal: the battle HUD beneath is not drawn");

    if (app != nullptr && app->Guide() != nullptr) {
        app->Guide()->ShowTab(true);
    }
    co_await Wait(0.2f);
    co_await Shot("guide-touch");
    app = App();
    Check(app != nullptr && app->Guide() != nullptr && app->Guide()->TouchTab(), "guide shows the Touch section");
    if (app != nullptr && app->Guide() != nullptr) {
        app->Guide()->ShowTab(false);
    }

    co_await Tap(Key::Escape, false);
    Check(!GuideVisible(App()), "Esc closes the controls guide");
    co_await Tap(Key::Escape, false);
    Check(Paused(Controller()), "Esc pauses");
    const BattleController* battle = Controller();
    co_await Tap(Key::F1, false);
    Check(GuideVisible(App()) && Paused(Controller()), "F1 opens the guide over the pause menu");
    co_await Tap(Key::Escape, false);
    co_await Tap(Key::Escape, false);
    app = App();
    Check(!GuideVisible(app) && app != nullptr && app->Battle() != nullptr && !app->Battle()->Session().Paused &&
              app->Battle() == battle,
          "Esc closes the guide, then the pause menu (battle kept)");
}

Routine SmokeRunner::SoundPanelKeys() {
    co_await Tap(Key::Escape, false);
    Check(Paused(Controller()), "Esc pauses again");
    co_await Tap(Key::F7, true);
    Check(TarvikAudio::SoundPanelOpen() && Paused(Controller()), "Shift+F7 opens the sound panel over the pause menu");
    co_await Shot("sound-over-pause");
    co_await Tap(Key::Escape, false);
    Check(!TarvikAudio::SoundPanelOpen() && Paused(Controller()), "Esc closes the sound panel; the pause menu stays");
    co_await Shot("pause-after-sound");
    co_await Tap(Key::Escape, false);
    Check(!Paused(Controller()), "Esc then closes the pause menu");

    // Opened over the battle itself, the panel pauses it; Esc closes the panel and the battle goes on.
    co_await Tap(Key::F7, true);
    Check(TarvikAudio::SoundPanelOpen() && Paused(Controller()), "Shift+F7 over the battle opens the panel and pauses");
    co_await Tap(Key::Escape, false);
    Check(!TarvikAudio::SoundPanelOpen() && !Paused(Controller()),
          "Esc closes the sound panel and the battle it paused goes on");
}

Routine SmokeRunner::TapsBetweenFrames() {
    const bool page = HasFlag(PageTapsFlag) && Platform::Kind() == PlatformKind::Web;
    Window* window = Window::Main();
    BattleController* c = Controller();
    if (c == nullptr || c->Rig() == nullptr || (!page && window == nullptr)) {
        Check(false, "key taps between two frames reach the game");
        co_return;
    }
    // Slow frames, as a browser on a software renderer draws them: a tap is still one fixed step.
    const std::optional<float> frameStep = Time::CaptureStep();
    Time::SetCaptureStep(SlowFrameSeconds);
    AimState& start = c->CurrentAim();
    start.SetPitchDeg(PageTapsPitch, c->Rules());
    start.SetPower(static_cast<float>(PageTapsPower), c->Rules());
    const int pitch = start.Pitch10;
    const float tilt = c->Rig()->PitchTarget();
    const bool muted = AudioPrefs::Muted();
    if (page) {
        // The browser test taps when it reads this line.
        Log::Info("[Smoke] page taps: W once, E " + std::to_string(PageTapsOfE) + " times, Alt+Up, Shift+F7");
    } else {
        co_await PushTapsBetweenFrames(*window);
    }
    const float deadline = SmokeNow() + PageTapsSeconds;
    int settled = 0;
    while (!TimeUp() && SmokeNow() < deadline && settled < PageTapsSettleFrames) {
        co_await Wait::NextFrame();
        c = Controller();
        if (c == nullptr || c->Rig() == nullptr) {
            break;
        }
        if (c->CurrentAim().Power >= PageTapsPower + PageTapsOfE && c->Rig()->PitchTarget() != tilt &&
            TarvikAudio::SoundPanelOpen()) {
            ++settled;
        }
    }
    const int pitchNow = c != nullptr ? c->CurrentAim().Pitch10 : pitch;
    const int powerNow = c != nullptr ? c->CurrentAim().Power : PageTapsPower;
    const int tapStep = static_cast<int>(std::lround(BattleKeys::PitchRate * GameInput::TapSeconds * 10.0f));
    Check(pitchNow == pitch + tapStep, "a tap of W between two slow frames raises the barrel one fixed step, and a " +
                                           std::string("brisk Alt+Up none (") + std::to_string(pitch) + " to " +
                                           std::to_string(pitchNow) + " tenths)");
    Check(powerNow == PageTapsPower + PageTapsOfE, "eight quick taps of E between frames give eight power steps (" +
                                                       std::to_string(powerNow - PageTapsPower) + ")");
    Check(c != nullptr && c->Rig() != nullptr && c->Rig()->PitchTarget() > tilt,
          "a brisk Alt+Up between two frames tilts the camera");
    Check(TarvikAudio::SoundPanelOpen() && AudioPrefs::Muted() == muted,
          "a brisk Shift+F7 between two frames opens the sound panel and leaves the sound as it was");
    Time::SetCaptureStep(frameStep);
    if (TarvikAudio::SoundPanelOpen()) {
        co_await Tap(Key::Escape, false);
    }
    if (AudioPrefs::Muted() != muted) {
        AudioPrefs::SetMuted(muted);
    }
    co_await HoldsAtSlowFrames();
}

Routine SmokeRunner::HoldsAtSlowFrames() {
    const bool web = HasFlag(PageTapsFlag) && Platform::Kind() == PlatformKind::Web;
    const std::optional<float> frameStep = Time::CaptureStep();
    for (const bool page : {false, true}) {
        if (page && !web) {
            break;
        }
        // The browser's holds are real, and so are its slow frames: the page's processor is slowed, and each frame
        // takes the hold's frame length of real time at least, as a slow machine draws them; keys go by real time.
        InputFeed::SetRealKeyTime(page);
        for (const SlowHold& hold : SlowHolds) {
            Time::SetCaptureStep(page ? frameStep : std::optional<float>(hold.FrameSeconds));
            BattleController* c = Controller();
            if (c == nullptr || !c->CanAct()) {
                Check(false, std::string(hold.Label) + (page ? " (browser)" : ""));
                continue;
            }
            AimState& start = c->CurrentAim();
            start.SetPitchDeg(HoldAimPitch, c->Rules());
            start.SetPower(static_cast<float>(HoldAimPower), c->Rules());
            start.Yaw10 = HoldAimYaw10;
            const AimState before = start;
            co_await Wait::NextFrame();
            if (page) {
                // The browser test holds the key when it reads this line.
                Log::Info("[Smoke] page hold: " + std::string(hold.PageCode) + " " +
                          std::to_string(static_cast<int>(std::lround(hold.Seconds * 1000.0f))) + " ms" +
                          std::string(hold.AfterPagePrompt ? AfterPagePromptWords : ""));
            } else {
                _keys.Hold(hold.Pressed, hold.Seconds);
            }
            // Until the gain has stayed put for a few frames after the hold's end (on the key clock for the script's).
            const double ends = Input::Span().End + static_cast<double>(hold.Seconds);
            const float deadline = SmokeNow() + PageHoldSeconds;
            int gain = 0;
            int settled = 0;
            // How slow the frames that the hold moved in really were, for the browser's label.
            double spans = 0.0;
            int frames = 0;
            while (!TimeUp() && settled < HoldSettleFrames && (!page || SmokeNow() < deadline)) {
                co_await Wait::NextFrame();
                if (page) {
                    // Busy, as a slow frame is: the browser's key events wait for its end, stamped with their times.
                    const double slowUntil = InputFeed::Now() + static_cast<double>(hold.FrameSeconds);
                    while (InputFeed::Now() < slowUntil) {
                    }
                }
                c = Controller();
                if (c == nullptr) {
                    break;
                }
                const int now = HoldGain(hold, before, c->CurrentAim());
                if (now != gain) {
                    spans += Input::Span().Seconds();
                    ++frames;
                }
                const bool over = page ? now != 0 : Input::Span().Start > ends;
                settled = over && now == gain ? settled + 1 : 0;
                gain = now;
            }
            const int tolerance = page ? hold.PageTolerance : 1;
            const std::string_view where =
                !page ? " (" : (hold.AfterPagePrompt ? " (browser, typed into its prompt first: " : " (browser: ");
            const std::string slowness =
                page && frames > 0
                    ? ", frames of " + std::to_string(static_cast<int>(std::lround(spans / frames * 1000.0))) + " ms"
                    : "";
            Check(std::abs(gain - hold.Gain) <= tolerance,
                  std::string(hold.Label) + std::string(where) + std::to_string(gain) + slowness + ")");
        }
    }
    InputFeed::SetRealKeyTime(false);
    Time::SetCaptureStep(frameStep);
}

Routine SmokeRunner::PushTapsBetweenFrames(Window& window) {
    const auto chord = [&window](Key modifier, Key key) {
        window.PushKey(modifier, true);
        window.PushKey(key, true);
        window.PushKey(key, false);
        window.PushKey(modifier, false);
    };
    window.PushKey(Key::W, true);
    window.PushKey(Key::W, false);
    co_await Wait::NextFrame();
    for (const int count : PowerTapsByFrame) {
        for (int tap = 0; tap < count; ++tap) {
            window.PushKey(Key::E, true);
            window.PushKey(Key::E, false);
        }
        co_await Wait::NextFrame();
    }
    chord(Key::LeftAlt, Key::Up);
    co_await Wait::NextFrame();
    chord(Key::LeftShift, Key::F7);
    co_await Wait::NextFrame();
}

}  // namespace tarvik
