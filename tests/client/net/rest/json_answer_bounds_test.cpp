#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "client/net/api_client.h"
#include "client/net/api_exception.h"
#include "client/net/auth/oidc_discovery.h"
#include "client/net/auth/token_client.h"
#include "client/ui/loc/loc.h"
#include "support/network_test.h"
#include "support/raw_peer.h"
#include "support/resident_memory.h"

namespace tarvik {
namespace {

// Answers that a server of our own makes wide instead of long: under the 8 MiB body cap, but of values so short
// ("0," or "{},") that held whole they would cost some thirty times their size. Every client that reads a JSON
// answer refuses them as it refuses an answer over its body limit, in bounded time and memory.

// The peak resident growth allowed while a client takes in one such answer: the answer (in the transfer and the
// result) and what the JSON reader holds up to its count of values come to about 100 MB. A client that parses such
// an answer whole reaches some 270 MB.
constexpr std::int64_t PeakGrowthBound = std::int64_t{150} << 20;

std::string Http200(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// `head`, then elements (element(0), element(1), ...) up to about `bytes` in all, then `tail`.
std::string Wide(std::string_view head, const std::function<std::string(int)>& element, std::size_t bytes,
                 std::string_view tail) {
    std::string text(head);
    text.reserve(bytes + 64);
    text.append(element(0));
    for (int i = 1; text.size() + tail.size() + 16 <= bytes; ++i) {
        text.append(",").append(element(i));
    }
    return text.append(tail);
}

std::string Zero(int) {
    return "0";
}

std::string EmptyObject(int) {
    return "{}";
}

std::string Member(int i) {
    return "\"" + std::to_string(i) + "\":0";
}

struct Outcome {
    std::optional<ApiError> Error;
    bool Succeeded = false;
    std::int64_t PeakGrowth = 0;
    double Seconds = 0;
};

class JsonAnswerBoundsTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        Loc::ResetForTests();
        Loc::SetLanguage(GameLanguage::En, false);
        OidcDiscovery::Reset();
    }
    void TearDown() override {
        OidcDiscovery::Reset();
        Loc::ResetForTests();
        NetworkTest::TearDown();
    }

    /// Runs the client's task to its end (bounded in wall time), with the peak resident growth meanwhile.
    template <class T>
    Outcome Watch(const std::function<Task<T>()>& start) {
        Outcome outcome;
        const std::int64_t before = test::ResidentBytes();
        const bool peakKnown = test::ResetPeakResident();
        const auto begin = std::chrono::steady_clock::now();
        Task<T> task = start();
        EXPECT_TRUE(Await(task, 30.0));
        outcome.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        outcome.PeakGrowth = peakKnown ? test::PeakResidentBytes() - before : 0;
        if (!task.Done()) {
            return outcome;
        }
        try {
            (void)task.Result();
            outcome.Succeeded = true;
        } catch (const ApiException& failure) {
            outcome.Error = failure.Error();
        }
        return outcome;
    }

    static void ExpectRefusedAsTooLarge(const Outcome& outcome, const std::string& what) {
        EXPECT_LT(outcome.Seconds, 20.0) << what;
        if (test::ResidentSizeTellsWhatIsHeld) {
            EXPECT_LT(outcome.PeakGrowth, PeakGrowthBound) << what;
        }
        ASSERT_TRUE(outcome.Error.has_value()) << what << (outcome.Succeeded ? " read as a success" : " never ended");
        EXPECT_EQ(outcome.Error->Code, ApiError::TooLargeCode) << what;
        EXPECT_EQ(outcome.Error->Status, 0) << what;
        EXPECT_EQ(outcome.Error->Describe(), Loc::T("error.response_too_large")) << what;
    }
};

TEST_F(JsonAnswerBoundsTest, TheRestClientRefusesAWideAnswerOnceAsTooLarge) {
    struct Case {
        const char* Name;
        std::string Body;
    };
    const Case cases[] = {
        {"an array of zeros", Wide("[", Zero, 8'000'001, "]")},
        {"an array of empty objects", Wide("[", EmptyObject, 7'800'000, "]")},
        {"an object of short members", Wide("{", Member, 8'000'000, "}")},
    };
    for (const Case& c : cases) {
        test::RawPeer peer(test::RawPeer::Answering(Http200(c.Body)), 4);
        auto client = ApiClient::Create(peer.Url("http", ""), ApiAuthMode::None, nullptr);
        ApiCall call = ApiCall::Get("/api/v1/rooms");
        call.RetryTransient = true;
        ExpectRefusedAsTooLarge(Watch<JsonView>([&] { return client->SendJsonAsync(call, {}); }), c.Name);
        EXPECT_EQ(peer.Accepted(), 1) << c.Name << ": an answer past the count would only be as wide again";
    }
}

TEST_F(JsonAnswerBoundsTest, SignInRefusesAWideDiscoveryDocumentOrTokenAnswerAsTooLarge) {
    {
        // A document of the right issuer, with both endpoints, that would read as valid were it held whole. The
        // issuer names the peer's port, so the answer is made once the peer listens.
        std::mutex made;
        std::string answer;
        test::RawPeer peer(
            [&](test::RawPeer::Connection& c) {
                c.ReadUntil("\r\n\r\n");
                std::lock_guard lock(made);
                c.Send(answer);
            },
            4);
        const std::string issuer = peer.Url("http", "");
        {
            std::lock_guard lock(made);
            answer = Http200(Wide("{\"issuer\":\"" + issuer +
                                      R"(","authorization_endpoint":"http://a/auth","token_endpoint":"http://a/token",)"
                                      R"("scopes_supported":[)",
                                  Zero, 8'000'000, "]}"));
        }
        ExpectRefusedAsTooLarge(
            Watch<std::shared_ptr<const OidcEndpoints>>([&] { return OidcDiscovery::GetAsync(issuer, {}); }),
            "a discovery document");
        EXPECT_EQ(peer.Accepted(), 1);
        EXPECT_EQ(OidcDiscovery::Cached(), nullptr);
    }
    {
        test::RawPeer peer(test::RawPeer::Answering(Http200(
                               Wide(R"({"access_token":"a","token_type":"Bearer","scope":[)", Zero, 8'000'000, "]}"))),
                           4);
        auto endpoints = std::make_shared<OidcEndpoints>();
        endpoints->Token = peer.Url("http", "/token");
        ExpectRefusedAsTooLarge(
            Watch<TokenSet>([&] { return TokenClient::RefreshAsync(endpoints, "game-desktop", "r", {}); }),
            "a token answer");
    }
}

// A token answer that breaks off is a transport failure, whatever the part that came holds: the part is not read, so
// a wide one is not taken for an answer that was too large.
TEST_F(JsonAnswerBoundsTest, ATokenAnswerCutShortIsANetworkFailureHoweverWideItsPart) {
    const std::string part = Wide(R"({"access_token":"a","scope":[)", Zero, 7'900'000, "");
    test::RawPeer peer(test::RawPeer::Answering("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                                "8000000\r\nConnection: close\r\n\r\n" +
                                                part),
                       4);
    auto endpoints = std::make_shared<OidcEndpoints>();
    endpoints->Token = peer.Url("http", "/token");
    const Outcome outcome =
        Watch<TokenSet>([&] { return TokenClient::RefreshAsync(endpoints, "game-desktop", "r", {}); });
    ASSERT_TRUE(outcome.Error.has_value()) << (outcome.Succeeded ? "read as a success" : "never ended");
    EXPECT_EQ(outcome.Error->Code, "NETWORK");
    EXPECT_EQ(outcome.Error->Status, 0);
}

}  // namespace
}  // namespace tarvik
