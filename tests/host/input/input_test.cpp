#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/app/time.h"
#include "host/input/input.h"
#include "host/input/input_feed.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

class InputTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        InputFeed::SetWindowHeight(600);
    }
};

TEST_F(InputTest, APressAndReleaseWithinOneFrameIsSeenAndHeldKeysDoNotRepeat) {
    InputFeed::KeyChanged(Key::Space, true);
    InputFeed::KeyChanged(Key::Space, false);
    InputFeed::KeyChanged(Key::W, true);
    Frames(1);
    EXPECT_TRUE(Input::Down(Key::Space));
    EXPECT_TRUE(Input::Up(Key::Space));
    EXPECT_FALSE(Input::Held(Key::Space));
    EXPECT_TRUE(Input::Down(Key::W));
    EXPECT_TRUE(Input::Held(Key::W));

    InputFeed::KeyChanged(Key::W, true);  // the system's auto-repeat
    Frames(1);
    EXPECT_FALSE(Input::Down(Key::W));
    EXPECT_TRUE(Input::Held(Key::W));
    EXPECT_FALSE(Input::Down(Key::Space));
    EXPECT_EQ(Input::Events().size(), 0u);

    InputFeed::ReleaseAll();
    Frames(1);
    EXPECT_FALSE(Input::Held(Key::W));
    EXPECT_TRUE(Input::Up(Key::W));
}

// A slow frame (a browser on a software renderer draws 6 to 9 a second) sees several taps of a key between two frames:
// each counts, while the system's auto-repeat of a held key does not.
TEST_F(InputTest, EveryTapBetweenTwoFramesCountsAsAPress) {
    for (int tap = 0; tap < 3; ++tap) {
        InputFeed::KeyChanged(Key::E, true);
        InputFeed::KeyChanged(Key::E, false);
    }
    InputFeed::KeyChanged(Key::Q, true);
    InputFeed::KeyChanged(Key::Q, true);  // a repeat
    Frames(1);
    EXPECT_EQ(Input::Presses(Key::E), 3);
    EXPECT_TRUE(Input::Down(Key::E));
    EXPECT_FALSE(Input::Held(Key::E));
    EXPECT_EQ(Input::Presses(Key::Q), 1);
    EXPECT_EQ(Input::Events().size(), 4u) << "one key-down event for each press";
    Frames(1);
    EXPECT_EQ(Input::Presses(Key::E), 0);
    EXPECT_EQ(Input::Presses(Key::Q), 0);
    EXPECT_TRUE(Input::Held(Key::Q));
    EXPECT_EQ(Input::Presses(Key::None), 0);
}

/// Frames at chosen real times, with key changes timed as a platform times them.
class KeyTimeTest : public InputTest {
protected:
    static constexpr double Frame = 0.29;  // about 3.4 frames a second
    static constexpr float Tap = Input::TapSeconds;

    /// One key change of D: down or up, at a real time, or with no time (as the platform gives none).
    struct Change {
        bool Down;
        std::optional<double> At;
    };
    /// The changes fed before the frame that begins at `Real`, and the seconds held and moved that it reads.
    struct Step {
        double Real;
        std::vector<Change> Changes;
        float Held;
        float Rate;
    };

    static void RunFrame(double real) {
        Time::SetRealSinceStartup(real);
        Frame::Step();
    }
};

