#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/net/json_view.h"
#include "host/net/http_headers.h"

namespace tarvik::test {

/// One request as the stand-in server received it.
struct ServerRequest {
    std::string Method;
    /// The request target as sent (path and query, still percent-encoded).
    std::string Target;
    /// The target's path before "?", still percent-encoded.
    std::string Path;
    /// After "?", without it; "" when none.
    std::string Query;
    HttpHeaders Headers;
    std::string Body;
    /// The "{name}" segments of the matched route, percent-decoded.
    std::map<std::string, std::string> Params;

    [[nodiscard]] std::optional<std::string> Header(std::string_view name) const { return Headers.Get(name); }
    /// A query parameter, percent-decoded ("+" as a space); none when absent.
    [[nodiscard]] std::optional<std::string> QueryParam(std::string_view name) const;
    /// The body as a form (application/x-www-form-urlencoded), decoded, in order of appearance.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> Form() const;
    [[nodiscard]] std::optional<std::string> FormField(std::string_view name) const;
    [[nodiscard]] JsonView Json() const { return JsonView::Parse(Body); }
    /// The bearer token of "Authorization", or none.
    [[nodiscard]] std::optional<std::string> Bearer() const;
};

/// What a route answers.
struct ServerResponse {
    int Status = 200;
    HttpHeaders Headers;
    std::string Body;

    [[nodiscard]] static ServerResponse Json(int status, std::string body);
    [[nodiscard]] static ServerResponse Text(int status, std::string body, std::string_view contentType = "text/plain");
    [[nodiscard]] static ServerResponse Empty(int status);
    /// The game server's error body {"code":code}, and "Retry-After" when given.
    [[nodiscard]] static ServerResponse Error(int status, std::string_view code,
                                              std::optional<std::string> retryAfter = std::nullopt);
};

/// Runs on the server's thread, under StateMutex.
using RouteHandler = std::function<ServerResponse(const ServerRequest&)>;

/// A fault the server plays on requests whose path starts with PathPrefix ("" for all), before the routes.
struct Misbehaviour {
    std::string PathPrefix;
    /// Requests it applies to; 0 or less until cleared.
    int Times = 1;
    /// Answered instead of the route (a 5xx, a 429 with "Retry-After", a 401, a 426, malformed JSON).
    std::optional<ServerResponse> Answer;
    /// Waits this long before answering (a slow server).
    double DelaySeconds = 0.0;
    /// Never answers; the connection stays open until the client gives up or the server stops.
    bool Hang = false;
    /// The route runs first and its changes stay; only its answer is replaced, delayed, held or cut (a receipt
    /// lost on the way back).
    bool AfterRoute = false;
    /// Sends the headers (with the whole body's length) and this many bytes of the body, then drops the connection.
    std::optional<std::size_t> CutAfterBodyBytes;

