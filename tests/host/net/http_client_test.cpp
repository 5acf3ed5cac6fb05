#include "host/net/http_client.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "server/test_server.h"
#include "support/network_test.h"
#include "support/raw_peer.h"
#include "support/resident_memory.h"
#include "support/scoped_variable.h"

namespace tarvik {
namespace {

using test::Misbehaviour;
using test::ServerRequest;
using test::ServerResponse;
using test::TestServer;

std::string Text(const HttpResponse& response) {
    return std::string(response.Body.begin(), response.Body.end());
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// An exchange with a hostile peer, watched: its answer (none when it was abandoned), how far the resident size grew
// meanwhile and the wall time it took.
struct Watched {
    std::optional<HttpResponse> Response;
    std::int64_t Before = 0;
    std::int64_t Growth = 0;
    double Seconds = 0.0;
};

// The resident growth past which a watched exchange is abandoned: far more than the client may hold, far less than
// what a client that keeps everything would reach. Under the sanitizer it is past what the quarantine (256 MiB) can
// hold, so that a client that keeps an endless answer still stops well short of the machine's memory.
constexpr std::int64_t AbandonAtBytes = std::int64_t{test::ResidentSizeTellsWhatIsHeld ? 96 : 1024} * 1024 * 1024;

class HttpClientTest : public test::NetworkTest {
protected:
    HttpResponse Exchange(HttpRequest request, double wallSeconds = 10.0) {
        Task<HttpResponse> task = HttpClient::Send(std::move(request));
        EXPECT_TRUE(Await(task, wallSeconds));
        return task.Result();
    }
    HttpRequest Get(const std::string& path) {
        HttpRequest request;
        request.Url = Server.Url(path);
        return request;
    }
    /// Runs frames until the exchange ends or `seconds` pass, watching the resident size. An exchange that grows it
    /// past AbandonAtBytes is cancelled there, so a client that keeps what a peer sends fails the test without
    /// taking the machine's memory.
    Watched Watch(HttpRequest request, double seconds) {
        CancelSource cancel;
        Watched watched;
        watched.Before = test::ResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = start + std::chrono::duration<double>(seconds);
        Task<HttpResponse> task = HttpClient::Send(std::move(request), cancel.Token());
        while (!task.Done() && std::chrono::steady_clock::now() < deadline && watched.Growth <= AbandonAtBytes) {
            Frames(1);
            watched.Growth = std::max(watched.Growth, test::ResidentBytes() - watched.Before);
        }
        watched.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (task.Done()) {
            watched.Response = task.Result();
        } else {
            cancel.Cancel();
            MainThread::RunPending();
        }
        return watched;
    }

    TestServer Server;
};

TEST_F(HttpClientTest, SendsMethodHeadersAndBodyAndKeepsTheAnswersBody) {
    Server.Route("PUT", "/echo", [](const ServerRequest& request) {
        ServerResponse response = ServerResponse::Text(422, "kept: " + request.Body);
        response.Headers.Set("X-Answer", "yes");
        return response;
    });
    HttpRequest request = Get("/echo");
    request.Method = "PUT";
    request.Headers.Set("X-First", "1");
    request.Headers.Set("x-first", "2");
    request.Body = Bytes("payload");
    HttpResponse response = Exchange(request);

    EXPECT_FALSE(response.TransportError);
    EXPECT_EQ(response.Status, 422);
    EXPECT_EQ(Text(response), "kept: payload");
    EXPECT_EQ(response.Headers.Get("x-answer"), "yes");
    ServerRequest seen = *Server.LastRequest();
    EXPECT_EQ(seen.Method, "PUT");
    EXPECT_EQ(seen.Header("X-First"), "2");
    // Nothing the caller did not ask for: no implied content type, no 100-continue, no cookies.
    EXPECT_FALSE(seen.Header("Content-Type"));
    EXPECT_FALSE(seen.Header("Expect"));
    EXPECT_FALSE(seen.Header("Cookie"));

    // An empty body is sent as one of length 0, never read from elsewhere.
    Server.Route("POST", "/empty",
                 [](const ServerRequest& request) { return ServerResponse::Text(200, request.Body); });
    HttpRequest empty = Get("/empty");
    empty.Method = "POST";
    empty.Body = std::vector<std::uint8_t>();
    HttpResponse answered = Exchange(empty);
    EXPECT_EQ(answered.Status, 200);
    EXPECT_EQ(Text(answered), "");
    EXPECT_EQ(Server.LastRequest("/empty")->Header("Content-Length"), "0");
}

TEST_F(HttpClientTest, ARedirectIsReturnedNotFollowed) {
    Server.Route("GET", "/moved", [](const ServerRequest&) {
        ServerResponse response = ServerResponse::Empty(302);
        response.Headers.Set("Location", "/elsewhere");
        return response;
    });
    HttpResponse response = Exchange(Get("/moved"));
    EXPECT_EQ(response.Status, 302);
    EXPECT_EQ(Server.RequestCount("/elsewhere"), 0u);
}

TEST_F(HttpClientTest, RefusesOtherSchemesAndLineBreaksInHeadersBeforeSending) {
    for (const std::string& url :
         std::vector<std::string>{"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "http://", "http:/x",
                                  Server.Url("/a b"), Server.Url("/a\r\nX-Injected: 1")}) {
        HttpRequest request;
        request.Url = url;
        HttpResponse response = Exchange(request);
        EXPECT_TRUE(response.TransportError) << url;
        EXPECT_EQ(response.Status, 0) << url;
    }
    for (const std::string& value : std::vector<std::string>{"a\r\nX-Injected: 1", "a\nb", "a\rb"}) {
        HttpRequest request = Get("/x");
        request.Headers.Set("X-Value", value);
        EXPECT_TRUE(Exchange(request).TransportError);
    }
    Settle(0.1);
    EXPECT_EQ(Server.ConnectionCount(), 0u);
}

TEST_F(HttpClientTest, TimeOutAndACutBodyAreTransportFailures) {
    Server.Route("GET", "/big", [](const ServerRequest&) { return ServerResponse::Text(200, std::string(4000, 'a')); });
    Server.Misbehave(Misbehaviour::Hanging("/hang"));
    HttpRequest slow = Get("/hang");
    slow.TimeoutSeconds = 0.5;
    HttpResponse timedOut = Exchange(slow);
    EXPECT_TRUE(timedOut.TransportError);
    EXPECT_EQ(timedOut.Status, 0);

    Server.Misbehave(Misbehaviour::Cutting("/big", 100));
    HttpResponse cut = Exchange(Get("/big"));
    EXPECT_TRUE(cut.TransportError);
    EXPECT_EQ(HttpClient::InFlight(), 0);
}

TEST_F(HttpClientTest, StreamsTheBodyInChunksOnTheMainThread) {
    Server.Route("GET", "/small", [](const ServerRequest&) { return ServerResponse::Text(200, "small"); });
    Server.Route("GET", "/file",
                 [](const ServerRequest&) { return ServerResponse::Text(200, std::string(300000, 'z')); });
    std::int64_t status = 0;
    std::size_t received = 0;
    int chunks = 0;
    HttpRequest request = Get("/file");
    request.OnResponseStart = [&](std::int64_t code, const HttpHeaders& headers) {
        status = code;
        EXPECT_EQ(headers.Get("Content-Length"), "300000");
        return true;
    };
    // A request started from inside a chunk's handler is sent too.
    std::optional<Task<HttpResponse>> inner;
    request.OnChunk = [&](std::span<const std::uint8_t> chunk) {
        EXPECT_TRUE(MainThread::IsCurrent());
        received += chunk.size();
        ++chunks;
        if (!inner) {
            inner = HttpClient::Send(Get("/small"));
        }
        return true;
    };
    HttpResponse response = Exchange(request);
    ASSERT_TRUE(inner);
    ASSERT_TRUE(Await(*inner));
    EXPECT_EQ(Text(inner->Result()), "small");
    EXPECT_FALSE(response.TransportError);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(received, 300000u);
    EXPECT_GT(chunks, 1);
    EXPECT_TRUE(response.Body.empty());

    HttpRequest refused = Get("/file");
    refused.OnChunk = [](std::span<const std::uint8_t>) { return false; };
    EXPECT_EQ(Exchange(refused).TransportError, "aborted by the receiver");
}

TEST_F(HttpClientTest, CancellingAbortsTheExchange) {
    Server.Misbehave(Misbehaviour::Hanging("/hang"));
    CancelSource cancel;
    Task<HttpResponse> task = HttpClient::Send(Get("/hang"), cancel.Token());
    Settle(0.1);
    EXPECT_EQ(HttpClient::InFlight(), 1);
    cancel.Cancel();
    ASSERT_TRUE(Await(task, 2.0));
    EXPECT_TRUE(task.Cancelled());
    EXPECT_EQ(HttpClient::InFlight(), 0);

    CancelSource already;
    already.Cancel();
    Task<HttpResponse> never = HttpClient::Send(Get("/hang"), already.Token());
    EXPECT_TRUE(never.Cancelled());
}

TEST_F(HttpClientTest, ShuttingDownWithRequestsInFlightCancelsThemAll) {
    Server.Misbehave(Misbehaviour::Hanging("/hang"));
    std::vector<Task<HttpResponse>> tasks;
    tasks.reserve(4);
    for (int i = 0; i < 4; ++i) {
        tasks.push_back(HttpClient::Send(Get("/hang")));
    }
    Settle(0.1);
    HttpClient::Shutdown();
    MainThread::RunPending();
    for (const auto& task : tasks) {
        EXPECT_TRUE(task.Cancelled());
    }
    EXPECT_EQ(HttpClient::InFlight(), 0);
    // The client starts afresh after a shut-down.
    Server.Route("GET", "/ok", [](const ServerRequest&) { return ServerResponse::Text(200, "ok"); });
    EXPECT_EQ(Exchange(Get("/ok")).Status, 200);
}

// What a peer sends after the request's head: the body in one of its framings, as fast as the socket takes it, until
// the client goes away or `total` bytes are out.
enum class Framing { Length, Chunked, UntilClose };

void SendBody(test::RawPeer::Connection& c, Framing framing, std::int64_t total) {
    c.ReadUntil("\r\n\r\n");
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    if (framing == Framing::Length) {
        head += "Content-Length: " + std::to_string(total) + "\r\n";
    } else if (framing == Framing::Chunked) {
        head += "Transfer-Encoding: chunked\r\n";
    } else {
        head += "Connection: close\r\n";
    }
    if (!c.Send(head + "\r\n")) {
        return;
    }
    const std::string piece(64 * 1024, 'x');
    char size[32];
    std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
    for (std::int64_t sent = 0; sent < total; sent += static_cast<std::int64_t>(piece.size())) {
        bool ok = framing == Framing::Chunked ? c.Send(size + piece + "\r\n") : c.Send(piece);
        if (!ok) {
            return;
        }
    }
    if (framing == Framing::Chunked) {
        c.Send("0\r\n\r\n");
    }
}

TEST_F(HttpClientTest, AnAnswerOverItsLimitIsStoppedAsItArrivesAndNeverReadsAsSuccess) {
    // 500 MB announced, 500 MB chunked and an answer that ends only when the connection does: none is held.
    constexpr std::int64_t Huge = std::int64_t{500} * 1000 * 1000;
    for (Framing framing : {Framing::Length, Framing::Chunked, Framing::UntilClose}) {
        test::RawPeer peer([framing](test::RawPeer::Connection& c) { SendBody(c, framing, Huge); }, 1);
        HttpRequest request;
        request.Url = peer.Url("http", "/api/v1/maps");
        const Watched watched = Watch(request, 20.0);
        ASSERT_TRUE(watched.Response) << static_cast<int>(framing);
        const HttpResponse& response = *watched.Response;
        EXPECT_TRUE(response.BodyTooLarge) << static_cast<int>(framing);
        EXPECT_EQ(response.Status, 0);
        ASSERT_TRUE(response.TransportError);
        EXPECT_NE(response.TransportError->find("larger than the request allows"), std::string::npos);
        EXPECT_TRUE(response.Body.empty());
        if (test::ResidentSizeTellsWhatIsHeld) {
            EXPECT_LT(watched.Growth, request.MaxBodyBytes + std::int64_t{4} * 1024 * 1024)
                << "resident growth while refusing a 500 MB answer, framing " << static_cast<int>(framing);
        }
        std::printf("[ memory ] framing %d: resident %.1f MB, growing %.1f MB at most while refusing 500 MB\n",
                    static_cast<int>(framing), double(watched.Before) / 1e6, double(watched.Growth) / 1e6);
    }
    EXPECT_EQ(HttpClient::InFlight(), 0);
}

TEST_F(HttpClientTest, TrailersCountAgainstTheHeaderCapAndAFloodFailsAsTooLarge) {
    // Header lines pass the cap: a header block alone, trailers alone (50 MB of them, or trailers that never end),
    // trailers together with a header block that is under it on its own, or a proxy's answer to CONNECT (whose lines
    // this client is never handed, but curl counts). Each is stopped at the cap and fails as too large, streamed or
    // not.
    struct Case {
        const char* Name;
        std::int64_t HeaderBytes;
        std::int64_t TrailerBytes;
        bool Streamed;
        bool Proxy = false;
    };
    const std::int64_t cap = HttpClient::MaxHeaderBytes;
    for (const Case& c : {Case{"headers alone", cap + 1000, 0, false}, Case{"50 MB", 0, 50'000'000, false},
                          Case{"endless", 0, -1, false}, Case{"endless, streamed", 0, -1, true},
                          Case{"with the headers", cap * 2 / 3, cap / 2, false},
                          Case{"a proxy's answer to CONNECT", cap + 1000, 0, false, true}}) {
        std::atomic<std::int64_t> sent{0};
        test::RawPeer peer(test::RawPeer::ChunkedWithTrailers(test::RawPeer::FillerHeaders(c.HeaderBytes),
                                                              R"({"maps":[]})", c.TrailerBytes, &sent),
                           1);
        HttpRequest request;
        request.Url = peer.Url("http", "/api/v1/maps");
        std::vector<std::unique_ptr<ScopedVariable>> environment;
        if (c.Proxy) {
            // The peer is the proxy that curl finds in the environment, for a server that is never reached.
            request.Url = "https://tarvik.invalid/api/v1/maps";
            environment.push_back(std::make_unique<ScopedVariable>("https_proxy", peer.Url("http", "").c_str()));
            environment.push_back(std::make_unique<ScopedVariable>("no_proxy", nullptr));
            environment.push_back(std::make_unique<ScopedVariable>("NO_PROXY", nullptr));
        }
        request.TimeoutSeconds = 0.0;  // only the test's own limit ends endless trailers
        if (c.Streamed) {
            request.OnChunk = [](std::span<const std::uint8_t>) { return true; };
        }
        const Watched watched = Watch(request, 20.0);
        std::printf("[ memory ] trailers, %s: resident %.1f MB, growing %.1f MB at most; %.2f s, %.1f MB sent\n",
                    c.Name, double(watched.Before) / 1e6, double(watched.Growth) / 1e6, watched.Seconds,
                    double(sent.load()) / 1e6);
        EXPECT_TRUE(watched.Response) << c.Name << ": abandoned after " << watched.Seconds << " s, resident growth "
                                      << watched.Growth / 1000000 << " MB";
        if (!watched.Response) {
            continue;
        }
        const HttpResponse& response = *watched.Response;
        EXPECT_EQ(response.Status, 0) << c.Name;
        EXPECT_TRUE(response.BodyTooLarge) << c.Name;
        EXPECT_NE(response.TransportError.value_or("").find("header"), std::string::npos) << c.Name;
        if (test::ResidentSizeTellsWhatIsHeld) {
            EXPECT_LT(watched.Growth, std::int64_t{8} * 1024 * 1024) << c.Name;
        }
    }

    // A well-behaved answer with a small trailer: the whole body and the headers that came before it.
    test::RawPeer polite(test::RawPeer::ChunkedWithTrailers("X-Head: 1\r\n", "whole", 300), 1);
    HttpRequest request;
    request.Url = polite.Url("http", "/api/v1/maps");
    const HttpResponse answer = Exchange(request);
    EXPECT_FALSE(answer.TransportError) << answer.TransportError.value_or("");
    EXPECT_EQ(answer.Status, 200);
    EXPECT_EQ(Text(answer), "whole");
    EXPECT_EQ(answer.Headers.Get("X-Head"), "1");
    EXPECT_FALSE(answer.Headers.Has("X-Pad")) << "trailers are not headers";
    EXPECT_EQ(HttpClient::InFlight(), 0);
}

TEST_F(HttpClientTest, AnOverLongHeaderOrStatusLineFailsAtOnceLikeAHeaderBlockOverTheCap) {
    // One header, status or trailer line past what the client takes is the same failure as a header block past the
    // cap, found as soon as the line has passed it: never "out of memory", never after the peer has sent megabytes.
    for (const test::RawPeer::LongLineCase& c : test::RawPeer::LongLineCases()) {
        for (bool streamed : {false, true}) {
            test::RawPeer peer(test::RawPeer::LongLine(c.Before, c.LineBytes, c.After), 1);
            HttpRequest request;
            request.Url = peer.Url("http", "/api/v1/maps");
            request.TimeoutSeconds = 0.0;  // only the client's own limit ends an endless line
            bool started = false;
            if (streamed) {
                request.OnResponseStart = [&started](std::int64_t, const HttpHeaders&) { return started = true; };
                request.OnChunk = [](std::span<const std::uint8_t>) { return true; };
            }
            const bool peakKnown = test::ResetPeakResident();
            const std::int64_t before = test::ResidentBytes();
            const Watched watched = Watch(request, 20.0);
            const std::int64_t peakGrowth = peakKnown ? test::PeakResidentBytes() - before : watched.Growth;
            std::printf("[ memory ] %s%s: %.3f s, resident peak growing %.2f MB\n", c.Name,
                        streamed ? ", streamed" : "", watched.Seconds, double(peakGrowth) / 1e6);
            ASSERT_TRUE(watched.Response) << c.Name << ": abandoned after " << watched.Seconds << " s";
            const HttpResponse& response = *watched.Response;
            EXPECT_EQ(response.Status, 0) << c.Name;
            EXPECT_TRUE(response.BodyTooLarge) << c.Name;
            EXPECT_EQ(response.TransportError.value_or("").find(
                          "the answer's header and trailer lines are larger than the client allows"),
                      0u)
                << c.Name << ": " << response.TransportError.value_or("");
            // A download starts on a whole header block, never on one that is still coming.
            EXPECT_EQ(started, streamed && c.Before.find("\r\n\r\n") != std::string::npos) << c.Name;
            EXPECT_LT(watched.Seconds, 1.0) << c.Name;
            if (test::ResidentSizeTellsWhatIsHeld) {
                EXPECT_LT(peakGrowth, std::int64_t{6} * 1024 * 1024) << c.Name;
            }
        }
    }
    EXPECT_EQ(HttpClient::InFlight(), 0);
}

TEST_F(HttpClientTest, AnAnswerThatEndsInsideItsHeaderBlockIsATransportFailure) {
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    for (const Case& c :
         {Case{"after the status line", "HTTP/1.1 200 OK\r\n"},
          Case{"after some headers", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-A: 1\r\n"},
          Case{"inside a header line", "HTTP/1.1 200 OK\r\nContent-Type: appl"},
          Case{"after an interim answer", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nX-A: 1\r\n"}}) {
        for (bool streamed : {false, true}) {
            test::RawPeer peer(test::RawPeer::Answering(c.Bytes), 1);
            bool started = false;
            HttpRequest request;
            request.Url = peer.Url("http", "/api/v1/maps");
            if (streamed) {
                request.OnResponseStart = [&started](std::int64_t, const HttpHeaders&) { return started = true; };
                request.OnChunk = [](std::span<const std::uint8_t>) { return true; };
            }
            const HttpResponse response = Exchange(request);
            EXPECT_EQ(response.Status, 0) << c.Name;
            EXPECT_NE(response.TransportError.value_or("").find("before the answer's header block was complete"),
                      std::string::npos)
                << c.Name;
            EXPECT_FALSE(response.BodyTooLarge) << c.Name;
            EXPECT_FALSE(started) << c.Name << ": a download never starts on half a head";
        }
    }
    // The blank line ends the header block: closing after it is a whole answer with an empty body. After an interim
    // answer, the final one's head is the answer's, and a download starts once, on it.
    for (const Case& c : {Case{"empty", "HTTP/1.1 200 OK\r\nX-A: 1\r\nConnection: close\r\n\r\n"},
                          Case{"after an interim answer",
                               "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n"
                               "HTTP/1.1 200 OK\r\nX-A: 1\r\nContent-Length: 2\r\n\r\nok"}}) {
        for (bool streamed : {false, true}) {
            test::RawPeer whole(test::RawPeer::Answering(c.Bytes), 1);
            std::vector<std::int64_t> starts;
            HttpRequest request;
            request.Url = whole.Url("http", "/api/v1/maps");
            if (streamed) {
                request.OnResponseStart = [&starts](std::int64_t status, const HttpHeaders& headers) {
                    starts.push_back(headers.Has("X-A") && !headers.Has("X-Interim") ? status : -status);
                    return true;
                };
                request.OnChunk = [](std::span<const std::uint8_t>) { return true; };
            }
            const HttpResponse answer = Exchange(request);
            EXPECT_FALSE(answer.TransportError) << c.Name << ": " << answer.TransportError.value_or("");
            EXPECT_EQ(answer.Status, 200) << c.Name;
            EXPECT_EQ(answer.Headers.Get("X-A"), "1") << c.Name;
            EXPECT_FALSE(answer.Headers.Has("X-Interim")) << c.Name;
            EXPECT_EQ(Text(answer), streamed || c.Bytes.ends_with("\r\n\r\n") ? "" : "ok") << c.Name;
            EXPECT_EQ(starts, streamed ? std::vector<std::int64_t>{200} : std::vector<std::int64_t>{}) << c.Name;
        }
    }
}

TEST_F(HttpClientTest, TheBodyLimitCountsExactlyAndZeroMeansNone) {
    Server.Route("GET", "/sized/{n}", [](const ServerRequest& request) {
        return ServerResponse::Text(200, std::string(std::stoul(request.Params.at("n")), 'b'));
    });
    struct Case {
        std::int64_t Limit;
        std::size_t Size;
        bool Refused;
    };
    for (const Case& c : std::vector<Case>{{1000, 1000, false},
                                           {1000, 1001, true},
                                           {0, 9 * 1024 * 1024, false},
                                           {-1, 9 * 1024 * 1024, false},
                                           {HttpRequest().MaxBodyBytes, 9 * 1024 * 1024, true}}) {
        HttpRequest request = Get("/sized/" + std::to_string(c.Size));
        request.MaxBodyBytes = c.Limit;
        HttpResponse response = Exchange(request);
        EXPECT_EQ(response.BodyTooLarge, c.Refused) << c.Limit << " " << c.Size;
        EXPECT_EQ(response.Status, c.Refused ? 0 : 200) << c.Limit << " " << c.Size;
        EXPECT_EQ(response.Body.size(), c.Refused ? 0u : c.Size);
    }
    // An error answer's body counts too; a streamed download counts its own bytes.
    Server.Misbehave(Misbehaviour::Answering("/error", ServerResponse::Text(500, std::string(5000, 'e'))));
    HttpRequest failing = Get("/error");
    failing.MaxBodyBytes = 4096;
    EXPECT_TRUE(Exchange(failing).BodyTooLarge);
    std::size_t streamed = 0;
    HttpRequest stream = Get("/sized/20000");
    stream.MaxBodyBytes = 100;
    stream.OnChunk = [&](std::span<const std::uint8_t> chunk) {
        streamed += chunk.size();
        return true;
    };
    HttpResponse whole = Exchange(stream);
    EXPECT_FALSE(whole.BodyTooLarge);
    EXPECT_EQ(streamed, 20000u);

    // Answers without a body may name the length of one: a 304 and the answer to a HEAD are not refused for it.
    test::RawPeer peer(
        [](test::RawPeer::Connection& c) {
            std::string head = c.ReadUntil("\r\n\r\n");
            c.Send(std::string(head.starts_with("HEAD") ? "HTTP/1.1 200 OK" : "HTTP/1.1 304 Not Modified") +
                   "\r\nContent-Length: 999999999\r\nConnection: close\r\n\r\n");
        },
        2);
    for (const char* method : {"GET", "HEAD"}) {
        HttpRequest bodiless;
        bodiless.Method = method;
        bodiless.Url = peer.Url("http", "/map");
        bodiless.MaxBodyBytes = 1000;
        HttpResponse answer = Exchange(bodiless);
        EXPECT_FALSE(answer.BodyTooLarge) << method;
        EXPECT_EQ(answer.Status, std::string(method) == "GET" ? 304 : 200) << method;
    }
}

class HttpsTest : public test::NetworkTest {
protected:
    HttpResponse Fetch(const TestServer& server) {
        HttpRequest request;
        request.Url = server.Url("/ok");
        Task<HttpResponse> task = HttpClient::Send(request);
        EXPECT_TRUE(Await(task));
        return task.Result();
    }
    static void AddOk(TestServer& server) {
        server.Route("GET", "/ok", [](const ServerRequest&) { return ServerResponse::Text(200, "ok"); });
    }
};

TEST_F(HttpsTest, ATrustedCertificateForThisHostIsAccepted) {
    TestServer server(TestServer::TlsFor());
    AddOk(server);
    HttpClient::SetTrustedAuthorities(server.CertificateFile());
    HttpResponse response = Fetch(server);
    EXPECT_FALSE(response.TransportError) << response.TransportError.value_or("");
    EXPECT_EQ(response.Status, 200);
}

TEST_F(HttpsTest, AnUntrustedCertificateOrOneForAnotherHostIsRefused) {
    TestServer untrusted(TestServer::TlsFor());
    AddOk(untrusted);
    HttpResponse first = Fetch(untrusted);
    EXPECT_TRUE(first.TransportError);
    EXPECT_EQ(first.Status, 0);

    TestServer otherHost(TestServer::TlsFor("other.tarvik.invalid"));
    AddOk(otherHost);
    HttpClient::SetTrustedAuthorities(otherHost.CertificateFile());
    HttpResponse second = Fetch(otherHost);
    EXPECT_TRUE(second.TransportError);
    EXPECT_EQ(second.Status, 0);
    EXPECT_EQ(untrusted.RequestCount() + otherHost.RequestCount(), 0u);
}

}  // namespace
}  // namespace tarvik
