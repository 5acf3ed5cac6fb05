/*
 * Checks which lines the online log writes and which it holds back. The tests pin the clock, send
 * warnings and failures through OnlineLog, and compare the captured lines in order, warnings apart
 * from information. The limiter's memory is shared by the whole process, so the fixture clears it
 * before each test.
 */
#include "client/services/online/online_log.h"

#include "client/net/api_exception.h"
#include "core/contracts/errors.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

class OnlineLogTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        OnlineLog::Reset();
    }
    void At(double seconds) { Time::SetRealSinceStartup(seconds); }
    std::vector<std::string> Warnings() const {
        std::vector<std::string> lines;
        for (const auto& [level, line] : Logged) {
            if (level == LogLevel::Warning) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

// The limit is counted per key from the last line written: "room.poll" at 100 s silences 109 s,
// and at 110 s, exactly ten seconds on, it may speak again. "ranking" has its own count.
TEST_F(OnlineLogTest, EachOperationLogsAtMostOnceInTenSeconds) {
    At(100.0);
    OnlineLog::Warn("room.poll", "first");
    At(109.0);
    OnlineLog::Warn("room.poll", "dropped");
    OnlineLog::Warn("ranking", "other key");
    At(110.0);
    OnlineLog::Warn("room.poll", "again");
    OnlineLog::SocketClosed(1006);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"[Online] room.poll first", "[Online] ranking other key",
                                                    "[Online] room.poll again", "[Online] socket.closed code=1006"}));
}

TEST_F(OnlineLogTest, FailuresNameTheirKindStatusAndPlainRequestIdsAndThenTheirReason) {
    auto failure = [](std::optional<std::string> requestId) {
        ApiError error = ApiError::Local(503, "DB_UNAVAILABLE");
        error.RequestId = std::move(requestId);
        return ApiException(error);
    };
    // An id of 32 hex digits is written in lower case; the hyphenated one and "req-7" are left out
    // of the line.
    OnlineLog::Failure("a", failure("0123456789ABCDEF0123456789abcdef"));
    OnlineLog::Failure("b", failure("01234567-89ab-cdef-0123-456789abcdef"));
    OnlineLog::Failure("c", failure("req-7"));
    OnlineLog::Failure("d", FormatError("bad"));
    OnlineLog::Failure("e", std::make_exception_ptr(std::runtime_error("connection lost: the peer reset it")));
    OnlineLog::Failure("f", ApiException(ApiError::Network("Could not connect to server")));
    // An empty reason brings the warning but no information line.
    OnlineLog::Failure("g", std::make_exception_ptr(std::runtime_error("")));
    // The clock has not moved since the first "e", so this one is dropped together with its
    // reason.
    OnlineLog::Failure("e", std::runtime_error("throttled with its warning"));
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{"[Online] a ApiException http=503 requestId=0123456789abcdef0123456789abcdef",
                                        "[Online] b ApiException http=503", "[Online] c ApiException http=503",
                                        "[Online] d FormatError", "[Online] e Exception",
                                        "[Online] f ApiException http=0", "[Online] g Exception"}));
    // The reason comes as information, which diagnostics never keep; a server's answer has its status alone.
    std::vector<std::string> reasons;
    for (const auto& [level, line] : Logged) {
        if (level == LogLevel::Info) {
            reasons.push_back(line);
        }
    }
    EXPECT_EQ(reasons, (std::vector<std::string>{"[Online] d FormatError: bad",
                                                 "[Online] e Exception: connection lost: the peer reset it",
                                                 "[Online] f ApiException http=0: Could not connect to server"}));
}

}  // namespace
}  // namespace tarvik
