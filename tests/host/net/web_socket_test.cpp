#include "host/net/web_socket.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "host/async/main_thread.h"
#include "server/test_server.h"
#include "support/network_test.h"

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

}  // namespace
}  // namespace tarvik
