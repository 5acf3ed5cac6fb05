/*
 * Starts coroutines on a behaviour, steps the host a set number of frames and compares the exact
 * order of what happened. The routines write lines, mostly with the current frame number, into one
 * shared trace; the fixture empties it before each test and Take hands it over, so an expected
 * list states order and timing together. StartRoutine runs a body up to its first wait inside the
 * call, which is why entries at frame 0 appear before any stepping. The handle it returns can stop
 * the routine, tell whether it still runs, or be awaited by another routine.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/app/time.h"
#include "host/async/routine.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

// The static outlives a test, so entries left by one test would reach the next without the
// clearing in SetUp.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

class Owner : public Behaviour {};

// Its destructor is the routine's clean-up.
struct CleanUp {
    std::string Name;
    ~CleanUp() { Trace().push_back(Name + " cleaned"); }
};

Routine Steps(std::string name, int frames) {
    // The guard lives in the coroutine frame, so it reports both a body that runs to its end and
    // one destroyed while suspended at a wait.
    CleanUp guard{name};
    Trace().push_back(name + " begins at " + std::to_string(Time::FrameCount()));
    for (int i = 0; i < frames; ++i) {
        co_await Wait::NextFrame();
        Trace().push_back(name + " frame " + std::to_string(Time::FrameCount()));
    }
}

Routine Immediate() {
    Trace().push_back("immediate ran");
    co_return;
}

Routine Parent() {
    Trace().push_back("parent starts child");
    // The child's last step and the parent's resumption fall in the same frame: two waits from
    // frame 0 end at 2, and the parent also reports 2.
    co_await Steps("child", 2);
    Trace().push_back("parent resumes at " + std::to_string(Time::FrameCount()));
    co_await Immediate();
    Trace().push_back("parent after immediate at " + std::to_string(Time::FrameCount()));
}

Routine Failing() {
    co_await Wait::NextFrame();
    throw std::runtime_error("routine broke");
}

Routine WaitsFor(RoutineHandle other) {
    co_await other;
    Trace().push_back("waiter resumes at " + std::to_string(Time::FrameCount()));
}

Routine Seconds(double scaled, double real) {
    co_await Wait::Seconds(scaled);
    Trace().push_back("scaled done at " + std::to_string(Time::FrameCount()));
    co_await Wait::RealSeconds(real);
    Trace().push_back("real done at " + std::to_string(Time::FrameCount()));
}

class RoutineTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Trace().clear();
        owner = &Scene::Create("Owner").Add<Owner>();
    }
    std::vector<std::string> Take() {
        // Copies before clearing, so a later expectation lists just what happened since the
        // previous call.
        auto taken = Trace();
        Trace().clear();
        return taken;
    }
    Owner* owner = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(RoutineTest, StartsAtOnceAndResumesOnceAFrame) {
    RoutineHandle handle = owner->StartRoutine(Steps("a", 2));
    EXPECT_EQ(Take(), (Strings{"a begins at 0"}));
    EXPECT_TRUE(handle.Running());
    // One frame more than the routine needs: its loop ends in frame 2 and the third frame must add
    // nothing.
    Frames(3);
    EXPECT_EQ(Take(), (Strings{"a frame 1", "a frame 2", "a cleaned"}));
    EXPECT_FALSE(handle.Running());
}

TEST_F(RoutineTest, AwaitingAChildWaitsForItAndAFinishedOneCostsNoFrame) {
    owner->StartRoutine(Parent());
    Frames(3);
    EXPECT_EQ(Take(),
              (Strings{"parent starts child", "child begins at 0", "child frame 1", "child frame 2", "child cleaned",
                       "parent resumes at 2", "immediate ran", "parent after immediate at 2"}));
}

TEST_F(RoutineTest, StoppingRunsTheCleanUpAndWakesWhoeverWaited) {
    RoutineHandle steps = owner->StartRoutine(Steps("a", 10));
    owner->StartRoutine(WaitsFor(steps));
    Frames(1);
    owner->StopRoutine(steps);
    // The waiter reports frame 1 although a second frame is stepped here, so it was woken before
    // the frame count moved on.
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"a begins at 0", "a frame 1", "a cleaned", "waiter resumes at 1"}));
    EXPECT_EQ(Routines::Count(), 0);
}

// Takes a pointer to the handle because the handle exists only once StartRoutine has returned; the
// first wait lets that assignment happen before the pointer is read.
Routine StopsItself(Owner* owner, RoutineHandle* self) {
    CleanUp guard{"self"};
    co_await Wait::NextFrame();
    owner->StopRoutine(*self);
    Trace().push_back("runs on to its next wait");
    // Stopping a routine from inside its own body takes effect here: the frame is destroyed at
    // this wait, the guard reports, and the line below is not reached.
    co_await Wait::NextFrame();
    Trace().push_back("never");
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
    static RoutineHandle self;
    self = owner->StartRoutine(StopsItself(owner, &self));
    Frames(3);
    EXPECT_EQ(Take(), (Strings{"runs on to its next wait", "self cleaned"}));
}

TEST_F(RoutineTest, AnEscapingExceptionIsLoggedAndTheParentResumes) {
    RoutineHandle failing = owner->StartRoutine(Failing());
    owner->StartRoutine(WaitsFor(failing));
    // The throw comes in frame 1. It ends the failing routine there, and the waiter resumes
    // normally in that same frame instead of receiving the exception.
    Frames(2);
    EXPECT_TRUE(LoggedLine(LogLevel::Error, "runtime_error: routine broke"));
    EXPECT_EQ(Take(), (Strings{"waiter resumes at 1"}));
}

TEST_F(RoutineTest, ScaledSecondsFollowTheTimeScaleAndRealSecondsDoNot) {
    constexpr double Step = 1.0 / 64.0;  // exact in binary, so the frame counts are too
    // The single frame stepped first makes the count 1 when the routine starts, so the waits end
    // at 1 + 16 = 17 and 17 + 8 = 25.
    Frames(1, Step);
    Time::SetScale(0.5f);
    owner->StartRoutine(Seconds(0.125, 0.125));
    Frames(16, Step);
    // 0.125 scaled seconds at half speed take 16 frames of 1/64 s; then 8 more of real time.
    EXPECT_EQ(Take(), (Strings{"scaled done at 17"}));
    Frames(8, Step);
    EXPECT_EQ(Take(), (Strings{"real done at 25"}));
}

Routine EndOfFrameProbe(bool* guiRan) {
    co_await Wait::EndOfFrame();
    // The flag is read through the pointer after the wait, so it tells whether the GUI stage had
    // run by then.
    Trace().push_back(std::string("end of frame ") + std::to_string(Time::FrameCount()) +
                      (*guiRan ? " after the GUI" : " before the GUI"));
}

TEST_F(RoutineTest, EndOfFrameWaitsResumeAfterTheGuiOfThatFrame) {
    bool guiRan = false;
    Subscription gui = FrameHooks::Add(FrameStage::Gui, [&] { guiRan = true; });
    owner->StartRoutine(EndOfFrameProbe(&guiRan));
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"end of frame 1 after the GUI"}));
}

TEST_F(RoutineTest, UntilTestsAtOnceAndThenOnceAFrame) {
    // Static so that the captureless lambda below can reach it, and reset by hand because it keeps
    // its value if the test is repeated in one process.
    static int counter;
    counter = 0;
    struct Local {
        static Routine Run() {
            co_await Wait::Until([] { return true; });
            Trace().push_back("true at once, frame " + std::to_string(Time::FrameCount()));
            // The first test happens without a wait, at frame 0, and makes the counter 1; frames 1
            // and 2 make it 2 and 3, which ends the wait in frame 2.
            co_await Wait::Until([] { return ++counter >= 3; });
            Trace().push_back("third test, frame " + std::to_string(Time::FrameCount()));
        }
    };
    owner->StartRoutine(Local::Run());
    Frames(3);
    EXPECT_EQ(Take(), (Strings{"true at once, frame 0", "third test, frame 2"}));
}

TEST_F(RoutineTest, RoutinesEndWithTheirBehaviourAndWithDeactivationButNotDisabling) {
    RoutineHandle handle = owner->StartRoutine(Steps("a", 10));
    owner->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(handle.Running());
    owner->Object().SetActive(false);
    EXPECT_FALSE(handle.Running());
    // On an inactive object the body does not even begin: no line from "b" is in the final trace.
    EXPECT_FALSE(owner->StartRoutine(Steps("b", 1)).Running());

    owner->Object().SetActive(true);
    handle = owner->StartRoutine(Steps("c", 10));
    // No "c frame 2" is expected, so destruction ends the routine before its next resumption.
    owner->Object().Destroy();
    Frames(1);
    EXPECT_FALSE(handle.Running());
    EXPECT_EQ(Take(), (Strings{"a begins at 0", "a frame 1", "a cleaned", "c begins at 1", "c cleaned"}));
}

Routine Spawner(Owner* owner) {
    co_await Wait::NextFrame();
    owner->StartRoutine(Steps("spawned", 1));
    Trace().push_back("spawner goes on");
}

TEST_F(RoutineTest, ARoutineMayStartOthersWhileRoutinesRun) {
    owner->StartRoutine(Spawner(owner));
    // The spawned routine runs to its first wait inside the spawner's call, in frame 1, and is not
    // resumed a second time in that frame; its next step is in frame 2.
    Frames(2);
    EXPECT_EQ(Take(), (Strings{"spawned begins at 1", "spawner goes on", "spawned frame 2", "spawned cleaned"}));
}

}  // namespace
}  // namespace tarvik
