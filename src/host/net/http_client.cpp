#include "host/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "host/app/frame.h"
#include "host/app/log.h"
#include "host/net/url_check.h"

namespace tarvik {

namespace {

constexpr std::string_view ReceiverAbort = "aborted by the receiver";
constexpr std::string_view TooLarge = "the answer's body is larger than the request allows";
constexpr std::string_view HeadersTooLarge = "the answer's header and trailer lines are larger than the client allows";
constexpr std::string_view CutHead = "the connection closed before the answer's header block was complete";
// The most room set aside before a body's bytes arrive; a larger body grows into its limit as it comes.
constexpr std::int64_t LargestFirstReserve = std::int64_t{64} * 1024 * 1024;
static_assert(HttpClient::MaxHeaderLineBytes == CURL_MAX_HTTP_HEADER, "the cap curl holds each header line to");

struct Transfer {
    CURL* Easy = nullptr;
    curl_slist* HeaderLines = nullptr;
    HttpRequest Request;
    HttpResponse Response;
    TaskSource<HttpResponse> Source;
    Subscription CancelHook;
    std::unique_ptr<PendingWork> Pending;
    std::array<char, CURL_ERROR_SIZE> ErrorText{};
    /// Every header line so far, status lines and trailers included, as they came.
    std::int64_t HeaderBytes = 0;
    /// The blank line that ends the final answer's header block has arrived: what follows is body and trailers.
    bool HeadersDone = false;
    bool ReceiverAborted = false;
    bool CancelRequested = false;
    bool TooLarge = false;
    bool HeadersTooLarge = false;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (Easy != nullptr) {
            curl_easy_cleanup(Easy);
        }
        curl_slist_free_all(HeaderLines);
    }
};

struct ClientState {
    CURLM* Multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> Transfers;
    Subscription FrameHook;
    std::string Authorities;
    bool Pumping = false;
    // Sent from inside a transfer's callback, where curl takes no new handles: added once the pump is done.
    std::vector<CURL*> Deferred;
};

ClientState& State() {
    static ClientState state;
    return state;
}

void InitialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* Multi() {
    ClientState& state = State();
    if (state.Multi == nullptr) {
        InitialiseCurl();
        state.Multi = curl_multi_init();
        state.FrameHook = FrameHooks::Add(FrameStage::Input, [] { HttpClient::Pump(); });
    }
    return state.Multi;
}

// Takes the transfer out of the multi handle; the caller completes its task.
std::unique_ptr<Transfer> Detach(CURL* easy) {
    ClientState& state = State();
    auto found = state.Transfers.find(easy);
    if (found == state.Transfers.end()) {
        return nullptr;
    }
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    state.Transfers.erase(found);
    if (std::erase(state.Deferred, easy) == 0) {
        curl_multi_remove_handle(state.Multi, easy);
    }
    transfer->CancelHook.Reset();
    return transfer;
}

void CancelNow(CURL* easy) {
    if (std::unique_ptr<Transfer> transfer = Detach(easy)) {
        transfer->Source.SetCancelled();
    }
}

std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t length = size * count;
    // curl holds the header block to this cap but not the trailers after a chunked body, which would otherwise pile up
    // without end: they count against the same one.
    transfer->HeaderBytes += static_cast<std::int64_t>(length);
    if (transfer->HeaderBytes > HttpClient::MaxHeaderBytes) {
        transfer->HeadersTooLarge = true;
        return 0;
    }
    if (transfer->HeadersDone) {
        // A trailer. None is kept: the answer's headers are those before its body, as a browser gives them.
        return length;
    }
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.starts_with("HTTP/")) {
        // A new status line (after an interim 1xx answer) starts the headers again.
        transfer->Response.Headers.Clear();
        return length;
    }
    if (line.empty()) {
        long code = 0;
        curl_easy_getinfo(transfer->Easy, CURLINFO_RESPONSE_CODE, &code);
        if (code >= 200) {
            transfer->HeadersDone = true;
            transfer->Response.Status = code;
            if (transfer->Request.OnResponseStart &&
                !transfer->Request.OnResponseStart(code, transfer->Response.Headers)) {
                transfer->ReceiverAborted = true;
                return 0;
            }
        }
        return length;
    }
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
            value.remove_suffix(1);
        }
        transfer->Response.Headers.Append(line.substr(0, colon), value);
    }
    return length;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t length = size * count;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    if (transfer->Request.OnChunk) {
        if (!transfer->Request.OnChunk(std::span<const std::uint8_t>(bytes, length))) {
            transfer->ReceiverAborted = true;
            return 0;
        }
        return length;
    }
    std::vector<std::uint8_t>& body = transfer->Response.Body;
    const std::int64_t limit = transfer->Request.MaxBodyBytes;
    if (limit > 0) {
        if (static_cast<std::uint64_t>(length) > static_cast<std::uint64_t>(limit) - body.size()) {
            // Stopped as it arrives: nothing past the limit is ever held.
            transfer->TooLarge = true;
            return 0;
        }
        if (body.capacity() == 0) {
            // Room for the whole answer at once, so it is never copied while it grows: the announced length, or the
            // limit when none was announced (address space only; memory is used as the bytes arrive).
            curl_off_t announced = -1;
            curl_easy_getinfo(transfer->Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            body.reserve(static_cast<std::size_t>(
                std::min(announced >= 0 && announced <= limit ? announced : limit, LargestFirstReserve)));
        } else if (body.size() + length > body.capacity()) {
            // More than announced: grown by doubling, never to more room than the limit.
            body.reserve(
                std::min(std::max(body.capacity() * 2, body.size() + length), static_cast<std::size_t>(limit)));
        }
    }
    body.insert(body.end(), bytes, bytes + length);
    return length;
}

