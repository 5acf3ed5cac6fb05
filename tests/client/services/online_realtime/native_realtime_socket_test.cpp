#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/services/online/online_log.h"
#include "client/services/online/realtime/native_realtime_socket.h"
#include "host/net/web_socket.h"
#include "server/test_server.h"
#include "support/network_test.h"
#include "support/raw_peer.h"
#include "support/resident_memory.h"

namespace tarvik {
namespace {

class NativeRealtimeSocketTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        OnlineLog::Reset();
        Server.WebSocketEcho("/echo");
    }

    void TearDown() override {
        // Lets the connection's routine end before the server goes.
        if (Socket != nullptr) {
            Socket->Abort();
        }
        Settle(0.05);
        NetworkTest::TearDown();
    }

    [[nodiscard]] std::string Url() const { return "ws" + Server.Origin().substr(4) + "/echo"; }

    // Runs frames until the condition holds; false after about 5 s of wall time.
    bool Until(const std::function<bool()>& condition) {
        for (int i = 0; i < 2500; ++i) {
            if (condition()) {
                return true;
            }
            Settle(0.002);
        }
        return false;
    }

    void Open() {
        Socket->Connect(Url());
        EXPECT_EQ(Socket->State(), SocketState::Connecting);
        ASSERT_TRUE(Until([&] { return Socket->State() == SocketState::Open; }));
    }

    // The next received text; "" when none arrived in time.
    std::string Next() {
        std::string text;
        Until([&] { return Socket->TryReceive(text); });
        return text;
    }

    [[nodiscard]] bool Warned(std::string_view prefix) const {
        for (const auto& [level, line] : Logged) {
            if (level == LogLevel::Warning && line.starts_with(prefix)) {
                return true;
            }
        }
        return false;
    }

    test::TestServer Server;
    std::shared_ptr<NativeRealtimeSocket> Socket = NativeRealtimeSocket::Create();
};

TEST_F(NativeRealtimeSocketTest, MessagesGoOutInOrderAndComeBackWhole) {
    Socket->Send("too early");
    Open();
    Socket->Send("one");
    Socket->Send("two");
    EXPECT_EQ(Next(), "one");
    EXPECT_EQ(Next(), "two");
    Socket->Send("frag:4000");
    EXPECT_EQ(Next(), std::string(4000, 'f'));
    Socket->Send("big:4096");
    EXPECT_EQ(Next().size(), NativeRealtimeSocket::MaxFrameBytes);
    // Binary messages are read as UTF-8 text too; bytes that start no character and lone surrogates become
    // U+FFFD, so no malformed text reaches the frame reader.
    Socket->Send("bin:41ff42eda08043");
    EXPECT_EQ(Next(),
              "A\xEF\xBF\xBD"
              "B\xEF\xBF\xBD"
              "C");
    EXPECT_EQ(Server.SocketMessages(),
              (std::vector<std::string>{"one", "two", "frag:4000", "big:4096", "bin:41ff42eda08043"}));
    EXPECT_EQ(Socket->CloseCode(), 0);
}

TEST_F(NativeRealtimeSocketTest, AMessageOverTheCapBreaksTheConnection) {
    Open();
    Socket->Send("big:4097");
    ASSERT_TRUE(Until([&] { return Socket->State() == SocketState::Closed; }));
    EXPECT_EQ(Socket->CloseCode(), 1006);
    EXPECT_TRUE(Warned("[Online] socket.receive"));
}

TEST_F(NativeRealtimeSocketTest, TheServersCloseCodeIsKept) {
    struct Case {
        const char* Ask;
        int Code;
    };
    for (const Case c : {Case{"close:4003", 4003}, Case{"close:1000", 1000}, Case{"close:0", 1005}}) {
        Open();
        Socket->Send(c.Ask);
        ASSERT_TRUE(Until([&] { return Socket->State() == SocketState::Closed; })) << c.Ask;
        EXPECT_EQ(Socket->CloseCode(), c.Code);
    }
    EXPECT_FALSE(Warned("[Online] socket.receive"));
}

// Peers of our own that misbehave: the close code the server sent survives a reset behind it (so "session ended"
// stops the channel instead of reconnecting), and a fault found in what the server sent ends the connection within
// the close time-out even when the server never answers our close.
TEST_F(NativeRealtimeSocketTest, TheCloseCodeSurvivesAResetAndAFaultyServerIsLeftWithinTheCloseTimeOut) {
    {
        test::RawPeer peer(test::RawPeer::Upgraded([](test::RawPeer::Connection& c) {
                               c.Send(test::RawPeer::CloseFrame(4002, "session ended"));
                               c.Pause(0.05);
                               c.Reset();
                           }),
                           1);
        Socket->Connect(peer.Url("ws", "/rt/v1"));
        ASSERT_TRUE(Until([&] { return Socket->CloseCode() != 0; }));
        EXPECT_EQ(Socket->CloseCode(), 4002);
        ASSERT_TRUE(Until([&] { return Socket->State() == SocketState::Closed; }));
    }
    {
        test::RawPeer peer(test::RawPeer::Upgraded([](test::RawPeer::Connection& c) {
                               c.Send(test::RawPeer::Frame(0x81, "masked", 0x01020304u));
                               (void)c.SeesEndWithin(10.0);
                           }),
                           1);
        Socket->Connect(peer.Url("ws", "/rt/v1"));
        ASSERT_TRUE(Until([&] { return Socket->State() == SocketState::Open; }));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(Until([&] { return Socket->State() == SocketState::Closed; }));
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                  NativeRealtimeSocket::CloseTimeoutSeconds + 1.5);
        EXPECT_EQ(Socket->CloseCode(), 1006);
        EXPECT_TRUE(Warned("[Online] socket.receive"));
    }
}

