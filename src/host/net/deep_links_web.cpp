#include "host/net/deep_links.h"

// A page has no scheme of its own to register and no second copy of the game to hand a link over: links reach the
// web build as the page's own address, so this keeps only the event.
namespace tarvik::DeepLinks {

Event<const std::string&>& Received() {
    static Event<const std::string&> links;
    return links;
}

bool Enable(std::string_view /*scheme*/) {
    return false;
}

bool Listening() {
    return false;
}

bool HandOff(const std::vector<std::string>& /*args*/, std::string_view /*scheme*/) {
    return false;
}

void Deliver(const std::string& url) {
    Received().Raise(url);
}

std::filesystem::path SocketPath() {
    return {};
}

std::filesystem::path DesktopEntryPath() {
    return {};
}

void Reset() {}

}  // namespace tarvik::DeepLinks
