/*
 * Answers per-frame key queries by merging two sources, the keyboard's Input and an optional
 * IKeyInput, and silences both while the typing probe reports typing. The GameInput functions
 * share one InputState, which SetSynthetic and SetTypingProbe fill. Yes/no queries accept either
 * source, Presses adds them up, and the seconds queries take the longer of the two, RateSeconds
 * with a floor per press. SyntheticKeys is a source driven by calls: Tap and Hold book a press for
 * the next frame, by frame number and by time, and its getters compare that booking with the
 * current frame.
 */
#include "client/ui/input/game_input.h"

#include <algorithm>
#include <array>
#include <span>

#include "host/app/time.h"
#include "host/input/input.h"

namespace tarvik {

namespace {

struct InputState {
    IKeyInput* Synthetic = nullptr;
    std::function<bool()> IsTyping;
};

InputState& State() {
    static InputState state;
    return state;
}

// Without an installed probe nothing counts as typing, so keys work before any chat panel exists.
bool Typing() {
    const InputState& s = State();
    return s.IsTyping && s.IsTyping();
}

// TopRow and Keypad run in parallel: index i in both stands for digit i + 1, which DigitDown
// relies on.
constexpr std::array<Key, 9> TopRow{Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5,
                                    Key::Digit6, Key::Digit7, Key::Digit8, Key::Digit9};
constexpr std::array<Key, 9> Keypad{Key::Keypad1, Key::Keypad2, Key::Keypad3, Key::Keypad4, Key::Keypad5,
                                    Key::Keypad6, Key::Keypad7, Key::Keypad8, Key::Keypad9};

// Depends on the Key enum keeping its modifiers in one unbroken run from LeftShift to RightMeta.
bool IsModifier(Key key) {
    return key >= Key::LeftShift && key <= Key::RightMeta;
}

/// Some key other than a modifier went down this frame with the modifier that `held` reads from its event: a modifier
/// let go again before the frame still belongs to the key pressed with it.
template <typename Held>
bool PressedWith(Held&& held) {
    if (Typing()) {
        return false;
    }
    const std::span<const InputEvent> events = Input::Events();
    return std::any_of(events.begin(), events.end(), [&](const InputEvent& e) {
        return e.Kind == InputEventKind::KeyDown && !e.Repeat && e.KeyCode != Key::None && !IsModifier(e.KeyCode) &&
               held(e);
    });
}

}  // namespace

namespace GameInput {

// Inside this namespace the function hides the enum of the same name, hence the parameters spelled
// tarvik::Key.
bool Key(tarvik::Key key) {
    if (Typing()) {
        return false;
    }
    if (Input::Held(key)) {
        return true;
    }
    return State().Synthetic != nullptr && State().Synthetic->GetKey(key);
}

bool Down(tarvik::Key key) {
    if (Typing()) {
        return false;
    }
    if (Input::Down(key)) {
        return true;
    }
    return State().Synthetic != nullptr && State().Synthetic->GetKeyDown(key);
}

int Presses(tarvik::Key key) {
    if (Typing()) {
        return 0;
    }
    const bool synthetic = State().Synthetic != nullptr && State().Synthetic->GetKeyDown(key);
    return Input::Presses(key) + (synthetic ? 1 : 0);
}

float HeldSeconds(tarvik::Key key) {
    if (Typing()) {
        return 0.0f;
    }
    const float synthetic = State().Synthetic != nullptr ? State().Synthetic->HeldSeconds(key) : 0.0f;
    // The longer, not the sum: both sources measure the same span, so adding them would count
    // shared time twice.
    return std::max(Input::HeldSeconds(key), synthetic);
}

float RateSeconds(tarvik::Key key) {
    if (Typing()) {
        return 0.0f;
    }
    const float synthetic = State().Synthetic != nullptr ? State().Synthetic->RateSeconds(key) : 0.0f;
    // A keyboard's press and a script's in the same frame are a step each.
    return std::max({Input::RateSeconds(key), synthetic, static_cast<float>(Presses(key)) * TapSeconds});
}

bool Shift() {
    return Key(tarvik::Key::LeftShift) || Key(tarvik::Key::RightShift) ||
           PressedWith([](const InputEvent& e) { return e.Shift; });
}

bool Alt() {
    return Key(tarvik::Key::LeftAlt) || Key(tarvik::Key::RightAlt) ||
           PressedWith([](const InputEvent& e) { return e.Alt; });
}

bool Ctrl() {
    return Key(tarvik::Key::LeftControl) || Key(tarvik::Key::RightControl) ||
           PressedWith([](const InputEvent& e) { return e.Control; });
}

int DigitDown() {
    // The lowest digit wins when several go down in one frame: 3 and 5 together give 3.
    for (size_t i = 0; i < TopRow.size(); ++i) {
        if (Down(TopRow[i]) || Down(Keypad[i])) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

IKeyInput* Synthetic() {
    return State().Synthetic;
}

// Only the pointer is kept, so the source must outlive its use here; pass null before destroying
// it.
void SetSynthetic(IKeyInput* source) {
    State().Synthetic = source;
}

void SetTypingProbe(std::function<bool()> isTyping) {
    State().IsTyping = std::move(isTyping);
}

}  // namespace GameInput

// A key on its down frame gives 0 here, since a plain source does not tell when within the frame
// it fell.
float IKeyInput::HeldSeconds(tarvik::Key key) {
    return GetKey(key) && !GetKeyDown(key) ? static_cast<float>(Input::Span().Seconds()) : 0.0f;
}

float IKeyInput::RateSeconds(tarvik::Key key) {
    if (GetKeyDown(key)) {
        return GameInput::TapSeconds;
    }
    return GetKey(key) ? static_cast<float>(Input::Span().Seconds()) : 0.0f;
}

SyntheticKeys::SyntheticKeys(Clock clock) : _clock(std::move(clock)) {}

float SyntheticKeys::Now() const {
    return _clock ? _clock() : static_cast<float>(Input::Span().End);
}

// Booked for the next frame, so nothing reads it in the current one. A second call in the same
// frame overwrites the first and leaves one press.
void SyntheticKeys::Tap(tarvik::Key key) {
    _downFrame[key] = Time::FrameCount() + 1;
    _holdUntil[key] = -1.0f;
    const double from = Input::Span().End;
    _press[key] = Press{from, from};
}

void SyntheticKeys::Hold(tarvik::Key key, float seconds) {
    _downFrame[key] = Time::FrameCount() + 1;
    // The end is kept on two clocks: this one, possibly supplied by the caller, serves GetKey,
    // while the press below serves the seconds queries.
    _holdUntil[key] = Now() + seconds;
    const double from = Input::Span().End;
    _press[key] = Press{from, from + static_cast<double>(std::max(0.0f, seconds))};
}

void SyntheticKeys::ReleaseAll() {
    _downFrame.clear();
    _holdUntil.clear();
    _press.clear();
}

const SyntheticKeys::Press* SyntheticKeys::Pressed(tarvik::Key key) const {
    auto down = _downFrame.find(key);
    auto press = _press.find(key);
    if (down == _downFrame.end() || press == _press.end() || Time::FrameCount() < down->second) {
        return nullptr;
    }
    return &press->second;
}

float SyntheticKeys::HeldSeconds(tarvik::Key key) {
    const Press* press = Pressed(key);
    if (press == nullptr) {
        return 0.0f;
    }
    const Input::KeySpan span = Input::Span();
    // The overlap of press and span. A hold of 0.5 s from 10.0 seen by spans ending at 10.2, 10.4
    // and 10.6 gives 0.2, 0.2 and 0.1. Finished presses stay in the map and come out negative,
    // hence the clamp to 0.
    return static_cast<float>(std::max(0.0, std::min(span.End, press->Until) - std::max(span.Start, press->From)));
}

float SyntheticKeys::RateSeconds(tarvik::Key key) {
    const Press* press = Pressed(key);
    if (press == nullptr) {
        return 0.0f;
    }
    // As the keyboard counts a press: at least a tap in the frame it went down.
    const float held = HeldSeconds(key);
    // A tap has no length, so only this floor makes it move anything. The lookup cannot throw,
    // because Pressed has found the entry.
    return Time::FrameCount() == _downFrame.at(key) ? std::max(GameInput::TapSeconds, held) : held;
}

bool SyntheticKeys::GetKeyDown(tarvik::Key key) {
    auto found = _downFrame.find(key);
    return found != _downFrame.end() && found->second == Time::FrameCount();
}

bool SyntheticKeys::GetKey(tarvik::Key key) {
    auto found = _downFrame.find(key);
    if (found == _downFrame.end()) {
        return false;
    }
    const int64_t frame = Time::FrameCount();
    if (frame < found->second) {
        return false;
    }
    // The down frame counts as held whatever the clock says, so a tap or a hold of 0 s still reads
    // as held once.
    if (frame == found->second) {
        return true;
    }
    auto until = _holdUntil.find(key);
    return until != _holdUntil.end() && Now() <= until->second;
}

}  // namespace tarvik
