#include <emscripten.h>

#include <array>
#include <string_view>

#include "host/app/key_times.h"
#include "host/input/input_feed.h"

namespace tarvik::KeyTimes {
namespace {

// The page's key events are kept by their code, each with its own time, until the event pump takes the one that SDL
// made a key change of. Taps of one key between two frames are taken in their order; one that SDL dropped is passed
// over when a later one is taken, and none is kept for more than a few seconds. They are noted where SDL hears them,
// on the window after the capture phase: a key that the page keeps from the game on its way there (its text prompt
// does) must leave no time behind, or the game's next press of that key would take it for its own.
// clang-format off
EM_JS(void, ListenForKeyTimes, (), {
    if (Module.tarvikKeyTimes) {
        return;
    }
    const times = new Map();
    Module.tarvikKeyTimes = times;
    const note = (event) => {
        if (event.repeat || !event.code) {
            return;
        }
        let list = times.get(event.code);
        if (!list) {
            list = [];
            times.set(event.code, list);
        }
        list.push({ down: event.type === "keydown", stamp: event.timeStamp });
        if (list.length > 32) {
            list.shift();
        }
    };
    window.addEventListener("keydown", note);
    window.addEventListener("keyup", note);
});

EM_JS(double, TakeKeyAge, (const char* code, int down), {
    const list = Module.tarvikKeyTimes && Module.tarvikKeyTimes.get(UTF8ToString(code));
    const now = performance.now();
    while (list && list.length > 0) {
        const entry = list.shift();
        if (entry.down === (down !== 0) && now - entry.stamp < 5000) {
            return Math.max(0, now - entry.stamp) / 1000;
        }
    }
    return -1;
});

EM_JS(void, ForgetKeyTimes, (), {
    if (Module.tarvikKeyTimes) {
        Module.tarvikKeyTimes.clear();
    }
});
// clang-format on

/// The page's name for each key (`KeyboardEvent.code`), in the order of `Key`.
// clang-format off
constexpr std::array<const char*, KeyCount> PageCodes{
    "", "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI", "KeyJ", "KeyK", "KeyL", "KeyM",
    "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5", "Numpad6", "Numpad7", "Numpad8", "Numpad9",
    "NumpadDecimal", "NumpadDivide", "NumpadMultiply", "NumpadSubtract", "NumpadAdd", "NumpadEnter", "NumpadEqual",
    "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Insert", "Delete", "Home", "End", "PageUp", "PageDown",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Space", "Enter", "Escape", "Tab", "Backspace", "CapsLock", "Minus", "Equal", "BracketLeft", "BracketRight",
    "Backslash", "Semicolon", "Quote", "Backquote", "Comma", "Period", "Slash",
    "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight", "MetaLeft", "MetaRight"};
// clang-format on
static_assert(std::string_view(PageCodes[static_cast<int>(Key::Slash)]) == "Slash");
static_assert(std::string_view(PageCodes[static_cast<int>(Key::RightMeta)]) == "MetaRight");

}  // namespace

void Listen() {
    ListenForKeyTimes();
}

void NoteSystemMessage(const void* /*message*/) {}

std::optional<double> Take(Key key, bool down) {
    const int index = static_cast<int>(key);
    if (index <= 0 || index >= KeyCount) {
        return std::nullopt;
    }
    const double age = TakeKeyAge(PageCodes[static_cast<std::size_t>(index)], down ? 1 : 0);
    if (age < 0.0) {
        return std::nullopt;
    }
    return InputFeed::Now() - age;
}

void Forget() {}

void Reset() {
    ForgetKeyTimes();
}

}  // namespace tarvik::KeyTimes
