#include "host/net/loopback_listener.h"

#include "host/net/loopback_exchange.h"

// A page cannot listen on a port: the web build's sign-in comes back to the page itself, so there is no listener.
namespace tarvik {

namespace LoopbackDetail {
struct Server {};
}  // namespace LoopbackDetail

LoopbackListener::LoopbackListener() = default;

LoopbackListener::~LoopbackListener() = default;

int LoopbackListener::FreePort() {
    return 0;
}

void LoopbackListener::Start(int /*port*/) {
    throw ListenerError("a web page cannot listen on a port");
}

bool LoopbackListener::Listening() const {
    return false;
}

Task<std::shared_ptr<LoopbackExchange>> LoopbackListener::NextAsync() {
    throw ListenerError("a web page cannot listen on a port");
    co_return nullptr;
}

void LoopbackListener::Stop() {}

}  // namespace tarvik
