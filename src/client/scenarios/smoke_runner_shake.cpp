/*
 * Plays the game with seeded random input for a set number of frames and fails if an error is
 * logged on the way. Shake opens the chosen start screen, then compares ScreenSignature with the
 * previous frame's and has Shaker either take a random step or press Esc when nothing has changed
 * for long. Shaker remembers what it holds down, so ReleaseAll has to follow the last step. The
 * error subscription is in place before the start screen is opened, so errors on the way there
 * count too.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/vec2.hpp>

#include "client/app/battle/battle_controller.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/display_options_screen.h"
#include "client/app/screens/online/online_screen.h"
#include "client/app/screens/setup_screen.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "host/app/app.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/app/window.h"

namespace tarvik {

namespace {

constexpr std::string_view FramesFlag = "-tarvik-shake-frames";
constexpr std::string_view SeedFlag = "-tarvik-shake-seed";
constexpr std::string_view StartFlag = "-tarvik-shake-start";
constexpr int DefaultFrames = 1200;
constexpr int DefaultSeed = 1;
// A screen that has not changed for this long is left with Esc, and again every EscapeRepeatFrames after that.
constexpr int StuckFrames = 900;
constexpr int EscapeRepeatFrames = 120;
// How often the log says where the run is, so that a crash can be told apart by its frame.
constexpr int ProgressFrames = 600;

// Keys the game acts on; the rest of the keyboard is drawn as well, less often.
constexpr std::array BoundKeys = {
    Key::W,      Key::A,      Key::S,      Key::D,       Key::Q,        Key::E,           Key::Up,
    Key::Down,   Key::Left,   Key::Right,  Key::Space,   Key::Return,   Key::Escape,      Key::Tab,
    Key::B,      Key::P,      Key::M,      Key::X,       Key::T,        Key::L,           Key::G,
    Key::U,      Key::R,      Key::H,      Key::F,       Key::F1,       Key::F7,          Key::F8,
    Key::F9,     Key::F10,    Key::F11,    Key::PageUp,  Key::PageDown, Key::Digit0,      Key::Digit1,
    Key::Digit2, Key::Digit3, Key::Digit9, Key::Keypad0, Key::Keypad5,  Key::KeypadEnter, Key::Backspace};
constexpr std::array Modifiers = {Key::LeftShift,    Key::RightShift, Key::LeftControl,
                                  Key::RightControl, Key::LeftAlt,    Key::RightAlt};
// What a player may type into a field: plain, Korean, long, odd.
constexpr std::array<std::string_view, 8> Texts = {"a",        "Tarvik 7", "탱크", "한국어 입력",
                                                   "<b>x</b>", "{0}",      "%s%n", "🙂 \t end"};
constexpr std::array<glm::ivec2, 8> WindowSizes = {glm::ivec2{1280, 720},  glm::ivec2{640, 360},  glm::ivec2{800, 600},
                                                   glm::ivec2{1920, 1080}, glm::ivec2{720, 1280}, glm::ivec2{320, 240},
                                                   glm::ivec2{1024, 768},  glm::ivec2{2000, 600}};

// A key that is down and the frame in which it is let go. The list of these doubles as the record
// of held keys.
struct PendingRelease {
    std::int64_t Frame = 0;
    Key Released = Key::None;
};

// The random driver's own state between frames.
class Shaker {
public:
    // One generator feeds every decision, and the number of draws depends on earlier outcomes.
    // Adding, removing or reordering a draw therefore changes all that a given seed does
    // afterwards.
    Shaker(Window& window, std::uint64_t seed) : _window(window), _rng(seed, 0) {}

    void Step(std::int64_t frame) {
        // Releases go first, so that a key due now may be pressed again in the same frame.
        ReleaseDue(frame);
        const glm::ivec2 size = _window.Size();
        if (Chance(0.25)) {
            PressKey(frame);
        }
        // A value above zero means a button is down. The pointer then moves every frame, and the
        // button is let go at the place it has reached.
        if (_dragUntil > 0) {
            MoveBy(size, 40.0f);
            if (frame >= _dragUntil) {
                _window.PushButton(_held, false, _pointer);
                _dragUntil = 0;
            }
        } else if (Chance(0.3)) {
            if (Chance(0.5)) {
                MoveBy(size, 30.0f);
            } else {
                _pointer = RandomPoint(size);
                _window.PushPointer(_pointer);
            }
        }
        // One button at a time, since _held remembers just one. A new click may follow in the
        // frame in which a drag ended.
        if (_dragUntil == 0 && Chance(0.08)) {
            Click(frame, size);
        }
        if (Chance(0.03)) {
            _window.PushWheel({0, Draw(-3, 3)});
        }
        if (Chance(0.02)) {
            _window.PushText(Texts[Index(Texts.size())]);
        }
        // About once in 900 frames on average.
        if (Chance(1.0 / 900.0)) {
            const glm::ivec2 next = WindowSizes[Index(WindowSizes.size())];
            _window.SetWindowed(next.x, next.y);
        }
    }

    void Escape(std::int64_t frame) {
        _window.PushKey(Key::Escape, true);
        // Held for one frame; the release goes out with the next Step.
        _releases.push_back({frame + 1, Key::Escape});
    }

    // Lets go of every key and button, so that nothing stays held after the run.
    void ReleaseAll() {
        for (const PendingRelease& r : _releases) {
            _window.PushKey(r.Released, false);
        }
        _releases.clear();
        if (_dragUntil > 0) {
            _window.PushButton(_held, false, _pointer);
            _dragUntil = 0;
        }
    }

private:
    bool Chance(double p) { return _rng.NextDouble() < p; }
    int Draw(int min, int max) { return _rng.NextInt(min, max); }
    // Treats the upper bound of Draw as inclusive: eight entries give 0 to 7.
    std::size_t Index(std::size_t count) { return static_cast<std::size_t>(Draw(0, static_cast<int>(count) - 1)); }

    glm::vec2 RandomPoint(glm::ivec2 size) {
        // The max keeps the range valid for a window of zero size, where the only point left is 0.
        const float x = static_cast<float>(Draw(0, std::max(0, size.x - 1)));
        const float y = static_cast<float>(Draw(0, std::max(0, size.y - 1)));
        return {x, y};
    }

    void MoveBy(glm::ivec2 size, float reach) {
        const float dx = static_cast<float>(Draw(-static_cast<int>(reach), static_cast<int>(reach)));
        const float dy = static_cast<float>(Draw(-static_cast<int>(reach), static_cast<int>(reach)));
        // The clamp keeps the pointer inside the window, and brings it back in after the window
        // has shrunk.
        _pointer.x = std::clamp(_pointer.x + dx, 0.0f, static_cast<float>(std::max(0, size.x - 1)));
        _pointer.y = std::clamp(_pointer.y + dy, 0.0f, static_cast<float>(std::max(0, size.y - 1)));
        _window.PushPointer(_pointer);
    }

    void PressKey(std::int64_t frame) {
        Key key = Key::None;
        if (Chance(0.7)) {
            key = BoundKeys[Index(BoundKeys.size())];
        } else {
            // Draws from Key::A to the last key, bound keys included, so those come up a little
            // more often than 70 percent of the time.
            key = static_cast<Key>(Draw(static_cast<int>(Key::A), KeyCount - 1));
        }
        // A second press would add a second entry, and the earlier of the two would let go of the
        // key too soon.
        if (IsHeld(key)) {
            return;
        }
        Key modifier = Key::None;
        if (Chance(0.15)) {
            modifier = Modifiers[Index(Modifiers.size())];
            if (IsHeld(modifier)) {
                modifier = Key::None;
            }
        }
        // Usually 1 to 12 frames, and up to 90 in one case out of ten. A draw of 5 in frame 100
        // makes the release due in frame 105.
        const std::int64_t until = frame + Draw(1, Chance(0.1) ? 90 : 12);
        if (modifier != Key::None) {
            // The modifier goes down before the key, so that the key arrives as a combination.
            // Both are due in the same frame.
            _window.PushKey(modifier, true);
            _releases.push_back({until, modifier});
        }
        _window.PushKey(key, true);
        _releases.push_back({until, key});
    }

    void Click(std::int64_t frame, glm::ivec2 size) {
        _pointer = RandomPoint(size);
        _window.PushPointer(_pointer);
        const double which = _rng.NextDouble();
        // 85 percent left, 10 percent right, 5 percent middle.
        _held = which < 0.85 ? PointerButton::Left : which < 0.95 ? PointerButton::Right : PointerButton::Middle;
        _window.PushButton(_held, true, _pointer);
        if (Chance(0.25)) {
            _dragUntil = frame + Draw(5, 60);
            return;
        }
        // A click lets go within the same frame or a few frames later.
        const int after = Draw(0, 3);
        if (after == 0) {
            _window.PushButton(_held, false, _pointer);
        } else {
            // A slow click uses the same path as a drag, so the pointer wanders a little before
            // the button is let go.
            _dragUntil = frame + after;
        }
    }

    [[nodiscard]] bool IsHeld(Key key) const {
        return std::any_of(_releases.begin(), _releases.end(),
                           [key](const PendingRelease& r) { return r.Released == key; });
    }

    void ReleaseDue(std::int64_t frame) {
        // Keys still to be held move to the front. The stable form keeps the order of pressing on
        // both sides, so a seed also repeats the order of releases.
        auto due = std::stable_partition(_releases.begin(), _releases.end(),
                                         [frame](const PendingRelease& r) { return r.Frame > frame; });
        for (auto it = due; it != _releases.end(); ++it) {
            _window.PushKey(it->Released, false);
        }
        _releases.erase(due, _releases.end());
    }

    Window& _window;
    DeterministicRng _rng;
    std::vector<PendingRelease> _releases;
    glm::vec2 _pointer{640.0f, 360.0f};
    PointerButton _held = PointerButton::Left;
    // The frame in which the held button is let go, or 0 while none is down. Click stores a frame
    // later than its own, so a press in frame 0 is not mistaken for none.
    std::int64_t _dragUntil = 0;
};

// The screens of the signature below, by bit.
constexpr std::array<std::string_view, 14> ScreenBits = {
    "title",        "setup",       "guide",         "display options", "online hub", "lobby", "shop",
    "online match", "online shop", "online result", "match set",       "battle",     "pause", "battle over"};

// The screen that each start of the shake opens, as named above.
struct ShakeStartScreen {
    std::string_view Start;
    // Must be spelled exactly as in ScreenBits, since StartBit looks it up there and uses its
    // position as the bit.
    std::string_view Screen;
};
constexpr std::array<ShakeStartScreen, 4> StartScreens = {
    {{"title", "title"}, {"shop", "shop"}, {"lobby", "lobby"}, {"online", "online match"}}};

// The signature bit of the screen that the start opens; none for an unknown start.
std::optional<std::size_t> StartBit(std::string_view start) {
    for (const ShakeStartScreen& row : StartScreens) {
        if (row.Start == start) {
            // The position in ScreenBits is the bit number: "lobby" gives 5. That order must stay
            // in step with the numbers passed to flag in ScreenSignature.
            return static_cast<std::size_t>(std::find(ScreenBits.begin(), ScreenBits.end(), row.Screen) -
                                            ScreenBits.begin());
        }
    }
    return std::nullopt;
}

// What the player sees, as one number: which screens are up, and how far the battle is.
std::uint64_t ScreenSignature(const GameApp* app) {
    if (app == nullptr) {
        return 0;
    }
    // Bit 0 is set whenever there is an application, so 0 is left to mean that it is gone. The
    // same bit stands for "title", which therefore counts as seen in every run.
    std::uint64_t bits = 1;
    const auto flag = [&bits](bool on, int bit) {
        if (on) {
            bits |= std::uint64_t{1} << bit;
        }
    };
    flag(app->Setup() != nullptr && app->Setup()->Visible(), 1);
    flag(app->Guide() != nullptr && app->Guide()->Visible(), 2);
    flag(app->DisplayOptions() != nullptr && app->DisplayOptions()->Visible(), 3);
    flag(app->Online() != nullptr && app->Online()->Visible(), 4);
    flag(app->LobbyVisible(), 5);
    flag(app->Shop() != nullptr, 6);
    flag(app->OnlineMatch() != nullptr, 7);
    flag(app->OnlineShopOpen(), 8);
    flag(app->OnlineShowingResult(), 9);
    flag(app->Match() != nullptr, 10);
    if (const BattleController* c = app->Battle()) {
        flag(true, 11);
        flag(c->Session().Paused, 12);
        flag(c->Session().IsOver(), 13);
        // The length of the history sits above the screen bits: 3 entries add 3 << 16. A battle
        // that moves on thus changes the number, and is not taken for a stuck screen.
        bits |= static_cast<std::uint64_t>(c->Session().Battle().History().size()) << 16;
    }
    return bits;
}

std::string ScreenNames(std::uint64_t seen) {
    std::string names;
    for (std::size_t bit = 0; bit < ScreenBits.size(); ++bit) {
        if ((seen >> bit & 1u) != 0) {
            names += names.empty() ? "" : ", ";
            names += ScreenBits[bit];
        }
    }
    return names;
}

}  // namespace

Routine SmokeRunner::Shake() {
    // A zero or negative count still plays one frame.
    const int frames = std::max(1, IntArg(CommandLine::Args(), FramesFlag).value_or(DefaultFrames));
    const int seed = IntArg(CommandLine::Args(), SeedFlag).value_or(DefaultSeed);
    const std::string start = ArgValue(StartFlag).value_or("title");
    const std::optional<std::size_t> startBit = StartBit(start);
    const auto allowFrames = [this, frames] {
        // Counted from now: 1200 frames at a step rate of 60 give 20 seconds on top of the default
        // limit.
        TimeLimitSeconds = static_cast<float>(Time::RealSinceStartup()) +
                           static_cast<float>(frames) / Time::FixedStepRate + DefaultTimeLimitSeconds;
    };
    allowFrames();
    Window* window = Window::Main();
    if (window == nullptr || !startBit.has_value()) {
        Check(false, window == nullptr ? std::string("the shake needs a window")
                                       : "the shake has no start called \"" + start + "\"");
        co_return;
    }
    Log::Info(fmt::format("[Shake] seed {}, {} frames from the {}", seed, frames, ScreenBits[*startBit]));

    // The random clicks find the title's Quit too: the game keeps running until the run has ended. A stop from the
    // system (an interrupt) is refused as well, so a run is ended early only by being killed.
    Subscription veto = tarvik::App::AddQuitVeto([this] { return Finished(); });
    _shakeError.reset();
    // Stays at -1 until the loop starts, which tells an error on the way to the start screen from
    // one in a numbered frame.
    _shakeFrame = -1;
    Subscription errors = Log::Subscribe([this](LogLevel level, std::string_view text) {
        // Only the first error is kept, as later ones may just follow from it.
        if (level == LogLevel::Error && !_shakeError) {
            _shakeError = _shakeFrame < 0 ? fmt::format("the way to the start: {}", text)
                                          : fmt::format("frame {}: {}", _shakeFrame, text);
        }
    });
    co_await ShakeStart(start);
    if (start != "title") {
        co_await Shot("shake-start");
    }
    // The way to the start may have taken a while: the frames get their whole time from here.
    allowFrames();

    Shaker shaker(*window, static_cast<std::uint64_t>(seed));
    std::uint64_t signature = ScreenSignature(App());
    std::uint64_t seen = 0;
    int unchanged = 0;
    // The counter is a member so that the error handler above can name the current frame.
    for (_shakeFrame = 0; _shakeFrame < frames; ++_shakeFrame) {
        if (_shakeFrame % ProgressFrames == 0) {
            Log::Info(fmt::format("[Shake] seed {} frame {}", seed, _shakeFrame));
        }
        const std::uint64_t now = ScreenSignature(App());
        // Keeps the 16 screen bits and drops the history length, which would mean nothing when
        // gathered over many frames.
        seen |= now & 0xFFFF;
        if (now == 0) {
            Check(false, fmt::format("seed {} frame {}: the application shell is gone", seed, _shakeFrame));
            co_return;
        }
        unchanged = now == signature ? unchanged + 1 : 0;
        signature = now;
        // With no change, Esc is sent at counts of 900, 1020, 1140 and so on, with random steps
        // between. Any change of the signature starts the count again at 0.
        if (unchanged >= StuckFrames && (unchanged - StuckFrames) % EscapeRepeatFrames == 0) {
            shaker.Escape(_shakeFrame);
        } else {
            shaker.Step(_shakeFrame);
        }
        co_await Wait::NextFrame();
    }
    shaker.ReleaseAll();
    // Gives the game one more frame to handle the releases while errors are still being recorded.
    co_await Wait::NextFrame();

    Log::Info(fmt::format("[Shake] screens seen: {}", ScreenNames(seen)));
    // A start that no longer gets to its screen would leave that screen to chance again.
    Check((seen >> *startBit & 1u) != 0,
          fmt::format("seed {}: the shake played on the {} it starts on", seed, ScreenBits[*startBit]));
    Check(!_shakeError, _shakeError ? fmt::format("seed {}, first logged error at {}", seed, *_shakeError)
                                    : fmt::format("seed {}: {} frames without a logged error", seed, frames));
}

}  // namespace tarvik
