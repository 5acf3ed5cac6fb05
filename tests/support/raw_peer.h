#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "host/net/crypto.h"

namespace tarvik::test {

/// A peer that misbehaves on purpose, byte by byte: a TCP listener on 127.0.0.1 at a free port whose connections
/// are served one at a time, on a thread of its own, by the test's handler. It accepts a bounded number of
/// connections, and its destructor ends the one being served (every read and write of the handler then fails) and
/// joins the thread, so no test waits on it for long.
class RawPeer {
public:
    /// One accepted connection, as the handler sees it.
    class Connection {
    public:
        Connection(int fd, const std::atomic<bool>& stopping) : _fd(fd), _stopping(stopping) {}

        /// Reads until the text holds `marker` (kept in the result with what came before it), the peer ends the
        /// connection, or `seconds` pass; what arrived after the marker is kept for the next read.
        std::string ReadUntil(std::string_view marker, double seconds = 5.0) {
            const auto deadline = Deadline(seconds);
            for (;;) {
                if (std::size_t at = _pending.find(marker); at != std::string::npos) {
                    std::string head = _pending.substr(0, at + marker.size());
                    _pending.erase(0, at + marker.size());
                    return head;
                }
                if (!ReadSome(deadline)) {
                    return std::exchange(_pending, {});
                }
            }
        }
        /// Reads exactly `count` bytes, or less when the connection ends or `seconds` pass.
        std::string ReadBytes(std::size_t count, double seconds = 5.0) {
            const auto deadline = Deadline(seconds);
            while (_pending.size() < count && ReadSome(deadline)) {
            }
            std::string head = _pending.substr(0, std::min(count, _pending.size()));
            _pending.erase(0, head.size());
            return head;
        }
        /// Reads for that long and tells whether the other end closed the connection meanwhile.
        bool SeesEndWithin(double seconds) {
            const auto deadline = Deadline(seconds);
            while (ReadSome(deadline)) {
            }
            return _ended;
        }
        /// Writes all of it; false once the connection is gone or the peer is stopping.
        bool Send(std::string_view bytes) {
            while (!bytes.empty()) {
                if (_stopping || _fd < 0) {
                    return false;
                }
                pollfd ready{_fd, POLLOUT, 0};
                if (::poll(&ready, 1, 20) <= 0) {
                    continue;
                }
                ssize_t sent = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                if (sent <= 0) {
                    return false;
                }
                bytes.remove_prefix(static_cast<std::size_t>(sent));
            }
            return true;
        }
        /// Waits, returning early (false) when the peer is stopping.
        bool Pause(double seconds) const {
            const auto deadline = Deadline(seconds);
            while (std::chrono::steady_clock::now() < deadline) {
                if (_stopping) {
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return true;
        }
        /// Ends the connection with a reset instead of an orderly close.
        void Reset() {
            linger hard{1, 0};
            ::setsockopt(_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
            ::close(_fd);
            _fd = -1;
        }
        [[nodiscard]] bool Stopping() const { return _stopping; }
        [[nodiscard]] int Fd() const { return _fd; }

    private:
        static std::chrono::steady_clock::time_point Deadline(double seconds) {
            return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(seconds));
        }
        bool ReadSome(std::chrono::steady_clock::time_point deadline) {
            while (!_stopping && !_ended && _fd >= 0 && std::chrono::steady_clock::now() < deadline) {
                pollfd ready{_fd, POLLIN, 0};
                if (::poll(&ready, 1, 20) <= 0) {
                    continue;
                }
                char buffer[16384];
                ssize_t got = ::recv(_fd, buffer, sizeof(buffer), 0);
                if (got <= 0) {
                    _ended = true;
                    return false;
                }
                _pending.append(buffer, static_cast<std::size_t>(got));
                return true;
            }
            return false;
        }

        int _fd;
        const std::atomic<bool>& _stopping;
        std::string _pending;
        bool _ended = false;
    };

    using Handler = std::function<void(Connection&)>;

    explicit RawPeer(Handler handler, int maxConnections = 8)
        : _handler(std::move(handler)), _maxConnections(maxConnections) {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(_listener, 8);
        socklen_t length = sizeof(address);
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~RawPeer() {
        _stopping = true;
        _thread.join();
        ::close(_listener);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    [[nodiscard]] std::uint16_t Port() const { return _port; }
    [[nodiscard]] std::string Url(std::string_view scheme, std::string_view path) const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(_port) + std::string(path);
    }
    [[nodiscard]] int Accepted() const { return _accepted; }

    /// A handler that reads the request's head, sends `bytes` as they stand and closes the connection in order.
    static Handler Answering(std::string bytes) {
        return [bytes = std::move(bytes)](Connection& c) {
            c.ReadUntil("\r\n\r\n");
            c.Send(bytes);
        };
    }
    /// A handler that reads the request's head and sends `before`, then `lineBytes` of one long line (without end when
    /// negative: until the client goes away or the peer stops), then `after`.
    static Handler LongLine(std::string before, std::int64_t lineBytes, std::string after) {
        return [=, before = std::move(before), after = std::move(after)](Connection& c) {
            c.ReadUntil("\r\n\r\n");
            if (!c.Send(before)) {
                return;
            }
            const std::string block(64 * 1024, 'l');
            for (std::int64_t sent = 0; lineBytes < 0 || sent < lineBytes;) {
                const std::int64_t left = lineBytes < 0 ? std::int64_t(block.size()) : lineBytes - sent;
                const std::size_t size = static_cast<std::size_t>(std::min<std::int64_t>(left, block.size()));
                if (!c.Send(std::string_view(block).substr(0, size))) {
                    return;
                }
                sent += static_cast<std::int64_t>(size);
            }
            c.Send(after);
        };
    }
    /// The over-long lines a hostile answer may bring: a header line of 8 MB, a header line without end, a status
    /// line of 8 MB, each followed, if it ever ends, by a small JSON answer; and a trailer line of 8 MB after one.
    struct LongLineCase {
        const char* Name;
        std::string Before;
        std::int64_t LineBytes;
        std::string After;
    };
    static std::vector<LongLineCase> LongLineCases() {
        const std::string rest = "\r\nContent-Type: application/json\r\nContent-Length: 11\r\n\r\n{\"ok\":true}";
        return {{"long header line", "HTTP/1.1 200 OK\r\nX-Long: ", 8'000'000, rest},
                {"endless header line", "HTTP/1.1 200 OK\r\nX-Endless: ", -1, rest},
                {"long status line", "HTTP/1.1 200 O", 8'000'000, rest},
                {"long trailer line",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nb\r\n{\"ok\":true}\r\n0\r\nX-Late: ", 8'000'000,
                 "\r\n\r\n"}};
    }
    /// Header lines of about `bytes` in all ("X-Fill-N: ..." of about 100 bytes each), for a header block past a cap.
    static std::string FillerHeaders(std::int64_t bytes) {
        std::string lines;
        for (int i = 0; static_cast<std::int64_t>(lines.size()) < bytes; ++i) {
            lines += "X-Fill-" + std::to_string(i) + ": " + std::string(80, 'h') + "\r\n";
        }
        return lines;
    }
    /// A handler that reads the request's head and answers 200 (or `statusLine`) with the header lines `headers`
    /// ("Name: value\r\n" each) and `body` as one chunk, then trailer lines (about 100 bytes each) until `trailerBytes`
    /// of them are out, and the blank line that ends them. With a negative `trailerBytes` the trailers never end: only
    /// the client going away or the peer stopping ends them. `sent`, when given, counts the trailer bytes sent.
    static Handler ChunkedWithTrailers(std::string headers, std::string body, std::int64_t trailerBytes,
                                       std::atomic<std::int64_t>* sent = nullptr,
                                       std::string statusLine = "HTTP/1.1 200 OK") {
        return [=, headers = std::move(headers), body = std::move(body)](Connection& c) {
            c.ReadUntil("\r\n\r\n");
            char size[32];
            std::snprintf(size, sizeof(size), "%zx\r\n", body.size());
            std::string start = statusLine + "\r\nTransfer-Encoding: chunked\r\n" + headers + "\r\n";
            if (!body.empty()) {
                start += size + body + "\r\n";
            }
            if (!c.Send(start + "0\r\n")) {
                return;
            }
            std::string line = "X-Pad: " + std::string(91, 't') + "\r\n";
            std::string block;
            while (block.size() < 64 * 1024) {
                block += line;
            }
            std::int64_t out = 0;
            while (trailerBytes < 0 || out < trailerBytes) {
                const std::string& piece =
                    trailerBytes < 0 || trailerBytes - out >= std::int64_t(block.size()) ? block : line;
                if (!c.Send(piece)) {
                    return;
                }
                out += static_cast<std::int64_t>(piece.size());
                if (sent != nullptr) {
                    *sent = out;
                }
            }
            c.Send("\r\n");
        };
    }

    /// How `Declining` sends the body of its answer.
    enum class DeclinedBody : std::uint8_t {
        /// Announced by Content-Length; its first 64 KiB go out in the same write as the head.
        WithHead,
        /// Announced by Content-Length; the head goes out alone, the body a moment later.
        AfterHead,
        /// Chunks of 64 KiB without end; the first goes out in the same write as the head.
        Chunked,
    };
    /// A handler that reads a WebSocket handshake request and declines it with 403 and a body: `announced` bytes by
    /// Content-Length (unless chunked), of which it sends at most `sendBytes` in pieces of 64 KiB, as long as the
    /// client reads, then closes the connection.
    static Handler Declining(DeclinedBody how, std::int64_t announced, std::int64_t sendBytes) {
        return [=](Connection& c) {
            c.ReadUntil("\r\n\r\n");
            constexpr std::int64_t Piece = 64 * 1024;
            const bool chunked = how == DeclinedBody::Chunked;
            std::string out = "HTTP/1.1 403 Forbidden\r\nContent-Type: text/plain\r\n";
            out += chunked ? "Transfer-Encoding: chunked\r\n\r\n"
                           : "Content-Length: " + std::to_string(announced) + "\r\n\r\n";
            if (how == DeclinedBody::AfterHead && (!c.Send(std::exchange(out, {})) || !c.Pause(0.1))) {
                return;
            }
            const std::int64_t total = chunked ? sendBytes : std::min(announced, sendBytes);
            for (std::int64_t sent = 0; sent < total;) {
                const std::size_t size = static_cast<std::size_t>(std::min(Piece, total - sent));
                if (chunked) {
                    char line[32];
                    std::snprintf(line, sizeof(line), "%zx\r\n", size);
                    out += line + std::string(size, 'd') + "\r\n";
                } else {
                    out.append(size, 'd');
                }
                if (!c.Send(std::exchange(out, {}))) {
                    return;
                }
                sent += static_cast<std::int64_t>(size);
            }
            c.Send(out);
        };
    }

    /// The "Sec-WebSocket-Accept" answer to a handshake request's key.
    static std::string WebSocketAccept(std::string_view request) {
        constexpr std::string_view Name = "Sec-WebSocket-Key: ";
        std::size_t at = request.find(Name);
        std::string key;
        if (at != std::string_view::npos) {
            std::size_t end = request.find("\r\n", at);
            key = std::string(request.substr(at + Name.size(), end - at - Name.size()));
        }
        key += "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha1(), nullptr);
        return Crypto::Base64(std::span<const std::uint8_t>(digest, length));
    }
    /// The 101 answer to a WebSocket handshake request, with extra header lines ("Name: value\r\n" each).
    static std::string WebSocketUpgrade(std::string_view request, std::string_view extraHeaders = {}) {
        return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Accept: " +
               WebSocketAccept(request) + "\r\n" + std::string(extraHeaders) + "\r\n";
    }
    /// A handler that answers the WebSocket handshake (with the extra header lines) and then plays `act`.
    static Handler Upgraded(Handler act, std::string extraHeaders = {}) {
        return [act = std::move(act), extraHeaders = std::move(extraHeaders)](Connection& c) {
            std::string request = c.ReadUntil("\r\n\r\n");
            if (c.Send(WebSocketUpgrade(request, extraHeaders))) {
                act(c);
            }
        };
    }
    /// One unmasked server frame: `first` is the first byte (FIN, reserved bits and opcode), `mask` a masking key
    /// to apply (a server may not mask: that is a fault of its own).
    static std::string Frame(std::uint8_t first, std::string_view payload,
                             std::optional<std::uint32_t> mask = std::nullopt) {
        std::string frame(1, static_cast<char>(first));
        const std::uint8_t maskBit = mask ? 0x80 : 0x00;
        if (payload.size() < 126) {
            frame += static_cast<char>(maskBit | payload.size());
        } else if (payload.size() <= 0xFFFF) {
            frame += static_cast<char>(maskBit | 126);
            frame += static_cast<char>(payload.size() >> 8);
            frame += static_cast<char>(payload.size() & 0xFF);
        } else {
            frame += static_cast<char>(maskBit | 127);
            for (int shift = 56; shift >= 0; shift -= 8) {
                frame += static_cast<char>((static_cast<std::uint64_t>(payload.size()) >> shift) & 0xFF);
            }
        }
        std::string body(payload);
        if (mask) {
            const char key[4] = {static_cast<char>(*mask >> 24), static_cast<char>(*mask >> 16),
                                 static_cast<char>(*mask >> 8), static_cast<char>(*mask)};
            frame.append(key, 4);
            for (std::size_t i = 0; i < body.size(); ++i) {
                body[i] = static_cast<char>(body[i] ^ key[i % 4]);
            }
        }
        return frame + body;
    }
    /// A close frame with a code and a reason.
    static std::string CloseFrame(int code, std::string_view reason = {}) {
        std::string payload;
        payload += static_cast<char>((code >> 8) & 0xFF);
        payload += static_cast<char>(code & 0xFF);
        payload += reason;
        return Frame(0x88, payload);
    }

    /// One frame the client sent (clients mask theirs): its opcode and unmasked payload.
    struct ClientFrame {
        int Opcode = 0;
        std::string Payload;
        [[nodiscard]] int CloseCode() const {
            return Payload.size() >= 2
                       ? (static_cast<unsigned char>(Payload[0]) << 8) | static_cast<unsigned char>(Payload[1])
                       : 0;
        }
    };
    /// The next frame the client sent; none when the connection ends or `seconds` pass first.
    static std::optional<ClientFrame> ReadClientFrame(Connection& c, double seconds = 3.0) {
        std::string head = c.ReadBytes(2, seconds);
        if (head.size() < 2) {
            return std::nullopt;
        }
        std::uint64_t length = static_cast<unsigned char>(head[1]) & 0x7F;
        if (length >= 126) {
            std::string extended = c.ReadBytes(length == 126 ? 2 : 8, seconds);
            length = 0;
            for (char byte : extended) {
                length = (length << 8) | static_cast<unsigned char>(byte);
            }
        }
        std::string key = c.ReadBytes(4, seconds);
        std::string payload = c.ReadBytes(static_cast<std::size_t>(length), seconds);
        for (std::size_t i = 0; i < payload.size() && key.size() == 4; ++i) {
            payload[i] = static_cast<char>(payload[i] ^ key[i % 4]);
        }
        return ClientFrame{static_cast<unsigned char>(head[0]) & 0x0F, payload};
    }

    /// What a flood went through, for the test to read while it runs.
    struct FloodLog {
        /// Messages written to the connection so far: those the client's end has not let in wait in the sender.
        std::atomic<int> Sent{0};
        /// The code of the client's close frame; 0 until it came.
        std::atomic<int> Answered{0};
    };
    /// The text of a flood's message `index`: its number, then dots up to `bytes`.
    static std::string FloodMessage(int index, std::size_t bytes) {
        std::string text = std::to_string(index);
        text.resize(std::max(bytes, text.size()), '.');
        return text;
    }
    /// A handler that answers the handshake, sends `count` text messages of `bytes` each as fast as the client lets
    /// it, then a close frame with `closeCode`, and reads what the client sends (pings go unanswered) until its
    /// close frame.
    static Handler Flood(int count, std::size_t bytes, int closeCode, FloodLog& log) {
        return Upgraded([count, bytes, closeCode, &log](Connection& c) {
            for (int i = 0; i < count; ++i) {
                if (!c.Send(Frame(0x81, FloodMessage(i, bytes)))) {
                    return;
                }
                ++log.Sent;
            }
            c.Send(CloseFrame(closeCode, "flood over"));
            while (std::optional<ClientFrame> frame = ReadClientFrame(c, 10.0)) {
                if (frame->Opcode == 8) {
                    log.Answered = frame->CloseCode();
                    return;
                }
            }
        });
    }

private:
    void Serve() {
        while (!_stopping && _accepted < _maxConnections) {
            pollfd ready{_listener, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) {
                continue;
            }
            int fd = ::accept(_listener, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            ++_accepted;
            Connection connection(fd, _stopping);
            _handler(connection);
            if (connection.Fd() >= 0) {
                ::close(connection.Fd());
            }
        }
    }

    Handler _handler;
    int _maxConnections;
    int _listener = -1;
    std::uint16_t _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _accepted{0};
    std::thread _thread;
};

}  // namespace tarvik::test