    [[nodiscard]] static Misbehaviour Answering(std::string pathPrefix, ServerResponse answer, int times = 1);
    [[nodiscard]] static Misbehaviour Hanging(std::string pathPrefix, int times = 0);
    [[nodiscard]] static Misbehaviour Slow(std::string pathPrefix, double seconds, int times = 1);
    [[nodiscard]] static Misbehaviour Cutting(std::string pathPrefix, std::size_t bodyBytes, int times = 1);
    /// The route runs, then the connection drops before a byte of its answer: the work is done, the answer lost.
    [[nodiscard]] static Misbehaviour LosingAnswer(std::string pathPrefix, int times = 1);
};

/// One accepted WebSocket of a WebSocketRoute. Its operations may be called from any thread; they run on the
/// server's thread in call order and do nothing once the socket has ended.
class WebSocketPeer {
public:
    virtual ~WebSocketPeer() = default;
    /// The upgrade request.
    [[nodiscard]] virtual const ServerRequest& Request() const = 0;
    /// Sends one text message.
    virtual void Send(std::string text) = 0;
    /// Closes politely with this close code and reason.
    virtual void Close(int code, std::string reason = {}) = 0;
    /// Drops the connection without a close message (the client sees a broken connection).
    virtual void Drop() = 0;
    /// The socket is still open.
    [[nodiscard]] virtual bool IsOpen() const = 0;
};

/// What a WebSocketRoute does with its sockets. Each runs on the server's thread under StateMutex.
struct WebSocketHandlers {
    std::function<void(const std::shared_ptr<WebSocketPeer>&)> Opened;
    std::function<void(const std::shared_ptr<WebSocketPeer>&, const std::string& text)> Received;
    /// After a close from either side or a broken connection.
    std::function<void(const std::shared_ptr<WebSocketPeer>&)> Closed;
};

/// The other end for tests: real HTTP/1.1 on 127.0.0.1 at a free port, state in memory, on a thread of its own.
/// Routes are added by the test or by route files (e.g. `AddIdentityRoutes(server, state)`); a path no route
/// takes is answered 404 {"code":"NOT_FOUND"}. In TLS mode it serves a self-signed certificate made at start
/// for `CertificateHost`, which tests trust through CertificateFile.
class TestServer {
public:
    struct Options {
        bool Tls = false;
        /// The name the certificate is for: an IP address (as a subject alternative name) or a DNS name.
        std::string CertificateHost = "127.0.0.1";
        /// The port to listen on; 0 takes a free one.
        std::uint16_t Port = 0;
    };
    /// TLS mode with a certificate for that host.
    [[nodiscard]] static Options TlsFor(std::string host = "127.0.0.1");

    TestServer();
    explicit TestServer(Options options);
    /// Stops the server, dropping every connection (hung ones included), and joins its thread.
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    [[nodiscard]] std::uint16_t Port() const;
    /// "http://127.0.0.1:PORT" (https in TLS mode).
    [[nodiscard]] std::string Origin() const;
    /// Origin + path.
    [[nodiscard]] std::string Url(std::string_view path) const;
    /// PEM file of the certificate (TLS mode); "" otherwise.
    [[nodiscard]] const std::string& CertificateFile() const;

    /// Adds a route. The pattern is a path: "{name}" takes one segment into Params, a final "*" the rest.
    /// A method of "*" takes every method. Earlier routes win.
    void Route(std::string method, std::string pattern, RouteHandler handler);

    /// A WebSocket end point that sends back every message; "close:CODE" makes it close with that code,
    /// "big:N" makes it send a message of N bytes, "frag:N" one of N bytes in frames of 64 and "bin:HEX" the
    /// bytes written in hexadecimal as a binary message.
    void WebSocketEcho(std::string path);
    /// A WebSocket end point whose messages go to the handlers; text messages up to 64 KiB.
    void WebSocketRoute(std::string path, WebSocketHandlers handlers);
    /// Runs the task on the server's thread under StateMutex every `seconds`, from `seconds` after the call, until
    /// the server stops. Failures of the task are swallowed.
    void Every(double seconds, std::function<void()> task);
    /// Every message the echo end points received, in order.
    [[nodiscard]] std::vector<std::string> SocketMessages() const;

    void Misbehave(Misbehaviour misbehaviour);
    void ClearMisbehaviour();

    /// Every request received so far, in order.
    [[nodiscard]] std::vector<ServerRequest> Requests() const;
    [[nodiscard]] std::size_t RequestCount() const;
    /// Requests whose path starts with the prefix.
    [[nodiscard]] std::size_t RequestCount(std::string_view pathPrefix) const;
    [[nodiscard]] std::optional<ServerRequest> LastRequest(std::string_view pathPrefix = "") const;
    void ClearRequests();

    /// Held while a route runs; tests lock it to read or change the state routes share.
    [[nodiscard]] std::mutex& StateMutex();
    /// Connections accepted so far (a TLS handshake the client refused counts too).
    [[nodiscard]] std::size_t ConnectionCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace tarvik::test
