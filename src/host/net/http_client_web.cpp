// The HTTP client of the web build: the browser's fetch, driven from the page's event loop. Whatever the browser
// reports (the answer's head, each piece of its body, the end or a failure) is queued here and handed over by the
// frame's pump, so completions and streamed chunks arrive on the main thread in the input stage, as on the desktop.
//
// The browser keeps its own rules, which this client cannot lift: a request carries the page's cookies when it goes
// to the page's own origin (and no cookies elsewhere); names the browser reserves ("Cookie", "Host", "Origin" and the
// like) are not sent, and it adds its own (origin, fetch metadata, and "no-cache" ones, as its cache is never used);
// a redirect is never followed, and as the browser hides where it leads, it ends as a transport failure.

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

#include "host/app/frame.h"
#include "host/net/http_client.h"
#include "host/net/url_check.h"

namespace tarvik {

namespace {

constexpr std::string_view ReceiverAbort = "aborted by the receiver";
constexpr std::string_view TooLarge = "the answer's body is larger than the request allows";

enum class Arrival : std::uint8_t { Head, Chunk, Done, Failed };

// One report from the page, kept until the pump hands it over.
struct Report {
    int Id = 0;
    Arrival Kind = Arrival::Done;
    std::int64_t Status = 0;
    std::string Text;
    std::vector<std::uint8_t> Bytes;
};

struct Exchange {
    HttpRequest Request;
    HttpResponse Response;
    TaskSource<HttpResponse> Source;
    Subscription CancelHook;
    std::unique_ptr<PendingWork> Pending;
    // Cancelled from inside one of its own handlers: it ends once the pump is done with it.
    bool CancelRequested = false;
};

struct ClientState {
    std::map<int, std::unique_ptr<Exchange>> Exchanges;
    std::deque<Report> Reports;
    Subscription FrameHook;
    std::string Authorities;
    int NextId = 1;
    bool Pumping = false;
};

ClientState& State() {
    static ClientState state;
    return state;
}

}  // namespace

}  // namespace tarvik

// The page's half. Each exchange lives in a table of the module under its id until it ends; `abort` ends it from
// this side and reports nothing further.
// clang-format off
EM_JS(void, tarvik_fetch_start, (int id, const char* method, const char* url, const char* headers, int headersLength,
                                 const void* body, int bodyLength, double timeoutMs, double maxBytes, int streamed), {
    const net = Module.tarvikFetch || (Module.tarvikFetch = { live: new Map() });
    const decoder = new TextDecoder();
    // No backslashes in this code: it reaches the module's script through a text that does not keep them.
    const nul = String.fromCharCode(0);
    const toHeap = (bytes) => {
        const at = _tarvik_http_buffer(bytes.length);
        HEAPU8.set(bytes, at);
        return at;
    };
    const report = (kind, status, text, bytes) => {
        if (!net.live.has(id)) {
            return;
        }
        if (kind >= 2) {
            const entry = net.live.get(id);
            if (entry.timer) {
                clearTimeout(entry.timer);
            }
            net.live.delete(id);
        }
        const textBytes = new TextEncoder().encode(text || "");
        const textAt = toHeap(textBytes);
        const data = bytes || new Uint8Array(0);
        const dataAt = toHeap(data);
        _tarvik_http_report(id, kind, status, textAt, textBytes.length, dataAt, data.length);
    };
    const pairs = decoder.decode(HEAPU8.slice(headers, headers + headersLength)).split(nul);
    const requestHeaders = [];
    for (let i = 0; i + 1 < pairs.length; i += 2) {
        requestHeaders.push([pairs[i], pairs[i + 1]]);
    }
    const controller = new AbortController();
    const entry = { controller: controller, timer: 0, why: "" };
    net.live.set(id, entry);
    if (timeoutMs > 0) {
        entry.timer = setTimeout(() => {
            entry.why = "the request timed out";
            controller.abort();
        }, timeoutMs);
    }
    const init = {
        method: UTF8ToString(method),
        headers: requestHeaders,
        redirect: "manual",
        credentials: "same-origin",
        cache: "no-store",
        signal: controller.signal,
    };
    if (bodyLength >= 0) {
        init.body = HEAPU8.slice(body, body + bodyLength);
    }
    const failed = (error) => report(3, 0, entry.why || (error && error.message) || "network error", null);
    let request;
    try {
        request = fetch(UTF8ToString(url), init);
    } catch (error) {
        failed(error);
        return;
    }
    request.then(async (answer) => {
        if (answer.type === "opaqueredirect") {
            report(3, 0, "the answer is a redirect, which is not followed", null);
            return;
        }
        let lines = "";
        answer.headers.forEach((value, name) => { lines += name + nul + value + nul; });
        // A HEAD answer and a 304 may name the length of a body they never send: they are not refused for it.
        const bodiless = init.method === "HEAD" || answer.status === 304;
        const announced = Number(answer.headers.get("content-length"));
        if (!streamed && maxBytes > 0 && !bodiless && announced > maxBytes) {
            entry.why = "too large";
            controller.abort();
            report(3, -1, "", null);
            return;
        }
        report(0, answer.status, lines, null);
        if (!answer.body) {
            report(2, answer.status, "", null);
            return;
        }
        const reader = answer.body.getReader();
        let received = 0;
        for (;;) {
            const piece = await reader.read();
            if (!net.live.has(id)) {
                reader.cancel().catch(() => {});
                return;
            }
            if (piece.done) {
                break;
            }
            received += piece.value.length;
            if (!streamed && maxBytes > 0 && received > maxBytes) {
                entry.why = "too large";
                controller.abort();
                report(3, -1, "", null);
                return;
            }
            report(1, 0, "", piece.value);
        }
        report(2, answer.status, "", null);
    }).catch(failed);
});

