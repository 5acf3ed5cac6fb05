#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/app/time.h"
#include "host/input/input.h"
#include "host/input/input_feed.h"

namespace tarvik {
namespace {

constexpr int ButtonCount = 3;

struct Frame {
    std::array<bool, KeyCount> Held{};
    std::array<std::uint16_t, KeyCount> Presses{};
    std::array<bool, KeyCount> Up{};
    Input::KeySpan Span;
    std::array<float, KeyCount> HeldSeconds{};
    std::array<float, KeyCount> RateSeconds{};
    std::array<bool, ButtonCount> ButtonHeld{};
    std::array<bool, ButtonCount> ButtonDown{};
    std::array<bool, ButtonCount> ButtonUp{};
    glm::vec2 Pointer{0.0f};  // y up
    glm::vec2 Wheel{0.0f};
    std::vector<Touch> Touches;
    std::vector<InputEvent> Events;
    std::string Composition;
};

struct TouchChange {
    std::int64_t Id;
    TouchPhase Phase;
    glm::vec2 Position;  // y down
};

/// A key going down or up between two frames, at a time on the input clock where the platform said when.
struct KeyChange {
    Key Code;
    bool Down;
    std::optional<double> At;
};

/// What the key clock keeps from frame to frame.
struct KeyClock {
    /// The input clock's reading and the key clock's at the last frame's start; none before the first frame.
    std::optional<double> RealEnd;
    double End = 0.0;
    /// Where on the key clock each key held went down, and whether that was in an earlier frame than this one.
    std::array<double, KeyCount> PressedAt{};
    std::array<bool, KeyCount> PressedEarlier{};
};

struct InputState {
    Frame Current;
    Frame Incoming;  // Held, ButtonHeld, Pointer and Composition are live; the rest collects
    std::vector<TouchChange> TouchChanges;
    /// Changes kept for the next frame: the end of a touch that began in this one, and whatever follows it.
    std::vector<TouchChange> HeldBack;
    std::vector<TouchChange> Holding;
    std::optional<std::int64_t> PointerTouch;  // the finger that acts as the left button
    int WindowHeight = 0;
    std::vector<KeyChange> KeyChanges;  // since the last frame, in order
    KeyClock Keys;
    bool RealKeyTime = false;
};

InputState& State() {
    static InputState state;
    return state;
}

int Index(Key key) {
    return static_cast<int>(key);
}
int Index(PointerButton button) {
    return static_cast<int>(button);
}
bool ValidKey(Key key) {
    return key > Key::None && key < Key::Count;
}

glm::vec2 YUp(glm::vec2 yDown) {
    return {yDown.x, static_cast<float>(State().WindowHeight) - yDown.y};
}

InputEvent Event(InputEventKind kind) {
    const Frame& live = State().Incoming;
    InputEvent event;
    event.Kind = kind;
    event.Shift = live.Held[Index(Key::LeftShift)] || live.Held[Index(Key::RightShift)];
    event.Control = live.Held[Index(Key::LeftControl)] || live.Held[Index(Key::RightControl)];
    event.Alt = live.Held[Index(Key::LeftAlt)] || live.Held[Index(Key::RightAlt)];
    return event;
}

// Decodes one UTF-8 sequence; a malformed byte becomes U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return U'\uFFFD';
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return U'\uFFFD';
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += length;
    return code;
}

bool Ends(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
}

// Applies touch changes in order to this frame's touches. A touch that begins and ends between two frames reads as
// begun in this frame and ended in the next, so that every touch is seen to begin: its end, and whatever comes after
// it for the same finger (a new touch that reuses the id), wait in `Holding` for the next frame.
void ApplyTouchChanges(InputState& state, const std::vector<TouchChange>& changes, std::size_t earlier) {
    std::vector<Touch>& touches = state.Current.Touches;
    for (const TouchChange& change : changes) {
        const bool waiting = std::any_of(state.Holding.begin(), state.Holding.end(),
                                         [&](const TouchChange& held) { return held.Id == change.Id; });
        auto found = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.Id == change.Id; });
        if (!waiting && found == touches.end()) {
            touches.push_back({change.Id, change.Phase, YUp(change.Position), glm::vec2(0.0f)});
            continue;
        }
        const bool beganNow = !waiting && static_cast<std::size_t>(found - touches.begin()) >= earlier;
        if (waiting || Ends(found->Phase) || (beganNow && Ends(change.Phase))) {
            state.Holding.push_back(change);
            continue;
        }
        glm::vec2 position = YUp(change.Position);
        found->Delta += position - found->Position;
        found->Position = position;
        // A touch that began this frame reads as begun until it ends.
        if (found->Phase != TouchPhase::Began || Ends(change.Phase)) {
            found->Phase = change.Phase;
        }
    }
}

