/*
 * Drives a WebSocket client through connecting, messaging, closing and failing, first against a
 * well-behaved test server and then against peers scripted frame by frame. Each test opens a
 * socket, sends or receives through tasks, and compares the final state, close code and origin of
 * the close with what the peer did. Sockets make progress while the test thread runs frames, so
 * waits go through Await, Frames or Settle. Peer scripts run beside the test and report back
 * through atomics. Several tests also bound elapsed time and resident memory, because a right
 * outcome reached too late or by buffering everything still counts as a failure.
 */
#include "host/net/web_socket.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "host/async/main_thread.h"
#include "server/test_server.h"
#include "support/network_test.h"
#include "support/raw_peer.h"
#include "support/resident_memory.h"

namespace tarvik {
namespace {

using test::TestServer;

std::string SocketUrl(const TestServer& server, bool secure) {
    return (secure ? "wss://127.0.0.1:" : "ws://127.0.0.1:") + std::to_string(server.Port()) + "/rt";
}

class WebSocketTest : public test::NetworkTest {
protected:
    // Uses EXPECT because gtest's fatal assertions cannot be used in a function that returns a
    // value. Callers therefore check the returned handle themselves before using it.
    std::shared_ptr<WebSocket> Open(const std::string& url, WebSocket::Options options = {}) {
        Task<std::shared_ptr<WebSocket>> connect = WebSocket::Connect(url, std::move(options));
        EXPECT_TRUE(Await(connect));
        return connect.Result();
    }
    /// The next message, or none once the socket has closed; a receive that never ends fails the test as none.
    std::optional<WebSocketMessage> Next(WebSocket& socket) {
        Task<std::optional<WebSocketMessage>> receive = socket.Receive();
        if (!Await(receive)) {
            // An empty optional is also the normal sign of a closed socket, so the failure is
            // recorded here to tell a stuck receive from a proper end.
            ADD_FAILURE() << "no message and no end within the wait";
            return std::nullopt;
        }
        return receive.Result();
    }
};

TEST_F(WebSocketTest, ExchangesMessagesWithHandshakeHeadersAndReportsTheCloseCode) {
    TestServer server;
    server.WebSocketEcho("/rt");
    WebSocket::Options options;
    options.Headers.Set("X-Ticket", "t-1");
    // Compared as a difference, so that work already pending for other reasons does not disturb
    // the checks.
    const int pendingBefore = PendingWork::Count();
    std::shared_ptr<WebSocket> socket = Open(SocketUrl(server, false), options);
    ASSERT_TRUE(socket);
    EXPECT_EQ(socket->State(), WebSocketState::Open);
    EXPECT_EQ(server.LastRequest("/rt")->Header("X-Ticket"), "t-1");
    EXPECT_EQ(PendingWork::Count(), pendingBefore + 1) << "an open socket holds a fixed-step run to real time";

    EXPECT_TRUE(socket->SendText("hello"));
    EXPECT_TRUE(socket->SendText("again"));
    // Both texts went out before the first receive, so the echoes have to come back one per
    // receive and in the order sent.
    EXPECT_EQ(Next(*socket)->Data, "hello");
    EXPECT_EQ(Next(*socket)->Data, "again");

    // The test server takes this text as an order to close with the given code, not as a message
    // to echo. The next receive therefore ends empty.
    socket->SendText("close:4001");
    EXPECT_FALSE(Next(*socket));
    ASSERT_TRUE(socket->CloseStatus());
    EXPECT_EQ(socket->CloseStatus()->Code, 4001);
    EXPECT_TRUE(socket->CloseStatus()->FromPeer);
    EXPECT_EQ(socket->State(), WebSocketState::Closed);
    // The pending count drops when the socket closes, not when its last handle goes: the test
    // still holds one here.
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
        // Each message is one letter repeated, from 'a' for i = 0 to 't' for i = 19, so a lost,
        // cut or reordered message shows in the final comparison. Together they make 400,000 bytes
        // handed over just before Close.
        text.assign(20000, static_cast<char>('a' + i));
        sent.push_back(text);
        EXPECT_TRUE(socket->SendText(std::move(text)));
    }
    // A reserved code and a reason longer than a close frame holds still close cleanly.
    std::string reason(40, 'x');
    // Each of these characters takes three bytes in UTF-8, so the reason grows to 40 + 30 * 3 =
    // 130 bytes. A close frame has room for 123 after its code. A plain cut there would split a
    // character, since 27 of them end at byte 121 and the next at 124.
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
    // 1006 may not be sent in a close frame, since the protocol reserves it for local reporting.
    // The socket has to close with 1000 in its place.
    EXPECT_EQ(socket->CloseStatus()->Code, 1000) << socket->CloseStatus()->Reason;
    // The server must have all twenty messages, whole and in order, and no trace of the text
    // refused after Close.
    EXPECT_EQ(server.SocketMessages(), sent);
}

TEST_F(WebSocketTest, FragmentsArriveAsOneMessageAndAbortDropsTheConnection) {
    TestServer server;
    server.WebSocketEcho("/rt");
    std::shared_ptr<WebSocket> socket = Open(SocketUrl(server, false));
    ASSERT_TRUE(socket);
    // Asks the server for 1000 bytes split over several frames; a single receive has to return
    // them joined.
    socket->SendText("frag:1000");
    std::optional<WebSocketMessage> joined = Next(*socket);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->Data, std::string(1000, 'f'));
    socket->Abort();
    EXPECT_FALSE(Next(*socket));
    // 1006 is the protocol's code for a connection that ended without a close frame. Abort sends
    // none and waits for none.
    EXPECT_EQ(socket->CloseStatus()->Code, 1006);
    EXPECT_FALSE(socket->CloseStatus()->FromPeer);
}

