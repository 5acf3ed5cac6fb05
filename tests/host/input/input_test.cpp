#include <gtest/gtest.h>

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
