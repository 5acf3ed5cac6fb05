/*
 * Drives the realtime channel step by step with a hand-operated socket, a local HTTP server that
 * issues tickets, and a real-time clock set by the tests. An attempt runs from the ticket request
 * through the socket's connect and the Auth frame to a Subscribed frame, which makes the channel
 * live; closes, silence and refused tickets then lead to a retry or a stop. Two kinds of time are
 * in play: the channel's timers follow the set clock, while ticket requests take wall time, so the
 * helpers pump frames with the clock standing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/services/online/match/match_endpoints.h"
#include "client/services/online/online_fixture.h"
#include "client/services/online/realtime/realtime_channel.h"
#include "client/services/online/realtime/realtime_socket.h"
#include "host/net/web_socket.h"
#include "support/mutation.h"

namespace tarvik {
namespace {

/// A transport the test drives by hand: its state, close code and inbox are set directly.
class FakeSocket : public IRealtimeSocket {
public:
    [[nodiscard]] SocketState State() const override { return Now; }
    [[nodiscard]] int CloseCode() const override { return Code; }
    // Clears the last close code, as a new connection has none, and stays at Connecting until a
    // test sets Now to Open.
    void Connect(std::string url) override {
        Urls.push_back(std::move(url));
        Code = 0;
        Now = SocketState::Connecting;
    }
    void Send(std::string text) override {
        // Text sent before the socket is open is dropped, so Sent shows what would really have
        // gone out.
        if (Now == SocketState::Open) {
            Sent.push_back(std::move(text));
        }
    }
    bool TryReceive(std::string& text) override {
        if (Inbox.empty()) {
            return false;
        }
        text = std::move(Inbox.front());
        Inbox.pop_front();
        return true;
    }
    // Keeps a close code that is already set and reports 1006 otherwise. Waiting messages are
    // discarded, unlike in ClosedBy, which leaves the inbox readable.
    void Abort() override {
        ++Aborts;
        if (Code == 0) {
            Code = 1006;
        }
        Now = SocketState::Closed;
        Inbox.clear();
    }
    // Counts the call and changes no state, so a test can tell a polite close from an abort.
    void Close() override { ++Closes; }

    void ClosedBy(int code) {
        Code = code;
        Now = SocketState::Closed;
    }

    SocketState Now = SocketState::Closed;
    int Code = 0;
    std::vector<std::string> Urls;
    std::vector<std::string> Sent;
    std::deque<std::string> Inbox;
    int Aborts = 0;
    int Closes = 0;
};

// Connects a channel for match m-1 to the fake socket and records the notices and chat frames it
// raises. The helpers build on each other: Connect brings an attempt to the socket, and GoLive
// carries it on to the subscription.
class RealtimeChannelTest : public test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // The same fake is handed out each time, and the count shows whether the channel asks for
        // a new transport when it reconnects.
        RealtimeSockets::SetFactory([this] {
            ++SocketsMade;
            return Socket;
        });
        Rt.Route("POST", "/api/v1/matches/{id}/ws-ticket", [this](const test::ServerRequest&) {
            // The server may answer outside the test's thread, so the answer is read and replaced
            // under one lock.
            std::lock_guard<std::mutex> lock(TicketLock);
            return TicketAnswer;
        });
        // The origin gets a trailing slash on purpose: the address expected later has a single
        // slash before its path.
        Channel = RealtimeChannel::Create(std::make_shared<MatchHttp>(ClientOf(Rt)), Rt.Origin() + "/", "m-1");
        Notices = Channel->Notice().Subscribe([this](std::int64_t version, bool subscribed) {
            Heard.push_back({version, subscribed});
        });
        Chats =
            Channel->ChatFrame().Subscribe([this](const JsonView& frame) { ChatTexts.push_back(frame.ToString()); });
    }

    void TearDown() override {
        // The factory captures this fixture, so it is removed before the fixture goes, and the
        // channel is released ahead of it.
        Channel.reset();
        RealtimeSockets::SetFactory({});
        WebSocket::Shutdown();
        OnlineTest::TearDown();
    }

    // Sets the answer to every ticket request from now on, until it is replaced again.
    void AnswerTicket(test::ServerResponse answer) {
        std::lock_guard<std::mutex> lock(TicketLock);
        TicketAnswer = std::move(answer);
    }

    // Runs frames with the real-time clock standing, until the condition holds (at most 5 s of wall time).
    bool Pump(const std::function<bool()>& condition) {
        // The deadline uses the steady clock because the set clock does not move here.
        // Channel->Update is not called either, so a condition that depends on it must call it
        // itself.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            Frame::Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    // Sets the real-time clock and runs one update.
    void UpdateAt(double seconds) {
        Time::SetRealSinceStartup(seconds);
        Channel->Update();
    }

    // Starts (or lets a due retry open) and waits for the socket's connect.
    void Connect(double at) {
        // Counted before the channel is touched, so an address from an earlier attempt cannot
        // satisfy the wait. If a retry is not yet due at the given time, no connect follows and
        // the wait fails after 5 s; calling this therefore also checks that the retry is due.
        size_t before = Socket->Urls.size();
        Time::SetRealSinceStartup(at);
        if (Channel->State() == ChannelState::Idle) {
            Channel->Start();
        } else {
            Channel->Update();
        }
        ASSERT_TRUE(Pump([&] { return Socket->Urls.size() > before; })) << "no connect";
    }

    // Connects, opens the socket, sends the Auth frame and subscribes at the given time.
    void GoLive(double at, std::int64_t version = 3) {
        // The first update finds the socket open and sends the Auth frame, the second reads
        // Subscribed. Both use the same time, so no timer advances in between.
        Connect(at);
        Socket->Now = SocketState::Open;
        UpdateAt(at);
        Socket->Inbox.push_back(R"({"type":"Subscribed","version":)" + std::to_string(version) + "}");
        UpdateAt(at);
        ASSERT_EQ(Channel->State(), ChannelState::Live);
    }

    // Runs frames and channel updates for that much wall time, with the clock standing.
    void Settle(double wallSeconds) {
        // Unlike Pump, this updates the channel on each pass and runs for the whole time given.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            Frame::Step();
            Channel->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    [[nodiscard]] size_t TicketRequests() const { return Rt.RequestCount("/api/v1/matches/m-1/ws-ticket"); }

    [[nodiscard]] bool Warned(std::string_view prefix) const {
        for (const auto& [level, line] : Logged) {
            if (level == LogLevel::Warning && line.starts_with(prefix)) {
                return true;
            }
        }
        return false;
    }

    test::TestServer Rt;
    std::mutex TicketLock;
    // The path differs from the channel's default /rt/v1, so a connect to /rt/v2 proves that the
    // ticket's own path was used.
    test::ServerResponse TicketAnswer = test::ServerResponse::Json(200, R"({"ticket":"t-1","url":"/rt/v2"})");
    std::shared_ptr<FakeSocket> Socket = std::make_shared<FakeSocket>();
    int SocketsMade = 0;
    std::shared_ptr<RealtimeChannel> Channel;
    // Each entry is the version of a notice and whether it came from a subscription.
    std::vector<std::pair<std::int64_t, bool>> Heard;
    std::vector<std::string> ChatTexts;
    Subscription Notices;
    Subscription Chats;
};

TEST_F(RealtimeChannelTest, TheSocketAddressKeepsToTheApiHost) {
    struct Case {
        const char* Base;
        std::optional<std::string> Path;
        const char* Url;
    };
    const Case cases[] = {
        {"https://game.example/", "", "wss://game.example/rt/v1"},
        {"https://game.example//", std::nullopt, "wss://game.example/rt/v1"},
        {"HTTP://game.example", "/rt/v2", "ws://game.example/rt/v2"},
        {"game.example", std::nullopt, "game.example/rt/v1"},
        {"https://game.example", "@elsewhere.example/rt", "wss://game.example/rt/v1"},
        {"https://game.example", "rt/v2", "wss://game.example/rt/v1"},
    };
    for (const Case& c : cases) {
        auto channel = RealtimeChannel::Create(nullptr, std::string(c.Base), "m");
        EXPECT_EQ(channel->SocketUrl(c.Path), c.Url) << c.Base;
    }
    EXPECT_EQ(RealtimeChannel::Create(nullptr, std::nullopt, "m")->SocketUrl(std::nullopt), "/rt/v1");
}

TEST_F(RealtimeChannelTest, TheTicketIsWrittenAsAJsonString) {
    EXPECT_EQ(RealtimeChannel::AuthFrame("t-1"), R"({"type":"Auth","ticket":"t-1"})");
    // Pasted in unescaped, the quote would end the ticket and add a second type to the frame.
    // Parsing the frame back must give one Auth frame with the whole text as its ticket.
    const std::string sneaky = "x\",\"type\":\"Other\\\n";
    const JsonView frame = JsonView::Parse(RealtimeChannel::AuthFrame(sneaky));
    EXPECT_EQ(frame["type"].Str(""), "Auth");
    EXPECT_EQ(frame["ticket"].Str(""), sneaky);
}

TEST_F(RealtimeChannelTest, ItAuthorisesOnceSubscribesAndRaisesNotices) {
    Connect(1.0);
    EXPECT_EQ(Channel->State(), ChannelState::Connecting);
    EXPECT_EQ(Socket->Urls, std::vector<std::string>{"ws://127.0.0.1:" + std::to_string(Rt.Port()) + "/rt/v2"});
    // The socket is still connecting, so the Auth frame must wait.
    UpdateAt(1.1);
    EXPECT_TRUE(Socket->Sent.empty());
    Socket->Now = SocketState::Open;
    // Several updates pass with the socket open and unsubscribed, yet the Auth frame goes out
    // once.
    for (double t = 1.2; t < 2.0; t += 0.1) {
        UpdateAt(t);
    }
    EXPECT_EQ(Socket->Sent, std::vector<std::string>{R"({"type":"Auth","ticket":"t-1"})"});
    // Without a version the subscription is reported as 0, and the version "9" below is accepted
    // although it is a string. Both chat frame types reach the chat handler; Presence raises
    // nothing.
    Socket->Inbox.push_back(R"({"type":"Subscribed"})");
    Socket->Inbox.push_back(R"({"type":"MatchAdvanced","version":"9"})");
    Socket->Inbox.push_back(R"({"type":"ChatMessage","scope":"match","text":"hi"})");
    Socket->Inbox.push_back(R"({"type":"ChatPosted","seq":4})");
    Socket->Inbox.push_back(R"({"type":"Presence"})");
    UpdateAt(2.0);
    EXPECT_EQ(Channel->State(), ChannelState::Live);
    EXPECT_TRUE(Channel->Live());
    EXPECT_TRUE(Channel->Fresh());
    EXPECT_EQ(Channel->Connects(), 1);
    EXPECT_EQ(Heard, (std::vector<std::pair<std::int64_t, bool>>{{0, true}, {9, false}}));
    ASSERT_EQ(ChatTexts.size(), 2u);
    EXPECT_NE(ChatTexts[0].find("\"hi\""), std::string::npos);
    EXPECT_EQ(SocketsMade, 1);
    // The last frame came at 2.0, so 13.5 s of silence is too long for the channel to count as
    // fresh.
    UpdateAt(15.5);
    EXPECT_FALSE(Channel->Fresh());
}

TEST_F(RealtimeChannelTest, PingsFindADeadConnectionAndAnyFrameAnswersThem) {
    // Going live exactly one ping interval before 100 makes the first ping due at 100.
    GoLive(100.0 - RealtimeChannel::PingSeconds);
    UpdateAt(100.0);
    EXPECT_EQ(Socket->Sent.back(), R"({"type":"Ping"})");
    // A chat frame at 104 answers the ping of 100, so the update at 105.1, more than 5 s after the
    // ping, drops nothing.
    Socket->Inbox.push_back(R"({"type":"ChatMessage"})");
    UpdateAt(104.0);
    UpdateAt(105.1);
    EXPECT_EQ(Socket->Aborts, 0);

    UpdateAt(112.0);
    EXPECT_EQ(Socket->Sent.back(), R"({"type":"Ping"})");
    // Malformed frames are no sign of life.
    Socket->Inbox.push_back("[1,2]");
    Socket->Inbox.push_back(R"({"type":""})");
    Socket->Inbox.push_back("not json");
    UpdateAt(114.0);
    EXPECT_TRUE(Warned("[Online] socket.frame FormatError"));
    // The ping of 112 has had no valid answer for 5.1 s, so the connection is given up.
    UpdateAt(117.1);
    EXPECT_EQ(Socket->Aborts, 1);
    EXPECT_EQ(Channel->StaleDrops(), 1);
    UpdateAt(117.2);
    EXPECT_EQ(Channel->State(), ChannelState::Retrying);
    EXPECT_EQ(Channel->LastCloseCode(), 1006);
    EXPECT_EQ(Channel->Drops(), 1);
}

TEST_F(RealtimeChannelTest, CloseCodesChooseTheRetry) {
    GoLive(1.0);
    // The first 4001 after a subscription is retried without delay: the close is seen at 2.0 and
    // the connect succeeds at 2.0, with a fresh ticket.
    Socket->ClosedBy(4001);
    UpdateAt(2.0);
    EXPECT_EQ(Channel->State(), ChannelState::Retrying);
    EXPECT_TRUE(Warned("[Online] socket.closed code=4001"));
    Connect(2.0);
    EXPECT_EQ(TicketRequests(), 2u);
    // A second 4001 before the next subscription waits for the back-off.
    Socket->ClosedBy(4001);
    UpdateAt(3.0);
    UpdateAt(3.5);
    EXPECT_EQ(Channel->State(), ChannelState::Retrying);
    Connect(5.6);
    EXPECT_EQ(TicketRequests(), 3u);

    // This code waits 15 s: closed at 6.0, still waiting at 20.9, open again at 21.0.
    Socket->ClosedBy(4003);
    UpdateAt(6.0);
    UpdateAt(20.9);
    EXPECT_EQ(Channel->State(), ChannelState::Retrying);
    Connect(21.0);

    // 4002 ends the session for good, so neither Start nor Nudge revives the channel. The four
    // connects up to here shared one socket.
    Socket->ClosedBy(4002);
    UpdateAt(22.0);
    EXPECT_EQ(Channel->State(), ChannelState::Stopped);
    EXPECT_TRUE(Channel->SessionEnded());
    Channel->Start();
    Channel->Nudge(false);
    EXPECT_EQ(Channel->State(), ChannelState::Stopped);
    EXPECT_EQ(SocketsMade, 1);
}

TEST_F(RealtimeChannelTest, ANormalCloseRetriesWithTheBackOffUnlogged) {
    GoLive(1.0);
    Socket->ClosedBy(1000);
    UpdateAt(2.0);
    EXPECT_EQ(Channel->State(), ChannelState::Retrying);
    EXPECT_EQ(Channel->Drops(), 1);
    EXPECT_FALSE(Warned("[Online] socket.closed"));
    // Closed at 2.0, the channel still waits after 0.9 s and must be ready to reconnect after 1.6
    // s. The close counts as a drop although it is not logged as a warning.
    UpdateAt(2.9);
    EXPECT_EQ(Channel->State(), ChannelState::Retrying);
    Connect(3.6);
}

TEST_F(RealtimeChannelTest, TicketsRefusedForGoodStopTheChannel) {
    struct Case {
        int Status;
        bool SessionEnded;
    };
    // Each status gets its own channel because a stopped one does not start again. Of the four,
    // 401 alone means that the session has ended.
    for (const Case c : {Case{401, true}, Case{403, false}, Case{404, false}, Case{426, false}}) {
        AnswerTicket(test::ServerResponse::Error(c.Status, "NO"));
        auto channel = RealtimeChannel::Create(std::make_shared<MatchHttp>(ClientOf(Rt)), Rt.Origin(), "m-1");
        channel->Start();
        ASSERT_TRUE(Pump([&] { return channel->State() != ChannelState::Connecting; })) << c.Status;
        EXPECT_EQ(channel->State(), ChannelState::Stopped) << c.Status;
        EXPECT_EQ(channel->RefusedStatus(), c.Status);
        EXPECT_EQ(channel->SessionEnded(), c.SessionEnded) << c.Status;
    }
    EXPECT_TRUE(Warned("[Online] socket.ticket ApiException http=401"));
}

TEST_F(RealtimeChannelTest, OtherTicketFailuresRetryAfterTheServersDelay) {
    // The server asks for 3 s, so a failure at 10.0 is not retried at 12.9 but is at 13.0.
    AnswerTicket(test::ServerResponse::Error(503, "BUSY", "3"));
    Time::SetRealSinceStartup(10.0);
    Channel->Start();
    ASSERT_TRUE(Pump([&] { return Channel->State() == ChannelState::Retrying; }));
    UpdateAt(12.9);
    EXPECT_EQ(TicketRequests(), 1u);
    // A successful answer with a blank ticket counts as a failed attempt, and no socket is made
    // for it.
    AnswerTicket(test::ServerResponse::Json(200, R"({"ticket":"  "})"));
    UpdateAt(13.0);
    ASSERT_TRUE(Pump([&] { return Channel->State() == ChannelState::Retrying; }));
    EXPECT_EQ(TicketRequests(), 2u);
    EXPECT_TRUE(Warned("[Online] socket.open FormatError"));
    EXPECT_EQ(SocketsMade, 0);
}

TEST_F(RealtimeChannelTest, AConnectionThatNeverSubscribesIsAbandoned) {
    Connect(1.0);
    Socket->Now = SocketState::Open;
    UpdateAt(1.0);
    // The limit is 12 s from the attempt at 1.0: 12.9 is still in time, 13.0 is not. An open
    // socket alone does not meet it; the Subscribed frame must arrive.
    UpdateAt(12.9);
    EXPECT_EQ(Channel->State(), ChannelState::Connecting);
    UpdateAt(13.0);
    EXPECT_EQ(Channel->State(), ChannelState::Retrying);
    EXPECT_EQ(Channel->StaleDrops(), 1);
    EXPECT_EQ(Socket->Aborts, 1);
    EXPECT_TRUE(Warned("[Online] socket.handshake TimeoutException"));
}

TEST_F(RealtimeChannelTest, NudgesReopenOnlyWhatCanBeReopened) {
    GoLive(1.0);
    Channel->Nudge(true);
    EXPECT_EQ(Socket->Aborts, 1);
    EXPECT_EQ(Channel->Drops(), 1);
    EXPECT_EQ(Channel->State(), ChannelState::Retrying);

    // While the next ticket is on its way, a reopen has nothing to drop.
    Rt.Misbehave(test::Misbehaviour::Slow("/api/v1/matches/", 0.3));
    size_t before = Socket->Urls.size();
    // The clock has not moved since the nudge, so the dropped connection is retried with no
    // back-off.
    UpdateAt(1.0);
    EXPECT_EQ(Channel->State(), ChannelState::Connecting);
    Channel->Nudge(true);
    EXPECT_EQ(Socket->Aborts, 1);
    EXPECT_EQ(Channel->State(), ChannelState::Connecting);
    ASSERT_TRUE(Pump([&] { return Socket->Urls.size() > before; }));

    Socket->ClosedBy(1006);
    UpdateAt(2.0);
    EXPECT_EQ(Channel->State(), ChannelState::Retrying);
    // The close at 2.0 would otherwise wait for the back-off; the nudge makes the retry due at the
    // same clock time.
    Channel->Nudge(false);
    Connect(2.0);
}

TEST_F(RealtimeChannelTest, AHandlerMayStopTheChannelWhileFramesAreDrained) {
    // The fake's Close leaves the socket open and the chat frame in its inbox, so the channel
    // itself must notice the stop between two frames and leave the second undelivered.
    Subscription stopper = Channel->Notice().Subscribe([this](std::int64_t, bool) { Channel->Stop(); });
    Connect(1.0);
    Socket->Now = SocketState::Open;
    UpdateAt(1.0);
    Socket->Inbox.push_back(R"({"type":"Subscribed","version":1})");
    Socket->Inbox.push_back(R"({"type":"ChatMessage"})");
    UpdateAt(1.1);
    EXPECT_EQ(Channel->State(), ChannelState::Stopped);
    EXPECT_TRUE(ChatTexts.empty());
    EXPECT_EQ(Socket->Closes, 1);
    UpdateAt(2.0);
    Channel->Start();
    EXPECT_EQ(Channel->State(), ChannelState::Stopped);
}

TEST_F(RealtimeChannelTest, OverTheRealTransportTheServerReceivesTheAuthFrame) {
    RealtimeSockets::SetFactory({});
    Rt.WebSocketEcho("/echo");
    AnswerTicket(test::ServerResponse::Json(200, R"({"ticket":"t\"1","url":"/echo"})"));
    Time::SetRealSinceStartup(1.0);
    Channel->Start();
    // The condition calls Update because Pump does not, and without it the Auth frame would not be
    // sent once the socket opens.
    ASSERT_TRUE(Pump([&] {
        Channel->Update();
        return !Rt.SocketMessages().empty();
    }));
    EXPECT_EQ(Rt.SocketMessages(), std::vector<std::string>{R"({"type":"Auth","ticket":"t\"1"})"});
    // The echo comes back as a frame of a type the channel does not know: a sign of life, nothing more.
    Settle(0.2);
    EXPECT_EQ(Channel->State(), ChannelState::Connecting);
    EXPECT_TRUE(Heard.empty());
    Channel->Stop();
    // The polite close is answered and the connection ends without waiting for its time-out.
    Settle(0.1);
}

TEST_F(RealtimeChannelTest, AnyFrameTextLeavesTheChannelWorking) {
    GoLive(1.0);
    const std::vector<std::string> seeds = {
        R"({"type":"Subscribed","version":3})",
        R"({"type":"MatchAdvanced","version":"4"})",
        R"({"type":"ChatMessage","scope":"match","scopeId":"m-1","message":{"seq":5,"text":"hello"}})",
        R"({"type":"Pong"})",
    };
    double now = 1.0;
    testing::MutationTarget target =
        testing::ReaderTarget<std::nullptr_t>("RealtimeFrame", seeds, [&](std::string_view text) {
            // The clock moves 1 ms for each text, so 3000 texts take 3 s of channel time.
            now += 0.001;
            Socket->Inbox.emplace_back(text);
            UpdateAt(now);
        });
    testing::MutationBounds bounds;
    bounds.Rounds = 3000;
    testing::RunMutations(target, bounds);
    // An empty inbox shows that a bad frame did not keep the channel from reading on.
    EXPECT_TRUE(Socket->Inbox.empty());
    EXPECT_NE(Channel->State(), ChannelState::Stopped);
}

}  // namespace
}  // namespace tarvik
