#include "host/net/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <deque>
#include <list>
#include <optional>
#include <set>
#include <thread>

#include "host/async/main_thread.h"
#include "host/net/loopback_exchange.h"

namespace tarvik {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace LoopbackDetail {

constexpr auto ReadTimeout = std::chrono::seconds(10);
constexpr std::uint64_t BodyLimit = std::uint64_t{64} * 1024;
// A request handed out but never answered keeps its connection; the thread gives it this long at Stop.
constexpr auto StopGrace = std::chrono::seconds(1);
// After a failed accept (out of descriptors, mostly) the listener waits this long and accepts again.
constexpr auto AcceptRetry = std::chrono::milliseconds(50);
// Connections still sending their request: past this many the oldest is dropped, so that a flood of idle local
// connections cannot hold every descriptor while the browser's return waits behind it. A browser opens a few.
constexpr std::size_t MaxReading = 32;

struct Connection;

/// What the listener's thread owns: the context, the acceptor and the open connections.
struct IoCore {
    asio::io_context Context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> Work;
    tcp::acceptor Acceptor{Context};
    asio::steady_timer AcceptDelay{Context};
    std::set<std::shared_ptr<Connection>> Open;  // thread only
    /// The connections whose request has not yet come in, oldest first (thread only).
    std::list<std::shared_ptr<Connection>> Reading;
    std::thread Thread;
    /// Set on the main thread once the thread has ended: connections are then closed from there.
    bool Joined = false;
};

struct Connection : std::enable_shared_from_this<Connection> {
    Connection(std::shared_ptr<IoCore> core, tcp::socket socket) : Core(std::move(core)), Stream(std::move(socket)) {}

    void Close() {
        beast::error_code ignored;
        Stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        Stream.socket().close(ignored);
    }

    /// Takes the connection off the list of those still reading; the thread only.
    void DoneReading() {
        if (InReading) {
            Core->Reading.erase(*InReading);
            InReading.reset();
        }
    }

    std::shared_ptr<IoCore> Core;
    std::optional<std::list<std::shared_ptr<Connection>>::iterator> InReading;
    beast::tcp_stream Stream;
    beast::flat_buffer Buffer;
    std::optional<http::request_parser<http::string_body>> Parser;
    bool HandedOut = false;
    std::string Method;
    std::string Target;
};

/// The main thread's side: requests waiting to be taken, and the one await.
struct Server : std::enable_shared_from_this<Server> {
    std::shared_ptr<IoCore> Core = std::make_shared<IoCore>();
    std::deque<std::shared_ptr<LoopbackExchange>> Waiting;
    std::optional<TaskSource<std::shared_ptr<LoopbackExchange>>> Awaiting;
    bool Started = false;
    bool Stopped = false;

