#include "host/net/web_socket.h"

#include <stdexcept>

// Placeholder until the browser's WebSocket carries the web build's socket: every connect fails.
namespace tarvik {

struct WebSocket::Impl {};

Task<std::shared_ptr<WebSocket>> WebSocket::Connect(const std::string& /*url*/, Options /*options*/,
                                                    const CancelToken& /*cancel*/) {
    throw std::runtime_error("not available");
    co_return nullptr;
}

WebSocket::WebSocket(std::shared_ptr<Impl> impl) : _impl(std::move(impl)) {}

WebSocket::~WebSocket() = default;

Task<std::optional<WebSocketMessage>> WebSocket::Receive(const CancelToken& /*cancel*/) {
    co_return std::nullopt;
}

bool WebSocket::SendText(std::string /*text*/) {
    return false;
}

void WebSocket::Close(int /*code*/, std::string /*reason*/) {}

void WebSocket::Abort() {}

WebSocketState WebSocket::State() const {
    return WebSocketState::Closed;
}

std::optional<WebSocketClose> WebSocket::CloseStatus() const {
    return WebSocketClose{};
}

void WebSocket::Shutdown() {}

}  // namespace tarvik
