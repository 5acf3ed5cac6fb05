#include "client/services/online/online_presence.h"

#include "client/net/api_client.h"
#include "client/services/online/online_log.h"
#include "client/ui/loc/loc.h"
#include "server/test_server.h"
#include "support/network_test.h"

namespace tarvik {
namespace {

using test::Misbehaviour;
using test::ServerRequest;
using test::ServerResponse;

class OnlinePresenceTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        OnlineLog::Reset();
        Loc::ResetForTests();
        Loc::SetLanguage(GameLanguage::En, false);
        // Answer is read when a request arrives, so a test can change it between pulses.
        Server.Route("POST", "/api/v1/presence",
                     [this](const ServerRequest&) { return ServerResponse::Json(200, Answer); });
        // The callback reads User afresh, so setting or clearing that field signs the account in
        // or out.
        Presence = std::make_unique<OnlinePresence>([this] { return User; },
                                                    ApiClient::Create(Server.Origin(), ApiAuthMode::None, nullptr));
    }
    void TearDown() override {
        Presence.reset();
        Loc::ResetForTests();
        NetworkTest::TearDown();
    }

    /// Frames with the presence driven, until `count` pulses have reached the server and come back. Each answer
    /// comes in before the next frame, so the pinned clock, which paces the pulses, does not run on meanwhile.
    void Drive(std::size_t count, const std::optional<std::string>& match = std::nullopt) {
        // This limit uses the real clock, since the pinned one moves only with the frames run
        // here.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The count is a total since the test began, so Drive(2) after Drive(1) waits for one more
        // pulse. Pending is asked too, because the server counts a request before its answer is
        // back.
        while ((Server.RequestCount() < count || Presence->Pending()) && std::chrono::steady_clock::now() < deadline) {
            Presence->Update(match);
            test::AnswerInFlight();
            Frames(1);
        }
    }
    void Tick(int frames, const std::optional<std::string>& match = std::nullopt) {
        for (int i = 0; i < frames; ++i) {
            Presence->Update(match);
            Frames(1);
        }
    }

    test::TestServer Server;
    std::string Answer = R"({"online":12,"playing":4,"waiting":3})";
    std::optional<std::string> User;
    std::unique_ptr<OnlinePresence> Presence;
};

TEST_F(OnlinePresenceTest, PulsesWhileSignedInAndAtOnceOnEnteringOrLeavingAMatch) {
    Tick(30);
    EXPECT_EQ(Server.RequestCount(), 0u);
    EXPECT_EQ(Presence->Label(), Loc::T("online.presence_unavailable"));

    User = "u1";
    Drive(1);
    JsonView first = Server.LastRequest()->Json();
    EXPECT_EQ(first["instanceId"].Str(""), Presence->Instance());
    EXPECT_FALSE(first.Has("matchId"));
    EXPECT_EQ(Presence->Label(), Loc::F("online.presence_counts", 12, 4, 3));

    // These frames stay inside the pause between two pulses, so the count remains 1; Drive(2) then
    // runs on to the next one.
    Tick(60 * 14);
    EXPECT_EQ(Server.RequestCount(), 1u);
    Drive(2);
    EXPECT_EQ(Server.RequestCount(), 2u);

    Drive(3, "m1");
    EXPECT_EQ(Server.LastRequest()->Json()["matchId"].Str(""), "m1");
    Drive(4);
    EXPECT_FALSE(Server.LastRequest()->Json().Has("matchId"));

    User.reset();
    Tick(60 * 20);
    EXPECT_EQ(Server.RequestCount(), 4u);

    // Another account never sees the counts of the last one, and pulses at once.
    Answer = R"({"online":1,"playing":0,"waiting":0})";
    User = "u2";
    Presence->Update(std::nullopt);
    EXPECT_EQ(Presence->Label(), Loc::T("online.presence_unavailable"));
    Drive(5);
    EXPECT_EQ(Presence->Label(), Loc::F("online.presence_counts", 1, 0, 0));
}

TEST_F(OnlinePresenceTest, CountsAreShownFor45SecondsAfterTheLastAnswer) {
    User = "u1";
    Drive(1);
    // The failure has to last for the rest of the test, because one good answer would renew the
    // counts.
    Server.Misbehave(Misbehaviour::Answering("/api/v1/presence", ServerResponse::Error(503, "DB_UNAVAILABLE"), 0));
    // Taken just after the answer came in, so the checks keep a little clear of the limit: still
    // shown at 44 s, gone at 45.01 s.
    double answeredAt = Time::RealSinceStartup();
    while (Time::RealSinceStartup() - answeredAt < 44.0) {
        Tick(1);
    }
    EXPECT_EQ(Presence->Label(), Loc::F("online.presence_counts", 12, 4, 3));
    while (Time::RealSinceStartup() - answeredAt < 45.01) {
        Tick(1);
    }
    EXPECT_EQ(Presence->Label(), Loc::T("online.presence_unavailable"));
}

TEST_F(OnlinePresenceTest, AnAnswerWithoutEveryCountIsLoggedAndTheOldCountsStay) {
    User = "u1";
    Drive(1);
    // "waiting" is missing. The answer is refused as a whole, so 50 and 9 do not replace 12 and 4.
    Answer = R"({"online":50,"playing":9})";
    Tick(60 * 15);
    Drive(2);
    EXPECT_EQ(Presence->Label(), Loc::F("online.presence_counts", 12, 4, 3));
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "[Online] presence FormatError"));
    EXPECT_TRUE(
        LoggedLine(LogLevel::Info, "[Online] presence FormatError: presence answer lacks online, playing or waiting"));
}

TEST_F(OnlinePresenceTest, ALateAnswerNeverLandsOnAnotherMatchOrAGonePresence) {
    User = "u1";
    Server.Misbehave(Misbehaviour::Slow("/api/v1/presence", 0.3));
    Presence->Update(std::nullopt);
    Settle(0.05);
    EXPECT_TRUE(Presence->Pending());
    Presence->Update("m1");
    // The pulse already sent satisfies the count, so this only waits until it has ended. Its
    // answer was asked for outside a match, so the label must not show it.
    Drive(1, "m1");
    EXPECT_EQ(Presence->Label(), Loc::T("online.presence_unavailable"));
    Logged.clear();

    // Dropped while its pulse is in flight: the answer arrives later and touches nothing.
    Server.Misbehave(Misbehaviour::Slow("/api/v1/presence", 0.2));
    Tick(2, "m1");
    Presence.reset();
    // Longer than the 0.2 s delay, so the answer has had time to arrive after the presence was
    // destroyed.
    Settle(0.5);
    EXPECT_EQ(HttpClient::InFlight(), 0);
    EXPECT_TRUE(Logged.empty());
}

}  // namespace
}  // namespace tarvik