EM_JS(void, tarvik_fetch_abort, (int id), {
    const net = Module.tarvikFetch;
    const entry = net && net.live.get(id);
    if (!entry) {
        return;
    }
    if (entry.timer) {
        clearTimeout(entry.timer);
    }
    net.live.delete(id);
    entry.controller.abort();
});
// clang-format on

extern "C" {

// Room for the page to write a report into; the report takes it back.
EMSCRIPTEN_KEEPALIVE void* tarvik_http_buffer(int size) {
    return std::malloc(static_cast<std::size_t>(size > 0 ? size : 1));
}

EMSCRIPTEN_KEEPALIVE void tarvik_http_report(int id, int kind, double status, char* text, int textLength,
                                             std::uint8_t* bytes, int byteLength) {
    tarvik::Report report;
    report.Id = id;
    report.Kind = static_cast<tarvik::Arrival>(kind);
    report.Status = static_cast<std::int64_t>(status);
    report.Text.assign(text, static_cast<std::size_t>(textLength));
    report.Bytes.assign(bytes, bytes + byteLength);
    std::free(text);
    std::free(bytes);
    tarvik::State().Reports.push_back(std::move(report));
}

}  // extern "C"

namespace tarvik {

namespace {

Task<HttpResponse> Refused(std::string reason) {
    HttpResponse response;
    response.TransportError = std::move(reason);
    return Tasks::FromResult(std::move(response));
}

std::unique_ptr<Exchange> Detach(int id) {
    ClientState& state = State();
    auto found = state.Exchanges.find(id);
    if (found == state.Exchanges.end()) {
        return nullptr;
    }
    std::unique_ptr<Exchange> exchange = std::move(found->second);
    state.Exchanges.erase(found);
    exchange->CancelHook.Reset();
    return exchange;
}

// Ends an exchange that is still running on the page: nothing more of it is reported.
void Stop(int id) {
    tarvik_fetch_abort(id);
    std::erase_if(State().Reports, [id](const Report& report) { return report.Id == id; });
}

void Fail(int id, std::string reason, bool tooLarge = false) {
    if (std::unique_ptr<Exchange> exchange = Detach(id)) {
        HttpResponse response;
        response.Headers = std::move(exchange->Response.Headers);
        response.TransportError = std::move(reason);
        response.BodyTooLarge = tooLarge;
        exchange->Source.SetResult(std::move(response));
    }
}

void FailTooLarge(int id, std::int64_t limit) {
    Fail(id, std::string(TooLarge) + " (" + std::to_string(limit) + " bytes)", true);
}

void Deliver(Report& report) {
    ClientState& state = State();
    auto found = state.Exchanges.find(report.Id);
    if (found == state.Exchanges.end()) {
        return;
    }
    Exchange& exchange = *found->second;
    if (exchange.CancelRequested) {
        return;
    }
    const HttpRequest& request = exchange.Request;
    switch (report.Kind) {
        case Arrival::Head: {
            exchange.Response.Status = report.Status;
            std::string_view rest = report.Text;
            while (!rest.empty()) {
                std::size_t nameEnd = rest.find('\0');
                std::size_t valueEnd = rest.find('\0', nameEnd + 1);
                if (nameEnd == std::string_view::npos || valueEnd == std::string_view::npos) {
                    break;
                }
                exchange.Response.Headers.Append(rest.substr(0, nameEnd),
                                                 rest.substr(nameEnd + 1, valueEnd - nameEnd - 1));
                rest.remove_prefix(valueEnd + 1);
            }
            if (request.OnResponseStart && !request.OnResponseStart(report.Status, exchange.Response.Headers)) {
                Stop(report.Id);
                Fail(report.Id, std::string(ReceiverAbort));
            }
            return;
        }
        case Arrival::Chunk: {
            if (request.OnChunk) {
                if (!request.OnChunk(std::span<const std::uint8_t>(report.Bytes))) {
                    Stop(report.Id);
                    Fail(report.Id, std::string(ReceiverAbort));
                }
                return;
            }
            std::vector<std::uint8_t>& body = exchange.Response.Body;
            if (request.MaxBodyBytes > 0 &&
                report.Bytes.size() > static_cast<std::uint64_t>(request.MaxBodyBytes) - body.size()) {
                Stop(report.Id);
                FailTooLarge(report.Id, request.MaxBodyBytes);
                return;
            }
            body.insert(body.end(), report.Bytes.begin(), report.Bytes.end());
            return;
        }
        case Arrival::Done: {
            std::unique_ptr<Exchange> done = Detach(report.Id);
            done->Response.Status = report.Status;
            done->Source.SetResult(std::move(done->Response));
            return;
        }
        case Arrival::Failed:
            if (report.Status < 0) {
                FailTooLarge(report.Id, request.MaxBodyBytes);
            } else {
                Fail(report.Id, report.Text.empty() ? std::string("network error") : std::move(report.Text));
            }
            return;
    }
}

void EnsurePump() {
    ClientState& state = State();
    if (!state.FrameHook.Active()) {
        state.FrameHook = FrameHooks::Add(FrameStage::Input, [] { HttpClient::Pump(); });
    }
}

}  // namespace

namespace HttpClient {

bool IsSendableUrl(std::string_view url) {
    return NetDetail::IsAbsoluteUrl(url, "http", "https");
}

bool IsSafeHeaderValue(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

Task<HttpResponse> Send(HttpRequest request, const CancelToken& cancel) {
    if (cancel.Cancelled()) {
        TaskSource<HttpResponse> cancelled;
        cancelled.SetCancelled();
        return cancelled.GetTask();
    }
    if (!IsSendableUrl(request.Url)) {
        return Refused("refused URL: only absolute http and https addresses are sent");
    }
    std::string headers;
    for (const auto& [name, value] : request.Headers) {
        bool nameOk = !name.empty() && name.find_first_of(std::string_view(":\r\n \t\0", 6)) == std::string::npos;
        if (!nameOk || !IsSafeHeaderValue(value)) {
            return Refused("refused header: a header name or value holds a line break or control character");
        }
        headers.append(name).push_back('\0');
        headers.append(value).push_back('\0');
    }
    if (request.Method.empty() || request.Method.find_first_of(std::string_view(" \t\r\n\0", 5)) != std::string::npos) {
        return Refused("refused method");
    }

    EnsurePump();
    ClientState& state = State();
    const int id = state.NextId++;
    auto exchange = std::make_unique<Exchange>();
    exchange->Request = std::move(request);
    exchange->Pending = std::make_unique<PendingWork>();
    Task<HttpResponse> task = exchange->Source.GetTask();
    const HttpRequest& sent = exchange->Request;
    const std::optional<std::vector<std::uint8_t>>& body = sent.Body;
    exchange->CancelHook = cancel.OnCancel([id] {
        ClientState& state = State();
        auto found = state.Exchanges.find(id);
        if (found == state.Exchanges.end()) {
            return;
        }
        Stop(id);
        if (state.Pumping) {
            // A handler of this exchange may be running: it ends once the pump is done.
            found->second->CancelRequested = true;
            return;
        }
        std::unique_ptr<Exchange> cancelled = Detach(id);
        cancelled->Source.SetCancelled();
    });
    Exchange& started = *exchange;
    state.Exchanges.emplace(id, std::move(exchange));
    tarvik_fetch_start(id, started.Request.Method.c_str(), started.Request.Url.c_str(), headers.data(),
                       static_cast<int>(headers.size()), body ? body->data() : nullptr,
                       body ? static_cast<int>(body->size()) : -1,
                       sent.TimeoutSeconds > 0.0 ? std::min(sent.TimeoutSeconds, 86400.0) * 1000.0 : 0.0,
                       static_cast<double>(sent.MaxBodyBytes), sent.OnChunk ? 1 : 0);
    return task;
}

void Pump() {
    ClientState& state = State();
    if (state.Pumping) {
        return;
    }
    state.Pumping = true;
    // Only what had arrived when the pump began: a handler that sends again waits for the next frame.
    std::size_t count = state.Reports.size();
    while (count-- > 0 && !state.Reports.empty()) {
        Report report = std::move(state.Reports.front());
        state.Reports.pop_front();
        Deliver(report);
    }
    state.Pumping = false;
    std::vector<int> cancelled;
    for (const auto& [id, exchange] : state.Exchanges) {
        if (exchange->CancelRequested) {
            cancelled.push_back(id);
        }
    }
    for (int id : cancelled) {
        Detach(id)->Source.SetCancelled();
    }
}

int InFlight() {
    return static_cast<int>(State().Exchanges.size());
}

void Shutdown() {
    ClientState& state = State();
    std::vector<int> open;
    for (const auto& entry : state.Exchanges) {
        open.push_back(entry.first);
    }
    for (int id : open) {
        Stop(id);
        if (std::unique_ptr<Exchange> exchange = Detach(id)) {
            exchange->Source.SetCancelled();
        }
    }
    state.Reports.clear();
    state.FrameHook.Reset();
}

void SetTrustedAuthorities(std::string pemFile) {
    // The browser decides whom it trusts; the name is kept for callers that read it back.
    State().Authorities = std::move(pemFile);
}

const std::string& TrustedAuthorities() {
    return State().Authorities;
}

}  // namespace HttpClient
}  // namespace tarvik
