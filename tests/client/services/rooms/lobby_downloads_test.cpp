/*
 * Drives LobbyDownloads::LoadAsync with fetches that the test finishes by hand, to fix its limit
 * of parallel fetches, the order of its results and its endings. Load passes Gate::Fetch as the
 * fetch function; Gate records each start and holds the fetch open until Finish completes it.
 * Finish then runs the main thread's pending work, so the effects on Started and on the load can
 * be checked right after it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "client/services/online/rooms/lobby_downloads.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

/// Fetches that finish when the test says so, recording what is in flight.
struct Gate {
    std::map<int, TaskSource<int>> Pending;
    std::vector<int> Started;
    int InFlight = 0;
    int MostInFlight = 0;
    std::set<int> Instant;
    std::set<int> Failing;

    Task<int> Fetch(int item) {
        Started.push_back(item);
        // An instant item returns a finished task and is not counted as in flight. Results are the
        // item times ten, so that they can't be mistaken for the items.
        if (Instant.contains(item)) {
            return Tasks::FromResult(item * 10);
        }
        ++InFlight;
        MostInFlight = std::max(MostInFlight, InFlight);
        return Pending[item].GetTask();
    }
    // The item must have been fetched and be still open; otherwise InFlight goes wrong and no load
    // is waiting on the source.
    void Finish(int item) {
        // Counted down before the task completes, because its continuation may start the next
        // fetch. Later, both would be counted and MostInFlight would reach 4.
        --InFlight;
        if (Failing.contains(item)) {
            Pending[item].SetError(std::make_exception_ptr(std::runtime_error("boom")));
        } else {
            Pending[item].SetResult(item * 10);
        }
        MainThread::RunPending();
    }
};

class LobbyDownloadsTest : public test::HostTest {
protected:
    Task<std::vector<int>> Load(std::vector<int> items, CancelToken ct = {}) {
        Gate* gate = &Fetches;
        // The fetch ignores its token, so cancelling a load does not end the fetches the gate
        // holds open.
        return LobbyDownloads::LoadAsync<int, int>(
            std::move(items), [gate](int item, const CancelToken&) { return gate->Fetch(item); }, std::move(ct));
    }
    Gate Fetches;
};

TEST_F(LobbyDownloadsTest, AnEmptyListStartsNothing) {
    const Task<std::vector<int>> load = Load({});
    ASSERT_TRUE(load.Done());
    EXPECT_TRUE(load.Result().empty());
    EXPECT_TRUE(Fetches.Started.empty());
}

TEST_F(LobbyDownloadsTest, ThreeAtATimeAndResultsInInputOrder) {
    const Task<std::vector<int>> load = Load({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(Fetches.Started, (std::vector<int>{1, 2, 3}));
    // Each finished fetch starts the next unclaimed item at once.
    Fetches.Finish(3);
    EXPECT_EQ(Fetches.Started, (std::vector<int>{1, 2, 3, 4}));
    Fetches.Finish(4);
    Fetches.Finish(2);
    EXPECT_EQ(Fetches.Started, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Item 7 starts when 6 finishes, so it can't come earlier in this list.
    for (int item : {6, 5, 1, 7}) {
        Fetches.Finish(item);
    }
    ASSERT_TRUE(load.Done());
    EXPECT_EQ(load.Result(), (std::vector<int>{10, 20, 30, 40, 50, 60, 70}));
    // Equality also shows that the limit was reached, not just kept.
    EXPECT_EQ(Fetches.MostInFlight, LobbyDownloads::MaxInFlight);
}

TEST_F(LobbyDownloadsTest, AFetchThatNeedsNoWaitLetsItsWorkerGoOnBeforeTheNextStarts) {
    Fetches.Instant = {1, 2};
    const Task<std::vector<int>> load = Load({1, 2, 3, 4, 5});
    // The first worker takes 1 and 2 without waiting, then waits on 3; the others take 4 and 5.
    EXPECT_EQ(Fetches.Started, (std::vector<int>{1, 2, 3, 4, 5}));
    for (int item : {5, 4, 3}) {
        Fetches.Finish(item);
    }
    ASSERT_TRUE(load.Done());
    EXPECT_EQ(load.Result(), (std::vector<int>{10, 20, 30, 40, 50}));
}

TEST_F(LobbyDownloadsTest, AFailureEndsTheLoadOnlyAfterEveryWorkerDrained) {
    Fetches.Failing = {2};
    const Task<std::vector<int>> load = Load({1, 2, 3, 4, 5});
    Fetches.Finish(2);
    EXPECT_FALSE(load.Done());
    // Finishing 1 and 3 frees workers for what is left, so 4 and 5 have started by their turn.
    for (int item : {1, 3, 4, 5}) {
        Fetches.Finish(item);
    }
    EXPECT_EQ(Fetches.Started.size(), 5u) << "the other workers drain the remaining items";
    ASSERT_TRUE(load.Done());
    // The error is kept in the task and thrown when the result is asked for.
    EXPECT_THROW((void)load.Result(), std::runtime_error);
}

TEST_F(LobbyDownloadsTest, CancellingEndsTheLoadCancelled) {
    CancelSource cancel;
    const Task<std::vector<int>> load = Load({1, 2, 3, 4}, cancel.Token());
    // Items 1 to 3 are in flight and 4 is still unclaimed at this moment.
    cancel.Cancel();
    for (int item : {1, 2, 3}) {
        Fetches.Finish(item);
    }
    ASSERT_TRUE(load.Done());
    EXPECT_TRUE(load.Cancelled());
    EXPECT_EQ(Fetches.Started.size(), 3u) << "no item is claimed after the cancellation";

    CancelSource already;
    already.Cancel();
    const Task<std::vector<int>> none = Load({1}, already.Token());
    EXPECT_TRUE(none.Cancelled());
}

}  // namespace
}  // namespace tarvik
