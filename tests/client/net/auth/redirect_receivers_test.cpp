/*
 * Exercises the two ways a browser's redirect gets back into the program: a link delivered through
 * DeepLinks, and an HTTP request to a listener on 127.0.0.1. Both receivers are used in the same
 * order: Start, then ExpectState where the state matters, then WaitAsync, whose task yields the
 * query as a map. The tests run the main thread's queue themselves while they wait, since no frame
 * loop does it here. The loopback tests also read the page the browser gets, which must agree with
 * what happened to the wait.
 */
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "client/net/auth/deep_link_redirect_receiver.h"
#include "client/net/auth/loopback_redirect_receiver.h"
#include "client/ui/loc/loc.h"
#include "host/async/main_thread.h"
#include "host/net/deep_links.h"
#include "support/desktop_folders_fixture.h"
#include "support/loopback_fetch.h"
#include "support/open_file_limit.h"

namespace tarvik {
namespace {

class ReceiverTest : public test::DesktopFoldersTest {
protected:
    [[nodiscard]] std::string FolderPrefix() const override { return "tarvik-receivers-"; }
    template <class T>
    void Await(const Task<T>& task) {
        // Each turn runs the queued main-thread work and sleeps at least 1 ms, so a task that
        // never ends fails after some 3 seconds instead of hanging the run.
        for (int i = 0; i < 3000 && !task.Done(); ++i) {
            MainThread::RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed ASSERT returns from this helper only; the calling test goes on, so one that
        // must not read an unfinished result has to check Done() itself.
        ASSERT_TRUE(task.Done());
    }
    std::filesystem::path root;
};

TEST_F(ReceiverTest, TheFirstLinkWithTheRedirectPrefixCompletesTheWait) {
    DeepLinkRedirectReceiver receiver("com.tarvik.game:/oauth2redirect");
    receiver.Start();
    EXPECT_TRUE(DeepLinks::Listening());
    // Neither a link of another scheme nor an empty one may use up the wait.
    DeepLinks::Deliver("other.app:/oauth2redirect?code=x");
    DeepLinks::Deliver("");
    // Held until the wait begins; the scheme's letter case does not matter; the fragment is not part of the query.
    DeepLinks::Deliver("COM.Tarvik.Game:/oauth2redirect?code=first&state=s#frag");
    // A later match must not replace the link already held, so the result below keeps "first".
    DeepLinks::Deliver("com.tarvik.game:/oauth2redirect?code=second");
    Task<QueryString::Map> wait = receiver.WaitAsync({});
    Await(wait);
    EXPECT_EQ(wait.Result(), (QueryString::Map{{"code", "first"}, {"state", "s"}}));
}

// Any program can open a link of the game's scheme: one without this sign-in's state changes nothing.
TEST_F(ReceiverTest, TheDeepLinkReceiverIgnoresLinksWithAnotherState) {
    DeepLinkRedirectReceiver receiver("com.tarvik.game:/oauth2redirect");
    receiver.Start();
    receiver.ExpectState("s-right");
    Task<QueryString::Map> wait = receiver.WaitAsync({});
    // A wrong state, no state at all, and a state that merely begins with the right one: the
    // comparison has to cover the whole value, and an error without the state counts no more than
    // a code.
    for (const char* link : {"com.tarvik.game:/oauth2redirect?state=s-wrong&code=evil",
                             "com.tarvik.game:/oauth2redirect?error=access_denied",
                             "com.tarvik.game:/oauth2redirect?state=s-right2&code=c"}) {
        DeepLinks::Deliver(link);
        // Gives a completion that was only queued the chance to run; otherwise Done() could be
        // false just because nothing had been processed yet.
        MainThread::RunPending();
        EXPECT_FALSE(wait.Done()) << link;
    }
    // The refused links have not used up the receiver: the same wait still takes the right one.
    DeepLinks::Deliver("com.tarvik.game:/oauth2redirect?state=s-right&code=c");
    Await(wait);
    EXPECT_EQ(wait.Result(), (QueryString::Map{{"code", "c"}, {"state", "s-right"}}));
}

TEST_F(ReceiverTest, ACancelledWaitIgnoresLaterLinksAndDisposeUnsubscribes) {
    DeepLinkRedirectReceiver receiver("com.tarvik.game:/oauth2redirect");
    receiver.Start();
    CancelSource cancel;
    Task<QueryString::Map> wait = receiver.WaitAsync(cancel.Token());
    // Cancelling comes before the link, so the wait must end as cancelled even though a matching
    // link arrives before the queue is next run.
    cancel.Cancel();
    DeepLinks::Deliver("com.tarvik.game:/oauth2redirect?code=late");
    Await(wait);
    EXPECT_TRUE(wait.Cancelled());
    // DeepLinks::Received is shared by the whole process, so a subscription left behind would
    // outlive this receiver.
    receiver.Dispose();
    EXPECT_FALSE(DeepLinks::Received().HasSubscribers());
}

/// GETs a path from 127.0.0.1:port on a thread of its own; the whole answer.
std::future<std::string> Get(int port, const std::string& target) {
    return test::Fetch(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST_F(ReceiverTest, TheLoopbackReceiverAnswersOtherPathsWith404AndReturnsTheCallbackQuery) {
    LoopbackRedirectReceiver receiver;
    // Before Start no port is bound and the URI shows 0; the real port can be read only
    // afterwards, so the URI for the provider must be taken after Start.
    EXPECT_EQ(receiver.RedirectUri(), "http://127.0.0.1:0/callback");
    receiver.Start();
    // With the prefix cut off, "50123/callback" remains, and stoi stops at the slash and gives
    // 50123.
    int port = std::stoi(receiver.RedirectUri().substr(std::string("http://127.0.0.1:").size()));
    ASSERT_GT(port, 0);
    Task<QueryString::Map> wait = receiver.WaitAsync({});
    // The path must match exactly: even a trailing slash makes it a different page.
    for (std::string target : {"/", "/callback/"}) {
        std::future<std::string> answer = Get(port, target);
        // Keeps the main thread's queue moving while the request is out; calling get() at once
        // would block this thread until the answer came. After 2000 turns get() waits for whatever
        // is left.
        for (int i = 0; i < 2000 && answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready; ++i) {
            MainThread::RunPending();
        }
        std::string text = answer.get();
        // rfind with position 0 can match only at the start, so this tests the status line and not
        // the text of the page.
        EXPECT_EQ(text.rfind("HTTP/1.1 404", 0), 0u) << target;
        EXPECT_NE(text.find("<p>Not found</p>"), std::string::npos);
    }
    EXPECT_FALSE(wait.Done());
    std::future<std::string> answer = Get(port, "/callback?state=s&code=c");
    // Await goes before get() because it runs the queue until the callback has ended the wait;
    // only then may this thread block for the page.
    Await(wait);
    std::string page = answer.get();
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
    // A refusal by the provider is an ordinary result, not an exception: callers have to look for
    // "error" in the map before they use "code".
    EXPECT_EQ(wait.Result().at("error"), "access_denied");

    // Nothing is sent to this second receiver, so only the cancellation can end its wait.
    LoopbackRedirectReceiver second;
    second.Start();
    CancelSource cancel;
    Task<QueryString::Map> cancelled = second.WaitAsync(cancel.Token());
    cancel.Cancel();
    Await(cancelled);
    EXPECT_TRUE(cancelled.Cancelled());
}

// Any program on this machine can find the port: a return that does not carry this sign-in's state neither ends nor
// cancels the sign-in; it gets the failure page and the wait goes on until the provider's own return.
TEST_F(ReceiverTest, TheLoopbackReceiverIgnoresCallbacksWithAnotherState) {
    LoopbackRedirectReceiver receiver;
    receiver.Start();
    receiver.ExpectState("s-right");
    int port = std::stoi(receiver.RedirectUri().substr(std::string("http://127.0.0.1:").size()));
    Task<QueryString::Map> wait = receiver.WaitAsync({});
    // "s-righ" is one character short and "s-right2" one too long, so a comparison by prefix in
    // either direction would be caught. The path is right in all five, hence 400 and not the 404
    // of an unknown path.
    for (std::string target : {"/callback?state=s-wrong&code=evil", "/callback?code=evil", "/callback?error=cancel",
                               "/callback?state=s-righ&error=access_denied", "/callback?state=s-right2&code=c"}) {
        std::future<std::string> answer = Get(port, target);
        for (int i = 0; i < 2000 && answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready; ++i) {
            MainThread::RunPending();
        }
        std::string text = answer.get();
        EXPECT_EQ(text.rfind("HTTP/1.1 400", 0), 0u) << target;
        EXPECT_NE(text.find("<p>" + Loc::T("net.login.browser_failed") + "</p>"), std::string::npos) << target;
        // The page may arrive before work queued for the main thread has run; one more turn lets a
        // wrongly accepted callback show itself.
        MainThread::RunPending();
        EXPECT_FALSE(wait.Done()) << target;
    }
    std::future<std::string> answer = Get(port, "/callback?state=s-right&code=c");
    Await(wait);
    EXPECT_NE(answer.get().find("<p>" + Loc::T("net.login.browser_ok") + "</p>"), std::string::npos);
    EXPECT_EQ(wait.Result(), (QueryString::Map{{"code", "c"}, {"state", "s-right"}}));
}

// More idle local connections than a desktop's 1,024 descriptors, made before the browser's return, with this process
// held to that limit: the return is still answered and ends the wait.
TEST_F(ReceiverTest, AFloodOfIdleLocalConnectionsDoesNotKeepTheRedirectOut) {
    constexpr int Flood = 1100;
    // The soft limit cannot be raised above the hard one, so the test needs a hard limit of at
    // least 1200: the 1100 connections and 100 to spare.
    if (test::ScopedSoftFileLimit::Now().rlim_max < rlim_t{Flood + 100}) {
        GTEST_SKIP() << "the hard limit of open files is below " << Flood + 100;
    }
    // Declared before the receiver and the flood, so the limit holds when they open their sockets
    // and, as locals die in reverse order, until both are gone.
    test::ScopedSoftFileLimit desktop(1024);
    LoopbackRedirectReceiver receiver;
    receiver.Start();
    receiver.ExpectState("s");
    int port = std::stoi(receiver.RedirectUri().substr(std::string("http://127.0.0.1:").size()));
    Task<QueryString::Map> wait = receiver.WaitAsync({});
    // Lives to the end of the test, so it is still in place when the browser's request comes in.
    test::IdleConnectionFlood flood(static_cast<std::uint16_t>(port), Flood);
    ASSERT_TRUE(flood.Opened());
    std::future<std::string> answer = Get(port, "/callback?state=s&code=c");
    Await(wait);
    // Await's own assertion does not stop this test, and Result() below needs a finished task.
    ASSERT_TRUE(wait.Done());
    EXPECT_EQ(wait.Result(), (QueryString::Map{{"code", "c"}, {"state", "s"}}));
    EXPECT_NE(answer.get().find("<p>" + Loc::T("net.login.browser_ok") + "</p>"), std::string::npos);
}

TEST(LoopbackPage, TheMessageIsEncodedNeverMarkup) {
    // The ampersand shows the order of escaping: were it replaced after "<", the "&lt;" already
    // written would turn into "&amp;lt;" and the text below would not be found.
    std::string page = LoopbackRedirectReceiver::Page("<script>&\"'</script>");
    EXPECT_NE(page.find("<p>&lt;script&gt;&amp;&quot;&#39;&lt;/script&gt;</p>"), std::string::npos) << page;
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\"><title>Tarvik</title>"), std::string::npos);
    EXPECT_NE(page.find("<body style=\"font-family:sans-serif;padding:2em\">"), std::string::npos);
}

}  // namespace
}  // namespace tarvik