    void Arrived(std::shared_ptr<Connection> connection) {
        auto exchange = std::make_shared<LoopbackExchange>(std::move(connection));
        if (Stopped) {
            return;  // the exchange answers 500 as it goes
        }
        if (Awaiting) {
            TaskSource<std::shared_ptr<LoopbackExchange>> source = std::move(*Awaiting);
            Awaiting.reset();
            source.SetResult(std::move(exchange));
            return;
        }
        Waiting.push_back(std::move(exchange));
    }
};

namespace {

void Read(const std::shared_ptr<Connection>& connection, const std::weak_ptr<Server>& server);

void Accept(const std::shared_ptr<IoCore>& core, const std::weak_ptr<Server>& server);

// A failed accept is tried again a little later, unless Stop closed the acceptor: once descriptors free up (after
// "too many open files") the listener takes connections again.
void AcceptLater(const std::shared_ptr<IoCore>& core, const std::weak_ptr<Server>& server) {
    core->AcceptDelay.expires_after(AcceptRetry);
    core->AcceptDelay.async_wait([core, server](beast::error_code error) {
        if (!error && core->Acceptor.is_open()) {
            Accept(core, server);
        }
    });
}

// Empties the list of connections still reading (at Stop), leaving none pointing into it.
void ForgetReading(IoCore& core) {
    for (const std::shared_ptr<Connection>& connection : core.Reading) {
        connection->InReading.reset();
    }
    core.Reading.clear();
}

void DropOldestIdle(IoCore& core) {
    while (core.Reading.size() > MaxReading) {
        std::shared_ptr<Connection> oldest = core.Reading.front();
        oldest->DoneReading();
        // Its read then ends with an error, which takes it out of the open set.
        oldest->Close();
    }
}

void Accept(const std::shared_ptr<IoCore>& core, const std::weak_ptr<Server>& server) {
    core->Acceptor.async_accept([core, server](beast::error_code error, tcp::socket socket) {
        if (!core->Acceptor.is_open()) {
            return;  // closed by Stop
        }
        if (error) {
            AcceptLater(core, server);
            return;
        }
        auto connection = std::make_shared<Connection>(core, std::move(socket));
        core->Open.insert(connection);
        connection->InReading = core->Reading.insert(core->Reading.end(), connection);
        DropOldestIdle(*core);
        Read(connection, server);
        Accept(core, server);
    });
}

void Read(const std::shared_ptr<Connection>& connection, const std::weak_ptr<Server>& server) {
    connection->Parser.emplace();
    connection->Parser->body_limit(BodyLimit);
    connection->Stream.expires_after(ReadTimeout);
    http::async_read(connection->Stream, connection->Buffer, *connection->Parser,
                     [connection, server](beast::error_code error, std::size_t) {
                         connection->Stream.expires_never();
                         connection->DoneReading();
                         if (error) {
                             connection->Close();
                             connection->Core->Open.erase(connection);
                             return;
                         }
                         const auto& request = connection->Parser->get();
                         connection->Method = std::string(request.method_string());
                         connection->Target = std::string(request.target());
                         connection->HandedOut = true;
                         MainThread::Post([connection, server] {
                             if (std::shared_ptr<Server> alive = server.lock()) {
                                 alive->Arrived(connection);
                             }
                         });
                     });
}

bool SafeHeaderText(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace
}  // namespace LoopbackDetail

using namespace LoopbackDetail;

LoopbackExchange::LoopbackExchange(std::shared_ptr<Connection> connection) : _connection(std::move(connection)) {}

LoopbackExchange::~LoopbackExchange() {
    if (!_answered) {
        Respond(500, {}, "");
    }
}

const std::string& LoopbackExchange::Method() const {
    return _connection->Method;
}

const std::string& LoopbackExchange::Target() const {
    return _connection->Target;
}

std::string LoopbackExchange::Path() const {
    const std::string& target = Target();
    return target.substr(0, target.find_first_of("?#"));
}

std::string LoopbackExchange::Query() const {
    const std::string& target = Target();
    std::size_t question = target.find('?');
    if (question == std::string::npos) {
        return "";
    }
    std::size_t hash = target.find('#', question);
    return target.substr(question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1);
}

void LoopbackExchange::Respond(int status, const Headers& headers, std::string_view body) {
    if (_answered) {
        return;
    }
    _answered = true;
    auto text = std::make_shared<std::string>();
    beast::string_view reason = http::obsolete_reason(static_cast<http::status>(status));
    *text += "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    for (const auto& [name, value] : headers) {
        if (SafeHeaderText(name) && SafeHeaderText(value) && !name.empty()) {
            text->append(name).append(": ").append(value).append("\r\n");
        }
    }
    *text += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    text->append(body);
    std::shared_ptr<Connection> connection = _connection;
    if (connection->Core->Joined) {
        connection->Close();
        return;
    }
    asio::post(connection->Core->Context, [connection, text] {
        asio::async_write(connection->Stream, asio::buffer(*text), [connection, text](beast::error_code, std::size_t) {
            // A browser that has gone away is no failure of the game's.
            connection->Close();
            connection->Core->Open.erase(connection);
        });
    });
}

LoopbackListener::LoopbackListener() : _server(std::make_shared<Server>()) {}

// NOLINTNEXTLINE(bugprone-exception-escape): a listener whose thread cannot be joined must not outlive its owner
LoopbackListener::~LoopbackListener() {
    Stop();
}

int LoopbackListener::FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw ListenerError("no socket for a free port");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
              ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    if (!ok) {
        throw ListenerError("127.0.0.1 gave no free port");
    }
    return ntohs(address.sin_port);
}

void LoopbackListener::Start(int port) {
    if (_server->Started) {
        throw ListenerError("the loopback listener has already started");
    }
    if (port < 0 || port > 65535) {
        throw ListenerError("no such port: " + std::to_string(port));
    }
    std::shared_ptr<IoCore> core = _server->Core;
    beast::error_code error;
    tcp::endpoint endpoint(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
    core->Acceptor.open(endpoint.protocol(), error);
    if (!error) {
        core->Acceptor.bind(endpoint, error);
    }
    if (!error) {
        core->Acceptor.listen(asio::socket_base::max_listen_connections, error);
    }
    if (error) {
        beast::error_code ignored;
        core->Acceptor.close(ignored);
        throw ListenerError("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + error.message());
    }
    _port = core->Acceptor.local_endpoint().port();
    _server->Started = true;
    core->Work.emplace(core->Context.get_executor());
    Accept(core, _server);
    core->Thread = std::thread([core] { core->Context.run(); });
}

bool LoopbackListener::Listening() const {
    return _server->Started && !_server->Stopped;
}

Task<std::shared_ptr<LoopbackExchange>> LoopbackListener::NextAsync() {
    std::shared_ptr<Server> server = _server;
    if (!server->Started || server->Stopped) {
        TaskSource<std::shared_ptr<LoopbackExchange>> failed;
        failed.SetError(std::make_exception_ptr(ListenerError("the loopback listener is not listening")));
        return failed.GetTask();
    }
    if (!server->Waiting.empty()) {
        std::shared_ptr<LoopbackExchange> next = std::move(server->Waiting.front());
        server->Waiting.pop_front();
        return Tasks::FromResult(std::move(next));
    }
    if (!server->Awaiting) {
        server->Awaiting.emplace();
    }
    return server->Awaiting->GetTask();
}

void LoopbackListener::Stop() {
    std::shared_ptr<Server> server = _server;
    if (!server->Started || server->Stopped) {
        server->Stopped = true;
        return;
    }
    server->Stopped = true;
    server->Waiting.clear();
    if (server->Awaiting) {
        TaskSource<std::shared_ptr<LoopbackExchange>> source = std::move(*server->Awaiting);
        server->Awaiting.reset();
        source.SetError(std::make_exception_ptr(ListenerError("the loopback listener was stopped")));
    }
    std::shared_ptr<IoCore> core = server->Core;
    // Connections not handed out are closed; answers already on their way are let through.
    asio::post(core->Context, [core] {
        beast::error_code ignored;
        core->Acceptor.close(ignored);
        core->AcceptDelay.cancel();
        ForgetReading(*core);
        for (auto it = core->Open.begin(); it != core->Open.end();) {
            if (!(*it)->HandedOut) {
                (*it)->Close();
                it = core->Open.erase(it);
            } else {
                ++it;
            }
        }
        core->Work.reset();
    });
    auto deadline = std::chrono::steady_clock::now() + StopGrace;
    while (!core->Context.stopped() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    core->Context.stop();
    core->Thread.join();
    // What was still queued runs now, so that nothing queued keeps a connection (and its context) alive.
    core->Context.restart();
    asio::post(core->Context, [core] {
        for (const auto& connection : core->Open) {
            connection->Close();
        }
        core->Open.clear();
        ForgetReading(*core);
    });
    core->Context.poll();
    core->Joined = true;
}

}  // namespace tarvik
