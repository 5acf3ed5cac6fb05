#include "host/net/loopback_listener.h"

#include <future>
#include <thread>

#include "host/async/main_thread.h"
#include "host/net/loopback_exchange.h"
#include "support/host_fixture.h"
#include "support/loopback_fetch.h"

namespace tarvik {
namespace {

using test::Fetch;

class LoopbackListenerTest : public test::HostTest {
protected:
    /// Runs posted work until the task is done (bounded).
    template <class T>
    void Await(const Task<T>& task) {
        for (int i = 0; i < 2000 && !task.Done(); ++i) {
            MainThread::RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(task.Done());
    }
};

TEST_F(LoopbackListenerTest, HandsEachRequestToTheMainThreadAndSendsItsAnswer) {
    LoopbackListener listener;
    listener.Start(0);
    ASSERT_GT(listener.Port(), 0);
    std::future<std::string> answer =
        Fetch(listener.Port(), "GET /callback?code=abc&state=s#frag HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    Task<std::shared_ptr<LoopbackExchange>> next = listener.NextAsync();
    Await(next);
    const std::shared_ptr<LoopbackExchange>& exchange = next.Result();
    EXPECT_EQ(exchange->Method(), "GET");
    EXPECT_EQ(exchange->Path(), "/callback");
    EXPECT_EQ(exchange->Query(), "code=abc&state=s");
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
    next = {};
    EXPECT_EQ(answer.get().rfind("HTTP/1.1 500", 0), 0u);
}

TEST_F(LoopbackListenerTest, StoppingFailsTheAwaitAndReleasesThePort) {
    auto listener = std::make_unique<LoopbackListener>();
    listener->Start(0);
    int port = listener->Port();
    Task<std::shared_ptr<LoopbackExchange>> next = listener->NextAsync();
    listener->Stop();
    Await(next);
    EXPECT_TRUE(next.Failed());
    EXPECT_THROW(static_cast<void>(next.Result()), ListenerError);
    EXPECT_FALSE(listener->Listening());
    EXPECT_THROW(static_cast<void>(listener->NextAsync().Result()), ListenerError);
    listener.reset();
    LoopbackListener again;
    again.Start(port);
    EXPECT_EQ(again.Port(), port);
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
