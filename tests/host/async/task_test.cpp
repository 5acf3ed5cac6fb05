/*
 * Checks tasks that start when called, finish over later frames and can be awaited through several
 * copies of one handle. Delays run on the stepped frame clock, so their tests count frames; worker
 * jobs finish in real time, so those tests poll with FramesUntil. A failure is stored in the task
 * and thrown again by co_await or Result, while Settled waits without throwing. Cancellation
 * passes from a source through its tokens to delays and linked sources.
 */
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/async/task.h"
#include "host/async/timers.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

Task<int> Answer(double delay) {
    Trace().push_back("answer starts");
    co_await Tasks::Delay(delay);
    co_return 42;
}

// The task is taken by value, which keeps a handle in the coroutine frame; copies share one
// result, so the caller can hand the same task to several awaiters.
Task<> Awaits(Task<int> task, std::string name) {
    int value = co_await task;
    Trace().push_back(name + " got " + std::to_string(value));
}

Task<int> Ready() {
    co_return 7;
}

Task<> AwaitsReady() {
    int value = co_await Ready();
    Trace().push_back("ready gave " + std::to_string(value) + " without a wait");
}

Task<int> Throws() {
    co_await Tasks::Delay(0.0);
    throw std::logic_error("task broke");
}

class TaskTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Trace().clear();
    }
    void TearDown() override {
        // The worker is stopped first, while the rest of the host is still up.
        Tasks::StopWorker();
        HostTest::TearDown();
    }
    // Frames until the condition holds or a limit passes (worker jobs finish in real time).
    template <class F>
    bool FramesUntil(F done, int limit = 500) {
        for (int i = 0; i < limit && !done(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more after the loop, so a condition met by the very last frame still counts.
        return done();
    }
};

using Strings = std::vector<std::string>;

TEST_F(TaskTest, StartsAtOnceAndServesSeveralAwaiters) {
    Task<int> answer = Answer(0.05);
    EXPECT_EQ(Trace(), (Strings{"answer starts"}));
    Task<> first = Awaits(answer, "first");
    Task<> second = Awaits(answer, "second");
    // A frame is 1/60 s by default: two make 0.033 s, short of the 0.05 s delay, and five make
    // 0.083 s.
    Frames(2);
    EXPECT_FALSE(answer.Done());
    Frames(3);
    ASSERT_TRUE(answer.Done());
    EXPECT_EQ(answer.Result(), 42);
    EXPECT_TRUE(first.Done());
    EXPECT_EQ(Trace(), (Strings{"answer starts", "first got 42", "second got 42"}));
}

TEST_F(TaskTest, AwaitingAFinishedTaskCostsNothing) {
    Task<> task = AwaitsReady();
    EXPECT_TRUE(task.Done());
    EXPECT_EQ(Trace(), (Strings{"ready gave 7 without a wait"}));
}

TEST_F(TaskTest, AFailureReachesEveryAwaiterAndWhenAllWaitsForTheRest) {
    Task<int> failing = Throws();
    // The delay is a parameter and not a capture: parameters are copied into the coroutine frame,
    // whereas captures would die with the temporary lambda at the end of this statement.
    Task<> slow = [](double delay) -> Task<> { co_await Tasks::Delay(delay); }(0.2);
    Task<> all = Tasks::WhenAll({[](Task<int> t) -> Task<> { co_await t; }(failing), slow});
    Frames(3);
    EXPECT_TRUE(failing.Failed());
    EXPECT_FALSE(all.Done());
    // Fifteen frames are 0.25 s, past the slow task's 0.2 s; only then does the combined task
    // finish and pass on the failure from the early frames.
    Frames(12);
    ASSERT_TRUE(all.Done());
    EXPECT_THROW(all.Result(), std::logic_error);
    EXPECT_THROW(failing.Result(), std::logic_error);
}

// The resend loops' shape: each wait through Settled, outside the try that handles its failure.
TEST_F(TaskTest, ALoopWaitsThroughSettledAndHandlesEachFailureAfterIt) {
    int failures = 0;
    Task<int> loop = [](int* failed) -> Task<int> {
        for (int attempt = 0;; ++attempt) {
            // Attempts 0 and 1 fail and are counted; attempt 2 gives 42 + 2 = 44.
            Task<int> sent = attempt < 2 ? Throws() : Answer(0.0);
            co_await sent.Settled();
            try {
                co_return sent.Result() + attempt;
            } catch (const std::logic_error&) {
                ++*failed;
            }
        }
    }(&failures);
    EXPECT_FALSE(loop.Done());
    Frames(10);
    ASSERT_TRUE(loop.Done());
    EXPECT_EQ(loop.Result(), 44);
    EXPECT_EQ(failures, 2);
    // Looked at through Result, the failures are not reported as unobserved.
    EXPECT_FALSE(LoggedLine(LogLevel::Error, "logic_error: task broke"));
}

TEST_F(TaskTest, AnUnobservedFailureIsLogged) {
    // Detaching gives up the handle without looking at the result, so the log is the one place
    // where the failure shows.
    Throws().Detach();
    Frames(2);
    EXPECT_TRUE(LoggedLine(LogLevel::Error, "logic_error: task broke"));
}

TEST_F(TaskTest, CancellingPostsTheContinuationInsteadOfRunningItInsideCancel) {
    CancelSource source;
    Task<> delay = Tasks::Delay(10.0, source.Token());
    Task<> waiter = [](Task<> t) -> Task<> {
        try {
            co_await t;
        } catch (const TaskCancelled&) {
            Trace().push_back("cancelled");
        }
    }(delay);
    // The delay counts as cancelled as soon as this returns, but its awaiter runs in the next
    // frame, so code calling Cancel is not re-entered by continuations.
    source.Cancel();
    EXPECT_TRUE(delay.Cancelled());
    EXPECT_TRUE(Trace().empty());  // not inside Cancel
    Frames(1);
    EXPECT_EQ(Trace(), (Strings{"cancelled"}));
    EXPECT_TRUE(waiter.Done());
    // The ten-second timer is removed with the cancellation instead of staying until it is due.
    EXPECT_EQ(Timers::Count(), 0);
}

TEST_F(TaskTest, LinkedAndTimedCancellation) {
    CancelSource outer;
    CancelSource timed;
    timed.CancelAfter(0.1);
    // Either parent cancels the linked source, but nothing flows back: the timer fires after 0.1
    // s, between frames 3 and 8, and the outer source stays untouched.
    CancelSource linked = CancelSource::LinkedTo(outer.Token(), timed.Token());
    Frames(3);
    EXPECT_FALSE(linked.Cancelled());
    Frames(5);
    EXPECT_TRUE(timed.Cancelled());
    EXPECT_TRUE(linked.Cancelled());
    EXPECT_FALSE(outer.Cancelled());

    CancelSource other = CancelSource::LinkedTo(outer.Token());
    outer.Cancel();
    EXPECT_TRUE(other.Cancelled());
    // A token that is already cancelled gives a delay that is finished from the start, with no
    // frame needed.
    EXPECT_TRUE(Tasks::Delay(1.0, other.Token()).Cancelled());
}

TEST_F(TaskTest, AJobRunsOnTheWorkerAndItsResultComesBackOnTheMainThread) {
    std::thread::id mainThread = std::this_thread::get_id();
    // Atomic because the worker writes it and the main thread reads it.
    std::atomic<bool> onWorker{false};
    Task<int> job = Tasks::RunOnWorker([&] {
        onWorker = std::this_thread::get_id() != mainThread;
        return 6 * 7;
    });
    // Still pending however quickly the worker finishes, because the result is delivered on the
    // main thread, which has run no frame yet.
    EXPECT_EQ(PendingWork::Count(), 1);
    ASSERT_TRUE(FramesUntil([&] { return job.Done(); }));
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(job.Result(), 42);
    EXPECT_EQ(PendingWork::Count(), 0);

    Task<> failing = Tasks::RunOnWorker([] { throw std::runtime_error("worker broke"); });
    ASSERT_TRUE(FramesUntil([&] { return failing.Done(); }));
    EXPECT_THROW(failing.Result(), std::runtime_error);
}

TEST_F(TaskTest, ADroppedSourceFailsItsTaskInsteadOfHangingIt) {
    Task<int> task;
    {
        TaskSource<int> source;
        // The task outlives its source; a source destroyed without a result completes the task
        // with an error, so an awaiter would not wait forever.
        task = source.GetTask();
    }
    ASSERT_TRUE(task.Done());
    EXPECT_THROW(task.Result(), std::runtime_error);
}

}  // namespace
}  // namespace tarvik
