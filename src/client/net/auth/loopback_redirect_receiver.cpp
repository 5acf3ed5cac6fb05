/*
 * Runs the small HTTP side of a browser sign-in: Start binds a port, RedirectUri names it, and the
 * coroutine Wait answers requests until one of them ends the sign-in. Wait works on its own copies
 * of _listener and _state, taken when WaitAsync is called, so Start and ExpectState have to come
 * before it. Cancellation works by stopping the listener, which makes the pending wait fail.
 */
#include "client/net/auth/loopback_redirect_receiver.h"

#include "client/net/auth/pkce.h"
#include "client/ui/loc/loc.h"
#include "host/net/loopback_exchange.h"
#include "host/net/loopback_listener.h"

namespace tarvik {
namespace {

// Each input character is looked at once, so an ampersand written here is not encoded again: "a<b"
// becomes "a&lt;b".
std::string HtmlEncoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

Task<QueryString::Map> Wait(std::shared_ptr<LoopbackListener> listener, std::optional<std::string> state,
                            CancelToken ct) {
    std::string okText = Loc::T("net.login.browser_ok");
    std::string failText = Loc::T("net.login.browser_failed");
    // The callback holds the listener weakly: a cancellation that comes after the listener is gone
    // finds nothing to stop.
    Subscription registration = ct.OnCancel([weak = std::weak_ptr(listener)] {
        if (auto alive = weak.lock()) {
            alive->Stop();
        }
    });
    // Null when WaitAsync was called before Start or after Dispose.
    if (!listener) {
        throw ListenerError("the loopback receiver has not started");
    }
    for (;;) {
        // The wait stays out of the try that handles its failure (see Task::Settled).
        Task<std::shared_ptr<LoopbackExchange>> next = listener->NextAsync();
        co_await next.Settled();
        std::shared_ptr<LoopbackExchange> ctx;
        try {
            ctx = next.Result();
        } catch (const ListenerError&) {
            // A stop caused by cancellation surfaces as a ListenerError, so ct decides what the
            // caller sees: TaskCancelled for its own cancellation, the listener's error otherwise.
            if (ct.Cancelled()) {
                throw TaskCancelled();
            }
            throw;
        }
        // Browsers also ask for things such as /favicon.ico on their own; such a request must not
        // end the wait.
        if (ctx->Path() != LoopbackRedirectReceiver::CallbackPath) {
            LoopbackRedirectReceiver::Respond(*ctx, 404, "Not found");
            continue;
        }
        QueryString::Map q = QueryString::Parse(ctx->Query());
        // Anything on this machine can reach the port; only the return that carries this sign-in's state may end it.
        if (state && !Pkce::SameValue(QueryString::Find(q, "state"), *state)) {
            LoopbackRedirectReceiver::Respond(*ctx, 400, failText);
            continue;
        }
        // A return without "code", such as a refusal by the provider, ends the wait too: the page
        // tells of the failure and the caller finds the reason in the query.
        LoopbackRedirectReceiver::Respond(*ctx, 200, q.contains("code") ? okText : failText);
        co_return q;
    }
}

}  // namespace

LoopbackRedirectReceiver::LoopbackRedirectReceiver() = default;

LoopbackRedirectReceiver::~LoopbackRedirectReceiver() {
    Dispose();
}

std::string LoopbackRedirectReceiver::RedirectUri() const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(CallbackPath);
}

int LoopbackRedirectReceiver::FreePort() {
    return LoopbackListener::FreePort();
}

void LoopbackRedirectReceiver::Start() {
    // The port is stored before the listen and _listener only after it succeeded, so a throw from
    // the listen leaves _listener as it was.
    _port = FreePort();
    auto listener = std::make_shared<LoopbackListener>();
    listener->Start(_port);
    _listener = std::move(listener);
}

Task<QueryString::Map> LoopbackRedirectReceiver::WaitAsync(CancelToken ct) {
    return Wait(_listener, _state, std::move(ct));
}

void LoopbackRedirectReceiver::ExpectState(std::string state) {
    _state = std::move(state);
}

void LoopbackRedirectReceiver::Stop() {
    if (_listener && _listener->Listening()) {
        try {
            _listener->Stop();
        } catch (...) {
            // Stopping is best effort: the port goes with the process anyway.
        }
    }
}

void LoopbackRedirectReceiver::Dispose() {
    // Stop has to come before the reset: a Wait in progress holds its own reference, so letting go
    // of this one would not end the listening.
    Stop();
    _listener.reset();
}

std::string LoopbackRedirectReceiver::Page(std::string_view message) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Tarvik</title></head>"
           "<body style=\"font-family:sans-serif;padding:2em\"><p>" +
           HtmlEncoded(message) + "</p></body></html>";
}

void LoopbackRedirectReceiver::Respond(LoopbackExchange& ctx, int status, std::string_view message) {
    try {
        // no-store asks the browser to keep no copy of the answer, whose address can carry the
        // code and the state.
        ctx.Respond(status, {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", "no-store"}},
                    Page(message));
    } catch (...) {
        // The browser has gone away; its page was only a courtesy.
    }
}

}  // namespace tarvik
