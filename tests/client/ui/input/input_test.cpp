#include <gtest/gtest.h>

#include "client/support/loc_fixture.h"
#include "client/ui/input/game_input.h"
#include "client/ui/input/key_bindings.h"
#include "host/app/time.h"
#include "host/input/input_feed.h"

namespace tarvik {
namespace {

class GameInputTest : public test::LocTest {
protected:
    void TearDown() override {
        GameInput::SetSynthetic(nullptr);
        GameInput::SetTypingProbe({});
        Time::SetCaptureStep(std::nullopt);
        LocTest::TearDown();
    }
    // A frame whose input holds exactly these keys down (pressed this frame unless held from before).
    static void NextFrame(std::initializer_list<Key> press = {}, std::initializer_list<Key> release = {}) {
        for (Key key : press) {
            InputFeed::KeyChanged(key, true);
        }
        for (Key key : release) {
            InputFeed::KeyChanged(key, false);
        }
        Time::BeginFrame();
        InputFeed::Publish();
    }
    float Clock = 0;
};

TEST_F(GameInputTest, KeyboardAloneAndTheTypingGuard) {
    NextFrame({Key::Space, Key::LeftShift});
    EXPECT_TRUE(GameInput::Down(Key::Space));
    EXPECT_TRUE(GameInput::Key(Key::Space));
    EXPECT_TRUE(GameInput::Shift());
    EXPECT_FALSE(GameInput::Alt());
    bool typing = true;
    GameInput::SetTypingProbe([&] { return typing; });
    EXPECT_FALSE(GameInput::Down(Key::Space));
    EXPECT_FALSE(GameInput::Key(Key::Space));
    EXPECT_FALSE(GameInput::Shift());
    EXPECT_FALSE(KeyBindings::Held(KeyAction::Fine));
    typing = false;
    NextFrame({}, {Key::Space});
    EXPECT_FALSE(GameInput::Key(Key::Space));
    EXPECT_TRUE(GameInput::Shift());
}

TEST_F(GameInputTest, DigitsTopRowFirstAndZeroIsNone) {
    NextFrame({Key::Digit5, Key::Keypad3});
    EXPECT_EQ(GameInput::DigitDown(), 3);
    NextFrame({Key::Keypad7});
    EXPECT_EQ(GameInput::DigitDown(), 7);
    NextFrame({Key::Digit0});
    EXPECT_EQ(GameInput::DigitDown(), 0);
}

TEST_F(GameInputTest, SyntheticTapsAndHoldsTakeEffectOnTheNextFrame) {
    SyntheticKeys keys([this] { return Clock; });
    GameInput::SetSynthetic(&keys);
    NextFrame();
    keys.Tap(Key::Space);
    EXPECT_FALSE(GameInput::Down(Key::Space));
    NextFrame();
    EXPECT_TRUE(GameInput::Down(Key::Space));
    EXPECT_TRUE(GameInput::Key(Key::Space));
    NextFrame();
    EXPECT_FALSE(GameInput::Down(Key::Space));
    EXPECT_FALSE(GameInput::Key(Key::Space));

    keys.Hold(Key::W, 0.5f);
    EXPECT_FALSE(GameInput::Key(Key::W));
    NextFrame();
    EXPECT_TRUE(GameInput::Down(Key::W));
    Clock = 0.5f;
    NextFrame();
    EXPECT_FALSE(GameInput::Down(Key::W));
    EXPECT_TRUE(GameInput::Key(Key::W));
    Clock = 0.51f;
    EXPECT_FALSE(GameInput::Key(Key::W));

    keys.Hold(Key::E, 10);
    NextFrame();
    keys.Tap(Key::E);  // replaces the hold
    NextFrame();
    EXPECT_TRUE(GameInput::Down(Key::E));
    NextFrame();
    EXPECT_FALSE(GameInput::Key(Key::E));

    keys.Hold(Key::Q, 10);
    NextFrame();
    keys.ReleaseAll();
    EXPECT_FALSE(GameInput::Key(Key::Q));

    // The keyboard is still read with a synthetic source installed, and synthetic modifiers count.
    NextFrame({Key::X});
    EXPECT_TRUE(GameInput::Down(Key::X));
    NextFrame({}, {Key::X});
    keys.Hold(Key::RightAlt, 10);
    NextFrame();
    EXPECT_TRUE(GameInput::Alt());
    EXPECT_TRUE(KeyBindings::Held(KeyAction::CameraOrbit));
    keys.ReleaseAll();

    bool typing = true;
    GameInput::SetTypingProbe([&] { return typing; });
    keys.Tap(Key::Space);
    NextFrame();
    EXPECT_FALSE(GameInput::Down(Key::Space));
}

TEST_F(GameInputTest, BindingsReadEveryKeyOfTheirRow) {
    struct Case {
        Key Pressed;
        KeyAction Action;
    };
    for (const Case& c :
         {Case{Key::Return, KeyAction::Confirm}, Case{Key::KeypadEnter, KeyAction::Confirm},
          Case{Key::Equals, KeyAction::ZoomIn}, Case{Key::KeypadPlus, KeyAction::ZoomIn},
          Case{Key::F1, KeyAction::Guide}, Case{Key::Slash, KeyAction::Guide}, Case{Key::RightShift, KeyAction::Fine},
          Case{Key::RightAlt, KeyAction::CameraOrbit}, Case{Key::KeypadMinus, KeyAction::ZoomOut}}) {
        NextFrame({c.Pressed});
        EXPECT_TRUE(KeyBindings::Down(c.Action)) << KeyName(c.Pressed);
        EXPECT_TRUE(KeyBindings::Held(c.Action)) << KeyName(c.Pressed);
        NextFrame({}, {c.Pressed});
    }
    NextFrame({Key::LeftAlt, Key::Return});
    EXPECT_FALSE(KeyBindings::Down(KeyAction::Confirm));
    NextFrame({}, {Key::LeftAlt, Key::Return});
    NextFrame({Key::W});
    EXPECT_TRUE(KeyBindings::MenuUp());
    EXPECT_FALSE(KeyBindings::MenuDown());
    for (KeyAction display : {KeyAction::MouseAim, KeyAction::PickCell, KeyAction::ChatAll, KeyAction::ResultView}) {
        EXPECT_FALSE(KeyBindings::Down(display));
        EXPECT_FALSE(KeyBindings::Held(display));
    }
}

// Quick taps between two frames: each is a press of its action, both keys of a row count, and a key held at a rate
// gets one fixed step for each tap, however long the frame, and the whole frame while held on. Typing, and Alt with
// Confirm, count none.
TEST_F(GameInputTest, EveryTapBetweenTwoFramesIsAPressOfItsAction) {
    SyntheticKeys keys([this] { return Clock; });
    GameInput::SetSynthetic(&keys);
    const auto tap = [](Key key) {
        InputFeed::KeyChanged(key, true);
        InputFeed::KeyChanged(key, false);
    };
    // Slow frames, each a fixed step long, so that a key held on moves for exactly that.
    constexpr float SlowFrame = 0.27f;
    Time::SetCaptureStep(SlowFrame);
    NextFrame();
    tap(Key::W);
    tap(Key::Up);
    tap(Key::W);
    keys.Tap(Key::E);
    NextFrame();
    EXPECT_EQ(GameInput::Presses(Key::W), 2);
    EXPECT_EQ(KeyBindings::Presses(KeyAction::PitchUp), 3);
    EXPECT_FALSE(KeyBindings::Held(KeyAction::PitchUp));
    EXPECT_FLOAT_EQ(KeyBindings::RateSeconds(KeyAction::PitchUp), 3.0f * GameInput::TapSeconds);
    EXPECT_FLOAT_EQ(GameInput::RateSeconds(Key::W), 2.0f * GameInput::TapSeconds);
    EXPECT_EQ(KeyBindings::Presses(KeyAction::PowerUp), 1) << "a synthetic tap";
    NextFrame({Key::S});
    EXPECT_FLOAT_EQ(KeyBindings::RateSeconds(KeyAction::PitchDown), GameInput::TapSeconds)
        << "pressed and still held: the press is the step";
    NextFrame();
    EXPECT_EQ(KeyBindings::Presses(KeyAction::PitchDown), 0);
    EXPECT_FLOAT_EQ(KeyBindings::RateSeconds(KeyAction::PitchDown), SlowFrame) << "held on";
    NextFrame({Key::Down});
    EXPECT_FLOAT_EQ(KeyBindings::RateSeconds(KeyAction::PitchDown), SlowFrame)
        << "S held on keeps the whole frame when the row's other key is pressed";
    NextFrame({}, {Key::Down});
    NextFrame({}, {Key::S});
    EXPECT_FLOAT_EQ(KeyBindings::RateSeconds(KeyAction::PitchDown), SlowFrame)
        << "a release that came with no time counts as made when the frame that read it began";
    NextFrame();
    EXPECT_EQ(KeyBindings::RateSeconds(KeyAction::PitchDown), 0.0f);

    InputFeed::KeyChanged(Key::LeftAlt, true);
    tap(Key::Return);
    NextFrame();
    EXPECT_EQ(KeyBindings::Presses(KeyAction::Confirm), 0);
    NextFrame({}, {Key::LeftAlt});
    bool typing = true;
    GameInput::SetTypingProbe([&] { return typing; });
    tap(Key::E);
    NextFrame();
    EXPECT_EQ(GameInput::Presses(Key::E), 0);

    // At sixty frames a second a frame is only a step long: taps of both keys of a row, or of one key by the keyboard
    // and by the script, are still a step each.
    typing = false;
    Time::SetCaptureStep(GameInput::TapSeconds);
    NextFrame();
    tap(Key::W);
    tap(Key::Up);
    keys.Tap(Key::D);
    tap(Key::D);
    NextFrame();
    EXPECT_FLOAT_EQ(KeyBindings::RateSeconds(KeyAction::PitchUp), 2.0f * GameInput::TapSeconds);
    EXPECT_FLOAT_EQ(KeyBindings::RateSeconds(KeyAction::YawRight), 2.0f * GameInput::TapSeconds);
}

// A script's keys are timed on the key clock, so that they move the same on every machine and at every frame rate: a
// hold lasts its seconds from the call over however many frames it spans, a tap is one fixed step.
TEST_F(GameInputTest, SyntheticKeysAreHeldForTheirSecondsOnTheKeyClock) {
    SyntheticKeys keys;
    GameInput::SetSynthetic(&keys);
    constexpr float SlowFrame = 0.4f;
    Time::SetCaptureStep(SlowFrame);
    NextFrame();
    keys.Hold(Key::D, 0.5f);
    keys.Tap(Key::W);
    keys.Hold(Key::E, 0.08f);
    NextFrame();
    EXPECT_TRUE(GameInput::Key(Key::D));
    EXPECT_FLOAT_EQ(GameInput::HeldSeconds(Key::D), SlowFrame);
    EXPECT_FLOAT_EQ(GameInput::RateSeconds(Key::W), GameInput::TapSeconds);
    EXPECT_EQ(GameInput::HeldSeconds(Key::W), 0.0f);
    EXPECT_NEAR(GameInput::HeldSeconds(Key::E), 0.08f, 1e-6f);
    NextFrame();
    EXPECT_FALSE(GameInput::Key(Key::D)) << "let go within this frame's span";
    EXPECT_NEAR(GameInput::HeldSeconds(Key::D), 0.1f, 1e-6f);
    EXPECT_NEAR(KeyBindings::RateSeconds(KeyAction::YawRight), 0.1f, 1e-6f);
    EXPECT_EQ(GameInput::HeldSeconds(Key::E), 0.0f);
    EXPECT_EQ(GameInput::RateSeconds(Key::W), 0.0f);
    NextFrame();
    EXPECT_EQ(GameInput::HeldSeconds(Key::D), 0.0f);

    keys.Hold(Key::D, 1.0f);
    NextFrame();
    bool typing = true;
    GameInput::SetTypingProbe([&] { return typing; });
    EXPECT_EQ(GameInput::HeldSeconds(Key::D), 0.0f);
    EXPECT_EQ(GameInput::RateSeconds(Key::D), 0.0f);
}

// A modifier counts for the key it was held with, even when both were let go before the frame (a brisk Shift+F7 or
// Alt+Up on a slow frame); a modifier pressed alone, or only while typing, does not.
TEST_F(GameInputTest, AKeysModifiersAreThoseHeldWhenItWentDown) {
    struct Case {
        Key Modifier;
        Key Pressed;
        bool (*Read)();
    } cases[] = {{Key::LeftShift, Key::F7, &GameInput::Shift},
                 {Key::RightAlt, Key::Up, &GameInput::Alt},
                 {Key::LeftControl, Key::C, &GameInput::Ctrl}};
    for (const Case& c : cases) {
        InputFeed::KeyChanged(c.Modifier, true);
        InputFeed::KeyChanged(c.Pressed, true);
        InputFeed::KeyChanged(c.Pressed, false);
        InputFeed::KeyChanged(c.Modifier, false);
        NextFrame();
        EXPECT_TRUE(c.Read()) << KeyName(c.Pressed);
        NextFrame();
        EXPECT_FALSE(c.Read()) << KeyName(c.Pressed) << ": only in the frame of the press";

        InputFeed::KeyChanged(c.Modifier, true);
        InputFeed::KeyChanged(c.Modifier, false);
        NextFrame();
        EXPECT_FALSE(c.Read()) << KeyName(c.Modifier) << " alone";
    }
    // Enter pressed with Alt is the full-screen chord, not Confirm, also when Alt was let go before the frame.
    InputFeed::KeyChanged(Key::LeftAlt, true);
    InputFeed::KeyChanged(Key::Return, true);
    InputFeed::KeyChanged(Key::Return, false);
    InputFeed::KeyChanged(Key::LeftAlt, false);
    NextFrame();
    EXPECT_FALSE(KeyBindings::Down(KeyAction::Confirm));
    bool typing = true;
    GameInput::SetTypingProbe([&] { return typing; });
    InputFeed::KeyChanged(Key::LeftShift, true);
    InputFeed::KeyChanged(Key::A, true);
    NextFrame({}, {Key::A, Key::LeftShift});
    EXPECT_FALSE(GameInput::Shift());
    GameInput::SetTypingProbe({});
}

TEST_F(GameInputTest, TheTableIsInGuideOrderWithOneRowPerAction) {
    const auto& all = KeyBindings::All();
    ASSERT_EQ(all.size(), 41u);
    std::set<KeyAction> seen;
    for (const KeyBinding& row : all) {
        EXPECT_TRUE(seen.insert(row.Action).second);
    }
    EXPECT_EQ(KeyBindings::Get(KeyAction::PickCell), &all[11]);
    EXPECT_EQ(all[4].Action, KeyAction::MouseAim);
    EXPECT_EQ(all[0].LabelKey(), "ui.a.key.aim_left");
    EXPECT_EQ(all[4].KeysKey(), "ui.a.keys.left_drag");
    EXPECT_EQ(all[0].TouchKey(), "ui.a.touch.drag_lr");
    UsePairs({}, {"ui.a.keys.p_twice", "P twice"});
    Loc::SetLanguage(GameLanguage::En, false);
    EXPECT_EQ(KeyBindings::Get(KeyAction::Pass)->KeysText(), "P twice");
    EXPECT_EQ(KeyBindings::Get(KeyAction::PowerDown)->KeysText(), "Q");
    EXPECT_EQ(KeyBindings::Get(KeyAction::Fine)->TouchText(), "-");
}

}  // namespace
}  // namespace tarvik
