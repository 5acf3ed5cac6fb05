#pragma once

#include <functional>
#include <unordered_map>

#include "host/input/key.h"

namespace tarvik {

/// A key source besides the keyboard (the scenario runner's synthetic keys).
class IKeyInput {
public:
    virtual ~IKeyInput() = default;
    /// Held in this frame.
    [[nodiscard]] virtual bool GetKey(Key key) = 0;
    /// Went down in this frame.
    [[nodiscard]] virtual bool GetKeyDown(Key key) = 0;
};

/// The one place the client reads keys: the keyboard, then the synthetic source when one is installed. Both are
/// silent while the chat input is being typed into. Main thread only.
namespace GameInput {

[[nodiscard]] bool Key(tarvik::Key key);
[[nodiscard]] bool Down(tarvik::Key key);
/// How many times the key went down this frame: every tap the keyboard had between two frames, plus a synthetic tap;
/// 0 while the chat input is typed into.
[[nodiscard]] int Presses(tarvik::Key key);
/// How long a press of a key that moves something at a rate counts, seconds: one frame at 60 frames a second, however
/// long the frame it fell in lasted, so that a tap is one fixed step at any frame rate.
inline constexpr float TapSeconds = 1.0f / 60.0f;
/// The seconds of movement that a key moved at a rate gives this frame, of `dt` seconds: `TapSeconds` for each press
/// (every quick tap between two frames counts), else the whole frame while it is held on, else 0.
[[nodiscard]] float RateSeconds(tarvik::Key key, float dt);
/// The same rule for a count of presses and whether the key is held.
[[nodiscard]] float StepSeconds(int presses, bool held, float dt);
/// A modifier held now, or held when another key went down this frame: a brisk Shift+F7 whose Shift was let go before
/// the frame still reads as Shift.
[[nodiscard]] bool Shift();
[[nodiscard]] bool Alt();
[[nodiscard]] bool Ctrl();
/// The first digit 1 to 9 that went down this frame, top row before keypad for each; 0 when none.
[[nodiscard]] int DigitDown();

/// The synthetic key source, none by default; not owned.
[[nodiscard]] IKeyInput* Synthetic();
void SetSynthetic(IKeyInput* source);
/// Tells whether the chat input is being typed into; installed by the chat panel.
void SetTypingProbe(std::function<bool()> isTyping);

}  // namespace GameInput

/// Keys pressed by a script: a tap reads down (and held) for exactly one frame, the frame after the call; a hold
/// reads down on that frame and held while the clock stays at or below its end.
class SyntheticKeys final : public IKeyInput {
public:
    /// Seconds on the recording clock; the real time since start-up when none is given.
    using Clock = std::function<float()>;
    explicit SyntheticKeys(Clock clock = {});

    void Tap(tarvik::Key key);
    void Hold(tarvik::Key key, float seconds);
    void ReleaseAll();
    [[nodiscard]] bool GetKeyDown(tarvik::Key key) override;
    [[nodiscard]] bool GetKey(tarvik::Key key) override;

private:
    [[nodiscard]] float Now() const;

    Clock _clock;
    std::unordered_map<tarvik::Key, int64_t> _downFrame;
    std::unordered_map<tarvik::Key, float> _holdUntil;
};

}  // namespace tarvik
