#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <future>
#include <string>

namespace tarvik::test {

/// Sends raw request text to 127.0.0.1:port and reads the whole answer, on a thread of its own; what came, when the
/// other end stays silent for 10 s.
inline std::future<std::string> Fetch(int port, std::string request) {
    return std::async(std::launch::async, [port, request] {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval patience{.tv_sec = 10, .tv_usec = 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string answer;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            static_cast<void>(::send(fd, request.data(), request.size(), MSG_NOSIGNAL));
            char buffer[4096];
            for (ssize_t got; (got = ::read(fd, buffer, sizeof(buffer))) > 0;) {
                answer.append(buffer, static_cast<std::size_t>(got));
            }
        }
        ::close(fd);
        return answer;
    });
}

}  // namespace tarvik::test