// A server that floods a channel whose frames lag: the transport and the socket under it stop taking messages while
// what they hold passes their bounds, so TCP holds the server back and memory stays flat; once the channel catches
// up, every message arrives in order, and then the server's close.
TEST_F(NativeRealtimeSocketTest, AFloodingServerIsHeldBackWhileTheChannelLags) {
    constexpr int Count = 10000;
    constexpr std::size_t Bytes = 4000;
    constexpr std::int64_t MemoryBound = 12 << 20;
    test::RawPeer::FloodLog log;
    test::RawPeer peer(test::RawPeer::Flood(Count, Bytes, 4000, log), 1);
    Socket->Connect(peer.Url("ws", "/rt/v1"));
    ASSERT_TRUE(Until([&] { return Socket->State() == SocketState::Open; }));
    const std::int64_t before = test::ResidentBytes();
    std::int64_t peak = before;
    int taken = 0;
    std::string text;
    // One message a frame for a second.
    const auto stallEnd = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < stallEnd) {
        if (Socket->TryReceive(text)) {
            ASSERT_EQ(text, test::RawPeer::FloodMessage(taken, Bytes));
            ++taken;
        }
        Settle(0.001);
        peak = std::max(peak, test::ResidentBytes());
    }
    if (test::ResidentSizeTellsWhatIsHeld) {
        EXPECT_LT(peak - before, MemoryBound);
    }
    const int sentWhileHeld = log.Sent.load();
    EXPECT_LT(sentWhileHeld, Count / 2) << "the server is held back";
    EXPECT_EQ(Socket->State(), SocketState::Open);

    const auto catchUpEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Socket->State() != SocketState::Closed && std::chrono::steady_clock::now() < catchUpEnd) {
        while (Socket->TryReceive(text)) {
            ASSERT_EQ(text, test::RawPeer::FloodMessage(taken, Bytes));
            ++taken;
        }
        Settle(0.001);
        peak = std::max(peak, test::ResidentBytes());
    }
    while (Socket->TryReceive(text)) {
        ++taken;
    }
    EXPECT_EQ(taken, Count);
    if (test::ResidentSizeTellsWhatIsHeld) {
        EXPECT_LT(peak - before, MemoryBound);
    }
    std::printf(
        "[ memory ] resident %.1f MB before, peak %.1f MB through %d messages of %zu bytes; %d sent while the "
        "channel lagged\n",
        double(before) / 1e6, double(peak) / 1e6, Count, Bytes, sentWhileHeld);
    EXPECT_EQ(Socket->CloseCode(), 4000);
}

// A server that declines the handshake with a large body: the connection ends at once, the body unread, however it
// arrives, and the channel is told as of any failed connect.
TEST_F(NativeRealtimeSocketTest, ADeclinedHandshakeEndsAtOnceWithoutReadingItsBody) {
    using Body = test::RawPeer::DeclinedBody;
    constexpr std::int64_t SendAtMost = 64 << 20;
    constexpr std::int64_t MemoryBound = 4 << 20;
    // The network thread is running before anything is measured.
    Open();
    for (const Body how : {Body::WithHead, Body::AfterHead, Body::Chunked}) {
        const char* name = how == Body::WithHead    ? "with the head"
                           : how == Body::AfterHead ? "after the head"
                                                    : "chunked";
        OnlineLog::Reset();
        Logged.clear();
        test::RawPeer peer(test::RawPeer::Declining(how, 500'000'000, SendAtMost), 1);
        const bool peakKnown = test::ResetPeakResident();
        const std::int64_t before = test::ResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        Socket->Connect(peer.Url("ws", "/rt/v1"));
        ASSERT_TRUE(Until([&] { return Socket->State() == SocketState::Closed; })) << name;
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::int64_t growth = test::PeakResidentBytes() - before;
        std::printf("[ memory ] %s: closed after %.2f s, peak resident %+.1f MB\n", name, took, double(growth) / 1e6);
        EXPECT_LT(took, 2.0) << name;
        EXPECT_EQ(Socket->CloseCode(), 1006) << name;
        EXPECT_TRUE(Warned("[Online] socket.receive")) << name;
        if (test::ResidentSizeTellsWhatIsHeld && peakKnown) {
            EXPECT_LT(growth, MemoryBound) << name;
        }
    }
}

