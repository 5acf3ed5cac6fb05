#include "client/app/hud/battle_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "client/app/hud/item_bar.h"
#include "client/ui/input/game_input.h"
#include "client/ui/input/key_bindings.h"
#include "core/battle/resolver/local_battle.h"
#include "core/rules/item_catalog.h"
#include "core/rules/item_def.h"
#include "core/rules/ruleset.h"
#include "host/app/time.h"
#include "host/input/input_feed.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

/// Keys over a running battle: what is fed before a frame is what that frame's `Update` sees.
class BattleKeysTest : public test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        StartBattle();
        Keys = std::make_unique<BattleKeys>(*Controller);
        Items = std::make_unique<ItemBar>(*Controller);
    }

    void TearDown() override {
        Items.reset();
        Keys.reset();
        HudTest::TearDown();
    }

    void Frame() {
        Frames(1);
        Keys->Update(*Items);
    }
    void Press(Key key) { InputFeed::KeyChanged(key, true); }
    void Release(Key key) { InputFeed::KeyChanged(key, false); }
    void Tap(Key key) {
        Press(key);
        Frame();
        Release(key);
    }
    /// Quick taps pressed and released before the next frame, as a browser drawing a few frames a second sees them.
    void QuickTaps(Key key, int count) {
        for (int tap = 0; tap < count; ++tap) {
            Press(key);
            Release(key);
        }
        Frame();
    }

    std::unique_ptr<BattleKeys> Keys;
    std::unique_ptr<ItemBar> Items;
};

TEST_F(BattleKeysTest, HeldPowerStepsOnThePressThenAtItsRate) {
    AimState& aim = Controller->CurrentAim();
    struct Case {
        bool Fine;
        int Gain;
    } cases[] = {{false, 1 + 25}, {true, 1 + 5}};
    for (const Case& c : cases) {
        aim.Power = 40;
        if (c.Fine) {
            Press(Key::LeftShift);
        }
        Press(Key::E);
        // A second at 60 frames, and one more so that float sums never fall just short of the last step.
        for (int frame = 0; frame < 61; ++frame) {
            Frame();
        }
        Release(Key::E);
        Release(Key::LeftShift);
        Frame();
        EXPECT_EQ(aim.Power, 40 + c.Gain) << c.Fine;
    }
    // Both power keys at once: -1 then +1, and nothing accrues while both are held.
    aim.Power = 50;
    Press(Key::E);
    Press(Key::Q);
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
    }
    EXPECT_EQ(aim.Power, 50);
    Release(Key::E);
    Release(Key::Q);
}

// At a browser's few frames a second a quick tap falls between two frames: W and D pressed and released there move the
// barrel one fixed step each, as little as a tap does at sixty frames, and eight quick taps of E over three frames give
// eight steps. A key held on still moves as far as the frame lasted.
TEST_F(BattleKeysTest, AtAFewFramesASecondEveryTapCounts) {
    constexpr float SlowStep = 0.27f;
    Time::SetCaptureStep(SlowStep);
    Frame();
    AimState& aim = Controller->CurrentAim();
    aim.SetPitchDeg(30.0f, Controller->Rules());
    const int pitch = aim.Pitch10;
    const int yaw = aim.Yaw10;
    for (Key key : {Key::W, Key::D}) {
        Press(key);
        Release(key);
    }
    Frame();
    const auto tenths = [](float rate, float seconds) {
        return static_cast<int>(std::nearbyint(rate * seconds * 10.0f));
    };
    EXPECT_EQ(aim.Pitch10, pitch + tenths(BattleKeys::PitchRate, GameInput::TapSeconds));
    EXPECT_EQ(aim.Yaw10, (yaw + tenths(BattleKeys::YawRate, GameInput::TapSeconds)) % 3600);
    Press(Key::W);
    Frame();
    Frame();
    Release(Key::W);
    EXPECT_EQ(aim.Pitch10, pitch + 2 * tenths(BattleKeys::PitchRate, GameInput::TapSeconds) +
                               tenths(BattleKeys::PitchRate, SlowStep))
        << "a step on the press, then the frame held on";
    aim.Power = 40;
    for (int taps : {3, 3, 2}) {
        for (int tap = 0; tap < taps; ++tap) {
            Press(Key::E);
            Release(Key::E);
        }
        Frame();
    }
    EXPECT_EQ(aim.Power, 48);
    Time::SetCaptureStep(Step);
}