TEST_F(WebSocketTest, AMessageOverTheCapEndsTheConnection) {
    TestServer server;
    server.WebSocketEcho("/rt");
    WebSocket::Options options;
    // The cap lies between the two sizes asked for below: 500 bytes pass, 5000 do not.
    options.MaxMessageBytes = 1000;
    std::shared_ptr<WebSocket> socket = Open(SocketUrl(server, false), options);
    ASSERT_TRUE(socket);
    socket->SendText("big:500");
    EXPECT_EQ(Next(*socket)->Data.size(), 500u);
    socket->SendText("big:5000");
    EXPECT_FALSE(Next(*socket));
    // 1009 stands for a message too big. It is the client's own verdict, hence FromPeer is false.
    EXPECT_EQ(socket->CloseStatus()->Code, 1009);
    EXPECT_FALSE(socket->CloseStatus()->FromPeer);
}

TEST_F(WebSocketTest, KeepAlivePingsHoldAnIdleConnectionOpen) {
    TestServer server;
    server.WebSocketEcho("/rt");
    WebSocket::Options options;
    // The wait below lasts 1.2 s, six keep-alive intervals. A silent peer is dropped after about
    // two, so without pongs counting as traffic the socket would be closed by then.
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
    // The server's own certificate file is made the trusted authority. This has to happen before
    // the connect, which verifies the certificate during the TLS handshake.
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
        // Bad addresses must fail through the returned task just like a failed handshake, so that
        // callers have one place to handle both.
        Task<std::shared_ptr<WebSocket>> connect = WebSocket::Connect(url, {});
        ASSERT_TRUE(Await(connect)) << url;
        EXPECT_TRUE(connect.Failed()) << url;
    }
    // The refusal comes during the TLS handshake, before any HTTP request, with its headers, has
    // reached the server.
    EXPECT_EQ(otherHost.RequestCount(), 0u);
}

// The peer drops the connection instead of answering our close while a receive waits: the socket still ends, and
// once the last handle goes nothing of it is left (the leak check of the sanitizer run sees to that).
TEST_F(WebSocketTest, APeerThatDropsTheConnectionDuringOurCloseEndsTheSocket) {
    TestServer server;
    // Atomic because the handler runs on the server's side while the test thread reads the count.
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
        // Started before the close, so that a receive is already waiting when the connection goes.
        // It has to end empty rather than stay pending.
        Task<std::optional<WebSocketMessage>> waiting = socket->Receive();
        EXPECT_TRUE(socket->SendText("bye"));
        socket->Close(1000, "leaving");
        ASSERT_TRUE(Await(waiting));
        EXPECT_FALSE(waiting.Result());
        EXPECT_EQ(socket->State(), WebSocketState::Closed);
        ASSERT_TRUE(socket->CloseStatus());
        // The peer dropped the connection without sending a close frame, so the end may not be
        // credited to it.
        EXPECT_FALSE(socket->CloseStatus()->FromPeer) << socket->CloseStatus()->Reason;
        EXPECT_EQ(dropped.load(), 1);
    }
    // The scope above has released the last handle. This leaves time for whatever still runs on
    // the socket's behalf to finish before the test ends.
    Settle(0.3);
}

