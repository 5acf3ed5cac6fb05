/*
 * Runs a loopback HTTP listener against real local sockets and checks both ends: what the main
 * thread is handed and what the client reads back. A request goes out first, NextAsync then yields
 * its exchange, and the answer given there travels back to the client. The test body shares its
 * thread with MainThread's posted work, so it has to pump that work before it reads a task's
 * result. Start(0) lets a free port be chosen, which Port() reports afterwards.
 */
#include "host/net/loopback_listener.h"

#include <future>
#include <thread>

#include "host/async/main_thread.h"
#include "host/net/loopback_exchange.h"
#include "support/host_fixture.h"
#include "support/loopback_fetch.h"
#include "support/open_file_limit.h"

namespace tarvik {
namespace {

using test::Fetch;

class LoopbackListenerTest : public test::HostTest {
protected:
    /// Runs posted work until the task is done (bounded).
    template <class T>
    void Await(const Task<T>& task) {
        // At most 2000 rounds of 1 ms sleeps: a task that never finishes fails the test after a
        // little over two seconds instead of hanging the run.
        for (int i = 0; i < 2000 && !task.Done(); ++i) {
            MainThread::RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal assertion in a helper returns from the helper alone. The calling test goes on,
        // so one that must not continue has to check Done() itself.
        ASSERT_TRUE(task.Done());
    }
};

TEST_F(LoopbackListenerTest, HandsEachRequestToTheMainThreadAndSendsItsAnswer) {
    LoopbackListener listener;
    listener.Start(0);
    ASSERT_GT(listener.Port(), 0);
    // The future is read only after Respond. Calling get() earlier would block this thread, the
    // same one that has yet to pump the request and answer it.
    std::future<std::string> answer =
        Fetch(listener.Port(), "GET /callback?code=abc&state=s#frag HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    Task<std::shared_ptr<LoopbackExchange>> next = listener.NextAsync();
    Await(next);
    const std::shared_ptr<LoopbackExchange>& exchange = next.Result();
    EXPECT_EQ(exchange->Method(), "GET");
    EXPECT_EQ(exchange->Path(), "/callback");
    EXPECT_EQ(exchange->Query(), "code=abc&state=s");
    // The second value carries a line break. Written out as it stands, it would start a header
    // line of its own, so the check below looks for that text anywhere in the answer.
    exchange->Respond(200, {{"Content-Type", "text/plain"}, {"X-Bad", "a\r\nInjected: yes"}}, "hello");
    std::string text = answer.get();
    EXPECT_EQ(text.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Content-Length: 5\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Injected"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 5), "hello");
}

TEST_F(LoopbackListenerTest, AnExchangeDroppedUnansweredGetsA500) {
    LoopbackListener listener;
    listener.Start(0);
    std::future<std::string> answer = Fetch(listener.Port(), "GET /x HTTP/1.1\r\nHost: a\r\n\r\n");
    Task<std::shared_ptr<LoopbackExchange>> next = listener.NextAsync();
    Await(next);
    // The task's result is the one handle this test has on the exchange. Replacing the task lets
    // it go without Respond, and the client must still get a complete status line.
    next = {};
    EXPECT_EQ(answer.get().rfind("HTTP/1.1 500", 0), 0u);
}

TEST_F(LoopbackListenerTest, StoppingFailsTheAwaitAndReleasesThePort) {
    auto listener = std::make_unique<LoopbackListener>();
    listener->Start(0);
    // Read while the listener is running, because the number is needed again after it is gone.
    int port = listener->Port();
    Task<std::shared_ptr<LoopbackExchange>> next = listener->NextAsync();
    listener->Stop();
    Await(next);
    EXPECT_TRUE(next.Failed());
    EXPECT_THROW(static_cast<void>(next.Result()), ListenerError);
    EXPECT_FALSE(listener->Listening());
    // No Await here: after Stop, a new request for an exchange must have failed by the time
    // Result() is called.
    EXPECT_THROW(static_cast<void>(listener->NextAsync().Result()), ListenerError);
    listener.reset();
    LoopbackListener again;
    again.Start(port);
    EXPECT_EQ(again.Port(), port);
}

// "Too many open files" while a connection waits to be accepted: once descriptors are free again it is taken and
// answered.
TEST_F(LoopbackListenerTest, AcceptsAgainOnceDescriptorsFreeUp) {
    LoopbackListener listener;
    listener.Start(0);
    test::ScopedSoftFileLimit low(256);
    // Opened before the hog fills the descriptor table, since socket() itself would fail
    // afterwards.
    int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    // Bounds the read loop at the end: without an answer, read returns -1 after five seconds and
    // the test fails rather than hangs.
    timeval patience{.tv_sec = 5, .tv_usec = 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
    test::DescriptorHog hog;
    ASSERT_GT(hog.Held(), 0u);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(listener.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes the connection from the listen backlog, so connect succeeds although
    // the listener cannot accept it yet.
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const std::string request = "GET /callback?code=c HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(::send(client, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    // The listener's thread meets the full table meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    hog.Release();
    Task<std::shared_ptr<LoopbackExchange>> next = listener.NextAsync();
    Await(next);
    ASSERT_TRUE(next.Done());
    next.Result()->Respond(200, {}, "ok");
    std::string answer;
    char buffer[1024];
    // Reads until the server closes its side (0) or the receive limit strikes (-1). One read could
    // return just a part of the answer.
    for (ssize_t got; (got = ::read(client, buffer, sizeof(buffer))) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(client);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
}

TEST_F(LoopbackListenerTest, APortInUseIsRefused) {
    LoopbackListener first;
    first.Start(0);
    LoopbackListener second;
    EXPECT_THROW(second.Start(first.Port()), ListenerError);
    EXPECT_GT(LoopbackListener::FreePort(), 0);
}

}  // namespace
}  // namespace tarvik