double MeasuredSeconds() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Adds to a key's seconds the part of one press that falls in the span, up to `until`. A press made in this frame
/// moves at least `TapSeconds`, however little of the span is left after it.
void Credit(Frame& frame, const KeyClock& clock, int key, double until) {
    const double held = until - std::max(clock.PressedAt[key], frame.Span.Start);
    frame.HeldSeconds[key] += static_cast<float>(held);
    frame.RateSeconds[key] +=
        static_cast<float>(clock.PressedEarlier[key] ? held : std::max(static_cast<double>(Input::TapSeconds), held));
}

/// Times this frame's key changes on the key clock and works out how long each key was held within the frame's span.
/// `previous` is what the last frame held.
void AccountKeys(InputState& state, const std::array<bool, KeyCount>& previous) {
    Frame& frame = state.Current;
    KeyClock& clock = state.Keys;
    const double realNow = InputFeed::Now();
    const double realStretch = clock.RealEnd ? std::max(0.0, realNow - *clock.RealEnd) : 0.0;
    // Under a fixed or capture step the frame's own step is its span, whatever real time it took, so that a run with
    // made-up keys is the same on every machine; real keys then land by their share of the real stretch.
    const bool stepped = (Time::FixedStep() || Time::CaptureStep().has_value()) && !state.RealKeyTime;
    const double real = stepped ? realStretch : std::min(realStretch, Input::MaxSpanSeconds);
    const double length = stepped ? static_cast<double>(Time::UnscaledDelta()) : real;
    frame.Span = {clock.End, clock.End + length};
    clock.RealEnd = realNow;
    clock.End = frame.Span.End;
    frame.HeldSeconds.fill(0.0f);
    frame.RateSeconds.fill(0.0f);
    const auto place = [&](std::optional<double> at) {
        if (!at || real <= 0.0) {
            return frame.Span.End;
        }
        const double age = std::clamp(realNow - *at, 0.0, real);
        return frame.Span.End - (stepped ? age / real * length : age);
    };
    std::array<bool, KeyCount> held = previous;
    std::array<double, KeyCount> last{};
    last.fill(frame.Span.Start);
    for (const KeyChange& change : state.KeyChanges) {
        const int key = Index(change.Code);
        // A platform's times may come a little out of order: a key's changes never go back in time.
        const double at = std::max(place(change.At), last[key]);
        last[key] = at;
        if (change.Down && !held[key]) {
            clock.PressedAt[key] = at;
            clock.PressedEarlier[key] = false;
        } else if (!change.Down && held[key]) {
            Credit(frame, clock, key, at);
        }
        held[key] = change.Down;
    }
    state.KeyChanges.clear();
    for (int key = 0; key < KeyCount; ++key) {
        if (held[key]) {
            Credit(frame, clock, key, frame.Span.End);
            clock.PressedEarlier[key] = true;
        }
    }
}

}  // namespace

