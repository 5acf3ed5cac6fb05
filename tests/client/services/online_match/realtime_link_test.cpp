#include <gtest/gtest.h>

#include <deque>

#include "client/services/online/match/match_map_loader.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/online/online_fixture.h"
#include "client/services/online/online_session.h"
#include "client/services/online/realtime/realtime_channel.h"
#include "client/services/online/realtime/realtime_socket.h"
#include "core/maps/canonical/canonical_map.h"
#include "match_stand_in.h"

namespace tarvik {
namespace {

/// The realtime socket's far end, played by the test: it answers every ping and can drop the connection.
class ScriptedSocket final : public IRealtimeSocket {
public:
    [[nodiscard]] SocketState State() const override { return _state; }
    [[nodiscard]] int CloseCode() const override { return _code; }
    void Connect(std::string url) override {
        Url = std::move(url);
        ++Connects;
        _code = 0;
        _state = SocketState::Open;
    }
    void Send(std::string text) override {
        if (_state != SocketState::Open) {
            return;
        }
        if (text == RealtimeChannel::PingFrame) {
            Inbox.push_back(R"({"type":"Pong"})");
        }
        Sent.push_back(std::move(text));
    }
    bool TryReceive(std::string& text) override {
        if (_state != SocketState::Open || Inbox.empty()) {
            return false;
        }
        text = std::move(Inbox.front());
        Inbox.pop_front();
        return true;
    }
    void Abort() override {
        if (_code == 0) {
            _code = 1006;
        }
        _state = SocketState::Closed;
        Inbox.clear();
    }
    void Close() override { Abort(); }

    /// The connection breaks without a close message.
    void Drop() { Abort(); }

    std::string Url;
    int Connects = 0;
    std::deque<std::string> Inbox;
    std::vector<std::string> Sent;

private:
    SocketState _state = SocketState::Closed;
    int _code = 0;
};

class RealtimeLinkTest : public test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        MatchMapLoader::Reset();
        Socket = std::make_shared<ScriptedSocket>();
        RealtimeSockets::SetFactory([socket = Socket] { return socket; });
        Match = std::make_shared<test::MatchStandIn>();
        Match->ServeTickets = true;
        Match->Players = {{Token, "u-ann", "Ann", 0}, {"token-bob", "u-bob", "Bob", 0}};
        const std::vector<uint8_t> bytes = CanonicalMap::ToBytes(*Match->Server.Map);
        State->AddMap("three-islands", Match->MapVersionId, std::string(bytes.begin(), bytes.end()));
        test::AddMatchRoutes(Server, Match);
        Session = OnlineSession::Create(Config, std::make_shared<test::FixedTokens>(std::string(Token)));
        PlayerProfile ann;
        ann.UserId = "u-ann";
        Session->Profile = ann;
    }
    void TearDown() override {
        if (Client != nullptr) {
            Client->Stop();
            Client.reset();
        }
        Frames(2);
        RealtimeSockets::SetFactory(nullptr);
        MatchMapLoader::Reset();
        OnlineTest::TearDown();
    }

    /// Ticks the client each frame, a tenth of a second of the game's real clock apart; false after 120 s. The
    /// stand-in answers what is in flight before the clock moves on, so the clock measures the client's own waits
    /// and not how long a loaded machine takes to serve a request.
    bool Until(const std::function<bool()>& condition) {
        for (int i = 0; i < 1200; ++i) {
            if (condition()) {
                return true;
            }
            Client->Update();
            Frames(1, 0.1);
            test::AnswerInFlight();
        }
        return condition();
    }
    /// The seconds of the game's real clock until the condition held.
    double SecondsUntil(const std::function<bool()>& condition) {
        double start = Time::RealSinceStartup();
        EXPECT_TRUE(Until(condition));
        return Time::RealSinceStartup() - start;
    }

    template <class F>
    auto With(F look) {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        return look(*Match);
    }
    int64_t Head() {
        return With([](auto& m) { return m.Head(); });
    }