// At a few frames a second a key moves for the time it was held, by the times its events carry: a key pressed late in a
// frame counts only the rest of it, and a hold that ends before the next frame is no tap. An 80 ms tap of E gives the
// press's step and two more at 25 a second, also when the frame begins in the middle of it; half a second of D turns
// the barrel 30 degrees; a tap of a few milliseconds is still one fixed step.
TEST_F(BattleKeysTest, AtAFewFramesASecondAKeyMovesForTheTimeItWasHeld) {
    struct Case {
        const char* Name;
        Key Pressed;
        double Frame;  // seconds of real time between two frames
        double Down;   // when the key went down, seconds after the frame before
        double Held;   // and how long it stayed down
        int Gain;      // in power units or tenths of a degree
    } cases[] = {
        {"an 80 ms tap of E within one frame", Key::E, 0.29, 0.05, 0.08, 3},
        {"an 80 ms tap of E across a frame's start", Key::E, 0.29, 0.25, 0.08, 3},
        {"a 0.5 s hold of D over 0.4 s frames", Key::D, 0.4, 0.10, 0.5, 300},
        {"a 0.5 s hold of D over three frames", Key::D, 0.29, 0.10, 0.5, 300},
        {"a 0.1 s hold of D within one frame", Key::D, 0.4, 0.10, 0.1, 60},
        {"a 5 ms tap of W", Key::W, 0.29, 0.10, 0.005, 5},
    };
    Time::SetCaptureStep(std::nullopt);
    AimState& aim = Controller->CurrentAim();
    for (const Case& c : cases) {
        aim.Power = 40;
        aim.Yaw10 = 100;
        aim.SetPitchDeg(30.0f, Controller->Rules());
        const AimState before = aim;
        Frames(1, c.Frame);
        const double start = InputFeed::Now();
        // Each change reaches the game before the first frame that begins after it.
        bool down = false;
        for (double end = c.Frame; !down || end < c.Down + c.Held + c.Frame; end += c.Frame) {
            if (!down) {
                InputFeed::KeyChanged(c.Pressed, true, 0, start + c.Down);
                down = true;
            }
            if (c.Down + c.Held <= end) {
                InputFeed::KeyChanged(c.Pressed, false, 0, start + c.Down + c.Held);
            }
            Frames(1, c.Frame);
            Keys->Update(*Items);
        }
        const int gain = c.Pressed == Key::E   ? aim.Power - before.Power
                         : c.Pressed == Key::D ? aim.Yaw10 - before.Yaw10
                                               : aim.Pitch10 - before.Pitch10;
        EXPECT_NEAR(gain, c.Gain, 1) << c.Name;
    }
    Time::SetCaptureStep(Step);
}

// A brisk chord on a slow frame, its modifier let go before the frame: Alt+Up tilts the camera a step and leaves the
// barrel, Shift+W raises it a fine step, Shift+Tab cycles the weapon back.
TEST_F(BattleKeysTest, ABriskChordKeepsItsModifierAtAFewFramesASecond) {
    Time::SetCaptureStep(0.27f);
    Frame();
    AimState& aim = Controller->CurrentAim();
    aim.SetPitchDeg(30.0f, Controller->Rules());
    const int pitch = aim.Pitch10;
    const auto chord = [this](Key modifier, Key key) {
        Press(modifier);
        Press(key);
        Release(key);
        Release(modifier);
    };
    chord(Key::LeftAlt, Key::Up);
    Frames(1);
    const float tilt = Rig->PitchTarget();
    Keys->Update(*Items);
    EXPECT_EQ(aim.Pitch10, pitch) << "the barrel stays";
    EXPECT_NEAR(Rig->PitchTarget() - tilt, BattleKeys::TiltRate * GameInput::TapSeconds, 1e-3f);

    chord(Key::LeftShift, Key::W);
    Frame();
    EXPECT_EQ(aim.Pitch10, pitch + 1) << "Shift+W is a fine step";

    const std::string weapon = aim.WeaponId;
    Tap(Key::Tab);
    ASSERT_NE(aim.WeaponId, weapon);
    chord(Key::LeftShift, Key::Tab);
    Frame();
    EXPECT_EQ(aim.WeaponId, weapon) << "Shift+Tab went back";
    Time::SetCaptureStep(Step);
}

