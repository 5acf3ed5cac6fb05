#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/async/cancel.h"
#include "host/async/task.h"
#include "host/net/http_headers.h"

namespace tarvik {

/// One request for the host's HTTP client. Only http and https URLs are sent; certificates and host names
/// are verified; redirects are never followed; no cookies, no "Expect" and no content type unless given.
struct HttpRequest {
    std::string Method = "GET";
    std::string Url;
    /// Sent in this order. A value holding CR or LF fails the request before anything is sent.
    HttpHeaders Headers;
    /// The request body; none sends no body.
    std::optional<std::vector<std::uint8_t>> Body;
    /// The whole exchange, connection included, in seconds; 0 or less waits for ever.
    double TimeoutSeconds = 20.0;
    /// The most bytes of body the answer may bring. An answer that passes it is stopped as it arrives and fails as
    /// a transport failure with `BodyTooLarge` set. 0 or less means no limit. Streamed downloads count their own.
    std::int64_t MaxBodyBytes = 8 * 1024 * 1024;

    /// Streamed downloads: when set, the body is handed over in chunks, on the main thread, and the
    /// response's Body stays empty. Called first with the status and headers of the answer (also for a 4xx
    /// or 5xx answer), then with each chunk. A handler that returns false aborts the exchange, which then
    /// ends as a transport failure "aborted by the receiver".
    std::function<bool(std::int64_t status, const HttpHeaders& headers)> OnResponseStart;
    std::function<bool(std::span<const std::uint8_t> chunk)> OnChunk;
};

/// The outcome of one exchange.
struct HttpResponse {
    /// The answer's status; 0 when no whole HTTP answer arrived (every transport failure, a connection that closed
    /// inside the header block included).
    std::int64_t Status = 0;
    /// The header block of the answer; trailers after a chunked body are counted against the cap, never kept.
    HttpHeaders Headers;
    /// The body as it came (also for 4xx and 5xx), unless it was streamed.
    std::vector<std::uint8_t> Body;
    /// Set when the exchange failed below HTTP: no connection, name lookup, certificate, time-out,
    /// a connection cut before the whole header block or body arrived, a refused URL or header. Status is 0 then, and
    /// what arrived of the body is not to be trusted.
    std::optional<std::string> TransportError;
    /// The answer passed the request's `MaxBodyBytes`, or its header lines passed `HttpClient::MaxHeaderBytes` (or one
    /// line `HttpClient::MaxHeaderLineBytes`), and was cut off; TransportError says which.
    bool BodyTooLarge = false;
};

/// The host's HTTP client: a curl multi handle pumped on the main thread once a frame (in the input stage),
/// so every completion and every streamed chunk arrives on the main thread. Requests in flight count as
/// pending work for fixed-step runs.
namespace HttpClient {

/// The most bytes of header lines an answer may bring, status lines and the trailers after a chunked body
/// included. An answer that passes it is stopped there and fails as a transport failure with `BodyTooLarge` set.
/// The web build leaves header lines to the browser: past its own limit the answer is a plain transport failure.
inline constexpr std::int64_t MaxHeaderBytes = 300 * 1024;
/// The longest single header, status or trailer line an answer may bring. A longer one fails the same way, as soon as
/// it has passed this many bytes, with `BodyTooLarge` set.
inline constexpr std::int64_t MaxHeaderLineBytes = 100 * 1024;

/// Sends the request. The task ends with the response (a transport failure included) or, when `cancel`
/// fires first, aborts the exchange and fails with TaskCancelled. Main thread.
[[nodiscard]] Task<HttpResponse> Send(HttpRequest request, const CancelToken& cancel = {});

/// Drives the transfers in flight and delivers what finished. Run by the frame; tests may call it.
void Pump();
/// Exchanges still in flight.
[[nodiscard]] int InFlight();

/// Aborts everything in flight (their tasks fail with TaskCancelled) and frees the client. Called at
/// shut-down; the client starts afresh on the next Send.
void Shutdown();

/// Replaces the system's trusted certificate authorities with those of a PEM file (tests with their own
/// authority); empty goes back to the system's. Also used by the WebSocket client.
void SetTrustedAuthorities(std::string pemFile);
[[nodiscard]] const std::string& TrustedAuthorities();

/// Whether a URL may be sent: an absolute http or https URL with a host and no white space or control
/// characters.
[[nodiscard]] bool IsSendableUrl(std::string_view url);
/// Whether a header value may be sent as it stands: no CR, LF or NUL.
[[nodiscard]] bool IsSafeHeaderValue(std::string_view value);

}  // namespace HttpClient
}  // namespace tarvik
