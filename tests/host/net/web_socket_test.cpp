#include "host/net/web_socket.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "host/async/main_thread.h"
#include "server/test_server.h"
#include "support/network_test.h"
#include "support/raw_peer.h"

namespace tarvik {
namespace {

using test::TestServer;

std::string SocketUrl(const TestServer& server, bool secure) {
    return (secure ? "wss://127.0.0.1:" : "ws://127.0.0.1:") + std::to_string(server.Port()) + "/rt";
}

class WebSocketTest : public test::NetworkTest {
protected:
    std::shared_ptr<WebSocket> Open(const std::string& url, WebSocket::Options options = {}) {
        Task<std::shared_ptr<WebSocket>> connect = WebSocket::Connect(url, std::move(options));
        EXPECT_TRUE(Await(connect));
        return connect.Result();
    }
    std::optional<WebSocketMessage> Next(WebSocket& socket) {
        Task<std::optional<WebSocketMessage>> receive = socket.Receive();
        EXPECT_TRUE(Await(receive));
        return receive.Result();
    }
};

TEST_F(WebSocketTest, ExchangesMessagesWithHandshakeHeadersAndReportsTheCloseCode) {
    TestServer server;
    server.WebSocketEcho("/rt");
    WebSocket::Options options;
    options.Headers.Set("X-Ticket", "t-1");
    const int pendingBefore = PendingWork::Count();
    std::shared_ptr<WebSocket> socket = Open(SocketUrl(server, false), options);
    ASSERT_TRUE(socket);
    EXPECT_EQ(socket->State(), WebSocketState::Open);
    EXPECT_EQ(server.LastRequest("/rt")->Header("X-Ticket"), "t-1");
    EXPECT_EQ(PendingWork::Count(), pendingBefore + 1) << "an open socket holds a fixed-step run to real time";

    EXPECT_TRUE(socket->SendText("hello"));
    EXPECT_TRUE(socket->SendText("again"));
    EXPECT_EQ(Next(*socket)->Data, "hello");
    EXPECT_EQ(Next(*socket)->Data, "again");

    socket->SendText("close:4001");
    EXPECT_FALSE(Next(*socket));
    ASSERT_TRUE(socket->CloseStatus());
    EXPECT_EQ(socket->CloseStatus()->Code, 4001);
    EXPECT_TRUE(socket->CloseStatus()->FromPeer);
    EXPECT_EQ(socket->State(), WebSocketState::Closed);
    EXPECT_EQ(PendingWork::Count(), pendingBefore);
    EXPECT_FALSE(socket->SendText("late"));
}

TEST_F(WebSocketTest, MessagesSentJustBeforeClosingStillGoOutFirst) {
    TestServer server;
    server.WebSocketEcho("/rt");
    std::shared_ptr<WebSocket> socket = Open(SocketUrl(server, false));
    ASSERT_TRUE(socket);
    std::vector<std::string> sent;
    for (int i = 0; i < 20; ++i) {
        std::string text;
        text.assign(20000, static_cast<char>('a' + i));
        sent.push_back(text);
        EXPECT_TRUE(socket->SendText(std::move(text)));
    }
    // A reserved code and a reason longer than a close frame holds still close cleanly.
    std::string reason(40, 'x');
    for (int i = 0; i < 30; ++i) {
        reason += "한";
    }
    socket->Close(1006, reason);
    EXPECT_EQ(socket->State(), WebSocketState::Closing);
    EXPECT_FALSE(socket->SendText("after the close"));
    // What still arrives after the close frame is dropped; the socket ends with the close handshake.
    while (Next(*socket)) {
    }
    ASSERT_TRUE(socket->CloseStatus());
    EXPECT_EQ(socket->CloseStatus()->Code, 1000) << socket->CloseStatus()->Reason;
    EXPECT_EQ(server.SocketMessages(), sent);
}

TEST_F(WebSocketTest, FragmentsArriveAsOneMessageAndAbortDropsTheConnection) {
    TestServer server;
    server.WebSocketEcho("/rt");
    std::shared_ptr<WebSocket> socket = Open(SocketUrl(server, false));
    ASSERT_TRUE(socket);
    socket->SendText("frag:1000");
    std::optional<WebSocketMessage> joined = Next(*socket);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->Data, std::string(1000, 'f'));
    socket->Abort();
    EXPECT_FALSE(Next(*socket));
    EXPECT_EQ(socket->CloseStatus()->Code, 1006);
    EXPECT_FALSE(socket->CloseStatus()->FromPeer);
}

TEST_F(WebSocketTest, AMessageOverTheCapEndsTheConnection) {
    TestServer server;
    server.WebSocketEcho("/rt");
    WebSocket::Options options;
    options.MaxMessageBytes = 1000;
    std::shared_ptr<WebSocket> socket = Open(SocketUrl(server, false), options);
    ASSERT_TRUE(socket);
    socket->SendText("big:500");
    EXPECT_EQ(Next(*socket)->Data.size(), 500u);
    socket->SendText("big:5000");
    EXPECT_FALSE(Next(*socket));
    EXPECT_EQ(socket->CloseStatus()->Code, 1009);
    EXPECT_FALSE(socket->CloseStatus()->FromPeer);
}

TEST_F(WebSocketTest, KeepAlivePingsHoldAnIdleConnectionOpen) {
    TestServer server;
    server.WebSocketEcho("/rt");
    WebSocket::Options options;
    options.KeepAliveSeconds = 0.2;
    std::shared_ptr<WebSocket> socket = Open(SocketUrl(server, false), options);
    ASSERT_TRUE(socket);
    // Silent for several idle limits: the peer's pongs count as traffic.
    Settle(1.2);
    EXPECT_EQ(socket->State(), WebSocketState::Open);
    EXPECT_TRUE(socket->SendText("still here"));
    EXPECT_EQ(Next(*socket)->Data, "still here");
}

TEST_F(WebSocketTest, SecureSocketsVerifyTheHostAndBadUrlsAreRefused) {
    TestServer good(TestServer::TlsFor());
    good.WebSocketEcho("/rt");
    HttpClient::SetTrustedAuthorities(good.CertificateFile());
    std::shared_ptr<WebSocket> socket = Open(SocketUrl(good, true));
    ASSERT_TRUE(socket);
    socket->SendText("over tls");
    EXPECT_EQ(Next(*socket)->Data, "over tls");

    TestServer otherHost(TestServer::TlsFor("other.tarvik.invalid"));
    otherHost.WebSocketEcho("/rt");
    HttpClient::SetTrustedAuthorities(otherHost.CertificateFile());
    for (const std::string& url :
         {SocketUrl(otherHost, true), std::string("http://127.0.0.1/rt"), std::string("ws://")}) {
        Task<std::shared_ptr<WebSocket>> connect = WebSocket::Connect(url, {});
        ASSERT_TRUE(Await(connect)) << url;
        EXPECT_TRUE(connect.Failed()) << url;
    }
    EXPECT_EQ(otherHost.RequestCount(), 0u);
}

// The peer drops the connection instead of answering our close while a receive waits: the socket still ends, and
// once the last handle goes nothing of it is left (the leak check of the sanitizer run sees to that).
TEST_F(WebSocketTest, APeerThatDropsTheConnectionDuringOurCloseEndsTheSocket) {
    TestServer server;
    std::atomic<int> dropped{0};
    test::WebSocketHandlers handlers;
    handlers.Received = [&](const std::shared_ptr<test::WebSocketPeer>& peer, const std::string&) {
        // Long enough for the close frame to arrive behind the message; it is never read.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Counted first: once dropped, the client may see the end before this thread runs again.
        ++dropped;
        peer->Drop();
    };
    server.WebSocketRoute("/rt", handlers);
    {
        std::shared_ptr<WebSocket> socket = Open(SocketUrl(server, false));
        ASSERT_TRUE(socket);
        Task<std::optional<WebSocketMessage>> waiting = socket->Receive();
        EXPECT_TRUE(socket->SendText("bye"));
        socket->Close(1000, "leaving");
        ASSERT_TRUE(Await(waiting));
        EXPECT_FALSE(waiting.Result());
        EXPECT_EQ(socket->State(), WebSocketState::Closed);
        ASSERT_TRUE(socket->CloseStatus());
        EXPECT_FALSE(socket->CloseStatus()->FromPeer) << socket->CloseStatus()->Reason;
        EXPECT_EQ(dropped.load(), 1);
    }
    Settle(0.3);
}

TEST_F(WebSocketTest, CancellingAReceiveKeepsTheSocketAndShutDownEndsIt) {
    TestServer server;
    server.WebSocketEcho("/rt");
    std::shared_ptr<WebSocket> socket = Open(SocketUrl(server, false));
    ASSERT_TRUE(socket);
    CancelSource cancel;
    Task<std::optional<WebSocketMessage>> waiting = socket->Receive(cancel.Token());
    cancel.Cancel();
    ASSERT_TRUE(Await(waiting));
    EXPECT_TRUE(waiting.Cancelled());
    socket->SendText("still here");
    EXPECT_EQ(Next(*socket)->Data, "still here");

    Task<std::optional<WebSocketMessage>> pending = socket->Receive();
    WebSocket::Shutdown();
    ASSERT_TRUE(Await(pending));
    EXPECT_FALSE(pending.Result());
    EXPECT_EQ(socket->State(), WebSocketState::Closed);
}

// Misbehaving peers of our own, byte by byte.

using test::RawPeer;

/// One frame the client sent (clients mask theirs): its opcode and unmasked payload; none when nothing came.
struct ClientFrame {
    int Opcode = 0;
    std::string Payload;
    [[nodiscard]] int CloseCode() const {
        return Payload.size() >= 2
                   ? (static_cast<unsigned char>(Payload[0]) << 8) | static_cast<unsigned char>(Payload[1])
                   : 0;
    }
};

std::optional<ClientFrame> ReadClientFrame(RawPeer::Connection& c, double seconds = 3.0) {
    std::string head = c.ReadBytes(2, seconds);
    if (head.size() < 2) {
        return std::nullopt;
    }
    std::uint64_t length = static_cast<unsigned char>(head[1]) & 0x7F;
    if (length >= 126) {
        std::string extended = c.ReadBytes(length == 126 ? 2 : 8, seconds);
        length = 0;
        for (char byte : extended) {
            length = (length << 8) | static_cast<unsigned char>(byte);
        }
    }
    std::string key = c.ReadBytes(4, seconds);
    std::string payload = c.ReadBytes(static_cast<std::size_t>(length), seconds);
    for (std::size_t i = 0; i < payload.size() && key.size() == 4; ++i) {
        payload[i] = static_cast<char>(payload[i] ^ key[i % 4]);
    }
    return ClientFrame{static_cast<unsigned char>(head[0]) & 0x0F, payload};
}

class RawPeerSocketTest : public WebSocketTest {
protected:
    /// Runs frames until the socket has closed or `wallSeconds` have passed; the wall time it took.
    double AwaitClosed(const WebSocket& socket, double wallSeconds) {
        auto start = std::chrono::steady_clock::now();
        while (socket.State() != WebSocketState::Closed &&
               std::chrono::steady_clock::now() - start < std::chrono::duration<double>(wallSeconds)) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

TEST_F(RawPeerSocketTest, TheServersCloseCodeIsKeptWhenTheConnectionIsResetAfterIt) {
    RawPeer peer(RawPeer::Upgraded([](RawPeer::Connection& c) {
                     c.Send(RawPeer::CloseFrame(4002, "session ended"));
                     c.Pause(0.05);
                     c.Reset();
                 }),
                 1);
    std::shared_ptr<WebSocket> socket = Open(peer.Url("ws", "/rt"));
    ASSERT_TRUE(socket);
    EXPECT_FALSE(Next(*socket));
    ASSERT_TRUE(socket->CloseStatus());
    EXPECT_EQ(socket->CloseStatus()->Code, 4002) << socket->CloseStatus()->Reason;
    EXPECT_TRUE(socket->CloseStatus()->FromPeer);
    EXPECT_EQ(socket->CloseStatus()->Reason, "session ended");
}

TEST_F(RawPeerSocketTest, AServerThatClosesButHoldsTheConnectionIsLeftAfterTheCloseTimeOut) {
    std::atomic<int> answeredCode{0};
    std::atomic<bool> sawEnd{false};
    RawPeer peer(RawPeer::Upgraded([&](RawPeer::Connection& c) {
                     c.Send(RawPeer::CloseFrame(4003));
                     if (std::optional<ClientFrame> reply = ReadClientFrame(c); reply && reply->Opcode == 8) {
                         answeredCode = reply->CloseCode();
                     }
                     // Never closes its side: the client must.
                     sawEnd = c.SeesEndWithin(10.0);
                 }),
                 1);
    // Default options: the close time-out is what ends it.
    std::shared_ptr<WebSocket> socket = Open(peer.Url("ws", "/rt"));
    ASSERT_TRUE(socket);
    Task<std::optional<WebSocketMessage>> receive = socket->Receive();
    auto start = std::chrono::steady_clock::now();
    while (socket->State() == WebSocketState::Open &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        Frames(1);
    }
    EXPECT_EQ(socket->State(), WebSocketState::Closing) << "the close frame is seen at once";
    EXPECT_FALSE(socket->SendText("too late"));
    const double took = AwaitClosed(*socket, 10.0);
    EXPECT_EQ(socket->State(), WebSocketState::Closed);
    EXPECT_LT(took, WebSocket::Options().CloseTimeoutSeconds + 2.0);
    ASSERT_TRUE(Await(receive));
    EXPECT_FALSE(receive.Result());
    EXPECT_EQ(socket->CloseStatus()->Code, 4003);
    EXPECT_TRUE(socket->CloseStatus()->FromPeer);
    Settle(0.2);
    EXPECT_EQ(answeredCode.load(), 4003) << "the client answers with the code it received";
    EXPECT_TRUE(sawEnd.load());
}

TEST_F(RawPeerSocketTest, AProtocolFaultSendsItsCloseCodeAndFailsTheConnectionWithinTheCloseTimeOut) {
    struct Case {
        const char* Name;
        std::string Frame;
        int Expected;
    };
    const std::vector<Case> cases = {
        {"masked server frame", RawPeer::Frame(0x81, "hello", 0x11223344u), 1002},
        {"invalid UTF-8", RawPeer::Frame(0x81, "\xC3\x28 bad"), 1007},
        {"reserved bit", RawPeer::Frame(0xC1, "hello"), 1002},
        {"reserved opcode", RawPeer::Frame(0x83, "hello"), 1002},
        {"oversized message", RawPeer::Frame(0x82, std::string(3000, 'o')), 1009},
        {"oversized length", std::string("\x82\x7F\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10), 1009},
        {"bad close code", RawPeer::CloseFrame(1005), 1002},
    };
    for (const Case& c : cases) {
        std::atomic<int> sent{0};
        RawPeer peer(RawPeer::Upgraded([&](RawPeer::Connection& connection) {
                         connection.Send(c.Frame);
                         if (std::optional<ClientFrame> reply = ReadClientFrame(connection);
                             reply && reply->Opcode == 8) {
                             sent = reply->CloseCode();
                         }
                         // Holds the connection open and never answers the close.
                         (void)connection.SeesEndWithin(10.0);
                     }),
                     1);
        WebSocket::Options options;
        options.MaxMessageBytes = 2000;
        options.CloseTimeoutSeconds = 0.5;
        std::shared_ptr<WebSocket> socket = Open(peer.Url("ws", "/rt"), options);
        ASSERT_TRUE(socket) << c.Name;
        Task<std::optional<WebSocketMessage>> receive = socket->Receive();
        const double took = AwaitClosed(*socket, 8.0);
        EXPECT_EQ(socket->State(), WebSocketState::Closed) << c.Name;
        EXPECT_LT(took, options.CloseTimeoutSeconds + 1.5) << c.Name;
        ASSERT_TRUE(Await(receive)) << c.Name;
        EXPECT_FALSE(receive.Result()) << c.Name;
        ASSERT_TRUE(socket->CloseStatus()) << c.Name;
        EXPECT_FALSE(socket->CloseStatus()->FromPeer) << c.Name;
        EXPECT_EQ(socket->CloseStatus()->Code, c.Expected == 1009 ? 1009 : 1006)
            << c.Name << ": " << socket->CloseStatus()->Reason;
        Settle(0.1);
        EXPECT_EQ(sent.load(), c.Expected) << c.Name;
    }
}

TEST_F(RawPeerSocketTest, AnAnswerNamingAnExtensionThatWasNotOfferedFailsTheConnect) {
    std::atomic<bool> sawEnd{false};
    RawPeer peer(RawPeer::Upgraded([&](RawPeer::Connection& c) { sawEnd = c.SeesEndWithin(3.0); },
                                   "Sec-WebSocket-Extensions: permessage-deflate\r\n"),
                 1);
    Task<std::shared_ptr<WebSocket>> connect = WebSocket::Connect(peer.Url("ws", "/rt"), {});
    ASSERT_TRUE(Await(connect));
    ASSERT_TRUE(connect.Failed());
    try {
        (void)connect.Result();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("extension"), std::string::npos) << e.what();
    }
    Settle(0.2);
    EXPECT_TRUE(sawEnd.load()) << "the connection is dropped";
}

}  // namespace
}  // namespace tarvik