// A key moves for the time it was held within the frame, whatever the frame rate: a key pressed late in a frame counts
// only the rest of it, one let go early only the part before; a press made in the frame moves a fixed step at least.
TEST_F(KeyTimeTest, AKeyCountsTheTimeItWasHeldWithinTheFrame) {
    struct Case {
        std::string Name;
        std::vector<Step> Steps;
    };
    const Case cases[] = {
        {"a hold across frames counts from its press to its release",
         {{Frame, {{true, 0.10}}, 0.19f, 0.19f},
          {2 * Frame, {}, 0.29f, 0.29f},
          {3 * Frame, {{false, 0.70}}, 0.12f, 0.12f},
          {4 * Frame, {}, 0.0f, 0.0f}}},
        {"a hold of 80 ms that ends before the next frame is no tap",
         {{Frame, {{true, 0.05}, {false, 0.13}}, 0.08f, 0.08f}, {2 * Frame, {}, 0.0f, 0.0f}}},
        {"a quick press and release within one frame is one fixed step",
         {{Frame, {{true, 0.100}, {false, 0.105}}, 0.005f, Tap}}},
        {"two quick taps between two frames are two steps",
         {{Frame, {{true, 0.10}, {false, 0.102}, {true, 0.20}, {false, 0.202}}, 0.004f, 2 * Tap}}},
        {"a key that went down just before the frame's start does not count the whole frame",
         {{Frame, {{true, 0.28}}, 0.01f, Tap}, {2 * Frame, {}, 0.29f, 0.29f}}},
        {"a change the platform did not time counts from the frame that reads it",
         {{Frame, {{true, std::nullopt}}, 0.0f, Tap},
          {2 * Frame, {}, 0.29f, 0.29f},
          {3 * Frame, {{false, std::nullopt}}, 0.29f, 0.29f},
          {4 * Frame, {}, 0.0f, 0.0f}}},
        {"a key held through a stall counts a second at most",
         {{Frame, {{true, 0.0}}, 0.29f, 0.29f}, {5.0, {}, 1.0f, 1.0f}}},
        {"times out of order never go back", {{Frame, {{true, 0.20}, {false, 0.15}}, 0.0f, Tap}}},
        {"a time from before the frame began counts from its start", {{Frame, {{true, -4.0}}, 0.29f, Tap}}},
    };
    for (const Case& c : cases) {
        InputFeed::Reset();
        Time::Reset();
        RunFrame(0.0);
        for (const Step& step : c.Steps) {
            for (const Change& change : step.Changes) {
                InputFeed::KeyChanged(Key::D, change.Down, 0, change.At);
            }
            RunFrame(step.Real);
            EXPECT_NEAR(Input::HeldSeconds(Key::D), step.Held, 1e-5f) << c.Name << ", frame at " << step.Real;
            EXPECT_NEAR(Input::RateSeconds(Key::D), std::max(step.Rate, step.Held), 1e-5f)
                << c.Name << ", frame at " << step.Real;
        }
    }
    EXPECT_EQ(Input::HeldSeconds(Key::None), 0.0f);
}

// Under a capture step (and a fixed one) a frame's key span is its own step, whatever real time it took, so that a run
// with made-up keys is the same on every machine: a change with no time lands at the span's end, one the platform timed
// by its share of the real time between the two frames.
TEST_F(KeyTimeTest, UnderAStepTheSpanIsTheFramesOwnStep) {
    constexpr float Step = 0.27f;
    Time::SetCaptureStep(Step);
    RunFrame(0.0);
    InputFeed::KeyChanged(Key::D, true, 0, 0.05);
    RunFrame(0.1);
    EXPECT_NEAR(Input::Span().Seconds(), Step, 1e-6);
    EXPECT_NEAR(Input::HeldSeconds(Key::D), Step / 2, 1e-5f) << "half the real stretch is half the step";
    InputFeed::KeyChanged(Key::D, false);
    InputFeed::KeyChanged(Key::W, true);
    RunFrame(0.9);
    EXPECT_FLOAT_EQ(Input::HeldSeconds(Key::D), Step) << "held to the end of the step";
    EXPECT_EQ(Input::HeldSeconds(Key::W), 0.0f);
    EXPECT_EQ(Input::RateSeconds(Key::W), Tap);
    RunFrame(0.95);
    EXPECT_FLOAT_EQ(Input::RateSeconds(Key::W), Step);
    Time::SetCaptureStep(std::nullopt);
}

