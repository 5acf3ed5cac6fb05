/*
 * Tests the two ways a browser login can hand its redirect back to the client: a deep link with
 * the application's own scheme, and a small HTTP listener on the loopback address. Both are used
 * in the same order: start, wait, then read the query parameters or the cancellation from the
 * task. The tests pump the main thread while they wait, because the results arrive there. HTTP
 * requests therefore run on a thread of their own.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "client/net/auth/deep_link_redirect_receiver.h"
#include "client/net/auth/loopback_redirect_receiver.h"
#include "client/ui/loc/loc.h"
#include "host/async/main_thread.h"
#include "host/net/deep_links.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

class ReceiverTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's folders.
        root = std::filesystem::temp_directory_path() / ("tarvik-receivers-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "run");
        // The XDG rules require the runtime folder to be accessible to its owner alone.
        std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
        // Set before a receiver starts, so what is looked up through these variables stays in the
        // temporary folder and off the user's own desktop setup.
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    }
    void TearDown() override {
        // The links are reset while their folders still exist; only then is the root removed.
        DeepLinks::Reset();
        std::filesystem::remove_all(root);
        HostTest::TearDown();
    }
    template <class T>
    void Await(const Task<T>& task) {
        // Gives up after 3000 passes of at least a millisecond each, so a task that never
        // completes fails the test instead of hanging it.
        for (int i = 0; i < 3000 && !task.Done(); ++i) {
            MainThread::RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(task.Done());
    }
    std::filesystem::path root;
};

TEST_F(ReceiverTest, TheFirstLinkWithTheRedirectPrefixCompletesTheWait) {
    DeepLinkRedirectReceiver receiver("com.tarvik.game:/oauth2redirect");
    receiver.Start();
    EXPECT_TRUE(DeepLinks::Listening());
    // Neither another application's scheme nor an empty link may count as the redirect.
    DeepLinks::Deliver("other.app:/oauth2redirect?code=x");
    DeepLinks::Deliver("");
    // Held until the wait begins; the scheme's letter case does not matter; the fragment is not part of the query.
    DeepLinks::Deliver("COM.Tarvik.Game:/oauth2redirect?code=first&state=s#frag");
    // Also matches, but the earlier link is already held, so this code must not replace it.
    DeepLinks::Deliver("com.tarvik.game:/oauth2redirect?code=second");
    Task<QueryString::Map> wait = receiver.WaitAsync({});
    Await(wait);
    EXPECT_EQ(wait.Result(), (QueryString::Map{{"code", "first"}, {"state", "s"}}));
}

TEST_F(ReceiverTest, ACancelledWaitIgnoresLaterLinksAndDisposeUnsubscribes) {
    DeepLinkRedirectReceiver receiver("com.tarvik.game:/oauth2redirect");
    receiver.Start();
    CancelSource cancel;
    Task<QueryString::Map> wait = receiver.WaitAsync(cancel.Token());
    cancel.Cancel();
    // Arrives after the cancellation and must not turn the cancelled wait into a result.
    DeepLinks::Deliver("com.tarvik.game:/oauth2redirect?code=late");
    Await(wait);
    EXPECT_TRUE(wait.Cancelled());
    receiver.Dispose();
    EXPECT_FALSE(DeepLinks::Received().HasSubscribers());
}

/// GETs a path from 127.0.0.1:port on a thread of its own; the whole answer.
std::future<std::string> Get(int port, std::string target) {
    // The async policy forces a real thread. A deferred call would never report ready to wait_for,
    // and its blocking socket calls would then run on the thread that has to pump the receiver.
    return std::async(std::launch::async, [port, target] {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string answer;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            // Without MSG_NOSIGNAL, a peer that has already closed the connection would end the
            // whole test process with SIGPIPE.
            static_cast<void>(::send(fd, request.data(), request.size(), MSG_NOSIGNAL));
            char buffer[4096];
            // Reads until the server closes the connection or an error occurs; the length headers
            // are not looked at.
            for (ssize_t got; (got = ::read(fd, buffer, sizeof(buffer))) > 0;) {
                answer.append(buffer, static_cast<std::size_t>(got));
            }
        }
        ::close(fd);
        return answer;
    });
}

TEST_F(ReceiverTest, TheLoopbackReceiverAnswersOtherPathsWith404AndReturnsTheCallbackQuery) {
    LoopbackRedirectReceiver receiver;
    EXPECT_EQ(receiver.RedirectUri(), "http://127.0.0.1:0/callback");
    receiver.Start();
    // The port is 0 until Start has bound one. The cut leaves text such as "41234/callback", and
    // stoi stops at the slash.
    int port = std::stoi(receiver.RedirectUri().substr(std::string("http://127.0.0.1:").size()));
    ASSERT_GT(port, 0);
    Task<QueryString::Map> wait = receiver.WaitAsync({});
    // The path has to match exactly: even a trailing slash gets a 404, and the wait stays open for
    // the real callback.
    for (std::string target : {"/", "/callback/"}) {
        std::future<std::string> answer = Get(port, target);
        // Each check waits up to a millisecond for the answer and then lets the main thread work.
        for (int i = 0; i < 2000 && answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready; ++i) {
            MainThread::RunPending();
        }
        std::string text = answer.get();
        // Searching backwards from position 0 can only match at the start, so this tests the
        // prefix.
        EXPECT_EQ(text.rfind("HTTP/1.1 404", 0), 0u) << target;
        EXPECT_NE(text.find("<p>Not found</p>"), std::string::npos);
    }
    EXPECT_FALSE(wait.Done());
    std::future<std::string> answer = Get(port, "/callback?state=s&code=c");
    Await(wait);
    std::string page = answer.get();
    // Parameters are compared by key, so their order in the address does not matter.
    EXPECT_EQ(wait.Result(), (QueryString::Map{{"code", "c"}, {"state", "s"}}));
    EXPECT_NE(page.find("Cache-Control: no-store"), std::string::npos);
    EXPECT_NE(page.find("text/html; charset=utf-8"), std::string::npos);
    EXPECT_NE(page.find("<p>" + Loc::T("net.login.browser_ok") + "</p>"), std::string::npos) << page;
}

TEST_F(ReceiverTest, ARedirectWithoutCodeGetsTheFailurePageAndCancellingStopsTheListener) {
    LoopbackRedirectReceiver receiver;
    receiver.Start();
    int port = std::stoi(receiver.RedirectUri().substr(std::string("http://127.0.0.1:").size()));
    Task<QueryString::Map> wait = receiver.WaitAsync({});
    std::future<std::string> answer = Get(port, "/callback?error=access_denied");
    Await(wait);
    EXPECT_NE(answer.get().find("<p>" + Loc::T("net.login.browser_failed") + "</p>"), std::string::npos);
    // A refused login still completes the wait normally: the caller finds the error among the
    // parameters, and only the browser page differs.
    EXPECT_EQ(wait.Result().at("error"), "access_denied");

    // A fresh receiver, since the first one's wait is already complete. No request is sent to it,
    // so only the cancellation can end its wait.
    LoopbackRedirectReceiver second;
    second.Start();
    CancelSource cancel;
    Task<QueryString::Map> cancelled = second.WaitAsync(cancel.Token());
    cancel.Cancel();
    Await(cancelled);
    EXPECT_TRUE(cancelled.Cancelled());
}

TEST(LoopbackPage, TheMessageIsEncodedNeverMarkup) {
    // Covers the five characters that have a meaning in HTML text or attributes: both angle
    // brackets, the ampersand and both kinds of quote.
    std::string page = LoopbackRedirectReceiver::Page("<script>&\"'</script>");
    EXPECT_NE(page.find("<p>&lt;script&gt;&amp;&quot;&#39;&lt;/script&gt;</p>"), std::string::npos) << page;
    // The page has no script of its own either, so a single match would mean that the message got
    // through unencoded.
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\"><title>Tarvik</title>"), std::string::npos);
    EXPECT_NE(page.find("<body style=\"font-family:sans-serif;padding:2em\">"), std::string::npos);
}

}  // namespace
}  // namespace tarvik