TEST_F(NativeRealtimeSocketTest, AbortEndsAConnectAtOnceAndForGood) {
    Socket->Connect(Url());
    Socket->Abort();
    EXPECT_EQ(Socket->State(), SocketState::Closed);
    EXPECT_EQ(Socket->CloseCode(), 1006);
    Settle(0.3);
    EXPECT_EQ(Socket->State(), SocketState::Closed);
    EXPECT_EQ(Socket->CloseCode(), 1006);
    std::string text;
    EXPECT_FALSE(Socket->TryReceive(text));
    EXPECT_FALSE(Warned("[Online] socket.receive"));

    Open();
    EXPECT_EQ(Socket->CloseCode(), 0);
    Socket->Send("kept?");
    ASSERT_TRUE(Until([&] { return Server.SocketMessages().size() == 1; }));
    Settle(0.1);
    Socket->Abort();
    EXPECT_FALSE(Socket->TryReceive(text));
}

TEST_F(NativeRealtimeSocketTest, ARefusedConnectIsLoggedAndClosed) {
    Socket->Connect("ws://127.0.0.1:1/echo");
    ASSERT_TRUE(Until([&] { return Socket->State() == SocketState::Closed; }));
    EXPECT_EQ(Socket->CloseCode(), 1006);
    EXPECT_TRUE(Warned("[Online] socket.receive"));
}

TEST_F(NativeRealtimeSocketTest, ClosingPolitelyEndsTheConnection) {
    Socket->Close();
    EXPECT_EQ(Socket->State(), SocketState::Closed);
    EXPECT_EQ(Socket->CloseCode(), 0);
    Open();
    Socket->Close();
    ASSERT_TRUE(Until([&] { return Socket->State() == SocketState::Closed; }));
    EXPECT_NE(Socket->CloseCode(), 0);
    EXPECT_FALSE(Warned("[Online] socket.close"));
}

TEST_F(NativeRealtimeSocketTest, ADroppedTransportStillEndsItsConnection) {
    Open();
    std::weak_ptr<NativeRealtimeSocket> weak = Socket;
    Socket->Close();
    Socket.reset();
    EXPECT_TRUE(Until([&] { return weak.expired(); }));
}

// When the game quits during a match, the match stops (a polite close the server may never answer) and then the
// network shuts down: whatever state the connection is in, it ends as the game asked, with nothing logged. A
// connection that is really lost says why.
TEST_F(NativeRealtimeSocketTest, TheGamesShutDownEndsTheConnectionQuietlyAndALostOneSaysWhy) {
    enum class Stage : std::uint8_t { Connecting, Open, Closing };
    for (const Stage stage : {Stage::Connecting, Stage::Open, Stage::Closing}) {
        test::RawPeer peer(
            [stage](test::RawPeer::Connection& c) {
                std::string request = c.ReadUntil("\r\n\r\n");
                if (stage != Stage::Connecting) {
                    c.Send(test::RawPeer::WebSocketUpgrade(request));
                }
                (void)c.SeesEndWithin(5.0);
            },
            1);
        Socket->Connect(peer.Url("ws", "/rt/v1"));
        ASSERT_TRUE(Until([&] { return peer.Accepted() == 1; }));
        if (stage != Stage::Connecting) {
            ASSERT_TRUE(Until([&] { return Socket->State() == SocketState::Open; }));
        }
        if (stage == Stage::Closing) {
            Socket->Close();
        }
        Settle(0.05);
        WebSocket::Shutdown();
        ASSERT_TRUE(Until([&] { return Socket->State() == SocketState::Closed; })) << static_cast<int>(stage);
        Settle(0.1);
        EXPECT_EQ(Socket->CloseCode(), 1006) << static_cast<int>(stage);
        EXPECT_FALSE(Warned("[Online] socket.")) << static_cast<int>(stage);
    }

    test::RawPeer lost(test::RawPeer::Upgraded([](test::RawPeer::Connection& c) {
                           c.Pause(0.05);
                           c.Reset();
                       }),
                       1);
    Socket->Connect(lost.Url("ws", "/rt/v1"));
    ASSERT_TRUE(Until([&] { return Socket->State() == SocketState::Open; }));
    ASSERT_TRUE(Until([&] { return Socket->State() == SocketState::Closed; }));
    EXPECT_EQ(Socket->CloseCode(), 1006);
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "[Online] socket.receive WebSocketException"));
    constexpr std::string_view Reasoned = "[Online] socket.receive WebSocketException: connection lost: ";
    const auto said = std::find_if(Logged.begin(), Logged.end(), [&](const auto& entry) {
        return entry.first == LogLevel::Info && entry.second.starts_with(Reasoned);
    });
    ASSERT_NE(said, Logged.end());
    std::printf("[ logged ] %s\n", said->second.c_str());
    EXPECT_GT(said->second.size(), Reasoned.size()) << "the host's reason follows";
}

}  // namespace
}  // namespace tarvik
