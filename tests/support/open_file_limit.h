#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace tarvik::test {

/// Sets this process's soft limit of open files for the test's length (never above the hard limit), then puts back
/// the one it found.
class ScopedSoftFileLimit {
public:
    explicit ScopedSoftFileLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &_saved);
        rlimit lowered = _saved;
        lowered.rlim_cur = soft < _saved.rlim_max ? soft : _saved.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~ScopedSoftFileLimit() { ::setrlimit(RLIMIT_NOFILE, &_saved); }
    ScopedSoftFileLimit(const ScopedSoftFileLimit&) = delete;
    ScopedSoftFileLimit& operator=(const ScopedSoftFileLimit&) = delete;

    [[nodiscard]] static rlimit Now() {
        rlimit now{};
        ::getrlimit(RLIMIT_NOFILE, &now);
        return now;
    }

private:
    rlimit _saved{};
};

/// Every descriptor the soft limit still leaves, held open until the object goes (or Release).
class DescriptorHog {
public:
    DescriptorHog() {
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            _held.push_back(fd);
        }
    }
    ~DescriptorHog() { Release(); }
    DescriptorHog(const DescriptorHog&) = delete;
    DescriptorHog& operator=(const DescriptorHog&) = delete;

    void Release() {
        for (int fd : _held) {
            ::close(fd);
        }
        _held.clear();
    }
    [[nodiscard]] std::size_t Held() const { return _held.size(); }

private:
    std::vector<int> _held;
};

/// Another process that opens `count` connections to 127.0.0.1:port and keeps them, idle, until the object goes. It
/// raises its own soft limit to its hard one first, so that the count is not held back by this process's limit.
class IdleConnectionFlood {
public:
    IdleConnectionFlood(std::uint16_t port, int count) {
        int ready[2];
        int hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0) {
            return;
        }
        _pid = ::fork();
        if (_pid == 0) {
            // Only calls that are safe after a fork of a process with threads: no allocation here.
            ::close(ready[0]);
            ::close(hold[1]);
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            int opened = 0;
            for (int i = 0; i < count; ++i) {
                int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                if (fd < 0) {
                    break;
                }
                ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
                ++opened;
            }
            const char done = opened == count ? 'y' : 'n';
            static_cast<void>(::write(ready[1], &done, 1));
            char ignored;
            static_cast<void>(::read(hold[0], &ignored, 1));
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        _ready = ready[0];
        _hold = hold[1];
    }
    ~IdleConnectionFlood() {
        if (_hold >= 0) {
            ::close(_hold);
        }
        if (_ready >= 0) {
            ::close(_ready);
        }
        if (_pid > 0) {
            int status = 0;
            ::waitpid(_pid, &status, 0);
        }
    }
    IdleConnectionFlood(const IdleConnectionFlood&) = delete;
    IdleConnectionFlood& operator=(const IdleConnectionFlood&) = delete;

    /// Whether every connection was opened within the time.
    [[nodiscard]] bool Opened(int milliseconds = 10000) const {
        pollfd wait{_ready, POLLIN, 0};
        char done = 'n';
        return _ready >= 0 && ::poll(&wait, 1, milliseconds) == 1 && ::read(_ready, &done, 1) == 1 && done == 'y';
    }

private:
    pid_t _pid = -1;
    int _ready = -1;
    int _hold = -1;
};

}  // namespace tarvik::test