namespace Input {

bool Held(Key key) {
    return ValidKey(key) && State().Current.Held[Index(key)];
}
bool Down(Key key) {
    return Presses(key) > 0;
}
int Presses(Key key) {
    return ValidKey(key) ? State().Current.Presses[Index(key)] : 0;
}
bool Up(Key key) {
    return ValidKey(key) && State().Current.Up[Index(key)];
}
KeySpan Span() {
    return State().Current.Span;
}
float HeldSeconds(Key key) {
    return ValidKey(key) ? State().Current.HeldSeconds[Index(key)] : 0.0f;
}
float RateSeconds(Key key) {
    return ValidKey(key) ? State().Current.RateSeconds[Index(key)] : 0.0f;
}
glm::vec2 PointerPosition() {
    return State().Current.Pointer;
}
bool PointerHeld(PointerButton button) {
    return State().Current.ButtonHeld[Index(button)];
}
bool PointerDown(PointerButton button) {
    return State().Current.ButtonDown[Index(button)];
}
bool PointerUp(PointerButton button) {
    return State().Current.ButtonUp[Index(button)];
}
glm::vec2 Wheel() {
    return State().Current.Wheel;
}
std::span<const Touch> Touches() {
    return State().Current.Touches;
}
std::span<const InputEvent> Events() {
    return State().Current.Events;
}
std::string_view Composition() {
    return State().Current.Composition;
}

}  // namespace Input

