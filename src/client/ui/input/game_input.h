#pragma once

#include <functional>
#include <unordered_map>

#include "host/input/input.h"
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
    /// Seconds of this frame's key span (`Input::Span`) during which the key was held; by default the whole span for
    /// a key held from an earlier frame.
    [[nodiscard]] virtual float HeldSeconds(Key key);
    /// The seconds of movement that the key moved at a rate gives this frame, as `Input::RateSeconds` counts them; by
    /// default `Input::TapSeconds` for a key that went down, the whole span for one held from an earlier frame.
    [[nodiscard]] virtual float RateSeconds(Key key);
};

/// The one place the client reads keys: the keyboard, then the synthetic source when one is installed. Both are
/// silent while the chat input is being typed into. Main thread only.
namespace GameInput {

[[nodiscard]] bool Key(tarvik::Key key);
[[nodiscard]] bool Down(tarvik::Key key);
/// How many times the key went down this frame: every tap the keyboard had between two frames, plus a synthetic tap;
/// 0 while the chat input is typed into.
[[nodiscard]] int Presses(tarvik::Key key);
/// The least a press of a key moved at a rate counts for, seconds: one frame at 60 frames a second, however long the
/// frame it fell in lasted, so that a tap is one fixed step at any frame rate.
inline constexpr float TapSeconds = Input::TapSeconds;
/// Seconds of this frame's key span during which the key was held, by the times the key went down and up (a key
/// pressed late in a slow frame counts the rest of it, one let go early the part before); the keyboard's or the
/// synthetic source's, whichever is longer; 0 while the chat input is typed into.
[[nodiscard]] float HeldSeconds(tarvik::Key key);
/// The seconds of movement that a key moved at a rate gives this frame (`Input::RateSeconds`): the time held, each
/// press counting for at least `TapSeconds` (the keyboard's and the synthetic source's each), so several quick taps
/// between two frames are as many fixed steps and a hold moves as long as it lasted, also one let go before the next
/// frame.
[[nodiscard]] float RateSeconds(tarvik::Key key);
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
/// reads down on that frame and held while the clock stays at or below its end. On the key clock (`Input::Span`) a
/// press starts when it is called, at the end of the current frame's span, and a hold lasts its seconds from there, so
/// that its time held is the same on every machine and at every frame rate: a tap is one fixed step, a hold of 0.5 s
/// moves half a second's worth over however many frames it spans.
class SyntheticKeys final : public IKeyInput {
public:
    /// Seconds on which a hold is read as held; the key clock (the end of the frame's key span) when none is given.
    using Clock = std::function<float()>;
    explicit SyntheticKeys(Clock clock = {});

    void Tap(tarvik::Key key);
    void Hold(tarvik::Key key, float seconds);
    void ReleaseAll();
    [[nodiscard]] bool GetKeyDown(tarvik::Key key) override;
    [[nodiscard]] bool GetKey(tarvik::Key key) override;
    [[nodiscard]] float HeldSeconds(tarvik::Key key) override;
    [[nodiscard]] float RateSeconds(tarvik::Key key) override;

private:
    /// Where a press lies on the key clock.
    struct Press {
        double From = 0.0;
        double Until = 0.0;
    };

    [[nodiscard]] float Now() const;
    /// The press of the key as this frame sees it: none before its down frame.
    [[nodiscard]] const Press* Pressed(tarvik::Key key) const;

    Clock _clock;
    std::unordered_map<tarvik::Key, int64_t> _downFrame;
    std::unordered_map<tarvik::Key, float> _holdUntil;
    std::unordered_map<tarvik::Key, Press> _press;
};

}  // namespace tarvik
