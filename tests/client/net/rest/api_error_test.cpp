/*
 * Turns hand-made HTTP results and local failures into ApiError values and checks the code, text
 * and retry hints that come out, then checks the waits that Backoff gives between tries. An answer
 * with a status gets its fields from the JSON body and the headers, while a transport failure gets
 * them from the network error alone. Describe looks its text up in the Loc table, whose language
 * is shared by the whole process. The fixture therefore sets English before each of its tests and
 * resets the table afterwards.
 */
#include "client/net/api_error.h"

#include <cmath>

#include <gtest/gtest.h>

#include "client/net/backoff.h"
#include "client/net/http_result.h"
#include "client/ui/loc/loc.h"

namespace tarvik {
namespace {

// Leaves NetworkError at its default, so ApiError::From treats the result as an answer that
// arrived, whatever its status.
HttpResult Answer(std::int64_t status, std::string_view body, HttpHeaders headers = {}) {
    HttpResult result;
    result.Status = status;
    result.Body.assign(body.begin(), body.end());
    result.Headers = std::move(headers);
    return result;
}

class ApiErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Loc::ResetForTests();
        Loc::SetLanguage(GameLanguage::En, false);
    }
    void TearDown() override { Loc::ResetForTests(); }
};

TEST_F(ApiErrorTest, ReadsTheErrorBodyAndHeaders) {
    // A body that is not JSON gives no code, so one is made from the status: 500 becomes HTTP_500.
    // The table has no text for that code, and Describe falls back to the code with the status
    // behind it.
    ApiError html = ApiError::From(Answer(500, "<html>down</html>"));
    EXPECT_EQ(html.Code, "HTTP_500");
    EXPECT_EQ(html.Describe(), "HTTP_500 (HTTP 500)");
    EXPECT_TRUE(html.Details.IsNull());

    ApiError busy = ApiError::From(
        Answer(503, R"({"code":"DB_UNAVAILABLE","messageKey":"k","details":{"a":[1]}})", {{"Retry-After", "7"}}));
    EXPECT_EQ(busy.Code, "DB_UNAVAILABLE");
    EXPECT_EQ(busy.MessageKey, "k");
    EXPECT_EQ(busy.RetryAfterSeconds, 7);
    EXPECT_TRUE(busy.IsRetryable());
    EXPECT_EQ(busy.Describe(), Loc::T("error.db_unavailable"));
    // The check above would also pass if the lookup merely gave the key back, so this one proves
    // that a real text exists.
    EXPECT_NE(busy.Describe(), "error.db_unavailable");
    EXPECT_EQ(busy.Details["a"][0].Long(0), 1);

    // A code sent as a number is kept as its digits.
    EXPECT_EQ(ApiError::From(Answer(400, R"({"code":42})")).Code, "42");
    // Header names match in any letter case. The header's request id is used when the body has
    // none; in the next check the body's id wins.
    EXPECT_EQ(ApiError::From(Answer(400, "{}", {{"x-request-id", "hdr"}})).RequestId, "hdr");
    EXPECT_EQ(ApiError::From(Answer(400, R"({"requestId":"body"})", {{"X-Request-Id", "hdr"}})).RequestId, "body");
    // The version comes as a number and the revision as a string, and both are read as integers.
    ApiError conflict = ApiError::From(Answer(409, R"({"code":"X","currentVersion":4,"currentRevision":"9"})"));
    EXPECT_EQ(conflict.CurrentVersion, 4);
    EXPECT_EQ(conflict.CurrentRevision, 9);
    EXPECT_EQ(conflict.ToString(), "X status=409");
    EXPECT_EQ(ApiError::From(Answer(400, R"({"requestId":"r1"})")).ToString(), "HTTP_400 status=400 requestId=r1");
}

