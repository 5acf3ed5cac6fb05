/*
 * Scans the bytes first, then narrows the URL to scheme, authority and host as views, copying and
 * decoding nothing.
 */
#include "host/net/url_check.h"

#include "host/net/http_headers.h"

namespace tarvik::NetDetail {

bool IsAbsoluteUrl(std::string_view url, std::string_view schemeA, std::string_view schemeB) {
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || c == '\\') {
            return false;
        }
    }
    std::size_t colon = url.find("://");
    if (colon == std::string_view::npos) {
        return false;
    }
    std::string_view scheme = url.substr(0, colon);
    if (!HttpHeaders::SameName(scheme, schemeA) && !HttpHeaders::SameName(scheme, schemeB)) {
        return false;
    }
    std::string_view rest = url.substr(colon + 3);
    std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    std::string_view host =
        authority.substr(authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
    if (!host.empty() && host.front() == '[') {
        // "[]" has its bracket at 1 and is refused; "[::1]" has it at 4 and passes.
        return host.find(']') != std::string_view::npos && host.find(']') > 1;
    }
    host = host.substr(0, host.find(':'));
    return !host.empty();
}

}  // namespace tarvik::NetDetail