// Refusals that need no connection end as transport failures, like any other exchange that never got an answer.
Task<HttpResponse> Refused(std::string reason) {
    HttpResponse response;
    response.TransportError = std::move(reason);
    return Tasks::FromResult(std::move(response));
}

bool Configure(Transfer& transfer) {
    CURL* easy = transfer.Easy;
    const HttpRequest& request = transfer.Request;
    curl_easy_setopt(easy, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!State().Authorities.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, State().Authorities.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.ErrorText.data());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    // A proxy's answer to CONNECT is not the server's answer.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    if (request.MaxBodyBytes > 0 && !request.OnChunk && request.Method != "HEAD") {
        // An answer that announces a longer body is refused before any of it arrives (a HEAD answer announces one
        // that it never sends).
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.MaxBodyBytes));
    }
    if (request.TimeoutSeconds > 0.0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::min(request.TimeoutSeconds, 86400.0) * 1000.0));
    }

    if (request.Method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (request.Method != "GET" || request.Body) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
    }
    if (request.Body) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.Body->data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body->size()));
    }

    curl_slist* lines = nullptr;
    auto add = [&lines](const std::string& line) {
        curl_slist* grown = curl_slist_append(lines, line.c_str());
        if (grown != nullptr) {
            lines = grown;
        }
        return grown != nullptr;
    };
    bool ok = true;
    for (const auto& [name, value] : request.Headers) {
        // curl drops "Name:" lines; "Name;" is how it sends a field with an empty value.
        std::string line = name;
        line += value.empty() ? ";" : ": ";
        line += value;
        ok = ok && add(line);
    }
    // Nothing the caller did not ask for: no implied form type for a body, no "Expect: 100-continue".
    if (request.Body && !request.Headers.Has("Content-Type")) {
        ok = ok && add("Content-Type:");
    }
    ok = ok && add("Expect:");
    transfer.HeaderLines = lines;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, lines);
    return ok;
}

// curl holds each header, status or trailer line in a buffer of its own, capped, and refuses a line that outgrows it as
// a failed allocation: with CURLE_OUT_OF_MEMORY and no text while the header block is still coming (before any line
// of it reaches this client), and as a receive error with its own text inside trailers. A real shortage of memory
// there would read the same; it is not worth a retry either.
bool IsLineOverCurlsCap(const Transfer& transfer, CURLcode code) {
    if (!transfer.HeadersDone) {
        return code == CURLE_OUT_OF_MEMORY;
    }
    constexpr std::string_view TrailerOverflow = "Out of memory in chunked-encoding";
    return code == CURLE_RECV_ERROR && std::string_view(transfer.ErrorText.data()) == TrailerOverflow;
}

// An answer past one of its limits: none of its body is kept.
void RefuseAsTooLarge(HttpResponse& response, std::string_view what, std::int64_t limit, std::string_view per = {}) {
    response.BodyTooLarge = true;
    response.Body.clear();
    response.Body.shrink_to_fit();
    std::string text(what);
    text.append(" (").append(std::to_string(limit)).append(" bytes").append(per).append(")");
    response.TransportError = std::move(text);
}

