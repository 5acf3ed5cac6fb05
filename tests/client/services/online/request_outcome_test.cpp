/*
 * Checks how a failed request becomes a value that callers can inspect instead of catch.
 * RequestFailure sorts an exception pointer into cancelled, answered by the server with an error,
 * or failed in some other way, and Settle wraps a task so that awaiting it yields a RequestOutcome
 * holding either the value or such a failure. The sorting is tested from a table without a host;
 * the Settle tests need the host fixture, whose Frames call gives suspended coroutines their
 * chance to continue.
 */
#include "client/services/online/request_outcome.h"

#include <stdexcept>
#include <string>

#include "client/net/api_exception.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

ApiError ServerError(std::int64_t status, std::optional<std::int32_t> retryAfter) {
    ApiError error = ApiError::Local(status, "ROOM_FULL");
    error.RetryAfterSeconds = retryAfter;
    return error;
}

TEST(RequestFailureTest, ReadsEachKindOfFailure) {
    struct Case {
        const char* Name;
        std::exception_ptr Failure;
        bool Failed;
        bool Cancelled;
        std::int64_t Status;
        std::string Code;
        std::optional<double> RetryAfter;
    };
    // A wait of 7 comes out as 7.0, while a wait of 0 counts as no wait, so callers need only test
    // for presence. Whatever is not an ApiException, even a thrown int, falls back to status 0 and
    // the code NETWORK.
    const Case cases[] = {
        {"none", nullptr, false, false, 0, "NETWORK", std::nullopt},
        {"cancelled", std::make_exception_ptr(TaskCancelled()), true, true, 0, "NETWORK", std::nullopt},
        {"server with a wait", std::make_exception_ptr(ApiException(ServerError(503, 7))), true, false, 503,
         "ROOM_FULL", 7.0},
        {"server with no positive wait", std::make_exception_ptr(ApiException(ServerError(429, 0))), true, false, 429,
         "ROOM_FULL", std::nullopt},
        {"malformed answer", std::make_exception_ptr(std::runtime_error("bad json")), true, false, 0, "NETWORK",
         std::nullopt},
        {"not a standard exception", std::make_exception_ptr(42), true, false, 0, "NETWORK", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const RequestFailure failure(c.Failure);
        EXPECT_EQ(failure.Failed(), c.Failed);
        EXPECT_EQ(failure.Cancelled(), c.Cancelled);
        EXPECT_EQ(failure.Status(), c.Status);
        // Status 0 means that no server answer exists, so the expected presence of Api follows
        // from the status column.
        EXPECT_EQ(failure.Api().has_value(), c.Status != 0);
        EXPECT_EQ(failure.Error().Code, c.Code);
        EXPECT_EQ(failure.RetryAfter(), c.RetryAfter);
        // Exception pointers are equal only when both are null or share one exception object, so
        // the original failure must be kept, not rebuilt.
        EXPECT_EQ(failure.Exception(), c.Failure);
    }
}

class SettleTest : public test::HostTest {};

template <class T>
Task<RequestOutcome<T>> Keep(Task<T> task) {
    // Taken by value, the task lives in the coroutine's frame while it is suspended; a reference
    // to the caller's temporary would dangle.
    co_return co_await Settle(std::move(task));
}

TEST_F(SettleTest, HandsBackTheValueOrTheFailureWithoutThrowing) {
    TaskSource<int> answered;
    TaskSource<int> refused;
    TaskSource<> cancelled;
    const Task<RequestOutcome<int>> first = Keep(answered.GetTask());
    const Task<RequestOutcome<int>> second = Keep(refused.GetTask());
    const Task<RequestOutcome<>> third = Keep(cancelled.GetTask());
    Frames(1);
    EXPECT_FALSE(first.Done());

    answered.SetResult(5);
    refused.SetError(std::make_exception_ptr(ApiException(ServerError(404, std::nullopt))));
    cancelled.SetCancelled();
    Frames(1);

    ASSERT_TRUE(first.Done() && second.Done() && third.Done());
    // Failed on the outer tasks stays false even for the 404 and the cancellation: their trouble
    // sits inside the outcome.
    EXPECT_FALSE(first.Failed() || second.Failed() || third.Failed());
    EXPECT_EQ(first.Result().Value, 5);
    EXPECT_FALSE(first.Result().Failure.Failed());
    EXPECT_FALSE(second.Result().Value.has_value());
    EXPECT_EQ(second.Result().Failure.Status(), 404);
    EXPECT_TRUE(third.Result().Failure.Cancelled());
}

TEST_F(SettleTest, AFinishedTaskCostsNoWait) {
    TaskSource<int> done;
    done.SetResult(9);
    const Task<RequestOutcome<int>> keep = Keep(done.GetTask());
    // No Frames call comes before this check, so a finished task has to settle within the call to
    // Keep.
    ASSERT_TRUE(keep.Done());
    EXPECT_EQ(keep.Result().Value, 9);
}

}  // namespace
}  // namespace tarvik