// Quick taps between two frames act as taps in as many frames: Tab and the tier keys step twice (and back with Shift
// or the other bracket), M and I toggle once for each tap, the camera turns a frame's worth for each tap of Alt and an
// arrow, and P twice passes.
TEST_F(BattleKeysTest, QuickTapsOfAStepOrAToggleEachCount) {
    ASSERT_GE(Controller->Weapons().size(), 3u);
    struct Cycle {
        Key Forward;
        Key Back;
        bool Shift;
        std::function<std::string()> Read;
    };
    const Cycle cycles[] = {
        {Key::Tab, Key::Tab, true, [this] { return Controller->CurrentAim().WeaponId; }},
        {Key::RightBracket, Key::LeftBracket, false, [this] { return std::string(Controller->CurrentTier()); }},
    };
    for (const Cycle& c : cycles) {
        const std::string start = c.Read();
        QuickTaps(c.Forward, 2);
        const std::string twice = c.Read();
        if (c.Shift) {
            Press(Key::LeftShift);
        }
        QuickTaps(c.Back, 2);
        Release(Key::LeftShift);
        EXPECT_EQ(c.Read(), start) << "two quick taps back";
        Tap(c.Forward);
        EXPECT_NE(c.Read(), twice) << "one tap is one step";
        Tap(c.Forward);
        EXPECT_EQ(c.Read(), twice) << "two quick taps are two steps";
    }
    // Three taps toggle as one would, two more toggle there and back, and one more toggles back: dropped taps, or
    // taps counted once a frame, end elsewhere.
    for (int taps : {3, 2, 1}) {
        QuickTaps(Key::M, taps);
        EXPECT_EQ(Controller->Mode, taps > 1 ? InputMode::Move : InputMode::Aim) << taps << " quick taps of M";
        QuickTaps(Key::I, taps);
        EXPECT_EQ(Keys->ItemArmed(), taps > 1) << taps << " quick taps of I";
    }

    Press(Key::LeftAlt);
    for (int tap = 0; tap < 2; ++tap) {
        Press(Key::Right);
        Release(Key::Right);
    }
    Frames(1);
    const float yaw = Rig->YawTarget();
    Keys->Update(*Items);
    EXPECT_NEAR(Rig->YawTarget() - yaw, 2.0f * BattleKeys::OrbitRate * Step, 1e-3f);
    Release(Key::LeftAlt);

    const size_t history = Controller->Session().Battle().History().size();
    QuickTaps(Key::P, 2);
    EXPECT_EQ(Controller->Session().Battle().History().size(), history + 1) << "P twice passes";
}

TEST_F(BattleKeysTest, AltTurnsTheArrowsIntoCameraKeys) {
    const int yaw = Controller->CurrentAim().Yaw10;
    Press(Key::LeftAlt);
    Press(Key::Right);
    Press(Key::D);
    Frames(1);
    const float orbit = Rig->YawTarget();
    Keys->Update(*Items);
    EXPECT_NEAR(Rig->YawTarget() - orbit, BattleKeys::OrbitRate * Step, 1e-3f);
    EXPECT_EQ(Controller->CurrentAim().Yaw10, yaw);
    Release(Key::LeftAlt);
    Release(Key::Right);
    Frame();
    // Without Alt the D key aims: 60 degrees a second is a degree a frame.
    EXPECT_EQ(Controller->CurrentAim().Yaw10, (yaw + 10) % 3600);
    Release(Key::D);
}

TEST_F(BattleKeysTest, ItemWindowUsesSlotsAndReportsEmptyOnes) {
    TankState* tank = Controller->State()->Tank(0);
    ASSERT_NE(tank, nullptr);
    tank->Items.clear();
    const ItemDef* first = Controller->Rules().Items->All().front().get();
    tank->Items[*first->ItemId] = 1;
    const std::string weapon = Controller->CurrentAim().WeaponId;

    Tap(Key::I);
    EXPECT_TRUE(Keys->ItemArmed());
    Tap(Key::Digit2);
    EXPECT_FALSE(Keys->ItemArmed());
    EXPECT_EQ(Controller->Toast, Loc::F("ui.b.hud.no_item_slot", 2));
    EXPECT_EQ(Controller->CurrentAim().WeaponId, weapon);

    // I toggles the window; it closes by itself after three seconds.
    Tap(Key::I);
    Tap(Key::I);
    EXPECT_FALSE(Keys->ItemArmed());
    Tap(Key::I);
    Frames(60 * 3 + 1);
    EXPECT_FALSE(Keys->ItemArmed());
}

TEST_F(BattleKeysTest, ModeKeyTogglesAndSkipWorksDuringPlayback) {
    Tap(Key::M);
    EXPECT_EQ(Controller->Mode, InputMode::Move);
    Tap(Key::M);
    EXPECT_EQ(Controller->Mode, InputMode::Aim);

    Tap(Key::Space);
    ASSERT_TRUE(World->IsPlaying());
    ASSERT_FALSE(Controller->CanAct());
    // The aim keys are dead while the shot flies; the skip key is not.
    const int power = Controller->CurrentAim().Power;
    Tap(Key::E);
    EXPECT_EQ(Controller->CurrentAim().Power, power);
    Tap(Key::X);
    EXPECT_FALSE(World->IsPlaying());
}

}  // namespace
}  // namespace tarvik