TEST_F(WebSocketTest, CancellingAReceiveKeepsTheSocketAndShutDownCancelsIt) {
    TestServer server;
    server.WebSocketEcho("/rt");
    std::shared_ptr<WebSocket> socket = Open(SocketUrl(server, false));
    ASSERT_TRUE(socket);
    CancelSource cancel;
    // Cancelling ends this one wait, not the socket. The message sent afterwards must reach the
    // next receive and not be swallowed by the cancelled one.
    Task<std::optional<WebSocketMessage>> waiting = socket->Receive(cancel.Token());
    cancel.Cancel();
    ASSERT_TRUE(Await(waiting));
    EXPECT_TRUE(waiting.Cancelled());
    socket->SendText("still here");
    EXPECT_EQ(Next(*socket)->Data, "still here");

    // The game's own shut-down is no lost connection: what waits on the socket ends as cancelled, a connect still
    // under way too.
    test::RawPeer silent([](test::RawPeer::Connection& c) { (void)c.SeesEndWithin(5.0); }, 1);
    // The peer takes the connection but never answers the handshake, which keeps this connect
    // under way until the shut-down.
    Task<std::shared_ptr<WebSocket>> connecting = WebSocket::Connect(silent.Url("ws", "/rt"), {});
    Settle(0.1);
    ASSERT_FALSE(connecting.Done());
    Task<std::optional<WebSocketMessage>> pending = socket->Receive();
    // A static call that ends open sockets and unfinished connects alike, so both kinds of waiting
    // task are set up before it.
    WebSocket::Shutdown();
    ASSERT_TRUE(Await(pending));
    EXPECT_TRUE(pending.Cancelled());
    ASSERT_TRUE(Await(connecting));
    EXPECT_TRUE(connecting.Cancelled());
    EXPECT_EQ(socket->State(), WebSocketState::Closed);
    ASSERT_TRUE(socket->CloseStatus());
    // The waiting tasks report cancellation, while the socket itself records an ordinary local end
    // with a code and a reason.
    EXPECT_EQ(socket->CloseStatus()->Code, 1006);
    EXPECT_EQ(socket->CloseStatus()->Reason, "the network was shut down");
    EXPECT_FALSE(Next(*socket)) << "after it, a receive finds the socket closed";
}

// Misbehaving peers of our own, byte by byte.

using test::RawPeer;

using ClientFrame = RawPeer::ClientFrame;