void Finish(CURL* easy, CURLcode code) {
    std::unique_ptr<Transfer> transfer = Detach(easy);
    if (!transfer) {
        return;
    }
    if (transfer->CancelRequested) {
        transfer->Source.SetCancelled();
        return;
    }
    HttpResponse response = std::move(transfer->Response);
    // A short answer gives back the room kept for a long one.
    constexpr std::size_t Slack = 64 * 1024;
    if (response.Body.capacity() > 2 * response.Body.size() + Slack) {
        response.Body.shrink_to_fit();
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.Status = status;
    if (code == CURLE_OK && !transfer->HeadersDone) {
        // curl takes a connection closed in the middle of the header block for the end of an answer without a body.
        response.Status = 0;
        response.TransportError = std::string(CutHead);
    } else if (code != CURLE_OK) {
        // Whatever status line had arrived, the exchange did not finish: there is no answer to go by.
        response.Status = 0;
        // curl counts a proxy's answer to CONNECT against the same cap, and refuses it there, but never hands its
        // lines to this client.
        long headerBytes = 0;
        curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &headerBytes);
        if (transfer->HeadersTooLarge || headerBytes > HttpClient::MaxHeaderBytes) {
            RefuseAsTooLarge(response, HeadersTooLarge, HttpClient::MaxHeaderBytes);
        } else if (IsLineOverCurlsCap(*transfer, code)) {
            RefuseAsTooLarge(response, HeadersTooLarge, HttpClient::MaxHeaderLineBytes, " a line");
        } else if (transfer->TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            RefuseAsTooLarge(response, TooLarge, transfer->Request.MaxBodyBytes);
        } else if (transfer->ReceiverAborted) {
            response.TransportError = std::string(ReceiverAbort);
        } else if (transfer->ErrorText[0] != '\0') {
            response.TransportError = std::string(transfer->ErrorText.data());
        } else {
            response.TransportError = std::string(curl_easy_strerror(code));
        }
    }
    transfer->Source.SetResult(std::move(response));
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
    for (const auto& [name, value] : request.Headers) {
        bool nameOk = !name.empty() && name.find_first_of(std::string_view(":\r\n \t\0", 6)) == std::string::npos;
        if (!nameOk || !IsSafeHeaderValue(value)) {
            return Refused("refused header: a header name or value holds a line break or control character");
        }
    }
    if (request.Method.empty() || request.Method.find_first_of(" \t\r\n") != std::string::npos) {
        return Refused("refused method");
    }

    CURLM* multi = Multi();
    auto transfer = std::make_unique<Transfer>();
    transfer->Easy = curl_easy_init();
    transfer->Request = std::move(request);
    if (transfer->Easy == nullptr || !Configure(*transfer)) {
        return Refused("the HTTP client could not set up the request");
    }
    Task<HttpResponse> task = transfer->Source.GetTask();
    CURL* easy = transfer->Easy;
    transfer->Pending = std::make_unique<PendingWork>();
    if (State().Pumping) {
        State().Deferred.push_back(easy);
    } else if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        return Refused("the HTTP client could not start the request");
    }
    Transfer& added = *transfer;
    State().Transfers.emplace(easy, std::move(transfer));
    added.CancelHook = cancel.OnCancel([easy] {
        ClientState& state = State();
        auto found = state.Transfers.find(easy);
        if (found == state.Transfers.end()) {
            return;
        }
        if (state.Pumping) {
            // curl must not lose a handle inside its own callbacks; the pump drops it right after.
            found->second->CancelRequested = true;
        } else {
            CancelNow(easy);
        }
    });
    return task;
}

void Pump() {
    ClientState& state = State();
    if (state.Multi == nullptr || state.Pumping) {
        return;
    }
    if (!state.Transfers.empty()) {
        state.Pumping = true;
        int running = 0;
        curl_multi_perform(state.Multi, &running);
        state.Pumping = false;
    }
    std::vector<CURL*> deferred = std::move(state.Deferred);
    state.Deferred.clear();
    for (CURL* easy : deferred) {
        if (curl_multi_add_handle(state.Multi, easy) != CURLM_OK) {
            if (std::unique_ptr<Transfer> transfer = Detach(easy)) {
                HttpResponse refused;
                refused.TransportError = "the HTTP client could not start the request";
                transfer->Source.SetResult(std::move(refused));
            }
        }
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(state.Multi, &left)) {
        if (message->msg == CURLMSG_DONE) {
            Finish(message->easy_handle, message->data.result);
        }
    }
    std::vector<CURL*> cancelled;
    for (const auto& [easy, transfer] : state.Transfers) {
        if (transfer->CancelRequested) {
            cancelled.push_back(easy);
        }
    }
    for (CURL* easy : cancelled) {
        CancelNow(easy);
    }
}

int InFlight() {
    return static_cast<int>(State().Transfers.size());
}

void Shutdown() {
    ClientState& state = State();
    if (state.Multi == nullptr) {
        return;
    }
    std::vector<CURL*> open;
    for (const auto& entry : state.Transfers) {
        open.push_back(entry.first);
    }
    for (CURL* easy : open) {
        CancelNow(easy);
    }
    state.FrameHook.Reset();
    curl_multi_cleanup(state.Multi);
    state.Multi = nullptr;
}

void SetTrustedAuthorities(std::string pemFile) {
    State().Authorities = std::move(pemFile);
}

const std::string& TrustedAuthorities() {
    return State().Authorities;
}

}  // namespace HttpClient
}  // namespace tarvik