TEST_F(InputTest, ThePointerHasYUpWhileGuiEventsKeepYDownAndDragsAreMergedPerFrame) {
    InputFeed::PointerMoved({100.0f, 50.0f});
    InputFeed::Button(PointerButton::Left, true, {100.0f, 50.0f});
    InputFeed::PointerMoved({110.0f, 60.0f});
    InputFeed::PointerMoved({120.0f, 70.0f});
    InputFeed::Wheel({0.0f, 1.0f});
    Frames(1);
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(120.0f, 530.0f));
    EXPECT_TRUE(Input::PointerDown(PointerButton::Left));
    EXPECT_TRUE(Input::PointerHeld(PointerButton::Left));
    EXPECT_EQ(Input::Wheel(), glm::vec2(0.0f, 1.0f));
    auto events = Input::Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Kind, InputEventKind::MouseDown);
    EXPECT_EQ(events[0].Position, glm::vec2(100.0f, 50.0f));
    EXPECT_EQ(events[1].Kind, InputEventKind::MouseDrag);
    EXPECT_EQ(events[1].Position, glm::vec2(120.0f, 70.0f));
    EXPECT_EQ(events[1].Delta, glm::vec2(20.0f, 20.0f));
    EXPECT_EQ(events[2].Kind, InputEventKind::Wheel);

    InputFeed::PointerMoved({130.0f, 70.0f});
    InputFeed::Button(PointerButton::Left, false, {130.0f, 70.0f});
    InputFeed::PointerMoved({140.0f, 70.0f});  // a plain move: no event
    Frames(1);
    ASSERT_EQ(Input::Events().size(), 2u);
    EXPECT_EQ(Input::Events()[1].Kind, InputEventKind::MouseUp);
    EXPECT_TRUE(Input::PointerUp(PointerButton::Left));
    EXPECT_EQ(Input::Wheel(), glm::vec2(0.0f));
}

TEST_F(InputTest, TextAndKeyEventsCarryTheirCharactersAndModifiers) {
    InputFeed::KeyChanged(Key::LeftShift, true);
    InputFeed::KeyChanged(Key::Return, true, U'\n');
    InputFeed::Text("a\xED\x95\x9C");  // "a" and the Hangul syllable HAN
    InputFeed::Composition("\xE3\x84\xB1");
    Frames(1);
    auto events = Input::Events();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[1].KeyCode, Key::Return);
    EXPECT_EQ(events[1].Character, U'\n');
    EXPECT_TRUE(events[1].Shift);
    EXPECT_EQ(events[2].Character, U'a');
    EXPECT_EQ(events[3].Character, U'\uD55C');
    EXPECT_EQ(events[4].Kind, InputEventKind::Composition);
    EXPECT_EQ(Input::Composition(), "\xE3\x84\xB1");
}

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
    InputFeed::TouchChanged(7, TouchPhase::Began, {10.0f, 100.0f});
    Frames(1);
    ASSERT_EQ(Input::Touches().size(), 1u);
    EXPECT_EQ(Input::Touches()[0].Phase, TouchPhase::Began);
    EXPECT_EQ(Input::Touches()[0].Position, glm::vec2(10.0f, 500.0f));
    Frames(1);
    EXPECT_EQ(Input::Touches()[0].Phase, TouchPhase::Stationary);
    InputFeed::TouchChanged(7, TouchPhase::Moved, {20.0f, 100.0f});
    Frames(1);
    EXPECT_EQ(Input::Touches()[0].Phase, TouchPhase::Moved);
    EXPECT_EQ(Input::Touches()[0].Delta, glm::vec2(10.0f, 0.0f));
    InputFeed::TouchChanged(7, TouchPhase::Ended, {20.0f, 100.0f});
    Frames(1);
    EXPECT_EQ(Input::Touches()[0].Phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_TRUE(Input::Touches().empty());
}

// A quick tap between two frames begins in one frame and ends in the next, whatever else came with it: a move, a second
// tap of the same finger id (which waits for the first to end), or a finger held on beside it.
TEST_F(InputTest, ATouchThatBeganAndEndedBetweenTwoFramesIsSeenToBegin) {
    InputFeed::TouchChanged(4, TouchPhase::Began, {50.0f, 100.0f});
    Frames(1);
    InputFeed::TouchChanged(7, TouchPhase::Began, {10.0f, 100.0f});
    InputFeed::TouchChanged(7, TouchPhase::Moved, {12.0f, 100.0f});
    InputFeed::TouchChanged(7, TouchPhase::Ended, {12.0f, 100.0f});
    InputFeed::TouchChanged(7, TouchPhase::Began, {30.0f, 100.0f});
    InputFeed::TouchChanged(7, TouchPhase::Ended, {30.0f, 100.0f});
    struct Seen {
        TouchPhase Phase;
        float X;
    };
    const Seen frames[] = {
        {TouchPhase::Began, 12.0f}, {TouchPhase::Ended, 12.0f}, {TouchPhase::Began, 30.0f}, {TouchPhase::Ended, 30.0f}};
    for (const Seen& seen : frames) {
        Frames(1);
        ASSERT_EQ(Input::Touches().size(), 2u);
        EXPECT_EQ(Input::Touches()[0].Phase, TouchPhase::Stationary) << "the finger held on";
        EXPECT_EQ(Input::Touches()[1].Id, 7);
        EXPECT_EQ(Input::Touches()[1].Phase, seen.Phase);
        EXPECT_EQ(Input::Touches()[1].Position, glm::vec2(seen.X, 500.0f));
    }
    Frames(1);
    ASSERT_EQ(Input::Touches().size(), 1u);
    EXPECT_EQ(Input::Touches()[0].Id, 4);
}