// Adds a wait on the socket's state for tests with scripted peers, where the time taken to close
// is itself under test.
class RawPeerSocketTest : public WebSocketTest {
protected:
    /// Runs frames until the socket has closed or `wallSeconds` have passed; the wall time it took.
    double AwaitClosed(const WebSocket& socket, double wallSeconds) {
        auto start = std::chrono::steady_clock::now();
        // The loop also ends when the time is up, and the return value does not tell which
        // happened. Callers check State() afterwards.
        while (socket.State() != WebSocketState::Closed &&
               std::chrono::steady_clock::now() - start < std::chrono::duration<double>(wallSeconds)) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

TEST_F(RawPeerSocketTest, TheServersCloseCodeIsKeptWhenTheConnectionIsResetAfterIt) {
    // The pause lets the close frame arrive before the reset, because a TCP reset can discard data
    // the receiver has not read yet. The code already received must then win over the 1006 that a
    // broken connection would give.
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
    // Both values are written by the peer's script and read by the test, hence atomic. They are
    // declared before the peer, so they are destroyed after it and stay valid for as long as the
    // script may run.
    std::atomic<int> answeredCode{0};
    std::atomic<bool> sawEnd{false};
    RawPeer peer(RawPeer::Upgraded([&](RawPeer::Connection& c) {
                     c.Send(RawPeer::CloseFrame(4003));
                     // Opcode 8 is the close frame, so any other first reply leaves answeredCode
                     // at 0 and fails the check at the end.
                     if (std::optional<ClientFrame> reply = RawPeer::ReadClientFrame(c); reply && reply->Opcode == 8) {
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
    // Waits for the state to leave Open, at most three seconds. The peer's close frame must be
    // noticed while the connection itself is still up.
    while (socket->State() == WebSocketState::Open &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        Frames(1);
    }
    EXPECT_EQ(socket->State(), WebSocketState::Closing) << "the close frame is seen at once";
    // Closing refuses new messages just as Closed does, even when the peer began the close.
    EXPECT_FALSE(socket->SendText("too late"));
    const double took = AwaitClosed(*socket, 10.0);
    EXPECT_EQ(socket->State(), WebSocketState::Closed);
    // The limit is read from default-constructed options, so the test follows the default. The two
    // extra seconds allow for a slow machine, and the ten seconds given to the wait must stay
    // above the sum.
    EXPECT_LT(took, WebSocket::Options().CloseTimeoutSeconds + 2.0);
    ASSERT_TRUE(Await(receive));
    EXPECT_FALSE(receive.Result());
    EXPECT_EQ(socket->CloseStatus()->Code, 4003);
    // The client had to cut the connection itself, yet the close still counts as the peer's
    // because its frame came first.
    EXPECT_TRUE(socket->CloseStatus()->FromPeer);
    // Gives the peer's script time to notice the end and store it before the two values are read.
    Settle(0.2);
    EXPECT_EQ(answeredCode.load(), 4003) << "the client answers with the code it received";
    EXPECT_TRUE(sawEnd.load());
}

TEST_F(RawPeerSocketTest, AProtocolFaultSendsItsCloseCodeAndFailsTheConnectionWithinTheCloseTimeOut) {
    // Frame holds the raw bytes the peer sends after the upgrade. Expected is the code the client
    // must put in its own close frame, which can differ from the code the socket reports locally.
    struct Case {
        const char* Name;
        std::string Frame;
        int Expected;
    };
    // The oversized message carries 3000 bytes against the cap of 2000 set below. The oversized
    // length sends a ten-byte header announcing a huge payload and nothing after it, so the client
    // has to refuse on the header alone instead of waiting for the data.
    const std::vector<Case> cases = {
        {"masked server frame", RawPeer::Frame(0x81, "hello", 0x11223344u), 1002},
        {"invalid UTF-8", RawPeer::Frame(0x81, "\xC3\x28 bad"), 1007},
        {"reserved bit", RawPeer::Frame(0xC1, "hello"), 1002},
        {"reserved opcode", RawPeer::Frame(0x83, "hello"), 1002},
        {"oversized message", RawPeer::Frame(0x82, std::string(3000, 'o')), 1009},
        {"oversized length", std::string("\x82\x7F\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10), 1009},
        {"bad close code", RawPeer::CloseFrame(1005), 1002},
    };
    // A keep-alive shorter than the close time-out must neither cut the close short nor change the code.
    for (const double keepAlive : {0.0, 0.2}) {
        // Each fault gets a new peer and socket, since the fault ends the connection.
        for (const Case& c : cases) {
            const std::string name = std::string(c.Name) + (keepAlive > 0.0 ? ", with a keep-alive" : "");
            std::atomic<int> sent{0};
            RawPeer peer(RawPeer::Upgraded([&](RawPeer::Connection& connection) {
                             connection.Send(c.Frame);
                             // Skips whatever comes before the close frame, such as keep-alive
                             // pings. If none comes, sent stays 0 and matches no expected code.
                             while (std::optional<ClientFrame> reply = RawPeer::ReadClientFrame(connection)) {
                                 if (reply->Opcode == 8) {
                                     sent = reply->CloseCode();
                                     break;
                                 }
                             }
                             // Holds the connection open and never answers the close.
                             (void)connection.SeesEndWithin(10.0);
                         }),
                         1);
            WebSocket::Options options;
            options.MaxMessageBytes = 2000;
            // Much shorter than the ten seconds the peer holds on, so the client's own time-out
            // must end the connection. With a keep-alive of 0.2 s the silence limit would fall at
            // about 0.4 s, ahead of this 0.5 s, if it still applied during the close.
            options.CloseTimeoutSeconds = 0.5;
            options.KeepAliveSeconds = keepAlive;
            std::shared_ptr<WebSocket> socket = Open(peer.Url("ws", "/rt"), options);
            ASSERT_TRUE(socket) << name;
            Task<std::optional<WebSocketMessage>> receive = socket->Receive();
            const double took = AwaitClosed(*socket, 8.0);
            EXPECT_EQ(socket->State(), WebSocketState::Closed) << name;
            EXPECT_LT(took, options.CloseTimeoutSeconds + 1.5) << name;
            ASSERT_TRUE(Await(receive)) << name;
            EXPECT_FALSE(receive.Result()) << name;
            ASSERT_TRUE(socket->CloseStatus()) << name;
            EXPECT_FALSE(socket->CloseStatus()->FromPeer) << name;
            // Locally only the size fault keeps its own code. The others end as 1006, even though
            // 1002 or 1007 went out on the wire, which the check on sent covers.
            EXPECT_EQ(socket->CloseStatus()->Code, c.Expected == 1009 ? 1009 : 1006)
                << name << ": " << socket->CloseStatus()->Reason;
            Settle(0.1);
            EXPECT_EQ(sent.load(), c.Expected) << name;
        }
    }
}

TEST_F(RawPeerSocketTest, ASilentPeerIsPingedAndDroppedAfterTwiceTheKeepAlive) {
    std::atomic<int> pings{0};
    RawPeer peer(RawPeer::Upgraded([&](RawPeer::Connection& c) {
                     // Reads, and answers nothing.
                     while (std::optional<ClientFrame> frame = RawPeer::ReadClientFrame(c, 5.0)) {
                         // Opcode 9 is a ping. Reading without answering leaves the client with no
                         // traffic at all, which is what the silence limit measures.
                         pings += frame->Opcode == 9 ? 1 : 0;
                     }
                 }),
                 1);
    WebSocket::Options options;
    options.KeepAliveSeconds = 0.3;
    std::shared_ptr<WebSocket> socket = Open(peer.Url("ws", "/rt"), options);
    ASSERT_TRUE(socket);
    Task<std::optional<WebSocketMessage>> receive = socket->Receive();
    const double took = AwaitClosed(*socket, 5.0);
    EXPECT_EQ(socket->State(), WebSocketState::Closed);
    // With a keep-alive of 0.3 s the drop is due at about 0.6 s, and anything from 0.48 to 1.6 s
    // passes. The lower bound has slack because the clock starts after the connect has returned, a
    // little later than the socket's own timer may have.
    EXPECT_GT(took, 2 * options.KeepAliveSeconds * 0.8);
    EXPECT_LT(took, 2 * options.KeepAliveSeconds + 1.0);
    ASSERT_TRUE(Await(receive));
    EXPECT_FALSE(receive.Result());
    EXPECT_EQ(socket->CloseStatus()->Code, 1006);
    EXPECT_FALSE(socket->CloseStatus()->FromPeer);
    Settle(0.1);
    // The drop alone is not enough: the peer must have been given a chance to answer first.
    EXPECT_GE(pings.load(), 1);
}

// A server that floods a reader that lags: the socket stops reading while what it holds for the reader passes its
// bound, so TCP holds the server back and memory stays flat, however long the reader stalls (several keep-alives
// here: a paused connection is not a silent one). Then the reader catches up and sees every message and the close
// behind them; or closes, or aborts, while reading is paused, and the socket still ends.
TEST_F(RawPeerSocketTest, AReaderThatLagsHoldsTheServerBackInsteadOfQueueingWithoutLimit) {
    // The flood comes to 10,000 * 4000 bytes = 40 MB, over three times the memory bound of 12 MiB.
    // A socket that stored everything for the lagging reader would therefore go past it.
    constexpr int Count = 10000;
    constexpr std::size_t Bytes = 4000;
    constexpr std::int64_t MemoryBound = 12 << 20;
    // What the reader does once the stall is over; the whole scenario runs anew for each choice.
    enum class Then : std::uint8_t { CatchUp, Close, Abort };
    for (const Then then : {Then::CatchUp, Then::Close, Then::Abort}) {
        const std::string name = then == Then::CatchUp ? "catch up" : then == Then::Close ? "close" : "abort";
        RawPeer::FloodLog log;
        // The 4000 passed here returns below as the peer's close code. It merely equals the
        // message size.
        RawPeer peer(RawPeer::Flood(Count, Bytes, 4000, log), 1);
        WebSocket::Options options;
        // Just above the 4000 bytes of a message, so no message of the flood ends the connection
        // for its size.
        options.MaxMessageBytes = 4096;
        // The stall of one second lasts five keep-alives, well past the two after which a silent
        // peer is dropped.
        options.KeepAliveSeconds = 0.2;
        std::shared_ptr<WebSocket> socket = Open(peer.Url("ws", "/rt"), options);
        ASSERT_TRUE(socket) << name;
        const std::int64_t before = test::ResidentBytes();
        std::int64_t peak = before;
        const auto stallEnd = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // Frames keep running but nothing is received: the game is alive and just does not read.
        while (std::chrono::steady_clock::now() < stallEnd) {
            Frames(1);
            peak = std::max(peak, test::ResidentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Where resident size does not reflect what the program holds, the memory limits are
        // skipped and the count of sent messages carries the proof.
        if (test::ResidentSizeTellsWhatIsHeld) {
            EXPECT_LT(peak - before, MemoryBound) << name;
        }
        // Taken before reading resumes, because the server goes on sending as soon as there is
        // room. The limit of half the flood is generous, since the system's socket buffers on both
        // sides take in data too.
        const int sentWhileHeld = log.Sent.load();
        EXPECT_LT(sentWhileHeld, Count / 2) << name << ": the server is held back";
        EXPECT_EQ(socket->State(), WebSocketState::Open) << name;

        // Called while reading is paused. The socket has to resume on its own account to reach the
        // peer's close frame behind the flood.
        if (then == Then::Close) {
            socket->Close(1000, "enough");
        } else if (then == Then::Abort) {
            socket->Abort();
        }
        int received = 0;
        // The count doubles as the index of the expected message, so a lost, repeated or swapped
        // message fails at once. After Close or Abort the number received is left open; what does
        // arrive must still run in order from the first message.
        while (std::optional<WebSocketMessage> message = Next(*socket)) {
            ASSERT_EQ(message->Data, RawPeer::FloodMessage(received, Bytes)) << name;
            ++received;
            peak = std::max(peak, test::ResidentBytes());
        }
        if (test::ResidentSizeTellsWhatIsHeld) {
            EXPECT_LT(peak - before, MemoryBound) << name;
        }
        std::printf(
            "[ memory ] %s: resident %.1f MB before, peak %.1f MB through %d messages of %zu bytes; %d sent "
            "while the reader stalled\n",
            name.c_str(), double(before) / 1e6, double(peak) / 1e6, Count, Bytes, sentWhileHeld);
        EXPECT_EQ(socket->State(), WebSocketState::Closed) << name;
        ASSERT_TRUE(socket->CloseStatus()) << name;
        // An abort does not wait for the flood's close frame, so the end is local and the checks
        // on the peer's code do not apply.
        if (then == Then::Abort) {
            EXPECT_EQ(socket->CloseStatus()->Code, 1006) << name;
            EXPECT_FALSE(socket->CloseStatus()->FromPeer) << name;
            continue;
        }
        // The peer's close frame came behind the flood, and is the code either way.
        EXPECT_EQ(socket->CloseStatus()->Code, 4000) << name << ": " << socket->CloseStatus()->Reason;
        EXPECT_TRUE(socket->CloseStatus()->FromPeer) << name;
        Settle(0.1);
        // The close code the peer got from the client. A reader that catches up answers the peer's
        // 4000 with the same code, while one that closed by itself had already sent its 1000.
        EXPECT_EQ(log.Answered.load(), then == Then::CatchUp ? 4000 : 1000) << name;
        if (then == Then::CatchUp) {
            EXPECT_EQ(received, Count);
        }
    }
}

// The answer may choose only from what the request offered: no extension (none is offered), and at most one of the
// subprotocols the caller asked for.
TEST_F(RawPeerSocketTest, AnAnswerNamingWhatWasNotOfferedFailsTheConnect) {
    // Refused is a word the error text must contain, or null where the connect has to succeed.
    // Answer is the header text added to the server's reply.
    struct Case {
        const char* Name;
        const char* Offered;
        const char* Answer;
        const char* Refused;
    };
    const std::vector<Case> cases = {
        {"an extension", "", "Sec-WebSocket-Extensions: permessage-deflate\r\n", "extension"},
        {"a subprotocol, none offered", "", "Sec-WebSocket-Protocol: chat\r\n", "subprotocol"},
        {"a subprotocol not offered", "tarvik.v1, tarvik.v2", "Sec-WebSocket-Protocol: tarvik.v3\r\n", "subprotocol"},
        {"two subprotocols", "tarvik.v1, tarvik.v2", "Sec-WebSocket-Protocol: tarvik.v1, tarvik.v2\r\n", "subprotocol"},
        {"the subprotocol field twice", "tarvik.v1",
         "Sec-WebSocket-Protocol: tarvik.v1\r\nSec-WebSocket-Protocol: tarvik.v1\r\n", "subprotocol"},
        {"an empty subprotocol", "tarvik.v1", "Sec-WebSocket-Protocol: \r\n", "subprotocol"},
        {"an offered subprotocol", "tarvik.v1, tarvik.v2", "Sec-WebSocket-Protocol: tarvik.v2\r\n", nullptr},
        {"none of those offered", "tarvik.v1", "", nullptr},
    };
    for (const Case& c : cases) {
        std::atomic<bool> sawEnd{false};
        RawPeer peer(RawPeer::Upgraded([&](RawPeer::Connection& connection) { sawEnd = connection.SeesEndWithin(3.0); },
                                       c.Answer),
                     1);
        WebSocket::Options options;
        // An empty entry sets no header at all, because an empty subprotocol header would be a
        // different request from one that offers nothing.
        if (*c.Offered != '\0') {
            options.Headers.Set("Sec-WebSocket-Protocol", c.Offered);
        }
        Task<std::shared_ptr<WebSocket>> connect = WebSocket::Connect(peer.Url("ws", "/rt"), options);
        ASSERT_TRUE(Await(connect)) << c.Name;
        // An accepted connection is still open at this point, so the check that the peer saw its
        // end is left out.
        if (c.Refused == nullptr) {
            EXPECT_FALSE(connect.Failed()) << c.Name;
            continue;
        }
        ASSERT_TRUE(connect.Failed()) << c.Name;
        try {
            (void)connect.Result();
        } catch (const std::runtime_error& e) {
            // Looks for one word, enough to show that the connect failed for the intended reason
            // and not for some other handshake error.
            EXPECT_NE(std::string(e.what()).find(c.Refused), std::string::npos) << c.Name << ": " << e.what();
        }
        // The connect can fail before the peer notices the lost connection, so its script gets a
        // moment to record the end.
        Settle(0.2);
        EXPECT_TRUE(sawEnd.load()) << c.Name << ": the connection is dropped";
    }
}

// A 101 with the first frame in the same write loses nothing, however long its head. A server that declines the
// handshake with a large body: the connect fails at once, the body unread, however it arrives, over TLS too; a short
// body goes the same way.
TEST_F(RawPeerSocketTest, ADeclinedHandshakeFailsAtOnceWithoutReadingItsBody) {
    // First (so that the network thread is running before anything is measured): a head past the protocol's first
    // read buffer (1536 bytes) takes another road through it, and a head that comes a byte at a time ends where its
    // blank line does, however that line is cut.
    struct Upgrade {
        std::int64_t Extra;
        bool Trickled;
    };
    // Covers an ordinary head, one lengthened by 5000 bytes to pass the 1536-byte buffer, and one
    // lengthened by 300 bytes that arrives in single bytes.
    for (const Upgrade u : {Upgrade{0, false}, Upgrade{5000, false}, Upgrade{300, true}}) {
        RawPeer upgraded(
            [u](RawPeer::Connection& c) {
                // The whole request is needed first, since a valid upgrade answer is computed from
                // the key the client sent.
                std::string request = c.ReadUntil("\r\n\r\n");
                const std::string head = RawPeer::WebSocketUpgrade(request, RawPeer::FillerHeaders(u.Extra));
                // Two frames, so that a client that keeps the first but drops the rest of the same
                // read is caught as well.
                const std::string frames =
                    RawPeer::Frame(0x81, "right behind the head") + RawPeer::Frame(0x81, "and the next");
                if (!u.Trickled) {
                    c.Send(head + frames);
                }
                // Sends the head one byte at a time with a pause of 1 ms. The last byte goes out
                // in one write with both frames, so even here the frames arrive right behind the
                // head. The loop does nothing unless the case is a trickled one.
                for (std::size_t at = 0; u.Trickled && at < head.size(); ++at) {
                    if (!c.Send(head.substr(at, at + 1 == head.size() ? std::string::npos : 1) +
                                (at + 1 == head.size() ? frames : "")) ||
                        !c.Pause(0.001)) {
                        return;
                    }
                }
                (void)c.SeesEndWithin(3.0);
            },
            1);
        std::shared_ptr<WebSocket> socket = Open(upgraded.Url("ws", "/rt"));
        ASSERT_TRUE(socket) << u.Extra;
        // No message was sent to prompt these frames; they can only be the ones that arrived
        // together with the head.
        std::optional<WebSocketMessage> first = Next(*socket);
        ASSERT_TRUE(first) << u.Extra;
        EXPECT_EQ(first->Data, "right behind the head") << u.Extra;
        std::optional<WebSocketMessage> second = Next(*socket);
        ASSERT_TRUE(second) << u.Extra;
        EXPECT_EQ(second->Data, "and the next") << u.Extra;
    }

    constexpr std::int64_t MemoryBound = 4 << 20;
    // Connects once and expects a refusal with status 403, soon and without memory growth. Its
    // fatal assertions return from the lambda alone, so the remaining cases still run.
    const auto expectDeclinedAtOnce = [&](const std::string& url, const std::string& name, bool measured) {
        // The peak is reset and the baseline read just before the connect, so that earlier cases
        // do not count. If the reset is not possible, the peak may be an old one and the growth is
        // printed but not judged.
        const bool peakKnown = test::ResetPeakResident();
        const std::int64_t before = test::ResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        Task<std::shared_ptr<WebSocket>> connect = WebSocket::Connect(url, {});
        // The wait is far longer than the two seconds allowed below, so a slow failure is reported
        // with its time and not just as a missing result.
        ASSERT_TRUE(Await(connect, 20.0)) << name;
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::int64_t growth = test::PeakResidentBytes() - before;
        std::printf("[ memory ] %s: failed after %.2f s, peak resident %+.1f MB%s\n", name.c_str(), took,
                    double(growth) / 1e6, measured ? "" : " (with the server's)");
        ASSERT_TRUE(connect.Failed()) << name;
        try {
            (void)connect.Result();
        } catch (const std::runtime_error& e) {
            // The exact text matters: it has to name the status, not the body left unread or the
            // connection dropped.
            EXPECT_STREQ(e.what(), "WebSocket handshake failed: declined by the remote peer (status 403)") << name;
        }
        EXPECT_LT(took, 2.0) << name;
        if (test::ResidentSizeTellsWhatIsHeld && peakKnown && measured) {
            EXPECT_LT(growth, MemoryBound) << name;
        }
    };

    using Body = RawPeer::DeclinedBody;
    // How tells in what pieces the refusal arrives, and Announced the body size it claims, which
    // is 0 for the chunked case as that states no length.
    struct Case {
        const char* Name;
        Body How;
        std::int64_t Announced;
    };
    const std::vector<Case> cases = {
        {"500 MB announced, the head and the first 64 KiB in one write", Body::WithHead, 500'000'000},
        {"500 MB announced, the head alone first", Body::AfterHead, 500'000'000},
        {"chunked without end", Body::Chunked, 0},
        {"a short body", Body::WithHead, 20},
        {"100 GB announced, the head and the first 64 KiB in one write", Body::WithHead, 100'000'000'000},
    };
    for (const Case& c : cases) {
        RawPeer peer(RawPeer::Declining(c.How, c.Announced, 64 << 20), 1);
        expectDeclinedAtOnce(peer.Url("ws", "/rt"), c.Name, true);
    }

    // The stand-in server shares the process and holds copies of the body it sends: only the outcome tells here.
    TestServer secure(TestServer::TlsFor());
    // A body of 20 MiB behind the same status, so the expected error text is the same as for the
    // raw peers.
    secure.Misbehave(test::Misbehaviour::Answering("/rt", test::ServerResponse::Text(403, std::string(20 << 20, 'd'))));
    HttpClient::SetTrustedAuthorities(secure.CertificateFile());
    expectDeclinedAtOnce(SocketUrl(secure, true), "over TLS, 20 MB sent whole", false);
}

TEST_F(RawPeerSocketTest, AnOverLongLineInTheHandshakeAnswerFailsAtOnceByName) {
    // An answer whose head never ends, or ends past what the client takes, fails the connect as soon as it has passed
    // it, saying so, and holds no more than a head's worth of it.
    for (const RawPeer::LongLineCase& c : RawPeer::LongLineCases()) {
        if (c.Before.find("\r\n\r\n") != std::string::npos) {
            continue;  // a head that ends: the status alone declines it
        }
        // A new peer for each case, built before the baseline is read so that building it does not
        // count as the client's growth.
        RawPeer peer(RawPeer::LongLine(c.Before, c.LineBytes, c.After), 1);
        const bool peakKnown = test::ResetPeakResident();
        const std::int64_t before = test::ResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        Task<std::shared_ptr<WebSocket>> connect = WebSocket::Connect(peer.Url("ws", "/rt"), {});
        ASSERT_TRUE(Await(connect, 20.0)) << c.Name;
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Stays 0 when the peak could not be reset, so the printed line shows no stale figure.
        const std::int64_t growth = peakKnown ? test::PeakResidentBytes() - before : 0;
        ASSERT_TRUE(connect.Failed()) << c.Name;
        // Stays empty if Result() throws nothing, which then fails the comparison of the text
        // below.
        std::string text;
        try {
            (void)connect.Result();
        } catch (const std::runtime_error& e) {
            text = e.what();
        }
        std::printf("[ memory ] handshake, %s: \"%s\" after %.3f s, peak resident %+.2f MB\n", c.Name, text.c_str(),
                    took, double(growth) / 1e6);
        // The same message is required wherever in the head the long line stands, and it must name
        // the size rather than a lost connection or a time-out.
        EXPECT_EQ(text, "WebSocket handshake failed: the answer's header lines are larger than the client allows")
            << c.Name;
        EXPECT_LT(took, 1.0) << c.Name;
        // The bound of 4 MiB leaves room for ordinary allocations, but not for a client that goes
        // on collecting an endless head.
        if (test::ResidentSizeTellsWhatIsHeld && peakKnown) {
            EXPECT_LT(growth, std::int64_t{4} << 20) << c.Name;
        }
    }
}

}  // namespace
}  // namespace tarvik