    std::shared_ptr<ScriptedSocket> Socket;
    std::shared_ptr<test::MatchStandIn> Match;
    std::shared_ptr<OnlineSession> Session;
    std::shared_ptr<OnlineMatchClient> Client;
};

TEST_F(RealtimeLinkTest, NoticesBringTurnsAtOnceAndPollingCarriesOnWhenTheSocketDrops) {
    Client = OnlineMatchClient::Create(Session, Match->MatchId);
    Client->Start(false);
    ASSERT_TRUE(Until([&] { return Client->Ready() && Socket->Connects == 1 && !Socket->Sent.empty(); }));
    EXPECT_EQ(Socket->Sent.front(), RealtimeChannel::AuthFrame("ticket-1"));
    Socket->Inbox.push_back(R"({"type":"Subscribed","version":1})");
    ASSERT_TRUE(Until([&] { return Client->Link == LinkState::Live; }));

    // While the channel is live and fresh the client polls every 15 s; a notice brings the turn at once.
    With([](auto& m) { m.OpponentPasses(); });
    Socket->Inbox.push_back(R"({"type":"MatchAdvanced","version":2})");
    EXPECT_LT(SecondsUntil([&] { return Client->Model->Version == 2; }), 1.0);
    EXPECT_EQ(Client->HighestNotice, 2);
    // Kept fresh by its pongs, the live channel lets the next poll wait its 15 s.
    const std::string sync = "/api/v1/matches/match-1/sync";
    std::size_t syncs = Server.RequestCount(sync);
    double quiet = SecondsUntil([&] { return Server.RequestCount(sync) > syncs; });
    EXPECT_GT(quiet, 13.0);
    EXPECT_LT(quiet, 16.0);

    // The connection breaks: polling alone keeps the match going, and the seat's command is committed once.
    Socket->Drop();
    ASSERT_TRUE(Until([&] { return Client->Link != LinkState::Live; }));
    With([](auto& m) { m.OpponentPasses(); });
    EXPECT_LT(SecondsUntil([&] { return Client->Model->Version == Head(); }), 3.0);
    ASSERT_TRUE(Client->Submit(PassCommand(0)));
    ASSERT_TRUE(Until([&] { return Client->Pending == nullptr && Client->Model->Version == Head(); }));
    EXPECT_EQ(With([](auto& m) { return m.Committed; }), 1);
    EXPECT_EQ(Head(), 4);

    // The channel reopens by itself and goes live again.
    ASSERT_TRUE(Until([&] { return Socket->Connects == 2; }));
    Socket->Inbox.push_back(R"({"type":"Subscribed","version":4})");
    ASSERT_TRUE(Until([&] { return Client->Link == LinkState::Live; }));
}

TEST_F(RealtimeLinkTest, ALongPauseReopensTheSocketOnResumeAndAShortOneDoesNot) {
    Client = OnlineMatchClient::Create(Session, Match->MatchId);
    Client->Start(false);
    ASSERT_TRUE(Until([&] { return Client->Ready() && !Socket->Sent.empty(); }));
    Socket->Inbox.push_back(R"({"type":"Subscribed","version":1})");
    ASSERT_TRUE(Until([&] { return Client->Link == LinkState::Live; }));

    Time::SetUtcMillis(1'800'000'000'000);
    Client->OnAppPaused();
    Time::SetUtcMillis(1'800'000'004'000);
    Client->OnAppResumed();
    Frames(2);
    EXPECT_EQ(Socket->Connects, 1);
    EXPECT_EQ(Client->Realtime()->State(), ChannelState::Live);

    Client->OnAppPaused();
    Time::SetUtcMillis(1'800'000'010'000);
    Client->OnAppResumed();
    ASSERT_TRUE(Until([&] { return Socket->Connects == 2; }));
    EXPECT_EQ(Client->Realtime()->Drops(), 1);
    Time::SetUtcMillis(std::nullopt);
}

}  // namespace
}  // namespace tarvik