TEST_F(ApiErrorTest, RetryAfterIsReadOnlyAsWholeSeconds) {
    struct Case {
        const char* Header;
        std::optional<std::int32_t> Seconds;
    };
    // Spaces around the value and a single sign are accepted, and a negative number is passed on
    // as it is. A fraction, an HTTP date, a doubled sign or a number beyond 32 bits (99999999999
    // is above 2147483647) gives no value rather than a clipped one.
    for (Case c : {Case{"7", 7}, Case{" +12 ", 12}, Case{"-3", -3}, Case{"", std::nullopt}, Case{"1.5", std::nullopt},
                   Case{"Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt}, Case{"99999999999", std::nullopt},
                   Case{"+-1", std::nullopt}}) {
        EXPECT_EQ(ApiError::From(Answer(429, "", {{"Retry-After", c.Header}})).RetryAfterSeconds, c.Seconds)
            << c.Header;
    }
}

TEST_F(ApiErrorTest, TransportAndLocalFailures) {
    HttpResult broken;
    broken.NetworkError = "Connection refused";
    // The header is set to show that it is ignored: once there is a network error, no part of the
    // result is read as an answer. The error's own text goes to MessageKey, and Describe shows the
    // general network text instead.
    broken.Headers.Set("Retry-After", "5");
    ApiError network = ApiError::From(broken);
    EXPECT_EQ(network.Status, 0);
    EXPECT_EQ(network.Code, "NETWORK");
    EXPECT_EQ(network.MessageKey, "Connection refused");
    EXPECT_FALSE(network.RetryAfterSeconds);
    EXPECT_EQ(network.Describe(), Loc::T("error.network"));
    EXPECT_EQ(network.ToString(), "NETWORK status=0");

    // With status 0 the fallback is the bare code, without the "(HTTP n)" part that an unknown
    // code gets with a real status.
    EXPECT_EQ(ApiError::Local(0, "BAD_VERSION_ID").Describe(), "BAD_VERSION_ID");
    EXPECT_EQ(ApiError::Local(0, "HASH_MISMATCH").Describe(), Loc::T("error.map_hash_mismatch"));
    EXPECT_FALSE(ApiError::Local(404, "X").IsRetryable());
    // The conflict text has a place for the server's current revision. It is filled with nothing
    // when the revision is unknown, and with "12" when the body names 12.
    EXPECT_EQ(ApiError::Local(409, "DRAFT_CHANGED").Describe(), Loc::F("error.draft_conflict", ""));
    ApiError draft = ApiError::From(Answer(409, R"({"code":"DRAFT_CHANGED","currentRevision":12})"));
    EXPECT_EQ(draft.Describe(), Loc::F("error.draft_conflict", "12"));
}

TEST_F(ApiErrorTest, EveryCodeOfTheTableHasItsText) {
    for (const char* code : {"NETWORK",
                             "LOGIN_REQUIRED",
                             "UNAUTHENTICATED",
                             "SESSION_EXPIRED",
                             "SESSION_REVOKED",
                             "SESSION_REQUIRED",
                             "ROLE_REQUIRED",
                             "STAFF_NETWORK_REQUIRED",
                             "ACCOUNT_SUSPENDED",
                             "RATE_LIMITED",
                             "DB_UNAVAILABLE",
                             "UPGRADE_REQUIRED",
                             "CLIENT_VERSION_REQUIRED",
                             "ROOM_VERSION_MISMATCH",
                             "KEY_REUSED",
                             "NICKNAME_INVALID",
                             "NICKNAME_TAKEN",
                             "MAP_INVALID",
                             "HASH_MISMATCH",
                             "ROOM_PASSWORD_INVALID",
                             "ROOM_PASSWORD_REQUIRED",
                             "ROOM_PASSWORD_NOT_ALLOWED"}) {
        // A text holding "[!" or the code itself counts as a missing translation, so a code added
        // to the table without its Loc entry fails here.
        std::string text = ApiError::Local(400, code).Describe();
        EXPECT_EQ(text.find("[!"), std::string::npos) << code;
        EXPECT_EQ(text.find(code), std::string::npos) << code;
    }
    // Codes are matched by exact case: the lower-case form is unknown and takes the fallback.
    EXPECT_EQ(ApiError::Local(400, "network").Describe(), "network (HTTP 400)");
}

TEST(Backoff, WaitsGrowToTheCapWithHalfASecondOfJitter) {
    struct Case {
        int Attempt;
        double Min;
        double Max;
    };
    // The base doubles with each attempt and up to half a second is added: attempt 2 waits from
    // 4.0 to just under 4.5. Attempt 4 would start at 16, so it is held at exactly 15 with no
    // jitter on top. A negative attempt counts as 0, and a large one such as 40 stays at the cap.
    for (Case c : {Case{-2, 1.0, 1.5}, Case{0, 1.0, 1.5}, Case{1, 2.0, 2.5}, Case{2, 4.0, 4.5}, Case{3, 8.0, 8.5},
                   Case{4, 15.0, 15.0}, Case{40, 15.0, 15.0}}) {
        // The jitter differs from call to call, so one draw would prove little about the range.
        for (int i = 0; i < 50; ++i) {
            double wait = Backoff::DelaySeconds(c.Attempt);
            ASSERT_GE(wait, c.Min) << c.Attempt;
            ASSERT_LE(wait, c.Max) << c.Attempt;
            ASSERT_TRUE(c.Attempt < 4 || wait == 15.0);
            ASSERT_TRUE(c.Attempt >= 4 || wait < c.Max);
        }
    }
    EXPECT_TRUE(Backoff::Delay(0.0).Done());
    EXPECT_TRUE(Backoff::Delay(-1.0).Done());
    // NaN compares false with any number, so it needs a case of its own beside zero and negative
    // waits; all three are over at once.
    EXPECT_TRUE(Backoff::Delay(std::nan("")).Done());
}

}  // namespace
}  // namespace tarvik
