// The web build's HTTP client and WebSocket in a real browser, against the stand-in server that serves this page
// (so requests are same-origin, as the game's are). It runs the host's frame without the game, and writes one line per
// check into the page, then "PASS" or "FAIL" as the page's title (tests/web/run-in-chromium.mjs waits for it).

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/app/frame.h"
#include "host/async/main_thread.h"
#include "host/async/task.h"
#include "host/net/http_client.h"
#include "host/net/web_socket.h"
#include "host/system/page_navigator.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"

// clang-format off
EM_JS(void, tarvik_test_line, (const char* text), {
    const line = document.createElement("div");
    line.textContent = UTF8ToString(text);
    document.getElementById("log").appendChild(line);
    console.log(UTF8ToString(text));
});

// The attribute carries the failure count in both outcomes, "0" on success, while the title names
// it only on failure: three failed checks give "FAIL 3" and `data-done` "3".
EM_JS(void, tarvik_test_done, (int failures), {
    document.title = failures === 0 ? "PASS" : "FAIL " + failures;
    document.getElementById("log").setAttribute("data-done", String(failures));
});
// clang-format on

namespace tarvik {

namespace {

// Adds up over all the check coroutines and is read once, when `RunAll` reports the result.
int Failures = 0;

// A failed check is counted and written out but does not stop the caller, so code after it must
// still guard what it dereferences. `what` is built before the call whatever the outcome, which is
// why the messages use `value_or` and fall back to -1.
void Check(bool ok, const std::string& what) {
    Failures += ok ? 0 : 1;
    tarvik_test_line(((ok ? "ok   " : "FAIL ") + what).c_str());
}

std::string Text(const HttpResponse& response) {
    return {response.Body.begin(), response.Body.end()};
}

HttpRequest Request(std::string method, std::string url) {
    HttpRequest request;
    request.Method = std::move(method);
    request.Url = std::move(url);
    return request;
}

// Takes the first `before` and stops at the next `after`. With `{"csrfToken":"abc"}` the
// 13-character `before` is found at 1, so `start` becomes 14, the closing quote is at 17 and 3
// characters are returned. A missing `before` gives an empty string; a missing `after` gives the
// rest of the text. Escapes are not decoded.
std::string Between(const std::string& text, const std::string& before, const std::string& after) {
    std::size_t start = text.find(before);
    if (start == std::string::npos) {
        return {};
    }
    start += before.size();
    return text.substr(start, text.find(after, start) - start);
}

// The steps share the browser's cookies and the server's session, so their order matters: the 401
// needs a page not yet signed in, and the later change needs the token read after the sign-in.
// `origin` is taken by value so that the coroutine owns it across its suspensions.
Task<> HttpChecks(std::string origin) {
    // A 4xx answer keeps its status and body; the browser's cookies are not there yet.
    HttpResponse none = co_await HttpClient::Send(Request("GET", origin + "/api/v1/session-context"));
    // An HTTP error status is still an answer, so `TransportError` has to stay empty here; the
    // failures further down have status 0 and an error text instead.
    Check(none.Status == 401 && Text(none).find("UNAUTHENTICATED") != std::string::npos && !none.TransportError,
          "a 401 keeps its body: " + std::to_string(none.Status) + " " + Text(none));

    // The sign-in answers with a redirect, which is not followed; the browser keeps its cookie all the same.
    HttpResponse login = co_await HttpClient::Send(Request("GET", origin + "/auth/login?returnTo=%2F"));
    Check(login.Status == 0 && login.TransportError.has_value(),
          "a redirect is not followed: " + login.TransportError.value_or("(none)"));
    // The same request that got the 401, so the sign-in in between is what turns it into a 200. An
    // answer without a token leaves `csrf` empty and fails the check too.
    HttpResponse context = co_await HttpClient::Send(Request("GET", origin + "/api/v1/session-context"));
    const std::string csrf = Between(Text(context), "\"csrfToken\":\"", "\"");
    Check(context.Status == 200 && !csrf.empty(),
          "same-origin requests carry the page's cookie: " + std::to_string(context.Status) + " " +
              context.TransportError.value_or("") + Text(context));
    Check(context.Headers.Get("content-type").value_or("").starts_with("application/json"),
          "answer headers arrive, names without regard to case");

    // One request object is sent twice with only the token header added in between, which pins the
    // 403 and then the 200 on that header.
    HttpRequest change = Request("PATCH", origin + "/api/v1/me");
    const std::string body = R"({"nickname":"Web"})";
    change.Body = std::vector<std::uint8_t>(body.begin(), body.end());
    change.Headers.Set("Content-Type", "application/json");
    HttpResponse refused = co_await HttpClient::Send(change);
    Check(refused.Status == 403 && Text(refused).find("CSRF_INVALID") != std::string::npos,
          "a change without the CSRF header is refused: " + std::to_string(refused.Status));
    change.Headers.Set("X-CSRF-Token", csrf);
    HttpResponse changed = co_await HttpClient::Send(change);
    Check(changed.Status == 200 && Text(changed).find("\"Web\"") != std::string::npos,
          "the request's headers and body go as given: " + std::to_string(changed.Status) + " " + Text(changed));

    HttpResponse missing = co_await HttpClient::Send(Request("GET", origin + "/no-such-file.js"));
    Check(missing.Status == 404 && Text(missing).find("NOT_FOUND") != std::string::npos, "a 404 keeps its body");

    HttpResponse refusedUrl = co_await HttpClient::Send(Request("GET", "ftp://127.0.0.1/x"));
    Check(refusedUrl.Status == 0 && refusedUrl.TransportError.has_value(), "only http and https are sent");
    // Relies on nothing listening on port 9 of the machine that runs the browser.
    HttpResponse noServer = co_await HttpClient::Send(Request("GET", "http://127.0.0.1:9/"));
    Check(noServer.Status == 0 && noServer.TransportError.has_value(),
          "no server is a transport failure: " + noServer.TransportError.value_or("(none)"));

    // The test's own script is large: a small limit stops it, a streamed download hands it over in chunks.
    HttpRequest limited = Request("GET", origin + "/net_transport_test.js");
    // The check also wants an empty body, so a partial one must not be handed over. It needs the
    // script to be longer than 1000 bytes, which the unlimited request below confirms.
    limited.MaxBodyBytes = 1000;
    HttpResponse tooLarge = co_await HttpClient::Send(limited);
    Check(tooLarge.Status == 0 && tooLarge.BodyTooLarge && tooLarge.Body.empty(),
          "a body over the limit fails: " + tooLarge.TransportError.value_or("(none)"));
    HttpRequest head = Request("HEAD", origin + "/net_transport_test.js");
    // The limit has to count bytes received, not the length the headers announce, or this request
    // would fail like the GET above.
    head.MaxBodyBytes = 1000;
    HttpResponse headAnswer = co_await HttpClient::Send(head);
    Check(headAnswer.Status == 200 && !headAnswer.BodyTooLarge && headAnswer.Body.empty(),
          "a HEAD answer that names a long body is not refused for it: " + std::to_string(headAnswer.Status) + " " +
              headAnswer.TransportError.value_or(""));
    HttpResponse whole = co_await HttpClient::Send(Request("GET", origin + "/net_transport_test.js"));
    Check(whole.Status == 200 && whole.Body.size() > 1000,
          "under the limit the whole body arrives: " + std::to_string(whole.Body.size()));
    std::size_t streamedBytes = 0;
    int chunks = 0;
    std::int64_t startStatus = 0;
    HttpRequest streamed = Request("GET", origin + "/net_transport_test.wasm");
    // The limit stays small on purpose: more than 1000 bytes must reach `OnChunk` all the same,
    // and `Body` stays empty because the handler has taken them.
    streamed.MaxBodyBytes = 1000;
    // The handlers refer to locals of this coroutine, which stay alive while it awaits the
    // download. The copies of `streamed` below keep this handler and replace only `OnChunk`.
    streamed.OnResponseStart = [&startStatus](std::int64_t status, const HttpHeaders&) {
        startStatus = status;
        return true;
    };
    streamed.OnChunk = [&](std::span<const std::uint8_t> chunk) {
        streamedBytes += chunk.size();
        ++chunks;
        return true;
    };
    HttpResponse stream = co_await HttpClient::Send(streamed);
    Check(stream.Status == 200 && startStatus == 200 && streamedBytes > 1000 && stream.Body.empty(),
          "a streamed download comes in " + std::to_string(chunks) + " chunks, " + std::to_string(streamedBytes) +
              " bytes, past the body limit");
    HttpRequest stopped = streamed;
    stopped.OnChunk = [](std::span<const std::uint8_t>) { return false; };
    HttpResponse receiverStop = co_await HttpClient::Send(stopped);
    Check(receiverStop.Status == 0 && receiverStop.TransportError == "aborted by the receiver",
          "a receiver that says no aborts the download");

    CancelSource fromInside;
    HttpRequest cancelling = streamed;
    // Returns true after cancelling, so the end must come from the token and not from a refusing
    // receiver. The two differ for the caller: a refusal is a response with an error text, a
    // cancellation is thrown as `TaskCancelled`.
    cancelling.OnChunk = [&fromInside](std::span<const std::uint8_t>) {
        fromInside.Cancel();
        return true;
    };
    bool cancelledInside = false;
    try {
        (void)co_await HttpClient::Send(cancelling, fromInside.Token());
    } catch (const TaskCancelled&) {
        cancelledInside = true;
    }
    Check(cancelledInside && HttpClient::InFlight() == 0, "a download cancelled from its own chunk handler ends");

    HttpRequest quick = Request("GET", origin + "/net_transport_test.wasm");
    // One millisecond; the check counts on the download taking longer than that.
    quick.TimeoutSeconds = 0.001;
    HttpResponse timedOut = co_await HttpClient::Send(quick);
    Check(timedOut.Status == 0 && timedOut.TransportError == "the request timed out",
          "the whole-request time-out: " + timedOut.TransportError.value_or("(none)"));

    CancelSource cancel;
    Task<HttpResponse> pending = HttpClient::Send(Request("GET", origin + "/net_transport_test.wasm"), cancel.Token());
    // Cancelled before the task is awaited, so the exception is expected from the `co_await`
    // below, inside the `try`.
    cancel.Cancel();
    bool cancelled = false;
    try {
        (void)co_await pending;
    } catch (const TaskCancelled&) {
        cancelled = true;
    }
    Check(cancelled && HttpClient::InFlight() == 0, "a cancelled exchange fails with the cancellation");
}

// The coroutine holds only a reference, so the caller's `socket` must stay alive and not be
// reassigned until the task is done. An empty result means the socket ended without another
// message.
Task<std::optional<WebSocketMessage>> Next(const std::shared_ptr<WebSocket>& socket) {
    co_return co_await socket->Receive();
}

Task<> SocketChecks(std::string origin) {
    const std::string url = "ws" + origin.substr(4) + "/test/echo";
    WebSocket::Options options;
    // Must stay between the 4000 bytes that have to arrive and the 5000 that have to be refused
    // below.
    options.MaxMessageBytes = 4096;
    std::shared_ptr<WebSocket> socket = co_await WebSocket::Connect(url, options);
    Check(socket->State() == WebSocketState::Open, "the socket opens");
    socket->SendText("hello");
    socket->SendText("second");
    std::optional<WebSocketMessage> first = co_await Next(socket);
    std::optional<WebSocketMessage> second = co_await Next(socket);
    Check(first && first->Data == "hello" && !first->Binary && second && second->Data == "second",
          "text messages come back in order");
    socket->SendText("bin:00ff41");
    std::optional<WebSocketMessage> binary = co_await Next(socket);
    // The length is given because the text starts with a zero byte, and the literal is split
    // because `A` is a hex digit that would otherwise join the `\xff` escape.
    Check(binary && binary->Binary &&
              binary->Data == std::string("\0\xff"
                                          "A",
                                          3),
          "a binary message arrives whole");
    socket->SendText("frag:4000");
    std::optional<WebSocketMessage> fragments = co_await Next(socket);
    Check(fragments && fragments->Data.size() == 4000, "fragments are joined");
    socket->SendText("big:5000");
    std::optional<WebSocketMessage> big = co_await Next(socket);
    std::optional<WebSocketClose> tooBig = socket->CloseStatus();
    // `FromPeer` is false because this end gave up on the message, unlike the server's own close
    // in the next check.
    Check(!big && tooBig && tooBig->Code == 1009 && !tooBig->FromPeer && socket->State() == WebSocketState::Closed,
          "a message over the cap ends the socket with 1009");

    socket = co_await WebSocket::Connect(url, options);
    socket->SendText("close:4003");
    std::optional<WebSocketMessage> none = co_await Next(socket);
    std::optional<WebSocketClose> peer = socket->CloseStatus();
    Check(!none && peer && peer->Code == 4003 && peer->FromPeer,
          "the server's close code is reported: " + std::to_string(peer ? peer->Code : -1));

    socket = co_await WebSocket::Connect(url, options);
    socket->Close(4000, "bye");
    // Nothing is awaited after `Close`, so the socket is seen before the peer's answer can be
    // handled.
    Check(socket->State() == WebSocketState::Closing && !socket->SendText("late"), "a closing socket sends nothing");
    (void)co_await Next(socket);
    std::optional<WebSocketClose> polite = socket->CloseStatus();
    Check(polite && polite->FromPeer && socket->State() == WebSocketState::Closed,
          "a close this end began ends with the peer's close frame: " + std::to_string(polite ? polite->Code : -1));

    socket = co_await WebSocket::Connect(url, options);
    Task<std::optional<WebSocketMessage>> waiting = Next(socket);
    socket->Abort();
    std::optional<WebSocketMessage> aborted = co_await waiting;
    Check(!aborted && socket->CloseStatus() && socket->CloseStatus()->Code == 1006 && !socket->CloseStatus()->FromPeer,
          "an abort ends the socket at once with 1006");

    // `Connect` reports failure by throwing, where `HttpClient::Send` returns a response with an
    // error.
    bool failed = false;
    try {
        (void)co_await WebSocket::Connect("ws://127.0.0.1:9/x", options);
    } catch (const std::runtime_error& error) {
        failed = true;
        tarvik_test_line((std::string("     connect failure: ") + error.what()).c_str());
    }
    Check(failed, "a connect to nowhere fails");
    // Comes last because `options` is shared and every connect after this one would be refused.
    options.Headers.Set("X-Extra", "1");
    // Without the reset the result of the previous attempt would pass the next check.
    failed = false;
    try {
        (void)co_await WebSocket::Connect(url, options);
    } catch (const std::runtime_error&) {
        failed = true;
    }
    Check(failed, "extra handshake headers are refused, as the browser cannot send them");
}

Task<> PageChecks(std::string origin) {
    WebPage* page = Platform::Page();
    Check(page != nullptr && Platform::Kind() == PlatformKind::Web && PageNavigator::Current() != nullptr,
          "the hosting page is the platform's page and navigator from start-up");
    if (page == nullptr) {
        co_return;
    }
    const std::string address = page->Address();
    Check(address == emscripten_run_script_string("window.location.href") && address.starts_with(origin + "/"),
          "the page reports its address: " + address);
    // A move within the page (only the fragment changes): the same document stays, so the test goes on.
    const std::string moved = address.substr(0, address.find('#')) + "#moved";
    page->Navigate(moved);
    co_await Tasks::Delay(0.5);
    Check(page->Address() == moved, "the page goes where it is sent: " + page->Address());
    Check(!page->FullScreen(), "a page not asked for full screen is not in it");
}

// An exception that escapes one group skips the groups after it and counts as one more failure;
// the result is still reported, so whoever waits for the title gets one.
Task<> RunAll() {
    const std::string origin = emscripten_run_script_string("window.location.origin");
    try {
        co_await PageChecks(origin);
        co_await HttpChecks(origin);
        co_await SocketChecks(origin);
    } catch (const std::exception& error) {
        Check(false, std::string("the checks ended early: ") + error.what());
    }
    tarvik_test_done(Failures);
}

}  // namespace
}  // namespace tarvik

int main() {
    tarvik::MainThread::Adopt();
    tarvik::RunAll().Detach();
    // A rate of 0 ties the steps to the browser's animation frames, and the last 0 makes the call
    // return at once; the loop goes on after `main` has ended.
    emscripten_set_main_loop([] { tarvik::Frame::Step(); }, 0, 0);
    return 0;
}
