/*
 * Treats a key as down or held when either the real keyboard or the synthetic source says so, and
 * builds Enter, Escape and the quick slots on that.
 */
#include "client/app/chat/chat_keys.h"

#include "client/ui/input/game_input.h"
#include "host/input/input.h"

namespace tarvik {

namespace {

constexpr int LastDigit = 9;

}  // namespace

bool ChatKeys::Down(Key key) {
    IKeyInput* synthetic = GameInput::Synthetic();
    return Input::Down(key) || (synthetic != nullptr && synthetic->GetKeyDown(key));
}

bool ChatKeys::Held(Key key) {
    IKeyInput* synthetic = GameInput::Synthetic();
    return Input::Held(key) || (synthetic != nullptr && synthetic->GetKey(key));
}

bool ChatKeys::Enter() {
    // Held also asks the synthetic source, so a synthetic Alt blocks Enter just as a real one
    // does.
    return (Down(Key::Return) || Down(Key::KeypadEnter)) && !Held(Key::LeftAlt) && !Held(Key::RightAlt);
}

bool ChatKeys::Escape() {
    return Down(Key::Escape);
}

int ChatKeys::QuickSlot() {
    if (Down(Key::Digit0) || Down(Key::Keypad0)) {
        return ZeroKeySlot;
    }
    for (int i = 1; i <= LastDigit; ++i) {
        // Relies on the digit keys having consecutive values in Key: i = 3 gives Digit3 and slot
        // 2. If several go down together, 0 wins, then the lowest digit.
        const Key digit = static_cast<Key>(static_cast<int>(Key::Digit0) + i);
        const Key pad = static_cast<Key>(static_cast<int>(Key::Keypad0) + i);
        if (Down(digit) || Down(pad)) {
            return i - 1;
        }
    }
    return -1;
}

}  // namespace tarvik
