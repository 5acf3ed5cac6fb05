/*
 * Drives the frame loop one frame at a time and checks what a frame promises: the order of its
 * stages, the clocks, log delivery, quitting, and no allocation once it runs steadily. The small
 * behaviours and routines here either write their name to the shared Order list or just keep the
 * frame busy. Most tests step through the fixture's Frames, which can also be given a frame length
 * in seconds. Clock settings, hooks and the quit request are reached through static calls, so a
 * test works on shared state and not on an instance of its own.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/app/app.h"
#include "host/app/frame.h"
#include "host/app/launch_options.h"
#include "host/app/time.h"
#include "host/async/main_thread.h"
#include "host/async/routine.h"
#include "host/scene/scene.h"
#include "host/system/allocation_counter.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

// One list for the whole process, so a test clears it before it records anything.
std::vector<std::string>& Order() {
    static std::vector<std::string> order;
    return order;
}

class Stages : public Behaviour {
protected:
    void Start() override { Order().push_back("start"); }
    void Update() override { Order().push_back("update"); }
    void LateUpdate() override { Order().push_back("late update"); }
};

// Each turn of the loop spans one frame: it resumes after the updates, then once more at the end
// of that same frame.
Routine Waits() {
    for (;;) {
        co_await Wait::NextFrame();
        Order().push_back("routine");
        co_await Wait::EndOfFrame();
        Order().push_back("end of frame");
    }
}

class Doomed : public Behaviour {
protected:
    void OnDestroy() override { Order().push_back("destruction"); }
};

using FrameTest = test::HostTest;
using Strings = std::vector<std::string>;

// The hooks are added in nearly the reverse of the expected order, so the result can only come
// from the stages and order numbers, not from the order of registration.
TEST_F(FrameTest, StagesRunInTheirOrder) {
    Order().clear();
    std::vector<Subscription> hooks;
    hooks.push_back(FrameHooks::Add(FrameStage::Present, [] { Order().push_back("present"); }));
    hooks.push_back(FrameHooks::Add(FrameStage::Gui, [] { Order().push_back("gui"); }));
    hooks.push_back(FrameHooks::Add(FrameStage::Render, [] { Order().push_back("render"); }));
    hooks.push_back(FrameHooks::Add(
        FrameStage::Input, [] { Order().push_back("input 2"); }, 5));
    // Added after "input 2" but with -5 against 5, so it runs first: the lower number wins within
    // a stage.
    hooks.push_back(FrameHooks::Add(
        FrameStage::Input, [] { Order().push_back("input 1"); }, -5));
    SceneObject& object = Scene::Create("Object");
    object.Add<Stages>().StartRoutine(Waits());
    // Destroy is called before the frame begins, yet OnDestroy is expected only after the
    // end-of-frame waits and before Present: destruction is deferred to that point.
    object.Add<Doomed>().Destroy();
    MainThread::Post([] { Order().push_back("posted work"); });
    Frames(1);
    EXPECT_EQ(Order(), (Strings{"input 1", "input 2", "posted work", "start", "update", "routine", "late update",
                                "render", "gui", "end of frame", "destruction", "present"}));
}

TEST_F(FrameTest, ClocksAreConstantWithinAFrameAndTheScaleStopsOnlyScaledTime) {
    Frames(1, 0.5);
    Frames(1, 0.25);
    EXPECT_EQ(Time::FrameCount(), 2);
    EXPECT_FLOAT_EQ(Time::UnscaledDelta(), 0.25f);
    EXPECT_DOUBLE_EQ(Time::UnscaledNow(), 0.25);  // the first frame has no predecessor
    // At scale 0 the 0.25 s frame moves only the unscaled clock, from 0.25 to 0.5; the scaled one
    // stays at 0.25.
    Time::SetScale(0.0f);
    Frames(1, 0.25);
    EXPECT_EQ(Time::Delta(), 0.0f);
    EXPECT_DOUBLE_EQ(Time::Now(), 0.25);
    EXPECT_DOUBLE_EQ(Time::UnscaledNow(), 0.5);
    // A negative scale is clamped to 0, so scaled time cannot run backwards.
    Time::SetScale(-3.0f);
    EXPECT_EQ(Time::Scale(), 0.0f);
}

TEST_F(FrameTest, ACaptureStepAdvancesTimeByExactlyTheStep) {
    Time::SetCaptureStep(1.0f / 30.0f);
    Time::SetScale(2.0f);
    // The 1.7 s frame length is ignored: three steps of 1/30 s make 0.1 s. The first frame counts
    // here, unlike with measured time, and the scale of 2 doubles only the scaled delta.
    Frames(3, 1.7);
    EXPECT_FLOAT_EQ(Time::UnscaledDelta(), 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(Time::Delta(), 2.0f / 30.0f);
    EXPECT_NEAR(Time::UnscaledNow(), 0.1, 1e-6);
    // Without a capture step the measured frame length counts again.
    Time::SetCaptureStep(std::nullopt);
    Frames(1, 0.1);
    EXPECT_NEAR(Time::UnscaledDelta(), 0.1f, 1e-6f);
}

TEST_F(FrameTest, AFixedStepMovesEveryClockBySixtiethsIncludingRealTimeAndUtc) {
    // An empty value lifts any pinned real time, so that this clock can follow the steps too.
    Time::SetRealSinceStartup(std::nullopt);
    Time::SetFixedStep(true);
    std::int64_t utc = Time::UtcMillis();
    // Sixty steps of 1/60 s make one second on each clock, however fast the loop really runs. UTC
    // is allowed 1 ms of error because it is kept in whole milliseconds.
    for (int i = 0; i < 60; ++i) {
        Frame::Step();
    }
    EXPECT_NEAR(Time::RealSinceStartup(), 1.0, 1e-9);
    EXPECT_NEAR(Time::UnscaledNow(), 1.0, 1e-5);
    EXPECT_NEAR(static_cast<double>(Time::UtcMillis() - utc), 1000.0, 1.0);
    Time::SetFixedStep(false);
}

TEST_F(FrameTest, TestsCanPinUtcAndTheLocalZone) {
    Time::SetUtcMillis(1'700'000'000'000);
    Time::SetLocalOffsetSeconds(9 * 3600);
    EXPECT_EQ(Time::UtcMillis(), 1'700'000'000'000);
    EXPECT_EQ(Time::LocalOffsetSeconds(Time::UtcMillis()), 9 * 3600);
    // Empty values hand both back to the system; the last check then needs the machine's clock to
    // be later than the pinned instant.
    Time::SetUtcMillis(std::nullopt);
    Time::SetLocalOffsetSeconds(std::nullopt);
    EXPECT_GT(Time::UtcMillis(), 1'700'000'000'000);
}

TEST_F(FrameTest, LogLinesReachSubscribersOnTheMainThreadInOrder) {
    // Joining first fixes the order: the worker's line is logged before the main thread writes its
    // own.
    std::thread([] { Log::Warning("from a worker"); }).join();
    Log::Info("on the main thread");
    Log::Error("an error");
    ASSERT_EQ(Logged.size(), 3u);  // the worker's line is delivered before the next main-thread one
    EXPECT_EQ(Logged[0], (std::pair<LogLevel, std::string>{LogLevel::Warning, "from a worker"}));
    EXPECT_EQ(Logged[1].second, "on the main thread");
    EXPECT_EQ(Logged[2].first, LogLevel::Error);
}

TEST_F(FrameTest, AQuitCanBeVetoed) {
    bool allow = false;
    // The callback answers whether the quit may go ahead, so false blocks it. A blocked quit is
    // not remembered; it has to be asked for again.
    Subscription veto = App::AddQuitVeto([&] { return allow; });
    App::Quit(3);
    EXPECT_FALSE(App::QuitRequested());
    allow = true;
    App::Quit(3);
    EXPECT_TRUE(App::QuitRequested());
}

TEST_F(FrameTest, SwitchesAreReadWithTheirValues) {
    std::vector<std::string> args = {
        "-tarvik-headless",  "-screen-width", "800", "-screen-height", "abc", "-screen-fullscreen", "0",
        "-tarvik-fixed-step"};
    LaunchOptions options = LaunchOptions::Parse(args);
    EXPECT_TRUE(options.Headless);
    EXPECT_TRUE(options.FixedStep);
    EXPECT_EQ(options.ScreenWidth, 800);
    // A value that is no number leaves the height unset and logs a warning, and the switches after
    // it are still read.
    EXPECT_EQ(options.ScreenHeight, std::nullopt);
    EXPECT_EQ(options.FullScreen, false);
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "-screen-height wants a number of pixels from 1 to 16384; ignored"));
    // Without a value the switch means full screen; only the "0" above turned it off.
    EXPECT_EQ(LaunchOptions::Parse(std::vector<std::string>{"-screen-fullscreen"}).FullScreen, true);
    EXPECT_EQ(options.Args.size(), args.size());
}

class Busy : public Behaviour {
protected:
    void Update() override { Transform().SetLocalPosition(Transform().LocalPosition() + glm::vec3(0.01f)); }
};

// Passes through three kinds of wait in every frame, so the allocation test covers each of them.
Routine Ticking() {
    for (;;) {
        co_await Wait::NextFrame();
        co_await Wait::Seconds(0.0);
        co_await Wait::EndOfFrame();
    }
}

TEST_F(FrameTest, ASteadyFrameAllocatesNothing) {
    std::vector<Subscription> hooks;
    hooks.push_back(FrameHooks::Add(FrameStage::Render, [] {}));
    // Makes 100 moving objects, 50 of them children, and 50 routines, so that even one small
    // allocation per object would show up.
    for (int i = 0; i < 50; ++i) {
        SceneObject& object = Scene::Create("Object " + std::to_string(i));
        object.Add<Busy>().StartRoutine(Ticking());
        Scene::Create("Child", &object).Add<Busy>();
    }
    Frames(5);  // Start, merging and first waits may allocate once
    std::uint64_t before = AllocationCounter::MainThreadBytes();
    Frames(30);
    EXPECT_EQ(AllocationCounter::MainThreadBytes() - before, 0u);
}

TEST_F(FrameTest, TheAllocationCounterSeesTheMainThreadOnly) {
    std::uint64_t before = AllocationCounter::MainThreadBytes();
    // The join makes sure the worker has allocated and freed its block before the counter is read
    // again.
    std::thread([] { delete new std::vector<int>(1000); }).join();
    std::uint64_t afterWorker = AllocationCounter::MainThreadBytes();
    auto* block = new std::vector<int>(1000);
    // Read before the delete, so the difference covers just the 1000 ints of 4 bytes each.
    std::uint64_t afterMain = AllocationCounter::MainThreadBytes();
    delete block;
    // Starting the thread allocates a little on this thread; the worker's 4000 bytes are not counted.
    EXPECT_LT(afterWorker - before, 1000u);
    EXPECT_GE(afterMain - afterWorker, 4000u);
}

}  // namespace
}  // namespace tarvik
