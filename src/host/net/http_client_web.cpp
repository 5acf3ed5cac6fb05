#include "host/net/http_client.h"

#include "host/net/url_check.h"

// Placeholder until the browser's fetch carries the web build's requests: every exchange ends as a transport failure.
namespace tarvik::HttpClient {

namespace {

std::string& Authorities() {
    static std::string authorities;
    return authorities;
}

}  // namespace

bool IsSendableUrl(std::string_view url) {
    return NetDetail::IsAbsoluteUrl(url, "http", "https");
}

bool IsSafeHeaderValue(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

Task<HttpResponse> Send(HttpRequest /*request*/, const CancelToken& /*cancel*/) {
    HttpResponse response;
    response.TransportError = "not available";
    return Tasks::FromResult(std::move(response));
}

void Pump() {}

int InFlight() {
    return 0;
}

void Shutdown() {}

void SetTrustedAuthorities(std::string pemFile) {
    Authorities() = std::move(pemFile);
}

const std::string& TrustedAuthorities() {
    return Authorities();
}

}  // namespace tarvik::HttpClient