namespace InputFeed {

void Publish() {
    InputState& state = State();
    Frame& current = state.Current;
    Frame& incoming = state.Incoming;
    AccountKeys(state, current.Held);
    current.Held = incoming.Held;
    current.Presses = incoming.Presses;
    current.Up = incoming.Up;
    current.ButtonHeld = incoming.ButtonHeld;
    current.ButtonDown = incoming.ButtonDown;
    current.ButtonUp = incoming.ButtonUp;
    current.Pointer = incoming.Pointer;
    current.Wheel = incoming.Wheel;
    current.Composition = incoming.Composition;
    // Swapped, not copied: both vectors keep their capacity, so a steady frame does not allocate.
    current.Events.swap(incoming.Events);
    incoming.Events.clear();
    incoming.Presses.fill(0);
    incoming.Up.fill(false);
    incoming.ButtonDown.fill(false);
    incoming.ButtonUp.fill(false);
    incoming.Wheel = glm::vec2(0.0f);

    std::erase_if(current.Touches, [](const Touch& t) { return Ends(t.Phase); });
    for (Touch& touch : current.Touches) {
        touch.Phase = TouchPhase::Stationary;
        touch.Delta = glm::vec2(0.0f);
    }
    // The touches before this index were there in the last frame; the others began in this one.
    const std::size_t earlier = current.Touches.size();
    state.Holding.clear();
    ApplyTouchChanges(state, state.HeldBack, earlier);
    ApplyTouchChanges(state, state.TouchChanges, earlier);
    state.HeldBack.swap(state.Holding);
    state.TouchChanges.clear();
}

double Now() {
    // A fixed step counts real time in frames: platform-timed key changes need the clock they were timed on.
    return Time::FixedStep() ? MeasuredSeconds() : Time::RealSinceStartup();
}

void SetRealKeyTime(bool on) {
    State().RealKeyTime = on;
}

void KeyChanged(Key key, bool down, char32_t character, std::optional<double> at) {
    if (!ValidKey(key)) {
        return;
    }
    InputState& state = State();
    Frame& incoming = state.Incoming;
    bool& held = incoming.Held[Index(key)];
    if (held != down) {
        state.KeyChanges.push_back({key, down, at});
    }
    if (down) {
        if (held) {
            return;  // a repeat
        }
        held = true;
        std::uint16_t& presses = incoming.Presses[Index(key)];
        if (presses < std::numeric_limits<std::uint16_t>::max()) {
            ++presses;
        }
        InputEvent event = Event(InputEventKind::KeyDown);
        event.KeyCode = key;
        event.Character = character;
        incoming.Events.push_back(event);
    } else if (held) {
        held = false;
        incoming.Up[Index(key)] = true;
    }
}

void KeyRepeated(Key key, char32_t character) {
    if (!ValidKey(key) || !State().Incoming.Held[Index(key)]) {
        return;
    }
    InputEvent event = Event(InputEventKind::KeyDown);
    event.KeyCode = key;
    event.Character = character;
    event.Repeat = true;
    State().Incoming.Events.push_back(event);
}

void Text(std::string_view utf8) {
    Frame& incoming = State().Incoming;
    for (std::size_t at = 0; at < utf8.size();) {
        InputEvent event = Event(InputEventKind::Text);
        event.Character = NextCodePoint(utf8, at);
        incoming.Events.push_back(event);
    }
}

void Composition(std::string_view utf8) {
    Frame& incoming = State().Incoming;
    incoming.Composition.assign(utf8);
    incoming.Events.push_back(Event(InputEventKind::Composition));
}

void PointerMoved(glm::vec2 position) {
    Frame& incoming = State().Incoming;
    glm::vec2 previous = incoming.Pointer;
    incoming.Pointer = YUp(position);
    for (int button = 0; button < ButtonCount; ++button) {
        if (!incoming.ButtonHeld[button]) {
            continue;
        }
        glm::vec2 delta(incoming.Pointer.x - previous.x, previous.y - incoming.Pointer.y);  // y down
        // One drag per button until another mouse event comes between.
        auto last = std::find_if(incoming.Events.rbegin(), incoming.Events.rend(), [](const InputEvent& e) {
            return e.Kind == InputEventKind::MouseDown || e.Kind == InputEventKind::MouseUp ||
                   e.Kind == InputEventKind::MouseDrag;
        });
        if (last != incoming.Events.rend() && last->Kind == InputEventKind::MouseDrag &&
            last->Button == static_cast<tarvik::PointerButton>(button)) {
            last->Position = position;
            last->Delta += delta;
            continue;
        }
        InputEvent event = Event(InputEventKind::MouseDrag);
        event.Button = static_cast<tarvik::PointerButton>(button);
        event.Position = position;
        event.Delta = delta;
        incoming.Events.push_back(event);
    }
}

void Button(tarvik::PointerButton button, bool down, glm::vec2 position) {
    Frame& incoming = State().Incoming;
    incoming.Pointer = YUp(position);
    bool& held = incoming.ButtonHeld[Index(button)];
    if (held == down) {
        return;
    }
    held = down;
    (down ? incoming.ButtonDown : incoming.ButtonUp)[Index(button)] = true;
    InputEvent event = Event(down ? InputEventKind::MouseDown : InputEventKind::MouseUp);
    event.Button = button;
    event.Position = position;
    incoming.Events.push_back(event);
}

void Wheel(glm::vec2 notches) {
    Frame& incoming = State().Incoming;
    incoming.Wheel += notches;
    InputEvent event = Event(InputEventKind::Wheel);
    event.Position = glm::vec2(incoming.Pointer.x, static_cast<float>(State().WindowHeight) - incoming.Pointer.y);
    event.Delta = notches;
    incoming.Events.push_back(event);
}

void TouchChanged(std::int64_t id, TouchPhase phase, glm::vec2 position) {
    InputState& state = State();
    state.TouchChanges.push_back({id, phase, position});
    if (phase == TouchPhase::Began && !state.PointerTouch && !state.Incoming.ButtonHeld[Index(PointerButton::Left)]) {
        state.PointerTouch = id;
        PointerMoved(position);
        Button(PointerButton::Left, true, position);
    } else if (state.PointerTouch == id && phase == TouchPhase::Moved) {
        PointerMoved(position);
    } else if (state.PointerTouch == id && (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)) {
        if (YUp(position) != state.Incoming.Pointer) {
            PointerMoved(position);
        }
        Button(PointerButton::Left, false, position);
        state.PointerTouch.reset();
    }
}

void SetWindowHeight(int height) {
    State().WindowHeight = height;
}

void ReleaseAll() {
    Frame& incoming = State().Incoming;
    for (int key = 1; key < KeyCount; ++key) {
        KeyChanged(static_cast<Key>(key), false);
    }
    for (int button = 0; button < ButtonCount; ++button) {
        if (incoming.ButtonHeld[button]) {
            Button(static_cast<tarvik::PointerButton>(button), false,
                   glm::vec2(incoming.Pointer.x, static_cast<float>(State().WindowHeight) - incoming.Pointer.y));
        }
    }
    incoming.Composition.clear();
    State().PointerTouch.reset();
}

void Reset() {
    InputState& state = State();
    int height = state.WindowHeight;
    state = InputState();
    state.WindowHeight = height;
}

}  // namespace InputFeed
}  // namespace tarvik
