#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvik {

namespace LoopbackDetail {
struct Connection;
}

/// One request that reached a loopback listener, answered once from the main thread.
class LoopbackExchange {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    explicit LoopbackExchange(std::shared_ptr<LoopbackDetail::Connection> connection);
    ~LoopbackExchange();
    LoopbackExchange(const LoopbackExchange&) = delete;
    LoopbackExchange& operator=(const LoopbackExchange&) = delete;

    /// "GET", "POST", ... as sent.
    [[nodiscard]] const std::string& Method() const;
    /// The request target as sent: the path and, after "?", the query.
    [[nodiscard]] const std::string& Target() const;
    /// The target up to the first "?" or "#".
    [[nodiscard]] std::string Path() const;
    /// What follows the first "?", up to any "#"; "" without one.
    [[nodiscard]] std::string Query() const;

    /// Sends the answer with its "Content-Length" and closes the connection. Only the first call counts; a browser
    /// that has gone away is no failure. An exchange dropped without an answer gets a 500.
    void Respond(int status, const Headers& headers, std::string_view body);

private:
    std::shared_ptr<LoopbackDetail::Connection> _connection;
    bool _answered = false;
};

}  // namespace tarvik