TEST_F(InputTest, AutoRepeatGivesGuiKeyEventsButNoPolledPress) {
    InputFeed::KeyChanged(Key::Backspace, true, U'\b');
    Frames(1);
    InputFeed::KeyRepeated(Key::Backspace, U'\b');
    InputFeed::KeyRepeated(Key::Backspace, U'\b');
    InputFeed::KeyRepeated(Key::A);  // not held: ignored
    Frames(1);
    EXPECT_FALSE(Input::Down(Key::Backspace));
    EXPECT_TRUE(Input::Held(Key::Backspace));
    ASSERT_EQ(Input::Events().size(), 2u);
    for (const InputEvent& event : Input::Events()) {
        EXPECT_EQ(event.Kind, InputEventKind::KeyDown);
        EXPECT_EQ(event.KeyCode, Key::Backspace);
        EXPECT_EQ(event.Character, U'\b');
        EXPECT_TRUE(event.Repeat);
    }
}

TEST_F(InputTest, TheFirstFingerWorksTheLeftButtonAndOthersDoNot) {
    InputFeed::TouchChanged(1, TouchPhase::Began, {10.0f, 100.0f});
    InputFeed::TouchChanged(2, TouchPhase::Began, {300.0f, 300.0f});
    InputFeed::TouchChanged(1, TouchPhase::Moved, {30.0f, 90.0f});
    InputFeed::TouchChanged(2, TouchPhase::Moved, {310.0f, 300.0f});
    Frames(1);
    EXPECT_EQ(Input::Touches().size(), 2u);
    EXPECT_TRUE(Input::PointerDown(PointerButton::Left));
    EXPECT_TRUE(Input::PointerHeld(PointerButton::Left));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(30.0f, 510.0f));
    auto events = Input::Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Kind, InputEventKind::MouseDown);
    EXPECT_EQ(events[0].Position, glm::vec2(10.0f, 100.0f));
    EXPECT_EQ(events[1].Kind, InputEventKind::MouseDrag);
    EXPECT_EQ(events[1].Delta, glm::vec2(20.0f, -10.0f));

    InputFeed::TouchChanged(2, TouchPhase::Ended, {310.0f, 300.0f});
    Frames(1);
    EXPECT_TRUE(Input::PointerHeld(PointerButton::Left)) << "the second finger lifting lets go of nothing";
    EXPECT_TRUE(Input::Events().empty());

    InputFeed::TouchChanged(1, TouchPhase::Ended, {30.0f, 90.0f});
    Frames(1);
    EXPECT_TRUE(Input::PointerUp(PointerButton::Left));
    ASSERT_EQ(Input::Events().size(), 1u);
    EXPECT_EQ(Input::Events()[0].Kind, InputEventKind::MouseUp);
    EXPECT_EQ(Input::Events()[0].Position, glm::vec2(30.0f, 90.0f));

    // With the mouse button already held, a finger changes nothing of it.
    InputFeed::Button(PointerButton::Left, true, {5.0f, 5.0f});
    InputFeed::TouchChanged(3, TouchPhase::Began, {50.0f, 50.0f});
    InputFeed::TouchChanged(3, TouchPhase::Ended, {50.0f, 50.0f});
    Frames(1);
    EXPECT_TRUE(Input::PointerHeld(PointerButton::Left));
    EXPECT_EQ(Input::Events().size(), 1u);
}

TEST(KeyNameTest, EveryKeyHasItsName) {
    EXPECT_EQ(KeyName(Key::A), "A");
    EXPECT_EQ(KeyName(Key::Keypad1), "Keypad1");
    EXPECT_EQ(KeyName(Key::RightMeta), "RightMeta");
    EXPECT_EQ(KeyName(Key::Count), "None");
}

}  // namespace
}  // namespace tarvik
